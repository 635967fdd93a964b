/*
 * Keeps the log and the error policy of a restore worker. The constructor loads the message texts
 * once, and WriteLog fills the path into a copy of one and passes it to WriteLogRaw.
 * ReportEntryError counts a failed entry and either returns, so the restore goes on, or raises a
 * cancellation. ignoreErrors carries the user's choice from one error to the next.
 */
#include "RestoreThreadClass.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "UILanguage.h"

RestoreThreadClass::RestoreThreadClass(StatusThreadRecord* record)
    : CommonThreadClass(record),
      errorCount(0),
      ignoreErrors(FALSE),
      overwriteMode(kRestoreAskIfNewer),
      keyMaterial(NULL),
      document(NULL),
      setId(0)
{
    restoredText = GetExtString(0, "IDS_LOG_RESTORING_FILE");
    ignoreErrorText = GetExtString(0, "IDS_LOG_RESTORING_FILE_IGNORE_ERROR");
    dontIgnoreErrorText = GetExtString(0, "IDS_LOG_RESTORING_FILE_DONT_IGNORE_ERROR");
    notBackedUpText = GetExtString(0, "IDS_LOG_RESTORING_FILE_NOT_BACKED_UP");
    skippedText = GetExtString(0, "IDS_LOG_RESTORING_FILE_SKIPPED");
}

RestoreThreadClass::~RestoreThreadClass()
{
    // A CException from closing is deleted here, because none may leave a destructor.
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
    // Without an open log file the text is dropped silently, so callers need not check. A failing
    // Write does throw to the caller.
    if (logFile.m_hFile == CFile::hFileNull || text == NULL)
        return;
    logFile.Write(text, static_cast<UINT>(strlen(text)));
}

void RestoreThreadClass::WriteLog(const CString& text, const CString& path)
{
    CString line = text;
    line.Replace("--DST FILE--", path);
    WriteLogRaw(line);
}

// With noRetry, or once ignoreErrors is set, no question is asked and the entry is just logged.
// The count rises first, so an error that leads to cancelling is included.
void RestoreThreadClass::ReportEntryError(const CString& path, DWORD error, BOOL noRetry)
{
    ++errorCount;
    if (!noRetry && !ignoreErrors)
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
        // Enter continues with button 2 and Escape cancels with button 1.
        param.m_enterButtonId = CCustomMessageBox::kButton2;
        param.m_escapeButtonId = CCustomMessageBox::kButton1;
        const CustomMessageBoxResultClass answer = ShowCustomMessageBox(param);
        if (answer.m_checked)
            ignoreErrors = TRUE;
        // Anything but button 2 counts as cancelling. The log line is written before the throw,
        // which leaves this method.
        if (answer.m_button != CCustomMessageBox::kButton2)
        {
            WriteLog(dontIgnoreErrorText, path);
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        }
    }
    WriteLog(ignoreErrorText, path);
}
