// Path and registry helpers of the launcher. Texts are in the ANSI code page: a trail byte
// of a double-byte character is never taken for a backslash or a quote.
#pragma once

#include <windows.h>

// Size of the launcher's path buffers (a path of MAX_PATH double-byte characters fits).
const int kLauncherPathSize = 513;

// When the text holds a double quote, keeps only what stands between the first quote and
// the next one (or the end of the text); text without quotes stays as it is.
void StripQuotes(char* text);
BOOL EndsWithBackslash(const char* text);
// The part after the last backslash, or the whole text.
const char* FindNamePart(const char* text);
// Joins folder (at most 260 characters of it), a backslash unless the folder ends with one,
// and name; splits the result again at its last backslash, so that sub-folders in name move
// into the folder. Either output may be NULL; both are cut to their sizes.
void SplitFolderAndName(const char* folder, const char* name, char* folderOut, int folderSize, char* nameOut,
                        int nameSize);
// Copies text into a buffer of the given size, cutting it (never inside a double-byte character).
void CopyText(char* target, int size, const char* text);
// Reads the string value valueName of root\keyPath. With a default output, that output is
// cleared and, unless valueName is empty, filled with the key's unnamed value when it exists.
// FALSE when the key or the named value cannot be read or is not a string.
BOOL ReadRegistryText(HKEY root, const char* keyPath, const char* valueName, char* text, int size,
                      char* defaultText, int defaultSize);
// "HKCR", "HKCU", "HKLM", "HKU" or "HKCC" (case-sensitive); NULL for anything else.
HKEY RegistryRootFromName(const char* name);
// TRUE when path names an existing file or folder; bFolder tells which.
BOOL PathExists(const char* path, BOOL* pbFolder = NULL, char* foundName = NULL, int foundSize = 0);
