/*
 * Declares the shared helpers for ANSI CString text, MFC string and integer collections, and name
 * checks. Results come back as return values or through the non-const reference parameters, which
 * are changed in place. Searches return an index or -1, and lengths and indexes into text count
 * bytes, not characters.
 */
#pragma once

#include <afx.h>
#include <afxcoll.h>

// A forward declaration is enough because CDC is used by pointer alone.
class CDC;

int SafeStrLen(const char* text);
BOOL IsEmptyText(const char* text);
int CStringToInt(const CString& text);
__int64 CStringToInt64(const CString& text);
void IntToCString(CString& out, int value);
void IntToCStringFormat(CString& out, int value, const char* format);
void Int64ToCString(CString& out, __int64 value);
void Int64ToCStringFormat(CString& out, __int64 value, const char* format);
CString* ConstructCStringFromText(void* place, const char* text);
int RemoveLastChar(CString& text);
BOOL IsDoubleByteCharByte(const char* text, int index, int start);
void CompletelyEraseCString(CString& text);
CString NormalizeLineBreaks(const CString& text);
// Shortens the text in place with "..." until it fits the width (window code only).
void TruncateTextToWidth(CDC* dc, CString& text, int width);

// 64-bit integers go through CArchive's own LONGLONG operators (8 bytes as in memory).

int FindInStringArray(const CStringArray& array, const char* text, int start, BOOL ignoreCase);
int AddUniqueToStringArray(CStringArray& array, const char* text, BOOL ignoreCase);
void AppendStringArray(const CStringArray& source, CStringArray& target, BOOL skipExisting, BOOL ignoreCase);
// Returns a negative value when a sorts before b; SortStringArray looks at nothing but that sign.
// The order must be consistent, or the sort has no defined result. NULL selects the multibyte,
// case-sensitive comparison.
typedef int (*StringCompareProc)(const CString& a, const CString& b);
void SortStringArray(CStringArray& array, StringCompareProc compare);
void CopyStringMap(const CMapStringToString& source, CMapStringToString& target);
int FindInUIntArray(const CUIntArray& array, UINT value, int start);

BOOL IsValidVolumeNameLength(const CString& text);
BOOL IsVolumeNameChar(unsigned short ch);
BOOL IsValidVolumeNameText(const CString& text);
BOOL IsValidFileNameChar(unsigned short ch, BOOL allowWildcards);
BOOL IsValidFileName(const CString& text, BOOL allowWildcards);
