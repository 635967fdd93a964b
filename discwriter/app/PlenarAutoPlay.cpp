// AutoPlay suppression while the disc writer runs: the audio-CD default verb is switched off
// (and given back at a complete exit, with a marker that survives a crash), and an object in
// the running object table answers the shell's AutoPlay queries with cancel. Also the long
// form of a path.
#include "PlenarAutoPlay.h"

#include <objbase.h>

namespace
{
const TCHAR kAudioCdShell[] = _T("AudioCD\\Shell");
// Counts bytes read from the registry, while the limit below counts characters of the verb given
// back.
const DWORD kMaxSavedVerbBytes = 30;
const int kMaxRestoredVerb = 59;

// {DDEFE873-6997-4E68-BE26-39B633ADBE12}
const IID kIidQueryCancelAutoplay = {0xDDEFE873, 0x6997, 0x4E68, {0xBE, 0x26, 0x39, 0xB6, 0x33, 0xAD, 0xBE, 0x12}};
// {331F1768-05A9-4DDD-B86E-DAE34DDC998A}
const CLSID kClsidQueryCancelAutoplay = {0x331F1768, 0x05A9, 0x4DDD, {0xB8, 0x6E, 0xDA, 0xE3, 0x4D, 0xDC, 0x99, 0x8A}};

// The shell's AutoPlay question: every drive, content, label and serial number is refused.
struct IQueryCancelAutoPlayAnswer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AllowAutoPlay(LPCWSTR pszPath, DWORD dwContentType, LPCWSTR pszLabel,
                                                    DWORD dwSerialNumber) = 0;
};

class CCancelAutoPlay : public IQueryCancelAutoPlayAnswer
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == NULL)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIidQueryCancelAutoplay)) {
            *ppv = static_cast<IQueryCancelAutoPlayAnswer*>(this);
            // COM expects a counted reference with each interface handed out; the call keeps to
            // that rule though the count here is fixed.
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // One static object: never counted, never freed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // S_FALSE cancels AutoPlay; S_OK would let it go on.
    HRESULT STDMETHODCALLTYPE AllowAutoPlay(LPCWSTR, DWORD, LPCWSTR, DWORD) override { return S_FALSE; }
};

CCancelAutoPlay g_cancelAutoPlay;
}

CAutoPlayGuard::CAutoPlayGuard(LPCTSTR pszSection) : m_strSection(pszSection)
{
    CWinApp* pApp = AfxGetApp();
    // Read before the marker is set to 0 on the next line. A missing entry counts as 1, so the
    // very first run is taken as a clean one.
    m_bPreviousRunClean = pApp->GetProfileInt(m_strSection, _T("SafeExit"), 1) == 1;
    pApp->WriteProfileInt(m_strSection, _T("SafeExit"), 0);
    HKEY hKey = NULL;
    if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, kAudioCdShell, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return;
    // After a crash the registry holds the switched-off verb: the verb saved before stays.
    if (m_bPreviousRunClean) {
        // A registry string may come without its closing null, so the buffer is one zeroed byte
        // longer than the size offered to the query.
        char szVerb[kMaxSavedVerbBytes + 1] = {0};
        DWORD cb = kMaxSavedVerbBytes;
        DWORD dwType = 0;
        if (::RegQueryValueEx(hKey, NULL, NULL, &dwType, (BYTE*)szVerb, &cb) == ERROR_SUCCESS && dwType == REG_SZ)
            pApp->WriteProfileString(m_strSection, _T("AutoPlay"), szVerb);
    }
    ::RegSetValueEx(hKey, NULL, 0, REG_SZ, (const BYTE*)"", 0);
    ::RegCloseKey(hKey);
}

CAutoPlayGuard::~CAutoPlayGuard()
{
    CWinApp* pApp = AfxGetApp();
    // A run that never gets here leaves the marker at 0, which the next constructor reads as a
    // crash.
    pApp->WriteProfileInt(m_strSection, _T("SafeExit"), 1);
    // Without a saved entry the verb is "play", written back as 4 + 1 = 5 bytes with its null.
    CString strVerb = pApp->GetProfileString(m_strSection, _T("AutoPlay"), _T("play")).Left(kMaxRestoredVerb);
    HKEY hKey = NULL;
    if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, kAudioCdShell, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return;
    ::RegSetValueEx(hKey, NULL, 0, REG_SZ, (const BYTE*)(LPCTSTR)strVerb, (DWORD)strVerb.GetLength() + 1);
    ::RegCloseKey(hKey);
}

// Puts the answering object into the running object table under a class moniker, where the shell
// looks it up by class. The caller keeps the cookie for UnregisterQueryCancelAutoPlay.
BOOL RegisterQueryCancelAutoPlay(DWORD* pdwCookie)
{
    if (pdwCookie == NULL)
        return FALSE;
    *pdwCookie = 0;
    IMoniker* pMoniker = NULL;
    if (FAILED(::CreateClassMoniker(kClsidQueryCancelAutoplay, &pMoniker)))
        return FALSE;
    IRunningObjectTable* pTable = NULL;
    if (FAILED(::GetRunningObjectTable(0, &pTable))) {
        // Each exit from here on releases the moniker, and the table too once it was obtained.
        pMoniker->Release();
        return FALSE;
    }
    BOOL bDone = FALSE;
    IUnknown* pUnknown = NULL;
    if (SUCCEEDED(g_cancelAutoPlay.QueryInterface(IID_IUnknown, (void**)&pUnknown))) {
        // The flag makes the table hold a strong reference until Revoke, so the local one can be
        // released at once.
        bDone = SUCCEEDED(pTable->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, pUnknown, pMoniker, pdwCookie));
        pUnknown->Release();
    }
    pTable->Release();
    pMoniker->Release();
    return bDone;
}

BOOL UnregisterQueryCancelAutoPlay(DWORD dwCookie)
{
    IRunningObjectTable* pTable = NULL;
    if (FAILED(::GetRunningObjectTable(0, &pTable)))
        return FALSE;
    // The cookie must be the one that Register gave out.
    BOOL bDone = SUCCEEDED(pTable->Revoke(dwCookie));
    pTable->Release();
    return bDone;
}

// Makes the path absolute, keeps its root and looks up each further part on disk, where the search
// returns the long name: "C:\PROGRA~1" may become "C:\Program Files". Every part must exist.
// pszOut needs room for MAX_PATH characters and is written just before the return.
BOOL GetLongPathFromFile(LPTSTR pszOut, LPCTSTR pszFile)
{
    TCHAR szFull[MAX_PATH] = {0};
    if (::GetFullPathName(pszFile, MAX_PATH, szFull, NULL) == 0)
        return FALSE;
    CString strFull(szFull);
    int nRootEnd;
    if (strFull.Left(2) == _T("\\\\")) {
        // A network root reaches past the share: in "\\srv\share\a" the backslashes are at 5 and
        // 11, so the root is the first 12 characters, "\\srv\share\". Without a backslash behind
        // the share the path is refused.
        int nServer = strFull.Find(_T('\\'), 2);
        int nShare = nServer < 0 ? -1 : strFull.Find(_T('\\'), nServer + 1);
        if (nShare < 0)
            return FALSE;
        nRootEnd = nShare + 1;
    } else if (strFull.GetLength() >= 3 && strFull[1] == _T(':') && strFull[2] == _T('\\')) {
        // A drive root is three characters, as in "C:\".
        nRootEnd = 3;
    } else {
        return FALSE;
    }
    CString strOut = strFull.Left(nRootEnd);
    CString strRest = strFull.Mid(nRootEnd);
    BOOL bFound = FALSE;
    while (!strRest.IsEmpty()) {
        int nSlash = strRest.Find(_T('\\'));
        CString strPart = nSlash < 0 ? strRest : strRest.Left(nSlash);
        // Takes the first part off the rest. A path ending in a backslash leaves an empty rest, so
        // the result has no backslash at its end.
        strRest = nSlash < 0 ? CString() : strRest.Mid(nSlash + 1);
        WIN32_FIND_DATA fd;
        HANDLE hFind = ::FindFirstFile(strOut + strPart, &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            return FALSE;
        ::FindClose(hFind);
        // The long name replaces the part that was asked for, and the next search starts from the
        // path built so far.
        strOut += fd.cFileName;
        if (!strRest.IsEmpty())
            strOut += _T("\\");
        bFound = TRUE;
    }
    if (strOut.GetLength() >= MAX_PATH)
        return FALSE;
    lstrcpyn(pszOut, strOut, MAX_PATH);
    // FALSE for a bare root: no part was looked up, though the root itself has been copied out.
    return bFound;
}
