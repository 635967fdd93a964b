// CWinApp: construction, the message loop with idle processing, documents and commands.
#include "afxwin.h"
#include "afxpriv.h"
#include "afxres.h"
#include "WinState.h"

// Runs the application object: it registers itself as the current application and main thread,
// pumps messages, does idle work, and forwards document commands to a document manager. Run
// alternates between OnIdle while the queue is empty and PumpMessage while it is not; both work
// with m_msgCur, whose last wParam becomes the exit code. Document calls tolerate a missing
// manager, which is made only when a template is added or a file name is asked for.
// CCommandLineInfo sorts the command-line words and ProcessShellCommand acts on the result, so
// ParseCommandLine must come before it.
extern CWinApp* g_afxCurrentWinApp;

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

static LPTSTR DupText(LPCTSTR lpsz)
{
    return lpsz != NULL ? _strdup(lpsz) : NULL;
}

// The strings are copies made with _strdup, which the destructor releases with free; replacements
// must be allocated the same way.
CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(NULL), m_hInstance(::GetModuleHandleA(NULL)), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL),
      m_pszExeName(NULL), m_pszHelpFilePath(NULL), m_pszProfileName(NULL), m_pszRegistryKey(NULL),
      m_pDocManager(NULL), m_pRecentFileList(NULL), m_bHelpMode(FALSE), m_nNumPreviewPages(0)
{
    AfxInstallCmdRouting();
    g_afxCurrentWinApp = this;
    _AfxSetCurrentThread(this);
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
    m_bAutoDelete = FALSE;

    // The executable's base name names the application unless a name was given.
    m_pszExeName = DupText(AfxGetAppName());
    if (lpszAppName == NULL) {
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        LPCSTR pszBase = szPath;
        // CharNextA steps over whole double-byte characters, whose second byte can equal a
        // backslash. C:\Tools\Demo.exe leaves Demo.exe, and cutting at the last dot gives Demo.
        for (LPCSTR p = szPath; *p != 0; p = ::CharNextA(p)) {
            if (*p == '\\' || *p == '/' || *p == ':')
                pszBase = p + 1;
        }
        CString strName(pszBase);
        int nDot = strName.ReverseFind('.');
        // A dot at index 0 is kept, as cutting there would leave an empty name.
        if (nDot > 0)
            strName = strName.Left(nDot);
        free((void*)m_pszExeName);
        m_pszExeName = DupText(strName);
        m_pszAppName = DupText(strName);
    } else {
        m_pszAppName = DupText(lpszAppName);
    }
    // Without a registry key the settings go to an .INI file named after the executable.
    CString strIni = CString(m_pszExeName) + _T(".INI");
    m_pszProfileName = DupText(strIni);
    AfxSetInstanceHandle(m_hInstance);
    AfxSetResourceHandle(m_hInstance);
}

CWinApp::~CWinApp()
{
    delete m_pDocManager;
    m_pDocManager = NULL;
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszProfileName);
    free((void*)m_pszRegistryKey);
    m_pszAppName = m_pszExeName = m_pszHelpFilePath = m_pszProfileName = m_pszRegistryKey = NULL;
    // The globals are cleared only when they still point here, so another object's registration
    // survives.
    if (g_afxCurrentWinApp == this)
        g_afxCurrentWinApp = NULL;
    if (AfxGetThread() == this)
        _AfxSetCurrentThread(NULL);
    m_hThread = NULL;   // the pseudo handle of the main thread is not closed
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList != NULL)
        SaveStdProfileSettings();
    // GetMessage left WM_QUIT in m_msgCur, whose wParam is the code given to PostQuitMessage.
    return (int)m_msgCur.wParam;
}

CWnd* CWinApp::GetMainWnd()
{
    return m_pMainWnd;
}

int CWinApp::Run()
{
    // With an empty queue OnIdle gets 0, then 1, and its FALSE ends the idle phase; PumpMessage
    // then blocks until a message comes. PM_NOREMOVE leaves the message for PumpMessage to fetch.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Resetting the count makes a new idle round start at 0, with the interface update.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0))
        return FALSE;
    // WM_KICKIDLE is taken only to wake the loop, so it is neither translated nor dispatched.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg))
        return TRUE;
    // Messages of other top-level windows still pass the main window (accelerators).
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMsg->hwnd != NULL) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // The main window has already seen the messages of its own tree in the walk above; passing
        // them on here would offer them to it twice.
        if (pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    static UINT s_nLastMsg;
    static POINT s_ptLast;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A mouse move to the same place is no activity.
        if (pMsg->message == s_nLastMsg && pMsg->pt.x == s_ptLast.x && pMsg->pt.y == s_ptLast.y)
            return FALSE;
        // Kept so that mouse moves Windows sends without motion can be told apart: a second
        // WM_MOUSEMOVE at 100, 50 returns FALSE.
        s_ptLast = pMsg->pt;
        s_nLastMsg = pMsg->message;
        return TRUE;
    }
    // Painting and message 0x0118 start no new idle round, so repainting caused by the idle update
    // does not bring on the next one.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// Works in two steps: count 0 refreshes the command interface and asks for another call, count 1
// frees temporary objects and ends the round. Temporary CWnd pointers from FromHandle must
// therefore not be kept past it.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Update menus, status bar panes and control bars of the main window.
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible() &&
            !pMainWnd->IsIconic()) {
            // The main window is called apart, because the next call reaches only its descendants.
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1) {
        // Temporary handle objects live until here.
        AfxLockTempMaps();
        AfxUnlockTempMaps();
    }
    return FALSE;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // A CUserException is not shown, since by convention the user has already been told.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        char szMessage[512] = "";
        if (!e->GetErrorMessage(szMessage, sizeof(szMessage)) || szMessage[0] == 0)
            lstrcpynA(szMessage, AfxFrameworkText(AFX_IDP_INTERNAL_FAILURE, _T("An unexpected error occurred.")),
                      sizeof(szMessage));
        AfxMessageBox(szMessage, MB_ICONSTOP, AFX_IDP_INTERNAL_FAILURE);
    }
    if (pMsg != NULL) {
        if (pMsg->message == WM_CREATE)
            return -1;   // the window is not created
        if (pMsg->message == WM_PAINT)
            ::ValidateRect(pMsg->hwnd, NULL);   // no endless repainting
    }
    return 0;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    return AfxDefaultMessageBox(lpszPrompt, nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    AfxDoWaitCursorDefault(nCode);
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

// Documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager != NULL ? m_pDocManager->GetNextDocTemplate(pos) : NULL;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->Add(lpszPathName);
}

// Without a manager there are no documents to save, so TRUE lets closing go on.
BOOL CWinApp::SaveAllModified()
{
    return m_pDocManager != NULL ? m_pDocManager->SaveAllModified() : TRUE;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // Created here too, as the prompt needs a manager even when no template was added.
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Shown from the application's help file, when it has one.
    if (m_pszHelpFilePath == NULL || m_pszHelpFilePath[0] == 0)
        return;
    CWnd* pMainWnd = GetMainWnd();
    ::WinHelpA(pMainWnd != NULL ? pMainWnd->m_hWnd : NULL, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::OnAppExit()
{
    CWnd* pMainWnd = GetMainWnd();
    // Sending WM_CLOSE rather than destroying the window leaves the window's own close handling
    // able to refuse.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL)
        pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
}

void CWinApp::OnHelp()
{
}

void CWinApp::OnHelpFinder()
{
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == NULL)
        return FALSE;
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    // FALSE reports the command as not handled, so routing can go on to other handlers.
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // Copied, because opening a document may reorder the list the name comes from.
    CString strName = (*m_pRecentFileList)[nIndex];
    if (OpenDocumentFile(strName) == NULL)
        m_pRecentFileList->Remove(nIndex);   // gone or unreadable: drop it from the list
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == NULL)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

// Command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 1; i < __argc; i++) {
        const char* pszParam = __argv[i];
        BOOL bFlag = FALSE;
        // An argument /p arrives as p with bFlag TRUE. Without parameters nothing is parsed, and
        // the defaults from the constructor stay.
        BOOL bLast = (i + 1 == __argc);
        if (pszParam[0] == '-' || pszParam[0] == '/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first so that a map entry for ID_FILE_NEW can take it; OnFileNew
        // is the fallback. A missing main window afterwards counts as failure.
        if (!OnCmdMsg(ID_FILE_NEW, 0, NULL, NULL))
            OnFileNew();
        if (m_pMainWnd == NULL)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) == NULL)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Printing is not supported: open the document and end.
        OpenDocumentFile(rCmdInfo.m_strFileName);
        bResult = FALSE;
        break;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        break;
    case CCommandLineInfo::AppUnregister:
        bResult = FALSE;
        break;
    }
    return bResult;
}

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew)
{
}

CCommandLineInfo::~CCommandLineInfo()
{
}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    // Whole words are compared without regard to case, so p does not match pt; unknown flags are
    // ignored.
    if (lstrcmpiA(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (lstrcmpiA(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (lstrcmpiA(pszParam, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (lstrcmpiA(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpiA(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Fills the names in order: /pt a.txt X Y Z gives file, printer, driver and port. The flag must
// come before the extra names, since a second name is dropped unless the command is already
// FilePrintTo.
void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // Decided at the end because a flag may follow the file name: a.txt alone becomes FileOpen,
    // while a.txt /p stays FilePrint.
    if (bLast) {
        if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
            m_nShellCommand = FileOpen;
        m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
    }
}
