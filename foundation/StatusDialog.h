#pragma once
#include <atomic>
#include "AutosizingDialog.h"
#include "ExtHeapString.h"
#include "StatusThreadRecord.h"

class CommonThreadClass;
class ThreadMessageBaseClass;
class SetStatusMessageParamClass;
class ShowRestoreBrowseParamClass;

// Runs the restore browser for request 117; the application installs it (the browser lives above this
// library). Without one, request 117 is answered at once.
typedef void (*RestoreBrowseRunner)(CStatusDialog* dialog, ShowRestoreBrowseParamClass* request, CWnd* parent);

// The modal job dialog (template 141): starts the worker thread, serves its requests (see
// ThreadMessageClasses.h for the protocol), shows four status lines and two progress bars, and asks
// the cancel question. DoModal returns IDOK, 1266 after a confirmed cancel, or -1 when the window
// cannot be created; it returns only after the worker thread has ended.
class CStatusDialog : public CAutosizingDialog
{
public:
    enum
    {
        kWhoLine = 1261, kWhatLine = 1262, kWhereLine = 1263, kUpperBar = 1264, kLowerBar = 1265,
        kCancelButton = 1266, kMessageLine = 1267, kSeparator = 1268
    };

    CStatusDialog(StatusThreadProc procedure, void* parameter, CWnd* parent, int showFlag);
    virtual ~CStatusDialog();

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    // User-interface thread: the 110 and 112/113 handlers; a request whose answer flag is clear gets no answer.
    void OnSetStatusMessage(SetStatusMessageParamClass* request);
    void OnEnableCancel(ThreadMessageBaseClass* request, BOOL enable);
    // Posts an answer or control code to a thread, retrying every 10 ms while that thread lives; an
    // object that cannot be delivered is deleted. Answers to a worker that has ended are deleted.
    BOOL PostToThread(DWORD threadId, UINT code, ThreadMessageBaseClass* object);

    static void SetRestoreBrowseRunner(RestoreBrowseRunner runner);

    // Worker side: waits until the window exists; FALSE when it could not be created.
    BOOL WaitForWindow();
    // Worker side: the window's modal loop has ended (a quit message, for one): no answer comes.
    BOOL IsWindowClosed() const { return m_windowClosed; }

    StatusThreadRecord m_record;
    CExtHeapString m_cancelQuestionKey;
    int m_showFlag;
    CWinThread* m_workerThread;
    DWORD m_workerThreadId;
    CommonThreadClass* m_runningWorker;   // set by a job at its start, for its own use
    CString m_messageText;
    CString m_whoText;
    CString m_whatText;
    CString m_whereText;
    std::atomic<int> m_bar1Upper;
    std::atomic<int> m_bar1Lower;
    std::atomic<int> m_bar1Position;
    std::atomic<int> m_bar2Upper;
    std::atomic<int> m_bar2Lower;
    std::atomic<int> m_bar2Position;
    BOOL m_messageInUse;
    BOOL m_whoInUse;
    BOOL m_whatInUse;
    BOOL m_whereInUse;
    std::atomic<BOOL> m_bar1InUse;
    std::atomic<BOOL> m_bar2InUse;
    CProgressCtrl m_lowerBar;
    CProgressCtrl m_upperBar;
    CStatic m_messageLine;
    CStatic m_whatLine;
    CStatic m_whereLine;
    CStatic m_whoLine;
    CButton m_cancelButton;

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* dx);

    afx_msg void OnCancelButton();
    afx_msg LRESULT OnThreadRequest(WPARAM code, LPARAM object);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PostAnswer(ThreadMessageBaseClass* request, UINT code, ThreadMessageBaseClass* answer);
    void ApplyLine(int command, const CString& key, const SetStatusMessageParamClass& request, int controlId,
                   CString& text, BOOL& inUse, BOOL asPath);
    void ApplyBar(int upper, int lower, int position, CProgressCtrl& bar, std::atomic<int>& heldUpper,
                  std::atomic<int>& heldLower, std::atomic<int>& heldPosition, std::atomic<BOOL>& inUse);
    void ServeChooseFolder(ThreadMessageBaseClass* request);

    HANDLE m_windowReady;            // manual-reset event: set once the window exists or failed
    std::atomic<BOOL> m_windowFailed;
    std::atomic<BOOL> m_windowClosed;
    std::atomic<BOOL> m_workerEnded;     // code 100 has arrived
};
