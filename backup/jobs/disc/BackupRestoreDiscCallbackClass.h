#pragma once
#include "DiscCallbackClass.h"

class BackupRestoreCallbackClass;

// The disc readers' and the recording session's callbacks over a job's status protocol: every
// call goes to the thread of the context. Made on the heap for one disc reading or recording.
// Its calls may come from the worker or from the engine's thread; both use the request protocol.
class BackupRestoreDiscCallbackClass : public DiscCallbackClass
{
public:
    explicit BackupRestoreDiscCallbackClass(BackupRestoreCallbackClass* context);
    virtual ~BackupRestoreDiscCallbackClass();

    virtual void ShowProgress(BOOL show);
    virtual void EnableCancel(BOOL enable);
    virtual BOOL IsCancelEnabled();
    virtual BOOL IsStopRequested();
    virtual BOOL IsOnHold();
    virtual void SetStatusLines(const CString& text1, const CString& text2);
    virtual BOOL WasStopped();
    virtual void RefreshCancel();
    virtual void SetReadPhase(int phase);

    BackupRestoreCallbackClass* context;
    int phase;
    int shownPhase;
    BOOL stopped;
    BOOL cancelEnabled;

private:
    BackupRestoreDiscCallbackClass(const BackupRestoreDiscCallbackClass&);
    BackupRestoreDiscCallbackClass& operator=(const BackupRestoreDiscCallbackClass&);
};
