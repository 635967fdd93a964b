/*
 * Runs a job on a worker thread behind a modal progress dialog and does the job's user interface
 * work for it. The job posts WM_STATUS_REQUEST with a code and a request object; OnThreadRequest
 * serves it on the dialog's thread and posts WM_STATUS_ANSWER back to the sender. Request objects
 * belong to the dialog once they arrive, and answer objects to the receiver once they are posted.
 * DoModal starts the worker, shows the window and returns only after the worker has ended.
 * Cancelling is a request to the worker, which ends the dialog by reporting that its job is over.
 */
#include "StatusDialog.h"
#include <shlwapi.h>
#include "BrowseForFolderClass.h"
#include "CustomMessageBox.h"
#include "DeleteAtDestructorClass.h"
#include "FilePath.h"
#include "TabBaseDialog.h"
#include "ThreadMessageClasses.h"
#include "UIString.h"

namespace
{
// Shared by all status dialogs and set from outside through SetRestoreBrowseRunner. While it is
// NULL, a request for the restore browser is answered without showing anything.
RestoreBrowseRunner s_restoreBrowseRunner = NULL;

// -1, -2 and -3 are reserved as commands in the bar fields, so they can't be used as range ends.
// ApplyBar leaves a bound alone when it gets one of them.
BOOL IsBoundValue(int value)
{
    return value != -1 && value != -2 && value != -3;
}
}

BEGIN_MESSAGE_MAP(CStatusDialog, CAutosizingDialog)
    ON_BN_CLICKED(CStatusDialog::kCancelButton, OnCancelButton)
    ON_MESSAGE(WM_STATUS_REQUEST, OnThreadRequest)
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CStatusDialog::CStatusDialog(StatusThreadProc procedure, void* parameter, CWnd* parent, int showFlag)
    : CAutosizingDialog(141, parent, 128, TRUE, NULL),
      m_cancelQuestionKey("IDS_MESSAGEBOX_ASK_CANCEL_JOB"),
      m_showFlag(showFlag),
      m_workerThread(NULL),
      m_workerThreadId(0),
      m_runningWorker(NULL),
      m_bar1Upper(1000),
      m_bar1Lower(0),
      m_bar1Position(0),
      m_bar2Upper(1000),
      m_bar2Lower(0),
      m_bar2Position(0),
      m_messageInUse(FALSE),
      m_whoInUse(FALSE),
      m_whatInUse(FALSE),
      m_whereInUse(FALSE),
      m_bar1InUse(FALSE),
      m_bar2InUse(FALSE),
      m_windowReady(::CreateEvent(NULL, TRUE, FALSE, NULL)),
      m_windowFailed(FALSE),
      m_windowClosed(FALSE),
      m_workerEnded(FALSE)
{
    // The worker receives a pointer to this record, which lies inside the dialog and points back
    // to it. Both must therefore stay alive until the worker has ended; DoModal waits for that.
    m_record.dialog = this;
    m_record.application = AfxGetApp();
    m_record.procedure = procedure;
    m_record.parameter = parameter;
    m_record.cancelled = FALSE;
}

CStatusDialog::~CStatusDialog()
{
    if (m_windowReady != NULL)
        ::CloseHandle(m_windowReady);
}

void CStatusDialog::SetRestoreBrowseRunner(RestoreBrowseRunner runner)
{
    s_restoreBrowseRunner = runner;
}

void CStatusDialog::DoDataExchange(CDataExchange* dx)
{
    CAutosizingDialog::DoDataExchange(dx);
    DDX_Control(dx, kLowerBar, m_lowerBar);
    DDX_Control(dx, kUpperBar, m_upperBar);
    DDX_Control(dx, kMessageLine, m_messageLine);
    DDX_Control(dx, kWhatLine, m_whatLine);
    DDX_Control(dx, kWhereLine, m_whereLine);
    DDX_Control(dx, kWhoLine, m_whoLine);
    DDX_Control(dx, kCancelButton, m_cancelButton);
}

// Returns -1 when the event or the thread can't be created, otherwise the result of the modal
// loop: IDOK, or kCancelButton after a cancelled job.
INT_PTR CStatusDialog::DoModal()
{
    if (m_windowReady == NULL)
        return -1;
    ::ResetEvent(m_windowReady);
    m_windowFailed = FALSE;
    m_windowClosed = FALSE;
    m_workerEnded = FALSE;
    // Started suspended, so that the thread object and its ID are stored before the worker can
    // post its first request, which OnThreadRequest compares with that ID.
    CWinThread* thread = AfxBeginThread(m_record.procedure, &m_record,
                                        THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED);
    if (thread == NULL)
        return -1;
    // An MFC thread object normally deletes itself when its thread ends. That would take away the
    // handle that is waited on below, so the object is kept and deleted here by hand.
    thread->m_bAutoDelete = FALSE;
    m_workerThread = thread;
    m_workerThreadId = thread->m_nThreadID;
    thread->ResumeThread();

    // OnInitDialog signals m_windowReady. If the event is still unset when this call returns, the
    // window never came up.
    const INT_PTR result = CAutosizingDialog::DoModal();
    m_windowClosed = TRUE;

    // A worker still waiting for the window learns that there is none; then the record must stay
    // valid until the worker has ended.
    if (::WaitForSingleObject(m_windowReady, 0) != WAIT_OBJECT_0)
        m_windowFailed = TRUE;
    ::SetEvent(m_windowReady);
    ::WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
    m_workerThread = NULL;
    return result;
}

// Meant for the worker, before its first request: it blocks until OnInitDialog has finished or
// DoModal has given up. The event is a manual-reset one, so later calls return at once. FALSE
// means that there is no window to post to.
BOOL CStatusDialog::WaitForWindow()
{
    ::WaitForSingleObject(m_windowReady, INFINITE);
    return !m_windowFailed && m_hWnd != NULL;
}

BOOL CStatusDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // InitializeTexts must come first because it clears m_initializing, and InitializeControls
    // does nothing while that is set. The event is signalled last, so that a waiting worker finds
    // the lines and bars already reset.
    InitializeTexts();
    InitializeControls();
    ::SetEvent(m_windowReady);
    return TRUE;
}

void CStatusDialog::InitializeTexts()
{
    CString text;
    GetUIString(text, 0, "IDS_STATUS_DIALOG_TITLE");
    SetWindowText(text);
    GetUIString(text, 0, "IDS_STATUS_DIALOG_CANCEL_BUTTON");
    SetItemTextWithToolTip(this, kCancelButton, text);
    m_autosizeItems.AddItem(this, kMessageLine, 15);
    m_autosizeItems.AddItem(this, kSeparator, 14);
    m_autosizeItems.AddItem(this, kWhoLine, 14);
    m_autosizeItems.AddItem(this, kWhatLine, 14);
    m_autosizeItems.AddItem(this, kWhereLine, 14);
    m_autosizeItems.AddItem(this, kUpperBar, 14);
    m_autosizeItems.AddItem(this, kLowerBar, 14);
    m_autosizeItems.AddItem(this, kCancelButton, 12);
    m_initializing = FALSE;
}

void CStatusDialog::InitializeControls()
{
    if (m_initializing)
        return;
    m_messageText.Empty();
    m_whoText.Empty();
    m_whatText.Empty();
    m_whereText.Empty();
    SetDlgItemText(kMessageLine, m_messageText);
    SetDlgItemText(kWhoLine, m_whoText);
    SetDlgItemText(kWhatLine, m_whatText);
    SetDlgItemText(kWhereLine, m_whereText);
    // The held values have to match what the controls show, since ApplyBar sends a bar only what
    // differs from them. Both bars start at 0 in a range of 0 to 1000 and stay hidden until a
    // request claims them with position -3.
    m_bar1Upper = m_bar2Upper = 1000;
    m_bar1Lower = m_bar2Lower = 0;
    m_bar1Position = m_bar2Position = 0;
    m_upperBar.SendMessage(PBM_SETRANGE32, 0, 1000);
    m_upperBar.SendMessage(PBM_SETPOS, 0, 0);
    m_lowerBar.SendMessage(PBM_SETRANGE32, 0, 1000);
    m_lowerBar.SendMessage(PBM_SETPOS, 0, 0);
    m_messageInUse = m_whoInUse = m_whatInUse = m_whereInUse = FALSE;
    m_bar1InUse = m_bar2InUse = FALSE;
    m_upperBar.ShowWindow(SW_HIDE);
    m_lowerBar.ShowWindow(SW_HIDE);
}

BOOL CStatusDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the worker's end closes the dialog: Enter, Esc and the close box do nothing.
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == 0 && (id == IDOK || id == IDCANCEL))
        return TRUE;
    return CAutosizingDialog::OnCommand(wParam, lParam);
}

BOOL CStatusDialog::OnEraseBkgnd(CDC* dc)
{
    const int saved = CTabBaseDialog::BeginClippedErase(this, dc);
    const BOOL result = CAutosizingDialog::OnEraseBkgnd(dc);
    CTabBaseDialog::EndClippedErase(dc, saved);
    return result;
}

void CStatusDialog::OnShowWindow(BOOL show, UINT status)
{
    // With m_showFlag 0 the base class is told that the window is being hidden, whatever the
    // message said.
    CAutosizingDialog::OnShowWindow(m_showFlag != 0 ? show : FALSE, status);
}

// Takes over the object in every case: the receiver owns it after a successful post, and it is
// deleted here after a failed one. The caller must not touch it afterwards. A NULL object is fine
// for codes that carry no data.
BOOL CStatusDialog::PostToThread(DWORD threadId, UINT code, ThreadMessageBaseClass* object)
{
    // The worker's thread may still run for a while after it has reported its end, so the check
    // for a living thread below would not catch this case. An object posted then would never be
    // picked up or freed.
    if (threadId == m_workerThreadId && m_workerEnded && object != NULL)
    {
        delete object;   // the worker takes no message after its end
        return FALSE;
    }
    // The handle serves only to see whether the thread still lives. If it can't be opened, the
    // post is tried once and not repeated.
    HANDLE thread = ::OpenThread(SYNCHRONIZE, FALSE, threadId);
    BOOL posted = FALSE;
    for (;;)
    {
        if (::PostThreadMessage(threadId, WM_STATUS_ANSWER, code, reinterpret_cast<LPARAM>(object)))
        {
            posted = TRUE;
            break;
        }
        // Before the receiver has made its queue a post fails; retry only while the thread lives.
        if (thread == NULL || ::WaitForSingleObject(thread, 0) != WAIT_TIMEOUT)
            break;
        ::Sleep(10);
    }
    if (thread != NULL)
        ::CloseHandle(thread);
    if (!posted)
        delete object;
    return posted;
}

// A sender that wants no answer gets none, and the answer is freed here. Handlers can therefore
// build their answer without asking first, and must treat it as gone after this call.
void CStatusDialog::PostAnswer(ThreadMessageBaseClass* request, UINT code, ThreadMessageBaseClass* answer)
{
    if (request == NULL || !request->m_answerWanted)
    {
        delete answer;
        return;
    }
    PostToThread(request->m_senderThreadId, code, answer);
}

void CStatusDialog::OnDestroy()
{
    // Requests still queued when the window ends early go with it: their objects are freed.
    MSG message;
    while (::PeekMessage(&message, m_hWnd, WM_STATUS_REQUEST, WM_STATUS_REQUEST, PM_REMOVE))
        delete reinterpret_cast<ThreadMessageBaseClass*>(message.lParam);
    CAutosizingDialog::OnDestroy();
}

// Serves one request on the dialog's thread. The holder frees the request on return, so nothing
// called from here may keep a pointer to it. Some cases open a modal box and come back only when
// the user has closed it; the sender's answer waits until then.
LRESULT CStatusDialog::OnThreadRequest(WPARAM wParam, LPARAM lParam)
{
    const UINT code = static_cast<UINT>(wParam);
    ThreadMessageBaseClass* request = reinterpret_cast<ThreadMessageBaseClass*>(lParam);
    DeleteAtDestructorClass<ThreadMessageBaseClass> holder(request);

    // OnCancelButton tells only the worker to stop. Another thread that sends requests learns of
    // the cancellation here, at its next request, which is still served afterwards.
    if (request != NULL && request->m_senderThreadId != m_workerThreadId && m_record.cancelled)
        ::PostThreadMessage(request->m_senderThreadId, WM_STATUS_ANSWER, kStatusStop, 0);

    switch (code)
    {
    case kStatusJobEnded:
        // Set before the dialog ends, so that an answer object produced from now on is deleted by
        // PostToThread instead of being posted to a worker that no longer reads.
        m_workerEnded = TRUE;
        EndDialog(m_record.cancelled ? kCancelButton : IDOK);
        break;
    case kStatusGetString:
        // The cast checks that the object fits the code. One of another type is dropped without an
        // answer; the other cases do the same.
        if (GetExtStringParamClass* ask = dynamic_cast<GetExtStringParamClass*>(request))
        {
            GetExtStringResultParamClass* answer = new GetExtStringResultParamClass;
            GetUIString(answer->m_text, 0, ask->m_key.GetString());
            PostAnswer(request, kStatusGetStringResult, answer);
        }
        break;
    case kStatusChooseFolder:
        ServeChooseFolder(request);
        break;
    case kStatusShowAlert:
        if (ShowMainAlertParamClass* ask = dynamic_cast<ShowMainAlertParamClass*>(request))
        {
            ShowAlertResultParamClass* answer = new ShowAlertResultParamClass;
            // A whole placeholder table goes before a single placeholder with its value; with
            // neither, the text is shown as it stands.
            if (ask->m_placeholders != NULL)
                answer->m_button = MessageBoxByKey(ask->m_key.GetString(), ask->m_placeholders, ask->m_type,
                                                   ask->m_helpId);
            else if (ask->m_placeholder != NULL && ask->m_value != NULL)
                answer->m_button = MessageBoxByKeyReplace(ask->m_key.GetString(), *ask->m_placeholder,
                                                          *ask->m_value, ask->m_type, ask->m_helpId);
            else
                answer->m_button = MessageBoxByKey(ask->m_key.GetString(), NULL, ask->m_type, ask->m_helpId);
            PostAnswer(request, kStatusShowAlertResult, answer);
        }
        break;
    case kStatusSetMessage:
        if (SetStatusMessageParamClass* ask = dynamic_cast<SetStatusMessageParamClass*>(request))
            OnSetStatusMessage(ask);
        break;
    case kStatusEnableCancel:
    case kStatusDisableCancel:
        OnEnableCancel(request, code == kStatusEnableCancel);
        break;
    case kStatusCustomMessageBox:
        if (CustomThreadMessageInputParam* ask = dynamic_cast<CustomThreadMessageInputParam*>(request))
        {
            const CustomMessageBoxResultClass result = ShowCustomMessageBox(ask->m_param);
            CustomThreadMessageOutputParam* answer = new CustomThreadMessageOutputParam;
            answer->m_button = result.m_button;
            answer->m_checked = result.m_checked;
            PostAnswer(request, kStatusCustomMessageBoxResult, answer);
        }
        break;
    case kStatusShowRestoreBrowse:
        if (ShowRestoreBrowseParamClass* ask = dynamic_cast<ShowRestoreBrowseParamClass*>(request))
        {
            // The runner returns when the browser is closed, and the answer follows. It is posted
            // without a runner too, so the sender doesn't wait for a window that never opened.
            if (s_restoreBrowseRunner != NULL)
                s_restoreBrowseRunner(this, ask, GetParent());
            PostAnswer(request, kStatusRestoreBrowseClosed, new ShowRestoreBrowseResultParamClass);
        }
        break;
    default:
        break;
    }
    return 0;
}

void CStatusDialog::ServeChooseFolder(ThreadMessageBaseClass* request)
{
    ChooseFolderParamClass* ask = dynamic_cast<ChooseFolderParamClass*>(request);
    if (ask == NULL)
        return;
    CString title;
    GetUIString(title, 0,
                ask->m_specified ? "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_SPECIFIED_HDD"
                                 : "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_NEXT_BLANK_HDD");
    CString number;
    // Document numbers count from 0 in the request and from 1 in the text: 2 is shown as "3".
    number.Format("%d", ask->m_documentNumber + 1);
    ReplacePlaceholder(title, "--DOCUMENT NAME--", RemoveFileExtension(ask->m_documentName), TRUE);
    ReplacePlaceholder(title, "--DOCUMENT NUMBER--", number, TRUE);
    ChooseFolderResultParamClass* answer = new ChooseFolderResultParamClass;
    CBrowseForFolderClass picker(this, title, NULL, 1);
    // With any other result than 1 the answer still goes out, its folder left as the constructor
    // set it.
    if (picker.Browse() == 1)
        answer->m_folder = picker.m_selectedPath.GetString();
    PostAnswer(request, kStatusChooseFolderResult, answer);
}

void CStatusDialog::OnEnableCancel(ThreadMessageBaseClass* request, BOOL enable)
{
    m_cancelButton.EnableWindow(enable);
    // The answer carries no object; its code alone tells the sender that the button has changed.
    if (request != NULL)
        PostAnswer(request, kStatusCancelButtonSet, NULL);
}

// Carries out one line's command: -3 marks the line as in use and keeps its text, -2 gives it up
// and clears it, 0 loads a new text by its key. Other values change nothing, so one request can
// update a single line and leave the rest.
void CStatusDialog::ApplyLine(int command, const CString& key, const SetStatusMessageParamClass& request,
                              int controlId, CString& text, BOOL& inUse, BOOL asPath)
{
    if (command == -3)
    {
        inUse = TRUE;
    }
    else if (command == -2)
    {
        inUse = FALSE;
        if (!text.IsEmpty())
        {
            text.Empty();
            SetDlgItemText(controlId, text);
        }
    }
    else if (command == 0)
    {
        inUse = TRUE;
        GetUIString(text, 0, key);
        // The table is applied first, then the single placeholder, which can thus also fill a mark
        // that a table value brought in.
        ReplacePlaceholders(text, request.m_placeholders, FALSE);
        if (!request.m_placeholder.IsEmpty())
            ReplacePlaceholder(text, request.m_placeholder, request.m_value, FALSE);
        // Shortens a long path with an ellipsis to fit the control; the held text keeps its full
        // length.
        if (asPath)
            ::PathSetDlgItemPath(m_hWnd, controlId, text);
        else
            SetDlgItemText(controlId, text);
    }
}

// Updates one bar from a request and sends the control only what has changed. The bounds come
// before the position because the control limits a position to its current range.
void CStatusDialog::ApplyBar(int upper, int lower, int position, CProgressCtrl& bar, std::atomic<int>& heldUpper,
                             std::atomic<int>& heldLower, std::atomic<int>& heldPosition, std::atomic<BOOL>& inUse)
{
    if (IsBoundValue(upper) && upper != heldUpper)
    {
        heldUpper = upper;
        // Keeps the range from turning upside down by moving the other end along. In a range of 0
        // to 1000, a lower bound of 2000 alone gives 2000 to 2000; if both bounds come in crossed,
        // the lower one wins because it is handled last.
        if (heldLower > heldUpper)
            heldLower = heldUpper.load();
        bar.SendMessage(PBM_SETRANGE32, heldLower, heldUpper);
    }
    if (IsBoundValue(lower) && lower != heldLower)
    {
        heldLower = lower;
        if (heldUpper < heldLower)
            heldUpper = heldLower.load();
        bar.SendMessage(PBM_SETRANGE32, heldLower, heldUpper);
    }
    if (position == -3)
    {
        inUse = TRUE;
        bar.ShowWindow(SW_SHOW);
    }
    else if (position == -2)
    {
        inUse = FALSE;
        // A bar that is given up goes back to its lower bound before it is hidden, so it is empty
        // when it is next claimed.
        if (heldPosition != heldLower)
        {
            heldPosition = heldLower.load();
            bar.SendMessage(PBM_SETPOS, heldPosition, 0);
        }
        bar.ShowWindow(SW_HIDE);
    }
    else if (position != -1 && position != heldPosition)
    {
        heldPosition = position;
        bar.SendMessage(PBM_SETPOS, position, 0);
    }
}

void CStatusDialog::OnSetStatusMessage(SetStatusMessageParamClass* request)
{
    if (request == NULL)
        return;
    // One request carries commands for all four lines and both bars, and its placeholders serve
    // every line. The message line is plain text; the other three are shortened like paths.
    ApplyLine(request->m_messageCommand, request->m_messageKey, *request, kMessageLine, m_messageText,
              m_messageInUse, FALSE);
    ApplyLine(request->m_whoCommand, request->m_whoKey, *request, kWhoLine, m_whoText, m_whoInUse, TRUE);
    ApplyLine(request->m_whatCommand, request->m_whatKey, *request, kWhatLine, m_whatText, m_whatInUse, TRUE);
    ApplyLine(request->m_whereCommand, request->m_whereKey, *request, kWhereLine, m_whereText, m_whereInUse,
              TRUE);
    ApplyBar(request->m_bar1Upper, request->m_bar1Lower, request->m_bar1Position, m_upperBar, m_bar1Upper,
             m_bar1Lower, m_bar1Position, m_bar1InUse);
    ApplyBar(request->m_bar2Upper, request->m_bar2Lower, request->m_bar2Position, m_lowerBar, m_bar2Upper,
             m_bar2Lower, m_bar2Position, m_bar2InUse);
    // Posted after everything has been applied, so a sender that waits for it knows its values
    // have reached the controls.
    PostAnswer(request, kStatusSetMessageDone, NULL);
}

// Asks the user and passes the decision on; the dialog itself stays open until the worker reports
// its end. Once the job is cancelled, further clicks do nothing.
void CStatusDialog::OnCancelButton()
{
    if (m_record.cancelled)
        return;
    // Tells the worker to pause while the question is open. If its thread has ended by the time of
    // one of these posts, the post just fails.
    PostToThread(m_workerThreadId, kStatusHold, NULL);
    const int answer = MessageBoxByKey(m_cancelQuestionKey.GetString(), NULL, MB_YESNO, static_cast<UINT>(-1));
    if (answer == IDYES)
    {
        // Set before the stop is posted; it also decides the dialog's result and makes
        // OnThreadRequest pass the stop on to other senders.
        m_record.cancelled = TRUE;
        m_cancelButton.EnableWindow(FALSE);
        PostToThread(m_workerThreadId, kStatusStop, NULL);
    }
    // Sent after either answer, since the worker was told to hold. After a Yes it is queued behind
    // the stop, so the worker meets the stop first.
    PostToThread(m_workerThreadId, kStatusResume, NULL);
}
