/*
 * Fills the list of past backups from the document's history and carries out the restore and log
 * commands on the selected row, whose number is also the history index. Both commands take the
 * same path: PrepareRecorder readies a recorder if the set goes to disc, LocateBackup searches the
 * disc or the folder, and ReleaseRecorder ends the selection whatever happened. The restore
 * command then asks for the password and passes m_job to the worker thread through the host. The
 * log command instead searches with a temporary folder and opens the log it gets in a system text
 * program.
 */
#include "MainRestorePage.h"

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BrowseForFolderClass.h"
#include "CatalogFiles.h"
#include "ControlHelpers.h"
#include "ConvertChainFunctions.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DateInfoClass.h"
#include "DestinationClass.h"
#include "DocumentFilePathConverter.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "InsertMediumPrompt.h"
#include "MarlowenDoc.h"
#include "MediumBackupListClass.h"
#include "OvEngineClass.h"
#include "PageHost.h"
#include "PasswordKey.h"
#include "RecorderTray.h"
#include "RestoreBrowseDialog.h"
#include "RestoreDestinationDialog.h"
#include "RestorePasswordDialog.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StringFunctions.h"
#include "SystemTimeText.h"
#include "TemporaryFolders.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kRestoreNoEncryption = 2000;
const int kPasswordAttempts = 3;
const int kRestoreCancelButton = CCustomMessageBox::kButton1;
const int kRestoreOkButton = CCustomMessageBox::kButton2;   // also the tray button of the insert-medium box
const int kMediumArrived = CCustomMessageBox::kCloseCommand;
const int kExclamationIcon = 32515;
const ULONGLONG kLargeLogSize = 32768;

// The name of the time zone now in force (standard or daylight), read once.
void FormatTimeZoneText(CString& out)
{
    static BOOL read = FALSE;
    static CString text;
    if (!read) {
        read = TRUE;
        // Zeroed first because a failed GetTimeZoneInformation call also leads to StandardName,
        // which then reads as an empty name.
        TIME_ZONE_INFORMATION zone;
        memset(&zone, 0, sizeof(zone));
        const DWORD kind = ::GetTimeZoneInformation(&zone);
        const WCHAR* name = kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName;
        char buffer[128] = "";
        // The length -1 converts the terminating null as well, so the buffer can be assigned as a
        // plain string.
        if (::WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, sizeof(buffer), NULL, NULL) > 0)
            text = buffer;
    }
    out = text;
}

BOOL IsNtPlatform()
{
    // With no context object the platform counts as NT, so ChooseLogViewer then picks the text
    // editor whatever the size of the log.
    SingletonClass* context = SingletonClass::GetInstance();
    return context == NULL || context->m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// Request 117 of a browse restore: the browser runs modally over the status dialog.
void RunRestoreBrowser(CStatusDialog* dialog, ShowRestoreBrowseParamClass* request, CWnd* parent)
{
    CRestoreBrowseDialog browser(dialog, request, parent);
    browser.DoModal();
}

// Single gate for history access: gives NULL for a missing document or history, for an index out
// of range, and for an entry without backupInfo. With 3 entries, -1 and 3 both give NULL. A caller
// that gets an entry may therefore use backupInfo unchecked, but must still test fileSets.
CBackupHistoryInfoClass* HistoryEntry(const CMarlowenDoc* document, int index)
{
    if (document == NULL || document->history == NULL || index < 0 || index >= document->history->GetCount())
        return NULL;
    CBackupHistoryInfoClass* entry = document->history->GetAt(index);
    return entry != NULL && entry->backupInfo != NULL ? entry : NULL;
}
}

BEGIN_MESSAGE_MAP(CMainRestorePage, CTabBaseDialog)
    ON_WM_PAINT()
    ON_COMMAND(ID_RESTORE_PAGE_DESTINATION, OnDestination)
    ON_COMMAND(ID_RESTORE_PAGE_START, OnStartRestore)
    ON_COMMAND(ID_RESTORE_PAGE_VIEW_LOG, OnViewLog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RESTORE_PAGE_LIST, OnListItemChanged)
    ON_NOTIFY(NM_SETFOCUS, IDC_RESTORE_PAGE_LIST, OnListItemChanged)
    ON_NOTIFY(NM_KILLFOCUS, IDC_RESTORE_PAGE_LIST, OnListKillFocus)
END_MESSAGE_MAP()

CMainRestorePage::CMainRestorePage(CWnd* parent)
    : CTabBaseDialog(IDD_MAIN_RESTORE_PAGE, parent), m_parentView(NULL), m_parentFrame(NULL), m_document(NULL),
      m_scope(kScopeAll)
{
    m_eraseBackground = FALSE;
}

CMainRestorePage::~CMainRestorePage()
{
    // ZeroFill has to come before Resize(0), because once the size is 0 there are no key bytes
    // left for it to cover.
    m_job.keyMaterial.ZeroFill();
    m_job.keyMaterial.Resize(0);
}

void CMainRestorePage::DoDataExchange(CDataExchange* pDX)
{
    CTabBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESTORE_PAGE_LIST, m_backupList);
    DDX_Control(pDX, IDC_RESTORE_PAGE_INFO, m_infoEdit);
}

BOOL CMainRestorePage::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    // Sets the view, frame and document pointers. It must run before InitializeControls, which
    // fills the list from m_document and leaves it empty when that is NULL.
    FindPageOwners(this, m_parentView, m_parentFrame, m_document);
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CMainRestorePage::InitializeTexts()
{
    // The two titles are attached here by subclassing, while the list and the edit field are
    // attached in DoDataExchange, which the base class's OnInitDialog has run by now.
    m_listTitle.SubclassDlgItem(IDC_RESTORE_PAGE_LIST_TITLE, this);
    m_infoTitle.SubclassDlgItem(IDC_RESTORE_PAGE_INFO_TITLE, this);
    SetItemTextWithToolTip(this, IDC_RESTORE_PAGE_LIST_TITLE, LoadMapString("IDS_RESTORE_FILE_SET_LIST_TITLE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PAGE_LIST, LoadMapString("IDS_RESTORE_FILE_SET_LIST_CTRL"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PAGE_INFO_TITLE, LoadMapString("IDS_RESTORE_FILE_SET_INFO_TITLE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PAGE_INFO, LoadMapString("IDS_RESTORE_FILE_SET_INFO_CTRL"));

    DWORD extended = LVS_EX_FULLROWSELECT;
    SingletonClass* context = SingletonClass::GetInstance();
    if (context != NULL && context->m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_NT &&
        context->m_osVersion.dwMajorVersion >= 5 && context->m_osVersion.dwMinorVersion >= 1)
        extended |= LVS_EX_DOUBLEBUFFER;
    m_backupList.SetExtendedStyle(m_backupList.GetExtendedStyle() | extended);
    // The rows need this one column: InitializeControls puts the date text in it and fits its
    // width to the contents. Its heading is empty.
    m_backupList.InsertColumn(0, "", LVCFMT_LEFT);
    m_backupList.SetEmptyHint(LoadMapString("IDS_RESTORE_FILE_SET_LIST_EMPTY"));

    m_autosizeItems.AddItem(this, IDC_RESTORE_PAGE_LIST_TITLE, 3);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PAGE_LIST, 15);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PAGE_INFO_TITLE, 6);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PAGE_INFO, 14);
}

CString CMainRestorePage::FormatBackupDate(const DateInfoClass& date)
{
    CString day, time, zone;
    FormatDateInfoAsLongDate(day, date, FALSE);
    FormatDateInfoAsTime(time, date, FALSE);
    FormatTimeZoneText(zone);
    // The order of date, time and zone comes from the translated pattern, so a language can
    // arrange them freely. The placeholder spellings must match those in the text resources.
    CString text = LoadMapString("IDS_RESTORE_FILE_SET_LIST_DATE_FORMAT");
    ReplacePlaceholder(text, "--DATE--", day, TRUE);
    ReplacePlaceholder(text, "--TIME--", time, TRUE);
    ReplacePlaceholder(text, "--TIME ZONE--", zone, FALSE);
    return text;
}

void CMainRestorePage::InitializeControls()
{
    // Does nothing until the list window exists. Otherwise it rebuilds the list from scratch, so
    // it can be called again after the document changes.
    if (m_backupList.GetSafeHwnd() == NULL)
        return;
    m_backupList.DeleteAllItems();
    if (m_document != NULL && m_document->history != NULL) {
        for (int i = 0; i < m_document->history->GetCount(); ++i) {
            const CBackupHistoryInfoClass* entry = HistoryEntry(m_document, i);
            // An unusable entry still gets a row, with empty text. Leaving it out would shift the
            // later rows, and a row number would no longer be the history index that HistoryEntry,
            // the restore job and the log search expect.
            const CString text = entry != NULL ? FormatBackupDate(entry->backupInfo->date) : CString();
            m_backupList.InsertItem(m_backupList.GetItemCount(), text);
            AutoSizeListColumn(&m_backupList, 0);
        }
    }
    const int count = m_backupList.GetItemCount();
    if (count > 0) {
        // New rows go to the end, so this selects the last history entry: with 5 rows, row 4.
        SelectListItem(&m_backupList, count - 1);
        m_backupList.EnsureVisible(count - 1, FALSE);
    }
    // Called directly because an empty list selects nothing, and the text of the previous document
    // would otherwise stay in the edit field.
    UpdateInfoText();
    UpdateButtons();
}

// Builds the text from its parameters alone, without touching the page's controls or members. It
// holds the date, the enabled file sets and one line on where the files go. An index with no
// usable entry gives an empty text, while an unknown scope just leaves out the last line.
CString CMainRestorePage::BuildInfoText(const CMarlowenDoc& document, int historyIndex, int scope,
                                        const CString& destination)
{
    const CBackupHistoryInfoClass* entry = HistoryEntry(&document, historyIndex);
    if (entry == NULL)
        return CString();
    CString text = FormatBackupDate(entry->backupInfo->date) + "\r\n\r\n";
    if (entry->fileSets != NULL) {
        for (int i = 0; i < entry->fileSets->GetCount(); ++i) {
            const CFileSetInfoClass* set = entry->fileSets->GetAt(i);
            if (set != NULL && set->enabled)
                text += LoadMapStringWith("IDS_RESTORE_FILE_SET_INFO_FILE_SET_NAME", "--FILE SET NAME--", set->name);
        }
    }
    text += "\r\n";
    // A destination folder counts only when everything is restored. In browse scope it is ignored
    // here, even if one is still stored from an earlier choice.
    if (scope == kScopeAll && !destination.IsEmpty())
        text += LoadMapStringWith("IDS_RESTORE_FILE_SET_INFO_RESTORED_TO_THE_PATH", "--FILE PATH--", destination);
    else if (scope == kScopeAll)
        text += LoadMapString("IDS_RESTORE_FILE_SET_INFO_RESTORED_TO_ORIGINAL_PLACE");
    else if (scope == kScopeBrowse)
        text += LoadMapString("IDS_RESTORE_FILE_SET_INFO_RESTORE_BROWSING_FILE");
    return text;
}

void CMainRestorePage::UpdateInfoText()
{
    if (m_infoEdit.GetSafeHwnd() == NULL)
        return;
    CString text;
    // With no row or several rows selected the text stays empty and the field is cleared, since
    // the description fits a single backup.
    if (m_document != NULL && GetSelectedCount() == 1)
        text = BuildInfoText(*m_document, GetFirstSelectedItem(), m_scope, m_destinationFolder);
    m_infoEdit.SetWindowText(text);
}

int CMainRestorePage::UpdateButtons()
{
    NotifyPageParent(this, WM_PAGE_UPDATE_COMMAND_BUTTONS);
    return GetItemCount();
}

int CMainRestorePage::GetItemCount() const
{
    // The list has no window before the dialog is created, so the three query methods test the
    // handle and answer 0, or -1 for the selected item.
    return m_backupList.GetSafeHwnd() != NULL ? m_backupList.GetItemCount() : 0;
}

int CMainRestorePage::GetSelectedCount() const
{
    return m_backupList.GetSafeHwnd() != NULL ? (int)m_backupList.GetSelectedCount() : 0;
}

int CMainRestorePage::GetFirstSelectedItem() const
{
    return m_backupList.GetSafeHwnd() != NULL ? m_backupList.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CMainRestorePage::OnPaint()
{
    // Nothing is drawn, but constructing the CPaintDC validates the update region. Without it
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
}

// Serves both a changed item and the list gaining focus, as the message map sends both
// notifications here. One change of selection can arrive as several notifications, so the work
// done here must bear repeating.
void CMainRestorePage::OnListItemChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateInfoText();
    UpdateButtons();
}

void CMainRestorePage::OnListKillFocus(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateButtons();
}

void CMainRestorePage::OnDestination()
{
    if (GetItemCount() == 0)
        return;
    CRestoreDestinationDialog dialog(m_scope, m_destinationFolder, m_parentView);
    // Scope and folder are taken over together and only on OK, so a cancelled dialog leaves the
    // earlier choice in force.
    if (dialog.DoModal() != IDOK)
        return;
    m_scope = dialog.m_scope;
    m_destinationFolder = dialog.GetPath();
    UpdateInfoText();
    NotifyPageParent(this, WM_PAGE_UPDATE_STATUS_TEXT);
}

// Disc destination: the application's recorder, selected in the engine with its tray unlocked.
// A folder destination needs no recorder (drive stays NULL).
BOOL CMainRestorePage::PrepareRecorder(DriveClass*& drive)
{
    drive = NULL;
    if (m_document->backupInfo == NULL || m_document->backupInfo->destination.kind != CDestinationClass::kOpticalDisc)
        return TRUE;
    const DriveInfoClass* selection = GetPageHost() != NULL ? GetPageHost()->SelectedDrive() : NULL;
    const int recorderId = selection != NULL ? selection->m_nDriveNumber : -1;
    // The name is kept apart from the drive object because it is needed when no drive is found: a
    // known name goes into the message, and an empty one selects the message for an unknown drive.
    const CString recorderName = selection != NULL && selection->m_pName != NULL ? selection->m_pName->GetString() : "";
    DriveClass* found = recorderId >= 0 ? DriveClass::FindDriveById(recorderId) : NULL;
    if (found == NULL) {
        if (recorderName.IsEmpty())
            MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE", NULL, MB_OK | MB_ICONWARNING,
                            (UINT)-1);
        else
            MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_DRIVE", "--DRIVE NAME--", recorderName,
                                   MB_OK | MB_ICONWARNING, (UINT)-1);
        return FALSE;
    }
    // From here the command owns the selection and releases it at its end.
    drive = found;
    // On failure drive is already set, so the caller's ReleaseRecorder still runs DeselectRecorder
    // for it.
    if (!found->SelectRecorder()) {
        MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", recorderName,
                               MB_OK | MB_ICONWARNING, (UINT)-1);
        return FALSE;
    }
    drive->PreventMediumRemoval(0, 0);
    return TRUE;
}

BOOL CMainRestorePage::LocateBackup(int historyIndex, DriveClass* drive, int workingFolder, CString& logPath)
{
    logPath.Empty();
    // LocateOnDisc and LocateInFolder use the history entry without testing it, so they must be
    // reached only through this check.
    if (HistoryEntry(m_document, historyIndex) == NULL)
        return FALSE;
    const int kind = m_document->backupInfo != NULL ? m_document->backupInfo->destination.kind : CDestinationClass::kNone;
    if (kind == CDestinationClass::kOpticalDisc)
        return drive != NULL && LocateOnDisc(historyIndex, drive, workingFolder, logPath);
    if (kind == CDestinationClass::kHardDisk)
        return LocateInFolder(historyIndex, workingFolder, logPath);
    // Any other destination kind counts as located without a search. logPath stays empty, so a
    // restore goes on while the log command shows nothing.
    return TRUE;
}

// Reads the disc in the recorder until it holds the backup (with the log of its date for the log
// command). A disc without it is ejected and the right one asked for; the box ends with 617
// when the poll finds a disc, and the search repeats.
BOOL CMainRestorePage::LocateOnDisc(int historyIndex, DriveClass* drive, int workingFolder, CString& logPath)
{
    const CBackupHistoryInfoClass* entry = HistoryEntry(m_document, historyIndex);
    const CString documentName = GetFileBaseName(GetFileNameFromPath(m_document->fileName));
    // The context lives on the stack and is handed to the box callbacks by address, so it must
    // outlast each box. It is therefore declared outside the loop.
    InsertMediumCallbackContext context;
    context.owner = this;
    context.setId = m_document->header.setId;
    context.documentFileName = m_document->fileName;
    context.backupNumber = entry->backupNumber;
    context.drive = drive;
    context.trayButtonId = kRestoreOkButton;
    BOOL mediumRead = FALSE;
    for (;;) {
        {
            // Each pass uses a new list, and the inner block destroys it before the disc is
            // ejected and the message box opens. Set, title and backup number are all filtered, so
            // another backup of the same set does not count as a match.
            MediumBackupListClass list;
            list.m_pDrive = drive;
            list.m_bIdentifierFilter = TRUE;
            list.m_nSetId = m_document->header.setId;
            list.m_strTitleFilter = documentName;
            list.m_bNumberFilter = TRUE;
            list.m_nBackupNumber = entry->backupNumber;
            if (workingFolder >= 0) {
                const CString folder = GetTemporaryFolderPath(workingFolder);
                // Files copied from a disc tried in an earlier pass are cleared out, so the log
                // path found below cannot lead to a leftover of the wrong disc.
                DeleteDirectoryContents(folder);
                list.m_strWorkingFolder = folder;
                list.m_backupDate = entry->backupInfo->date;
                NormalizeDateTime(&list.m_backupDate);
                list.m_nLogMode = 2;
            }
            list.ReadFromMedium(mediumRead);
            // Tested before the entries, so a search the user broke off ends the command even if
            // something had already been found.
            if (list.m_bCancelled)
                return FALSE;
            if (list.m_entries.GetCount() > 0) {
                if (workingFolder >= 0) {
                    // The log path is derived from the local copy of the document that the search
                    // left behind, together with the date of the backup. Without a working folder,
                    // finding an entry is enough.
                    CDocumentFilePathConverter paths(list.m_entries.GetAt(0)->localDocumentCopy);
                    paths.GetLogFilePath(logPath, entry->backupInfo->date);
                }
                return TRUE;
            }
        }
        // Ejects only if there is a disc to take out, after lifting the removal lock. The flag
        // goes back to FALSE so that the next disc is read from the same starting value as the
        // first.
        if (HasUsableMedium(*drive)) {
            drive->PreventMediumRemoval(0, 0);
            OV_ENGINE(CdrLoadEject)(drive->m_hRecorder, 0);
            mediumRead = FALSE;
        }
        CString recorderName, number;
        drive->GetDisplayName(recorderName);
        // Backup numbers are stored from 0 and shown from 1: backup number 0 is asked for as "1".
        number.Format("%d", entry->backupNumber + 1);
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_RESTORE_LOG_ASK_USER_TO_INSERT_MEDIUM_IN_DRIVE";
        box.m_placeholders.SetAt("--RECORDER NAME--", recorderName);
        box.m_placeholders.SetAt("--DOCUMENT NAME--", documentName);
        box.m_placeholders.SetAt("--DOCUMENT NUMBER--", number);
        box.m_systemIconId = kExclamationIcon;
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CLOSE_TRAY_BUTTON";
        box.m_enterButtonId = -1;
        box.m_escapeButtonId = kRestoreCancelButton;
        box.m_buttonCallback = OnInsertMediumTrayButton;
        box.m_timerCallback = OnInsertMediumPoll;
        box.m_userData = &context;
        const int answer = ShowCustomMessageBox(box).m_button;
        if (answer == kMediumArrived)
            continue;
        // Cancel abandons the command. Any other end of the box lets it go on, with logPath still
        // empty.
        return answer != kRestoreCancelButton;
    }
}

// Finds the chosen backup's document in the folder recorded with it, or in a folder the user
// points to when it moved.
BOOL CMainRestorePage::LocateInFolder(int historyIndex, int workingFolder, CString& logPath)
{
    CBackupHistoryInfoClass* entry = HistoryEntry(m_document, historyIndex);
    // A reference into the loaded history, not a copy: a folder picked below is used by the next
    // pass of the loop and is still there for later commands on this entry.
    CString& folder = entry->backupInfo->destination.hardDiskPath;
    const CString name = GetFileNameFromPath(m_document->fileName);
    for (;;) {
        const CString documentPath =
            FindBackupDocumentInFolder(TRUE, m_document->header.setId, folder, name, entry->backupNumber);
        if (!documentPath.IsEmpty()) {
            // Here workingFolder only tells that a log is wanted. Nothing is copied into it, and
            // the log path points beside the document in the backup folder.
            if (workingFolder >= 0) {
                CDocumentFilePathConverter paths(documentPath);
                paths.GetLogFilePath(logPath, entry->backupInfo->date);
            }
            return TRUE;
        }
        CustomMessageBoxParamClass ask;
        ask.m_messageKey = "IDS_MESSAGEBOX_RESTORE_LOG_ASK_USER_TO_CHOOSE_BACKUP_DESTINATION_FOLDER";
        ask.m_placeholders.SetAt("--FOLDER NAME--", folder);
        ask.m_systemIconId = kExclamationIcon;
        ask.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        ask.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        ask.m_enterButtonId = kRestoreOkButton;
        ask.m_escapeButtonId = kRestoreCancelButton;
        const int answer = ShowCustomMessageBox(ask).m_button;
        if (answer == kRestoreCancelButton)
            return FALSE;
        if (answer != kRestoreOkButton)
            return TRUE;
        CBrowseForFolderClass picker(NULL, LoadMapString("IDS_BU_DST_DIALOG_HDD_FILEDIALOG_PROMPT"), folder, 1);
        // Leaving the folder picker without a choice abandons the whole command rather than
        // returning to the question.
        if (picker.Browse() != 1)
            return FALSE;
        // Only the loaded history changes; the backup set file is not written.
        folder = picker.m_selectedPath.GetString();
    }
}

// Leaves the derived key in m_job.keyMaterial when it returns TRUE for an encrypted set;
// OnStartRestore wipes it after the job. An unencrypted set returns at once without a prompt.
BOOL CMainRestorePage::AskPassword()
{
    const DocumentHeaderClass& header = m_document->header;
    if (header.encryptionKind == kRestoreNoEncryption)
        return TRUE;
    // Attempts 1 and 2 with a wrong password show a warning and open the dialog again. Attempt 3
    // shows a different message, and the loop then ends with FALSE.
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        CRestorePasswordDialog dialog(header.passwordHint, this);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        CString password = dialog.GetPassword();
        m_job.keyMaterial = DeriveKeyOfPassword(password);
        // The plain text is erased as soon as the key exists, before any of the returns below can
        // skip it.
        CompletelyEraseCString(password);
        if (m_job.keyMaterial.m_size == 0)
            return FALSE;
        if (KeyFitsPasswordCheck(m_job.keyMaterial, header))
            return TRUE;
        // A key that failed the check is wiped before the next prompt, so it cannot remain in the
        // job record if the user then cancels.
        m_job.keyMaterial.ZeroFill();
        m_job.keyMaterial.Resize(0);
        if (attempt < kPasswordAttempts) {
            MessageBoxByKey("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_PASSWORD_ERROR", NULL, MB_OK | MB_ICONWARNING,
                            (UINT)-1);
        } else {
            MessageBoxByKey("IDS_MESSAGEBOX_CONVERT_DLL_RESTORE_ILLEGAL_PASSWORD_ERROR", NULL,
                            MB_OK | MB_ICONWARNING, (UINT)-1);
        }
    }
    return FALSE;
}

// Takes the pointer by reference and sets it to NULL, so a repeated call does nothing. NULL is
// also the normal case for a folder destination.
void CMainRestorePage::ReleaseRecorder(DriveClass*& drive)
{
    if (drive != NULL)
        drive->DeselectRecorder();
    drive = NULL;
}

namespace
{
// Keeps a document or a scheduled job handed over by another instance out while a command of
// the page runs.
class HandOverPause
{
public:
    // Tied to a scope so that the host is set idle again on each way out of a command, including
    // early returns and exceptions. The destructor passes TRUE without regard to the state before.
    explicit HandOverPause(PageHost* host) : m_host(host)
    {
        if (m_host != NULL)
            m_host->SetIdle(FALSE);
    }
    ~HandOverPause()
    {
        if (m_host != NULL)
            m_host->SetIdle(TRUE);
    }

private:
    // May be NULL, as the log command passes the page's host unchecked; the pause then has no
    // effect.
    PageHost* m_host;
};
}

void CMainRestorePage::OnStartRestore()
{
    PageHost* host = GetPageHost();
    const int item = GetFirstSelectedItem();
    if (m_document == NULL || host == NULL || HistoryEntry(m_document, item) == NULL)
        return;
    HandOverPause pause(host);
    if (MessageBoxByKey("IDS_MESSAGEBOX_RESTORE_WO_ASK_SAVE_FILE", NULL, MB_YESNO | MB_ICONQUESTION, (UINT)-1) !=
        IDYES)
        return;

    m_job.jobResult = kJobRunning;
    DriveClass* drive = NULL;
    BOOL ready = FALSE;
    try {
        CString unused;
        // The order matters: the disc search needs the selected recorder, and the password is
        // asked for only once the backup has been located. The first step that fails skips the
        // rest. The folder argument -1 asks for a check only, so no log path is produced.
        ready = PrepareRecorder(drive) && LocateBackup(item, drive, -1, unused) && AskPassword();
    } catch (CException* error) {
        // MFC exceptions caught by pointer must be deleted by the handler. Since drive was filled
        // by reference, a recorder selected before the exception is still released below.
        error->Delete();
        ready = FALSE;
    } catch (...) {
        ready = FALSE;
    }

    if (!ready) {
        m_job.jobResult = kJobCancelled;
    } else {
        // The record is filled only after all the steps succeeded. It points to the open document
        // rather than holding a copy, so the document must stay open while the job runs.
        m_job.document = m_document;
        m_job.historyIndex = item;
        m_job.scope = m_scope;
        m_job.destinationFolder = m_destinationFolder;
        m_job.host = host->JobHost();
        m_job.jobResult = kJobRunning;
        // The runner has to be registered before the job starts, because the status dialog calls
        // it when the worker requests the browser.
        CStatusDialog::SetRestoreBrowseRunner(RunRestoreBrowser);
        host->RunJob(RestoreThreadProc, &m_job);
    }

    // Recorder and key are given up only after RunJob has returned, as the worker reads both the
    // key and the document from m_job. The same lines clean up after an abandoned preparation.
    ReleaseRecorder(drive);
    m_job.keyMaterial.ZeroFill();
    m_job.keyMaterial.Resize(0);
    UpdateButtons();
}

CString CMainRestorePage::ChooseLogViewer(BOOL ntPlatform, ULONGLONG logSize)
{
    char folder[MAX_PATH] = "";
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    // GetSystemDirectory returns 0 on failure and the needed size when the buffer is too small, so
    // in both cases the buffer holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    return CombinePath(folder, !ntPlatform && logSize >= kLargeLogSize ? "WRITE.EXE" : "NOTEPAD.EXE", 0);
}

CString CMainRestorePage::FindLogFile(int item, int workingFolder)
{
    CString logPath;
    if (m_document == NULL || HistoryEntry(m_document, item) == NULL)
        return logPath;
    DriveClass* drive = NULL;
    try {
        // A failed step may leave a path already written, so it is emptied here and in the
        // handlers. Callers can then take a non-empty result as a completed search.
        if (!PrepareRecorder(drive) || !LocateBackup(item, drive, workingFolder, logPath))
            logPath.Empty();
    } catch (CException* error) {
        error->Delete();
        logPath.Empty();
    } catch (...) {
        logPath.Empty();
    }
    ReleaseRecorder(drive);
    return logPath;
}

void CMainRestorePage::ShowLogFile(const CString& logPath)
{
    // An empty path means the search was given up or brought no log, and it ends silently. A path
    // that leads to no file is reported to the user below.
    if (logPath.IsEmpty())
        return;
    BOOL isFolder = FALSE;
    if (!PathExists(logPath, &isFolder) || isFolder) {
        MessageBoxByKeyReplace("IDS_MESSAGEBOX_RESTORE_CANNOT_FIND_LOG_FILE", "--FILE NAME--",
                               GetFileNameFromPath(logPath), MB_OK | MB_ICONWARNING, (UINT)-1);
        return;
    }
    const CString viewer = ChooseLogViewer(IsNtPlatform(), GetFileSizeByPath(logPath));
    if (viewer.IsEmpty())
        return;
    // Both paths are quoted because they may contain spaces. With no application name given,
    // CreateProcess takes the program from the first quoted part.
    CString command = "\"" + viewer + "\" \"" + logPath + "\"";
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    // CreateProcess is given a writable buffer for the command line. After a start the code waits
    // up to 10 seconds for the viewer to be ready for input and 1 second more, since OnViewLog
    // removes the temporary folder right after this method returns. Closing the handles does not
    // end the viewer.
    if (::CreateProcessA(NULL, command.GetBuffer(command.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL,
                         &startup, &process)) {
        ::WaitForInputIdle(process.hProcess, 10000);
        ::Sleep(1000);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    command.ReleaseBuffer();
}

void CMainRestorePage::OnViewLog()
{
    const int item = GetFirstSelectedItem();
    if (m_document == NULL || HistoryEntry(m_document, item) == NULL)
        return;
    HandOverPause pause(GetPageHost());
    // A negative number means no folder was created. The search then only checks that the backup
    // exists and returns an empty path, so no viewer opens and there is nothing to remove.
    const int working = CreateTemporaryFolder();
    ShowLogFile(FindLogFile(item, working));
    if (working >= 0)
        RemoveTemporaryFolder(working);
}
