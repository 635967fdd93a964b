/*
 * Lets a worker thread use a status dialog that lives in another thread. Each operation wraps its
 * data in a request object, posts it to the dialog's window and normally waits for the matching
 * answer in the thread's own message queue. The same queue brings stop, hold and resume, which are
 * recorded in flags whenever it is read. Once the job is stopped or the dialog is gone, questions
 * return default values instead of blocking. Text and progress updates are thinned out by time, so
 * that a busy job does not spend its time waiting for the display.
 */
#include "CommonThreadClass.h"
#include <mmsystem.h>
#include "StatusDialog.h"
#include "ThreadMessageClasses.h"
#include "UIString.h"

namespace
{
const DWORD kThrottleMs = 50;
// Also bounds how long a wait can overlook that the dialog window has closed.
const DWORD kPollMs = 10;

enum { kMessageLine, kWhoLine, kWhatLine, kWhereLine };

// Adds to the target: equal keys are overwritten and others stay. An empty source gives a NULL
// start position and changes nothing.
void CopyMap(const CMapStringToString& source, CMapStringToString& target)
{
    POSITION position = source.GetStartPosition();
    while (position != NULL)
    {
        CString key, value;
        source.GetNextAssoc(position, key, value);
        target.SetAt(key, value);
    }
}

// Relies on the control codes forming one unbroken range. The objects of codes in this range are
// not deleted here, so a code that carries an object must not be numbered between them.
BOOL IsControlCode(UINT code)
{
    return code >= kStatusStop && code <= kStatusResume;
}

// The restore browser sends these when the user acts, not in reply to a request of the thread.
BOOL IsBrowserRequest(UINT code)
{
    return code == kStatusRestoreBrowseClosed || code == kStatusRestoreFiles;
}
}

// Must run on the worker thread itself, since the message queue belongs to the thread that creates
// it.
CommonThreadClass::CommonThreadClass(StatusThreadRecord* record)
    : m_record(record),
      m_stop(FALSE),
      m_hold(FALSE),
      m_updateAll(FALSE),
      m_noDialog(FALSE)
{
    m_textTime = m_bar1Time = m_bar2Time = ::timeGetTime();
    MSG message;
    ::PeekMessage(&message, NULL, WM_USER, WM_USER, PM_NOREMOVE);
    // Without a usable dialog the job counts as stopped from the start. m_noDialog also guards
    // each later use of m_record, which may be NULL here.
    if (m_record == NULL || m_record->dialog == NULL || !m_record->dialog->WaitForWindow())
    {
        m_noDialog = TRUE;
        m_stop = TRUE;
    }
}

CommonThreadClass::~CommonThreadClass()
{
    // Answers that nobody will wait for any more are freed here rather than lost with the queue.
    MSG message;
    while (::PeekMessage(&message, NULL, WM_STATUS_ANSWER, WM_STATUS_ANSWER, PM_REMOVE))
    {
        if (!IsControlCode(static_cast<UINT>(message.wParam)))
            delete reinterpret_cast<ThreadMessageBaseClass*>(message.lParam);
    }
    for (const auto& kept : m_kept)
        delete kept.second;
    // Posted last, after the remaining answers and kept requests are freed. No answer is awaited,
    // and nothing is sent when the dialog is already known to be gone.
    if (!m_noDialog)
        ::PostMessage(m_record->dialog->GetSafeHwnd(), WM_STATUS_REQUEST, kStatusJobEnded, 0);
}

// Takes ownership of the request in every case: it is deleted here when posting fails and
// otherwise travels with the message. The caller must not touch it afterwards.
BOOL CommonThreadClass::PostRequest(UINT code, ThreadMessageBaseClass* request)
{
    HWND dialog = m_noDialog ? NULL : m_record->dialog->GetSafeHwnd();
    if (dialog == NULL || !::PostMessage(dialog, WM_STATUS_REQUEST, code, reinterpret_cast<LPARAM>(request)))
    {
        delete request;
        return FALSE;
    }
    return TRUE;
}

// On TRUE the caller owns the answer and deletes it. On FALSE the answer stays NULL, so callers
// can delete it without a check. If a stop ends the wait early, an answer arriving later is freed
// by a later read of the queue or by the destructor.
BOOL CommonThreadClass::Exchange(UINT requestCode, ThreadMessageBaseClass* request, UINT answerCode,
                                 ThreadMessageBaseClass** answer)
{
    *answer = NULL;
    if (!PostRequest(requestCode, request))
        return FALSE;
    UINT code = 0;
    return WaitForAnswer(answerCode, &code, answer);
}

// Reads at most one message and never blocks. Control codes change the flags and are still
// returned with TRUE, so a caller sees them like any other code. Hold is only recorded; the waits
// in this class do not pause for it.
BOOL CommonThreadClass::PeekThreadMessage(UINT* outCode, ThreadMessageBaseClass** outObject)
{
    MSG message;
    if (!::PeekMessage(&message, NULL, 0, 0, PM_REMOVE))
        return FALSE;
    if (message.message != WM_STATUS_ANSWER)
        return FALSE;
    const UINT code = static_cast<UINT>(message.wParam);
    if (code == kStatusStop)
        m_stop = TRUE;
    else if (code == kStatusHold)
        m_hold = TRUE;
    else if (code == kStatusResume)
        m_hold = FALSE;
    *outCode = code;
    *outObject = reinterpret_cast<ThreadMessageBaseClass*>(message.lParam);
    return TRUE;
}

// Handles a single message per call, so several queued messages need several calls. With take
// FALSE the queue and the flags stay as they are.
void CommonThreadClass::PollMessages(BOOL take)
{
    if (!take)
        return;
    UINT code = 0;
    ThreadMessageBaseClass* object = NULL;
    if (PeekThreadMessage(&code, &object))
        KeepOrDelete(code, object);
}

// An answer nobody waits for is freed; a browser request is kept for the wait that wants it.
void CommonThreadClass::KeepOrDelete(UINT code, ThreadMessageBaseClass* object)
{
    if (IsBrowserRequest(code))
        m_kept.push_back(std::make_pair(code, object));
    else if (!IsControlCode(code))
        delete object;
}

BOOL CommonThreadClass::WaitForAnswer(UINT code, UINT* outCode, ThreadMessageBaseClass** outObject)
{
    return WaitForEitherAnswer(code, code, outCode, outObject);
}

// Looks first through the kept browser requests, oldest first, then reads the queue until one of
// the two codes arrives. FALSE means that the dialog is gone or, for most codes, that the job was
// stopped. The caller owns the returned object.
BOOL CommonThreadClass::WaitForEitherAnswer(UINT code1, UINT code2, UINT* outCode,
                                            ThreadMessageBaseClass** outObject)
{
    // Waiting for the cancel button's confirmation goes on after a stop; only a missing or closed
    // dialog ends it without an answer.
    const BOOL stopEndsWait = code1 != kStatusCancelButtonSet && code2 != kStatusCancelButtonSet;
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept)
    {
        if (kept->first == code1 || kept->first == code2)
        {
            *outCode = kept->first;
            *outObject = kept->second;
            // Leaving the list hands the object to the caller; otherwise the destructor would
            // delete it a second time.
            m_kept.erase(kept);
            return TRUE;
        }
    }
    for (;;)
    {
        if (!m_noDialog && m_record->dialog->IsWindowClosed())
        {
            // The window went before the job ended: nobody is left to answer.
            m_noDialog = TRUE;
            // Setting the stop flag too makes the later questions return at once and lets the job
            // see that it should end.
            m_stop = TRUE;
        }
        if (m_noDialog)
            return FALSE;
        UINT code = 0;
        ThreadMessageBaseClass* object = NULL;
        if (PeekThreadMessage(&code, &object))
        {
            if (code == code1 || code == code2)
            {
                *outCode = code;
                *outObject = object;
                return TRUE;
            }
            KeepOrDelete(code, object);
        }
        // Tested after the queue was read, so an answer that is next in the queue still wins over
        // a stop that was set earlier.
        if (stopEndsWait && m_stop)
            return FALSE;
        // Waits at most one poll interval, but wakes as soon as the answer is posted.
        ::MsgWaitForMultipleObjectsEx(0, NULL, kPollMs, QS_ALLPOSTMESSAGE, MWMO_INPUTAVAILABLE);
    }
}

CString CommonThreadClass::GetExtString(int, const char* key)
{
    ThreadMessageBaseClass* answer = NULL;
    CString text;
    if (m_stop)
        return text;   // the wait would end at once; an answer posted first must not win by chance
    if (Exchange(kStatusGetString, new GetExtStringParamClass(key), kStatusGetStringResult, &answer))
    {
        // The cast yields NULL for an answer of another type, and the text then stays empty, just
        // as it does without an answer.
        if (GetExtStringResultParamClass* result = dynamic_cast<GetExtStringResultParamClass*>(answer))
            text = result->m_text;
    }
    delete answer;
    return text;
}

void CommonThreadClass::GetExtString(CString& text, int unused, const char* key)
{
    text = GetExtString(unused, key);
}

CString CommonThreadClass::ChooseFolder(int specified, const CString& documentName, int documentNumber)
{
    ThreadMessageBaseClass* answer = NULL;
    CString folder;
    if (m_stop)
        return folder;   // a stopped job asks nothing whose answer it would ignore
    if (Exchange(kStatusChooseFolder, new ChooseFolderParamClass(specified, documentName, documentNumber),
                 kStatusChooseFolderResult, &answer))
    {
        if (ChooseFolderResultParamClass* result = dynamic_cast<ChooseFolderResultParamClass*>(answer))
            folder = result->m_folder;
    }
    delete answer;
    return folder;
}

// Returns IDOK when the job is stopped or no answer comes, so the caller cannot tell this from a
// user pressing OK. Alerts whose default button has consequences need a check of the stop flag as
// well.
int CommonThreadClass::ShowMainAlert(const char* key, const CMapStringToString* placeholders, UINT type,
                                     UINT helpId, const char* additionalInfoKey)
{
    if (m_stop)
        return IDOK;
    ShowMainAlertParamClass* request = new ShowMainAlertParamClass(key, type, helpId);
    if (placeholders != NULL || additionalInfoKey != NULL)
    {
        // The request gets its own map because it is read in another thread, while the caller's
        // map may be gone or changed once a stop ends the wait.
        request->m_placeholders = new CMapStringToString(10);
        if (placeholders != NULL)
            CopyMap(*placeholders, *request->m_placeholders);
        if (additionalInfoKey != NULL)
            request->m_placeholders->SetAt(EXTMESSAGEBOX_ADDITIONAL_INFO_KEY, additionalInfoKey);
    }
    ThreadMessageBaseClass* answer = NULL;
    int button = IDOK;
    if (Exchange(kStatusShowAlert, request, kStatusShowAlertResult, &answer))
    {
        if (ShowAlertResultParamClass* result = dynamic_cast<ShowAlertResultParamClass*>(answer))
            button = result->m_button;
    }
    delete answer;
    return button;
}

int CommonThreadClass::ShowMainAlertReplace(const char* key, const char* placeholder, const char* value, UINT type,
                                            UINT helpId, const char* additionalInfoKey)
{
    if (m_stop)
        return IDOK;
    // The additional info travels only as an entry of the placeholder map, so this case goes
    // through ShowMainAlert. There the pair is added only if both halves are given.
    if (additionalInfoKey != NULL)
    {
        CMapStringToString placeholders(10);
        if (placeholder != NULL && value != NULL)
            placeholders.SetAt(placeholder, value);
        return ShowMainAlert(key, &placeholders, type, helpId, additionalInfoKey);
    }
    ShowMainAlertParamClass* request = new ShowMainAlertParamClass(key, type, helpId);
    if (placeholder != NULL)
        request->m_placeholder = new CString(placeholder);
    if (value != NULL)
        request->m_value = new CString(value);
    ThreadMessageBaseClass* answer = NULL;
    int button = IDOK;
    if (Exchange(kStatusShowAlert, request, kStatusShowAlertResult, &answer))
    {
        if (ShowAlertResultParamClass* result = dynamic_cast<ShowAlertResultParamClass*>(answer))
            button = result->m_button;
    }
    delete answer;
    return button;
}

CustomMessageBoxResultClass CommonThreadClass::ShowCustomMessageBox(const CustomMessageBoxParamClass& param)
{
    ThreadMessageBaseClass* answer = NULL;
    CustomMessageBoxResultClass result;
    // A stopped job gets the result as its constructor leaves it, the same as when no answer
    // arrives.
    if (m_stop)
        return result;
    if (Exchange(kStatusCustomMessageBox, new CustomThreadMessageInputParam(param), kStatusCustomMessageBoxResult,
                 &answer))
    {
        if (CustomThreadMessageOutputParam* output = dynamic_cast<CustomThreadMessageOutputParam*>(answer))
        {
            result.m_button = output->m_button;
            result.m_checked = output->m_checked;
        }
    }
    delete answer;
    return result;
}

void CommonThreadClass::ShowCustomMessageBox(CustomMessageBoxResultClass& result,
                                             const CustomMessageBoxParamClass& param)
{
    result = ShowCustomMessageBox(param);
}

// Returns after the dialog has confirmed the change or is gone, even if the job has been stopped
// meanwhile. The return value is TRUE in either case and does not report which one happened.
BOOL CommonThreadClass::EnableCancelButton(BOOL enable)
{
    ThreadMessageBaseClass* answer = NULL;
    Exchange(enable ? kStatusEnableCancel : kStatusDisableCancel, new ThreadMessageBaseClass,
             kStatusCancelButtonSet, &answer);
    delete answer;
    return TRUE;
}

// Waits until the dialog has handled the update, which keeps updates from piling up in its queue.
// Takes over the request. FALSE means it could not be posted or the wait ended without an answer,
// for instance after a stop.
BOOL CommonThreadClass::SendStatus(SetStatusMessageParamClass* request)
{
    ThreadMessageBaseClass* answer = NULL;
    const BOOL done = Exchange(kStatusSetMessage, request, kStatusSetMessageDone, &answer);
    delete answer;
    return done;
}

// One time stamp serves all text lines, so an update of one line also holds back the others. Last
// update at 1000: a call at 1050 is dropped, one at 1051 passes. The unsigned difference stays
// right when the millisecond counter wraps. Passing moves the time stamp, so ask only once per
// update.
BOOL CommonThreadClass::TextThrottled(BOOL force)
{
    const DWORD now = ::timeGetTime();
    if (!force && !m_updateAll && now - m_textTime <= kThrottleMs)
        return TRUE;
    m_textTime = now;
    return FALSE;
}

BOOL CommonThreadClass::SetStatusMessage(const char* key, const CMapStringToString* placeholders, BOOL force)
{
    // A dropped update reports TRUE, so callers do not mistake throttling for a lost dialog.
    if (TextThrottled(force))
        return TRUE;
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    request->m_messageCommand = 0;
    request->m_messageKey = key;
    if (placeholders != NULL)
        CopyMap(*placeholders, request->m_placeholders);
    return SendStatus(request);
}

// Command 0 goes with a new text key, as opposed to the show and hide commands of ShowLine. Any
// line other than who and what lands in the where line, so the message line must not be passed
// here.
BOOL CommonThreadClass::SetLineText(int line, const char* key, const char* placeholder, const char* value,
                                    BOOL force)
{
    if (TextThrottled(force))
        return TRUE;
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    switch (line)
    {
    case kWhoLine: request->m_whoCommand = 0; request->m_whoKey = key; break;
    case kWhatLine: request->m_whatCommand = 0; request->m_whatKey = key; break;
    default: request->m_whereCommand = 0; request->m_whereKey = key; break;
    }
    if (placeholder != NULL)
        request->m_placeholder = placeholder;
    if (value != NULL)
        request->m_value = value;
    return SendStatus(request);
}

// Not throttled: a dropped show or hide would leave the line in the wrong state, whereas a dropped
// text is soon replaced. The command is -3 to show and -2 to hide.
BOOL CommonThreadClass::ShowLine(int line, BOOL show)
{
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    const int command = show ? -3 : -2;
    switch (line)
    {
    case kMessageLine: request->m_messageCommand = command; break;
    case kWhoLine: request->m_whoCommand = command; break;
    case kWhatLine: request->m_whatCommand = command; break;
    default: request->m_whereCommand = command; break;
    }
    return SendStatus(request);
}

BOOL CommonThreadClass::ShowStatusMessage(BOOL show) { return ShowLine(kMessageLine, show); }
BOOL CommonThreadClass::ShowWhoText(BOOL show) { return ShowLine(kWhoLine, show); }
BOOL CommonThreadClass::ShowWhatText(BOOL show) { return ShowLine(kWhatLine, show); }
BOOL CommonThreadClass::ShowWhereText(BOOL show) { return ShowLine(kWhereLine, show); }

BOOL CommonThreadClass::SetWhoText(const char* key, const char* placeholder, const char* value, BOOL force)
{
    return SetLineText(kWhoLine, key, placeholder, value, force);
}

BOOL CommonThreadClass::SetWhatText(const char* key, const char* placeholder, const char* value, BOOL force)
{
    return SetLineText(kWhatLine, key, placeholder, value, force);
}

BOOL CommonThreadClass::SetWhereText(const char* key, const char* placeholder, const char* value, BOOL force)
{
    return SetLineText(kWhereLine, key, placeholder, value, force);
}

// Sends up to three separate updates, each waiting for its answer. A who or what line lacking its
// key or its file name is hidden, while a NULL message key leaves the message line out.
void CommonThreadClass::SetStatusTexts(const char* messageKey, const char* whoKey, const char* whatKey,
                                       const char* whoFileName, const char* whatFileName, BOOL force)
{
    if (TextThrottled(force))
        return;
    // The check above has just renewed the time stamp, so without TRUE here and below these
    // updates would throttle themselves.
    if (messageKey != NULL)
        SetStatusMessage(messageKey, NULL, TRUE);
    if (whoKey != NULL && whoFileName != NULL)
        SetWhoText(whoKey, "--FILE NAME--", whoFileName, TRUE);
    else
        ShowWhoText(FALSE);
    if (whatKey != NULL && whatFileName != NULL)
        SetWhatText(whatKey, "--FILE NAME--", whatFileName, TRUE);
    else
        ShowWhatText(FALSE);
}

// Puts all lines into one request, so the dialog is asked only once. Unlike SetStatusTexts, a line
// with a NULL key is not hidden but left out of the request.
BOOL CommonThreadClass::SetStatusLines(const char* messageKey, const char* whoKey, const char* whatKey,
                                       const char* whereKey, const CMapStringToString& placeholders, BOOL force)
{
    if (TextThrottled(force))
        return TRUE;
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    const struct
    {
        const char* key;
        // References into the request, so the loop below fills the request's own fields.
        int& command;
        CString& target;
    } lines[] = {{messageKey, request->m_messageCommand, request->m_messageKey},
                 {whoKey, request->m_whoCommand, request->m_whoKey},
                 {whatKey, request->m_whatCommand, request->m_whatKey},
                 {whereKey, request->m_whereCommand, request->m_whereKey}};
    for (const auto& line : lines) {
        if (line.key == NULL)
            continue;
        line.command = 0;
        line.target = line.key;
    }
    CopyMap(placeholders, request->m_placeholders);
    return SendStatus(request);
}

BOOL CommonThreadClass::SetProgress1Range(int lower, int upper)
{
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    request->m_bar1Lower = lower;
    request->m_bar1Upper = upper;
    return SendStatus(request);
}

BOOL CommonThreadClass::SetProgress2Range(int lower, int upper)
{
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    request->m_bar2Lower = lower;
    request->m_bar2Upper = upper;
    return SendStatus(request);
}

// Each bar has its own time stamp. With bounds 0 and 100, a position of 40 within 50 ms of the
// last update is dropped, but 0 and 100 still go on, so the bar reaches its ends. Such an end
// position does not renew the time stamp.
void CommonThreadClass::SetProgressPos(int bar, int position, BOOL force)
{
    DWORD& barTime = bar == 1 ? m_bar1Time : m_bar2Time;
    const int lower = bar == 1 ? GetProgress1Lower() : GetProgress2Lower();
    const int upper = bar == 1 ? GetProgress1Upper() : GetProgress2Upper();
    const DWORD now = ::timeGetTime();
    BOOL goOn;
    if (force || now - barTime > kThrottleMs || m_updateAll)
    {
        barTime = now;
        goOn = TRUE;
    }
    else
    {
        // Within the throttle interval only a position at or beyond a bound goes on.
        goOn = !(position > lower && position < upper);
    }
    if (goOn && !m_noDialog)
    {
        const CStatusDialog* dialog = m_record->dialog;
        const BOOL inUse = bar == 1 ? dialog->m_bar1InUse : dialog->m_bar2InUse;
        const int shown = bar == 1 ? dialog->m_bar1Position : dialog->m_bar2Position;
        // A bar in use that already shows the position needs no message; this holds even with
        // force.
        if (inUse && shown == position)
            goOn = FALSE;
    }
    if (!goOn)
        return;
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    if (bar == 1)
        request->m_bar1Position = position;
    else
        request->m_bar2Position = position;
    SendStatus(request);
}

void CommonThreadClass::SetProgress1Pos(int position, BOOL force) { SetProgressPos(1, position, force); }
void CommonThreadClass::SetProgress2Pos(int position, BOOL force) { SetProgressPos(2, position, force); }

// Uses the position field for the commands, -3 to show and -2 to hide, so these two values cannot
// serve as real positions.
BOOL CommonThreadClass::ShowProgress1(BOOL show)
{
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    request->m_bar1Position = show ? -3 : -2;
    return SendStatus(request);
}

BOOL CommonThreadClass::ShowProgress2(BOOL show)
{
    SetStatusMessageParamClass* request = new SetStatusMessageParamClass;
    request->m_bar2Position = show ? -3 : -2;
    return SendStatus(request);
}

// These getters read the dialog's values directly, without a message, which the atomic loads allow
// from this thread. They return 0 once the dialog is known to be missing or closed.
int CommonThreadClass::GetProgress1Upper() const { return m_noDialog ? 0 : m_record->dialog->m_bar1Upper.load(); }
int CommonThreadClass::GetProgress1Lower() const { return m_noDialog ? 0 : m_record->dialog->m_bar1Lower.load(); }
int CommonThreadClass::GetProgress1Pos() const { return m_noDialog ? 0 : m_record->dialog->m_bar1Position.load(); }
int CommonThreadClass::GetProgress2Upper() const { return m_noDialog ? 0 : m_record->dialog->m_bar2Upper.load(); }
int CommonThreadClass::GetProgress2Lower() const { return m_noDialog ? 0 : m_record->dialog->m_bar2Lower.load(); }
int CommonThreadClass::GetProgress2Pos() const { return m_noDialog ? 0 : m_record->dialog->m_bar2Position.load(); }
