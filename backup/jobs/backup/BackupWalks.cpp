/*
 * Turns folders on disk into a tree of catalog objects, turns an earlier catalog into a tree of
 * names, and compares the two to find what must be copied. The walks recurse through folders and
 * keep their state in one parameter block: current path, filter, counter and totals live there, so
 * the caller must set up the right block first. The building walk comes before the comparison,
 * which reads its objects; the name tree, where there is one, must be complete by then too.
 * Failures and cancels leave as exceptions.
 */
#include "BackupWalks.h"

#include <memory>
#include "BackupCopyFileInfoClass.h"
#include "BackupJobHost.h"
#include "BackupParseInfoClass.h"
#include "BackupRestoreFunctionClass.h"
#include "BackupThreadClass.h"
#include "CustomMessageBox.h"
#include "ThreadParamClasses.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBoxParamClass.h"
#include "DirectoryInfoClass.h"
#include "FileAttributeInfo.h"
#include "FileFindEx.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "FilterInfoClass.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "SetAndClearThreadGlobalParam.h"
#include "UILanguage.h"
#include "UIString.h"

namespace
{
// The cast goes through the base class because callers store a base pointer in the untyped slot;
// casting straight to the derived class could give a wrong address. Nothing checks the type, so
// the slot must hold a backup block here and a parse block in ParseParam.
BackupThreadParamClass* BackupParam()
{
    return static_cast<BackupThreadParamClass*>(static_cast<ThreadParamBaseClass*>(GetThreadGlobalParam()));
}

ParseThreadParamClass* ParseParam()
{
    return static_cast<ParseThreadParamClass*>(static_cast<ThreadParamBaseClass*>(GetThreadGlobalParam()));
}

// Reaches the host only, not the worker's own record of the first reason. A missing job or host is
// passed over without a word.
void SetPending(BackupThreadClass* job, int result)
{
    if (job != NULL && job->host != NULL)
        job->host->SetPendingJobResult(result);
}

BOOL ShowsMessages(BackupThreadClass* job)
{
    return job != NULL && job->host != NULL && job->host->ShowsMessages();
}

// Hold and stop are looked for at most this often: every look at the queue is a round trip to the
// window system, too many for one per file.
const DWORD kBackupWalkCheckIntervalMs = 10;
// Starts one interval in the past, so the first check on a thread looks at the queue at once. Each
// thread keeps its own time.
thread_local DWORD t_checkTime = ::GetTickCount() - kBackupWalkCheckIntervalMs;

// The walks' own check: like the worker's, but the pending job result stays as it is.
void CheckWalk(CommonThreadClass* thread)
{
    const DWORD now = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: last check at 0xFFFFFFFE and
    // now 4 gives 6, which is still within the interval. A stop that is already set is acted on
    // without waiting for the interval to pass.
    if (now - t_checkTime < kBackupWalkCheckIntervalMs && !thread->GetStop())
        return;
    t_checkTime = now;
    // The queue is read inside the loop as well, so that messages keep being handled while the job
    // is held; the short sleep keeps the loop from using a whole processor.
    while (thread->GetHold())
    {
        thread->PollMessages(TRUE);
        ::Sleep(5);
    }
    thread->PollMessages(TRUE);
    if (thread->GetStop())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

// An entry whose information cannot be read: ask (unless errors are ignored), log, and either end
// the job or mark the object as failed.
void HandleInfoFailure(BackupThreadParamClass* param, CObjectInfoClass* object, const CString& path)
{
    // Taken before anything else, since the calls below may change the thread's last error and the
    // message would then name the wrong cause.
    const DWORD error = ::GetLastError();
    BackupThreadClass* job = param->jobThread;
    if (!job->ignoreErrors)
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_GET_FILE_INFO_ASKING_CONTINUE";
        box.m_placeholders.SetAt("--FILE NAME--", path);
        box.m_placeholders.SetAt("--ERROR INFO--", GetSystemErrorText(error));
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        box.m_checkBoxKey = "IDS_CUSTOM_MESSAGEBOX_APPLY_TO_FOLLOWING_CHECKBOX";
        box.m_checkBoxState = 0;
        box.m_systemIconId = 32515;
        // Enter continues without the file and Escape cancels the job, matching the two button
        // texts set above.
        box.m_enterButtonId = CCustomMessageBox::kButton2;
        box.m_escapeButtonId = CCustomMessageBox::kButton1;
        const CustomMessageBoxResultClass answer = job->ShowCustomMessageBox(box);
        // The tick box is honoured before the button is looked at, so a ticked OK silences this
        // question for the rest of the job.
        if (answer.m_checked)
            job->ignoreErrors = TRUE;
        if (answer.m_button == CCustomMessageBox::kButton1)
        {
            job->WriteFileLog(job->dontIgnoreErrorText, path);
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        }
    }
    // Reached when errors are ignored or the user chose to go on. FillObject returns right after
    // this without attaching a record, so a failed child is dropped by its parent folder, while a
    // failed source path keeps its place as an object with only this flag.
    job->WriteFileLog(job->ignoreErrorText, path);
    object->flags |= CObjectInfoClass::OBJECT_INFO_FAILED;
}

// Declared ahead because FillObject and BuildObject call each other; the depth of the recursion
// follows the depth of the folder tree.
CObjectInfoClass* BuildObject(const CString& path, const CFileFindEx* listed);

// Fills the object from the file system, or from its entry in the listing of its folder when
// given; the object is owned by the caller.
void FillObject(CObjectInfoClass* object, const CString& path, const CFileFindEx* listed)
{
    BackupThreadParamClass* param = BackupParam();
    CommonThreadClass* thread = param->thread;
    if (path.IsEmpty())
    {
        object->flags = CObjectInfoClass::OBJECT_EXCLUDED;
        return;
    }

    DWORD attributes = 0;
    DateInfoClass created, accessed, written;
    ULONGLONG size = 0;
    BOOL isRoot = FALSE;
    // A root has no entry in any folder listing, so only its attributes can be read; its dates
    // keep their defaults and its size stays 0.
    if (IsRootPath(path))
    {
        attributes = ::GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            HandleInfoFailure(param, object, path);
            return;
        }
        // Makes sure a root takes the folder branch below, whatever the drive reported.
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
        isRoot = TRUE;
    }
    else if (listed != NULL)
    {
        // The parent's listing already holds these values, which saves a separate look-up for each
        // file and folder below a source path.
        attributes = listed->GetAttributes();
        created = listed->GetCreationTime();
        accessed = listed->GetLastAccessTime();
        written = listed->GetLastWriteTime();
        size = listed->GetLength();
    }
    else
    {
        CFileFindEx finder;
        CString lookup = path;
        // A search for a path that ends in a separator fails on Windows, so "C:\Data\" is looked
        // up as "C:\Data". The loop leaves at least one character.
        while (lookup.GetLength() > 1 && IsPathSeparatorAt(lookup, lookup.GetLength() - 1))
            lookup = lookup.Left(lookup.GetLength() - 1);
        if (!finder.FindFile(lookup))
        {
            HandleInfoFailure(param, object, path);
            return;
        }
        // FindFile only starts the search; this call loads the entry that the getters below read.
        finder.FindNextFile();
        attributes = finder.GetAttributes();
        created = finder.GetCreationTime();
        accessed = finder.GetLastAccessTime();
        written = finder.GetLastWriteTime();
        size = finder.GetLength();
    }
    // Stays 0 unless the attribute says the entry is compressed, so the extra query is made only
    // where it has something to tell.
    WORD compression = 0;
    if ((attributes & FILE_ATTRIBUTE_COMPRESSED) && !GetFileCompression(path, compression))
    {
        HandleInfoFailure(param, object, path);
        return;
    }

    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        object->flags |= CObjectInfoClass::OBJECT_IS_FILE;
        const CString name = GetFileNameFromPath(path);
        // Only files are filtered. A rejected file gets no record, which is what makes its parent
        // folder leave it out.
        if (param->currentFilter != NULL && !param->currentFilter->MatchFile(name, created, written, size))
        {
            object->flags |= CObjectInfoClass::OBJECT_EXCLUDED;
            return;
        }
        // Counts the files that passed the filter; the worker later uses the total as the range of
        // the progress bar.
        ++param->counter;
        std::unique_ptr<CFileInfoClass> file(new CFileInfoClass);
        if (param->jobThread->StatusDue())
            thread->SetStatusTexts("IDS_BACKUP_MESSAGE_GATHERING_FILE_INFORMATION_TITLE",
                                   "IDS_BACKUP_MESSAGE_GATHERING_FILE_INFORMATION_FILE", NULL, path, NULL, FALSE);
        file->name = name;
        file->attributes = attributes;
        file->creationTime = created;
        file->lastAccessTime = accessed;
        file->lastWriteTime = written;
        file->fileSize = size;
        file->realSize = size;
        file->compressionState = compression;
        object->file = file.release();
        return;
    }

    object->flags &= ~static_cast<DWORD>(CObjectInfoClass::OBJECT_IS_FILE);
    if (isRoot)
        object->flags |= CObjectInfoClass::OBJECT_IS_ROOT;
    else
        object->flags &= ~static_cast<DWORD>(CObjectInfoClass::OBJECT_IS_ROOT);
    if (param->jobThread->StatusDue())
        thread->SetStatusTexts("IDS_BACKUP_MESSAGE_GATHERING_FOLDER_INFORMATION_TITLE",
                               "IDS_BACKUP_MESSAGE_GATHERING_FOLDER_INFORMATION_FOLDER", NULL, path, NULL, FALSE);
    std::unique_ptr<CDirectoryInfoClass> folder(new CDirectoryInfoClass);
    folder->name = isRoot ? GetPathRootName(path) : GetFileNameFromPath(path);
    folder->attributes = attributes;
    folder->creationTime = created;
    folder->lastAccessTime = accessed;
    folder->lastWriteTime = written;
    folder->compressionState = compression;

    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(path, "*.*", 0));
    while (more)
    {
        more = finder.FindNextFile();
        // Without this the walk would enter the folder itself and its parent for ever. Skipping
        // here is fine because the search has already moved on above.
        if (finder.IsDots())
            continue;
        // The child gets the finder itself and reads its values while the finder still stands on
        // that entry.
        std::unique_ptr<CObjectInfoClass> child(BuildObject(CombinePath(path, finder.GetFileName(), 0), &finder));
        // Filtered files, entries that could not be read and folders dropped as empty all come
        // back without a record and are left out here.
        if (child->file != NULL || child->directory != NULL)
        {
            if (folder->children.Add(child.get(), TRUE) < 0)
                THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
            // Given up only after the list has accepted it; when Add fails, the smart pointer
            // still frees the child.
            child.release();
        }
    }
    // Leaving the directory unset makes the parent drop this folder too. The effect climbs: a
    // folder that holds nothing but empty folders also ends without children and disappears.
    if (!param->keepEmptyFolders && folder->children.GetCount() == 0)
        return;
    object->directory = folder.release();
}

CObjectInfoClass* BuildObject(const CString& path, const CFileFindEx* listed)
{
    std::unique_ptr<CObjectInfoClass> object(new CObjectInfoClass);
    object->flags = 0;
    FillObject(object.get(), path, listed);
    return object.release();
}
}

CObjectInfoClass* BuildObjectFromPath(const CString& path)
{
    return BuildObject(path, NULL);
}

void FindBackupSourceFiles(CObjectSetArrayClass& objectSets)
{
    BackupThreadParamClass* param = BackupParam();
    BackupThreadClass* job = param->jobThread;
    CFileSetArrayClass* fileSets = param->document->fileSets;
    for (int i = 0; fileSets != NULL && i < fileSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = fileSets->GetAt(i);
        std::unique_ptr<CObjectSetInfoClass> objectSet(new CObjectSetInfoClass);
        // FillObject reads this filter at every depth, so it must be set before the first path of
        // the set is built.
        param->currentFilter = &fileSet->filter;
        for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize(); ++j)
        {
            const CString& path = fileSet->sourcePaths[j];
            // A missing source of an enabled set ends the whole job instead of being skipped.
            // Disabled sets are not looked at.
            if (fileSet->enabled && !PathExists(path, NULL))
            {
                SetPending(job, kPendingFileInformation);
                if (ShowsMessages(job))
                    job->ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_FILE", "--FILE NAME--", path,
                                              0, static_cast<UINT>(-1), NULL);
                THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
            }
            // Paths of a disabled set still get an object, an excluded one, so that set i and path
            // j of the document keep matching set i and object j of the result. Later walks pair
            // them by index.
            objectSet->objects.Add(BuildObjectFromPath(fileSet->enabled ? path : CString()));
        }
        objectSets.Add(objectSet.release(), TRUE);
    }
}

void ParseBackup(CObjectInfoClass& object)
{
    ParseThreadParamClass* param = ParseParam();
    CheckWalk(param->thread);
    if (object.directory != NULL && !object.IsFile())
    {
        const CString kept = param->currentPath;
        if (!(object.flags & CObjectInfoClass::OBJECT_IS_ROOT))
            AppendPath(param->currentPath, object.directory->name, 0);
        if (static_cast<BackupThreadClass*>(param->thread)->StatusDue())
            param->thread->SetStatusTexts("IDS_PARSE_MESSAGE_PARSING_FOLDER_TITLE",
                                          "IDS_PARSE_MESSAGE_PARSING_FOLDER_FOLDER", NULL, param->currentPath, NULL,
                                          FALSE);
        CBackupParseInfoClass* node = param->parseTree->GetOrAddPath(param->currentPath);
        node->date = object.directory->lastWriteTime;
        node->seen = false;
        node->isRoot = (object.flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
        node->infoFailed = (object.flags & CObjectInfoClass::OBJECT_INFO_FAILED) != 0;
        // The subtree of a folder that could not be read is not entered, so its files get no nodes
        // from this object.
        if (!node->infoFailed)
        {
            for (int i = 0; i < object.directory->children.GetCount(); ++i)
                ParseBackup(*object.directory->children.GetAt(i));
        }
        param->currentPath = kept;
        return;
    }
    if (object.file != NULL)
    {
        ++param->counter;
        const CString path = CombinePath(param->currentPath, object.file->name, 0);
        if (static_cast<BackupThreadClass*>(param->thread)->StatusDue())
            param->thread->SetStatusTexts("IDS_PARSE_MESSAGE_PARSING_FILE_TITLE", "IDS_PARSE_MESSAGE_PARSING_FILE_FILE",
                                          NULL, path, NULL, FALSE);
        CBackupParseInfoClass* node = param->parseTree->GetOrAddPath(path);
        // The same file can be reached through two file sets; the first visit fixes its date and
        // failure mark and later ones leave them alone.
        if (!node->seen)
        {
            node->date = object.file->lastWriteTime;
            node->seen = true;
            node->infoFailed = (object.flags & CObjectInfoClass::OBJECT_INFO_FAILED) != 0;
        }
        // Only version 2 catalogs supply records. For others the mark is not set here, and
        // GatherBackupInformation takes a file over only when it is set.
        if (!node->hasFileRecord && param->catalogVersion == 2)
        {
            // The last catalog stays read while the tree is used.
            node->BorrowRecord(object.file);
            node->hasFileRecord = true;
        }
    }
}

void GatherBackupInformation(CObjectInfoClass& object)
{
    BackupThreadParamClass* param = BackupParam();
    CommonThreadClass* thread = param->thread;
    CheckWalk(thread);
    if (object.IsExcluded() || (object.file == NULL && object.directory == NULL))
        return;
    if (object.IsFile() && object.file != NULL)
    {
        // Shown before counting, so the first file stands at 0. The range comes from the number of
        // files counted while the tree was built.
        thread->SetProgress1Pos(param->counter, FALSE);
        ++param->counter;
        const CString fullPath = CombinePath(param->currentPath, object.file->name, 0);
        if (param->jobThread->StatusDue())
            thread->SetStatusTexts("IDS_BACKUP_MESSAGE_GATHERING_BACKUP_INFORMATION_TITLE",
                                   "IDS_BACKUP_MESSAGE_GATHERING_BACKUP_INFORMATION_FILE", NULL, fullPath, NULL, FALSE);
        if (!param->noPreviousBackup && param->previousBackupTree != NULL)
        {
            CString first, rest;
            // The tree's top level holds first path components, so that part is looked up as a
            // direct child and the remainder below it. The path must be put together just as
            // ParseBackup did, or the file would seem new.
            SplitFirstPathComponent(fullPath, &first, &rest);
            CBackupParseInfoClass* node = param->previousBackupTree->FindChild(first);
            if (node != NULL && !rest.IsEmpty())
                node = node->FindPath(rest);
            // A file the earlier backup could not read has no data there: it is copied again.
            if (node != NULL && node->hasFileRecord && !node->infoFailed
                && CompareDates(node->date, object.file->lastWriteTime) >= 0)
            {
                *object.file = *node->file;
                // The object now holds a copy of the earlier record, and the file joins neither
                // the copy list nor the totals. The test goes by date alone: an earlier date equal
                // to or later than the file's counts as unchanged, while a file written five
                // minutes after it is copied.
                return;
            }
        }
        param->copyList->AddObject(param->currentPath, object.file->name, &object);
        param->totalSize += object.file->realSize;
        // Sums the space files take up in whole allocation units: with a unit of 4096, a file of
        // 5000 bytes counts as 8192. The worker compares this sum, not the plain size, with the
        // free space.
        param->totalAllocatedSize += RoundUpToAllocationUnit(object.file->realSize, param->allocationUnit);
        return;
    }
    if (object.directory != NULL)
    {
        // Restored after the children, because the siblings of this folder build their paths from
        // the same shared field.
        const CString kept = param->currentPath;
        if (!(object.flags & CObjectInfoClass::OBJECT_IS_ROOT))
            AppendPath(param->currentPath, object.directory->name, 0);
        for (int i = 0; i < object.directory->children.GetCount(); ++i)
            GatherBackupInformation(*object.directory->children.GetAt(i));
        param->currentPath = kept;
    }
}
