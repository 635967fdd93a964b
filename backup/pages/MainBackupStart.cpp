/*
 * Carries a backup from the start command to the stored result. The handler notes the document's
 * header fields, title and destination folder, then changes the document directly while it looks
 * for the earlier backup, decides whether the set continues or starts anew, and settles name and
 * key. The variable abandon links the steps: zero lets the next one run, any other value skips the
 * rest and becomes the pending job result. The worker then runs on m_job, and its result decides
 * whether the destination is recorded or the noted values are put back.
 */
#include "MainBackupPage.h"

#include "BackupInfoClass.h"
#include "BackupStartMedium.h"
#include "BrowseForFolderClass.h"
#include "CatalogFiles.h"
#include "ConvertChainFunctions.h"
#include "CustomMessageBox.h"
#include "DestinationClass.h"
#include "DestinationSetNames.h"
#include "FilePath.h"
#include "MarlowenDoc.h"
#include "NewDocumentDialog.h"
#include "PageHost.h"
#include "PasswordKey.h"
#include "RestorePasswordDialog.h"
#include "SettingsSection.h"
#include "StringFunctions.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

#include <time.h>

namespace
{
const int kNoEncryption = 2000;

// Pending job results of the start itself.
const int kPendingDestinationNotFound = 8;
const int kPendingIllegalPassword = 15;
const int kPasswordTries = 3;

// Buttons of the box that asks where the earlier backups went.
const int kCustomButtonCancel = CCustomMessageBox::kButton1;
const int kCustomButtonChooseFolder = CCustomMessageBox::kButton2;
const int kCustomButtonNewSet = CCustomMessageBox::kButton3;

// Returns the pressed button for comparison with the kCustomButton constants. Enter leads to the
// folder choice and Escape cancels, so a new set is not started by either key.
int AskForEarlierBackupFolder(const CString& folder)
{
    CustomMessageBoxParamClass box;
    box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_CHOOSE_BACKUP_DESTINATION_FOLDER_OR_NEW_DOCUMENT";
    box.m_placeholders.SetAt("--FOLDER NAME--", folder);
    box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    box.m_button3Key = "IDS_CUSTOM_MESSAGEBOX_NEW_BACKUP_BUTTON";
    box.m_systemIconId = (int)(INT_PTR)IDI_WARNING;
    box.m_enterButtonId = kCustomButtonChooseFolder;
    box.m_escapeButtonId = kCustomButtonCancel;
    return ShowCustomMessageBox(box).m_button;
}

void WipeKey(TemporaryMemoryClass<char*>& key)
{
    // The bytes are overwritten while the buffer still has its size; after Resize(0) there would
    // be nothing left for ZeroFill to reach.
    key.ZeroFill();
    key.Resize(0);
}

// The key material of an existing encrypted set: the schedule's saved key in a scheduled run,
// else the password asked up to three times. 0, or the pending job result that ends the start.
int SettleKeyMaterial(CWnd* parent, const CMarlowenDocData& doc, BackupJobHost& host,
                      TemporaryMemoryClass<char*>& key)
{
    if (host.IsScheduledJob()) {
        key = host.GetScheduledKeyMaterial();
        if (key.m_size != 0) {
            // A saved password that no longer fits the set fails here with its own reason,
            // before the worker would report it as a failed backup.
            if (KeyFitsPasswordCheck(key, doc.header))
                return 0;
            WipeKey(key);
            if (host.ShowsMessages())
                MessageBoxByKey("IDS_MESSAGEBOX_CONVERT_DLL_BACKUP_ILLEGAL_PASSWORD_ERROR", NULL, MB_OK, (UINT)-1);
            return kPendingIllegalPassword;
        }
    }
    // With three tries, 1 < 3 and 2 < 3 pick the first text and 3 < 3 fails, so the last wrong
    // password gets the other text and ends the start. Cancelling the dialog leaves at once,
    // whatever the attempt.
    for (int attempt = 1; attempt <= kPasswordTries; ++attempt) {
        CRestorePasswordDialog dialog(doc.header.passwordHint, parent);
        if (dialog.DoModal() != IDOK)
            return kPendingCancelled;
        CString password = dialog.GetPassword();
        // The key must be derived before the next line erases the password text. A key that does
        // not fit is wiped again, so it does not stay in the caller's buffer.
        key = DeriveKeyOfPassword(password);
        CompletelyEraseCString(password);
        if (KeyFitsPasswordCheck(key, doc.header))
            return 0;
        WipeKey(key);
        MessageBoxByKey(attempt < kPasswordTries ? "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_PASSWORD_ERROR"
                                                 : "IDS_MESSAGEBOX_CONVERT_DLL_BACKUP_ILLEGAL_PASSWORD_ERROR",
                        NULL, MB_OK, (UINT)-1);
    }
    return kPendingIllegalPassword;
}

CString DocumentExtension(CDocument* document)
{
    CString extension;
    CDocTemplate* docTemplate = document != NULL ? document->GetDocTemplate() : NULL;
    if (docTemplate != NULL)
        docTemplate->GetDocString(extension, CDocTemplate::filterExt);
    extension.TrimLeft('.');
    return extension;
}
}

// Backup start: settles the destination, the set's name and its password on this thread, then runs
// the backup worker and keeps the set's new state only when the backup succeeded.
void CMainBackupPage::OnStartBackup()
{
    PageHost* host = GetPageHost();
    // A NULL page host leaves jobHost NULL too, so one test covers both and host is used unchecked
    // further down.
    BackupJobHost* jobHost = host != NULL ? host->JobHost() : NULL;
    if (m_document == NULL || jobHost == NULL)
        return;
    if (!m_job.settingsOnly && jobHost->AsksQuestions() &&
        MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_WO_ASK_SAVE_FILE", NULL, MB_YESNO, (UINT)-1) != IDYES) {
        jobHost->SetPendingJobResult(kPendingCancelled);
        return;
    }
    CMarlowenDoc& doc = *m_document;
    // This refers to the document's own destination, so a folder chosen later changes the document
    // at once; savedPath is what undoes that.
    CDestinationClass& target = doc.backupInfo->destination;

    const CString savedFileName = doc.fileName, savedComment = doc.header.comment;
    const int savedSetId = doc.header.setId, savedNumber = doc.header.backupNumber;
    const CString savedHint = doc.header.passwordHint, savedTitle = doc.GetTitle();
    const CString savedPath = target.hardDiskPath;
    const int savedCompression = doc.header.compressionKind, savedEncryption = doc.header.encryptionKind;

    m_job.jobResult = kJobCancelled;
    m_job.document = &doc;
    m_job.host = jobHost;
    int abandon = 0;
    // Turns the open set into a new one in place. Clearing openedFromFile steers the rest: the
    // searches for earlier backups are skipped, and the name dialog takes the place of the
    // password check.
    auto resetToNewSet = [&]() {
        doc.openedFromFile = FALSE;
        doc.fileName.Empty();
        doc.header.comment.Empty();
        doc.header.passwordHint.Empty();
        doc.header.setId = (int)time(NULL);
        doc.header.backupNumber = 0;
        doc.header.compressionKind = jobHost->GetProfileInt(kSettingsSection, "PreferenceDefaultCompressionKind", 1001);
        doc.header.encryptionKind = jobHost->GetProfileInt(kSettingsSection, "PreferenceDefaultEncodeKind", kNoEncryption);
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

    // The closing break allows one pass only, so this acts as an if. kNewSet converts the set,
    // kSetFound goes on unchanged, and any other outcome becomes the abandon code.
    while (abandon == 0 && doc.openedFromFile && disc) {
        const int outcome = medium.FindSet(doc.header.setId, doc.header.backupNumber, doc.fileName);
        if (outcome == BackupStartMedium::kNewSet)
            resetToNewSet();
        else if (outcome != BackupStartMedium::kSetFound)
            abandon = outcome;
        break;
    }
    // Repeats until the earlier backup is found or the search is given up. If D:\Old lacks it and
    // the user picks D:\New, target names D:\New and the next pass searches there. Choosing a new
    // set clears openedFromFile and cancelling sets abandon; either ends the loop.
    while (abandon == 0 && doc.openedFromFile && !disc) {
        const CString found = FindBackupDocumentInFolder(TRUE, doc.header.setId, target.hardDiskPath, doc.fileName,
                                                         doc.header.backupNumber);
        if (!found.IsEmpty())
            break;
        if (!jobHost->ShowsMessages()) {
            abandon = kPendingDestinationNotFound;
            break;
        }
        const int answer = AskForEarlierBackupFolder(target.hardDiskPath);
        if (answer == kCustomButtonChooseFolder) {
            CBrowseForFolderClass browser(this, LoadMapString("IDS_BU_DST_DIALOG_HDD_FILEDIALOG_PROMPT"),
                                          target.hardDiskPath, 0);
            if (browser.Browse() != 1) {
                abandon = kPendingCancelled;
                break;
            }
            target.hardDiskPath = browser.m_selectedPath.GetString();
        } else if (answer == kCustomButtonNewSet) {
            resetToNewSet();
        } else {
            abandon = kPendingCancelled;
        }
    }

    // Existing names matter only when a new set is to be named. Collecting them from a disc can
    // itself set abandon, which is why the naming block tests it again.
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
        // Cuts only the last extension: "Photos.old.abc" becomes "Photos.old". Asking for more
        // than 0 keeps a title such as ".abc" whole, and also one without a dot, where the result
        // is -1.
        const int dot = proposed.ReverseFind('.');
        if (dot > 0)
            proposed = proposed.Left(dot);
        CNewDocumentDialog dialog(proposed, &names,
                                  jobHost->GetProfileInt(kSettingsSection, "PreferenceDefaultCompressionKind", 1001),
                                  jobHost->GetProfileInt(kSettingsSection, "PreferenceDefaultEncodeKind", kNoEncryption),
                                  CString(), this);
        if (dialog.DoModal() != IDOK) {
            abandon = kPendingCancelled;
        } else {
            doc.fileName = dialog.m_name;
            doc.header.comment = dialog.m_comment;
            doc.header.compressionKind = dialog.m_compressionKind;
            doc.header.encryptionKind = dialog.m_encryptionKind;
            if (dialog.m_encryptionKind != kNoEncryption) {
                m_job.keyMaterial = DeriveKeyOfPassword(dialog.m_password);
                doc.header.passwordHint = dialog.m_hint;
            }
            CompletelyEraseCString(dialog.m_password);
            CompletelyEraseCString(dialog.m_repeatedPassword);
            CString title = doc.fileName;
            const int nameDot = title.ReverseFind('.');
            if (nameDot > 0)
                title = title.Left(nameDot);
            doc.SetTitle(title);
        }
    } else if (abandon == 0 && doc.header.encryptionKind != kNoEncryption) {
        abandon = SettleKeyMaterial(this, doc, *jobHost, m_job.keyMaterial);
    }

    if (abandon != 0) {
        jobHost->SetPendingJobResult(abandon);
        m_job.jobResult = kJobCancelled;
    } else {
        m_job.jobResult = kJobRunning;
        m_job.testWriteOnly = FALSE;
        if (disc)
            medium.LockMedium();
        // The result is read right after this call, so RunJob has to return only when the worker
        // has finished. A result still at kJobRunning would count as no success and put the old
        // values back.
        host->RunJob(BackupThreadProc, &m_job);
    }

    // A test write puts nothing on the disc: the set stays as it was.
    if (m_job.jobResult == kJobSucceeded && abandon == 0 && !m_job.testWriteOnly) {
        // The next start compares the chosen destination with this copy, so without the update a
        // changed destination would again be taken for a new set.
        if (doc.destination != NULL)
            *doc.destination = target;
    } else {
        // Abandoned starts, unsuccessful jobs and test writes all end here. The title is put back
        // too, because naming a new set changed it.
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
    // Success and failure both pass here, so the key does not outlive the job, and the
    // settings-only request covers just this one start.
    WipeKey(m_job.keyMaterial);
    m_job.settingsOnly = FALSE;
    UpdateButtons();
}
