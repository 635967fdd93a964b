#pragma once

#include <afx.h>

// What the disc readers and the recording session ask of the job that runs them: holds,
// stops, the Cancel button, the progress bar and the status lines. The disc back-end
// supplies the implementation over the worker's status-dialog protocol.
class DiscCallbackClass
{
public:
    virtual ~DiscCallbackClass() {}

    virtual void ShowProgress(BOOL show) = 0;
    virtual void EnableCancel(BOOL enable) = 0;
    virtual BOOL IsCancelEnabled() = 0;
    virtual BOOL IsStopRequested() = 0;
    virtual BOOL IsOnHold() = 0;
    virtual void SetStatusLines(const CString& text1, const CString& text2) = 0;
    virtual BOOL WasStopped() = 0;
    virtual void RefreshCancel() = 0;
    // 1 volume descriptor, 2 path table, 3 directories, 4 file identifiers, 5 file entries, 0 done.
    virtual void SetReadPhase(int phase) = 0;
};
