/*
 * Gives a backup worker its log output, its reaction to hold and stop, and a limit on how often
 * status updates are sent. The constructor loads the per-file texts and the error policy.
 * WriteFileLog fills in such a text and passes it through WriteLog to the log file, which the
 * destructor closes if it is still open.
 */
#include "BackupThreadClass.h"

#include "BackupJobHost.h"
#include "CommonThreadErrorClass.h"
#include "SettingsSection.h"
#include "SingletonClass.h"
#include "UIString.h"

void WriteLogText(CFile& file, const CString& text)
{
    if (text.GetLength() > 0)
        file.Write(text.GetString(), text.GetLength());
}

// The status time starts one interval in the past, so a first StatusDue call with the default
// interval is due at once. Without a host, errors are not ignored.
BackupThreadClass::BackupThreadClass(StatusThreadRecord* record, BackupJobHost* host)
    : CommonThreadClass(record), ignoreErrors(FALSE), host(host), statusTime(::GetTickCount() - kStatusInterval)
{
    GetUIString(backingUpFileText, 0, "IDS_LOG_BACKING_UP_FILE");
    GetUIString(ignoreErrorText, 0, "IDS_LOG_BACKING_UP_FILE_IGNORE_ERROR");
    GetUIString(dontIgnoreErrorText, 0, "IDS_LOG_BACKING_UP_FILE_DONT_IGNORE_ERROR");
    if (host != NULL)
        ignoreErrors = host->GetProfileInt(kSettingsSection, "PreferenceErrorPolicy", 0) == 1;
    if (SingletonClass* context = SingletonClass::GetInstance())
        context->ReadExplorerHiddenFileSettings();
}

BackupThreadClass::~BackupThreadClass()
{
    if (logFile.m_hFile != CFile::hFileNull)
    {
        // An exception must not leave a destructor, so a failed close is dropped.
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

void BackupThreadClass::CheckHoldAndStop(BOOL setResult)
{
    while (GetHold())
    {
        PollMessages(TRUE);
        ::Sleep(5);
    }
    PollMessages(TRUE);
    if (GetStop())
    {
        // Set before the throw, which ends the function.
        if (setResult && host != NULL)
            host->SetPendingJobResult(kPendingCancelled);
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    }
}

void BackupThreadClass::WriteLog(const CString& text)
{
    WriteLogText(logFile, text);
}

void BackupThreadClass::WriteFileLog(const CString& text, const CString& path)
{
    CString line = text;
    ReplacePlaceholder(line, "--SRC FILE--", path, TRUE);
    WriteLog(line);
}

BOOL BackupThreadClass::StatusDue(DWORD interval)
{
    const DWORD now = ::GetTickCount();
    // The unsigned difference survives the wrap of the tick count: from 4294967200 to 100 it gives
    // 196, not yet due at 250.
    if (now - statusTime < interval)
        return FALSE;
    statusTime = now;
    return TRUE;
}
