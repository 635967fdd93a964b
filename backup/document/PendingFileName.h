#pragma once

#include <afx.h>

// A backup writes the files it puts into a destination under pending names (the final name with a
// suffix) and gives them their final names when it commits; a later backup recognises what an
// interrupted one left by these names.

// The pending name of a file or folder path: the path with the pending suffix.
CString MakePendingPath(const CString& path);
// The name under which earlier versions put a history or document in place.
CString MakeEarlierPendingPath(const CString& path);
// TRUE for a path that carries the pending suffix.
BOOL IsPendingPath(const CString& path);
