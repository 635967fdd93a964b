/*
 * Holds the content of a backup set and moves it to and from three kinds of file: the document,
 * the catalog and the history. Each starts with a signature and a header, followed by tagged
 * records between a start and an end marker. Loading takes two steps: SerializeDocument reads the
 * document and sets the version, then CompleteOpen uses that version to decide whether the history
 * may be read. openedFromFile records that an older history exists, and UpdateHistoryFile relies
 * on it to choose between extending that file and starting one. The destination is kept twice, in
 * backupInfo and in its own member, and is copied across after a reset or an open.
 */
#include "MarlowenDocData.h"

#include "ArchiveFileRuns.h"
#include "BackupHistoryArrayClass.h"
#include "BackupInfoClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogHeaderClass.h"
#include "CommittedHistory.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHost.h"
#include "DocumentSignature.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FileSetArrayClass.h"
#include "ObjectSetArrayClass.h"
#include "RecordFileSource.h"
#include "SettingsSection.h"
#include "TaggedRecordEncoding.h"
#include "TemporaryFolders.h"
#include "WindowedFile.h"

#include <memory>
#include <time.h>
#include <vector>

using E = TaggedRecordEncoding;

namespace
{
const UINT kCopyPieceSize = 65536;
const int kDefaultCompressionKind = kConvertKindZlib;
const int kDefaultEncryptionKind = kConvertKindNoEncryption;

const char kKeyIllegalDocument[] = "IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT";
const char kDataKeyFailedToOpen[] = "IDS_MESSAGEBOX_DOC_FAILED_TO_OPEN_DOCUMENT";
const char kDataFileNamePlaceholder[] = "--FILE NAME--";

// The job result is recorded even when messages are off, so an unattended run still learns of the
// failure.
void ReportDocumentProblem(const char* key, const CString& name)
{
    CDocumentHost& host = CDocumentHost::Get();
    host.SetPendingJobResult(kJobResultDocumentNotOpened);
    if (host.ShowsMessages())
        host.ShowMessage(key, kDataFileNamePlaceholder, name, MB_OK | MB_ICONEXCLAMATION);
}

void WriteSignature(CArchive& ar)
{
    ar.Write(GetDocumentSignature(), GetDocumentSignatureLength());
    ar.Flush();
}
}

// A destination that has already been chosen is left alone, and with no recorder present the kind
// stays kNone.
void ApplyDefaultDestinationKind(CDestinationClass& destination)
{
    if (destination.kind == CDestinationClass::kNone && CDocumentHost::Get().GetRecorderCount() > 0)
        destination.kind = CDestinationClass::kOpticalDisc;
}

CMarlowenDocData::CMarlowenDocData()
    : backupInfo(NULL), fileSets(NULL), objectSets(NULL), history(NULL), changesPending(FALSE),
      openedFromFile(FALSE), destination(NULL), version(2)
{
    // The destructor does not run for a constructor that throws, so the first four objects stay in
    // smart pointers until the last allocation has succeeded.
    std::unique_ptr<CDestinationClass> newDestination(new CDestinationClass);
    std::unique_ptr<CBackupInfoClass> newInfo(new CBackupInfoClass);
    std::unique_ptr<CFileSetArrayClass> newSets(new CFileSetArrayClass);
    std::unique_ptr<CObjectSetArrayClass> newObjects(new CObjectSetArrayClass);
    history = new CBackupHistoryArrayClass;
    destination = newDestination.release();
    backupInfo = newInfo.release();
    fileSets = newSets.release();
    objectSets = newObjects.release();
    InitializeHeader();
}

CMarlowenDocData::~CMarlowenDocData()
{
    delete destination;
    delete backupInfo;
    delete fileSets;
    delete objectSets;
    delete history;
}

void CMarlowenDocData::InitializeHeader()
{
    CDocumentHost& host = CDocumentHost::Get();
    fileName.Empty();
    header.comment.Empty();
    header.passwordHint.Empty();
    header.setId = (int)time(NULL);
    header.backupNumber = 0;
    // The user's preferences are used where the profile has them; otherwise a new set gets zlib
    // compression and no encryption.
    header.compressionKind = host.GetProfileInt(kSettingsSection, "PreferenceDefaultCompressionKind",
                                                kDefaultCompressionKind);
    header.encryptionKind = host.GetProfileInt(kSettingsSection, "PreferenceDefaultEncodeKind",
                                               kDefaultEncryptionKind);
    header.isBackupCopy = FALSE;
    version = 2;
}

void CMarlowenDocData::ResetForNewSet()
{
    // All replacements are built before anything is deleted, so a failed allocation leaves the old
    // content whole. The header is not touched here; InitializeHeader resets it.
    std::unique_ptr<CBackupInfoClass> newInfo(new CBackupInfoClass);
    std::unique_ptr<CFileSetArrayClass> newSets(new CFileSetArrayClass);
    std::unique_ptr<CObjectSetArrayClass> newObjects(new CObjectSetArrayClass);
    std::unique_ptr<CBackupHistoryArrayClass> newHistory(new CBackupHistoryArrayClass);
    ApplyDefaultDestinationKind(newInfo->destination);

    delete backupInfo;
    backupInfo = newInfo.release();
    destination->kind = backupInfo->destination.kind;
    destination->hardDiskPath = backupInfo->destination.hardDiskPath;
    delete fileSets;
    fileSets = newSets.release();
    delete objectSets;
    objectSets = newObjects.release();
    delete history;
    history = newHistory.release();
    // Tells UpdateHistoryFile that there are no earlier entries to carry over.
    openedFromFile = FALSE;
}

void CMarlowenDocData::AddDefaultFileSets()
{
    try
    {
        CString documentsPath = GetMyDocumentsFolderPath();
        CString desktopPath = GetDesktopFolderPath();
        CString documentsName = GetMyDocumentsDisplayName();
        CString desktopName = GetDesktopDisplayName();
        // The defaults are added together or not at all: one missing path or name leaves the new
        // set without either. An MFC exception is swallowed too, since a set can start empty.
        if (documentsPath.IsEmpty() || desktopPath.IsEmpty() || documentsName.IsEmpty()
            || desktopName.IsEmpty())
            return;
        std::unique_ptr<CFileSetInfoClass> documents(new CFileSetInfoClass);
        documents->name = documentsName;
        documents->sourcePaths.Add(documentsPath);
        std::unique_ptr<CFileSetInfoClass> desktop(new CFileSetInfoClass);
        desktop->name = desktopName;
        desktop->sourcePaths.Add(desktopPath);
        fileSets->sets.Add(documents.release());
        fileSets->sets.Add(desktop.release());
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void CMarlowenDocData::SerializeDocument(CArchive& ar)
{
    CFile* file = ar.GetFile();
    if (ar.IsStoring())
    {
        // The file is emptied first so that a shorter document leaves no tail of a longer one
        // behind it.
        file->SetLength(0);
        file->Seek(0, CFile::begin);
        WriteSignature(ar);
        // The count of 1 goes into a copy, so writing does not alter the header in memory. The
        // object sets are not written here; they go into the catalog.
        DocumentHeaderClass stored;
        stored = header;
        stored.count = 1;
        stored.Serialize(ar);
        E::WriteMarker(ar, RecordTag("DCST"));
        E::WriteNested(ar, RecordTag("DCBI"), *backupInfo);
        E::WriteNested(ar, RecordTag("DCFA"), *fileSets);
        E::WriteMarker(ar, RecordTag("DCEN"));
        return;
    }

    // The records are read through a source over the archive's file; the file is left behind
    // what was read.
    ar.Flush();
    CRecordFileSource source(*file);
    CArchive in(&source.GetFile(), CArchive::load, CRecordFileSource::kArchiveBufferSize);
    char signature[64];
    UINT read = ReadDocumentSignature(in, signature);
    version = CheckDocumentSignature(signature, read);
    // Flushing a loading archive moves its file back over the bytes that were buffered but not
    // consumed, so reading goes on right behind the signature.
    in.Flush();
    if (version == 0)
    {
        ReportDocumentProblem(kKeyIllegalDocument, GetFileNameFromPath(file->GetFilePath()));
        // Thrown before any content is replaced, so the set in memory survives an illegal file,
        // apart from version, which is already 0. The framework turns the exception into a failed
        // open.
        AfxThrowArchiveException(CArchiveException::none);
    }

    // The document holds no object sets, so that array is replaced by an empty one and not filled
    // below.
    std::unique_ptr<CBackupInfoClass> newInfo(new CBackupInfoClass);
    std::unique_ptr<CFileSetArrayClass> newSets(new CFileSetArrayClass);
    std::unique_ptr<CObjectSetArrayClass> newObjects(new CObjectSetArrayClass);
    delete backupInfo;
    backupInfo = newInfo.release();
    delete fileSets;
    fileSets = newSets.release();
    delete objectSets;
    objectSets = newObjects.release();

    DocumentHeaderClass readHeader;
    readHeader.Serialize(in);
    header = readHeader;
    // The name as the file system spells it.
    fileName = GetFileNameFromPath(GetExactPathName(file->GetFilePath()));
    ReadDocumentChunkRecords(in, backupInfo, fileSets);
    // The flush gives read-ahead bytes back to the source before the archive is closed, so the
    // source stands behind the last consumed record when SyncFile runs.
    in.Flush();
    in.Close();
    source.SyncFile();
}

BOOL CMarlowenDocData::CompleteOpen(const char* path)
{
    if (path != NULL && *path != '\0')
    {
        CDocumentFilePathConverter converter(path);
        CString historyPath;
        converter.GetHistoryFilePath(historyPath);
        // The version is tested first, so a document of version 1, for example, fails without its
        // history being opened. ReadHistoryFile reports an unreadable or illegal file itself; a
        // wrong version gets no message here. An empty path skips the history altogether.
        if (version != 2 || !ReadHistoryFile(historyPath))
        {
            CDocumentHost::Get().SetPendingJobResult(kJobResultStartFailed);
            return FALSE;
        }
        // A backup interrupted between putting its history and its document in place left an
        // entry the document does not know: the set is as the document says.
        DropUncommittedHistoryEntries(*history, backupInfo->date);
    }
    ApplyDefaultDestinationKind(backupInfo->destination);
    destination->kind = backupInfo->destination.kind;
    destination->hardDiskPath = backupInfo->destination.hardDiskPath;
    openedFromFile = TRUE;
    return TRUE;
}

// Writes through the storing branch of SerializeDocument, so the result has the same layout as a
// document saved by the framework.
BOOL CMarlowenDocData::WriteDocumentFile(const char* path)
{
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
    return RunOnArchiveFile<CFile>(path, flags, CArchive::store, [&](CFile&, CArchive& ar) -> BOOL {
        SerializeDocument(ar);
        return TRUE;
    });
}

BOOL CMarlowenDocData::WriteCatalogFile(const char* path)
{
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
    return RunOnArchiveFile<CWindowedFile>(path, flags, CArchive::store, [&](CWindowedFile& file, CArchive& ar) -> BOOL {
        file.SetLength(0);
        file.Seek(0, CFile::begin);
        WriteSignature(ar);
        CatalogHeaderClass catalogHeader;
        catalogHeader.Serialize(ar);
        ar.Flush();
        // The same frame as the document's, with its own tags and with the object sets as a third
        // record.
        E::WriteMarker(ar, RecordTag("SCST"));
        E::WriteNested(ar, RecordTag("SCBI"), *backupInfo);
        E::WriteNested(ar, RecordTag("SCFA"), *fileSets);
        E::WriteNested(ar, RecordTag("SCOA"), *objectSets);
        E::WriteMarker(ar, RecordTag("SCEN"));
        return TRUE;
    });
}

BOOL CMarlowenDocData::ReadHistoryFile(const char* path)
{
    CWindowedFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
    {
        ReportDocumentProblem(kDataKeyFailedToOpen, path);
        return FALSE;
    }
    return RunOnArchive(file, CArchive::load, CRecordFileSource::kArchiveBufferSize, [&](CArchive& ar) -> BOOL {
        char signature[64];
        UINT read = ReadDocumentSignature(ar, signature);
        ar.Flush();
        if (CheckDocumentSignature(signature, read) == 0)
        {
            ReportDocumentProblem(kKeyIllegalDocument, GetFileNameFromPath(path));
            return FALSE;
        }
        CatalogHeaderClass catalogHeader;
        catalogHeader.Serialize(ar);

        std::unique_ptr<CBackupHistoryArrayClass> newHistory(new CBackupHistoryArrayClass);
        // The old history is given up only once signature and header have been read. If a later
        // entry fails, the entries added before it remain.
        delete history;
        history = newHistory.release();

        // The header's count, not the end of the file, decides how many entries are read: a count
        // of 3 reads three RCST to RCEN frames, and 0 leaves an empty history and still succeeds.
        // The smart pointer frees an entry whose reading throws.
        for (DWORD i = 0; i < catalogHeader.count; ++i)
        {
            std::unique_ptr<CBackupHistoryInfoClass> entry(new CBackupHistoryInfoClass);
            E::ReadFieldsUntil(ar, RecordTag("RCST"), RecordTag("RCEN"), [&](const E::FieldHeader& field) {
                return E::ReadNestedIf(ar, field, RecordTag("RCHI"), entry.get());
            });
            history->entries.Add(entry.release());
        }
        return TRUE;
    });
}

// Writes one frame in the form ReadHistoryFile expects, from copies of the current backup info and
// file sets. The count in the file's header is the caller's task.
void CMarlowenDocData::WriteHistoryEntry(CArchive& ar)
{
    CBackupHistoryInfoClass entry;
    *entry.backupInfo = *backupInfo;
    for (int i = 0; i < fileSets->GetCount(); ++i)
        entry.fileSets->sets.AddCopy(*fileSets->GetAt(i));
    entry.backupNumber = header.backupNumber;
    entry.recordVersion = 2;
    E::WriteMarker(ar, RecordTag("RCST"));
    E::WriteNested(ar, RecordTag("RCHI"), entry);
    E::WriteMarker(ar, RecordTag("RCEN"));
}

BOOL CMarlowenDocData::UpdateHistoryFile(const char* path)
{
    CatalogHeaderClass historyHeader;
    const UINT flags = CFile::modeRead | CFile::shareDenyWrite;
    // This pass only fetches the old entry count and changes nothing on disk, so an illegal
    // history is refused before it is moved. A file of zero length is accepted and leaves the
    // count as constructed. A set that was not opened from a file skips the pass.
    if (openedFromFile && !RunOnArchiveFile<CWindowedFile>(path, flags, CArchive::load, [&](CFile&, CArchive& ar) -> BOOL {
            char signature[64];
            UINT read = ReadDocumentSignature(ar, signature);
            ar.Flush();
            if (read > 0)
            {
                if (CheckDocumentSignature(signature, read) == 0)
                {
                    ReportDocumentProblem(kKeyIllegalDocument, GetFileNameFromPath(path));
                    return FALSE;
                }
                historyHeader.Serialize(ar);
            }
            return TRUE;
        }))
        return FALSE;

    int folderId = CreateTemporaryFolder();
    if (folderId < 0)
        return FALSE;
    // Exceptions become FALSE here so that the temporary folder is removed on every outcome.
    const BOOL ok = RunCatching(FALSE, [&]() {
        return UpdateHistoryFileIn(path, GetTemporaryFolderPath(folderId), historyHeader.count);
    });
    RemoveTemporaryFolder(folderId);
    return ok;
}

BOOL CMarlowenDocData::UpdateHistoryFileIn(const char* path, const CString& workFolder, DWORD oldCount)
{
    // The old history is moved aside first; its entries follow the new header byte for
    // byte, and the new entry comes last.
    CString oldPath;
    if (openedFromFile)
    {
        oldPath = CreateUniqueTempFile(workFolder, "CAT");
        if (oldPath.IsEmpty())
            return FALSE;
        // The temporary file was wanted for its unique name; it makes way for the history. The
        // work folder may be on another volume, where a plain rename fails, hence the permission
        // to copy.
        DeleteFileA(oldPath);
        if (!MoveFileExA(path, oldPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            return FALSE;
    }
    const UINT flags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive;
    if (RunOnArchiveFile<CFile>(path, flags, CArchive::store, [&](CFile& file, CArchive& ar) -> BOOL {
        WriteSignature(ar);
        CatalogHeaderClass historyHeader;
        // With 4 old entries the header says 5: the four are copied unchanged and the new one
        // becomes the fifth.
        historyHeader.count = oldCount + 1;
        historyHeader.Serialize(ar);
        ar.Flush();

        if (openedFromFile)
        {
            CWindowedFile oldFile;
            if (!oldFile.Open(oldPath, CFile::modeRead | CFile::shareDenyWrite))
                AfxThrowFileException(CFileException::accessDenied);
            CArchive oldAr(&oldFile, CArchive::load, CRecordFileSource::kArchiveBufferSize);
            char signature[64];
            // The old signature and header are read just to step over them, as new ones have
            // already been written. An empty old file has no header to drop.
            if (ReadDocumentSignature(oldAr, signature) > 0)
            {
                CatalogHeaderClass dropped;
                dropped.Serialize(oldAr);
            }
            // The loop below reads from the file directly, past the archive. Without this flush,
            // the entries already sitting in the archive's buffer would be missing from the copy.
            oldAr.Flush();
            std::vector<char> piece(kCopyPieceSize);
            // Copies until a read returns nothing: 150000 bytes go as 65536, 65536 and 18928, and
            // the fourth read returns 0.
            for (;;)
            {
                UINT got = oldFile.Read(piece.data(), kCopyPieceSize);
                if (got == 0)
                    break;
                ar.Write(piece.data(), got);
            }
            ar.Flush();
            oldAr.Close();
            oldFile.Close();
        }

        WriteHistoryEntry(ar);
        // Brings the buffered entry into the file, so that the position used below is the true end
        // of the entry.
        ar.Flush();
        // Nothing of an older, longer file may stay behind the new last entry.
        file.SetLength(file.GetPosition());
        return TRUE;
    }))
        return TRUE;
    // A failed update must not lose the history: put the old file back in place.
    if (openedFromFile)
    {
        // Clears away the partly written file before the old one returns to its name.
        DeleteFileA(path);
        MoveFileExA(oldPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    }
    return FALSE;
}
