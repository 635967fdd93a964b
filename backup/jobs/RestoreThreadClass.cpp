#include "RestoreThreadClass.h"

RestoreThreadClass::RestoreThreadClass(StatusThreadRecord* record)
    : CommonThreadClass(record),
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
    logFile.Write(text, static_cast<UINT>(strlen(text)));
}

void RestoreThreadClass::WriteLog(const CString& text, const CString& path)
{
    CString line = text;
    line.Replace("--DST FILE--", path);
    WriteLogRaw(line);
}
