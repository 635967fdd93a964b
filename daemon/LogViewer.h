#pragma once

#include <afx.h>

// The viewer of a copy of the schedule log: "NOTEPAD.EXE" on the NT family (platform id
// greater than 1); otherwise "WRITE.EXE" for a copy larger than 0x7FFF bytes. The viewer
// is named by its full path in the system folder, never found by a search.
CString GetLogViewerPath(DWORD platformId, unsigned __int64 copySize);

// The viewer's command line: the viewer's path and the copy's path, each in double quotes.
// Empty when the system folder is not known.
CString BuildLogViewerCommandLine(const CString& copyPath, DWORD platformId, unsigned __int64 copySize);
