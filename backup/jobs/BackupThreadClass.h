#pragma once
#include "CommonThreadClass.h"
#include "FileEx.h"

class BackupJobHost;

// The backup worker's end of the status protocol, with its log file and error policy. Lives on the
// worker's stack for the whole job; its destruction tells the status dialog that the job has ended.
// Every member is used on the worker thread.
class BackupThreadClass : public CommonThreadClass
{
public:
    BackupThreadClass(StatusThreadRecord* record, BackupJobHost* host);
    virtual ~BackupThreadClass();

    // Hold and stop: waits while on hold; on a stop sets the pending job result 2 (when setResult)
    // and throws CommonThreadErrorClass code 1.
    void CheckHoldAndStop(BOOL setResult);
    // Writes the text's bytes to the log, no terminator, no line break.
    void WriteLog(const CString& text);
    void WriteJobLogLine(const CString& line) override { WriteLog(line); }
    // Writes one of the three per-file texts with "--SRC FILE--" replaced.
    void WriteFileLog(const CString& text, const CString& path);
    // Every status request waits for the dialog's answer; per-file lines and bars are sent at most
    // once per interval so that many small files do not wait on the dialog.
    BOOL StatusDue(DWORD interval = kStatusInterval);

    enum { kStatusInterval = 250 };

    CString backingUpFileText;
    CString ignoreErrorText;
    CString dontIgnoreErrorText;
    BOOL ignoreErrors;
    CFileEx logFile;
    BackupJobHost* host;
    DWORD statusTime;
};

// Writes the text's bytes through the file's Write, without terminator or line break.
void WriteLogText(CFile& file, const CString& text);
