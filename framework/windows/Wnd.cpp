// CWnd: handle map, creation hook, window procedure and message dispatch.
#include "afxwin.h"
#include "afxcmn.h"
#include "WinState.h"

// Thread state

template <> void CHandleMapT<HWND, CWnd>::ClearHandle(CWnd* p) { p->m_hWnd = NULL; }
// DeleteTemp calls this just before it deletes a wrapper, so the destructor finds no handle to
// release; a temporary wrapper does not own the system object.
template <> void CHandleMapT<HGDIOBJ, CGdiObject>::ClearHandle(CGdiObject* p) { p->m_hObject = NULL; }
// A device context wrapper carries two handles, so both are emptied.
template <> void CHandleMapT<HDC, CDC>::ClearHandle(CDC* p) { p->m_hDC = NULL; p->m_hAttribDC = NULL; }
template <> void CHandleMapT<HMENU, CMenu>::ClearHandle(CMenu* p) { p->m_hMenu = NULL; }
template <> void CHandleMapT<HIMAGELIST, CImageList>::ClearHandle(CImageList* p) { p->m_hImageList = NULL; }

// The lock counts are zeroed first because DeleteTemp returns at once while a map is locked, and
// the wrappers would then leak. Each handle is cleared before its wrapper goes, so ~CWnd neither
// destroys a window nor asks for the thread state that is just being deleted.
AFX_WIN_THREAD_STATE::~AFX_WIN_THREAD_STATE()
{
    nTempMapLock = 0;
    wnds.nLock = gdis.nLock = dcs.nLock = menus.nLock = imageLists.nLock = 0;
    wnds.DeleteTemp();
    gdis.DeleteTemp();
    dcs.DeleteTemp();
    menus.DeleteTemp();
    imageLists.DeleteTemp();
}

namespace {

// Static initialisation runs on the process's first thread.
const DWORD g_dwMainThreadId = ::GetCurrentThreadId();

// Frees the state of a thread other than the main one when that thread ends. The main
// thread's state stays until the process ends: static objects (the application) may still
// use it after thread-local objects are gone.
struct CThreadStateCleanup
{
    // With these defaults the destructor does nothing; AfxGetWinThreadState fills both fields once
    // the thread has a state.
    AFX_WIN_THREAD_STATE* pState = nullptr;
    DWORD dwTls = TLS_OUT_OF_INDEXES;
    ~CThreadStateCleanup()
    {
        if (pState != nullptr) {
            ::TlsSetValue(dwTls, NULL);
            delete pState;
        }
    }
};

}

// Returns the calling thread's state and creates it on first use. The pointer must not be handed
// to another thread: handles are looked up only in the maps of the thread that asks.
AFX_WIN_THREAD_STATE* AfxGetWinThreadState()
{
    // One index serves the whole process. The initialisation of a local static runs once even when
    // several threads arrive together.
    static const DWORD s_dwTls = ::TlsAlloc();
    AFX_WIN_THREAD_STATE* pState = (AFX_WIN_THREAD_STATE*)::TlsGetValue(s_dwTls);
    if (pState == NULL) {
        pState = new AFX_WIN_THREAD_STATE;
        ::TlsSetValue(s_dwTls, pState);
        if (::GetCurrentThreadId() != g_dwMainThreadId) {
            // Constructed only in threads that reach this line, and destroyed when such a thread
            // ends, which frees the state.
            static thread_local CThreadStateCleanup cleanup;
            cleanup.pState = pState;
            cleanup.dwTls = s_dwTls;
        }
    }
    return pState;
}

// Keeps temporary objects alive while code still holds pointers from FromHandle. Calls nest: each
// one raises the count of every map, and DeleteTemp does nothing until that count is back at zero.
void AFXAPI AfxLockTempMaps()
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    ++s->nTempMapLock;
    ++s->wnds.nLock;
    ++s->gdis.nLock;
    ++s->dcs.nLock;
    ++s->menus.nLock;
    ++s->imageLists.nLock;
}

// Undoes one AfxLockTempMaps and empties the maps when the last lock goes. After two locks the
// first unlock returns FALSE and the second deletes the temporary objects and returns TRUE.
// Pointers from FromHandle that led to temporary objects are invalid after that.
BOOL AFXAPI AfxUnlockTempMaps()
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    // An unlock without a matching lock changes nothing, so the counts cannot go below zero.
    if (s->nTempMapLock == 0)
        return FALSE;
    --s->nTempMapLock;
    --s->wnds.nLock;
    --s->gdis.nLock;
    --s->dcs.nLock;
    --s->menus.nLock;
    --s->imageLists.nLock;
    if (s->nTempMapLock != 0)
        return FALSE;
    s->wnds.DeleteTemp();
    s->gdis.DeleteTemp();
    s->dcs.DeleteTemp();
    s->menus.DeleteTemp();
    s->imageLists.DeleteTemp();
    return TRUE;
}

namespace afxmm {
CWnd* WndFromHandle(HWND h) { return CWnd::FromHandle(h); }
CDC* DCFromHandle(HDC h) { return CDC::FromHandle(h); }
CMenu* MenuFromHandle(HMENU h) { return CMenu::FromHandle(h); }
// The casts to short keep the sign: a low word of 0xFFF6 gives -10, not 65526. Negative
// coordinates occur on monitors left of or above the primary one and during mouse capture.
CPoint PointFromLParam(LPARAM l) { return CPoint((short)LOWORD(l), (short)HIWORD(l)); }
}

// Creation hook: the window being created is bound to its CWnd before its first message.

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    // Other hook codes, and windows created while no object is waiting, pass through untouched.
    if (code != HCBT_CREATEWND || s->pWndInit == NULL)
        return ::CallNextHookEx(s->hHookOldCbtFilter, code, wParam, lParam);

    HWND hWnd = (HWND)wParam;
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "IME") == 0)   // input-method windows come first on some systems
        return ::CallNextHookEx(s->hHookOldCbtFilter, code, wParam, lParam);

    CWnd* pWndInit = s->pWndInit;
    // Cleared before any further call, so a window that PreSubclassWindow itself creates is not
    // bound to the same object. It also tells AfxUnhookWindowCreate that the window was seen.
    s->pWndInit = NULL;
    pWndInit->Attach(hWnd);
    // Runs after Attach, so an override can already use m_hWnd, and before the window procedure is
    // exchanged.
    pWndInit->PreSubclassWindow();
    WNDPROC* ppfnSuper = pWndInit->GetSuperWndProcAddr();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    // AfxWndProc must not be stored as its own predecessor: DefWindowProc would then call it again
    // without end.
    if (oldProc != &AfxWndProc)
        *ppfnSuper = oldProc;
    return ::CallNextHookEx(s->hHookOldCbtFilter, code, wParam, lParam);
}

// Announces the object that the next window created on this thread belongs to. The hook covers the
// current thread only and is installed once, so a nested call just replaces the waiting object.
// Follow the creation with AfxUnhookWindowCreate.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    if (s->hHookOldCbtFilter == NULL)
        s->hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    s->pWndInit = pWnd;
}

// Removes the hook and reports whether the announced window reached it. FALSE means the object was
// never bound, so no WM_NCDESTROY will arrive for it and the caller has to run PostNcDestroy
// itself.
BOOL AFXAPI AfxUnhookWindowCreate()
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    if (s->hHookOldCbtFilter != NULL) {
        ::UnhookWindowsHookEx(s->hHookOldCbtFilter);
        s->hHookOldCbtFilter = NULL;
    }
    if (s->pWndInit != NULL) {
        s->pWndInit = NULL;
        return FALSE;   // the hook never saw the window
    }
    return TRUE;
}

// Window procedure

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The current message is saved and restored around the call, because handlers often send
    // messages that re-enter here. After such a nested call Default and ReflectLastMsg must still
    // see the outer message.
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    MSG oldState = s->lastSentMsg;
    s->lastSentMsg.hwnd = hWnd;
    s->lastSentMsg.message = nMsg;
    s->lastSentMsg.wParam = wParam;
    s->lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // A thread without a thread object of its own falls back on the application object. If
        // there is neither, -1 for WM_CREATE makes the creation fail, and other messages get 0.
        CWinThread* pThread = AfxGetThread();
        if (pThread == NULL)
            pThread = AfxGetApp();
        if (pThread != NULL)
            lResult = pThread->ProcessWndProcException(e, &s->lastSentMsg);
        else
            lResult = (nMsg == WM_CREATE) ? -1 : 0;
        e->Delete();
    } catch (...) {
        // Nothing may unwind through the system's frames.
        lResult = (nMsg == WM_CREATE) ? -1 : 0;
    }

    // By now the object may have deleted itself in PostNcDestroy, so pWnd is only compared with
    // the map entry. It is used again only if the map still holds it, which shows that it was not
    // detached.
    if (nMsg == WM_NCDESTROY && s->wnds.LookupPermanent(hWnd) == pWnd) {
        // The object did not detach itself (OnNcDestroy was overridden without calling the base).
        WNDPROC pfnSuper = *pWnd->GetSuperWndProcAddr();
        if (pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == &AfxWndProc)
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    s->lastSentMsg = oldState;
    return lResult;
}

// The procedure installed in every window bound by the creation hook or by SubclassWindow. It
// finds the object in this thread's permanent map; messages for a handle without one, such as
// those after Detach, go to the system's default processing.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || pWnd->m_hWnd != hWnd)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Window classes

BOOL AFXAPI AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA wndcls;
    // A class already registered under this name counts as success, whatever its other settings
    // are, which makes repeated registration harmless. The data read into wndcls is not used.
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

// Builds the class name from the arguments, so equal arguments share one class and different ones
// get their own. The name lies in a per-thread buffer that the next call on the same thread
// overwrites: use or copy it before then.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The longest name on 64-bit Windows has 4 + 16 + 1 + 8 + 3 * 17 = 80 characters, which fits
    // with its terminating null.
    static thread_local char szName[96];
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        wsprintfA(szName, "Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        wsprintfA(szName, "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
                  (void*)hIcon);
    WNDCLASSA wndcls = {};
    wndcls.style = nClassStyle;
    // The class starts with the system's procedure. AfxWndProc is put in per window when the
    // window is bound, and this one becomes the predecessor that unhandled messages reach.
    wndcls.lpfnWndProc = ::DefWindowProcA;
    wndcls.hInstance = hInst;
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszClassName = szName;
    if (!AfxRegisterClass(&wndcls))
        AfxThrowNotSupportedException();   // the class table is full
    return szName;
}

// Registers the two default classes from one structure: the second call changes only the fields
// that differ. PreCreateWindow may run this for many windows, as AfxRegisterClass returns early
// for a known class.
static void RegisterFrameworkClasses()
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSA wndcls = {};
    wndcls.lpfnWndProc = ::DefWindowProcA;
    wndcls.hInstance = hInst;
    wndcls.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wndcls.style = CS_DBLCLKS;
    wndcls.lpszClassName = AFX_WND_CLASS;
    AfxRegisterClass(&wndcls);
    wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // A system colour is passed as its index plus one, since zero would mean no background brush.
    // The first class is registered with none, so its windows are not erased by the system.
    wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wndcls.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    wndcls.lpszClassName = AFX_FRAME_CLASS;
    AfxRegisterClass(&wndcls);
}

BOOL AFXAPI AfxInitCommonControls(DWORD dwFlags)
{
    INITCOMMONCONTROLSEX icc = { sizeof(icc), dwFlags };
    return ::InitCommonControlsEx(&icc);
}

// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(WM_DELETEITEM, OnDeleteItemReflect)
    ON_MESSAGE(WM_COMPAREITEM, OnCompareItemReflect)
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(NULL), m_nFlags(0), m_pfnSuper(NULL), m_hWndOwner(NULL), m_nModalResult(0)
{
    AfxInstallCmdRouting();
}

CWnd::CWnd(HWND hWnd) : CWnd()
{
    // Sets the handle without entering it in the map. Such an object receives no messages and does
    // not destroy the window in its destructor.
    m_hWnd = hWnd;
}

CWnd::~CWnd()
{
    // Only an object bound in the permanent map destroys its window. Temporary wrappers, stack
    // wrappers and the wndTop constants hold handles they do not own. The derived parts are
    // already gone here, so PostNcDestroy resolves to the empty one in CWnd and a derived `delete
    // this` does not run a second time.
    if (m_hWnd != NULL && AfxGetWinThreadState()->wnds.LookupPermanent(m_hWnd) == this) {
        // Destroyed with its window still alive: destroy the window first.
        ::DestroyWindow(m_hWnd);
        // OnNcDestroy normally cleared the handle during the call above. If it is still set, the
        // map entry has to go, or it would point to a dead object.
        if (m_hWnd != NULL)
            Detach();
    }
}

// Never returns NULL for a handle other than NULL: without a permanent or temporary object it
// creates a temporary one. That wrapper is a plain CWnd, is not hooked into the window's messages
// and lives only until the temporary map is emptied, so do not store the pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    CWnd* p = s->wnds.LookupPermanent(hWnd);
    if (p == NULL)
        p = s->wnds.LookupTemporary(hWnd);
    if (p == NULL) {
        p = new CWnd;
        p->m_hWnd = hWnd;
        s->wnds.temporary[hWnd] = p;
    }
    return p;
}

// Finds only objects bound by Attach on the calling thread and creates nothing. NULL therefore
// also results for a window that belongs to another thread's objects.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    return AfxGetWinThreadState()->wnds.LookupPermanent(hWnd);
}

void PASCAL CWnd::DeleteTempMap()
{
    AfxGetWinThreadState()->wnds.DeleteTemp();
}

// Binds the handle in the map but leaves the window procedure alone, so messages do not arrive
// through this call by itself. The creation hook and SubclassWindow add that step. An existing
// permanent entry for the handle is replaced.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL)
        return FALSE;
    m_hWnd = hWndNew;
    AfxGetWinThreadState()->wnds.SetPermanent(hWndNew, this);
    return TRUE;
}

// Breaks the bond and returns the handle; the window lives on and keeps its current procedure.
// RemoveHandle erases an entry only if it points to this object, so another object bound to the
// same handle stays bound.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL)
        AfxGetWinThreadState()->wnds.RemoveHandle(hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

// Takes over an existing window. The object is attached first, so PreSubclassWindow has a valid
// m_hWnd and messages sent from the moment of the exchange find their object. The old procedure is
// kept for DefWindowProc.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return FALSE;
    if (FromHandlePermanent(hWnd) != NULL)
        return FALSE;   // already bound to another object
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    if (oldProc != &AfxWndProc)
        *GetSuperWndProcAddr() = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
    if (hWndControl == NULL)
        return FALSE;
    return SubclassWindow(hWndControl);
}

// Gives the window back its former procedure before Detach, which clears m_hWnd. The saved pointer
// is emptied too, so that the object can subclass another window.
HWND CWnd::UnsubclassWindow()
{
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    if (*lplpfn != NULL)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
    *lplpfn = NULL;
    return Detach();
}

// Returns the address, not the value, since callers both read and write the saved procedure
// through it.
WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

void CWnd::PreSubclassWindow()
{
}

// Last chance to change the creation parameters; returning FALSE from an override cancels the
// creation in CreateEx. Here only a missing class name is filled in.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL) {
        RegisterFrameworkClasses();
        cs.lpszClass = AFX_WND_CLASS;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // A cancelled creation ends like a destroyed window, so an object that deletes itself in
        // PostNcDestroy is not leaked. The caller must not use such an object after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If the hook did bind the window and the creation failed later, WM_NCDESTROY has already led
    // to PostNcDestroy, so it is called here only for an object that was never bound. From here on
    // the object may be gone, and only the local hWnd is used.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();   // the window was never bound to this object
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes position and size: left 10 and right 110 give x = 10 and a width of
    // 100. For a child window the menu argument carries the control id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, so this overload is for child windows. The context travels as the
    // creation parameter and can be read from the CREATESTRUCT in WM_CREATE.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Must be determined before the call below, after which the object may no longer exist.
    BOOL bPermanent = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A permanent object may be gone now (PostNcDestroy); a temporary one is only unbound.
    if (!bPermanent)
        Detach();
    return bResult;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // Extends a client rectangle to the window size that the current styles need, without room for
    // a menu. With nAdjustType 0 the sunken client edge is left out of the sum.
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

afx_msg void CWnd::OnNcDestroy()
{
    // The former procedure gets the message first, while m_hWnd and the saved pointer are still
    // valid, so that it can free its own data.
    Default();
    // Unbind and let the object clean up after itself.
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    // The former procedure is restored only if AfxWndProc is still the current one. If someone
    // else subclassed the window later, writing here would cut that code out.
    if (pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == &AfxWndProc)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
    // The end of the main window ends the application's message loop.
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->m_pMainWnd == this) {
        // Only the application's own thread posts the quit message; for another thread just the
        // pointer to its main window is cleared.
        if (pThread == (CWinThread*)AfxGetApp())
            ::PostQuitMessage(0);
        pThread->m_pMainWnd = NULL;
    }
    Detach();
    // Must stay last: an override may delete the object, so no member may be touched afterwards.
    PostNcDestroy();
}

// Message processing

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that no handler took the message, and it goes on to the former
    // procedure or the system.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Passes a message to the procedure the window had before it was bound, which is what keeps a
// subclassed control working. The system's default applies if there was none. It bypasses the
// message map, so a handler can call it without re-entering itself.
LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
    WNDPROC pfn = *GetSuperWndProcAddr();
    if (pfn != NULL)
        return ::CallWindowProcA(pfn, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
}

// Repeats the current message with its original parameters. Changes a handler made to its own
// arguments have no effect here; call DefWindowProc with new values for that.
LRESULT CWnd::Default()
{
    const MSG& m = AfxGetWinThreadState()->lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Completes the current message with the time and the cursor position of the last queued message.
// The returned pointer refers to the thread's shared record, whose contents change with each
// message dispatched.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    s->lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    s->lastSentMsg.pt.x = (short)LOWORD(pos);
    s->lastSentMsg.pt.y = (short)HIWORD(pos);
    return &s->lastSentMsg;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // Commands and notifications take their own routes and do not reach the message lookup below.
    // FALSE sends them to the default processing.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        if (pNMHDR != NULL && pNMHDR->hwndFrom != NULL && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }

    UINT nLookup = message;
    UINT nCtlColor = 0;
    // The control colour messages share one map entry, and their distance from the first tells the
    // handler the kind of control. WM_CTLCOLORSTATIC is 0x0138 and WM_CTLCOLORMSGBOX 0x0132, so a
    // static control arrives as type 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        nLookup = WM_CTLCOLOR;
        nCtlColor = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), nLookup, 0, 0);
    if (e == NULL)
        return FALSE;
    AFX_DISPATCH d = {};
    d.message = message;
    d.wParam = wParam;
    d.lParam = lParam;
    d.nID = nCtlColor;
    // A handler can decline the message through this return value; *pResult then stays unset and
    // the default processing follows.
    if (!e->pfn(this, d))
        return FALSE;
    *pResult = d.lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);

    if (hWndCtrl == NULL) {
        // Menu item or accelerator: a disabled command is not carried out.
        if (nID == 0)
            return FALSE;
        // Asks the update handler for the state of the command without touching a real menu: this
        // class only records what Enable is told. It starts enabled, so a command without an
        // update handler is carried out.
        struct CTestCmdUI : public CCmdUI
        {
            BOOL m_bEnabled = TRUE;
            void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(LPCTSTR) override {}
        } state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // TRUE reports the command as done, so that nothing further happens with a disabled item.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word differs between menu items (0) and accelerators (1); one common code lets
        // the same handler serve both.
        nCode = CN_COMMAND;
    } else {
        // The lockout compares with this window's handle, so controls of other windows still
        // report while this one exchanges its data.
        if (AfxGetWinThreadState()->hLockoutNotifyWindow == m_hWnd)
            return TRUE;   // UpdateData in progress
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;   // the control handled its own notification
        // Id 0 names no command target, so only the control itself could have handled the message.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The id comes from the sending window itself (0 for popups such as tooltips, whose
    // idFrom is the tool and not a control id).
    UINT nID = (::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_CHILD) ? (UINT)::GetDlgCtrlID(hWndCtrl) : 0;
    int nCode = (int)pNMHDR->code;

    if (AfxGetWinThreadState()->hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // Packs the notification into one number, the code in the low word and WM_NOTIFY in the high
    // word. NM_CLICK is -2, which gives 0x004EFFFE. The high word keeps it apart from WM_COMMAND
    // codes.
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

// Offers the parent's current message to the child that caused it. Only a child with a permanent
// object can take it. Call this only while that message is being handled, because it is read from
// the thread state and not passed in.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == NULL)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& m = AfxGetWinThreadState()->lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// The step a control class can override to see reflected messages before its message map does.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM: {
        LRESULT lResult = 0;
        // The added base gives reflected messages numbers of their own, so a control can tell its
        // own WM_HSCROLL from one that its parent sent back. The full message lookup of the
        // control then applies.
        BOOL bHandled = OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, &lResult);
        if (bHandled && pResult != NULL)
            *pResult = lResult;
        return bHandled;
    }
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // The qualified call skips overrides of OnCmdMsg, so only the control's own map is
        // searched and the notification is not routed on to other targets. The map entries for
        // reflected codes use id 0.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult != NULL)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        LRESULT lDummy = 0;
        AFX_NOTIFY notify;
        // Handlers write their result without a check, so a dummy takes it when the caller wants
        // none.
        notify.pResult = pResult != NULL ? pResult : &lDummy;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    default:
        // The colour messages are looked up directly, in the same way as in OnWndMsg but with the
        // reflected number, and the kind of control is again the distance from the first message.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            const AFX_MSGMAP_ENTRY* e =
                AfxFindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
            if (e == NULL)
                return FALSE;
            AFX_DISPATCH d = {};
            d.message = message;
            d.wParam = wParam;
            d.lParam = lParam;
            d.nID = message - WM_CTLCOLORMSGBOX;
            e->pfn(this, d);
            if (d.lResult == 0)
                return FALSE;   // NULL brush: the parent decides
            if (pResult != NULL)
                *pResult = d.lResult;
            return TRUE;
        }
        return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Mouse messages feed the tooltips of the nearest window that enabled them.
static void RelayToolTipMessage(MSG* pMsg)
{
    // Everything but mouse messages is dropped here, before the walk up the window chain.
    if (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST)
        return;
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && (pWnd->m_nFlags & CWnd::WF_TOOLTIPS)) {
            pWnd->FilterToolTipMessage(pMsg);
            return;
        }
        // The walk ends at the first window that is not a child. GetParent would return the owner
        // of a popup next, and its tips do not concern this mouse position.
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
            return;
    }
}

// Offers a queued message to its window and then to each parent, up to and including hWndStop,
// before it is translated and dispatched. The first object that returns TRUE consumes it. Windows
// without a permanent object are stepped over; with a NULL stop window the walk runs to the end of
// the chain.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    RelayToolTipMessage(pMsg);
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

// Modal loop

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Stores the result before the flag is cleared, as RunModalLoop returns m_nModalResult once
// ContinueModal turns FALSE. A later call still changes the result but posts nothing.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Without a message the loop could stay blocked in GetMessage and not notice the cleared
        // flag.
        PostMessage(WM_NULL);   // wake up the loop
    }
}

static BOOL IsIdleMessage(const MSG* pMsg)
{
    // Mouse moves and caret blinks do not end the idle state.
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_NCMOUSEMOVE && pMsg->message != 0x0118 &&
           pMsg->message != WM_PAINT;
}

// Runs a message loop of its own until EndModalLoop is called, the window disappears or a quit
// message arrives. It alternates between an idle phase, while the queue is empty, and a phase that
// pumps messages until the queue is empty again. Returns the modal result, or -1 after a quit.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    const DWORD kShowOnIdle = 0x0001, kNoIdleMsg = 0x0002, kNoKickIdle = 0x0004;
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Showing is put off only for a window that is still hidden, so that its first idle phase can
    // finish the set-up before it appears.
    BOOL bShowIdle = (dwFlags & kShowOnIdle) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG msg;
    // A copy is needed because OnNcDestroy clears m_hWnd if the window is destroyed inside the
    // loop.
    HWND hWndSelf = m_hWnd;

    for (;;) {
        // The message is only looked at and stays in the queue for AfxPumpMessage.
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // With a count of zero an idle period has just begun, so the parent is told then and
            // not again for the further kicks of that period.
            if (!(dwFlags & kNoIdleMsg) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            // The window receives the counts 0, 1, 2 and so on, and asks for another round with a
            // nonzero answer. Zero, or the flag against kicking, ends the idle phase.
            if ((dwFlags & kNoKickIdle) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        do {
            // Blocks while the queue is empty, so a loop with no idle work left uses no processor
            // time.
            if (!AfxPumpMessage()) {
                // The quit message has been taken from the queue; without posting it again the
                // outer loop would go on running after this one returns.
                AfxPostQuitMessage(0);   // leave the quit for the outer loop
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!::IsWindow(hWndSelf)) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            if (bShowIdle && (msg.message == 0x0118 || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal()) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            // Real activity starts a new idle period with the count back at zero, so update work
            // runs again after the user did something.
            if (IsIdleMessage(&msg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    // The application object's answer is final. For other threads the window chain is tried as
    // well when their own object does not consume the message.
    if (pThread != NULL && pThread->IsKindOf(RUNTIME_CLASS(CWinApp)))
        return pThread->PreTranslateMessage(pMsg);
    if (pThread != NULL && pThread->PreTranslateMessage(pMsg))
        return TRUE;
    return CWnd::WalkPreTranslateTree(NULL, pMsg);
}

// Fetches and processes one message, waiting for it if necessary. FALSE means WM_QUIT was taken. A
// message consumed by the pre-translation is neither translated nor dispatched, and a queued
// WM_KICKIDLE is dropped.
BOOL AFXAPI AfxPumpMessage()
{
    MSG msg;
    if (!::GetMessageA(&msg, NULL, 0, 0))
        return FALSE;
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

// Relations

CWnd* CWnd::GetOwner() const
{
    // An explicitly set owner takes precedence over the parent window.
    return m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    // The search begins at the parent, so a frame window does not find itself; GetTopLevelFrame
    // relies on that to climb.
    CWnd* pParentWnd = GetParent();
    while (pParentWnd != NULL) {
        if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return (CFrameWnd*)pParentWnd;
        pParentWnd = pParentWnd->GetParent();
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    CWnd* pWnd = (CWnd*)this;
    // Starts with the window itself if it is a frame, then climbs from frame to frame until one
    // has no frame above it. NULL results only if there is no frame in the chain.
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    while (pFrame != NULL) {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == NULL)
            break;
        pFrame = pNext;
    }
    return pFrame;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // The style test comes first because GetParent returns the owner for a popup window; the climb
    // must end at that popup.
    while ((::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != NULL)
        hWndParent = hWndT;
    return CWnd::FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    // Follows owners and not parents. A child window has no owner, so it is returned itself.
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL)
        hWndOwner = hWndT;
    return CWnd::FromHandle(hWndOwner);
}

CWnd* CWnd::GetParentOwner() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != NULL)
        hWndParent = hWndT;
    return CWnd::FromHandle(hWndParent);
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    // Removal comes before adding, so a bit named in both masks ends up set. From 0x50010000,
    // removing 0x00010000 gives 0x50000000. FALSE means the style already was as wanted, and then
    // no repositioning takes place either.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    // The flags are passed on for effects such as SWP_FRAMECHANGED, which makes Windows
    // recalculate the frame for the new style. Position, size, order and activation stay as they
    // are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Works as ModifyStyle does, on the extended style bits.
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Sends the message to the children in Z order and, with bDeep, to the children of each one
// directly after it. With bOnlyPerm, windows without a permanent object are skipped, but their
// descendants are still visited.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (!bOnlyPerm) {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        } else {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            // Goes straight to the object and not through the window's current procedure, so code
            // that subclassed the window later does not see the message.
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != NULL) {
            CWnd wndChild;
            wndChild.m_hWnd = hWndChild;   // not mapped: only its handle is needed
            wndChild.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wndChild.m_hWnd = NULL;
        }
    }
}

// Treats each direct child as a command with the child's id and lets the target's update handler
// enable or check it. One state object and one unmapped wrapper serve all children in turn.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        wndTemp.m_hWnd = hWndChild;
        state.m_nID = (UINT)::GetDlgCtrlID(hWndChild);
        state.m_pOther = &wndTemp;
        BOOL bDisable = bDisableIfNoHndler;
        UINT code = (UINT)::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0);
        DWORD dwKind = (DWORD)::GetWindowLongA(hWndChild, GWL_STYLE) & 0x0F;
        // The low style bits name a button type only for buttons, so the dialog code is checked as
        // well; in another class the same bits mean something else.
        if ((code & DLGC_BUTTON) && (dwKind == BS_AUTOCHECKBOX || dwKind == BS_AUTORADIOBUTTON))
            bDisable = FALSE;   // automatic buttons work without a handler
        state.DoUpdate(pTarget, bDisable);
    }
    wndTemp.m_hWnd = NULL;
}

// Moves data between controls and members through DoDataExchange, with TRUE meaning from the
// controls to the members. Returns FALSE if the exchange threw; members handled before that point
// keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    CDataExchange dx(this, bSaveAndValidate);
    // The old lockout is put back afterwards, so that an exchange started inside another one does
    // not end the outer lockout.
    HWND hWndOldLockout = s->hLockoutNotifyWindow;
    s->hLockoutNotifyWindow = m_hWnd;
    BOOL bOK = FALSE;
    try {
        DoDataExchange(&dx);
        bOK = TRUE;
    } catch (CUserException* e) {
        e->Delete();   // validation failed; the user has been told
    } catch (CException* e) {
        e->Delete();
    }
    s->hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR)
{
    return TRUE;
}

// Text, items, geometry

void CWnd::GetWindowText(CString& rString) const
{
    // The reported length may exceed the real one, so ReleaseBuffer then cuts the string at the
    // terminating null. The count passed to Windows includes that null.
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // A missing control therefore yields an empty string and the length 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL) {
        int nLen = ::GetWindowTextLengthA(hWnd);
        ::GetWindowTextA(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    // Direct children first, then their descendants.
    HWND hWndChild = ::GetDlgItem(m_hWnd, nID);
    if (hWndChild != NULL) {
        // A match that has children of its own is searched first, so a deeper window with the same
        // id wins over it.
        if (::GetTopWindow(hWndChild) != NULL) {
            CWnd wndTemp;
            wndTemp.m_hWnd = hWndChild;
            CWnd* pWnd = wndTemp.GetDescendantWindow(nID, bOnlyPerm);
            wndTemp.m_hWnd = NULL;
            if (pWnd != NULL)
                return pWnd;
        }
        // With bOnlyPerm the result is NULL if the window found here has no permanent object, and
        // the siblings' subtrees are not searched.
        return bOnlyPerm ? CWnd::FromHandlePermanent(hWndChild) : CWnd::FromHandle(hWndChild);
    }
    for (hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetTopWindow(hWndChild) != NULL) {
            CWnd wndTemp;
            wndTemp.m_hWnd = hWndChild;
            CWnd* pWnd = wndTemp.GetDescendantWindow(nID, bOnlyPerm);
            wndTemp.m_hWnd = NULL;
            if (pWnd != NULL)
                return pWnd;
        }
    }
    return NULL;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // Both ends of the range are included. The first checked button wins, and 0 means none is
    // checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (IsDlgButtonChecked(nID))
            return nID;
    }
    return 0;
}

// The window uses the caller's font and makes no copy of it, so the font must exist as long as the
// window draws with it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}

// These objects wrap the special values 0, 1, -1 and -2 and not real windows. They are not in the
// handle map, so their destructors destroy nothing.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // &wndBottom and the like carry the special insert-after values as their handles.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
    // In a mirrored window x runs from right to left, so the converted left edge lies right of the
    // other one. Swapping them keeps left below right for the caller.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
    // The same swap as in ClientToScreen, for the opposite direction.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

namespace
{
// Moves a window of the given rectangle to the middle of the centre rectangle, kept inside the area.
void PlaceCentered(HWND hWnd, const RECT& rcDlg, const RECT& rcCenter, const RECT& rcArea)
{
    int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
    // A window 200 wide centred on 0 to 1000 starts at 500 - 100 = 400.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - cx / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - cy / 2;
    if (xLeft + cx > rcArea.right)
        xLeft = rcArea.right - cx;
    // The left edge is corrected after the right one, so it wins when the window does not fit.
    // With a width of 1200 in an area from 0 to 1000 the first test gives -200 and this one 0,
    // which keeps the left edge in view. The vertical tests follow the same order.
    if (xLeft < rcArea.left)
        xLeft = rcArea.left;
    if (yTop + cy > rcArea.bottom)
        yTop = rcArea.bottom - cy;
    if (yTop < rcArea.top)
        yTop = rcArea.top;
    ::SetWindowPos(hWnd, NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}

void AfxCenterTopLevelWindow(HWND hWnd, HWND hWndCenter)
{
    if (hWndCenter != NULL) {
        DWORD dwAlt = (DWORD)::GetWindowLongA(hWndCenter, GWL_STYLE);
        // A hidden or minimised window has no useful place on the screen, so the work area is used
        // as the centre.
        if (!(dwAlt & WS_VISIBLE) || (dwAlt & WS_MINIMIZE))
            hWndCenter = NULL;
    }
    // The monitor of the centre window decides, so the window is moved to the screen where its
    // owner is shown.
    HMONITOR hMon = ::MonitorFromWindow(hWndCenter != NULL ? hWndCenter : hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi = { sizeof(mi) };
    ::GetMonitorInfoA(hMon, &mi);
    RECT rcDlg, rcCenter;
    ::GetWindowRect(hWnd, &rcDlg);
    if (hWndCenter == NULL)
        rcCenter = mi.rcWork;
    else
        ::GetWindowRect(hWndCenter, &rcCenter);
    PlaceCentered(hWnd, rcDlg, rcCenter, mi.rcWork);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (hWndCenter == NULL) {
        if (dwStyle & WS_CHILD)
            hWndCenter = ::GetParent(m_hWnd);
        else
            hWndCenter = ::GetWindow(m_hWnd, GW_OWNER);
    }
    // Top-level windows are placed in screen coordinates and inside a monitor's work area; child
    // windows are handled below in the coordinates of their parent.
    if (!(dwStyle & WS_CHILD)) {
        AfxCenterTopLevelWindow(m_hWnd, hWndCenter);
        return;
    }
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    // SetWindowPos expects parent coordinates for a child, so both rectangles are brought into the
    // parent's client system. The window's own rectangle stays in screen coordinates because only
    // its size is used.
    RECT rcArea, rcCenter;
    HWND hWndParent = ::GetParent(m_hWnd);
    ::GetClientRect(hWndParent, &rcArea);
    ::GetClientRect(hWndCenter, &rcCenter);
    ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    PlaceCentered(m_hWnd, rcDlg, rcCenter, rcArea);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
}

// Each device context obtained here has to be returned through ReleaseDC.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

// Pair with EndPaint and use only while handling WM_PAINT.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

// Windows does not destroy the menu that is replaced; that remains the caller's task.
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu());
}

// With bRevert TRUE Windows discards the window's changed copy of the menu and returns no handle.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    return AfxMessageBoxOnOwner(GetSafeHwnd(), lpszText, lpszCaption, nType);
}

namespace {

// The thread's tooltip control; it goes with its owner window.
class CThreadToolTip : public CToolTipCtrl
{
protected:
    virtual void PostNcDestroy() override
    {
        AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
        // The shared fields are reset only if they describe this control. FilterToolTipMessage
        // relies on the reset to see that a new control is needed.
        if (s->pToolTip == this) {
            s->pToolTip = nullptr;
            s->hWndToolOwner = nullptr;
            s->nLastToolId = (UINT_PTR)-1;
        }
        delete this;
    }
};

}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (bEnable) {
        m_nFlags |= WF_TOOLTIPS;
    } else {
        m_nFlags &= ~WF_TOOLTIPS;
        AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
        // Only a control that currently serves this window is destroyed. Its PostNcDestroy then
        // clears the thread's pointer.
        if (s->pToolTip != nullptr && s->hWndToolOwner == m_hWnd)
            s->pToolTip->DestroyWindow();
    }
    return TRUE;
}

// Takes client coordinates and returns the id of the child hit, or -1. The search follows the Z
// order, so the uppermost of overlapping children is chosen. An override can define tools that are
// not windows.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The visible child under the point, as a tool identified by its window.
    HWND hWndChild = NULL;
    for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!(::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rect;
        ::GetWindowRect(h, &rect);
        ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rect, 2);
        if (::PtInRect(&rect, point)) {
            hWndChild = h;
            break;
        }
    }
    if (hWndChild == NULL)
        return -1;
    int nID = ::GetDlgCtrlID(hWndChild);
    // The masked test also catches the id 65535, which is -1 cut to 16 bits.
    if (nID == 0 || nID == -1 || (nID & 0xFFFF) == 0xFFFF)
        return -1;   // static labels have no tip
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        // The child's handle serves as tool id, so two controls with the same control id are still
        // different tools. The callback text makes the tooltip ask for its text when it is about
        // to appear.
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return nID;
}

// Keeps the thread's single tooltip control in step with the mouse: it creates the control for
// this window if needed, registers the tool under the cursor and then relays the message, which
// drives the display and its delays.
void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP &&
        message != WM_RBUTTONDOWN && message != WM_RBUTTONUP && message != WM_MBUTTONDOWN && message != WM_MBUTTONUP)
        return;
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    // Destroying the old control also sets the pointer to null through PostNcDestroy, so the next
    // test creates a control owned by this window.
    if (s->pToolTip != nullptr && s->hWndToolOwner != m_hWnd) {
        s->pToolTip->DestroyWindow();   // another window's tips
    }
    if (s->pToolTip == nullptr) {
        CThreadToolTip* pTip = new CThreadToolTip;
        if (!pTip->Create(this, TTS_ALWAYSTIP)) {
            delete pTip;
            return;
        }
        s->pToolTip = pTip;
        s->hWndToolOwner = m_hWnd;
        s->nLastToolId = (UINT_PTR)-1;
        pTip->SendMessage(TTM_ACTIVATE, TRUE);
    }

    CPoint point = pMsg->pt;
    // A queued message carries its position in screen coordinates, while the hit test expects
    // client coordinates.
    ScreenToClient(&point);
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    INT_PTR nHit = OnToolHitTest(point, &ti);
    UINT_PTR nToolId = nHit == -1 ? (UINT_PTR)-1 : ti.uId;
    // The control holds at most one tool at a time, so tools are exchanged only when the mouse
    // reaches another one. The value -1 stands for no tool on both sides.
    if (nToolId != s->nLastToolId) {
        // The tip follows the control under the mouse.
        if (s->nLastToolId != (UINT_PTR)-1) {
            TOOLINFOA old = {};
            old.cbSize = TTTOOLINFOA_V2_SIZE;
            // The control finds a tool by window and id together, so both must equal the values it
            // was added with.
            old.hwnd = m_hWnd;
            old.uId = s->nLastToolId;
            s->pToolTip->SendMessage(TTM_DELTOOLA, 0, (LPARAM)&old);
        }
        if (nToolId != (UINT_PTR)-1)
            s->pToolTip->SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
        s->nLastToolId = nToolId;
    }
    s->pToolTip->SendMessage(TTM_RELAYEVENT, 0, (LPARAM)pMsg);
}

void CWnd::WinHelp(DWORD_PTR, UINT)
{
    // Help files are not part of this system.
}

// Base handlers: the default processing of the current message.

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// The parameters of these handlers are unnamed because Default takes the values from the current
// message. An override that calls the base version therefore passes on the original message,
// whatever arguments it supplies.
void CWnd::OnDestroy() { Default(); }
// The system's default processing of WM_CLOSE destroys the window, so an override that omits this
// call keeps it open.
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// The default processing marks the window as painted. An override has to do that with BeginPaint
// and EndPaint or by calling this, or WM_PAINT keeps coming.
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
// Where a handler returns a value, it is the result of the default processing, converted to the
// handler's type.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return (BOOL)Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnSysColorChange() { Default(); }

// Handlers that first offer the message to the control it concerns.

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The pointer is NULL when the message comes from the window's own scroll bar and not from a
    // control; there is then no child to ask.
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd()))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd()))
        return;
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu hwndItem holds a menu handle, which must not be looked up as a window.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // The structure carries no window handle, so the control is found by its id, first by the
        // one in the structure and then by the message's own.
        HWND hWndChild = ::GetDlgItem(m_hWnd, lpMeasureItemStruct->CtlID);
        if (hWndChild == NULL)
            hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild != NULL && ReflectLastMsg(hWndChild))
            return;
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult;
    // The control may supply its own brush. Without one the reflection returns FALSE, and the
    // default processing chooses the colours.
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

LRESULT CWnd::OnDeleteItemReflect(WPARAM, LPARAM lParam)
{
    LPDELETEITEMSTRUCT p = (LPDELETEITEMSTRUCT)lParam;
    LRESULT lResult = 0;
    // The owner of a list gets this message, but the control's own class usually knows the item
    // data, so it is asked first.
    if (p->hwndItem != NULL && ReflectLastMsg(p->hwndItem, &lResult))
        return lResult;
    return Default();
}

LRESULT CWnd::OnCompareItemReflect(WPARAM, LPARAM lParam)
{
    LPCOMPAREITEMSTRUCT p = (LPCOMPAREITEMSTRUCT)lParam;
    LRESULT lResult = 0;
    // The control's answer is the sort order of the two items and must be returned unchanged.
    if (p->hwndItem != NULL && ReflectLastMsg(p->hwndItem, &lResult))
        return lResult;
    return Default();
}
