#include "RestoreListWalk.h"
#include "BackupParseInfoClass.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBoxParamClass.h"
#include "DirectoryInfoClass.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "ObjectInfoClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestorePathChecks.h"
#include "RestoreThreadClass.h"
#include "UILanguage.h"

namespace
{
// Hold and stop are looked for at most this often: every look at the queue is a round trip to the
// window system, too many for one per object.
const DWORD kWalkCheckIntervalMs = 10;
thread_local DWORD t_checkTime = ::GetTickCount() - kWalkCheckIntervalMs;

void CheckHoldAndStop(RestoreThreadClass* thread)
{
    const DWORD now = ::GetTickCount();
    if (now - t_checkTime < kWalkCheckIntervalMs && !thread->GetStop())
        return;
    t_checkTime = now;
    while (thread->GetHold())
    {
        thread->PollMessages(TRUE);
        thread->PollMessages(TRUE);
        ::Sleep(10);
    }
    thread->PollMessages(TRUE);
    if (thread->GetStop())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

// The bar follows the files at most this often: a change of it waits for the window.
const DWORD kWalkBarIntervalMs = 250;
thread_local DWORD t_barTime = ::GetTickCount() - kWalkBarIntervalMs;

BOOL BarDue()
{
    const DWORD now = ::GetTickCount();
    if (now - t_barTime < kWalkBarIntervalMs)
        return FALSE;
    t_barTime = now;
    return TRUE;
}

const CString& ObjectName(const CObjectInfoClass* object)
{
    static const CString none;
    if (object->file != NULL)
        return object->file->name;
    if (object->directory != NULL)
        return object->directory->name;
    return none;
}

// The destination of a non-root object, or FALSE for a name that may not be joined: never
// written, but an error of the job.
BOOL JoinChecked(RestoreWalkParam& param, const CString& name, CString& destination)
{
    if (JoinRestoreName(param.destinationPath, name, destination))
        return TRUE;
    param.thread->ReportEntryError(param.destinationPath + "\\" + name, ERROR_INVALID_NAME);
    return FALSE;
}
}

CFileInfoClass* FindRestoreRecord(CBackupParseInfoClass* root, const CString& storedKey,
                                  CBackupParseInfoClass** node)
{
    if (node != NULL)
        *node = NULL;
    if (root == NULL)
        return NULL;
    CString first, rest;
    SplitFirstPathComponent(storedKey, &first, &rest);
    CBackupParseInfoClass* found = root->FindChild(first);
    if (found != NULL && !rest.IsEmpty())
        found = found->FindPath(rest);
    if (found == NULL || !found->hasFileRecord || found->file == NULL)
        return NULL;
    if (node != NULL)
        *node = found;
    return found->file;
}

BOOL MakeRestoreDestination(const CString& sourcePath, const CString& destinationFolder, CString& destination)
{
    if (destinationFolder.IsEmpty())
    {
        destination = sourcePath;
        return TRUE;
    }
    const CString stored = ToStoredPath(sourcePath);
    if (!IsSafeStoredPath(stored))
    {
        destination.Empty();
        return FALSE;
    }
    destination = CombinePath(destinationFolder, stored, kTrailingRemove);
    return TRUE;
}

void RestoreFilesWalk(CObjectInfoClass* object, RestoreWalkParam& param)
{
    RestoreThreadClass* thread = param.thread;
    CheckHoldAndStop(thread);
    // A record the flag bits do not name was lost to damage: the object is left out, as an error.
    if (object->strayRecord)
    {
        thread->ReportEntryError(param.destinationPath + "\\" + ObjectName(object), ERROR_INVALID_DATA);
        return;
    }
    if ((object->flags & CObjectInfoClass::OBJECT_EXCLUDED) != 0)
        return;
    const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
    const CString& name = ObjectName(object);
    if ((object->flags & CObjectInfoClass::OBJECT_INFO_FAILED) != 0)
    {
        const CString path = object->IsFile() || !isRoot ? param.destinationPath + "\\" + name : param.destinationPath;
        thread->WriteLog(thread->notBackedUpText, path);
        return;
    }
    // An object whose record was lost to damage cannot be restored.
    if (object->IsFile() ? object->file == NULL : object->directory == NULL)
    {
        thread->ReportEntryError(param.destinationPath, ERROR_INVALID_DATA);
        return;
    }
    if (object->IsFile())
    {
        if (BarDue())
            thread->SetProgress1Pos(param.counter, FALSE);
        ++param.counter;
        CString destination;
        if (!JoinChecked(param, name, destination))
            return;
        thread->SetStatusTexts("IDS_RESTORE_MESSAGE_GATHERING_FILE_INFORMATION", NULL,
                               "IDS_RESTORE_MESSAGE_RESTORING_DST_FILE", NULL, destination, FALSE);
        // The name tree is keyed by the backed-up path, in full or in stored form.
        const CString key = CombinePath(param.sourcePath, name, kTrailingRemove);
        CBackupParseInfoClass* node = NULL;
        CFileInfoClass* record = FindRestoreRecord(param.backupTree, key, &node);
        if (record == NULL)
            record = FindRestoreRecord(param.backupTree, ToStoredPath(key), &node);
        if (record == NULL)
        {
            thread->ReportEntryError(destination, ERROR_INVALID_PARAMETER);
            return;
        }
        param.restoreList->InsertFile(destination, object, record, node);
        return;
    }
    CString destination = param.destinationPath;
    if (!isRoot && !JoinChecked(param, name, destination))
        return;
    param.restoreList->AddFolder(destination, object);
    const CString keptSource = param.sourcePath;
    const CString keptDestination = param.destinationPath;
    if (!isRoot)
    {
        AppendPath(param.sourcePath, name, kTrailingRemove);
        param.destinationPath = destination;
    }
    const int count = object->directory->children.GetCount();
    for (int i = 0; i < count; ++i)
    {
        CObjectInfoClass* child = object->directory->children.GetAt(i);
        // Only a walk's first object can be the root of a drive or share: the bit on a child is
        // damage, and the child would take its parent's place.
        if ((child->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0 && !child->IsFile())
        {
            thread->ReportEntryError(param.destinationPath + "\\" + ObjectName(child), ERROR_INVALID_DATA);
            continue;
        }
        RestoreFilesWalk(child, param);
    }
    param.sourcePath = keptSource;
    param.destinationPath = keptDestination;
}
