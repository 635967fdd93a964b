/*
 * Cuts, joins and searches ANSI path texts, and reads such texts from the registry and the disk.
 * NextChar is the step on which the searches, the character count and CopyText rest, which is why
 * none of them stops in the middle of a double-byte character. No state is kept between calls:
 * results go into buffers of the caller, and texts that have to fit are cut by CopyText.
 */
#include "LauncherPaths.h"

#include <string.h>

namespace
{
// A lead byte directly before the terminator counts as one byte, so a walk cannot step over the
// end of the text.
inline const char* NextChar(const char* p)
{
    if (::IsDBCSLeadByte((BYTE)*p) && p[1] != 0)
        return p + 2;
    return p + 1;
}

// The first occurrence of an ASCII character c, skipping double-byte characters.
const char* FindChar(const char* p, char c)
{
    for (; *p != 0; p = NextChar(p)) {
        if (*p == c)
            return p;
    }
    return NULL;
}

// Walks from the start, because looking backwards cannot tell a trail byte from a real backslash.
const char* FindLastChar(const char* p, char c)
{
    const char* last = NULL;
    for (; *p != 0; p = NextChar(p)) {
        if (*p == c)
            last = p;
    }
    return last;
}

// Length of at most maxChars characters of text, in bytes, never ending inside a character.
int PrefixBytes(const char* text, int maxChars)
{
    // Three characters of which one is double-byte give 4 bytes.
    const char* p = text;
    for (int n = 0; n < maxChars && *p != 0; ++n)
        p = NextChar(p);
    return (int)(p - text);
}
}

// With size 4, a text of "ab" plus a double-byte character needs 4 bytes but has room for 3, so
// "ab" is copied. The result is terminated unless there is no target; text must not be NULL or
// overlap the target.
void CopyText(char* target, int size, const char* text)
{
    if (target == NULL || size <= 0)
        return;
    const char* p = text;
    const char* end = text;
    while (*p != 0) {
        const char* next = NextChar(p);
        if (next - text > size - 1)
            break;
        p = next;
        end = p;
    }
    memcpy(target, text, end - text);
    target[end - text] = 0;
}

void StripQuotes(char* text)
{
    const char* first = FindChar(text, '"');
    if (first == NULL)
        return;
    const char* start = first + 1;
    const char* second = FindChar(start, '"');
    const size_t length = second != NULL ? (size_t)(second - start) : strlen(start);
    // Source and target overlap in the same buffer, hence memmove.
    memmove(text, start, length);
    text[length] = 0;
}

BOOL EndsWithBackslash(const char* text)
{
    const char* last = NULL;
    for (const char* p = text; *p != 0; p = NextChar(p))
        last = p;
    // last points at the start of the final character, so a trail byte equal to a backslash does
    // not count. Empty text gives FALSE.
    return last != NULL && *last == '\\';
}

const char* FindNamePart(const char* text)
{
    const char* last = FindLastChar(text, '\\');
    return last != NULL ? last + 1 : text;
}

void SplitFolderAndName(const char* folder, const char* name, char* folderOut, int folderSize, char* nameOut,
                        int nameSize)
{
    // 1028 bytes: a folder of 260 double-byte characters takes 520, the backslash one more, which
    // leaves 507 for the name and its terminator.
    char joined[kLauncherPathSize * 2 + 2];
    const int folderBytes = PrefixBytes(folder, 260);
    memcpy(joined, folder, folderBytes);
    joined[folderBytes] = 0;
    if (folderBytes > 0 && !EndsWithBackslash(joined))
        strcat(joined, "\\");
    CopyText(joined + strlen(joined), (int)(sizeof(joined) - strlen(joined)), name);

    // "C:\Games" and "bin\a.exe" give the folder "C:\Games\bin" and the name "a.exe". The inputs
    // are no longer read from here on, so an output may be the same buffer as an input.
    const char* last = FindLastChar(joined, '\\');
    if (last == NULL) {
        CopyText(folderOut, folderSize, "");
        CopyText(nameOut, nameSize, joined);
        return;
    }
    CopyText(nameOut, nameSize, last + 1);
    joined[last - joined] = 0;
    CopyText(folderOut, folderSize, joined);
}

HKEY RegistryRootFromName(const char* name)
{
    static const struct { const char* name; HKEY root; } roots[] = {
        { "HKCR", HKEY_CLASSES_ROOT }, { "HKCU", HKEY_CURRENT_USER }, { "HKLM", HKEY_LOCAL_MACHINE },
        { "HKU", HKEY_USERS }, { "HKCC", HKEY_CURRENT_CONFIG },
    };
    // The NULL result can go straight into ReadRegistryText, which answers FALSE to a NULL root.
    if (name == NULL)
        return NULL;
    for (const auto& r : roots) {
        if (strcmp(name, r.name) == 0)
            return r.root;
    }
    return NULL;
}

namespace
{
// Reads a string value into a kLauncherPathSize buffer; FALSE when missing or not text.
BOOL QueryText(HKEY key, const char* valueName, char* buffer)
{
    DWORD type = 0;
    // One byte is held back, since registry text may be stored without a terminator. A value
    // longer than 512 bytes makes the query fail; it is not cut.
    DWORD bytes = kLauncherPathSize - 1;
    if (::RegQueryValueExA(key, valueName, NULL, &type, (BYTE*)buffer, &bytes) != ERROR_SUCCESS)
        return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return FALSE;
    buffer[bytes < kLauncherPathSize ? bytes : kLauncherPathSize - 1] = 0;
    return TRUE;
}
}

// If the key does not open, neither output is written. Once it is open, the default output is
// handled even when the named value is missing.
BOOL ReadRegistryText(HKEY root, const char* keyPath, const char* valueName, char* text, int size,
                      char* defaultText, int defaultSize)
{
    if (root == NULL || keyPath == NULL || valueName == NULL)
        return FALSE;
    HKEY key = NULL;
    if (::RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    char buffer[kLauncherPathSize] = { 0 };
    const BOOL read = QueryText(key, valueName, buffer);
    if (read)
        CopyText(text, size, buffer);
    if (defaultText != NULL && defaultSize > 0) {
        defaultText[0] = 0;
        char unnamed[kLauncherPathSize] = { 0 };
        // An empty valueName already means the unnamed value, so it is not read a second time.
        if (*valueName != 0 && QueryText(key, NULL, unnamed))
            CopyText(defaultText, defaultSize, unnamed);
    }
    ::RegCloseKey(key);
    return read;
}

BOOL PathExists(const char* path, BOOL* pbFolder, char* foundName, int foundSize)
{
    // A wildcard would make the search match other files.
    if (path == NULL || *path == 0 || strpbrk(path, "*?") != NULL)
        return FALSE;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    if (pbFolder != NULL)
        *pbFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The name comes from the directory entry, so it has the spelling stored on disk, and just the
    // last part of the path.
    if (foundName != NULL)
        CopyText(foundName, foundSize, data.cFileName);
    return TRUE;
}
