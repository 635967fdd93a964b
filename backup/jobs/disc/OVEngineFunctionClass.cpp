/*
 * Presents a data disc to backup and restore as a store of files and folders, worked on as a tree
 * in memory. Open checks drive and medium, reads the preferences, settles the write options and
 * analyses the disc into discAnalysis, with imageRoot pointing into that tree. The folder, file
 * and attribute calls then look up or change nodes of the tree, and ReadFile copies contents off
 * the disc through m_reader. Close releases the tree, the reader and the disc and gives back a
 * recorder that was selected here; Open begins with it, so the object can be opened again.
 */
#include "OVEngineFunctionClass.h"

#include <new>
#include <string.h>

#include "BackupJobHost.h"
#include "BackupRestoreDiscCallbackClass.h"
#include "CommonThreadClass.h"
#include "CommonThreadErrorClass.h"
#include "DiscAnalysis.h"
#include "DiscClass.h"
#include "DiscDirectoryClass.h"
#include "DiscReadMedium.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "OvEngineClass.h"
#include "SettingsSection.h"
#include "StatusError.h"

namespace
{
const char kDefaultVolumeLabel[] = "MYDATA";
// 8388608, used when there is no host or the host has no stored value.
const int kDefaultCacheSize = 0x800000;
const int kFileSystemKind = 5;
// UDF 1.02 in the standard's notation, the one revision ReadExistingDisc accepts on a UDF disc.
const WORD kOwnUdfRevision = 0x102;
// The first session's lead-in and lead-out, which the free room of a blank disc still holds; the
// recorder counts those of a further session out of an appendable disc's free room itself.
const ULONGLONG kReservedSectorsBlank = 11250;

// Passed to the host through SetPendingResult as the reason why an open failed.
enum { kResultNoDisc = 6, kResultDriveNotFound = 7, kResultCreateFolder = 22, kResultEngine = 13 };

// Copies a text with its terminating zero into an owned byte buffer.
void StoreText(TemporaryMemoryClass<unsigned char*>& buffer, const CString& text)
{
    // The terminating zero is counted in, so "MYDATA" takes 7 bytes.
    const unsigned int size = static_cast<unsigned int>(text.GetLength()) + 1;
    if (buffer.Resize(size) != NULL)
        memcpy(buffer.m_buffer, text.GetString(), size);
}

// The tree's path removal takes a bare name as a root path; a name right below the root is
// removed as a child instead.
BOOL RemoveTreePath(DiscDirectoryClass* root, const CString& path)
{
    // An empty path stands for the root in FindPath, and the root is not to be removed.
    if (root == NULL || path.IsEmpty())
        return FALSE;
    return root->RemovePath(path) || root->RemoveChild(path);
}

void CopyTimes(DateInfoClass& target, const DateInfoClass& source)
{
    target = source;
    if (target.IsSet())
        NormalizeDateTime(&target);
}
}

// recorderWasSelected starts as TRUE so that Close has nothing to deselect until
// CheckDriveAndMedium has really selected a recorder.
OVEngineFunctionClass::OVEngineFunctionClass(BackupJobHost* host)
    : disc(NULL), imageRoot(NULL), discAnalysis(NULL), recorderWasSelected(TRUE), cacheSize(0), verifyData(FALSE),
      fileSystemKind(kFileSystemKind), refusedMediumKey(NULL), m_host(host), m_reader(NULL), m_recorder(NULL)
{
    memset(&writeOptions, 0, sizeof(writeOptions));
}

OVEngineFunctionClass::~OVEngineFunctionClass()
{
    Close();
}

// Clears the pointers without releasing what they refer to. Open therefore calls Close first; on
// an open object this call alone would lose the disc and the tree.
int OVEngineFunctionClass::ResetCounters()
{
    BackupRestoreFunctionClass::ResetCounters();
    disc = NULL;
    imageRoot = NULL;
    discAnalysis = NULL;
    cacheSize = 0;
    verifyData = FALSE;
    fileSystemKind = kFileSystemKind;
    recorderWasSelected = TRUE;
    return 0;
}

BOOL OVEngineFunctionClass::ShowsMessages() const
{
    return m_host == NULL || m_host->ShowsMessages();
}

void OVEngineFunctionClass::SetPendingResult(int result)
{
    if (m_host != NULL)
        m_host->SetPendingJobResult(result);
}

int OVEngineFunctionClass::ShowAlert(const char* key, UINT type)
{
    if (callbackContext == NULL || callbackContext->thread == NULL)
        return IDCANCEL;
    return callbackContext->thread->ShowMainAlert(key, NULL, type, static_cast<UINT>(-1), NULL);
}

// IDCANCEL also stands for a box that could not be shown for lack of a job thread; the medium loop
// in CheckDriveAndMedium ends on it.
int OVEngineFunctionClass::ShowAlertReplace(const char* key, const char* placeholder, const char* value, UINT type)
{
    if (callbackContext == NULL || callbackContext->thread == NULL)
        return IDCANCEL;
    return callbackContext->thread->ShowMainAlertReplace(key, placeholder, value, type, static_cast<UINT>(-1), NULL);
}

void OVEngineFunctionClass::ReleaseDisc()
{
    if (disc != NULL) {
        DiscClass::CloseDisc(disc);
        disc = NULL;
    }
}

// Can be called repeatedly and in a half-opened state, since released pointers are set to NULL.
// Tree, reader and disc go before the recorder whose handle they work with. Exceptions are
// swallowed because the destructor and the handlers in Open rely on this call.
void OVEngineFunctionClass::Close()
{
    try {
        if (discAnalysis != NULL) {
            DeleteDiscTree(discAnalysis);
            discAnalysis = NULL;
        }
        // Points into the tree just deleted and owns nothing.
        imageRoot = NULL;
        delete m_reader;
        m_reader = NULL;
        ReleaseDisc();
        // A recorder this back-end selected is given back, also after an eject cleared its lock.
        if (m_recorder != NULL && !recorderWasSelected && m_recorder->IsSelected())
            m_recorder->DeselectRecorder();
        // The drive object is not owned here, so the pointer is dropped and the flag returns to
        // its neutral value.
        m_recorder = NULL;
        recorderWasSelected = TRUE;
        isOpen = FALSE;
    } catch (...) {
    }
}

// Makes a label of A to Z, 0 to 9 and underscores, at most kVolumeLabelCapacity long. Given enough
// room, "My data-1 " turns into "MY_DATA_1": lower case is raised, the blank and the hyphen become
// underscores, and the one from the last blank is trimmed.
CString OVEngineFunctionClass::MakeVolumeLabel(const CString& preference)
{
    CString label;
    for (int i = 0; i < preference.GetLength() && label.GetLength() < kVolumeLabelCapacity; ++i) {
        char c = preference[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
        label += c;
    }
    // Done after the length cut, so a label shortened right behind an underscore loses that too. A
    // preference of nothing but symbols is empty by now and falls back to the default.
    label.TrimRight('_');
    if (label.IsEmpty())
        label = kDefaultVolumeLabel;
    return label;
}

// Runs before the engine gets its temporary folder and before AskWriteSettings, which read
// workingFolderText and verifyData. Without a host the defaults apply and verifying is off.
void OVEngineFunctionClass::ReadDiscPreferences()
{
    StoreText(workingFolderText, workingFolder.GetPath());
    CString label = kDefaultVolumeLabel;
    if (m_host != NULL)
        label = m_host->GetProfileString(kSettingsSection, "PreferenceVolumeName", kDefaultVolumeLabel);
    StoreText(volumeLabel, MakeVolumeLabel(label));
    cacheSize = m_host != NULL ? m_host->GetProfileInt(kSettingsSection, "PreferenceCacheSize", kDefaultCacheSize)
                               : kDefaultCacheSize;
    verifyData = m_host != NULL && m_host->GetProfileInt(kSettingsSection, "PreferenceVerifyData", 0) == 1;
}

BOOL OVEngineFunctionClass::OpenForWrite(CDestinationClass* destination, int analysis)
{
    return Open(destination, analysis, TRUE);
}

BOOL OVEngineFunctionClass::OpenForRead(CDestinationClass* destination, int analysis)
{
    return Open(destination, analysis, FALSE);
}

// The steps depend on each other: CheckDriveAndMedium opens the disc that AskWriteSettings adjusts
// to and ReadExistingDisc reads. Failures return FALSE with everything closed. When writing, a
// stop and job errors leave as exceptions instead, so the caller has to expect both ways out.
BOOL OVEngineFunctionClass::Open(CDestinationClass*, int analysis, BOOL writing)
{
    Close();
    try {
        ResetCounters();
        isWriting = writing;
        // Tested before the recorder is touched, so a missing folder fails without selecting a
        // drive.
        if (workingFolder.GetPath().IsEmpty()) {
            SetPendingResult(kResultCreateFolder);
            if (ShowsMessages())
                ShowAlert("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER", MB_OK);
            throw StatusError::Failure;
        }
        if (!CheckDriveAndMedium(writing))
            throw StatusError::Failure;
        ReadDiscPreferences();
        OV_ENGINE(OveSetTempDir)(reinterpret_cast<const char*>(workingFolderText.m_buffer));
        const int limitUsb = m_host != NULL ? m_host->GetProfileInt(kSettingsSection, "PreferenceLimitUsbSpeed", 0) : 0;
        // The preference says whether to limit, the engine call whether not to: a stored 0 passes
        // TRUE.
        OV_ENGINE(CdrSetNoUsbLimit)(limitUsb == 0 ? TRUE : FALSE);
        if (writing && !AskWriteSettings(m_host != NULL ? m_host->GetSelectedDriveInfo() : NULL))
            throw StatusError::Failure;
        if (!ReadExistingDisc(analysis))
            throw StatusError::Failure;
        isOpen = TRUE;
        return TRUE;
    } catch (StatusError::Error error) {
        // Closing comes before the throw, since nothing after it would run. Error 1 is the stop
        // ReadExistingDisc throws; a write reports it as cancelled, a read simply returns FALSE.
        Close();
        if (error == 1 && writing)
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    } catch (CommonThreadErrorClass&) {
        Close();
        if (writing)
            throw;
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and have to be deleted by the handler.
        e->Delete();
        Close();
    } catch (...) {
        Close();
    }
    return FALSE;
}

// Fills writeOptions with what the drive settings ask for, lets the disc adjust them and asks
// about the differences. FALSE means a question was answered with No. Without drive settings the
// pass flags are 1, protection is off and the speed is 65535.
BOOL OVEngineFunctionClass::AskWriteSettings(const DriveInfoClass* settings)
{
    const int passFlags = settings != NULL ? settings->m_nTestWrite : 1;
    const BOOL protection = settings != NULL && settings->m_bBufferUnderrun;
    memset(&writeOptions, 0, sizeof(writeOptions));
    writeOptions.dwWriteMode = 0;
    writeOptions.dwTestWrite = static_cast<uint32_t>(passFlags);
    writeOptions.dwFlag8 = 1;
    writeOptions.bBufferUnderrun = protection ? 1 : 0;
    writeOptions.bVerify = verifyData ? 1 : 0;
    writeOptions.bDvdRam = 0;
    writeOptions.dwReadSpeed = 0xFFFF;
    // A stored 160 becomes 16; the integer division drops a remainder.
    writeOptions.dwWriteSpeed = static_cast<uint32_t>(settings != NULL ? settings->m_nWriteSpeed / 10 : 65535);
    disc->AdjustWriteSettings(writeOptions);

    // Unattended runs take the settings the medium allows without asking.
    if (m_host != NULL && !m_host->AsksQuestions())
        return TRUE;
    // The mode was set to 0 above, so another value here comes from AdjustWriteSettings.
    if (writeOptions.dwWriteMode != 0 && ShowAlert("IDS_MESSAGEBOX_BACKUP_JOB_ASK_DAO", MB_YESNO) == IDNO)
        return FALSE;
    // Both sides are reduced to true or false first, because different nonzero values would
    // otherwise count as a change.
    if ((writeOptions.bBufferUnderrun != 0) != (protection != FALSE)
        && ShowAlert("IDS_MESSAGEBOX_BACKUP_JOB_ASK_BUFR", MB_YESNO) == IDNO)
        return FALSE;
    // Asks when the bit of value 2 was wanted but has been taken out: flags 3 reduced to 1 lead to
    // the question, flags 1 do not.
    if ((passFlags & 2) != 0 && (writeOptions.dwTestWrite & 2) == 0
        && ShowAlert("IDS_MESSAGEBOX_BACKUP_JOB_ASK_TEST", MB_YESNO) == IDNO)
        return FALSE;
    return TRUE;
}

// Finds and selects the recorder, then repeats the medium check until a disc fits or the attempt
// is given up. TRUE leaves disc open for the later steps. On FALSE the recorder may still be
// selected, which Close undoes.
BOOL OVEngineFunctionClass::CheckDriveAndMedium(BOOL forWrite)
{
    refusedMediumKey = NULL;
    DriveInfoClass* settings = m_host != NULL ? m_host->GetSelectedDriveInfo() : NULL;
    CString driveName;
    if (settings != NULL && settings->m_pName != NULL)
        driveName = settings->m_pName->GetString();
    DriveClass* drive = settings != NULL ? DriveClass::FindDriveById(settings->m_nDriveNumber) : NULL;
    if (drive == NULL) {
        SetPendingResult(kResultDriveNotFound);
        if (ShowsMessages())
            ShowAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_DRIVE", "--DRIVE NAME--", driveName, MB_OK);
        return FALSE;
    }
    // Stored before the selection so that Close knows which recorder to give back; the flag below
    // records whether somebody else had selected it already.
    m_recorder = drive;
    recorderWasSelected = drive->IsSelected();
    if (!recorderWasSelected) {
        drive->m_hRecorder = OvEngineClass::SelectRecorder(&drive->m_recorderInfo);
        if (!drive->IsSelected()) {
            SetPendingResult(kResultDriveNotFound);
            if (ShowsMessages())
                ShowAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", driveName,
                                 MB_OK);
            return FALSE;
        }
    }
    const int handle = drive->m_hRecorder;
    for (;;) {
        const char* message = NULL;
        if (OV_ENGINE(CdrIsMount)(handle) != 0) {
            // A lock left by a medium request or an earlier disc of this job is ours to lift.
            if (drive->m_bMediumLocked != 0)
                drive->PreventMediumRemoval(0, 0);
            disc = DiscClass::OpenDisc(drive);
            if (disc == NULL)
                return FALSE;
            // Reading needs neither a writable medium nor room for another track, so the checks
            // below are for writing.
            if (!forWrite)
                return TRUE;
            if (!disc->CanWriteDiscAtOnce() && !disc->CanWriteIncrementally()) {
                message = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_NOT_RECORDABLE";
            } else {
                const _tagCdrDiscInfo* info = disc->GetDiscInfo();
                // A blank disc counts as 0 tracks whatever dwLastTrack holds.
                const int tracks = info->dwDiscState == OV_DISC_BLANK ? 0 : static_cast<int>(info->dwLastTrack);
                int limit = OV_ENGINE(CdrGetMediumMaxTno)(disc->GetCurrentProfile());
                // A medium limit of 1 is treated as 2: a disc with one track still passes, one
                // with two is refused.
                if (limit == 1)
                    limit = 2;
                if (tracks < limit) {
                    if (info->dwDiscState != OV_DISC_OPEN)
                        return TRUE;
                    message = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_OPEN_DISC";
                } else {
                    message = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_OVER_TRACK_LIMIT";
                }
            }
            // The refused disc is closed before the tray opens; the next round opens a new object
            // for whatever is inserted then.
            ReleaseDisc();
        } else {
            message = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_NOT_MOUNT_DISC";
        }
        // Nobody can answer in an unattended run: the disc in the drive stays as it is and the
        // job ends with the missing disc.
        if (!ShowsMessages()) {
            SetPendingResult(kResultNoDisc);
            // Keeps the text key of the refusal, since no box will show it.
            refusedMediumKey = message;
            return FALSE;
        }
        if (OV_ENGINE(CdrIsTrayOpen)(handle) == 0) {
            // The lock has to go first, as a drive does not eject a locked medium. The flag is
            // cleared just when the engine reports success.
            if (OvEngineClass::PreventAllow(handle, 0, 0) != 0)
                drive->m_bMediumLocked = 0;
            OvEngineClass::LoadEject(handle, 0);
        }
        // Stays empty when reading, so the placeholder then vanishes from the message.
        CString subMessage;
        if (forWrite && callbackContext != NULL && callbackContext->thread != NULL)
            callbackContext->thread->GetExtString(subMessage, 0, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_INSERT_DISC");
        if (ShowAlertReplace(message, "--SUB MESSAGE--", subMessage, MB_OKCANCEL) != IDOK)
            return FALSE;
        // The job may have been stopped while the box was open; without this test the loop would
        // go round again.
        if (callbackContext == NULL || callbackContext->thread == NULL || callbackContext->thread->GetStop())
            return FALSE;
    }
}

// Reads the present contents into a tree. On success the tree belongs to discAnalysis and is freed
// by Close. A stop without a tree is thrown as error 1; other failures set the engine result and
// return FALSE.
BOOL OVEngineFunctionClass::ReadExistingDisc(int analysis)
{
    BackupRestoreDiscCallbackClass* callback = new BackupRestoreDiscCallbackClass(callbackContext);
    DiscDirectoryClass* tree = NULL;
    BOOL stopped = FALSE;
    try {
        // Kept after the analysis, because ReadFile copies through the same reader. Close deletes
        // it.
        m_reader = new DiscReadMedium(disc->GetRecorderHandle());
        tree = AnalyseDataDisc(m_reader, callback, 0, analysis);
    } catch (StatusError::Error error) {
        tree = NULL;
        stopped = error == 1;
    } catch (...) {
        tree = NULL;
    }
    // A stop can show as a thrown error or just as a flag in the callback, so both are combined
    // before the callback is deleted. The handlers above let nothing escape, so this delete is
    // reached either way.
    stopped = stopped || callback->WasStopped();
    delete callback;
    if (tree == NULL) {
        if (stopped)
            throw StatusError::Error(1);
        SetPendingResult(kResultEngine);
        if (ShowsMessages())
            ShowAlert("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_READ_DISC", MB_OK);
        return FALSE;
    }
    // Items whose names may not be written on Windows are not in the tree: the log names them.
    CommonThreadClass* job = callbackContext != NULL ? callbackContext->thread : NULL;
    for (INT_PTR i = 0; job != NULL && i < m_reader->m_leftOutNames.GetSize(); ++i) {
        CString line = job->GetExtString(0, "IDS_LOG_DISC_NAME_LEFT_OUT");
        line.Replace("--FILE NAME--", m_reader->m_leftOutNames[i]);
        job->WriteJobLogLine(line);
    }
    disc->m_strVolumeIdentifier = m_reader->m_volumeIdentifier;
    disc->m_bOwnUdf = m_reader->m_bOwnUdf;
    disc->m_wUdfRevision = m_reader->m_udfRevision;
    // A revision of 0 skips the test. Otherwise the disc must carry this program's own UDF in
    // revision 1.02, and the message key tells a foreign file system from an unexpected revision.
    if (disc->m_wUdfRevision != 0) {
        const char* key = !disc->m_bOwnUdf ? "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_NOT_ORVEN_UDF"
                          : disc->m_wUdfRevision != kOwnUdfRevision ? "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_READ_DISC"
                                                                    : NULL;
        if (key != NULL) {
            SetPendingResult(kResultEngine);
            if (ShowsMessages())
                ShowAlert(key, MB_OK);
            // The tree is not yet in discAnalysis, so Close would not free it.
            DeleteDiscTree(tree);
            return FALSE;
        }
    }
    discAnalysis = tree;
    imageRoot = GetDiscTreeRoot(tree);
    return imageRoot != NULL;
}

// An empty path means the root. NULL comes back while no tree is loaded, which spares the methods
// built on this lookup a check of their own.
DiscDirectoryClass* OVEngineFunctionClass::FindPath(const CString& path) const
{
    if (imageRoot == NULL)
        return NULL;
    if (path.IsEmpty())
        return imageRoot;
    return imageRoot->FindNode(path);
}

BOOL OVEngineFunctionClass::CreateFolder(const CString& path)
{
    return imageRoot != NULL && imageRoot->AddVirtualPath(path, 0, 0, 0, 0) != NULL;
}

BOOL OVEngineFunctionClass::RemoveFolder(const CString& path)
{
    return RemoveTreePath(imageRoot, path);
}

// Enters the file in the tree with localSource as its origin. An entry already at target is
// removed first; if that fails, nothing is added. The size counted is the one the new node
// reports.
BOOL OVEngineFunctionClass::WriteFile(const CString& localSource, const CString& target)
{
    if (imageRoot == NULL)
        return FALSE;
    if (FindPath(target) != NULL && !RemoveTreePath(imageRoot, target))
        return FALSE;
    DiscDirectoryClass* node = imageRoot->AddSourcePath(target, localSource, 0, 0);
    if (node == NULL)
        return FALSE;
    AddWrittenFile(node->GetSize());
    return TRUE;
}

// Works for files that have a node; folders, unknown paths and a closed reader return FALSE.
BOOL OVEngineFunctionClass::ReadFile(const CString& source, const CString& localTarget)
{
    DiscDirectoryClass* node = FindPath(source);
    if (node == NULL || node->IsFolder() || m_reader == NULL)
        return FALSE;
    return CopyFileFromDisc(m_reader, node, localTarget);
}

// An entry already at the target (a file of an earlier session) is replaced: the tree would
// otherwise keep it and drop the moved one.
BOOL OVEngineFunctionClass::ReplaceTarget(DiscDirectoryClass* source, const CString& target)
{
    DiscDirectoryClass* existing = FindPath(target);
    // A free target counts as success. If target is the source itself, removing it would destroy
    // the node about to be copied, so that case fails here.
    return existing == NULL || (existing != source && RemoveTreePath(imageRoot, target));
}

// Copies the node to target and then removes the source path. The source is touched last, so a
// failed copy leaves it in place.
BOOL OVEngineFunctionClass::MoveFile(const CString& source, const CString& target)
{
    DiscDirectoryClass* node = FindPath(source);
    if (node == NULL)
        return FALSE;
    // Source and target name the same node, so there is nothing to do; going on would end in
    // removing the entry.
    if (FindPath(target) == node)
        return TRUE;
    if (!ReplaceTarget(node, target) || imageRoot->CopyNode(target, node) == NULL)
        return FALSE;
    return RemoveTreePath(imageRoot, source);
}

// Like MoveFile, but the source stays.
BOOL OVEngineFunctionClass::DuplicateEntry(const CString& source, const CString& target)
{
    DiscDirectoryClass* node = FindPath(source);
    if (node == NULL)
        return FALSE;
    if (FindPath(target) == node)
        return TRUE;
    return ReplaceTarget(node, target) && imageRoot->CopyNode(target, node) != NULL;
}

BOOL OVEngineFunctionClass::DeleteFile(const CString& path)
{
    return RemoveTreePath(imageRoot, path);
}

// Passing NULL for info makes this a plain test for existence. Dates the node does not have leave
// the caller's fields as they were.
BOOL OVEngineFunctionClass::GetEntryInfo(const CString& path, FileAttributeInfo* info)
{
    DiscDirectoryClass* node = FindPath(path);
    if (node == NULL)
        return FALSE;
    if (info != NULL) {
        info->attributes = node->m_attributes;
        info->compression = node->m_compression;
        if (node->m_creationTime.IsSet())
            CopyTimes(info->creationTime, node->m_creationTime);
        if (node->m_lastAccessTime.IsSet())
            CopyTimes(info->lastAccessTime, node->m_lastAccessTime);
        if (node->m_lastWriteTime.IsSet())
            CopyTimes(info->lastWriteTime, node->m_lastWriteTime);
    }
    return TRUE;
}

// Overwrites attributes, compression and the three dates together, unset dates included, unlike
// GetEntryInfo. The last parameter is ignored, so a selector handed on by SetEntryInfo2 has no
// effect.
BOOL OVEngineFunctionClass::SetEntryInfo(const CString& path, const FileAttributeInfo* info, const FileAttributeInfo*)
{
    DiscDirectoryClass* node = FindPath(path);
    if (node == NULL)
        return FALSE;
    if (info != NULL) {
        node->m_attributes = info->attributes;
        node->m_compression = info->compression;
        CopyTimes(node->m_creationTime, info->creationTime);
        CopyTimes(node->m_lastAccessTime, info->lastAccessTime);
        CopyTimes(node->m_lastWriteTime, info->lastWriteTime);
    }
    return TRUE;
}

BOOL OVEngineFunctionClass::GetEntryInfo2(const CString& path, FileAttributeInfo* info)
{
    return GetEntryInfo(path, info);
}

BOOL OVEngineFunctionClass::SetEntryInfo2(const CString& path, const FileAttributeInfo* info,
                                          const FileAttributeInfo* selector)
{
    return SetEntryInfo(path, info, selector);
}

// isFolder is written just when the entry exists. Kind 1 is a file; other kinds count as folders.
BOOL OVEngineFunctionClass::Exists(const CString& path, BOOL* isFolder)
{
    DiscDirectoryClass* node = FindPath(path);
    if (node == NULL)
        return FALSE;
    if (isFolder != NULL)
        *isFolder = node->m_kind != 1;
    return TRUE;
}

// The caller must hand the result to ReleaseIterator. It holds a bare pointer to the folder node,
// so it must not be used once that node is removed or the object closed. Lack of memory gives
// NULL, the same as an unknown folder.
void* OVEngineFunctionClass::CreateIterator(const CString& folder)
{
    DiscDirectoryClass* node = FindPath(folder);
    if (node == NULL)
        return NULL;
    OVEngineFunctionIterator* iterator = new (std::nothrow) OVEngineFunctionIterator;
    if (iterator == NULL)
        return NULL;
    iterator->folderNode = node;
    iterator->folderPath = folder;
    return iterator;
}

void OVEngineFunctionClass::ReleaseIterator(void* iterator)
{
    delete static_cast<OVEngineFunctionIterator*>(iterator);
}

// Returns the children one per call and an empty string at the end. An entry is a relative path
// from the node, not a bare name. The position is an index, so the folder should not lose children
// during a walk.
CString& OVEngineFunctionClass::NextEntry(CString& entry, void* iterator)
{
    entry.Empty();
    OVEngineFunctionIterator* it = static_cast<OVEngineFunctionIterator*>(iterator);
    if (it == NULL || it->folderNode == NULL)
        return entry;
    if (it->nextIndex < it->folderNode->GetChildCount())
        entry = it->folderNode->GetChild(it->nextIndex++)->GetRelativePath();
    return entry;
}

__int64 OVEngineFunctionClass::GetFreeSpace()
{
    if (disc == NULL)
        return 0;
    // Sectors times sector size: 1000 free sectors of 2048 bytes give 2048000. Without a disc the
    // answer is 0.
    return static_cast<__int64>(disc->GetFreeSectors() * GetAllocationUnit());
}

DWORD OVEngineFunctionClass::GetAllocationUnit()
{
    return kSectorSize;
}

ULONGLONG OVEngineFunctionClass::GetReservedBytes()
{
    const BOOL blank = disc != NULL && disc->GetDiscState() == OV_DISC_BLANK;
    // With 2048-byte sectors a blank disc reserves 11250 * 2048 = 23040000 bytes; other states,
    // and no disc, reserve 0.
    return blank ? GetAllocationUnit() * kReservedSectorsBlank : 0;
}

BOOL OVEngineFunctionClass::IsTestWriteOnly() const
{
    // The lowest bit stands for the real pass: flags 1 and 3 give FALSE, flags 2 gives TRUE.
    return (writeOptions.dwTestWrite & 1) == 0;
}

// Looks the drive up from the host's settings and not from m_recorder, so it also answers before
// Open and after Close.
DriveClass* OVEngineFunctionClass::FindSelectedRecorder() const
{
    DriveInfoClass* settings = m_host != NULL ? m_host->GetSelectedDriveInfo() : NULL;
    return settings != NULL ? DriveClass::FindDriveById(settings->m_nDriveNumber) : NULL;
}
