#include "CdUserImage.h"

#include <windows.h>

#include <string.h>

#include <algorithm>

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

// P and Q parity (ECMA-130, annex A): over GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1, the 2340 bytes
// from the header on are 1170 words whose low and high bytes form two planes. A code word v of
// length n, its two parity symbols last, holds sum v_i = 0 and sum a^(n-1-i) v_i = 0. P: 43
// columns of 24 words (word 43 * row + column) and their 2 parity words; Q: 26 diagonals of the
// words (44 * m + 43 * n) mod 1118, m < 43, with parity words 1118 + n and 1144 + n.
struct ParityField {
    unsigned char exp[512];
    unsigned char log[256];
    ParityField()
    {
        unsigned value = 1;
        for (int power = 0; power < 255; ++power) {
            exp[power] = static_cast<unsigned char>(value);
            log[value] = static_cast<unsigned char>(power);
            value <<= 1;
            if (value & 0x100)
                value ^= 0x11D;
        }
        for (int power = 255; power < 512; ++power)
            exp[power] = exp[power - 255];
        log[0] = 0;
    }
    unsigned char Times(unsigned char a, unsigned char b) const { return a && b ? exp[log[a] + log[b]] : 0; }
    unsigned char Over(unsigned char a, unsigned char b) const { return a ? exp[log[a] + 255 - log[b]] : 0; }
};

const ParityField& Gf()
{
    static const ParityField field;
    return field;
}

// The two parity symbols of a code word of data.size() + 2 symbols.
void SectorParityPair(const unsigned char* data, size_t count, unsigned char* p, unsigned char* q)
{
    const ParityField& f = Gf();
    const size_t n = count + 2;
    unsigned char s0 = 0, s1 = 0;
    for (size_t i = 0; i < count; ++i) {
        s0 ^= data[i];
        s1 ^= f.Times(data[i], f.exp[n - 1 - i]);
    }
    // p + q = s0 and a p + q = s1.
    *p = f.Over(static_cast<unsigned char>(s0 ^ s1), 3);
    *q = static_cast<unsigned char>(s0 ^ *p);
}

// block: the 2340 bytes from the header on.
void PutSectorParity(unsigned char* block)
{
    for (int plane = 0; plane < 2; ++plane) {
        unsigned char* word = block + plane;   // word k's byte of the plane: word[2 * k]
        for (int column = 0; column < 43; ++column) {
            unsigned char data[24];
            for (int row = 0; row < 24; ++row)
                data[row] = word[2 * (43 * row + column)];
            SectorParityPair(data, 24, &word[2 * (43 * 24 + column)], &word[2 * (43 * 25 + column)]);
        }
        for (int n = 0; n < 26; ++n) {
            unsigned char data[43];
            for (int m = 0; m < 43; ++m)
                data[m] = word[2 * ((44 * m + 43 * n) % 1118)];
            SectorParityPair(data, 43, &word[2 * (1118 + n)], &word[2 * (1144 + n)]);
        }
    }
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
        if (offset == 16) {
            PutEdc(s + 2064, Edc(s, 2064));
            memset(s + 2068, 0, 8);
            PutSectorParity(s + 12);
        } else {
            // Mode 2 form 1: the header counts as zeros in the parity.
            PutEdc(s + 2072, Edc(s + 16, 2056));
            unsigned char header[4];
            memcpy(header, s + 12, 4);
            memset(s + 12, 0, 4);
            PutSectorParity(s + 12);
            memcpy(s + 12, header, 4);
        }
    }
    return out;
}

std::string Mode2SectorBody(bool form2, const std::string& user)
{
    unsigned char s[kRaw] = {};
    const unsigned char subHeader[4] = {1, 0, static_cast<unsigned char>(form2 ? 0x20 : 0x08), 0};
    memcpy(s + 16, subHeader, 4);
    memcpy(s + 20, subHeader, 4);
    memcpy(s + 24, user.data(), std::min(user.size(), form2 ? size_t(2324) : kUser));
    if (form2) {
        PutEdc(s + 2348, Edc(s + 16, 2332));
    } else {
        PutEdc(s + 2072, Edc(s + 16, 2056));
        PutSectorParity(s + 12);
    }
    return std::string(reinterpret_cast<const char*>(s) + 16, kRaw - 16);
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
