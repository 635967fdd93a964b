#include "CdUserImage.h"

#include <windows.h>

#include <string.h>

namespace {

const size_t kRaw = 2352;
const size_t kUser = 2048;

bool HasSync(const unsigned char* s)
{
    static const unsigned char kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    return memcmp(s, kSync, sizeof(kSync)) == 0;
}

// Offset of the user bytes: 16 (mode 1), 24 (mode 2 form 1), 0 when the sector has none.
size_t UserOffset(const unsigned char* s)
{
    if (!HasSync(s))
        return 0;
    if (s[15] == 1)
        return 16;
    return s[15] == 2 && (s[18] & 0x20) == 0 ? 24 : 0;
}

unsigned Edc(const unsigned char* data, size_t length)
{
    unsigned edc = 0;
    for (size_t i = 0; i < length; ++i) {
        edc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            edc = (edc >> 1) ^ ((edc & 1) ? 0xD8018001u : 0);
    }
    return edc;
}

void PutEdc(unsigned char* at, unsigned edc)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(edc >> (8 * i));
}

unsigned char Bcd(unsigned value) { return static_cast<unsigned char>(((value / 10) << 4) | (value % 10)); }

bool ReadWhole(const std::string& path, std::string* bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes->empty() || (ReadFile(file, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &read, NULL) &&
                                read == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

} // namespace

std::string CdUserData(const std::string& raw)
{
    const size_t sectors = raw.size() / kRaw;
    std::string image(sectors * kUser, '\0');
    for (size_t n = 0; n < sectors; ++n) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(raw.data()) + n * kRaw;
        if (size_t offset = UserOffset(s))
            memcpy(&image[n * kUser], s + offset, kUser);
    }
    return image;
}

std::string CdWithUserData(const std::string& raw, const std::string& image)
{
    std::string out = raw;
    const size_t sectors = image.size() / kUser;
    if (out.size() < sectors * kRaw)
        out.resize(sectors * kRaw, '\0');
    for (size_t n = 0; n < sectors; ++n) {
        unsigned char* s = reinterpret_cast<unsigned char*>(&out[n * kRaw]);
        const char* user = image.data() + n * kUser;
        size_t offset = UserOffset(s);
        if (!offset) {
            if (std::string(user, kUser).find_first_not_of('\0') == std::string::npos)
                continue;
            memset(s, 0, kRaw);
            memset(s + 1, 0xFF, 10);
            const unsigned address = static_cast<unsigned>(n) + 150;
            s[12] = Bcd(address / (75 * 60));
            s[13] = Bcd((address / 75) % 60);
            s[14] = Bcd(address % 75);
            s[15] = 1;
            offset = 16;
        }
        memcpy(s + offset, user, kUser);
        if (offset == 16)
            PutEdc(s + 2064, Edc(s, 2064));
        else
            PutEdc(s + 2072, Edc(s + 16, 2056));
    }
    return out;
}

CdUserImage::CdUserImage(const std::string& mediumFolder)
{
    std::string raw;
    m_path = mediumFolder + "\\Disc.img";
    if (!ReadWhole(mediumFolder + "\\Disc.bin", &raw))
        return;
    std::string folder = mediumFolder;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    const std::string path = folder + ".user.iso";
    const std::string image = CdUserData(raw);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    m_path = path;
    m_made = true;
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    const bool ok = image.empty() ||
                    (WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, NULL) &&
                     written == image.size());
    CloseHandle(file);
    // A short image fails the reader that gets it.
    if (!ok)
        DeleteFileA(path.c_str());
}

CdUserImage::~CdUserImage()
{
    if (m_made)
        DeleteFileA(m_path.c_str());
}
