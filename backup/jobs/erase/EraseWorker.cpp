/*
 * Erases a rewritable disc on a worker thread and reports through the status dialog.
 * EraseThreadProc calls EraseJob::Run, which finds the recorder, repeats CheckMedium until a disc
 * may be erased, and then has Erase call the engine. Failures leave by exception, and
 * EraseJob::End follows success and failure alike. While OveBlank runs, the engine's callback and
 * the ticker both feed the dialog; the callback finds them through two global pointers. The
 * insert-disc box has callbacks of its own, which share the drive and its lock flag with the job.
 */
#include "EraseWorker.h"

#include <atomic>
#include <new>
#include <string.h>
#include <mmsystem.h>

#include "CommonThreadErrorClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DiscClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "EraseProgressTicker.h"
#include "OvEngineClass.h"
#include "StatusDialog.h"

namespace
{
// This is simply the first button of a box: Cancel in the questions, but OK in the closing success
// message.
const int kCancelButton = CCustomMessageBox::kButton1;
const int kSecondButton = CCustomMessageBox::kButton2;
const int kThirdButton = CCustomMessageBox::kButton3;
// Not a button: OnEraseInsertDiscPoll sends this command to the box when it finds a disc, and
// AskForDisc recognizes it as the answer.
const int kMediumArrived = CCustomMessageBox::kCloseCommand;
const int kWarningIcon = 32515;
const int kInformationIcon = 32516;
const DWORD kPollInterval = 1000;

// Disc record: byte 70 and the packet-written bit of the disc state's low byte.
const BYTE kDvdRamFlag = 0x80;
const DWORD kPacketWrittenState = 0x10;

// The worker the progress callback reports to; set only while OveBlank runs.
std::atomic<EraseThreadClass*> g_runningEraseWorker{NULL};
// The elapsed-time display of the running erase, told when the engine moves the bar itself.
std::atomic<EraseProgressTicker*> g_runningEraseTicker{NULL};

// Registered for the erase, so that the engine's queries get TRUE at once and the user is not
// asked.
int OVAPI AnswerEveryQueryYes(void*)
{
    return TRUE;
}

BOOL ReadDiscInfo(int handle, _tagCdrDiscInfo& info)
{
    // Cleared first, so that fields the engine does not fill read as 0.
    memset(&info, 0, sizeof(info));
    return OV_ENGINE(CdrGetDiscInfo)(handle, &info) != 0;
}

// Locks or unlocks the tray, keeping the drive's flag in step when the call works.
void SetMediumLock(DriveClass& drive, int lock)
{
    if (OvEngineClass::PreventAllow(drive.m_hRecorder, lock, 0) != 0)
        drive.m_bMediumLocked = lock;
}

// Closes an open tray and locks it, or unlocks and opens a closed one; the lock state found
// before is put back.
void ToggleTray(DriveClass& drive)
{
    const int handle = drive.m_hRecorder;
    const int wasLocked = drive.m_bMediumLocked;
    if (OV_ENGINE(CdrIsTrayOpen)(handle)) {
        OV_ENGINE(CdrLoadEject)(handle, 1);
        drive.PreventMediumRemoval(1, 0);
    } else {
        drive.PreventMediumRemoval(0, 0);
        OvEngineClass::LoadEject(handle, 0);
    }
    if (OV_ENGINE(CdrPreventAllow)(handle, wasLocked, 0) != 0)
        drive.m_bMediumLocked = wasLocked;
}

class EraseJob
{
public:
    EraseJob(EraseThreadClass& thread, EraseJobParam& param) : m_thread(thread), m_param(param), m_drive(NULL) {}

    void Run();
    void End();

private:
    void Fail(const char* key);
    BOOL CheckMedium(BOOL skipChecks);
    void AskForDisc();
    void CheckMinimumBlanking();
    void Erase();

    EraseThreadClass& m_thread;
    EraseJobParam& m_param;
    DriveClass* m_drive;
};

// Does not return: it shows the message and then throws to EraseThreadProc. Callers rely on this,
// as Run does when it uses the drive straight after its NULL test.
void EraseJob::Fail(const char* key)
{
    m_thread.ShowMainAlert(key, NULL, MB_OK | MB_ICONWARNING, 0, NULL);
    THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
}

void EraseJob::Run()
{
    // The high bit of GetAsyncKeyState means that the key is down now. Shift skips the questions
    // about blank discs and minimum blanking, but not the test for a rewritable disc.
    const BOOL skipChecks = m_param.isShiftDown != NULL ? m_param.isShiftDown()
                                                        : (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    if (StatusThreadRecord* record = m_thread.GetRecord()) {
        if (record->dialog != NULL) {
            record->dialog->m_cancelQuestionKey = "IDS_MESSAGEBOX_ASK_CANCEL_ERASE_JOB";
            record->dialog->m_runningWorker = &m_thread;
        }
    }
    m_thread.EnableCancelButton(FALSE);
    m_thread.SetStatusMessage("IDS_ERASE_MESSAGE_GETTING_DISC_INFORMATION", NULL, TRUE);

    const DriveInfoClass* info = m_param.driveInfo;
    // A negative number means that no recorder is chosen; it ends in the same message as a number
    // that matches no drive.
    DriveClass* drive = info != NULL && info->m_nDriveNumber >= 0 ? DriveClass::FindDriveById(info->m_nDriveNumber)
                                                                   : NULL;
    if (drive == NULL)
        Fail("IDS_MESSAGEBOX_ERASE_JOB_DRIVE_NOT_SELECTED");
    if (!drive->IsSelected()) {
        CString name;
        drive->GetDisplayName(name);
        m_thread.ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", name,
                                      MB_OK | MB_ICONWARNING, 0, NULL);
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    // Set only after the checks above, because End unlocks and ejects whatever recorder is stored
    // here. A job that fails earlier leaves the tray alone.
    m_drive = drive;

    // FALSE means that the disc was sent out or a new one was asked for, so the medium must be
    // read afresh. The loop is left by TRUE or by an exception.
    while (!CheckMedium(skipChecks))
        ;
    Erase();
}

// One pass of the medium loop; TRUE when the erase may follow.
BOOL EraseJob::CheckMedium(BOOL skipChecks)
{
    const int handle = m_drive->m_hRecorder;
    // Locked before reading, so that the disc examined here is still the one in the tray when the
    // erase begins.
    SetMediumLock(*m_drive, 1);
    _tagCdrDiscInfo info;
    if (ReadDiscInfo(handle, info) && info.dwDiscState != OV_DISC_NOT_USABLE) {
        if (info.bRewritableCd == 0) {
            // The tray opens before the message, so the disc can be changed while the message is
            // up. The next pass reads whatever is inside by then.
            m_drive->PreventMediumRemoval(0, 0);
            OvEngineClass::LoadEject(handle, 0);
            m_thread.ShowMainAlert("IDS_MESSAGEBOX_ERASE_JOB_NOT_REWRITABLE_MEDIUM_INSERTED", NULL,
                                   MB_OK | MB_ICONWARNING, 0, NULL);
            return FALSE;
        }
        if (skipChecks)
            return TRUE;
        // A blank disc with cDvdWriteFlags 0 ends the job, and full blanking goes ahead unasked.
        // With minimum blanking, Yes switches to full blanking and No gives the disc back for a
        // new pass.
        if (info.dwDiscState == OV_DISC_BLANK) {
            if (info.cDvdWriteFlags == 0)
                Fail("IDS_MESSAGEBOX_ERASE_JOB_BLANK_MEDIUM_INSERTED_LOW_SPEED");
            if (m_param.eraseMode == kEraseFullBlanking)
                return TRUE;
            if (m_param.eraseMode == kEraseMinimumBlanking) {
                const int answer = m_thread.ShowMainAlert("IDS_MESSAGEBOX_ERASE_JOB_BLANK_MEDIUM_INSERTED_HIGH_SPEED",
                                                          NULL, MB_YESNO | MB_ICONQUESTION, 0, NULL);
                if (answer == IDYES) {
                    m_param.eraseMode = kEraseFullBlanking;
                    return TRUE;
                }
                if (answer == IDNO) {
                    m_drive->PreventMediumRemoval(0, 0);
                    OvEngineClass::LoadEject(handle, 0);
                    return FALSE;
                }
            }
        }
        CheckMinimumBlanking();
        return TRUE;
    }
    // Reached when the engine gives no disc information or calls the disc unusable, which includes
    // an empty tray.
    AskForDisc();
    return FALSE;
}

void EraseJob::AskForDisc()
{
    const int handle = m_drive->m_hRecorder;
    // Unlocked first, since the eject needs a released medium.
    SetMediumLock(*m_drive, 0);
    OvEngineClass::LoadEject(handle, 0);
    CString name;
    m_drive->GetDisplayName(name);
    CustomMessageBoxParamClass ask;
    ask.m_messageKey = "IDS_MESSAGEBOX_ERASE_JOB_PLEASE_INSERT_DISC";
    ask.m_placeholderName = "--RECORDER NAME--";
    ask.m_placeholderValue = name;
    ask.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    ask.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
    ask.m_systemIconId = kWarningIcon;
    ask.m_enterButtonId = -1;
    ask.m_escapeButtonId = kCancelButton;
    ask.m_buttonCallback = &OnEraseTrayButton;
    ask.m_timerCallback = &OnEraseInsertDiscPoll;
    // Both callbacks receive this drive as their context and cast it back to DriveClass, so no
    // other type may be passed here.
    ask.m_userData = m_drive;
    const CustomMessageBoxResultClass answer = m_thread.ShowCustomMessageBox(ask);
    // After the poll's answer CheckMedium returns FALSE, and the loop examines the new disc from
    // the start. Any other answer cancels the job.
    if (answer.m_button == kMediumArrived) {
        if (OV_ENGINE(CdrIsTrayOpen)(handle)) {
            OV_ENGINE(CdrLoadEject)(handle, 1);
            m_drive->PreventMediumRemoval(1, 0);
        }
        return;
    }
    THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

void EraseJob::CheckMinimumBlanking()
{
    if (m_param.eraseMode != kEraseMinimumBlanking)
        return;
    // Only the flag changes here; these lines send no lock command to the drive. It reads 0 while
    // DiscClass works with the recorder and gets its old value back afterwards, so a return added
    // in between would have to restore it too.
    const int locked = m_drive->m_bMediumLocked;
    m_drive->m_bMediumLocked = 0;
    BOOL dvdRam = FALSE;
    BOOL packetWritten = FALSE;
    // When the disc cannot be opened or has no information, both results stay FALSE and minimum
    // blanking goes on without a question.
    if (DiscClass* disc = DiscClass::OpenDiscQuick(m_drive)) {
        if (const _tagCdrDiscInfo* info = disc->GetDiscInfo()) {
            const BYTE flags = static_cast<BYTE>(info->cDvdWriteFlags);
            // Flags of 0x81 contain 0x80 and count as DVD-RAM, while 0x01 does not. In the same
            // way a disc state of 0x12 contains 0x10 and counts as packet-written.
            dvdRam = flags != 0 && (flags & kDvdRamFlag) != 0;
            packetWritten = (info->dwDiscState & 0xFF & kPacketWrittenState) != 0;
        }
        DiscClass::CloseDisc(disc);
    }
    m_drive->m_bMediumLocked = locked;
    if (!dvdRam && !packetWritten)
        return;
    CustomMessageBoxParamClass ask;
    // A disc that meets both conditions gets the DVD-RAM message.
    ask.m_messageKey = dvdRam ? "IDS_MESSAGEBOX_ERASE_JOB_VERIFYLESS_DVDRAM" : "IDS_MESSAGEBOX_ERASE_JOB_PACKET_WRITE";
    ask.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    ask.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_FULL_BLANKING_BUTTON";
    ask.m_button3Key = "IDS_CUSTOM_MESSAGEBOX_MINIMUM_BLANKING_BUTTON";
    ask.m_systemIconId = kWarningIcon;
    ask.m_enterButtonId = -1;
    ask.m_escapeButtonId = -1;
    const int answer = m_thread.ShowCustomMessageBox(ask).m_button;
    // The second button switches to full blanking and the third keeps minimum blanking. Any other
    // answer ends the job, with no further alert, because the handler for kFailed shows none.
    if (answer == kSecondButton)
        m_param.eraseMode = kEraseFullBlanking;
    else if (answer != kThirdButton)
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
}

void EraseJob::Erase()
{
    // OveBlank gets 1 for minimum and 0 for full blanking. Another mode, such as the 0 from before
    // the page has set its controls up, leaves -1 and ends the job before OveBlank is called.
    int kind = -1;
    if (m_param.eraseMode == kEraseMinimumBlanking)
        kind = 1;
    else if (m_param.eraseMode == kEraseFullBlanking)
        kind = 0;
    if (kind < 0)
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    const int handle = m_drive->m_hRecorder;
    SetMediumLock(*m_drive, 1);
    m_thread.SetStatusMessage("IDS_ERASE_MESSAGE_ERASING", NULL, TRUE);
    // Set before the callback is registered, because OnEraseProgress drops events while this
    // pointer is NULL.
    g_runningEraseWorker = &m_thread;
    OV_ENGINE(OveProgressRegisterCallBack)(&OnEraseProgress);
    OV_ENGINE(OveRegisterQueryCallBack)(&AnswerEveryQueryYes);
    // Declared outside the block, so that the ticker is stopped and destroyed before a failure or
    // success message appears.
    BOOL erased = FALSE;
    {
        EraseProgressTicker ticker(m_thread);
        g_runningEraseTicker = &ticker;
        ticker.Start();
        erased = OV_ENGINE(OveBlank)(handle, kind) != 0;
        ticker.Stop();
        // Cleared while the ticker still exists, because the object is destroyed at the end of
        // this block.
        g_runningEraseTicker = NULL;
    }
    if (!erased)
        Fail("IDS_MESSAGEBOX_ERASE_JOB_FAILED_TO_ERASE");
    // The tray is still locked while this box is up; End opens it after the user has answered.
    CustomMessageBoxParamClass done;
    done.m_messageKey = "IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED";
    done.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    done.m_systemIconId = kInformationIcon;
    done.m_enterButtonId = kCancelButton;
    done.m_escapeButtonId = kCancelButton;
    m_thread.ShowCustomMessageBox(done);
}

void EraseJob::End()
{
    // Also runs for jobs that never reached Erase. The callbacks are taken off the engine first,
    // and only then are the pointers cleared that OnEraseProgress reads.
    OV_ENGINE(OveProgressRegisterCallBack)(NULL);
    OV_ENGINE(OveRegisterQueryCallBack)(NULL);
    g_runningEraseWorker = NULL;
    g_runningEraseTicker = NULL;
    if (m_drive != NULL) {
        SetMediumLock(*m_drive, 0);
        OvEngineClass::LoadEject(m_drive->m_hRecorder, 0);
    }
}

// Shown for every exception that ends the job, not only when the user cancels.
void ShowCanceling(EraseThreadClass& thread)
{
    thread.EnableCancelButton(FALSE);
    thread.SetStatusTexts("IDS_ERASE_MESSAGE_CANCELING", NULL, NULL, NULL, NULL, TRUE);
}
}

UINT EraseThreadProc(LPVOID record)
{
    EraseThreadClass thread(static_cast<StatusThreadRecord*>(record));
    EraseJobParam* param = thread.GetRecord() != NULL ? static_cast<EraseJobParam*>(thread.GetRecord()->parameter)
                                                      : NULL;
    // Without a parameter there is no job to clean up, so End is not needed on this path.
    if (param == NULL)
        return 0;
    // The questions in CheckMedium and CheckMinimumBlanking may change the mode in the page's own
    // structure. The saved value goes back in after End, whether the job succeeded or not.
    const int savedMode = param->eraseMode;
    EraseJob job(thread, *param);
    try {
        job.Run();
    } catch (const CommonThreadErrorClass& error) {
        // Fail and the recorder check have shown their own message before throwing, so only
        // kNoMemory still needs an alert here.
        ShowCanceling(thread);
        if (error.code == CommonThreadErrorClass::kNoMemory)
            thread.ShowMainAlert("IDS_MESSAGEBOX_ERASE_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL, MB_OK | MB_ICONWARNING, 0,
                                 NULL);
    } catch (CMemoryException* error) {
        // MFC throws exceptions as pointers, which the handler has to free with Delete. This
        // handler must stay ahead of the one for CException, a base class, which would otherwise
        // take the memory error and show no alert.
        error->Delete();
        ShowCanceling(thread);
        thread.ShowMainAlert("IDS_MESSAGEBOX_ERASE_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL, MB_OK | MB_ICONWARNING, 0, NULL);
    } catch (const std::bad_alloc&) {
        ShowCanceling(thread);
        thread.ShowMainAlert("IDS_MESSAGEBOX_ERASE_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL, MB_OK | MB_ICONWARNING, 0, NULL);
    } catch (CException* error) {
        error->Delete();
        ShowCanceling(thread);
    } catch (...) {
        ShowCanceling(thread);
    }
    job.End();
    param->eraseMode = savedMode;
    return 0;
}

BOOL OnEraseTrayButton(CCustomMessageBox*, void* context, int buttonId)
{
    // Reacts to the tray button only. ToggleTray goes by the state of the tray, so the same button
    // also opens a closed one.
    if (buttonId != kSecondButton || context == NULL)
        return FALSE;
    ToggleTray(*static_cast<DriveClass*>(context));
    return TRUE;
}

void OnEraseInsertDiscPoll(CCustomMessageBox* box, void* context)
{
    if (box == NULL || context == NULL)
        return;
    const DWORD now = ::timeGetTime();
    // The box's start time doubles as the time of the last poll, so the drive is asked at most
    // about once a second, however often the box calls. The unsigned difference also holds across
    // a wrap of timeGetTime.
    if (now - box->m_param.m_timerStartTime <= kPollInterval)
        return;
    box->m_param.m_timerStartTime = now;
    DriveClass& drive = *static_cast<DriveClass*>(context);
    const int handle = drive.m_hRecorder;
    // An open tray is left as it is, so that the user can put a disc in.
    if (OV_ENGINE(CdrIsTrayOpen)(handle))
        return;
    _tagCdrDiscInfo info;
    if (ReadDiscInfo(handle, info) && info.dwDiscState != OV_DISC_NOT_USABLE) {
        // Closes the box with the answer that AskForDisc waits for. Nothing may use the box after
        // this call, hence the return.
        box->SendMessage(WM_COMMAND, kMediumArrived, 0);
        return;
    }
    // The tray is closed but holds no usable disc, so it is unlocked and opened again for another
    // try.
    if (OV_ENGINE(CdrPreventAllow)(handle, 0, 0) != 0)
        drive.m_bMediumLocked = 0;
    OV_ENGINE(CdrLoadEject)(handle, 0);
}

int OVAPI OnEraseProgress(void* record)
{
    // Read once into a local variable, so that the NULL test and the calls below use the same
    // pointer even if End clears the global meanwhile.
    EraseThreadClass* worker = g_runningEraseWorker;
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    if (worker == NULL || event == NULL)
        return 1;
    // One byte longer than the engine's field, because a text that fills the whole field would
    // have no closing zero.
    char text[sizeof(event->szText) + 1];
    memcpy(text, event->szText, sizeof(event->szText));
    text[sizeof(event->szText)] = 0;
    const int value = static_cast<int>(event->dwValue);
    switch (event->dwCode) {
    case OV_PROGRESS_WHO:
        worker->SetWhoText("IDS_STATUS_MESSAGE_WHO_REPLACE_STRING", "--REPLACE WHO--", text, TRUE);
        break;
    case OV_PROGRESS_WHAT:
        worker->SetWhatText("IDS_STATUS_MESSAGE_WHAT_REPLACE_STRING", "--REPLACE WHAT--", text, TRUE);
        break;
    case OV_PROGRESS_WHERE:
        worker->SetWhereText("IDS_STATUS_MESSAGE_WHERE_REPLACE_STRING", "--REPLACE WHERE--", text, TRUE);
        break;
    case OV_PROGRESS_UPPER_SHOW:
        // The range must fit the positions that arrive later: with 0 to 1000, a position of 250
        // fills a quarter of the bar.
        worker->SetProgress1Range(0, 1000);
        worker->ShowProgress1(TRUE);
        break;
    case OV_PROGRESS_UPPER_HIDE:
        worker->ShowProgress1(FALSE);
        break;
    case OV_PROGRESS_UPPER_POS:
        // The ticker is told before the bar moves, so that its next tick leaves the bar to the
        // engine. The lower bar needs no such step, as the ticker does not touch it.
        if (EraseProgressTicker* ticker = g_runningEraseTicker)
            ticker->EnginePositionSeen();
        worker->SetProgress1Pos(value, FALSE);
        break;
    case OV_PROGRESS_LOWER_SHOW:
        worker->SetProgress2Range(0, 1000);
        worker->ShowProgress2(TRUE);
        break;
    case OV_PROGRESS_LOWER_HIDE:
        worker->ShowProgress2(FALSE);
        break;
    case OV_PROGRESS_LOWER_POS:
        worker->SetProgress2Pos(value, FALSE);
        break;
    default:
        break;
    }
    return 1;
}
