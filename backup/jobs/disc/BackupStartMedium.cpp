/*
 * Settles the recorder and its medium before a disc backup starts. FindRecorder must return 0
 * first, because the later steps use the recorder it leaves behind. FindSet then looks for the
 * set's last backup, or CollectNames gathers the document names a new set has to avoid, both
 * looping over insert boxes until a disc fits or the user gives up. LockMedium comes last, as the
 * earlier steps may open the tray.
 */
#include "BackupStartMedium.h"

#include <string.h>

#include "BackupJobHost.h"
#include "BackupRestoreFunctionClass.h"
#include "BackupVolumeRequest.h"
#include "CustomMessageBox.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "RecorderTray.h"
#include "TemporaryFolders.h"
#include "UIString.h"

namespace
{
enum { kPendingDriveNotFound = 7 };
const BYTE kStartRamNeedsVerify = 0x80;

// A file that cannot be opened, is no document or throws while being read gives FALSE, so one bad
// file does not end the search of a disc.
BOOL ReadHeader(const CString& path, DocumentHeaderClass& header)
{
    try
    {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        return ReadDocumentHeader(file, header) != 0;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return FALSE;
}

// The tray button of the box that asks for the set's disc: opens a closed tray (after releasing
// the medium) or closes an open one and locks the medium; the box stays open.
int OnPageInsertMediumTrayButton(CCustomMessageBox*, void* userData, int buttonId)
{
    if (buttonId != CCustomMessageBox::kButton3)
        return 0;
    DriveClass* drive = static_cast<DriveClass*>(userData);
    if (drive == NULL)
        return 1;
    ToggleRecorderTray(*drive);
    return 1;
}

CustomMessageBoxParamClass InsertBox(const char* key, DriveClass* recorder)
{
    CustomMessageBoxParamClass box;
    box.m_messageKey = key;
    CString name;
    recorder->GetDisplayName(name);
    box.m_placeholders.SetAt("--RECORDER NAME--", name);
    box.m_systemIconId = 32515;
    // Enter has no button here, while Escape answers as button 1, which both callers label as
    // cancel.
    box.m_enterButtonId = 0;
    box.m_escapeButtonId = CCustomMessageBox::kButton1;
    box.m_timerCallback = OnRequestVolumePoll;
    // The tray callbacks and the poll cast this pointer back to DriveClass, so it has to be the
    // recorder.
    box.m_userData = recorder;
    return box;
}
}

BackupStartMedium::BackupStartMedium(BackupJobHost& host) : recorder(NULL), m_host(host)
{
}

BackupStartMedium::~BackupStartMedium()
{
    if (recorder != NULL)
        recorder->DeselectRecorder();
}

int BackupStartMedium::FindRecorder()
{
    DriveInfoClass* settings = m_host.GetSelectedDriveInfo();
    CString driveName;
    if (settings != NULL && settings->m_pName != NULL)
        driveName = settings->m_pName->GetString();
    // The drive is looked up by its number; the stored name only serves the messages.
    DriveClass* drive = settings != NULL ? DriveClass::FindDriveById(settings->m_nDriveNumber) : NULL;
    if (drive == NULL)
    {
        if (m_host.ShowsMessages())
        {
            if (driveName.IsEmpty())
                MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE", NULL, MB_OK, (UINT)-1);
            else
                MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_DRIVE", "--DRIVE NAME--", driveName,
                                       MB_OK, (UINT)-1);
        }
        return kPendingDriveNotFound;
    }
    // Stored before the selection is tried, so the destructor deselects the recorder even when
    // selecting fails.
    recorder = drive;
    if (!drive->SelectRecorder())
    {
        if (m_host.ShowsMessages())
            MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", driveName,
                                   MB_OK, (UINT)-1);
        return kPendingDriveNotFound;
    }
    drive->PreventMediumRemoval(0, 0);
    return 0;
}

BOOL BackupStartMedium::HasUsableMedium()
{
    // The member hides the free function of the same name, so the :: is needed to reach it.
    return ::HasUsableMedium(*recorder);
}

void BackupStartMedium::OpenTray()
{
    // The medium is released first, since a locked drive would refuse to eject.
    recorder->PreventMediumRemoval(0, 0);
    OvEngineClass::LoadEject(recorder->m_hRecorder, 0);
}

// Adds to names without clearing it, but resets found. TRUE means that the disc could be read,
// even when it holds no matching document, so callers have to test found as well.
BOOL BackupStartMedium::ReadDocuments(const CString& extension, int setId, int backupNumber, CStringArray& names,
                                      BOOL& found)
{
    found = FALSE;
    if (recorder == NULL || !HasUsableMedium())
        return FALSE;
    OVEngineFunctionClass backEnd(&m_host);
    BackupRestoreCallbackClass context;
    backEnd.callbackContext = &context;
    if (!backEnd.OpenForRead(NULL, 2))
        return FALSE;
    CreateWorkingDirectoryClass folder;
    void* iterator = backEnd.CreateIterator("");
    if (iterator != NULL)
    {
        // The holder's block ends before CloseAll, so the iterator is gone by the time the
        // back-end closes.
        BackupRestoreFunctionClass::ChildIteratorHolder holder(&backEnd, iterator);
        for (;;)
        {
            CString entry;
            holder.GetNext(entry);
            if (entry.IsEmpty())
                break;
            BOOL isFolder = FALSE;
            if (!backEnd.Exists(entry, &isFolder) || isFolder || GetFileExtension(entry).CompareNoCase(extension) != 0)
                continue;
            // Entries of the root listing are bare names.
            names.Add(entry);
            // The header reader needs a local file, so each document is copied out first. Its name
            // has already been added: a document with an unreadable header still counts as a name
            // in use.
            const CString copy = CombinePath(folder.GetPath(), entry, 0);
            DocumentHeaderClass header;
            if (!folder.GetPath().IsEmpty() && backEnd.ReadFile(entry, copy) && ReadHeader(copy, header)
                && header.setId == setId && header.backupNumber == backupNumber)
                found = TRUE;
            ::DeleteFileA(copy);
        }
    }
    backEnd.CloseAll();
    return TRUE;
}

// Each round reads the disc in the drive. An unattended run ends after the first miss, while
// otherwise a usable disc without the backup is ejected and the user is asked for another.
int BackupStartMedium::FindSet(int setId, int backupNumber, const CString& fileName)
{
    const CString extension = GetFileExtension(fileName);
    for (;;)
    {
        CStringArray names;
        BOOL found = FALSE;
        if (ReadDocuments(extension, setId, backupNumber, names, found) && found)
            return kSetFound;
        if (!m_host.ShowsMessages())
            return kPendingNoDisc;
        if (HasUsableMedium())
            OpenTray();
        CustomMessageBoxParamClass box = InsertBox("IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_MEDIUM_OR_NEW_DOCUMENT",
                                                   recorder);
        CString number;
        // Backup numbers count from 0 but are shown from 1: number 2 appears as 3.
        number.Format("%d", backupNumber + 1);
        box.m_placeholders.SetAt("--DOCUMENT NAME--", RemoveFileExtension(fileName));
        box.m_placeholders.SetAt("--DOCUMENT NUMBER--", number);
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_NEW_BACKUP_BUTTON";
        box.m_button3Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
        box.m_buttonCallback = OnPageInsertMediumTrayButton;
        const int answer = ShowCustomMessageBox(box).m_button;
        if (answer == CCustomMessageBox::kButton2)
            return kNewSet;
        // kCloseCommand comes from the poll once a medium is in the drive, and leads to another
        // round. Any other answer left here counts as a cancel.
        if (answer != CCustomMessageBox::kCloseCommand)
            return kPendingCancelled;
    }
}

// Returns 0 at the first usable medium that passes the flag test, blank or not. Names are added to
// those the caller already has.
int BackupStartMedium::CollectNames(const CString& extension, CStringArray& names)
{
    for (;;)
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        if (OV_ENGINE(CdrGetDiscInfo)(recorder->m_hRecorder, &info) != 0 && info.dwDiscState != OV_DISC_NOT_USABLE)
        {
            const BYTE flags = static_cast<BYTE>(info.cDvdWriteFlags);
            // Only the top bit of the low byte counts: 0x81 is turned away, 0x01 goes on.
            if ((flags & kStartRamNeedsVerify) == 0)
            {
                // A blank disc has no documents to list, so it is accepted without being opened.
                if (info.dwDiscState != OV_DISC_BLANK)
                {
                    BOOL found = FALSE;
                    CStringArray foundNames;
                    // Only the names matter here, so the set id and backup number are passed as 0
                    // and found is ignored.
                    ReadDocuments(extension, 0, 0, foundNames, found);
                    for (INT_PTR i = 0; i < foundNames.GetSize(); ++i)
                        names.Add(foundNames[i]);
                }
                return 0;
            }
            OpenTray();
            MessageBoxByKey("IDS_MESSAGEBOX_VERIFYLESS_RAM_IS_NOT_AVAILABLE", NULL, MB_OK, (UINT)-1);
        }
        CustomMessageBoxParamClass box = InsertBox("IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_BLANK_MEDIUM", recorder);
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
        box.m_buttonCallback = OnRequestVolumeTrayButton;
        if (ShowCustomMessageBox(box).m_button != CCustomMessageBox::kCloseCommand)
            return kPendingCancelled;
    }
}

void BackupStartMedium::LockMedium()
{
    if (recorder == NULL)
        return;
    OvEngineClass::PreventAllow(recorder->m_hRecorder, 1, 0);
    // The flag is cleared after the lock, so from here on it does not show that the medium is in
    // fact locked.
    recorder->m_bMediumLocked = 0;
}
