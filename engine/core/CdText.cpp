// CD-TEXT state of the engine and the text rules (code page 932 for double-byte texts).
#include <windows.h>

#include <string.h>

#include "CdTextState.h"
#include "EngineInternal.h"
#include "OvCdText.h"

namespace {

const UINT kJapanese = 932;

struct CdTextSettings {
    int on = 1;
    int fromTextFile = 0;
    int fromImage = 0;
    int control = 1;
    char root[MAX_PATH] = {};
    char name[MAX_PATH] = {};
};

CdTextSettings& Settings()
{
    static CdTextSettings settings;
    return settings;
}

bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

} // namespace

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
        if (c == L' ')
            c = 0x3000;
        else if (c >= 0x21 && c <= 0x7E)
            c = static_cast<wchar_t>(c - 0x21 + 0xFF01);
        char bytes[8];
        int n = WideCharToMultiByte(kJapanese, 0, &c, 1, bytes, sizeof(bytes), nullptr, nullptr);
        if (n <= 0 || used + n > size - 1)
            break;
        memcpy(target + used, bytes, static_cast<size_t>(n));
        used += n;
    }
    target[used] = 0;
    return used;
}

int OVAPI CdTextIsImageExt(const char* path)
{
    const char* dot = path ? strrchr(path, '.') : nullptr;
    return dot && lstrcmpiA(dot, ".cdt") == 0 ? 1 : 0;
}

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
            ++i;
        }
    }
    return 0;
}

} // extern "C"
