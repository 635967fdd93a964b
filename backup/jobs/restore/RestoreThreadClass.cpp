/*
 * Carries a restore job's outcome to its log and its user. Log texts are looked up once at
 * construction and kept as templates, which are copied and filled in for each entry. Failures take
 * one of two routes, chosen by the unattended flag: a message box, or a line in the log. An error
 * that ends the job leaves as a thrown job error, after its log line is written.
 */
#include "RestoreThreadClass.h"
#include "BackupJobHost.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "UILanguage.h"
#include "UIString.h"

RestoreThreadClass::RestoreThreadClass(StatusThreadRecord* record)
    : CommonThreadClass(record),
      errorCount(0),
      reason(0),
      unattended(FALSE),
      temporaryFiles(NULL),
      threadCount(1),
      ignoreErrors(FALSE),
      overwriteMode(kRestoreAskIfNewer),
      keyMaterial(NULL),
      document(NULL),
      setId(0)
{
    restoredText = GetExtString(0, "IDS_LOG_RESTORING_FILE");
    ignoreErrorText = GetExtString(0, "IDS_LOG_RESTORING_FILE_IGNORE_ERROR");
    dontIgnoreErrorText = GetExtString(0, "IDS_LOG_RESTORING_FILE_DONT_IGNORE_ERROR");
    failedText = GetExtString(0, "IDS_LOG_RESTORING_FILE_FAILED");
    notBackedUpText = GetExtString(0, "IDS_LOG_RESTORING_FILE_NOT_BACKED_UP");
    skippedText = GetExtString(0, "IDS_LOG_RESTORING_FILE_SKIPPED");
}

RestoreThreadClass::~RestoreThreadClass()
{
    // Closing can throw, and an exception must not leave a destructor, so it is swallowed here.
    if (logFile.m_hFile != CFile::hFileNull)
    {
        try
        {
            logFile.Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
}

void RestoreThreadClass::WriteLogRaw(const char* text)
{
    if (logFile.m_hFile == CFile::hFileNull || text == NULL)
        return;
    // No line end is added: the text has to bring its own.
    logFile.Write(text, static_cast<UINT>(strlen(text)));
}

void RestoreThreadClass::WriteLog(const CString& text, const CString& path)
{
    CString line = text;
    line.Replace("--DST FILE--", path);
    WriteLogRaw(line);
}

void RestoreThreadClass::NoteReason(int code)
{
    // Later causes are dropped, since they are often only consequences of the first; 0 therefore
    // cannot be recorded as a cause.
    if (reason == 0)
        reason = code;
}

BOOL RestoreThreadClass::Report(const char* key, const CMapStringToString* placeholders)
{
    if (!unattended)
    {
        ShowMainAlert(key, placeholders, MB_OK | MB_ICONWARNING, 0, NULL);
        return TRUE;
    }
    CString text = GetExtString(0, key);
    if (placeholders != NULL)
        ReplacePlaceholders(text, *placeholders, TRUE);
    // The message becomes one log line: "A\r\nB\r\n" turns into "A B ", then "A B", and gets a
    // single line end. The pairs go first, or replacing '\n' alone would leave each '\r' behind.
    text.Replace("\r\n", " ");
    text.Replace('\n', ' ');
    text.TrimRight();
    WriteLogRaw(text + "\r\n");
    return FALSE;
}

void RestoreThreadClass::ReportEntryError(const CString& path, DWORD error, BOOL noRetry)
{
    // Counted before anything can throw, so the entry that ends the job is included.
    ++errorCount;
    CString cause = GetSystemErrorText(error);
    // Flattened for the log only; the message box below fetches the text again with its line
    // breaks.
    cause.Replace("\r\n", " ");
    cause.TrimRight();
    CString ignored = ignoreErrorText;
    ignored.Replace("--ERROR INFO--", cause);
    const BOOL full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
    if (full)
        NoteReason(kPendingVolumeFull);
    // A full destination takes every file that follows as well: nobody is there to make room.
    if (full && unattended)
    {
        CString failed = failedText;
        failed.Replace("--ERROR INFO--", cause);
        WriteLog(failed, path);
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    if (!noRetry && !ignoreErrors && !unattended)
    {
        CustomMessageBoxParamClass param;
        param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_COPY_FILE_ASKING_CONTINUE";
        param.m_placeholders.SetAt("--DST FILE NAME--", path);
        param.m_placeholders.SetAt("--ERROR INFO--", GetSystemErrorText(error));
        param.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        param.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        param.m_checkBoxKey = "IDS_CUSTOM_MESSAGEBOX_APPLY_TO_FOLLOWING_CHECKBOX";
        param.m_checkBoxState = 0;
        param.m_systemIconId = 32515;   // IDI_WARNING
        param.m_enterButtonId = CCustomMessageBox::kButton2;
        param.m_escapeButtonId = CCustomMessageBox::kButton1;
        const CustomMessageBoxResultClass answer = ShowCustomMessageBox(param);
        if (answer.m_checked)
            ignoreErrors = TRUE;
        // Every answer but the second button ends the job, Escape included. The throw skips the
        // "ignored" line below, so an entry gets one log line, not two.
        if (answer.m_button != CCustomMessageBox::kButton2)
        {
            CString declined = dontIgnoreErrorText;
            declined.Replace("--ERROR INFO--", cause);
            WriteLog(declined, path);
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        }
    }
    // Reached when the job goes on: the user agreed, or no question was due.
    WriteLog(ignored, path);
}
