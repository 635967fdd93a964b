#include "PlenarAppTestSupport.h"
#include "WindowPicture.h"

#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>

#include "CopiedProgramStart.h"

namespace
{
CTestPlenarApp g_app;
const TCHAR kTestCompany[] = _T("PlenarAppTests");
}

CTestPlenarApp& TestApp()
{
    return g_app;
}

CTestPlenarApp::CTestPlenarApp()
{
}

void CTestPlenarApp::UseTestProfile()
{
    if (m_pszRegistryKey == NULL)
        SetRegistryKey(kTestCompany);
}

void CTestPlenarApp::ClearProfile()
{
    UseTestProfile();
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\PlenarAppTests"));
}

int CTestPlenarApp::ShowMessage(UINT nId, UINT nType)
{
    (void)nType;
    m_messages.Add(nId);
    return IDOK;
}

CString StageFolder()
{
    TCHAR szPath[MAX_PATH] = {0};
    ::GetModuleFileName(NULL, szPath, MAX_PATH);
    CString strFolder(szPath);
    strFolder = strFolder.Left(strFolder.ReverseFind('\\'));   // build/tests/plenar_app
    strFolder = strFolder.Left(strFolder.ReverseFind('\\'));   // build/tests
    strFolder = strFolder.Left(strFolder.ReverseFind('\\'));   // build
    return strFolder + _T("\\stage");
}

CTestFolder::CTestFolder(LPCTSTR pszStem)
{
    static int s_nCounter = 0;
    TCHAR szTemp[MAX_PATH] = {0};
    ::GetTempPath(MAX_PATH, szTemp);
    m_strFolder.Format(_T("%splenarapp %s %lu-%d"), szTemp, pszStem, ::GetCurrentProcessId(), ++s_nCounter);
    ::CreateDirectory(m_strFolder, NULL);
}

CTestFolder::~CTestFolder()
{
    CString strFrom = m_strFolder;
    strFrom += _T('\0');   // double terminated for the shell
    SHFILEOPSTRUCT op;
    memset(&op, 0, sizeof(op));
    op.wFunc = FO_DELETE;
    op.pFrom = strFrom.GetBuffer(strFrom.GetLength() + 1);
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperation(&op);
    strFrom.ReleaseBuffer();
}

CString CTestFolder::Path(LPCTSTR pszName) const
{
    return m_strFolder + _T("\\") + pszName;
}

void WriteTextFile(const CString& strPath, const CString& strText)
{
    HANDLE hFile = ::CreateFile(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, (LPCTSTR)strText, (DWORD)strText.GetLength(), &dwWritten, NULL);
    ::CloseHandle(hFile);
}

CString SaveScreenshot(HWND hWnd, LPCTSTR pszName)
{
    char szPath[MAX_PATH] = {0};
    if (!PicturesWanted())
        return CString();
    // A window that never finishes painting gives the picture it has.
    WaitForPainted(hWnd, 5000);
    if (!PicturePath(pszName, szPath, sizeof(szPath)) || !SaveWindowPictureTo(hWnd, szPath))
        return CString();
    return szPath;
}

BOOL CopyStagedProgram(const CTestFolder& folder, std::initializer_list<LPCTSTR> extra)
{
    BOOL bCopied = TRUE;
    for (LPCTSTR pszName : {_T("PlenarLite.exe"), _T("ResOpal.dll"), _T("OVENGINE.dll"), _T("OVDEVICE.dll")})
        bCopied = ::CopyFile(StageFolder() + _T("\\") + pszName, folder.Path(pszName), FALSE) && bCopied;
    for (LPCTSTR pszName : extra)
        bCopied = ::CopyFile(StageFolder() + _T("\\") + pszName, folder.Path(pszName), FALSE) && bCopied;
    return bCopied;
}

void CloseProgram(HANDLE& hProcess, HWND hMain)
{
    if (hProcess == NULL)
        return;
    if (::IsWindow(hMain))
        ::PostMessage(hMain, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(hProcess, 1);
    ::CloseHandle(hProcess);
    hProcess = NULL;
}

HANDLE StartProgram(const CString& strProgram, LPCTSTR pszArgs)
{
    CString strLine = _T("\"") + strProgram + _T("\"");
    if (pszArgs != NULL && *pszArgs != 0)
        strLine += CString(_T(" ")) + pszArgs;
    STARTUPINFO si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    if (!StartCopiedProgram(strLine.GetBuffer(strLine.GetLength() + 1), NULL, &si, &pi))
        return NULL;
    ::CloseHandle(pi.hThread);
    return pi.hProcess;
}

namespace
{
struct StartPictureSearch {
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindStartPictureWindow(HWND hWnd, LPARAM lParam)
{
    StartPictureSearch* pSearch = (StartPictureSearch*)lParam;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    TCHAR szClass[64] = {0};
    ::GetClassName(hWnd, szClass, 64);
    if (dwProcessId != pSearch->dwProcessId || strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd) ||
        ::GetWindow(hWnd, GW_CHILD) != NULL)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}
}

HWND FindStartPicture(HANDLE hProcess)
{
    StartPictureSearch search = {::GetProcessId(hProcess), NULL};
    ::EnumWindows(FindStartPictureWindow, (LPARAM)&search);
    return search.hFound;
}

HWND WaitForMainWindow(HANDLE hProcess, DWORD dwTimeoutMs, bool bKeepStartPicture)
{
    HWND hWnd = NULL;
    WaitUntil("the main window", [&] {
        hWnd = ::FindWindow(_T("Plenar"), NULL);
        return (hWnd != NULL && ::IsWindowVisible(hWnd)) || ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0;
    }, dwTimeoutMs);
    if (hWnd == NULL || !::IsWindowVisible(hWnd))
        return NULL;
    HWND hPicture = bKeepStartPicture ? NULL : FindStartPicture(hProcess);
    if (hPicture != NULL) {
        ::PostMessage(hPicture, WM_LBUTTONUP, 0, 0);
        WaitForGone(hPicture, 2000);
    }
    return hWnd;
}

HWND FindDescendant(HWND hParent, LPCTSTR pszClass)
{
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        TCHAR szClass[64] = {0};
        ::GetClassName(hChild, szClass, 64);
        if (lstrcmpi(szClass, pszClass) == 0)
            return hChild;
        HWND hFound = FindDescendant(hChild, pszClass);
        if (hFound != NULL)
            return hFound;
    }
    return NULL;
}

HWND FindDescendantById(HWND hParent, int nId)
{
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hChild) == nId && (::GetWindowLong(hChild, GWL_STYLE) & WS_CHILD))
            return hChild;
        HWND hFound = FindDescendantById(hChild, nId);
        if (hFound != NULL)
            return hFound;
    }
    return NULL;
}

namespace
{
struct DialogSearch {
    DWORD dwProcessId;
    const char* pszText;
    int nControl;
    HWND hFound;
};

BOOL CALLBACK CollectTexts(HWND hWnd, LPARAM lParam)
{
    // WM_GETTEXT, not GetWindowText: an edit control of another process keeps its own text.
    TCHAR szText[512] = {0};
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeout(hWnd, WM_GETTEXT, 512, (LPARAM)szText, SMTO_ABORTIFHUNG, 2000, &dwResult);
    *(CString*)lParam += szText;
    *(CString*)lParam += _T("|");
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    DialogSearch* pSearch = (DialogSearch*)lParam;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    TCHAR szClass[64] = {0};
    ::GetClassName(hWnd, szClass, 64);
    if (dwProcessId != pSearch->dwProcessId || strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    // The start-up picture is a dialog without controls: never the one a test waits for.
    if (::GetWindow(hWnd, GW_CHILD) == NULL)
        return TRUE;
    if (pSearch->pszText != NULL && DialogTexts(hWnd).Find(pSearch->pszText) == -1)
        return TRUE;
    if (pSearch->nControl != 0 && FindDescendantById(hWnd, pSearch->nControl) == NULL)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

HWND WaitForDialogSearch(DialogSearch search, DWORD dwTimeoutMs)
{
    WaitUntil("a dialog", [&] {
        ::EnumWindows(FindDialog, (LPARAM)&search);
        return search.hFound != NULL;
    }, dwTimeoutMs);
    return search.hFound;
}
}

CString DialogTexts(HWND hDialog)
{
    CString strTexts;
    if (hDialog != NULL)
        ::EnumChildWindows(hDialog, CollectTexts, (LPARAM)&strTexts);
    return strTexts;
}

HWND WaitForDialog(HANDLE hProcess, const char* pszText, DWORD dwTimeoutMs)
{
    return WaitForDialogSearch({::GetProcessId(hProcess), pszText, 0, NULL}, dwTimeoutMs);
}

HWND WaitForDialogWith(HANDLE hProcess, int nControl, DWORD dwTimeoutMs)
{
    return WaitForDialogSearch({::GetProcessId(hProcess), NULL, nControl, NULL}, dwTimeoutMs);
}

int LayoutItems(HWND hMain)
{
    return (int)::SendMessage(FindDescendant(hMain, _T("SysTreeView32")), TVM_GETCOUNT, 0, 0) +
           (int)::SendMessage(FindDescendant(hMain, _T("SysListView32")), LVM_GETITEMCOUNT, 0, 0);
}

testing::AssertionResult WaitForLayoutChange(HANDLE hProcess, HWND hMain, int nItemsBefore, const CString& strWhat)
{
    return WaitUntil("the layout to take " + std::string(strWhat), [&] {
        return LayoutItems(hMain) != nItemsBefore || WaitForDialog(hProcess, NULL, 0) != NULL;
    });
}

testing::AssertionResult WaitUntilGone(HWND hWnd)
{
    return WaitForGone(hWnd, 10000);
}

void PressButton(HWND hDialog, int nId)
{
    ::PostMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

std::string ReadBytes(const CString& strPath)
{
    return FileBytes((LPCTSTR)strPath);
}

void WriteBytes(const CString& strPath, const std::string& bytes)
{
    HANDLE hFile = ::CreateFile(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dwWritten = 0;
    ::WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &dwWritten, NULL);
    ::CloseHandle(hFile);
}

CString UnixPath(const CString& strPath)
{
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    ToUnix toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return CString();
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, strPath, -1, wide, MAX_PATH);
    char* pszUnix = toUnix(wide);
    if (!pszUnix)
        return CString();
    CString strUnix(pszUnix);
    ::HeapFree(::GetProcessHeap(), 0, pszUnix);
    return strUnix;
}

std::string QuotedUnixPath(const CString& strPath)
{
    // Quoted: the test folders' names hold blanks.
    const CString strUnix = UnixPath(strPath);
    return strUnix.IsEmpty() ? std::string() : std::string("\"") + (LPCTSTR)strUnix + "\"";
}

// Wine hands a host program over to the system, so its process handle is signalled before the
// program has ended (on a loaded machine, before it has even begun). The program runs under a
// shell that leaves a marker file once it has ended, and the marker is awaited.
std::string RunHost(const std::string& strCommand, const CString& strOutput, DWORD dwWaitMs)
{
    const CString strMarker = strOutput + _T(".done");
    ::DeleteFile(strMarker);
    const CString strUnixMarker = UnixPath(strMarker);
    if (strUnixMarker.IsEmpty())
        return std::string();
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hFile = ::CreateFile(strOutput, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return std::string();
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hFile;
    si.hStdError = hFile;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi;
    // The marker is written whole (renamed into place) after the program's end.
    const std::string strUnix = (LPCTSTR)strUnixMarker;
    const std::string strScript =
        strCommand + "; echo $? >'" + strUnix + ".part' && mv '" + strUnix + ".part' '" + strUnix + "'";
    std::string command = "/bin/sh -c \"";
    for (char c : strScript)
        command += c == '"' ? std::string("\\\"") : std::string(1, c);
    command += "\"";
    BOOL bStarted = ::CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    ::CloseHandle(hFile);
    if (!bStarted)
        return std::string();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    WaitUntil("the end of " + strCommand,
              [&] { return ::GetFileAttributes(strMarker) != INVALID_FILE_ATTRIBUTES; }, dwWaitMs);
    ::DeleteFile(strMarker);
    return ReadBytes(strOutput);
}
