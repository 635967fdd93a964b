// The disc part of a scheduled run: finds the scheduled set's document on the disc in the
// recorder, asking for the right disc until it is inserted or the user cancels.
#include "ScheduledBackupRun.h"

#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DriveClass.h"
#include "FilePath.h"
#include "MediumBackupListClass.h"
#include "OvEngineClass.h"
#include "RecorderTray.h"
#include "ScheduleInfoClass.h"
#include "TemporaryFolders.h"

namespace
{
const int kCancelButton = CCustomMessageBox::kButton1;
const int kTrayButton = CCustomMessageBox::kButton2;
const int kMediumArrived = CCustomMessageBox::kCloseCommand;
}

int ReadScheduledSetFromDisc(CWnd* owner, DriveClass* drive, const ScheduleInfoClass& schedule, BOOL askForDisc,
                             CString& documentCopy, int& workingFolderId)
{
    InsertMediumCallbackContext context;
    context.owner = owner;
    context.drive = drive;
    context.trayButtonId = kTrayButton;
    for (;;) {
        CreateWorkingDirectoryClass folder;   // removed with the copies when the pass ends
        {
            MediumBackupListClass list;
            list.m_pDrive = drive;
            list.m_bIdentifierFilter = TRUE;
            list.m_nSetId = schedule.m_backupSetUniqueId;
            list.m_bNumberFilter = TRUE;
            list.m_nBackupNumber = schedule.m_backupSetSerialNumber;
            list.m_nDocumentCopyMode = 2;
            list.m_nHistoryMode = 2;
            list.m_strWorkingFolder = folder.GetPath();
            BOOL mediumRead = FALSE;
            list.ReadFromMedium(mediumRead);
            if (list.m_bCancelled)
                return kRunCancelled;
            if (list.m_entries.GetCount() > 0) {
                // The copy lives in a folder that the caller keeps until the document is open.
                documentCopy = list.m_entries.GetAt(0)->localDocumentCopy;
                workingFolderId = folder.m_id;
                folder.m_id = -1;
                return kRunSucceeded;
            }
        }
        // Not the scheduled disc (or none): out with it, and ask for the right one.
        if (HasUsableMedium(*drive)) {
            if (OvEngineClass::PreventAllow(drive->m_hRecorder, 0, 0))
                drive->m_bMediumLocked = 0;
            OvEngineClass::LoadEject(drive->m_hRecorder, 0);
        }
        if (!askForDisc)
            return kRunDiscNotInserted;
        CString recorderName;
        drive->GetDisplayName(recorderName);
        CString number;
        number.Format("%d", schedule.m_backupSetSerialNumber + 1);
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_ASK_USER_TO_INSERT_SPECIFIED_MEDIUM";
        box.m_placeholders.SetAt("--RECORDER NAME--", recorderName);
        box.m_placeholders.SetAt("--DOCUMENT NAME--", GetFileBaseName(schedule.m_backupName.GetString()));
        box.m_placeholders.SetAt("--DOCUMENT NUMBER--", number);
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
        box.m_systemIconId = (int)(INT_PTR)IDI_WARNING;
        box.m_enterButtonId = -1;
        box.m_escapeButtonId = kCancelButton;
        box.m_buttonCallback = OnInsertMediumTrayButton;
        box.m_timerCallback = OnInsertMediumPoll;
        box.m_userData = &context;
        if (ShowCustomMessageBox(box).m_button != kMediumArrived)
            return kRunCancelled;
    }
}
