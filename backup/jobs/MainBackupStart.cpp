/*
 * Takes a backup from the start button to its result. It checks that the destination still holds
 * the opened set, turns the document into a new set where it does not, asks for a name or a
 * password, and derives the key the worker needs. Each step runs only while abandon is 0; a step
 * that gives up stores its reason there, and that goes to the host in place of a run. The dialogs
 * write straight into the document, so the former values are saved first and put back unless a
 * real backup succeeds.
 */
#include "MainBackupPage.h"

#include "BackupInfoClass.h"
#include "BackupStartMedium.h"
#include "CatalogFiles.h"
#include "ConvertChainFunctions.h"
#include "DestinationClass.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "MarlowenDoc.h"
#include "NewDocumentDialog.h"
#include "PageHost.h"
#include "RestorePasswordDialog.h"
#include "StringFunctions.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

#include <time.h>

namespace
{
const int kNoEncryption = 2000;

// The names of backup set documents already in a folder: documents and data folders.
void CollectDestinationNames(const CString& folder, const CString& extension, CStringArray& names)
{
    CString suffix;
    suffix.LoadString(IDS_DATA_FOLDER_SUFFIX);
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(folder, "*.*", kTrailingAsIs));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString name = finder.GetFileName();
        // Only the text after the last dot counts, without regard to case.
        const int dot = name.ReverseFind('.');
        if (dot >= 0 && name.Mid(dot + 1).CompareNoCase(extension) == 0)
            AddUniqueToStringArray(names, name, TRUE);
        else if (!suffix.IsEmpty() && name.GetLength() > suffix.GetLength() &&
                 name.Right(suffix.GetLength()).CompareNoCase(suffix) == 0)
            AddUniqueToStringArray(names, name.Left(name.GetLength() - suffix.GetLength()) + "." + extension, TRUE);
    }
}

CString DocumentExtension(CDocument* document)
{
    CString extension;
    CDocTemplate* docTemplate = document != NULL ? document->GetDocTemplate() : NULL;
    if (docTemplate != NULL)
        docTemplate->GetDocString(extension, CDocTemplate::filterExt);
    // The template gives the extension with its dot, while CollectDestinationNames compares the
    // text after the dot. Without a document or template the result is empty.
    extension.TrimLeft('.');
    return extension;
}
}

// Backup start: settles the destination, the set's name and its password on this thread, then runs
// the backup worker and keeps the set's new state only when the backup succeeded.
void CMainBackupPage::OnStartBackup()
{
    const PageHost* host = GetPageHost();
    BackupJobHost* jobHost = host != NULL && host->jobHost != NULL ? host->jobHost() : NULL;
    if (m_document == NULL || host == NULL || host->runJob == NULL || jobHost == NULL)
        return;
    // Asked only for a real backup on a host that may ask. A refusal leaves before anything in the
    // document has changed.
    if (!m_job.settingsOnly && jobHost->AsksQuestions() &&
        MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_WO_ASK_SAVE_FILE", NULL, MB_YESNO, (UINT)-1) != IDYES) {
        jobHost->SetPendingJobResult(kPendingCancelled);
        return;
    }
    CMarlowenDoc& doc = *m_document;
    CDestinationClass& target = doc.backupInfo->destination;

    // Taken before resetToNewSet or a dialog can change them; the end of the method puts them back
    // after a failure, a cancel or a test write.
    const CString savedFileName = doc.fileName, savedComment = doc.header.comment;
    const int savedSetId = doc.header.setId, savedNumber = doc.header.backupNumber;
    const CString savedHint = doc.header.passwordHint, savedTitle = doc.GetTitle();
    const CString savedPath = target.hardDiskPath;
    const int savedCompression = doc.header.compressionKind, savedEncryption = doc.header.encryptionKind;

    // Stands as the result until the worker is about to start, so giving up earlier never counts
    // as success.
    m_job.jobResult = kJobCancelled;
    m_job.document = &doc;
    m_job.host = jobHost;
    int abandon = 0;
    // Clearing openedFromFile is what steers the rest: the searches for the old set are skipped or
    // end, and the branch that asks for a new name and settings is taken. The set number comes
    // from the clock in seconds, and the backup number starts again at 0.
    auto resetToNewSet = [&]() {
        doc.openedFromFile = FALSE;
        doc.fileName.Empty();
        doc.header.comment.Empty();
        doc.header.passwordHint.Empty();
        doc.header.setId = (int)time(NULL);
        doc.header.backupNumber = 0;
        doc.header.compressionKind = jobHost->GetProfileInt("Settings", "PreferenceDefaultCompressionKind", 1001);
        doc.header.encryptionKind = jobHost->GetProfileInt("Settings", "PreferenceDefaultEncodeKind", kNoEncryption);
        doc.header.isBackupCopy = FALSE;
        doc.version = 2;
    };

    // A disc backup's recorder: found, selected and its medium released; deselected at the end.
    BackupStartMedium medium(*jobHost);
    const BOOL disc = target.kind == CDestinationClass::kOpticalDisc;
    if (disc)
        abandon = medium.FindRecorder();
    else if (target.kind != CDestinationClass::kHardDisk)
        abandon = kPendingCancelled;
    // A set whose destination changed since its last backup starts again as a new set.
    if (abandon == 0 && doc.openedFromFile && doc.destination != NULL &&
        (doc.destination->kind != target.kind ||
         (target.kind == CDestinationClass::kHardDisk && !IsSamePath(doc.destination->hardDiskPath, target.hardDiskPath))))
        resetToNewSet();

    // Runs at most once, because of the break at its end. An outcome that is neither a found nor a
    // new set becomes the reason to give up.
    while (abandon == 0 && doc.openedFromFile && disc) {
        const int outcome = medium.FindSet(doc.header.setId, doc.header.backupNumber, doc.fileName);
        if (outcome == BackupStartMedium::kNewSet)
            resetToNewSet();
        else if (outcome != BackupStartMedium::kSetFound)
            abandon = outcome;
        break;
    }
    // Leaves when the document is found, when the run is given up, or after resetToNewSet, which
    // makes the loop's own condition false.
    while (abandon == 0 && doc.openedFromFile && !disc) {
        const CString found = FindBackupDocumentInFolder(TRUE, doc.header.setId, target.hardDiskPath, doc.fileName,
                                                         doc.header.backupNumber);
        if (!found.IsEmpty())
            break;
        // Nobody can be asked here, so the run ends with this code instead of silently starting a
        // new set.
        if (!jobHost->ShowsMessages()) {
            abandon = 8;
            break;
        }
        if (MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_CHOOSE_BACKUP_DESTINATION_FOLDER_OR_NEW_DOCUMENT",
                                   "--FOLDER NAME--", target.hardDiskPath, MB_OKCANCEL | MB_ICONWARNING,
                                   (UINT)-1) != IDOK) {
            abandon = kPendingCancelled;
            break;
        }
        resetToNewSet();
    }

    // Names already taken at the destination, gathered only for a new set and handed to the dialog
    // that asks for its name.
    CStringArray names;
    if (abandon == 0 && !doc.openedFromFile) {
        const CString extension = DocumentExtension(&doc);
        if (disc)
            abandon = medium.CollectNames(extension, names);
        else if (!target.hardDiskPath.IsEmpty())
            CollectDestinationNames(target.hardDiskPath, extension, names);
    }
    if (abandon == 0 && !doc.openedFromFile) {
        CString proposed = doc.GetTitle();
        const int dot = proposed.ReverseFind('.');
        // Above 0, not from 0, so that a title starting with its only dot is kept whole: "Set.ext"
        // becomes "Set", ".ext" stays.
        if (dot > 0)
            proposed = proposed.Left(dot);
        CNewDocumentDialog dialog(proposed, &names,
                                  jobHost->GetProfileInt("Settings", "PreferenceDefaultCompressionKind", 1001),
                                  jobHost->GetProfileInt("Settings", "PreferenceDefaultEncodeKind", kNoEncryption),
                                  CString(), this);
        if (dialog.DoModal() != IDOK) {
            abandon = kPendingCancelled;
        } else {
            doc.fileName = dialog.m_name;
            doc.header.comment = dialog.m_comment;
            doc.header.compressionKind = dialog.m_compressionKind;
            doc.header.encryptionKind = dialog.m_encryptionKind;
            if (dialog.m_encryptionKind != kNoEncryption) {
                TemporaryMemoryClass<char*> utf8 = AnsiToUtf8(dialog.m_password);
                // The key is made from the UTF-8 form of the password and kept in the job, where
                // the worker finds it.
                m_job.keyMaterial = DeriveConvertKey(utf8.m_buffer, SafeStrLen(utf8.m_buffer), 0, FALSE);
                utf8.Resize(0);
                doc.header.passwordHint = dialog.m_hint;
            }
            // Erased once the key exists, and also when no encryption was chosen.
            CompletelyEraseCString(dialog.m_password);
            CompletelyEraseCString(dialog.m_repeatedPassword);
            CString title = doc.fileName;
            const int nameDot = title.ReverseFind('.');
            if (nameDot > 0)
                title = title.Left(nameDot);
            doc.SetTitle(title);
        }
    } else if (abandon == 0 && doc.header.encryptionKind != kNoEncryption) {
        // The worker checks the key against the set's check block before it writes anything.
        CRestorePasswordDialog dialog(doc.header.passwordHint, this);
        if (dialog.DoModal() != IDOK) {
            abandon = kPendingCancelled;
        } else {
            TemporaryMemoryClass<char*> utf8 = AnsiToUtf8(dialog.GetPassword());
            // Must use the same encoding and arguments as for a new set, or the right password
            // would give a key that does not fit the set.
            m_job.keyMaterial = DeriveConvertKey(utf8.m_buffer, SafeStrLen(utf8.m_buffer), 0, FALSE);
            utf8.Resize(0);
        }
    }

    if (abandon != 0) {
        jobHost->SetPendingJobResult(abandon);
        m_job.jobResult = kJobCancelled;
    } else {
        // Set before the worker starts, so the cancelled mark from above cannot be taken for its
        // result. testWriteOnly is cleared so that a former run's value does not count.
        m_job.jobResult = kJobRunning;
        m_job.testWriteOnly = FALSE;
        if (disc)
            medium.LockMedium();
        // The job's result is read right below, so runJob must not return before the worker has
        // finished.
        host->runJob(BackupThreadProc, &m_job);
    }

    // A test write puts nothing on the disc: the set stays as it was.
    if (m_job.jobResult == kJobSucceeded && abandon == 0 && !m_job.testWriteOnly) {
        // Remembers where the set now lies; the next start compares its destination with this copy
        // to tell whether the set must begin anew.
        if (doc.destination != NULL)
            *doc.destination = target;
    } else {
        doc.fileName = savedFileName;
        doc.header.comment = savedComment;
        doc.header.backupNumber = savedNumber;
        doc.header.setId = savedSetId;
        doc.header.passwordHint = savedHint;
        doc.SetTitle(savedTitle);
        target.hardDiskPath = savedPath;
        doc.header.compressionKind = savedCompression;
        doc.header.encryptionKind = savedEncryption;
    }
    // Done after success and failure alike, so that neither the key nor the settings-only mark
    // carries over to the next start.
    m_job.keyMaterial.Resize(0);
    m_job.settingsOnly = FALSE;
    UpdateButtons();
}
