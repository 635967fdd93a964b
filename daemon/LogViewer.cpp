/*
 * Chooses a Windows text viewer by platform id and copy size and builds the quoted command line
 * that opens the copy with it.
 */
#include "LogViewer.h"

#include "FilePath.h"

namespace
{
const unsigned __int64 kSmallViewerLimit = 0x7FFF;
}

CString GetLogViewerPath(DWORD platformId, unsigned __int64 copySize)
{
    char folder[MAX_PATH] = { 0 };
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size that would be needed: the folder was not written.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    const char* viewer = (platformId <= 1 && copySize > kSmallViewerLimit) ? "WRITE.EXE" : "NOTEPAD.EXE";
    return CombinePath(folder, viewer, 0);
}

CString BuildLogViewerCommandLine(const CString& copyPath, DWORD platformId, unsigned __int64 copySize)
{
    const CString viewer = GetLogViewerPath(platformId, copySize);
    if (viewer.IsEmpty())
        return CString();
    return "\"" + viewer + "\" \"" + copyPath + "\"";
}
