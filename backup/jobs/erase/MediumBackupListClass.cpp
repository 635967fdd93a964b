/*
 * Lists the backup set documents in the root of a disc in a recorder, copying files to a local
 * folder on the way to read and check them. ReadFromMedium selects the recorder, checks the disc
 * and opens a modal status dialog, whose worker, ReadMediumBackupsProc, builds the disc back-end
 * and calls ReadDocuments, which passes each name to ReadDocument. The filters, modes, backup date
 * and drive must be set before that call. Accepted documents become entries of m_entries, and the
 * outcome is left in m_nResult. A run adds to m_entries and does not empty it first.
 */
#include "MediumBackupListClass.h"

#include <mbstring.h>
#include <new>
#include <string.h>

#include "BackupJobHost.h"
#include "BackupRestoreFunctionClass.h"
#include "BackupThreadClass.h"
#include "DestinationClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"
#include "UIString.h"

namespace
{
const int kCancelledResult = 1266;

// The document file extension: the fifth field of the document type string, without its dots.
CString DocumentExtension()
{
    CString extension;
    AfxExtractSubString(extension, LoadMapString("IDR_MAINFRAME"), 4, '\n');
    // MFC document strings hold the extension with its dot: ".abc" becomes "abc", the form
    // ReadDocument compares with GetFileExtension.
    extension.TrimLeft('.');
    return extension;
}

// What the disc back-end asks of its job while the reader reads: the recorder given, no messages
// and no questions.
class MediumReaderHost : public BackupJobHost
{
public:
    // A null drive is accepted, since ReadMediumBackupsProc builds the host before it tests its
    // list; m_drive then stays as constructed.
    explicit MediumReaderHost(DriveClass* drive) : m_pending(0)
    {
        if (drive != NULL) {
            m_drive.m_nDriveNumber = drive->GetDriveNumber();
            CString name;
            drive->GetDisplayName(name);
            *m_drive.m_pName = name;
        }
    }
    virtual int GetPendingJobResult() { return m_pending; }
    // The first nonzero result wins: after 5, a later 7 is ignored.
    virtual void SetPendingJobResult(int result)
    {
        if (m_pending == 0)
            m_pending = result;
    }
    virtual BOOL ShowsMessages() { return FALSE; }
    virtual BOOL AsksQuestions() { return FALSE; }
    virtual BOOL IsScheduledJob() { return FALSE; }
    virtual int GetProfileInt(const char* section, const char* key, int defaultValue)
    {
        CWinApp* app = AfxGetApp();
        return app != NULL ? static_cast<int>(app->GetProfileInt(section, key, defaultValue)) : defaultValue;
    }
    virtual void AddOpenedFile(const char*) {}
    // Points into this host, so the host must outlive the back-end that was given it.
    virtual DriveInfoClass* GetSelectedDriveInfo() { return &m_drive; }

private:
    DriveInfoClass m_drive;
    int m_pending;
};

// A path that is not on the disc fails both this test and IsFileOnDisc, so a FALSE here does not
// mean that the path is a file.
BOOL IsFolderOnDisc(BackupRestoreFunctionClass& backEnd, const CString& path)
{
    BOOL folder = FALSE;
    return backEnd.Exists(path, &folder) && folder;
}

BOOL IsFileOnDisc(BackupRestoreFunctionClass& backEnd, const CString& path)
{
    BOOL folder = FALSE;
    return backEnd.Exists(path, &folder) && !folder;
}

// A document-level failure: the name is skipped with this code.
struct SkipDocument
{
    int code;
};

// Leaves ReadDocument from inside its try block; the handler there deletes the entry, removes the
// local folder and returns the code.
void Skip(int code)
{
    throw SkipDocument{code};
}
}

CBriskOpenListInfoClass::CBriskOpenListInfoClass()
    : driveLetter(0), unreadable(FALSE), newerDiscMark(FALSE), setId(0), deletable(FALSE)
{
}

CBriskOpenListInfoClass::~CBriskOpenListInfoClass()
{
}

// Copies field by field, so a new field must be added here too. The local copies are taken over as
// paths only: both entries then name the same files.
CBriskOpenListInfoClass& CBriskOpenListInfoClass::operator=(const CBriskOpenListInfoClass& other)
{
    driveLetter = other.driveLetter;
    documentPath = other.documentPath;
    comment = other.comment;
    unreadable = other.unreadable;
    newerDiscMark = other.newerDiscMark;
    localDocumentCopy = other.localDocumentCopy;
    localHistoryCopy = other.localHistoryCopy;
    localDatedDocumentCopy = other.localDatedDocumentCopy;
    localLogCopy = other.localLogCopy;
    setId = other.setId;
    deletable = other.deletable;
    return *this;
}

CBriskOpenListInfoHolder::~CBriskOpenListInfoHolder()
{
    RemoveAll();
}

// CPtrArray holds bare pointers and frees none of them, so the entries are deleted before the
// array is emptied.
void CBriskOpenListInfoHolder::RemoveAll()
{
    for (int i = 0; i < GetCount(); ++i)
        delete GetAt(i);
    m_entries.RemoveAll();
}

// Walks from the front while entries compare below the new one, so an equal entry ends up after
// the new one. With comparePaths FALSE every comparison gives -1, and the result is GetCount():
// the entry is appended.
int CBriskOpenListInfoHolder::FindInsertIndex(const CBriskOpenListInfoClass& entry, BOOL comparePaths) const
{
    int index = 0;
    while (index < GetCount() && CompareBriskOpenEntries(*GetAt(index), entry, comparePaths) < 0)
        ++index;
    return index;
}

int CBriskOpenListInfoHolder::Insert(CBriskOpenListInfoClass* entry, BOOL comparePaths)
{
    const int index = FindInsertIndex(*entry, comparePaths);
    m_entries.InsertAt(index, entry);
    return index;
}

// An index out of range is ignored. Otherwise the entry is destroyed, pointers to it become
// invalid, and later entries move down by one.
void RemoveBriskOpenEntry(CBriskOpenListInfoHolder& holder, int index)
{
    if (index < 0 || index >= holder.GetCount())
        return;
    delete holder.GetAt(index);
    holder.m_entries.RemoveAt(index);
}

int CompareBriskOpenEntries(const CBriskOpenListInfoClass& a, const CBriskOpenListInfoClass& b, BOOL comparePaths)
{
    // The cast fixes the order of the letters whether or not char is signed. A higher letter has
    // no test of its own: paths of disc entries begin with the letter, so "E:\" against "D:\"
    // comes out positive below.
    if (static_cast<signed char>(a.driveLetter) < static_cast<signed char>(b.driveLetter) || !comparePaths)
        return -1;
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a.documentPath.GetString()),
                    reinterpret_cast<const unsigned char*>(b.documentPath.GetString()));
}

char GetRecorderDriveLetter(const DriveClass& drive)
{
    const int number = drive.m_recorderInfo.nDriveNumber;
    // Drive number 3 gives 'D'; -1 and 26 both give '-'.
    return number >= 0 && number < 26 ? static_cast<char>('A' + number) : '-';
}

// By default no filter is on and no copy is kept: the modes start at 1 or 0, and only 2 keeps a
// file.
MediumBackupListClass::MediumBackupListClass()
    : m_pDrive(NULL), m_bIdentifierFilter(FALSE), m_nSetId(0), m_bNumberFilter(FALSE), m_nBackupNumber(0),
      m_nDocumentCopyMode(1), m_nHistoryMode(1), m_nDatedDocumentMode(0), m_nLogMode(0), m_bCancelled(FALSE),
      m_nResult(0)
{
}

MediumBackupListClass::~MediumBackupListClass()
{
}

void MediumBackupListClass::ReadFromMedium(BOOL& mediumRead)
{
    if (m_pDrive == NULL) {
        mediumRead = FALSE;
        return;
    }
    // Remembered so that a recorder the caller had already selected stays selected at the end.
    const BOOL hadHandle = m_pDrive->IsSelected();
    try {
        if (!m_pDrive->SelectRecorder()) {
            mediumRead = FALSE;
        } else {
            _tagCdrDiscInfo info;
            memset(&info, 0, sizeof(info));
            // Tested even when mediumRead is already TRUE, so a call that finds no usable disc
            // resets the flag and the next disc is read.
            if (!OV_ENGINE(CdrGetDiscInfo)(m_pDrive->m_hRecorder, &info) || info.dwDiscState == OV_DISC_NOT_USABLE) {
                mediumRead = FALSE;
            } else if (!mediumRead) {
                // Set before the reading starts, so a failed or cancelled read also counts as
                // read; the reason is in m_nResult or m_bCancelled.
                mediumRead = TRUE;
                CStatusDialog* dialog = new CStatusDialog(ReadMediumBackupsProc, this, NULL, 0);
                if (dialog->DoModal() == kCancelledResult)
                    m_bCancelled = TRUE;
                delete dialog;
            }
        }
    } catch (CException* error) {
        error->Delete();
    } catch (...) {
    }
    // Both handlers above fall through to here, so the recorder is given back after an exception
    // too.
    if (!hadHandle)
        m_pDrive->DeselectRecorder();
}

void MediumBackupListClass::ReadDocuments(CommonThreadClass& thread, BackupRestoreFunctionClass& backEnd,
                                          const CString& workingFolder)
{
    CDestinationClass destination;
    destination.kind = CDestinationClass::kOpticalDisc;
    if (!backEnd.OpenForRead(&destination, m_nLogMode != 0 ? 3 : 2)) {
        m_nResult = kReadFailed;
        return;
    }
    CString base;
    base.Format("%c:\\", GetRecorderDriveLetter(*m_pDrive));
    // Must come before the loop: ReadDocument builds each entry's path from this base, such as
    // "E:\" for drive number 4.
    backEnd.SetBasePath(base);
    {
        // The block destroys the iterator holder before CloseAll closes the back-end it works on.
        BackupRestoreFunctionClass::ChildIteratorHolder names(&backEnd, backEnd.CreateIterator(CString()));
        if (names.iterator == NULL)
            m_nResult = kReadFailed;
        CString name;
        while (names.iterator != NULL && !names.GetNext(name).IsEmpty()) {
            // A stop is looked for between names; entries listed so far remain.
            if (thread.GetStop())
                break;
            const int code = ReadDocument(backEnd, name, workingFolder);
            // Only failures are stored, so the code of the last failing document stands when the
            // loop ends.
            if (code != kListed)
                m_nResult = code;
        }
    }
    // One listed entry makes the whole run a success. With none, the last failure stands: 1003
    // followed by 1000 leaves 1000, and kNothingFound is set only if nothing failed.
    if (m_entries.GetCount() > 0)
        m_nResult = kListed;
    else if (m_nResult == kListed)
        m_nResult = kNothingFound;
    backEnd.CloseAll();
}

// Returns kListed also for names that are passed over: a wrong title or extension, or no data
// folder or history file on the disc. Other codes come only from names that passed these tests.
int MediumBackupListClass::ReadDocument(BackupRestoreFunctionClass& backEnd, const CString& name,
                                        const CString& workingFolder)
{
    // Names are taken as paths on the disc: a bare name would read as a root of its own.
    const CString discPath = CombinePath(backEnd.GetBasePath(), name, kTrailingAsIs);
    if (!m_strTitleFilter.IsEmpty() && GetFileBaseName(discPath).CompareNoCase(m_strTitleFilter) != 0)
        return kListed;
    CString extension = GetFileExtension(discPath);
    if (extension.CompareNoCase(DocumentExtension()) != 0)
        return kListed;
    // One converter works on the disc name and another, below, on the local path, so the copies
    // get the same layout under the local folder.
    CDocumentFilePathConverter onDisc(name);
    CString history;
    onDisc.GetHistoryFilePath(history);
    if (!IsFileOnDisc(backEnd, name) || !IsFolderOnDisc(backEnd, onDisc.GetDataFolderPath()) ||
        !IsFileOnDisc(backEnd, history))
        return kListed;

    // Each document gets a folder of its own, so dropping one removes its files without touching
    // those of listed documents.
    const CString localFolder = CreateUniqueTempFolder(workingFolder, CString());
    if (localFolder.IsEmpty())
        return kCopyFailed;
    // Declared outside the try so that the handlers can delete it; it may still be null there.
    CBriskOpenListInfoClass* entry = NULL;
    try {
        const CString localDocument = CombinePath(localFolder, GetFileNameFromPath(discPath), kTrailingAsIs);
        CDocumentFilePathConverter local(localDocument);
        entry = new (std::nothrow) CBriskOpenListInfoClass;
        if (entry == NULL)
            Skip(kCopyFailed);
        entry->driveLetter = GetRecorderDriveLetter(*m_pDrive);
        entry->documentPath = discPath;
        entry->deletable = FALSE;
        // The header is read through CFile, so the document is copied from the disc before the set
        // and number filters can be applied.
        if (!backEnd.ReadFile(name, localDocument))
            Skip(kCopyFailed);
        DocumentHeaderClass header;
        {
            // The block closes the file before it is deleted below; when Skip throws, unwinding
            // closes it before the handler removes the folder.
            CFile file;
            if (!file.Open(localDocument, CFile::modeRead | CFile::shareDenyWrite))
                Skip(kCopyFailed);
            if (!ReadDocumentHeader(file, header))
                Skip(kReadFailed);
        }
        if (m_bIdentifierFilter && header.setId != m_nSetId)
            Skip(kOtherSet);
        if (m_bNumberFilter && header.backupNumber != m_nBackupNumber)
            Skip(kOtherBackupNumber);
        entry->comment = header.comment;
        entry->setId = header.setId;
        entry->newerDiscMark = header.isBackupCopy;

        if (m_nHistoryMode == 2) {
            CString localHistory;
            local.GetHistoryFilePath(localHistory);
            // The history file lies in the data folder, which must exist locally before the file
            // is written.
            if (!CreateDirectoryTree(local.GetDataFolderPath()) || !backEnd.ReadFile(history, localHistory))
                Skip(kCopyFailed);
            entry->localHistoryCopy = localHistory;
        }
        // The dated document and the log share a folder named after the backup date, so its
        // absence skips the document before either is looked for. Mode 1 only tests that the file
        // exists; mode 2 also copies it.
        if (m_nDatedDocumentMode != 0 || m_nLogMode != 0) {
            const CString stamp = FormatDateInfoAsTimestamp(m_backupDate, TRUE);
            CString folder, localStampFolder;
            onDisc.GetPathInDataFolder(folder, stamp);
            local.GetPathInDataFolder(localStampFolder, stamp);
            if (!IsFolderOnDisc(backEnd, folder))
                Skip(kNoBackupFolder);
            if ((m_nDatedDocumentMode == 2 || m_nLogMode == 2) && !CreateDirectoryTree(localStampFolder))
                Skip(kCopyFailed);
            if (m_nDatedDocumentMode != 0) {
                CString dated, localDated;
                onDisc.GetDocumentCopyPath(dated, stamp);
                local.GetDocumentCopyPath(localDated, stamp);
                if (!IsFileOnDisc(backEnd, dated))
                    Skip(kNoDatedDocument);
                if (m_nDatedDocumentMode == 2) {
                    if (!backEnd.ReadFile(dated, localDated))
                        Skip(kCopyFailed);
                    entry->localDatedDocumentCopy = localDated;
                }
            }
            if (m_nLogMode != 0) {
                CString log, localLog;
                onDisc.GetLogFilePathFromText(log, stamp);
                local.GetLogFilePathFromText(localLog, stamp);
                if (!IsFileOnDisc(backEnd, log))
                    Skip(kNoLog);
                if (m_nLogMode == 2) {
                    if (!backEnd.ReadFile(log, localLog))
                        Skip(kCopyFailed);
                    entry->localLogCopy = localLog;
                }
            }
        }
        // The path is recorded in every mode, but the file stays only in mode 2.
        entry->localDocumentCopy = localDocument;
        if (m_nDocumentCopyMode != 2)
            ForceDeleteFile(localDocument);
    } catch (const SkipDocument& skip) {
        delete entry;
        RemoveDirectoryTree(localFolder);
        return skip.code;
    } catch (CException* error) {
        error->Delete();
        delete entry;
        RemoveDirectoryTree(localFolder);
        return kCopyFailed;
    }
    // Done after the try block: from here the list owns the entry, and no handler above can delete
    // it.
    m_entries.Insert(entry, TRUE);
    // Without a working folder from the caller the copies go at once, and the entry's local paths
    // then name no files.
    if (m_strWorkingFolder.IsEmpty())
        RemoveDirectoryTree(localFolder);
    return kListed;
}

// The return value is 0 in every case; the outcome travels through m_nResult.
UINT ReadMediumBackupsProc(LPVOID record)
{
    StatusThreadRecord* start = static_cast<StatusThreadRecord*>(record);
    MediumBackupListClass* list = static_cast<MediumBackupListClass*>(start->parameter);
    MediumReaderHost host(list != NULL ? list->m_pDrive : NULL);
    BackupThreadClass thread(start, &host);
    if (list == NULL)
        return 0;
    thread.SetStatusMessage("IDS_READ_DISC_MESSAGE_READING_DISC", NULL, TRUE);
    // Declared outside the try so that the deletes below run after success and failure alike;
    // those not yet created are null.
    OVEngineFunctionClass* backEnd = NULL;
    BackupRestoreCallbackClass* callback = NULL;
    CreateWorkingDirectoryClass* ownFolder = NULL;
    try {
        callback = new BackupRestoreCallbackClass;
        callback->thread = &thread;
        backEnd = new OVEngineFunctionClass(&host);
        backEnd->callbackContext = callback;
        CString workingFolder = list->m_strWorkingFolder;
        if (workingFolder.IsEmpty()) {
            ownFolder = new CreateWorkingDirectoryClass;
            workingFolder = ownFolder->GetPath();
        }
        list->ReadDocuments(thread, *backEnd, workingFolder);
    } catch (CException* error) {
        // Exceptions end here as kReadFailed, so the thread that waits in the dialog learns of
        // them through the list.
        error->Delete();
        list->m_nResult = MediumBackupListClass::kReadFailed;
    } catch (...) {
        list->m_nResult = MediumBackupListClass::kReadFailed;
    }
    // The back-end goes first because it holds pointers to the callback and the host; the folder
    // it wrote into goes last.
    delete backEnd;
    delete callback;
    delete ownFolder;
    return 0;
}
