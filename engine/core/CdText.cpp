// CD-TEXT state of the engine and the text rules (code page 932 for double-byte texts).
#include <windows.h>

#include <string.h>

#include "ByteOrder.h"
#include "CdTextState.h"
#include "EngineInternal.h"
#include "OvCdText.h"
#include "OvLayout.h"

#include <string>

namespace {

const UINT kJapanese = 932;

// Process-wide CD-TEXT state. Of these fields, on and control reach the rest of the engine as a
// CdTextChoice; root and name are fixed buffers, so longer paths are cut.
struct CdTextSettings {
    int on = 1;
    int fromTextFile = 0;
    int fromImage = 0;
    int control = 1;
    char root[MAX_PATH] = {};
    char name[MAX_PATH] = {};
};

// Built on first use and shared by all callers. It takes no lock itself, so a caller holds
// EngineLock while it touches the result.
CdTextSettings& Settings()
{
    static CdTextSettings settings;
    return settings;
}

// Half-width kana are single bytes in code page 932, so a lead byte test alone misses them.
bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// The title (INAM) and artist (IART) of a WAVE file's LIST INFO chunk; a text that does not
// fit a CD-TEXT field whole is left out.
bool ReadWaveInfo(const std::string& path, std::string& title, std::string& artist)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Seeks to an absolute offset before each read, so the calls do not depend on order; a short
    // read counts as failure.
    auto readAt = [file](uint64_t offset, void* buffer, DWORD size) {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        DWORD read = 0;
        return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ReadFile(file, buffer, size, &read, nullptr) &&
               read == size;
    };
    uint8_t header[12];
    bool found = false;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && readAt(0, header, 12) && memcmp(header, "RIFF", 4) == 0 &&
        memcmp(header + 8, "WAVE", 4) == 0) {
        uint64_t offset = 12;
        const uint64_t end = static_cast<uint64_t>(size.QuadPart);
        uint8_t chunk[8];
        // The real file size bounds the walk, not the size in the RIFF header. Offsets are 64-bit,
        // so a chunk length near 4 GB cannot wrap them.
        while (offset + 8 <= end && readAt(offset, chunk, 8)) {
            const uint32_t length = GetLe32(chunk + 4);
            // The upper limit caps the allocation for a damaged length, the lower one leaves room
            // for the list type. A list outside them is skipped like any other chunk.
            if (memcmp(chunk, "LIST", 4) == 0 && length >= 4 && length <= 65536 && offset + 8 + length <= end) {
                std::string list(length, '\0');
                if (readAt(offset + 8, &list[0], length) && list.compare(0, 4, "INFO") == 0) {
                    for (size_t at = 4; at + 8 <= list.size();) {
                        const uint32_t item = GetLe32(reinterpret_cast<const uint8_t*>(list.data() + at + 4));
                        // The loop condition guarantees at + 8 <= size, so the subtraction cannot
                        // wrap. An item that overruns the list ends the scan, but tags found
                        // earlier stay.
                        if (item > list.size() - at - 8)
                            break;
                        // The value may end at a NUL or fill the item without one; strnlen covers
                        // both.
                        std::string text(list.data() + at + 8, strnlen(list.data() + at + 8, item));
                        const bool fits = CdTextCheckText(text.c_str(), static_cast<int>(text.size()), 0) == 0;
                        if (list.compare(at, 4, "INAM") == 0 && fits)
                            title = text;
                        else if (list.compare(at, 4, "IART") == 0 && fits)
                            artist = text;
                        // Items are padded to even length: a 5-byte value advances by 8 + 5 + 1 =
                        // 14.
                        at += 8 + item + (item & 1);
                    }
                    found = !title.empty() || !artist.empty();
                }
            }
            offset += 8 + uint64_t(length) + (length & 1);
        }
    }
    CloseHandle(file);
    return found;
}

} // namespace

// Copies both values under one lock, so a recording does not see half of a change.
CdTextChoice CurrentCdTextChoice()
{
    EngineLock lock;
    CdTextChoice choice;
    choice.on = Settings().on != 0;
    choice.control = Settings().control;
    return choice;
}

extern "C" {

int OVAPI DiscMgrSetbCdText(int on, int fromTextFile, int fromImage)
{
    EngineLock lock;
    Settings().on = on ? 1 : 0;
    Settings().fromTextFile = fromTextFile ? 1 : 0;
    Settings().fromImage = fromImage ? 1 : 0;
    return 1;
}

int OVAPI DiscMgrGetbCdText(void)
{
    EngineLock lock;
    return Settings().on;
}

// Write mode 0 answers 0 without asking the drive.
int OVAPI DiscMgrGetbCdTextEditable(int handle, int writeMode)
{
    return writeMode != 0 && CdrGetCdTextCap(handle) == 1 ? 1 : 0;
}

int OVAPI CdTextSetControl(int control)
{
    EngineLock lock;
    Settings().control = control;
    return 1;
}

// Returns the masked bits, not 0 or 1: control 24 with mask 8 gives 8.
int OVAPI CdTextGetControl(int mask)
{
    EngineLock lock;
    return Settings().control & mask;
}

int OVAPI DiscMgrSetCdTextRoot(const char* folder)
{
    EngineLock lock;
    lstrcpynA(Settings().root, folder ? folder : "", MAX_PATH);
    return 1;
}

int OVAPI DiscMgrSetCdTextPath(const char* name)
{
    EngineLock lock;
    lstrcpynA(Settings().name, name ? name : "", MAX_PATH);
    return 1;
}

// One lead byte or half-width kana decides, so the scan stops there and never has to step over
// trail bytes.
int OVAPI CdTextIsSjisorHan(const char* text)
{
    if (!text)
        return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsDBCSLeadByteEx(kJapanese, *p) || IsHalfWidthKana(*p))
            return 1;
    }
    return 0;
}

int OVAPI CdTextTextConvStr(const char* text) { return CdTextIsSjisorHan(text); }

// Widens blanks and printable ASCII by way of UTF-16; other characters, half-width kana included,
// pass unchanged. Returns the bytes written without the terminator, or -1 for bad arguments or a
// failed conversion.
int OVAPI CdTextHan2zen(const char* text, char* target, int size)
{
    if (!text || !target || size <= 0)
        return -1;
    *target = 0;
    int wideLength = MultiByteToWideChar(kJapanese, 0, text, -1, nullptr, 0);
    if (wideLength <= 0)
        return -1;
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(kJapanese, 0, text, -1, &wide[0], wideLength);
    int used = 0;
    for (wchar_t c : wide) {
        if (c == 0)
            break;
        // The blank needs its own case because U+3000 lies outside the full-width block. The rest
        // shift by a constant: 'A' (0x41) becomes 0xFF21.
        if (c == L' ')
            c = 0x3000;
        else if (c >= 0x21 && c <= 0x7E)
            c = static_cast<wchar_t>(c - 0x21 + 0xFF01);
        char bytes[8];
        int n = WideCharToMultiByte(kJapanese, 0, &c, 1, bytes, sizeof(bytes), nullptr, nullptr);
        // Stops before a character that would not fit whole, keeping one byte for the terminator.
        // With size 4, "AB" yields only the wide A and returns 2.
        if (n <= 0 || used + n > size - 1)
            break;
        memcpy(target + used, bytes, static_cast<size_t>(n));
        used += n;
    }
    target[used] = 0;
    return used;
}

// The caller's buffer must hold 4 + OV_CDTEXT_BLOCK bytes. The leading integer tells whether tags
// were found (0) or not (-1); the return value is 1 in both cases and 0 only for a null pointer.
int OVAPI AudioGetAdditInfo(const void* record, void* info)
{
    if (!record || !info)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(info);
    memset(out, 0, 4 + OV_CDTEXT_BLOCK);
    const int32_t none = -1;
    memcpy(out, &none, 4);
    const char* base = static_cast<const char*>(record);
    char path[600];
    // The precision bounds each read, so a field without a terminator is not overrun. No separator
    // is added: the folder field must end with its own.
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, base + OV_AUDIO_DIR, 263, base + OV_AUDIO_NAME);
    path[sizeof(path) - 1] = 0;
    std::string title, artist;
    if (!ReadWaveInfo(path, title, artist))
        return 1;
    const int32_t present = 0;
    memcpy(out, &present, 4);
    uint8_t* block = out + 4;
    // The tags are system code page text: the first block, or the second when double-byte.
    const bool wide = CdTextIsSjisorHan(title.c_str()) || CdTextIsSjisorHan(artist.c_str());
    const size_t first = wide ? 2 * OV_CDTEXT_FIELD : 0;
    // ReadWaveInfo keeps only texts shorter than a field, so the zeros from memset still terminate
    // both copies.
    memcpy(block + first, title.data(), title.size());
    memcpy(block + first + OV_CDTEXT_FIELD, artist.data(), artist.size());
    return 1;
}

int OVAPI CdTextIsImageExt(const char* path)
{
    const char* dot = path ? strrchr(path, '.') : nullptr;
    return dot && lstrcmpiA(dot, ".cdt") == 0 ? 1 : 0;
}

// 0 means the text is acceptable. Length counts bytes without a terminator, and an excessive
// length is reported before any character is examined.
int OVAPI CdTextCheckText(const char* text, int length, int doubleByte)
{
    if (!text || length < 0)
        return OV_CDTEXT_BAD_CHARACTER;
    if (length > OV_CDTEXT_FIELD - 1)
        return OV_CDTEXT_TOO_LONG;
    const UINT codePage = doubleByte ? kJapanese : GetACP();
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '"')
            return OV_CDTEXT_BAD_CHARACTER;
        if (IsDBCSLeadByteEx(codePage, c)) {
            // A lead byte needs its trail byte inside the text.
            if (i + 1 >= length || static_cast<unsigned char>(text[i + 1]) < 0x40)
                return OV_CDTEXT_BAD_CHARACTER;
            // A trail byte can itself look like a lead byte: in 0x83 0x81, judging 0x81 separately
            // would demand another trail byte and refuse a valid text.
            ++i;
        }
    }
    return 0;
}

} // extern "C"
