// Recording the disc image at commit, and the engine's callbacks while it records.
#include "OVEngineFunctionClass.h"

#include <string.h>

#include "BackupJobHost.h"
#include "BackupRestoreDiscCallbackClass.h"
#include "CommonThreadClass.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DateInfoClass.h"
#include "DiscClass.h"
#include "DiscDirectoryClass.h"
#include "DriveClass.h"
#include "EngineErrorText.h"
#include "OvEngineClass.h"
#include "StatusError.h"
#include "SystemTimeText.h"
#include "UIString.h"

namespace
{
// Text key for what the engine says during a recording; the engine's own words replace its
// "--MESSAGE--" placeholder in the status lines and in the query alert.
const char kBurnDiscKey[] = "IDS_BACKUP_MESSAGE_BURN_DISC";
const int kIsoElementKind = 4;

// The job whose callbacks the engine calls; the engine's callbacks carry no context of their own.
// Written on the worker before the callbacks are registered, read by them; one job at a time.
BackupRestoreCallbackClass* s_currentContext = NULL;
// Heap copy owned here: RecordImage replaces it and Commit deletes it after a failure. While it is
// NULL the engine's report text is dropped.
CString* s_currentLogPath = NULL;
// Set by the progress events. While it is FALSE the progress callback does not wait for a held
// job.
BOOL s_holdAllowed = FALSE;
// Copied from the host when the callbacks are registered. FALSE means an unattended run, in which
// no box may open.
BOOL s_showMessages = TRUE;
// The cancel state the engine last asked for, applied again after each who, what or where line.
BOOL s_cancelEnabled = TRUE;

// NULL outside a recording. The callbacks test for that and answer TRUE without touching anything.
CommonThreadClass* CurrentThread()
{
    return s_currentContext != NULL ? s_currentContext->thread : NULL;
}

// Copies byte by byte because the engine's records are plain byte arrays, in which an offset need
// not be aligned for a 32-bit access.
void PutWord(unsigned char* record, size_t offset, uint32_t value)
{
    memcpy(record + offset, &value, sizeof(value));
}

// Takes one pending message, and more while the job is held.
void TakeMessages(CommonThreadClass* thread, int count)
{
    for (int i = 0; i < count; ++i)
        thread->PollMessages(TRUE);
    // Blocks for as long as the hold lasts. The short sleep in each round keeps the waiting thread
    // from using a whole processor core.
    while (thread->GetHold()) {
        for (int i = 0; i < count; ++i)
            thread->PollMessages(TRUE);
        ::Sleep(10);
    }
}

// Appends bytes to an existing file; a file that cannot be opened gets nothing.
void AppendToFile(const CString& path, const CString& text)
{
    // The file is opened without sharing and closed again on each call, so that the job's own
    // lines and the engine's reports can take turns on the same log. OPEN_EXISTING means a missing
    // log is not created.
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    ::SetFilePointer(file, 0, NULL, FILE_END);
    DWORD written = 0;
    if (text.GetLength() > 0)
        ::WriteFile(file, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, NULL);
    ::CloseHandle(file);
}

CString WideToAnsi(const WCHAR* text)
{
    // The zeroed buffer and the byte held back from the conversion leave a terminator in place.
    // Time zone names, the text passed here, have at most 32 characters and fit.
    char buffer[128] = "";
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof(buffer) - 1, NULL, NULL);
    return buffer;
}

// Turns one engine event into calls on the job's thread object. The result is TRUE except when a
// continue event finds a requested stop, which is how a cancel travels back to the engine. Unknown
// codes are ignored.
int OVAPI EngineProgressCallback(void* record)
{
    CommonThreadClass* thread = CurrentThread();
    if (thread == NULL || record == NULL)
        return TRUE;
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    // The event's text may fill its array without a terminator, so it is copied into a buffer one
    // byte longer and ended there.
    char text[sizeof(event->szText) + 1];
    memcpy(text, event->szText, sizeof(event->szText));
    text[sizeof(event->szText)] = 0;
    int result = TRUE;
    switch (event->dwCode) {
    case OV_PROGRESS_HOLD_POINT: s_holdAllowed = TRUE; break;
    case OV_PROGRESS_WHO:
        thread->SetWhoText(kBurnDiscKey, "--MESSAGE--", text, TRUE);
        thread->EnableCancelButton(s_cancelEnabled);
        break;
    case OV_PROGRESS_WHAT:
        thread->SetWhatText(kBurnDiscKey, "--MESSAGE--", text, TRUE);
        thread->EnableCancelButton(s_cancelEnabled);
        break;
    case OV_PROGRESS_WHERE:
        thread->SetWhereText(kBurnDiscKey, "--MESSAGE--", text, TRUE);
        thread->EnableCancelButton(s_cancelEnabled);
        break;
    case OV_PROGRESS_UPPER_SHOW: thread->ShowProgress1(TRUE); break;
    case OV_PROGRESS_UPPER_HIDE: thread->ShowProgress1(FALSE); break;
    case OV_PROGRESS_UPPER_POS: thread->SetProgress1Pos(static_cast<int>(event->dwValue), FALSE); break;
    case OV_PROGRESS_LOWER_SHOW: thread->ShowProgress2(TRUE); break;
    case OV_PROGRESS_LOWER_HIDE: thread->ShowProgress2(FALSE); break;
    case OV_PROGRESS_LOWER_POS: thread->SetProgress2Pos(static_cast<int>(event->dwValue), FALSE); break;
    // The new state is remembered as well as shown, because the text events above set the button
    // from it again.
    case OV_PROGRESS_CANCEL_ON:
        s_cancelEnabled = TRUE;
        thread->EnableCancelButton(TRUE);
        break;
    case OV_PROGRESS_CANCEL_OFF:
        s_cancelEnabled = FALSE;
        thread->EnableCancelButton(FALSE);
        break;
    // Messages are polled first, so that a stop requested just now is already seen in this answer.
    case OV_PROGRESS_CONTINUE:
        thread->PollMessages(TRUE);
        result = thread->GetStop() ? FALSE : TRUE;
        break;
    case OV_PROGRESS_STATUS_HIDE: thread->ShowStatusMessage(FALSE); break;
    case OV_PROGRESS_TEST_WRITE:
        s_holdAllowed = FALSE;
        thread->SetStatusMessage("IDS_BACKUP_MESSAGE_BURN_DISC_TESTWRITE", NULL, TRUE);
        break;
    // Holding is switched off before the status text changes, so this very event no longer waits
    // at the end of the function. The verify event switches it on again.
    case OV_PROGRESS_WRITE:
        s_holdAllowed = FALSE;
        thread->SetStatusMessage("IDS_BACKUP_MESSAGE_BURN_DISC_WRITE", NULL, TRUE);
        break;
    case OV_PROGRESS_VERIFY:
        s_holdAllowed = TRUE;
        thread->SetStatusMessage("IDS_BACKUP_MESSAGE_BURN_DISC_VERIFY", NULL, TRUE);
        break;
    default: break;
    }
    // A hold pauses the engine at its next event, except while it test-writes or writes.
    if (s_holdAllowed)
        TakeMessages(thread, 2);
    return result;
}

// Answers an engine question with TRUE for OK or Yes and FALSE for Cancel or No. A plain notice
// can only be acknowledged.
int OVAPI EngineQueryCallback(void* record)
{
    CommonThreadClass* thread = CurrentThread();
    if (thread == NULL || record == NULL)
        return TRUE;
    thread->PollMessages(TRUE);
    if (thread->GetStop())
        return TRUE;
    const _tagOvQuery* query = static_cast<const _tagOvQuery*>(record);
    const CString text = query->pszText != NULL ? query->pszText : "";
    // Only the low byte selects the buttons: a kind of 0x0102 counts as 2 and gives Yes and No.
    const int kind = static_cast<int>(query->dwKind & 0xFF);
    UINT type = MB_OK;
    if (kind == 0)
        OV_ENGINE(ReportPrint)(text + "\n");
    else if (kind == 1)
        type = MB_OKCANCEL;
    else if (kind == 2)
        type = MB_YESNO;
    const BOOL question = kind == 1 || kind == 2;
    // An unattended notice is acknowledged at once. One of kind 0 has already been printed to the
    // report above.
    if (!s_showMessages && !question)
        return TRUE;
    // Nobody answers an unattended run: the question goes into the log and is declined, so that
    // the job ends instead of waiting.
    if (!s_showMessages)
    {
        OV_ENGINE(ReportPrint)(text + "\n");
        return FALSE;
    }
    const int answer = thread->ShowMainAlertReplace(kBurnDiscKey, "--MESSAGE--", text, type, static_cast<UINT>(-1), NULL);
    if (answer == IDOK)
        return TRUE;
    if (answer == IDCANCEL)
        return FALSE;
    // IDNO also arrives here and gives FALSE.
    return answer == IDYES;
}

// Builds one set of placeholders and uses it twice, for the report text and for the box. The
// report is printed before the check for an unattended run, so the error is recorded even when no
// box may open.
void ShowEngineErrorReport(const _tagOvErrorReport& report, CommonThreadClass* thread)
{
    CMapStringToString placeholders;
    placeholders.SetAt("--MAIN MESSAGE--", GetEngineErrorText(report));
    placeholders.SetAt("--SENSE--", FormatSenseText(report.pSense));
    placeholders.SetAt("--CDB--", FormatCommandBlockText(report.pCdb, report.dwCdbLength));
    CString logText;
    GetUIString(logText, 0, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_REPORT_ERROR_LOG");
    ReplacePlaceholders(logText, placeholders, TRUE);
    OV_ENGINE(ReportPrint)(logText);
    if (!s_showMessages)
        return;
    CustomMessageBoxParamClass box;
    box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_REPORT_ERROR";
    POSITION position = placeholders.GetStartPosition();
    while (position != NULL) {
        CString key, value;
        placeholders.GetNextAssoc(position, key, value);
        box.m_placeholders.SetAt(key, value);
    }
    box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    box.m_systemIconId = 32513;
    // The box has a single button, so Enter and Escape both close it.
    box.m_enterButtonId = CCustomMessageBox::kButton1;
    box.m_escapeButtonId = CCustomMessageBox::kButton1;
    thread->ShowCustomMessageBox(box);
}

// A report the engine does not want shown is neither printed nor displayed. The engine gets TRUE
// in either case.
int OVAPI EngineErrorReportCallback(void* record)
{
    CommonThreadClass* thread = CurrentThread();
    if (thread == NULL || record == NULL)
        return TRUE;
    const _tagOvErrorReport* report = static_cast<const _tagOvErrorReport*>(record);
    if (report->dwShow != 0)
        ShowEngineErrorReport(*report, thread);
    return TRUE;
}

// Appends the engine's report text to the job log with Windows line ends: "a\nb" is written as
// "a\r\nb".
int OVAPI EngineReportCallback(void* record)
{
    if (s_currentLogPath == NULL || record == NULL)
        return TRUE;
    const CString text = static_cast<const char*>(record);
    CString converted;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n')
            converted += '\r';
        converted += text[i];
    }
    AppendToFile(*s_currentLogPath, converted);
    return TRUE;
}

}

// Gives the zone name for log lines. The zone is read once and kept in statics, so a change made
// while the program runs is not seen.
CString GetTimeZoneText()
{
    static BOOL s_read = FALSE;
    static TIME_ZONE_INFORMATION s_zone;
    if (!s_read) {
        // A failed read leaves a zeroed record, which has no daylight bias and an empty standard
        // name, so the result is an empty text.
        if (::GetTimeZoneInformation(&s_zone) == TIME_ZONE_ID_INVALID)
            memset(&s_zone, 0, sizeof(s_zone));
        s_read = TRUE;
    }
    // Whether the zone has daylight saving at all decides, not the current date.
    if (s_zone.DaylightBias != 0) {
        CString daylight = WideToAnsi(s_zone.DaylightName);
        if (!daylight.IsEmpty())
            return daylight;
    }
    return WideToAnsi(s_zone.StandardName);
}

// Must be called with a context before the engine records and with NULL afterwards, since the
// callbacks reach the job through the static pointer set here.
void OVEngineFunctionClass::RegisterEngineCallbacks(BackupRestoreCallbackClass* context)
{
    if (context != NULL) {
        s_currentContext = context;
        s_showMessages = m_host == NULL || m_host->ShowsMessages();
        s_cancelEnabled = TRUE;
        OV_ENGINE(OveProgressRegisterCallBack)(EngineProgressCallback);
        OV_ENGINE(OveRegisterQueryCallBack)(EngineQueryCallback);
        OV_ENGINE(OveRegisterErrorReportCallBack)(EngineErrorReportCallback);
        // Engine reports are collected only for a backup opened for writing.
        OV_ENGINE(ReportRegisterCallBack)(isWriting ? EngineReportCallback : NULL);
    } else {
        // The context is cleared before the callbacks are removed, so a call that still arrives in
        // between finds no thread and returns.
        s_currentContext = NULL;
        OV_ENGINE(OveProgressRegisterCallBack)(NULL);
        OV_ENGINE(OveRegisterQueryCallBack)(NULL);
        OV_ENGINE(OveRegisterErrorReportCallBack)(NULL);
        OV_ENGINE(ReportRegisterCallBack)(NULL);
    }
}

// Writes one dated line with an empty line before it. The text comes from the job's thread when
// there is one and from the UI strings otherwise, and the placeholders for date, time and zone are
// filled in afterwards.
void OVEngineFunctionClass::AppendLogLine(const char* logPath, const char* key)
{
    CommonThreadClass* thread = callbackContext != NULL ? callbackContext->thread : NULL;
    CString line;
    if (thread != NULL)
        thread->GetExtString(line, 0, key);
    else
        GetUIString(line, 0, key);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    now.wMilliseconds = 0;
    DateInfoClass date = MakeDateInfoFromSystemTime(now);
    CString dateText, timeText;
    FormatDateInfoAsLongDate(dateText, date, FALSE);
    FormatDateInfoAsTime(timeText, date, FALSE);
    ReplacePlaceholder(line, "--DATE--", dateText, TRUE);
    ReplacePlaceholder(line, "--TIME--", timeText, TRUE);
    ReplacePlaceholder(line, "--TIME ZONE--", GetTimeZoneText(), TRUE);
    AppendToFile(logPath, "\r\n" + line + "\r\n");
}

// Describes the new session to the engine and lets the image tree record it. The layout is handed
// back through the reference as soon as it exists, so that Commit can close it even when a later
// step fails or throws.
BOOL OVEngineFunctionClass::RecordImage(const char* logPath, OvDiscLayout& layout)
{
    CommonThreadClass* thread = callbackContext != NULL ? callbackContext->thread : NULL;
    RegisterEngineCallbacks(callbackContext);
    delete s_currentLogPath;
    // The path is stored before the first engine call below, so that reports from the set-up
    // already reach the log.
    s_currentLogPath = logPath != NULL ? new CString(logPath) : NULL;
    if (logPath != NULL)
        AppendLogLine(logPath, "IDS_LOG_START_BURN");

    OV_ENGINE(OvCacheSetCacheSize)(cacheSize);
    // These settings take no layout handle and are made before the layout is created. Joliet names
    // are switched on for file system kind 6 alone.
    OV_ENGINE(IsoSetExtention)(OV_ISO_EXTENSION_JOLIET, fileSystemKind == 6 ? 1 : 0);
    OV_ENGINE(DiscMgrSetbCdText)(0, 0, 0);
    const BOOL dummyLeadOut = writeOptions.dwWriteMode == 1 && disc->GetCurrentProfile() != 18;
    OV_ENGINE(Udf102SetDummyLeadOut)(dummyLeadOut ? 1 : 0);
    if (OV_ENGINE(DiscMgrFirstIso)() == 0)
        return FALSE;
    layout = OV_ENGINE(DiscMgrNew)();
    if (layout == NULL)
        return FALSE;

    unsigned char header[OV_DISC_HEADER_SIZE];
    memset(header, 0, sizeof(header));
    // Each engine record is read, changed in a few fields and written back, so the values the
    // engine put into the other fields survive.
    OV_ENGINE(DiscMgrGetDiscHeader)(layout, header);
    const uint32_t closeFlag = writeOptions.dwFlag8;
    // A close flag of 0 writes 0 and 0 to the words at offsets 0 and 8, a flag of 1 writes 1 and
    // 0, and a flag of 2 writes 1 and 1.
    PutWord(header, 0, (closeFlag == 1 || closeFlag == 2) ? 1 : 0);
    PutWord(header, 4, 0xFFFFFFFFu);
    PutWord(header, 8, closeFlag == 2 ? 1 : 0);
    PutWord(header, 228, writeOptions.dwWriteMode);
    OV_ENGINE(DiscMgrSetDiscHeader)(layout, header);

    OvElement element = OV_ENGINE(DiscMgrAddElement)(layout, kIsoElementKind);
    if (element == NULL)
        return FALSE;
    unsigned char elementRecord[OV_ELEMENT_SIZE];
    memset(elementRecord, 0, sizeof(elementRecord));
    OV_ENGINE(Iso9660GetElement)(element, elementRecord);
    PutWord(elementRecord, OV_ELEMENT_FILE_SYSTEM, OV_FS_ISO9660);
    OV_ENGINE(Iso9660SetElement)(element, elementRecord);

    unsigned char iso[OV_ISO_HEADER_SIZE];
    memset(iso, 0, sizeof(iso));
    OV_ENGINE(Iso9660GetHeader)(element, iso);
    PutWord(iso, 0, 3);
    // The label field holds kVolumeLabelCapacity bytes; the label was fitted to it when read.
    memset(iso + OV_ISO_HEADER_LABEL, 0, kVolumeLabelCapacity);
    if (volumeLabel.m_buffer != NULL) {
        size_t length = strlen(reinterpret_cast<const char*>(volumeLabel.m_buffer));
        if (length > static_cast<size_t>(kVolumeLabelCapacity))
            length = kVolumeLabelCapacity;
        // The terminator is not copied: "MYDATA" is followed by 26 zero bytes, while a label of 32
        // characters fills the field completely.
        memcpy(iso + OV_ISO_HEADER_LABEL, volumeLabel.m_buffer, length);
    }
    PutWord(iso, OV_ISO_HEADER_NAMES, 1);
    PutWord(iso, 2400, 0);
    iso[2408] = 99;
    PutWord(iso, 2424, 1);
    PutWord(iso, 2428, 17);
    PutWord(iso, 2432, 1);
    OV_ENGINE(IsoSetExtention)(OV_ISO_EXTENSION_MODE2, 0);
    OV_ENGINE(IsoSetSpecial)(2, 0);
    OV_ENGINE(Iso9660SetHeader)(element, iso);
    OV_ENGINE(IsoSetSpecial)(4, 0);

    unsigned char track[OV_TRACK_HEADER_SIZE];
    memset(track, 0, sizeof(track));
    OV_ENGINE(DiscMgrGetElementTrackHdr)(element, track);
    const _tagCdrDiscInfo* info = disc->GetDiscInfo();
    // A blank disc, or one without disc information, starts with track 1. A disc whose last track
    // is 3 gets track 4.
    const uint32_t trackNumber =
        (info == NULL || info->dwDiscState == OV_DISC_BLANK) ? 1 : info->dwLastTrack + 1;
    PutWord(track, 4, trackNumber);
    track[8] = 4;
    if (OV_ENGINE(CdrCopyPermitCap)(disc->GetRecorderHandle(), static_cast<int>(writeOptions.dwWriteMode)) == 0)
        track[8] &= static_cast<unsigned char>(~2u);
    PutWord(track, 16, 17);
    PutWord(track, 28, 0);
    OV_ENGINE(DiscMgrSetElementTrackHdr)(element, track);

    if (thread != NULL) {
        // The engine's position events carry no range, so both bars get theirs before recording
        // starts.
        thread->SetProgress1Range(0, 1000);
        thread->SetProgress2Range(0, 100);
        TakeMessages(thread, 2);
        // The last look at the stop flag before the image tree takes over. The exception ends in
        // Commit, which reads the flag again, logs the cancel and throws anew after cleaning up.
        thread->PollMessages(TRUE);
        if (thread->GetStop())
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    }

    BackupRestoreDiscCallbackClass* callback = new BackupRestoreDiscCallbackClass(callbackContext);
    BOOL result = FALSE;
    // Exceptions become FALSE here so that the callback object is deleted on each path. Commit
    // learns of a stop from the thread's flag, not from the exception.
    try {
        result = imageRoot->PrepareAppendSession(disc, writeOptions, layout, ejectAfterRecording, callback);
    } catch (...) {
        result = FALSE;
    }
    delete callback;
    return result;
}

// Ends the work on the disc and closes it on each path. With record FALSE the changed tree is
// dropped without recording, which counts as success.
BOOL OVEngineFunctionClass::Commit(const char* logPath, BOOL record)
{
    if (!isOpen) {
        Close();
        return TRUE;
    }
    if (!record) {
        RegisterEngineCallbacks(NULL);
        Close();
        return TRUE;
    }
    // Stays NULL until RecordImage has created a layout, which tells the clean-up below whether
    // there is one to close.
    OvDiscLayout layout = NULL;
    BOOL result = FALSE;
    try {
        // Without an image tree or a disc the test stops early and the commit fails before any
        // engine set-up.
        result = imageRoot != NULL && disc != NULL && RecordImage(logPath, layout);
    } catch (CException* e) {
        e->Delete();
        result = FALSE;
    } catch (...) {
        result = FALSE;
    }

    BOOL stopNoted = FALSE;
    CommonThreadClass* thread = callbackContext != NULL ? callbackContext->thread : NULL;
    if (!result && logPath != NULL && thread != NULL) {
        // Pending messages are taken first, so that a cancel still waiting in the queue is told
        // apart from a failed recording.
        TakeMessages(thread, 1);
        thread->PollMessages(TRUE);
        stopNoted = thread->GetStop();
        if (s_currentLogPath != NULL) {
            // The stop flag is lowered while the closing line is composed and written, then put
            // back to the value just read.
            thread->SetStop(FALSE);
            AppendLogLine(*s_currentLogPath, stopNoted ? "IDS_LOG_BURN_CANCELED" : "IDS_LOG_END_BURN");
            thread->SetStop(stopNoted);
            delete s_currentLogPath;
            s_currentLogPath = NULL;
        }
    }
    // The callbacks go first, so that closing the layout can no longer call into the job.
    RegisterEngineCallbacks(NULL);
    if (layout != NULL)
        OV_ENGINE(DiscMgrClose)(layout);
    if (stopNoted) {
        // The disc is closed before the throw because nothing after it would run.
        Close();
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    }
    Close();
    return result;
}
