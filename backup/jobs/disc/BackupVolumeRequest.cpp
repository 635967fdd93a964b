/*
 * Finds the next place a job reads from or writes to, either a folder or a disc, and keeps asking
 * until one fits or the user gives up. RequestBackupVolumeEx picks the loop by the destination's
 * kind. With specified TRUE a candidate must hold the set's document with the right set id and
 * backup number; with FALSE it must be free of the document's name and its data folder. Both loops
 * share the header check and its codes, which MessageOf turns into the alert for a refused
 * candidate.
 */
#include "BackupVolumeRequest.h"

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CommonThreadClass.h"
#include "CustomMessageBox.h"
#include "DestinationClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "CustomMessageBoxParamClass.h"
#include "DriveClass.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "TemporaryFolders.h"

namespace
{
enum { kCheckPassed = 0, kNoDocument = 1002, kOtherSet = 1003, kOtherNumber = 1004 };

// Checks go from presence to set id to backup number, since the number only means something within
// the same set. A missing, unreadable or foreign file and an exception all give kNoDocument. It
// also checks the local copy of a disc's document.
int CheckFolderDocument(const CString& documentPath, int setId, int backupNumber)
{
    BOOL isFolder = FALSE;
    if (!PathExists(documentPath, &isFolder) || isFolder)
        return kNoDocument;
    try
    {
        CFile file;
        if (!file.Open(documentPath, CFile::modeRead | CFile::shareDenyWrite))
            return kNoDocument;
        DocumentHeaderClass header;
        // The reader gives the signature's version, 0 when the file is no document.
        if (ReadDocumentHeader(file, header) == 0)
            return kNoDocument;
        if (header.setId != setId)
            return kOtherSet;
        if (header.backupNumber != backupNumber)
            return kOtherNumber;
        return kCheckPassed;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return kNoDocument;
}

const char* MessageOf(int code, BOOL medium = FALSE)
{
    switch (code)
    {
    case kOtherSet:
        return medium ? "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_MEDIUM_DOES_NOT_MATCH_UNIQUE_ID"
                      : "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_MATCH_UNIQUE_ID";
    case kOtherNumber:
        return medium ? "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_MEDIUM_DOES_NOT_MATCH_DOCUMENT_SERIAL_NUMBER"
                      : "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_MATCH_DOCUMENT_SERIAL_NUMBER";
    // Takes kNoDocument and any code without a case of its own.
    default:
        return medium ? "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_MEDIUM_DOES_NOT_HAVE_BACKUP"
                      : "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_HAVE_BACKUP";
    }
}

BOOL RequestFolder(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                   CDestinationClass* destination, int setId, int backupNumber, const CString& documentName)
{
    // Kept outside the loop so that each history folder is tried once, and the user is asked only
    // after the last. With three entries of which the second has no folder, the first and third
    // are checked, then the folder choice appears.
    int historyIndex = 0;
    const CString title = GetFileBaseName(documentName);
    for (;;)
    {
        CString folder;
        CBackupHistoryArrayClass* history = document != NULL ? document->history : NULL;
        if (specified && history != NULL && historyIndex < history->GetCount())
        {
            CBackupHistoryInfoClass* entry = history->GetAt(historyIndex++);
            // The index has already moved on, so skipping an entry cannot repeat it.
            if (entry->backupInfo == NULL || entry->backupInfo->destination.hardDiskPath.IsEmpty())
                continue;
            folder = entry->backupInfo->destination.hardDiskPath;
        }
        else
        {
            folder = thread.ChooseFolder(specified, documentName, backupNumber);
            // An empty choice means the user gave up, and is the only way out of the loop without
            // a folder.
            if (folder.IsEmpty())
                return FALSE;
        }
        const CString documentPath = CombinePath(folder, documentName, 0);
        CDocumentFilePathConverter paths(documentPath);
        if (specified)
        {
            const int code = CheckFolderDocument(documentPath, setId, backupNumber);
            if (code == kCheckPassed)
            {
                destination->hardDiskPath = folder;
                return TRUE;
            }
            // A history folder that fails the check raises this alert too, before the next one is
            // tried.
            thread.ShowMainAlertReplace(MessageOf(code), "--FILE NAME--", title, MB_OK, static_cast<UINT>(-1), NULL);
            continue;
        }
        // Both must be absent: a data folder left without its document would otherwise mix with
        // the new backup's files.
        if (!PathExists(documentPath, NULL) && !PathExists(paths.GetDataFolderPath(), NULL))
        {
            destination->hardDiskPath = folder;
            return TRUE;
        }
        thread.ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_HAS_SAME_NAMED_FILE", "--FILE NAME--",
                                    title, MB_OK, static_cast<UINT>(-1), NULL);
    }
}

const BYTE kRamNeedsVerify = 0x80;
const UINT kNoHelp = static_cast<UINT>(-1);

// Unlocks the recorder's medium and opens its tray.
void OpenTray(DriveClass* drive)
{
    drive->PreventMediumRemoval(0, 0);
    OvEngineClass::LoadEject(drive->m_hRecorder, 0);
}

// The document on the medium, checked as a folder's document is: the first root entry must be
// the set's document with its data folder and history, and carry the set id and backup number.
int CheckMediumDocument(OVEngineFunctionClass* backEnd, int setId, int backupNumber, const CString& documentName)
{
    void* iterator = backEnd->CreateIterator("");
    if (iterator == NULL)
        return kNoDocument;
    BackupRestoreFunctionClass::ChildIteratorHolder holder(backEnd, iterator);
    // The document among the root's entries (bare names); the disc lists its data folder, whose
    // name sorts first, before it.
    CString entry;
    // Goes through the root until the name matches, comparing base name and extension apart and
    // without regard to case. An empty entry marks the end of the listing.
    for (;;)
    {
        holder.GetNext(entry);
        if (entry.IsEmpty())
            return kNoDocument;
        if (RemoveFileExtension(entry).CompareNoCase(RemoveFileExtension(documentName)) == 0
            && GetFileExtension(entry).CompareNoCase(GetFileExtension(documentName)) == 0)
            break;
    }
    BOOL isFolder = FALSE;
    if (!backEnd->Exists(entry, &isFolder) || isFolder)
        return kNoDocument;
    CDocumentFilePathConverter paths(entry);
    // The document alone is not enough: without its data folder or history file the disc is
    // refused as holding no backup.
    if (!backEnd->Exists(paths.GetDataFolderPath(), &isFolder) || !isFolder)
        return kNoDocument;
    CString historyPath;
    paths.GetHistoryFilePath(historyPath);
    if (!backEnd->Exists(historyPath, &isFolder) || isFolder)
        return kNoDocument;
    CreateWorkingDirectoryClass folder;
    const CString folderPath = folder.GetPath();
    if (folderPath.IsEmpty())
        return kNoDocument;
    const CString localCopy = CombinePath(folderPath, entry, 0);
    if (!backEnd->ReadFile(entry, localCopy))
        return kNoDocument;
    // The check runs before folder is destroyed, so the copy is still there while its header is
    // read.
    return CheckFolderDocument(localCopy, setId, backupNumber);
}

// Every refusal leads back to the prompt; only a failure to select or read the drive ends the
// request as failed. On success the back-end is closed again, so the caller has to open the medium
// itself.
int RequestMedium(CommonThreadClass& thread, BOOL specified, OVEngineFunctionClass* backEnd,
                  CDestinationClass* destination, int setId, int backupNumber, const CString& documentName)
{
    DriveClass* drive = backEnd != NULL ? backEnd->FindSelectedRecorder() : NULL;
    if (drive == NULL || !drive->SelectRecorder())
        return kVolumeFailed;
    const int handle = drive->m_hRecorder;
    // The tray is opened before the first prompt so that the previous disc can be taken out; one
    // that is already open is left alone.
    if (OV_ENGINE(CdrIsTrayOpen)(handle) == 0)
        OpenTray(drive);

    CString recorderName;
    drive->GetDisplayName(recorderName);
    CString number;
    number.Format("%d", backupNumber + 1);
    const CString title = GetFileBaseName(documentName);

    CustomMessageBoxParamClass prompt;
    prompt.m_messageKey = specified ? "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_SPECIFIED_MEDIUM"
                                    : "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_NEXT_BLANK_MEDIUM";
    prompt.m_placeholders.SetAt("--RECORDER NAME--", recorderName);
    prompt.m_placeholders.SetAt("--DOCUMENT NAME--", RemoveFileExtension(documentName));
    prompt.m_placeholders.SetAt("--DOCUMENT NUMBER--", number);
    prompt.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    prompt.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
    prompt.m_checkBoxState = 0;
    prompt.m_systemIconId = 32515;
    // Enter does nothing in the prompt, so a stray key press cannot answer it.
    prompt.m_enterButtonId = 0;
    prompt.m_escapeButtonId = CCustomMessageBox::kButton1;
    prompt.m_buttonCallback = OnRequestVolumeTrayButton;
    prompt.m_timerCallback = OnRequestVolumePoll;
    prompt.m_userData = drive;

    CustomMessageBoxParamClass cancelQuestion;
    cancelQuestion.m_messageKey = "IDS_MESSAGEBOX_ASK_CANCEL_JOB";
    cancelQuestion.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_NO_BUTTON";
    cancelQuestion.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_YES_BUTTON";
    cancelQuestion.m_systemIconId = 32515;
    // Enter and Escape both mean No here, so the job is cancelled only by choosing Yes.
    cancelQuestion.m_enterButtonId = CCustomMessageBox::kButton1;
    cancelQuestion.m_escapeButtonId = CCustomMessageBox::kButton1;

    for (;;)
    {
        const CustomMessageBoxResultClass answer = thread.ShowCustomMessageBox(prompt);
        // The box ended without a button, as when the job is stopped, so no cancel question
        // follows.
        if (answer.m_button == -1)
            return kVolumeCancelled;
        if (answer.m_button == CCustomMessageBox::kButton1)
        {
            const CustomMessageBoxResultClass sure = thread.ShowCustomMessageBox(cancelQuestion);
            // After a No, control goes on to the disc check instead of straight back to the
            // prompt: a fitting medium already in the drive is taken, otherwise the prompt
            // returns.
            if (sure.m_button == CCustomMessageBox::kButton2 || sure.m_button == -1)
                return kVolumeCancelled;
        }

        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        // No readable disc yet, so the prompt is shown again with the tray left as it is.
        if (OV_ENGINE(CdrGetDiscInfo)(handle, &info) == 0 || info.dwDiscState == OV_DISC_NOT_USABLE)
            continue;
        const BYTE flags = static_cast<BYTE>(info.cDvdWriteFlags);
        if (flags != 0 && (flags & kRamNeedsVerify) != 0)
        {
            OpenTray(drive);
            thread.ShowMainAlert("IDS_MESSAGEBOX_VERIFYLESS_RAM_IS_NOT_AVAILABLE", NULL, MB_OK, kNoHelp, NULL);
            continue;
        }
        if (info.dwDiscState == OV_DISC_BLANK)
        {
            // A blank disc cannot clash with any name, so it is ready without being opened for
            // reading. When a specified backup is wanted it cannot hold one, and is ejected.
            if (!specified)
                return kVolumeReady;
            OpenTray(drive);
            continue;
        }

        if (!backEnd->OpenForRead(destination, 2))
            return kVolumeFailed;
        // Maps the drive letter to 0 to 25, or to 26 when it is no capital letter. 'E' gives 4 and
        // the base path "E:\", while 26 gives "-:\".
        const int letterIndex = drive->m_recorderInfo.cDriveLetter >= 'A' && drive->m_recorderInfo.cDriveLetter <= 'Z'
                                    ? drive->m_recorderInfo.cDriveLetter - 'A'
                                    : 26;
        CString base;
        base.Format("%c:\\", letterIndex < 26 ? 'A' + letterIndex : '-');
        backEnd->SetBasePath(base);

        if (!specified)
        {
            CDocumentFilePathConverter paths(documentName);
            // The names are relative to the base path set above, so this looks in the disc's root.
            if (!backEnd->Exists(documentName, NULL) && !backEnd->Exists(paths.GetDataFolderPath(), NULL))
            {
                backEnd->CloseAll();
                // Cleared on both successful ways out after a reading, once the back-end is
                // closed, so the next user of the recorder starts with the flag at 0.
                drive->m_bMediumLocked = 0;
                return kVolumeReady;
            }
            thread.ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_MEDIUM_HAS_SAME_NAMED_FILE",
                                        "--FILE NAME--", title, MB_OK, kNoHelp, NULL);
        }
        else
        {
            const int code = CheckMediumDocument(backEnd, setId, backupNumber, documentName);
            if (code == kCheckPassed)
            {
                backEnd->CloseAll();
                drive->m_bMediumLocked = 0;
                return kVolumeReady;
            }
            thread.ShowMainAlertReplace(MessageOf(code, TRUE), "--FILE NAME--", title, MB_OK, kNoHelp, NULL);
        }
        // Reached only when the disc was refused. The back-end is closed before the tray opens, so
        // that it holds nothing open on a disc about to leave.
        backEnd->CloseAll();
        OpenTray(drive);
    }
}
}

int RequestBackupVolumeEx(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                          BackupRestoreFunctionClass* backEnd, CDestinationClass* destination, int setId,
                          int backupNumber, const CString& documentName)
{
    try
    {
        if (destination == NULL)
            return kVolumeFailed;
        if (destination->kind == CDestinationClass::kHardDisk)
            return RequestFolder(thread, specified, document, destination, setId, backupNumber, documentName)
                       ? kVolumeReady
                       : kVolumeCancelled;
        // The cast gives NULL when the back-end is not the disc one, which RequestMedium reports
        // as kVolumeFailed.
        if (destination->kind == CDestinationClass::kOpticalDisc)
            return RequestMedium(thread, specified, dynamic_cast<OVEngineFunctionClass*>(backEnd), destination,
                                 setId, backupNumber, documentName);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    // Reached for a destination kind with no request and after any exception, so the caller gets a
    // result code instead of a throw.
    return kVolumeFailed;
}

// Cancel and failure both come back as FALSE; callers that must tell them apart use
// RequestBackupVolumeEx.
BOOL RequestBackupVolume(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                         BackupRestoreFunctionClass* backEnd, CDestinationClass* destination, int setId,
                         int backupNumber, const CString& documentName)
{
    return RequestBackupVolumeEx(thread, specified, document, backEnd, destination, setId, backupNumber,
                                 documentName)
           == kVolumeReady;
}
