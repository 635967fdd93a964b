// CCmdTarget (core part), CWinThread and thread start-up.
#include "afx.h"

#include <process.h>

// Runs threads as CWinThread objects, with a message loop for those that have no thread function,
// and supplies the core of command targets. AfxBeginThread makes the object and CreateThread
// starts it; ThreadEntry then runs on the new thread, records the object in a thread-local slot
// for AfxGetThread, and deletes it at the end if m_bAutoDelete is set. Command routing and the
// wait cursor go through two function pointers, with plain defaults while these are NULL.
AFX_PFN_CMDMSG _afxPfnCmdMsg = NULL;
AFX_PFN_WAITCURSOR _afxPfnDoWaitCursor = NULL;

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// Stays NULL on a thread that neither came through ThreadEntry nor called _AfxSetCurrentThread.
thread_local CWinThread* t_pCurrentThread = NULL;
LONG g_nWaitCursorCount = 0;
HCURSOR g_hcurWaitCursorRestore = NULL;

void DoWaitCursor(int nCode)
{
    if (_afxPfnDoWaitCursor != NULL) {
        _afxPfnDoWaitCursor(nCode);
        return;
    }
    HCURSOR hcurWait = ::LoadCursor(NULL, IDC_WAIT);
    if (nCode > 0) {
        // Only the outermost call saves the old cursor. Begin, Begin, End, End takes the count
        // through 1, 2, 1, 0, and the saved cursor returns at 0.
        if (g_nWaitCursorCount++ == 0)
            g_hcurWaitCursorRestore = ::SetCursor(hcurWait);
        else
            ::SetCursor(hcurWait);
    } else if (nCode < 0) {
        // The test for a positive count makes a surplus EndWaitCursor do nothing instead of
        // driving the count negative.
        if (g_nWaitCursorCount > 0 && --g_nWaitCursorCount == 0)
            ::SetCursor(g_hcurWaitCursorRestore != NULL ? g_hcurWaitCursorRestore : ::LoadCursor(NULL, IDC_ARROW));
    } else if (g_nWaitCursorCount > 0) {
        ::SetCursor(hcurWait);
    }
}

}  // namespace

CCmdTarget::CCmdTarget() {}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (_afxPfnCmdMsg == NULL)
        return FALSE;
    return _afxPfnCmdMsg(this, nID, nCode, pExtra, pHandlerInfo);
}

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    return NULL;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

void CCmdTarget::BeginWaitCursor() { DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { DoWaitCursor(0); }

CWinThread* AFXAPI AfxGetThread()
{
    return t_pCurrentThread;
}

void AFXAPI _AfxSetCurrentThread(CWinThread* pThread)
{
    t_pCurrentThread = pThread;
}

void CWinThread::CommonConstruct()
{
    m_pMainWnd = NULL;
    m_pActiveWnd = NULL;
    // By default the object goes away with its thread. Code that needs it or its handle afterwards
    // must clear this flag before the thread runs.
    m_bAutoDelete = TRUE;
    m_hThread = NULL;
    m_nThreadID = 0;
    memset(&m_msgCur, 0, sizeof(m_msgCur));
}

CWinThread::CWinThread() : m_pfnThreadProc(NULL), m_pThreadParams(NULL)
{
    CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
    CommonConstruct();
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread; it only gives up this reference.
    if (m_hThread != NULL)
        ::CloseHandle(m_hThread);
    if (t_pCurrentThread == this)
        t_pCurrentThread = NULL;
}

namespace {

// Runs on the new thread. No exception leaves it: a framework exception ends the thread
// with exit code (UINT)-1 after being deleted.
unsigned __stdcall ThreadEntry(void* pParam)
{
    CWinThread* pThread = (CWinThread*)pParam;
    t_pCurrentThread = pThread;
    UINT nResult = (UINT)-1;
    try {
        // A thread function takes precedence. Otherwise InitInstance decides: TRUE enters the
        // message loop, FALSE goes straight to ExitInstance.
        if (pThread->m_pfnThreadProc != NULL) {
            nResult = (*pThread->m_pfnThreadProc)(pThread->m_pThreadParams);
        } else if (pThread->InitInstance()) {
            nResult = (UINT)pThread->Run();
        } else {
            nResult = (UINT)pThread->ExitInstance();
        }
    } catch (CException* e) {
        e->Delete();
        nResult = (UINT)-1;
    } catch (...) {
        nResult = (UINT)-1;
    }
    // The slot is cleared first because Delete may free the object; from there on only the local
    // nResult is used.
    t_pCurrentThread = NULL;
    pThread->Delete();
    return nResult;
}

}  // namespace

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // Started suspended so that the handle and id are set before the thread runs.
    unsigned nThreadID = 0;
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, this,
                                 (dwCreateFlags | CREATE_SUSPENDED) & ~(DWORD)STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 &nThreadID);
    if (h == 0)
        return FALSE;
    m_hThread = (HANDLE)h;
    m_nThreadID = nThreadID;
    // Once resumed, the thread may finish and delete this object, so no member may be touched
    // after this call.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        ::ResumeThread(m_hThread);
    return TRUE;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // After WM_QUIT this is the code given to PostQuitMessage; it is 0 if no message was ever
    // read, since CommonConstruct zeroes m_msgCur.
    return (int)m_msgCur.wParam;
}

BOOL CWinThread::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, NULL, 0, 0))
        return FALSE;
    // TRUE from PreTranslateMessage means the message is used up and must not be dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG)
{
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    static POINT ptLast;
    static UINT nLastMessage;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Windows can send mouse moves without movement. Two WM_MOUSEMOVE at (10,10) give TRUE,
        // then FALSE, so a resting mouse does not restart idle work.
        if (nLastMessage == pMsg->message && ptLast.x == pMsg->pt.x && ptLast.y == pMsg->pt.y)
            return FALSE;
        ptLast = pMsg->pt;
        nLastMessage = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // 0x0118: the caret blink timer
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // While the queue is empty, OnIdle gets 0, 1, 2 and so on until it returns FALSE.
        // PM_NOREMOVE leaves a waiting message for PumpMessage.
        while (bIdle && !::PeekMessage(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        // Once idle work is done, PumpMessage blocks in GetMessage, so the loop uses no processor
        // time while waiting.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    (void)e;
    // Returning -1 for WM_CREATE makes the window's creation fail; other messages count as handled
    // with 0.
    return (pMsg != NULL && pMsg->message == WM_CREATE) ? -1 : 0;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

void CWinThread::Delete()
{
    // Callers must treat the object as gone after Delete unless they cleared m_bAutoDelete.
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    // Forcing suspension here lets the priority be set before the thread runs its first
    // instruction.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    // After this the thread may end and delete the object before the caller sees the pointer. To
    // keep it, pass CREATE_SUSPENDED, clear m_bAutoDelete, then resume.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        pThread->ResumeThread();
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CObject* pObject = pThreadClass->CreateObject();
    if (pObject == NULL)
        AfxThrowMemoryException();
    // The cast is unchecked, so pThreadClass must describe a class derived from CWinThread.
    CWinThread* pThread = (CWinThread*)pObject;
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        pThread->ResumeThread();
    return pThread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    // Acts on the calling thread only. _endthreadex never returns to ThreadEntry, so its cleanup
    // is repeated here; with bDelete FALSE the object is left to others.
    CWinThread* pThread = t_pCurrentThread;
    t_pCurrentThread = NULL;
    if (pThread != NULL && bDelete)
        pThread->Delete();
    _endthreadex(nExitCode);
    for (;;) {}
}
