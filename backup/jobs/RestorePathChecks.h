#pragma once
#include <afx.h>

// Names and paths read from a catalog are outside input: these checks decide whether one may
// be joined onto a restore destination.

// TRUE for a name that may stand for one item read from a disc or a stored file: not empty, not
// "." or "..", no control character or path separator, and no device name.
BOOL IsPlainItemName(const CString& name);

// TRUE for a single file or folder name that Windows keeps as it is: not empty, not "." or "..",
// no separator, colon, wildcard, control or other reserved character, no trailing dot or space,
// and no device name (CON, NUL, COM1 ... with or without an extension).
BOOL IsSafeRestoreName(const CString& name);

// TRUE when every component of a stored source path (C\a\b, _srv\share\a) is a safe name.
BOOL IsSafeStoredPath(const CString& storedPath);

// Joins a safe name onto folder into path; FALSE (path left empty) for an unsafe name.
BOOL JoinRestoreName(const CString& folder, const CString& name, CString& path);

// TRUE when path, made absolute, is the folder itself or lies below it (letter case ignored).
BOOL IsRestorePathWithin(const CString& folder, const CString& path);
