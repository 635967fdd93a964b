/*
 * Helpers for ANSI CString text: number conversion, editing by whole characters, searches in
 * string and integer arrays, map copying, and checks of volume and file names. They keep no state
 * between calls, so no order of calls is needed. Where a byte could be half of a double-byte
 * character, the code steps with the _mbs functions or converts to UTF-16 first.
 * AddUniqueToStringArray and AppendStringArray both search through FindInStringArray and so share
 * its idea of equality. The name checks test one UTF-16 unit at a time through their character
 * functions.
 */
#include "StringFunctions.h"
#include "TextEncoding.h"
#include <mbstring.h>
#include <new>
#include <stdlib.h>
#include <vector>
#include <algorithm>

int SafeStrLen(const char* text)
{
    return text != NULL ? ::lstrlenA(text) : 0;
}

BOOL IsEmptyText(const char* text)
{
    return text == NULL || *text == '\0';
}

// Follows atoi: reading stops at the first character that is no digit, so "12abc" gives 12, and
// text without a leading number gives 0, the same as "0".
int CStringToInt(const CString& text)
{
    return atoi(text);
}

__int64 CStringToInt64(const CString& text)
{
    return _atoi64(text);
}

void IntToCString(CString& out, int value)
{
    out.Format("%d", value);
}

// The format must consume exactly one int; the 64-bit variant below needs an I64 conversion such
// as %I64d instead.
void IntToCStringFormat(CString& out, int value, const char* format)
{
    out.Format(format, value);
}

void Int64ToCString(CString& out, __int64 value)
{
    out.Format("%I64d", value);
}

void Int64ToCStringFormat(CString& out, __int64 value, const char* format)
{
    out.Format(format, value);
}

// Builds the object in storage the caller supplies, which must be large enough and aligned for a
// CString. The caller must also run the destructor, since placement new allocates nothing that
// delete could release.
CString* ConstructCStringFromText(void* place, const char* text)
{
    return new (place) CString(text != NULL ? text : "");
}

int RemoveLastChar(CString& text)
{
    int length = text.GetLength();
    if (length == 0)
        return 0;
    const unsigned char* start = reinterpret_cast<const unsigned char*>((const char*)text);
    const unsigned char* position = start;
    const unsigned char* last = start;
    // Walks forward from the start because a trail byte can have the value of an ordinary
    // character, so the last character cannot be found by looking backwards. For "ab" last ends at
    // offset 1, which leaves "a" and returns 1.
    while (*position != 0) {
        last = position;
        position = _mbsinc(position);
    }
    int newLength = (int)(last - start);
    text = text.Left(newLength);
    return newLength;
}

// The text is scanned from start to find out which role the byte at index plays, so start must lie
// on a character boundary.
BOOL IsDoubleByteCharByte(const char* text, int index, int start)
{
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(text + start);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text + index);
    if (index < start)
        return FALSE;
    if (_ismbslead(begin, at) != 0)
        return TRUE;
    return _ismbstrail(begin, at) != 0;
}

void CompletelyEraseCString(CString& text)
{
    int length = text.GetLength();
    if (length > 0) {
        // The volatile pointer keeps the compiler from dropping the overwriting passes as dead
        // stores before the buffer is given up.
        volatile char* buffer = text.GetBuffer(length);
        for (int i = 0; i < length; i++)
            buffer[i] = (char)(i & 0xFF);
        for (int i = 0; i < length; i++)
            buffer[i] = (char)~(i & 0xFF);
        for (int i = 0; i < length; i++)
            buffer[i] = 0;
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

// Turns each run of CR and LF characters, whatever its length or mix, into one CR LF pair. Blank
// lines therefore disappear: "a\n\nb" becomes "a\r\nb".
CString NormalizeLineBreaks(const CString& text)
{
    CString result;
    int length = text.GetLength();
    for (int i = 0; i < length;) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            while (i < length && (text[i] == '\r' || text[i] == '\n'))
                i++;
            result += "\r\n";
        } else {
            result += ch;
            i++;
        }
    }
    return result;
}

// Returns the first matching index at or after start, or -1. NULL is searched for as the empty
// string, and a negative start means the beginning.
int FindInStringArray(const CStringArray& array, const char* text, int start, BOOL ignoreCase)
{
    if (text == NULL)
        text = "";
    const unsigned char* wanted = reinterpret_cast<const unsigned char*>(text);
    for (int i = start < 0 ? 0 : start; i < (int)array.GetSize(); i++) {
        const unsigned char* element = reinterpret_cast<const unsigned char*>((const char*)array[i]);
        int order = ignoreCase ? _mbsicmp(element, wanted) : _mbscmp(element, wanted);
        if (order == 0)
            return i;
    }
    return -1;
}

int AddUniqueToStringArray(CStringArray& array, const char* text, BOOL ignoreCase)
{
    int index = FindInStringArray(array, text, 0, ignoreCase);
    if (index >= 0)
        return index;
    return (int)array.Add(text);
}

// With skipExisting the search runs on the growing target, so duplicates inside the source are
// also added just once. Without it, source and target must be different arrays, because the source
// size is read again on each pass.
void AppendStringArray(const CStringArray& source, CStringArray& target, BOOL skipExisting, BOOL ignoreCase)
{
    for (int i = 0; i < (int)source.GetSize(); i++) {
        if (skipExisting && FindInStringArray(target, source[i], 0, ignoreCase) >= 0)
            continue;
        target.Add(source[i]);
    }
}

void SortStringArray(CStringArray& array, StringCompareProc compare)
{
    std::vector<CString> copies;
    for (int i = 0; i < (int)array.GetSize(); i++)
        copies.push_back(array[i]);
    // A stable sort keeps elements that compare equal in their former order, which shows when the
    // supplied comparison ignores part of the text.
    std::stable_sort(copies.begin(), copies.end(), [compare](const CString& a, const CString& b) {
        if (compare != NULL)
            return compare(a, b) < 0;
        return _mbscmp(reinterpret_cast<const unsigned char*>((const char*)a),
                       reinterpret_cast<const unsigned char*>((const char*)b)) < 0;
    });
    array.RemoveAll();
    for (size_t i = 0; i < copies.size(); i++)
        array.Add(copies[i]);
}

void CopyStringMap(const CMapStringToString& source, CMapStringToString& target)
{
    POSITION position = source.GetStartPosition();
    while (position != NULL) {
        CString key, value;
        source.GetNextAssoc(position, key, value);
        target.SetAt(key, value);
    }
}

int FindInUIntArray(const CUIntArray& array, UINT value, int start)
{
    for (int i = start < 0 ? 0 : start; i < (int)array.GetSize(); i++) {
        if (array[i] == value)
            return i;
    }
    return -1;
}

BOOL IsValidVolumeNameLength(const CString& text)
{
    int length = text.GetLength();
    return length >= 1 && length <= 32;
}

BOOL IsVolumeNameChar(unsigned short ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// Converted text without any units passes, so the length rule has to be checked separately with
// IsValidVolumeNameLength. Lower-case letters are refused.
BOOL IsValidVolumeNameText(const CString& text)
{
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    if (wide.m_buffer == NULL)
        return FALSE;
    for (const unsigned short* ch = wide.m_buffer; *ch != 0; ch++) {
        if (!IsVolumeNameChar(*ch))
            return FALSE;
    }
    return TRUE;
}

BOOL IsValidFileNameChar(unsigned short ch, BOOL allowWildcards)
{
    // The refused characters all lie between the quotation mark (34) and the vertical bar (124),
    // so units outside that range pass without the switch.
    if (ch < 34 || ch > 124)
        return TRUE;
    switch (ch) {
    case '"':
    case ',':
    case '/':
    case ':':
    case ';':
    case '<':
    case '>':
    case '\\':
    case '|':
        return FALSE;
    case '*':
    case '?':
        return allowWildcards;
    default:
        return TRUE;
    }
}

// Empty text counts as valid, so a caller that requires a name must test for that itself. A space
// or dot at either end is refused, as in "a." or " a", while "a.b" passes.
BOOL IsValidFileName(const CString& text, BOOL allowWildcards)
{
    if (text.IsEmpty())
        return TRUE;
    // In some code pages the second byte of a character equals the backslash; testing UTF-16 units
    // keeps such a character from being refused.
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    if (wide.m_buffer == NULL)
        return FALSE;
    int length = 0;
    while (wide.m_buffer[length] != 0)
        length++;
    if (length == 0)
        return TRUE;
    unsigned short first = wide.m_buffer[0];
    unsigned short last = wide.m_buffer[length - 1];
    if (first == ' ' || first == '.' || last == ' ' || last == '.')
        return FALSE;
    for (int i = 0; i < length; i++) {
        if (!IsValidFileNameChar(wide.m_buffer[i], allowWildcards))
            return FALSE;
    }
    return TRUE;
}
