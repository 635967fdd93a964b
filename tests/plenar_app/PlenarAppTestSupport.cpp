/*
 * Drives the program under test from outside: copies it out of the stage folder, starts it, finds
 * its windows by class, text or control id, answers them with posted messages and shuts it down.
 * The process handle from StartProgram ties these steps together, as the waits take it to search
 * that process's windows or to notice its exit, and CloseProgram closes and clears it. The waits
 * end on a visible state of the program instead of a fixed delay. An application object for tests
 * inside this process is kept here too.
 */
#include "PlenarAppTestSupport.h"
#include "WindowPicture.h"

#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>

#include "CopiedProgramStart.h"

namespace
{
// Constructed during static initialization, so MFC has its application object before a test body
// runs.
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
    // SetRegistryKey asserts in debug builds that no key is set yet, so the guard allows repeated
    // calls.
    if (m_pszRegistryKey == NULL)
        SetRegistryKey(kTestCompany);
}

void CTestPlenarApp::ClearProfile()
{
    // The key deleted below spells out the name in kTestCompany, so the two must change together.
    UseTestProfile();
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\PlenarAppTests"));
}

int CTestPlenarApp::ShowMessage(UINT nId, UINT nType)
{
    (void)nType;
    // Ids are kept in the order of the calls, duplicates included, and nothing in this class
    // empties the array between tests.
    m_messages.Add(nId);
    // The caller goes on as if OK had been pressed, whatever buttons nType asked for.
    return IDOK;
}

CString StageFolder()
{
    TCHAR szPath[MAX_PATH] = {0};
    ::GetModuleFileName(NULL, szPath, MAX_PATH);
    // The path follows from the place of the test executable, so the current directory does not
    // matter. The first cut only removes the file name.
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
    // The process id separates test programs running at once, the counter the folders of one run:
    // the second folder with the stem "program" in process 4711 ends in "plenarapp program
    // 4711-2". The blanks are needed, as the association test asserts a path that holds one.
    // GetTempPath already ends in a backslash, so none is added.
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
    // Nobody answers a prompt during a test run, so questions, progress and error boxes are turned
    // off. The result is not looked at.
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
    // Passing TCHAR text straight into std::string ties this code to an ANSI build. The explicit
    // length keeps NUL characters inside the text.
    WriteFileBytes((LPCTSTR)strPath, std::string((LPCTSTR)strText, strText.GetLength()));
}

CString SaveScreenshot(HWND hWnd, LPCTSTR pszName)
{
    char szPath[MAX_PATH] = {0};
    // Asked before the wait, so a run without pictures loses no time on painting.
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
    // CopyFile stands before "&& bCopied", so the remaining files are still copied after one has
    // failed, while the result stays FALSE.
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
    // Posted, not sent, so a main window that hangs cannot block the test here. When the window is
    // already gone, the wait below just gives the process time to end.
    if (::IsWindow(hMain))
        ::PostMessage(hMain, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(hProcess, 1);
    ::CloseHandle(hProcess);
    // A second call with the same variable returns at once, since the handle is NULL by then.
    hProcess = NULL;
}

HANDLE StartProgram(const CString& strProgram, LPCTSTR pszArgs)
{
    // The quotes keep a path with blanks together as the first token of the command line.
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
    // The process handle now belongs to the caller, who must close it, usually through
    // CloseProgram.
    return pi.hProcess;
}

HWND FindStartPicture(HANDLE hProcess)
{
    return FindProcessWindow(::GetProcessId(hProcess),
                             [](HWND hWnd) { return HasClass(hWnd, "#32770") && ::GetWindow(hWnd, GW_CHILD) == NULL; });
}

HWND WaitForMainWindow(HANDLE hProcess, DWORD dwTimeoutMs, bool bKeepStartPicture)
{
    HWND hWnd = NULL;
    WaitUntil("the main window", [&] {
        // The class is looked up on the whole desktop, not in hProcess alone, so a main window
        // left by an earlier run would be taken for this one.
        hWnd = ::FindWindow(_T("Plenar"), NULL);
        return (hWnd != NULL && ::IsWindowVisible(hWnd)) || ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0;
    }, dwTimeoutMs);
    // The wait can also end because the process exited or the time ran out, so the window is
    // checked again.
    if (hWnd == NULL || !::IsWindowVisible(hWnd))
        return NULL;
    HWND hPicture = bKeepStartPicture ? NULL : FindStartPicture(hProcess);
    if (hPicture != NULL) {
        ::PostMessage(hPicture, WM_LBUTTONUP, 0, 0);
        WaitForGone(hPicture, 2000);
    }
    return hWnd;
}

namespace
{
HWND WaitForDialogSearch(HANDLE hProcess, const char* pszText, int nControl, DWORD dwTimeoutMs)
{
    // The start-up picture is a dialog without controls: never the one a test waits for.
    auto wanted = [&](HWND hWnd) {
        // The conditions add up, and a NULL text or a control id of 0 switches its condition off:
        // "PDF reader" with 0 accepts the first dialog with a child whose texts contain those
        // words.
        return HasClass(hWnd, "#32770") && ::GetWindow(hWnd, GW_CHILD) != NULL &&
               (pszText == NULL || DialogTexts(hWnd).Find(pszText) != -1) &&
               (nControl == 0 || FindDescendantById(hWnd, nControl) != NULL);
    };
    HWND hFound = NULL;
    WaitUntil("a dialog", [&] { return (hFound = FindProcessWindow(::GetProcessId(hProcess), wanted)) != NULL; },
              dwTimeoutMs);
    return hFound;
}
}

CString DialogTexts(HWND hDialog)
{
    return ChildTexts(hDialog).c_str();
}

HWND WaitForDialog(HANDLE hProcess, const char* pszText, DWORD dwTimeoutMs)
{
    return WaitForDialogSearch(hProcess, pszText, 0, dwTimeoutMs);
}

HWND WaitForDialogWith(HANDLE hProcess, int nControl, DWORD dwTimeoutMs)
{
    return WaitForDialogSearch(hProcess, NULL, nControl, dwTimeoutMs);
}

int LayoutItems(HWND hMain)
{
    // Neither message carries a pointer, so both work across the process border. A control that is
    // not found adds 0, as SendMessage to a NULL window returns 0.
    return (int)::SendMessage(FindDescendant(hMain, _T("SysTreeView32")), TVM_GETCOUNT, 0, 0) +
           (int)::SendMessage(FindDescendant(hMain, _T("SysListView32")), LVM_GETITEMCOUNT, 0, 0);
}

HWND WaitForCommandEnd(HANDLE hProcess, HWND hMain)
{
    // The busy dialog shows before its controls exist: known by its item or its caption.
    auto busy = [](HWND hWnd) {
        TCHAR szCaption[64] = {0};
        ::GetWindowText(hWnd, szCaption, 64);
        return ::GetDlgItem(hWnd, 1194) != NULL || lstrcmp(szCaption, _T("Please Wait")) == 0;
    };
    const DWORD dwProcess = ::GetProcessId(hProcess);
    HWND hMessage = NULL;
    WaitUntil("the end of the command", [&] {
        hMessage = FindProcessWindow(dwProcess, [&](HWND hWnd) {
            return HasClass(hWnd, "#32770") && ::GetWindow(hWnd, GW_CHILD) != NULL && !busy(hWnd);
        });
        HWND hBusy = FindProcessWindow(dwProcess, [&](HWND hWnd) { return HasClass(hWnd, "#32770") && busy(hWnd); });
        // A message box ends the wait at once. Otherwise the busy dialog must be gone and the main
        // window enabled again, since a modal dialog disables its owner. Both already hold before
        // a command begins, so a call made too early would return NULL immediately.
        return hMessage != NULL || (hBusy == NULL && ::IsWindowEnabled(hMain));
    });
    return hMessage;
}

testing::AssertionResult WaitForLayoutChange(HANDLE hProcess, HWND hMain, int nItemsBefore, const CString& strWhat)
{
    // nItemsBefore has to be read before the command is posted, or the change may already be
    // counted in it. The inner dialog search gets a timeout of 0 because the outer wait does the
    // repeating.
    return WaitUntil("the layout to take " + std::string(strWhat), [&] {
        return LayoutItems(hMain) != nItemsBefore || WaitForDialog(hProcess, NULL, 0) != NULL;
    });
}

testing::AssertionResult WaitUntilGone(HWND hWnd)
{
    return WaitForGone(hWnd);
}

// Posts what a dialog receives for a click, so the call returns even if the button opens another
// modal dialog.
void PressButton(HWND hDialog, int nId)
{
    ::PostMessage(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
}

std::string ReadBytes(const CString& strPath)
{
    return FileBytes((LPCTSTR)strPath);
}

CString ReadText(const CString& strPath)
{
    return ReadBytes(strPath).c_str();
}

void WriteBytes(const CString& strPath, const std::string& bytes)
{
    WriteFileBytes((LPCTSTR)strPath, bytes);
}
