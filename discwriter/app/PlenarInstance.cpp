/*
 * Lets a second start pass its command line to the running instance. The text travels through the
 * profile and the posted message only says which value to read, because a string pointer would
 * mean nothing in another process.
 */
#include "PlenarInstance.h"

#include "PlenarMessages.h"
#include "PlenarSettings.h"

const TCHAR kPlenarWindowClass[] = _T("Plenar");

// For example, platform 2600 turns "X" into "Global\X", which is one name for all sessions; 2599
// leaves "X", which is looked up in the caller's session.
CString PlatformObjectName(LPCTSTR pszName, int nPlatform)
{
    CString strName(pszName);
    if (nPlatform >= kGlobalNamePlatform)
        strName = _T("Global\\") + strName;
    return strName;
}

BOOL NamedMutexExists(LPCTSTR pszName)
{
    HANDLE hMutex = ::OpenMutex(MUTEX_ALL_ACCESS, FALSE, pszName);
    if (hMutex == NULL)
        return FALSE;
    ::CloseHandle(hMutex);
    return TRUE;
}

UINT ChooseHandOverRequest(LPCTSTR pszCommandLine, LPCTSTR* ppszValueName)
{
    CString strLine(pszCommandLine);
    LPCTSTR pszValue = NULL;
    UINT nMessage = 0;
    // The longer switches have to be tested first: "addoniso" contains "addon", so the next branch
    // would take it for a data request.
    if (strLine.Find(_T("addoniso")) >= 0 || strLine.Find(_T("addon-iso")) >= 0) {
        pszValue = _T("CallAddonIso");
        nMessage = WM_CALL_ADDON_ISO;
    } else if (strLine.Find(_T("addon")) >= 0 || strLine.Find(_T("add-on")) >= 0) {
        pszValue = _T("CallAddOnDataSST");
        nMessage = WM_CALL_ADDON_DATA;
    } else if (strLine.Find(_T("fileload")) >= 0) {
        pszValue = _T("CallFileLoad");
        nMessage = WM_CALL_FILE_LOAD;
    }
    if (ppszValueName != NULL)
        *ppszValueName = pszValue;
    return nMessage;
}

UINT HandOverCommandLine(CWinApp& app, HWND hFirst, LPCTSTR pszCommandLine)
{
    CString strLine(pszCommandLine != NULL ? pszCommandLine : _T(""));
    app.WriteProfileString(kPlenarSection, _T("TempCmdLineStr"), strLine);
    if (strLine.IsEmpty())
        return 0;
    LPCTSTR pszValue = NULL;
    UINT nMessage = ChooseHandOverRequest(strLine, &pszValue);
    // The value is written before the message is posted, so the line is in place when the first
    // instance handles the message.
    if (nMessage == 0 || !app.WriteProfileString(kPlenarSection, pszValue, strLine))
        return 0;
    // The window may have gone since it was found; the post then fails silently.
    ::PostMessage(hFirst, nMessage, 0, 0);
    return nMessage;
}
