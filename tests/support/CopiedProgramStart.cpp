/*
 * Retries CreateProcessA until it succeeds, the program proves missing or the tries run out.
 */
#include "CopiedProgramStart.h"
#include <stdio.h>

BOOL StartCopiedProgram(LPSTR pszCommandLine, LPCSTR pszFolder, STARTUPINFOA* pStartup, PROCESS_INFORMATION* pInfo)
{
    for (int nAttempt = 0;; ++nAttempt) {
        if (::CreateProcessA(NULL, pszCommandLine, NULL, NULL, FALSE, 0, NULL, pszFolder, pStartup, pInfo))
            return TRUE;
        const DWORD dwError = ::GetLastError();
        // Attempts 0 to 20 make 21 tries with 20 pauses of 100 ms between them.
        if (nAttempt >= 20 || dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND) {
            printf("cannot start %s: error %lu\n", pszCommandLine, dwError);
            return FALSE;
        }
        ::Sleep(100);
    }
}
