// Name checks of the file-system types, the short-name converter with its tilde numbers, and
// the multibyte string routines of the engine's library.
#include "EngineInternal.h"

#include "OvLayout.h"

#include <mbstring.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

// Checks names against the rules of several file systems and rewrites them to fit. The
// IsoCheckName functions for whole names return a bit mask, 0 for a good name: 0x1 a bad character
// or no name, 0x2 too long, 0x20 several dots, 0x40 a space; the character-only checks return 0 or
// 1. The short-name converter shares the two lengths and the tilde character under EngineLock:
// CvtShortFrLong makes the name, then CvShortToTild numbers it. ConformingIsoName and
// NumberedIsoName work the same way for ISO identifiers, without shared state.
int g_baseLength = 8;
int g_extensionLength = 3;
int g_magic = '~';

// A lead byte right before the terminator counts as a single byte, so stepping by two cannot jump
// over the end.
bool IsLead(const char* p) { return IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != 0; }

bool IsDCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWindowsForbidden(unsigned char c)
{
    return c < 0x20 || strchr("\\/:*?\"<>|", c) != nullptr;
}

bool IsDosForbidden(unsigned char c)
{
    // Space and dot are in this set, so a caller that accepts either has to exempt it before
    // asking.
    return IsWindowsForbidden(c) || strchr("+,;=[] .", c) != nullptr;
}

// Base and extension (without the dot) split at the last dot; a leading dot is no extension.
void SplitName(const char* name, std::string& base, std::string& ext)
{
    const char* dot = nullptr;
    for (const char* p = name; *p; p = CharNextA(p)) {
        if (*p == '.')
            dot = p;
    }
    // "a.tar.gz" splits into "a.tar" and "gz"; ".profile" stays whole as the base.
    if (!dot || dot == name) {
        base = name;
        ext.clear();
        return;
    }
    base.assign(name, dot);
    ext = dot + 1;
}

// The first count bytes of text, never splitting a double-byte character.
std::string CutBytes(const std::string& text, int count)
{
    if (count <= 0)
        return std::string();
    size_t end = 0;
    while (end < text.size()) {
        size_t step = IsLead(text.c_str() + end) ? 2 : 1;
        // With a count of 8, seven single bytes followed by a double-byte character give 7 bytes,
        // not 8.
        if (end + step > static_cast<size_t>(count))
            break;
        end += step;
    }
    return text.substr(0, end);
}

int CountDots(const char* name)
{
    int dots = 0;
    for (const char* p = name; *p; p = CharNextA(p)) {
        if (*p == '.')
            ++dots;
    }
    return dots;
}

// Limits of a conforming identifier: name part, extension, name and extension together.
struct IsoNameLimits {
    size_t base, extension, total;
};

IsoNameLimits LimitsOf(bool file, int level)
{
    if (level <= 1)
        return file ? IsoNameLimits{8, 3, 11} : IsoNameLimits{8, 0, 8};
    // The total leaves out the dot: 30 characters and a dot make the 31 allowed.
    return file ? IsoNameLimits{30, 29, 30} : IsoNameLimits{31, 0, 31};
}

} // namespace

std::wstring SystemTextToWide(const std::string& text)
{
    std::wstring wide;
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // The count includes the terminator, so 0 is a failure and 1 an empty text; both give an empty
    // result. The terminator is cut off again after the conversion.
    if (n > 1) {
        wide.resize(n);
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
        wide.resize(n - 1);
    }
    return wide;
}

std::string DCharacters(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
        bool dChar = (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
        // Working on wide text turns a double-byte character into one underscore instead of two.
        out += dChar ? char(c) : '_';
    }
    return out;
}

std::string ConformingIsoName(const std::string& name, bool file, int level)
{
    const std::wstring wide = SystemTextToWide(name);
    const IsoNameLimits limits = LimitsOf(file, level);
    // Only files are split; a folder's dots become underscores, as in "my.dir" to "MY_DIR".
    size_t dot = file ? wide.rfind(L'.') : std::wstring::npos;
    if (dot == 0)
        dot = std::wstring::npos;   // ".profile" has no extension
    std::string ext = dot == std::wstring::npos ? std::string() : DCharacters(wide.substr(dot + 1));
    std::string base = DCharacters(wide.substr(0, dot));
    // The extension is cut first but leaves at least one place for the base, which then gets the
    // rest. At level 1 "Long File Name.jpeg" becomes "LONG_FIL.JPE".
    ext = ext.substr(0, std::min(limits.extension, limits.total - 1));
    base = base.substr(0, std::min(limits.base, limits.total - ext.size()));
    if (base.empty())
        base = "_";
    // A file keeps its dot even without an extension: "readme" gives "README.".
    return file ? base + "." + ext : base;
}

std::string NumberedIsoName(const std::string& identifier, bool file, int level, unsigned number)
{
    size_t dot = file ? identifier.rfind('.') : std::string::npos;
    std::string base = identifier.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : identifier.substr(dot + 1);
    const IsoNameLimits limits = LimitsOf(file, level);
    const std::string suffix = "_" + std::to_string(number);
    // Expects an identifier already within the level's limits, as the subtraction is unsigned.
    // "LONG_FIL.JPE" with number 12 at level 1 has 8 places less 3 for "_12", giving
    // "LONG__12.JPE".
    size_t room = std::min(limits.base, limits.total - ext.size());
    room = room > suffix.size() ? room - suffix.size() : 0;
    base = base.substr(0, room) + suffix;
    return file ? base + "." + ext : base;
}

extern "C" {

int OVAPI IsoCheckNameISO(const char* name, int level, int isFolder)
{
    if (!name || !*name)
        return 0x1;
    int bits = 0;
    for (const char* p = name; *p; ++p) {
        if (!IsDCharacter(*p) && !(*p == '.' && !isFolder))
            bits |= 0x1;
    }
    if (!isFolder && CountDots(name) > 1)
        bits |= 0x20;
    std::string base, ext;
    SplitName(name, base, ext);
    if (level <= 1) {
        // A folder is measured as a whole, a file by its two parts; above level 1 the 31 bytes
        // include the dot.
        if (isFolder ? strlen(name) > 8 : (base.size() > 8 || ext.size() > 3))
            bits |= 0x2;
    } else if (strlen(name) > 31) {
        bits |= 0x2;
    }
    return bits;
}

int OVAPI IsoCheckNameDos(const char* name)
{
    if (!name || !*name)
        return 0x1;
    int bits = 0;
    for (const char* p = name; *p; p = CharNextA(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        // A space has its own bit so that callers can tell it from other bad characters: "my
        // file.txt" gives 0x41, the 0x1 coming from the lower-case letters.
        if (c == ' ')
            bits |= 0x40;
        else if (c != '.' && (IsDosForbidden(c) || (c >= 'a' && c <= 'z')))
            bits |= 0x1;
    }
    if (CountDots(name) > 1)
        bits |= 0x20;
    std::string base, ext;
    SplitName(name, base, ext);
    if (base.size() > 8 || ext.size() > 3)
        bits |= 0x2;
    return bits;
}

int OVAPI IsoCheckNameNT351(const char* name, int isFolder, int limit31)
{
    if (!name || !*name)
        return 0x1;
    int bits = 0;
    // Stepping by character matters because the second byte of a double-byte character can equal a
    // backslash.
    for (const char* p = name; *p; p = CharNextA(p)) {
        if (IsWindowsForbidden(static_cast<unsigned char>(*p)))
            bits |= 0x1;
    }
    size_t limit = limit31 ? 31 : (isFolder ? 37 : 200);
    if (strlen(name) > limit)
        bits |= 0x2;
    return bits;
}

int OVAPI IsoCheckNameJoliet(const char* name)
{
    if (!name || !*name)
        return 0x1;
    int bits = 0;
    for (const char* p = name; *p; p = CharNextA(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The semicolon separates the version number in ISO 9660 names.
        if (IsWindowsForbidden(c) || c == ';')
            bits |= 0x1;
    }
    if (LibMbSlen(name) > 64)
        bits |= 0x2;
    return bits;
}

int OVAPI IsoCheckNameIsoChar(const char* name, int, int)
{
    if (!name)
        return 1;
    for (const char* p = name; *p; ++p) {
        // A dot fails here, though IsoCheckNameISO allows it in file names, and an empty name
        // passes.
        if (!IsDCharacter(*p))
            return 1;
    }
    return 0;
}

int OVAPI IsoCheckNameDosChar(const char* name)
{
    if (!name)
        return 1;
    for (const char* p = name; *p; p = CharNextA(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Lower-case letters and spaces pass, unlike in IsoCheckNameDos; a dot fails.
        if (c != ' ' && IsDosForbidden(c))
            return 1;
    }
    return 0;
}

int OVAPI IsoChangeIsoErrChar(char* name)
{
    if (!name)
        return 0;
    for (char* p = name; *p; ++p) {
        // Replaces byte by byte without raising case, so the length stays and "readme.txt" becomes
        // "______.___".
        if (!IsDCharacter(*p) && *p != '.')
            *p = '_';
    }
    return 1;
}

int OVAPI IsoChangeDosErrChar(char* name)
{
    if (!name)
        return 0;
    for (char* p = name; *p; p = CharNextA(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c != '.' && c != ' ' && IsDosForbidden(c))
            *p = '_';
    }
    return 1;
}

int OVAPI CvtShortSetLen(int baseLength, int extensionLength, int)
{
    EngineLock lock;
    // The base keeps at least one byte; an extension length of 0 turns extensions off in the
    // converter.
    g_baseLength = baseLength > 0 ? baseLength : 1;
    g_extensionLength = extensionLength > 0 ? extensionLength : 0;
    return 1;
}

int OVAPI CvtShortSetCharMode(int) { return 1; }

int OVAPI SetCvtShortMagic(int character)
{
    EngineLock lock;
    g_magic = character & 0xFF;
    return 1;
}

int OVAPI CvtShortFrLong(const char* longName, int isFolder, char* out)
{
    if (!longName || !out)
        return 0;
    EngineLock lock;
    std::string base, ext;
    if (isFolder || g_extensionLength == 0)
        base = longName;
    else
        SplitName(longName, base, ext);
    std::string cleanBase;
    for (const char* p = base.c_str(); *p; p = CharNextA(p)) {
        // Dots left in the base are dropped with the spaces. With lengths 8 and 3, "My Long
        // Document.html" gives "MyLongDo.htm".
        if (*p != ' ' && *p != '.')
            cleanBase.append(p, CharNextA(p) - p);
    }
    std::string result = CutBytes(cleanBase, g_baseLength);
    ext = CutBytes(ext, g_extensionLength);
    if (!ext.empty())
        result += "." + ext;
    // strncpy pads with zeros, so 201 bytes of out are written however short the name is.
    strncpy(out, result.c_str(), 200);
    out[200] = 0;
    return 1;
}

int OVAPI CvShortToTild(char* name, int number)
{
    if (!name || number < 0)
        return 0;
    EngineLock lock;
    std::string base, ext;
    if (g_extensionLength == 0)
        base = name;
    else
        SplitName(name, base, ext);
    char suffix[16];
    _snprintf(suffix, sizeof(suffix), "%c%d", g_magic, number);
    suffix[sizeof(suffix) - 1] = 0;
    // The number takes its places from the base: "MyLongDo.htm" with 1 becomes "MyLong~1.htm". At
    // least one byte is asked of the base even if the suffix fills the length.
    int room = g_baseLength - static_cast<int>(strlen(suffix));
    std::string result = CutBytes(base, room > 1 ? room : 1) + suffix;
    if (!ext.empty())
        result += "." + CutBytes(ext, g_extensionLength);
    // Rewritten in place, and padded like above: the caller's buffer needs 201 bytes.
    strncpy(name, result.c_str(), 200);
    name[200] = 0;
    return 1;
}

int OVAPI LibStrToUpper(char* text)
{
    if (!text)
        return 0;
    for (char* p = text; *p; ++p) {
        // The second byte of a double-byte character may lie in a to z and must not be changed.
        if (IsLead(p)) {
            ++p;
            continue;
        }
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    }
    return 1;
}

int OVAPI Libmbsicmp(const char* a, const char* b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a ? a : ""),
                    reinterpret_cast<const unsigned char*>(b ? b : ""));
}

char* OVAPI LibStrcpy(char* target, const char* source)
{
    if (target && source)
        strcpy(target, source);
    return target;
}

char* OVAPI LibStrncpy(char* target, const char* source, int count)
{
    // No terminator is written when source has count or more bytes.
    if (target && source && count > 0)
        strncpy(target, source, static_cast<size_t>(count));
    return target;
}

int OVAPI CdTextTextStripExt(char* name)
{
    if (!name)
        return 0;
    char* dot = nullptr;
    for (char* p = name; *p; p = CharNextA(p)) {
        // A backslash forgets the dots before it, so a dot in a folder's name does not cut the
        // path.
        if (*p == '.')
            dot = p;
        else if (*p == '\\')
            dot = nullptr;
    }
    if (dot && dot != name)
        *dot = 0;
    return 1;
}

} // extern "C"

extern "C" {

int OVAPI Iso9660CheckPvdID(const char* text, int charClass)
{
    if (!text)
        return 1;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Capitals, digits, underscore and space pass in each class; class 0 adds punctuation,
        // class 2 only dot and semicolon.
        bool ok = IsDCharacter(c) || c == ' ';
        if (charClass == 0)
            ok = ok || strchr("!\"%&'()*+,-./:;<=>?", c) != nullptr;
        else if (charClass == 2)
            ok = ok || c == '.' || c == ';';
        if (!ok)
            return 1;
    }
    return 0;
}

} // extern "C"
