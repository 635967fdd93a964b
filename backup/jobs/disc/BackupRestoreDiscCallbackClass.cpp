/*
 * Passes the progress, cancel, stop, hold and status calls of disc reading and recording on to the
 * thread of a job's context. The thread is looked up anew on each call. Without one, stop and hold
 * questions answer FALSE and display calls do nothing, but the cancel flag and phase are still
 * kept.
 */
#include "BackupRestoreDiscCallbackClass.h"

#include "BackupRestoreFunctionClass.h"
#include "CommonThreadClass.h"

namespace
{
const char kCallbackBurnDiscKey[] = "IDS_BACKUP_MESSAGE_BURN_DISC";
const int kTextPhase = 5;

CommonThreadClass* ThreadOf(BackupRestoreCallbackClass* context)
{
    return context != NULL ? context->thread : NULL;
}

const char* PhaseKey(int phase)
{
    switch (phase)
    {
    case 1: return "IDS_BACKUP_MESSAGE_READ_DISC_ISO_PVD";
    case 2: return "IDS_BACKUP_MESSAGE_READ_DISC_ISO_PATHTABLE";
    case 3: return "IDS_BACKUP_MESSAGE_READ_DISC_ISO_DIRECTORY";
    case 4: return "IDS_BACKUP_MESSAGE_READ_DISC_UDF";
    default: return NULL;
    }
}
}

BackupRestoreDiscCallbackClass::BackupRestoreDiscCallbackClass(BackupRestoreCallbackClass* context)
    : context(context), phase(0), shownPhase(0), stopped(FALSE), cancelEnabled(TRUE)
{
}

BackupRestoreDiscCallbackClass::~BackupRestoreDiscCallbackClass()
{
}

// Before hiding, the bar goes back to its lower bound, so the old position does not linger when it
// is shown again.
void BackupRestoreDiscCallbackClass::ShowProgress(BOOL show)
{
    CommonThreadClass* thread = ThreadOf(context);
    if (thread == NULL)
        return;
    if (!show)
        thread->SetProgress1Pos(thread->GetProgress1Lower(), TRUE);
    thread->ShowProgress1(show);
}

void BackupRestoreDiscCallbackClass::EnableCancel(BOOL enable)
{
    cancelEnabled = enable;
    if (CommonThreadClass* thread = ThreadOf(context))
        thread->EnableCancelButton(enable);
}

BOOL BackupRestoreDiscCallbackClass::IsCancelEnabled()
{
    return cancelEnabled;
}

// Returns the thread's present flag, while stopped only ever goes to TRUE: WasStopped still
// reports a stop after the thread's flag is cleared.
BOOL BackupRestoreDiscCallbackClass::IsStopRequested()
{
    CommonThreadClass* thread = ThreadOf(context);
    if (thread == NULL)
        return FALSE;
    thread->PollMessages(TRUE);
    if (thread->GetStop())
        stopped = TRUE;
    return thread->GetStop();
}

BOOL BackupRestoreDiscCallbackClass::IsOnHold()
{
    CommonThreadClass* thread = ThreadOf(context);
    if (thread == NULL)
        return FALSE;
    thread->PollMessages(TRUE);
    return thread->GetHold();
}

void BackupRestoreDiscCallbackClass::SetStatusLines(const CString& text1, const CString& text2)
{
    CommonThreadClass* thread = ThreadOf(context);
    // In phase 5 the lines are dropped, so they do not overwrite the text on show.
    if (thread == NULL || phase == kTextPhase)
        return;
    thread->SetWhatText(kCallbackBurnDiscKey, "--MESSAGE--", text1, FALSE);
    thread->SetWhereText(kCallbackBurnDiscKey, "--MESSAGE--", text2, FALSE);
}

BOOL BackupRestoreDiscCallbackClass::WasStopped()
{
    return stopped;
}

void BackupRestoreDiscCallbackClass::RefreshCancel()
{
    EnableCancel(IsCancelEnabled());
}

void BackupRestoreDiscCallbackClass::SetReadPhase(int newPhase)
{
    // phase changes even when no text does. For phases 1, 5, 1 the text is set once: 5 has no key,
    // so shownPhase stays 1 and the second 1 matches it.
    phase = newPhase;
    const char* key = PhaseKey(newPhase);
    if (newPhase == shownPhase || key == NULL)
        return;
    if (CommonThreadClass* thread = ThreadOf(context))
        thread->SetWhoText(key, "", "", TRUE);
    shownPhase = newPhase;
}
