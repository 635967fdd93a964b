// AutoPlay suppression while the disc writer runs, and the long form of a path.
#pragma once

#include <afxwin.h>

// Switches the audio-CD default verb off for its lifetime; "SafeExit" and "AutoPlay" of the
// section keep the run's state and the saved verb.
class CAutoPlayGuard
{
public:
    explicit CAutoPlayGuard(LPCTSTR pszSection);
    ~CAutoPlayGuard();
    BOOL PreviousRunEndedCleanly() const { return m_bPreviousRunClean; }

private:
    CString m_strSection;
    BOOL m_bPreviousRunClean;
};

// Registers the object that cancels the shell's AutoPlay; the cookie is 0 on failure.
BOOL RegisterQueryCancelAutoPlay(DWORD* pdwCookie);
BOOL UnregisterQueryCancelAutoPlay(DWORD dwCookie);
// Every component of the file's full path in its long form (out: 260 characters).
BOOL GetLongPathFromFile(LPTSTR pszOut, LPCTSTR pszFile);
