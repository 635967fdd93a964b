// Process-wide access points: the application object, the main window, message boxes.
// They work without an application object (test programs with their own main).
#include "afxwin.h"
#include "afxole.h"
#include "WinState.h"

CWinApp* g_afxCurrentWinApp = NULL;

CWinApp* AFXAPI AfxGetApp()
{
    return g_afxCurrentWinApp;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) {
        CWnd* pWnd = pThread->GetMainWnd();
        if (pWnd != NULL)
            return pWnd;
    }
    // Other threads see the application's main window through a plain window object of
    // their own (the frame object belongs to the main thread).
    CWinApp* pApp = g_afxCurrentWinApp;
    if (pApp == NULL || pThread == pApp)
        return NULL;
    CWnd* pMain = pApp->m_pMainWnd;
    HWND hWndMain = pMain != NULL ? pMain->m_hWnd : NULL;
    if (hWndMain == NULL)
        return NULL;
    if (::GetWindowThreadProcessId(hWndMain, NULL) == ::GetCurrentThreadId())
        return pMain;
    return CWnd::FromHandle(hWndMain);
}

LPCTSTR AFXAPI AfxGetAppName()
{
    if (g_afxCurrentWinApp != NULL && g_afxCurrentWinApp->m_pszAppName != NULL)
        return g_afxCurrentWinApp->m_pszAppName;
    // No application object: the executable's base name.
    static char szName[MAX_PATH];
    if (szName[0] == 0) {
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        LPCSTR pszBase = szPath;
        for (LPCSTR p = szPath; *p != 0; p = ::CharNextA(p)) {
            if (*p == '\\' || *p == '/' || *p == ':')
                pszBase = p + 1;
        }
        lstrcpynA(szName, pszBase, MAX_PATH);
        LPSTR pszDot = NULL;
        for (LPSTR p = szName; *p != 0; p = ::CharNextA(p)) {
            if (*p == '.')
                pszDot = p;
        }
        if (pszDot != NULL)
            *pszDot = 0;
    }
    return szName;
}

// The window a message box or modal dialog is owned by: the last active popup of the
// main window, or of the active window of the thread.
static HWND GetSafeOwnerWindow()
{
    HWND hWnd = NULL;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        hWnd = pMain->GetSafeHwnd();
    if (hWnd == NULL)
        hWnd = ::GetActiveWindow();
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (hWnd != NULL)
        hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

// While it lives, the next message box of this thread opens centred on its owner window (the
// system would put it in the middle of the screen).
class MessageBoxCentring
{
public:
    explicit MessageBoxCentring(HWND hWndOwner) : m_bInstalled(FALSE)
    {
        // A box asked for while another waits for its window keeps the system's place.
        if (hWndOwner == NULL || t_hHook != NULL)
            return;
        t_hWndOwner = ::GetAncestor(hWndOwner, GA_ROOT);
        t_hHook = ::SetWindowsHookExA(WH_CBT, OnCbt, NULL, ::GetCurrentThreadId());
        m_bInstalled = t_hHook != NULL;
    }
    ~MessageBoxCentring()
    {
        if (m_bInstalled)
            Unhook();
    }
    MessageBoxCentring(const MessageBoxCentring&) = delete;
    MessageBoxCentring& operator=(const MessageBoxCentring&) = delete;

private:
    static void Unhook()
    {
        if (t_hHook != NULL)
            ::UnhookWindowsHookEx(t_hHook);
        t_hHook = NULL;
        t_hWndOwner = NULL;
    }
    static LRESULT CALLBACK OnCbt(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const HHOOK hHook = t_hHook;
        if (nCode == HCBT_ACTIVATE && ::GetWindow((HWND)wParam, GW_OWNER) == t_hWndOwner) {
            AfxCenterTopLevelWindow((HWND)wParam, t_hWndOwner);
            Unhook();
        }
        return ::CallNextHookEx(hHook, nCode, wParam, lParam);
    }

    BOOL m_bInstalled;
    static thread_local HHOOK t_hHook;
    static thread_local HWND t_hWndOwner;
};

thread_local HHOOK MessageBoxCentring::t_hHook = NULL;
thread_local HWND MessageBoxCentring::t_hWndOwner = NULL;

int AFXAPI AfxDefaultMessageBox(LPCTSTR lpszPrompt, UINT nType)
{
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        case MB_ABORTRETRYIGNORE:
        case MB_RETRYCANCEL:
            break;
        }
    }
    return AfxMessageBoxOnOwner(GetSafeOwnerWindow(), lpszPrompt, AfxGetAppName(), nType);
}

int AfxMessageBoxOnOwner(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    MessageBoxCentring centring(hWndOwner);
    return ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (g_afxCurrentWinApp != NULL)
        return g_afxCurrentWinApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxDefaultMessageBox(lpszText, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString string;
    if (!string.LoadString(nIDPrompt))
        string.Format(_T("%u"), nIDPrompt);   // a missing text still shows which message it was
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(string, nType, nIDHelp);
}

void AFXAPI AfxEnableControlContainer()
{
}

BOOL AFXAPI AfxOleInit()
{
    HRESULT hr = ::OleInitialize(NULL);
    return SUCCEEDED(hr);
}
