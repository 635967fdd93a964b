/*
 * Runs one long engine call on a worker thread and hands its result back to a notify window. The
 * caller constructs the object with one of the thread procedures, sets the parameters and calls
 * Start; RunJob enters the matching job, which stores m_nResult and then posts its end message.
 * Finish joins the thread, takes the result and deletes the object. The worker reads the
 * parameters without a lock, so set them before Start.
 */
#include "RecordThread.h"

#include <objbase.h>
#include <string.h>

#include "OvRecording.h"
#include "PlenarMessages.h"

namespace {

AutoPlayRegisterFn g_pfnAutoPlayRegister = NULL;
AutoPlayUnregisterFn g_pfnAutoPlayUnregister = NULL;

const int kPlatformWithAutoPlayCancel = 2600;

// Runs one job of the thread object with the running flag set around it.
UINT RunJob(LPVOID pParam, void (CRecordThread::*pJob)())
{
    CRecordThread* pThread = static_cast<CRecordThread*>(pParam);
    pThread->m_bRunning = TRUE;
    (pThread->*pJob)();
    pThread->m_bRunning = FALSE;
    return 0;
}

} // namespace

void SetAutoPlayCancelHooks(AutoPlayRegisterFn pfnRegister, AutoPlayUnregisterFn pfnUnregister)
{
    g_pfnAutoPlayRegister = pfnRegister;
    g_pfnAutoPlayUnregister = pfnUnregister;
}

IMPLEMENT_DYNAMIC(CRecordThread, CWinThread)

CRecordThread::CRecordThread(AFX_THREADPROC pfnThreadProc)
    : CWinThread(pfnThreadProc, NULL), m_hNotifyWnd(NULL), m_bRunning(FALSE), m_nResult(0), m_hLayout(NULL),
      m_nRecorder(OV_NO_RECORDER), m_nSourceRecorder(OV_NO_RECORDER), m_pWriteOptions(NULL), m_nCopyValueA(0),
      m_bSameDrive(FALSE), m_nCdText(0), m_nCopyValueB(0), m_nCopyValueC(0), m_nDvdMode(0)
{
    // The base constructor got NULL as its parameter; MFC hands m_pThreadParams to the thread
    // procedure, and RunJob casts it back.
    m_pThreadParams = this;
    // With auto-delete on, MFC would destroy the object as the thread ends and Finish would work
    // on freed memory.
    m_bAutoDelete = FALSE;
    memset(&m_writeOptionCopy, 0, sizeof(m_writeOptionCopy));
    memset(m_copyParams, 0, sizeof(m_copyParams));
}

CRecordThread::~CRecordThread()
{
}

void CRecordThread::SetCopyParams(const BYTE* pParams, int nSourceRecorder, int nRecorder,
                                  const _tagOvWriteOptions* pOptions, int nCopyValueA, int nCdText, int nCopyValueB,
                                  int nIgnored1, int nCopyValueC, int nIgnored2, int nIgnored3)
{
    (void)nIgnored1;
    (void)nIgnored2;
    (void)nIgnored3;
    // The block and the options are copied, so the caller's may go afterwards; pParams must hold
    // 1680 bytes. NULL keeps the present content, zeros after construction. m_bSameDrive is not
    // set here.
    if (pParams != NULL)
        memcpy(m_copyParams, pParams, sizeof(m_copyParams));
    if (pOptions != NULL)
        m_writeOptionCopy = *pOptions;
    m_nSourceRecorder = nSourceRecorder;
    m_nRecorder = nRecorder;
    m_nCopyValueA = nCopyValueA;
    m_nCdText = nCdText;
    m_nCopyValueB = nCopyValueB;
    m_nCopyValueC = nCopyValueC;
}

void CRecordThread::SetDvdVideoParams(int nRecorder, const _tagOvWriteOptions* pOptions, LPCTSTR pszFolder1,
                                      LPCTSTR pszFolder2, int nMode)
{
    m_nRecorder = nRecorder;
    if (pOptions != NULL)
        m_writeOptionCopy = *pOptions;
    m_strFolder1 = pszFolder1;
    m_strFolder2 = pszFolder2;
    m_nDvdMode = nMode;
}

void CRecordThread::Record()
{
    // This job reads the options through the caller's pointer, not the copy, so that record must
    // outlive the call.
    m_nResult = DiscMgrRecord(m_nRecorder, m_pWriteOptions, m_hLayout);
    PostMessage(m_hNotifyWnd, WM_RECORDING_FINISHED, 0, 0);
}

void CRecordThread::CopyDisc()
{
    BOOL bCom = FALSE;
    BOOL bRegistered = FALSE;
    DWORD dwCookie = 0;
    // S_FALSE from CoInitialize also passes SUCCEEDED and needs its CoUninitialize; on failure
    // bCom stays FALSE and the copy still runs, without the registration.
    if (LibGetplatform() >= kPlatformWithAutoPlayCancel && SUCCEEDED(CoInitialize(NULL))) {
        bCom = TRUE;
        if (g_pfnAutoPlayRegister != NULL)
            bRegistered = g_pfnAutoPlayRegister(&dwCookie);
    }
    if (m_bSameDrive) {
        m_nResult = DiscMgrBackupRec2Rec(m_copyParams, m_nRecorder, &m_writeOptionCopy, m_nCdText, m_nCopyValueB,
                                         m_copyParams + kCopyParamsPart1, m_copyParams + kCopyParamsPart2,
                                         m_nCopyValueC, 0, 0, 0, 0);
    } else {
        m_nResult = DiscMgrBackupROM2Rec(m_copyParams, m_nSourceRecorder, m_nRecorder, &m_writeOptionCopy,
                                         m_nCopyValueA, m_nCdText, m_nCopyValueB, m_copyParams + kCopyParamsPart1,
                                         m_copyParams + kCopyParamsPart2, m_nCopyValueC, 0, 0, 0, 0);
    }
    if (bCom) {
        // Undone in reverse order, while COM is still initialised on this thread.
        if (bRegistered && dwCookie != 0 && g_pfnAutoPlayUnregister != NULL)
            g_pfnAutoPlayUnregister(dwCookie);
        CoUninitialize();
    }
    PostMessage(m_hNotifyWnd, WM_DISC_COPY_FINISHED, 0, 0);
}

void CRecordThread::MakeDvdVideo()
{
    // The :: selects the engine function; unqualified, the name would find this method.
    m_nResult = ::MakeDvdVideo(m_nRecorder, &m_writeOptionCopy, m_strFolder1, m_strFolder2, m_nDvdMode);
    PostMessage(m_hNotifyWnd, WM_DVDVIDEO_FINISHED, 0, 0);
}

BOOL CRecordThread::Start()
{
    if (!CreateThread(CREATE_SUSPENDED))
        return FALSE;
    // In the HIGH class the worker at normal priority has base 13 and the calling thread, one step
    // lower, 12, so the engine call gets the processor first.
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    ResumeThread();
    ::SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    return TRUE;
}

int CRecordThread::Finish(CRecordThread* pThread)
{
    if (pThread == NULL)
        return 0;
    // The end message is posted, not sent, so the worker cannot be blocked by the thread waiting
    // here.
    if (pThread->m_hThread != NULL)
        WaitForSingleObject(pThread->m_hThread, INFINITE);
    int nResult = pThread->m_nResult;
    delete pThread;
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    ::SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    return nResult;
}

UINT AFX_CDECL CRecordThread::RecordThreadProc(LPVOID pParam)
{
    return RunJob(pParam, &CRecordThread::Record);
}

UINT AFX_CDECL CRecordThread::CopyDiscThreadProc(LPVOID pParam)
{
    return RunJob(pParam, &CRecordThread::CopyDisc);
}

UINT AFX_CDECL CRecordThread::DvdVideoThreadProc(LPVOID pParam)
{
    return RunJob(pParam, &CRecordThread::MakeDvdVideo);
}
