// Loads the dial-up library at run time and passes six of its calls through, each looked up
// by name at every call. Without the library or the function a call answers
// ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND.
#pragma once

#include <windows.h>
#include <ras.h>

class CDialUpLoader
{
public:
    CDialUpLoader() : m_hModule(NULL) {}
    virtual ~CDialUpLoader();
    CDialUpLoader(const CDialUpLoader&) = delete;
    CDialUpLoader& operator=(const CDialUpLoader&) = delete;

    BOOL Load();
    BOOL IsLoaded() const { return m_hModule != NULL; }

    DWORD EnumEntries(LPCSTR pszReserved, LPCSTR pszPhoneBook, LPRASENTRYNAMEA pEntries, LPDWORD pcb,
                      LPDWORD pcEntries);
    DWORD Dial(LPRASDIALEXTENSIONS pExtensions, LPCSTR pszPhoneBook, LPRASDIALPARAMSA pParams, DWORD dwNotifierType,
               LPVOID pNotifier, LPHRASCONN phConnection);
    DWORD HangUp(HRASCONN hConnection);
    DWORD GetErrorString(UINT nError, LPSTR pszText, DWORD cchText);
    DWORD GetConnectStatus(HRASCONN hConnection, LPRASCONNSTATUSA pStatus);
    DWORD EnumConnections(LPRASCONNA pConnections, LPDWORD pcb, LPDWORD pcConnections);

private:
    FARPROC Find(LPCSTR pszName, DWORD& dwError) const;

    HMODULE m_hModule;
};
