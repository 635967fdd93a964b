#pragma once
#include <windows.h>

// Starts a command line in a folder (NULL: the caller's) without inheriting handles. Under Wine a
// program copied a moment ago can still be held by the copy's last handle: a refused start is
// tried again for about two seconds; a missing program fails at once. On failure the error is
// printed and FALSE returned.
BOOL StartCopiedProgram(LPSTR pszCommandLine, LPCSTR pszFolder, STARTUPINFOA* pStartup, PROCESS_INFORMATION* pInfo);
