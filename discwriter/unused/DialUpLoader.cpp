/*
 * Binds to the dial-up library only when Load is called, so the program starts without it. Load
 * has to succeed before the six calls can reach the library. Each of them gets its function from
 * Find, then returns either the library's own result or Find's error code, so a caller sees both
 * kinds in one DWORD.
 */
#include "DialUpLoader.h"

// Only releases the library; no connection is hung up here.
CDialUpLoader::~CDialUpLoader()
{
    if (m_hModule != NULL)
        FreeLibrary(m_hModule);
}

// Repeated calls keep the first handle, so the single FreeLibrary in the destructor balances the
// single load. After a failure the next call tries again.
BOOL CDialUpLoader::Load()
{
    if (m_hModule == NULL)
        m_hModule = LoadLibraryA("RASAPI32.DLL");
    return m_hModule != NULL;
}

// Sets dwError on every path, which is why the callers may leave theirs uninitialized.
FARPROC CDialUpLoader::Find(LPCSTR pszName, DWORD& dwError) const
{
    if (m_hModule == NULL) {
        dwError = ERROR_MOD_NOT_FOUND;
        return NULL;
    }
    FARPROC pProc = GetProcAddress(m_hModule, pszName);
    dwError = pProc != NULL ? ERROR_SUCCESS : ERROR_PROC_NOT_FOUND;
    return pProc;
}

DWORD CDialUpLoader::EnumEntries(LPCSTR pszReserved, LPCSTR pszPhoneBook, LPRASENTRYNAMEA pEntries, LPDWORD pcb,
                                 LPDWORD pcEntries)
{
    // Must match the library function's parameters and calling convention exactly, as the cast
    // below switches off type checking.
    typedef DWORD(WINAPI * Proc)(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD, LPDWORD);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasEnumEntriesA", dwError);
    return pProc != NULL ? pProc(pszReserved, pszPhoneBook, pEntries, pcb, pcEntries) : dwError;
}

// Parameters go through unchanged, so the caller sets the dwSize members of the structures.
DWORD CDialUpLoader::Dial(LPRASDIALEXTENSIONS pExtensions, LPCSTR pszPhoneBook, LPRASDIALPARAMSA pParams,
                          DWORD dwNotifierType, LPVOID pNotifier, LPHRASCONN phConnection)
{
    typedef DWORD(WINAPI * Proc)(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA, DWORD, LPVOID, LPHRASCONN);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasDialA", dwError);
    return pProc != NULL ? pProc(pExtensions, pszPhoneBook, pParams, dwNotifierType, pNotifier, phConnection)
                         : dwError;
}

DWORD CDialUpLoader::HangUp(HRASCONN hConnection)
{
    typedef DWORD(WINAPI * Proc)(HRASCONN);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasHangUpA", dwError);
    return pProc != NULL ? pProc(hConnection) : dwError;
}

// If the function cannot be reached, pszText is not written.
DWORD CDialUpLoader::GetErrorString(UINT nError, LPSTR pszText, DWORD cchText)
{
    typedef DWORD(WINAPI * Proc)(UINT, LPSTR, DWORD);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasGetErrorStringA", dwError);
    return pProc != NULL ? pProc(nError, pszText, cchText) : dwError;
}

DWORD CDialUpLoader::GetConnectStatus(HRASCONN hConnection, LPRASCONNSTATUSA pStatus)
{
    typedef DWORD(WINAPI * Proc)(HRASCONN, LPRASCONNSTATUSA);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasGetConnectStatusA", dwError);
    return pProc != NULL ? pProc(hConnection, pStatus) : dwError;
}

DWORD CDialUpLoader::EnumConnections(LPRASCONNA pConnections, LPDWORD pcb, LPDWORD pcConnections)
{
    typedef DWORD(WINAPI * Proc)(LPRASCONNA, LPDWORD, LPDWORD);
    DWORD dwError;
    Proc pProc = (Proc)(void*)Find("RasEnumConnectionsA", dwError);
    return pProc != NULL ? pProc(pConnections, pcb, pcConnections) : dwError;
}
