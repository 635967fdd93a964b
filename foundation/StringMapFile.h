#pragma once

#include <afx.h>
#include <afxcoll.h>

// Reading the UI string map file and whole text files (UTF-8 or UTF-16; UTF-16 without
// a byte-order mark is big-endian). Results: 0 or a StatusError code.
BOOL IsUtf8Text(const unsigned char* bytes, int count);
int LoadStringMapFile(const char* path, CMapStringToString& map);
int ReadTextFile(const char* path, CString& text);
