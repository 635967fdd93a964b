#pragma once

#include <afx.h>
#include <afxcoll.h>

// Path texts in the ANSI code page: "\" and "/" both separate; a byte that is the second
// byte of a double-byte character is never taken for a separator.

BOOL IsPathSeparatorAt(const char* text, int index);
CString GetFileNameFromPath(const CString& path);
CString GetFileExtension(const CString& path);
CString RemoveFileExtension(const CString& path);
CString GetFileBaseName(const CString& path);
void SplitFirstPathComponent(const CString& path, CString* first, CString* rest);
void SplitPathComponents(const CString& path, CStringArray& components, BOOL raw);
void JoinPathComponents(CString& path, const CStringArray& components, BOOL raw);
CString GetParentFolder(const CString& path);

// Trailing modes of the joins.
enum PathTrailingMode
{
    kTrailingAsIs = 0,
    kTrailingRemove = 1,
    kTrailingEnsure = 2
};
CString CombinePath(const CString& folder, const CString& name, int trailingMode);
void AppendPath(CString& path, const CString& name, int trailingMode);

BOOL IsSamePath(const CString& a, const CString& b);
// Throws StatusError::Failure when the path does not lie below the base.
CString GetRelativePath(const CString& base, const CString& path);
CString GetPathRoot(const CString& path);
BOOL IsRootPath(const CString& path);
CString GetPathRootName(const CString& path);
CString StripPathPrefix(const CString& path, const CString& prefix);
int CountPathComponents(const CString& path);
// The form a source path is kept in inside backups: C:\a as C\a, \\srv\s\a as _srv\s\a.
CString ToStoredPath(const CString& path);
CString FromStoredPath(const CString& path);
BOOL IsPathInside(const CString& folder, const CString& path);
BOOL PathsOverlap(const CString& a, const CString& b);
BOOL MatchWildcard(const unsigned short* text, const unsigned short* pattern, BOOL ignoreCase);
