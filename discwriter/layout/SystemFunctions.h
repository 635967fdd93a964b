// Small free functions of the disc writer: file time texts, the system kind, ejecting a
// removable volume, and splitting and testing paths. Only the date-time formats are state.
#pragma once

#include <afx.h>

// Date-time formats read once at start-up from the resource library (strings 12 to 14).
void InitDateTimeFormats();
// Local time of a time stamp in buffer (at least 64 characters): style 0 the first format,
// 1 and 2 the second, 3 the third; another style or a zero time stamp gives an empty text.
void FormatFileTime(char* pszOut, const FILETIME* pTime, int nStyle);
CString FormatFileTime(const FILETIME& time, int nStyle);

// 0 unknown, 1 a 95-family system, 2 a later 95-family system (build 1000 and up), 3 NT.
int GetSystemKind();
// Ejects the medium of drive nDrive (1 for A: to 26 for Z:) on an NT-family system only.
BOOL EjectRemovableVolumeNT(int nDrive);
BOOL EjectRemovableVolume(int nDrive);

// The path up to and including its last backslash (else its first colon), or empty.
void GetDirectoryPart(CString& strOut, LPCTSTR pszPath);
// The last element of a path; one trailing backslash is ignored.
void GetFileNamePart(CString& strOut, LPCTSTR pszPath);
// "C:\" for index 2; an index outside 0-25 leaves the buffer as it is.
char* DriveIndexToRoot(char* pszOut, int nIndex);
BOOL FindPathExists(LPCTSTR pszPath);
// TRUE for an existing file; FALSE for a folder or nothing.
BOOL FileExists(LPCTSTR pszPath);
// TRUE for a name that may stand for one item taken from a disc or a file: not empty, not "." or
// "..", no control character or path separator, and no device name (CON, NUL, COM1, with or
// without an extension).
BOOL IsPlainItemName(LPCTSTR pszName);
// A plain item name that Windows also keeps as it is: no colon, wildcard or other reserved
// character, no trailing dot or space, shorter than MAX_PATH. The backup application's restore and
// disc readers hold names from outside to the same rule.
BOOL IsSafeItemName(LPCTSTR pszName);
// -1 for an empty text or one with anything but decimal digits.
long ParseDecimalText(LPCTSTR pszText);
// Copies at most nMax bytes of the source, whole characters only (a double-byte character is
// not split), and terminates the copy; source and target may be the same buffer.
void CopyCut(char* pszTarget, const char* pszSource, size_t nMax);

void RemoveTrailingBackslash(CString& str);
void LastPathElement(CString& str);
BOOL TruncateToDriveRoot(CString& str);
int AppendBackslash(CString& str);
BOOL CutAtLastBackslash(CString& str);
int DriveNumberOfPath(LPCTSTR pszPath);
CString DriveNumberToRoot(int nDrive);
BOOL GetDiskSpace(LPCTSTR pszPath, ULONGLONG* pnTotal, ULONGLONG* pnFree);
