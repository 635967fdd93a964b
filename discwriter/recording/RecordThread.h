// Worker thread of a write, a disc copy or a DVD-Video job: runs the one long engine call so
// that the user-interface thread stays free for the engine's progress and questions, then
// posts one end message to the notify window (WM_RECORDING_FINISHED, WM_DISC_COPY_FINISHED or
// WM_DVDVIDEO_FINISHED). The object outlives its thread: the end message's handler waits for
// the thread, reads the result and deletes the object (Finish does all three).
// The running flag and the result are written by the worker and read by the user-interface
// thread only after the end message arrived.
#pragma once

#include <afx.h>

#include "OvEngine.h"

const int kCopyParamBlockSize = 1680;
const int kCopyParamsPart1 = 1152;
const int kCopyParamsPart2 = 1416;

// Registration of the application's AutoPlay cancellation object around a disc copy.
typedef BOOL (*AutoPlayRegisterFn)(DWORD* pdwCookie);
typedef void (*AutoPlayUnregisterFn)(DWORD dwCookie);
void SetAutoPlayCancelHooks(AutoPlayRegisterFn pfnRegister, AutoPlayUnregisterFn pfnUnregister);

class CRecordThread : public CWinThread
{
    DECLARE_DYNAMIC(CRecordThread)
public:
    // pfnThreadProc is RecordThreadProc, CopyDiscThreadProc or DvdVideoThreadProc.
    explicit CRecordThread(AFX_THREADPROC pfnThreadProc);
    virtual ~CRecordThread();

    // The jobs, run on the worker thread.
    virtual void Record();
    virtual void CopyDisc();
    virtual void MakeDvdVideo();

    CRecordThread* SetNotifyWindow(HWND hWnd)
    {
        m_hNotifyWnd = hWnd;
        return this;
    }
    BOOL IsRunning() const { return m_bRunning; }
    int GetResult() const { return m_nResult; }
    void SetCopyParams(const BYTE* pParams, int nSourceRecorder, int nRecorder, const _tagOvWriteOptions* pOptions,
                       int nCopyValueA, int nCdText, int nCopyValueB, int nIgnored1, int nCopyValueC, int nIgnored2,
                       int nIgnored3);
    void SetDvdVideoParams(int nRecorder, const _tagOvWriteOptions* pOptions, LPCTSTR pszFolder1,
                           LPCTSTR pszFolder2, int nMode);

    // Called on the user-interface thread: creates the thread suspended, raises the process
    // priority class to HIGH, resumes the thread and lowers the calling thread's priority
    // one step. FALSE when the thread could not be created (nothing changed).
    BOOL Start();
    // Called from the end message's handler: waits for the thread, deletes the object, puts
    // both priorities back to normal and returns the engine call's result.
    static int Finish(CRecordThread* pThread);

    static UINT AFX_CDECL RecordThreadProc(LPVOID pParam);
    static UINT AFX_CDECL CopyDiscThreadProc(LPVOID pParam);
    static UINT AFX_CDECL DvdVideoThreadProc(LPVOID pParam);

    HWND m_hNotifyWnd;
    BOOL m_bRunning;
    int m_nResult;
    OvDiscLayout m_hLayout;
    int m_nRecorder;
    int m_nSourceRecorder;
    _tagOvWriteOptions* m_pWriteOptions;
    _tagOvWriteOptions m_writeOptionCopy;
    int m_nCopyValueA;
    BOOL m_bSameDrive;
    int m_nCdText;
    int m_nCopyValueB;
    int m_nCopyValueC;
    BYTE m_copyParams[kCopyParamBlockSize];
    CString m_strFolder1;
    CString m_strFolder2;
    int m_nDvdMode;
};
