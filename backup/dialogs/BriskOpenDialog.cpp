/*
 * Offers one list of backups to open, made of the documents passed in by the caller and those
 * found on the disc in the current recorder, which a timer keeps polling. Each list line has its
 * entry at the same index in m_entries, so the two must be changed together. The deletable flag
 * separates the sources: entries read from hard disk have it set, and a disc change clears out the
 * entries without it. On OK the choice is left in m_selectedPath, while paths taken off the list
 * gather in m_removedPaths. The recorder is selected from construction to destruction.
 */
#include "BriskOpenDialog.h"

#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DriveClass.h"
#include "EraseAroundChildren.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MediumBackupListClass.h"
#include "OvEngineClass.h"
#include "RecorderTray.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kCancelButton = CCustomMessageBox::kButton1;
const int kOkButton = CCustomMessageBox::kButton2;
const UINT_PTR kMediumTimer = 100;
// Milliseconds: a short wait before the first look at the disc, then one second between looks once
// the window is visible.
const int kFirstPoll = 10;
const int kPollPeriod = 1000;

// Shared by all dialogs of this class and null until SetCurrentRecorderSource is called. The
// constructor asks it once, so it has to be set before a dialog is created.
CBriskOpenDialog::CurrentRecorderSource g_currentRecorderSource = NULL;

// The list order of CompareBriskOpenEntries over the dialog's entries (paths compared).
BOOL SortsBefore(const CBriskOpenDialog::Entry& a, const CBriskOpenListInfoClass& b)
{
    CBriskOpenListInfoClass left;
    left.driveLetter = a.driveLetter;
    left.documentPath = a.documentPath;
    return CompareBriskOpenEntries(left, b, TRUE) < 0;
}

// The small system icon of a path, else the icon of a folder.
int SmallIconOf(const CString& path)
{
    SHFILEINFOA info = {};
    if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON) != 0)
        return info.iIcon;
    // With SHGFI_USEFILEATTRIBUTES the shell answers from the directory attribute alone, so no
    // item named "folder" has to exist. The returned index refers to the system image list that
    // InitializeTexts gives to the list.
    info = SHFILEINFOA();
    ::SHGetFileInfoA("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
}

// Also FALSE when the attributes cannot be read. For a missing path both this and IsFile are
// FALSE, so one is not the opposite of the other.
BOOL IsFolder(const CString& path)
{
    DWORD attributes = 0;
    return GetPathAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL IsFile(const CString& path)
{
    DWORD attributes = 0;
    return GetPathAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// TRUE when the file's header reads as a backup set document.
BOOL ReadHeader(const CString& path, DocumentHeaderClass& header)
{
    // The CFile constructor throws when the file cannot be opened, and any failure ends as FALSE.
    // The file is closed on leaving the block, which DeleteBackupFiles needs because it deletes
    // the same file afterwards.
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        return ReadDocumentHeader(file, header) != 0;
    } catch (CException* error) {
        error->Delete();
    } catch (...) {
    }
    return FALSE;
}

// Two paths a and b come out as "a", "b", each in its own quotes; an empty array gives an empty
// text.
CString Quoted(const CStringArray& paths)
{
    CString text;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        text += (i > 0 ? ", \"" : "\"") + paths[i] + "\"";
    return text;
}
}

BEGIN_MESSAGE_MAP(CBriskOpenDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
    ON_NOTIFY(NM_DBLCLK, IDC_BO_LIST, OnListDblClk)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_BO_LIST, OnListItemChanged)
    ON_BN_CLICKED(IDC_BO_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_BO_EJECT, OnEject)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CBriskOpenDialog::SetCurrentRecorderSource(CurrentRecorderSource source)
{
    g_currentRecorderSource = source;
}

CBriskOpenDialog::CBriskOpenDialog(int mode, const CStringArray& openedFiles, CWnd* parent)
    : CAutosizingDialog(IDD_BRISK_OPEN_DIALOG, parent, IDR_MAINFRAME, TRUE, "BriskOpenDialog"), m_mode(mode),
      m_timerPeriod(kFirstPoll), m_recorderId(-1), m_mediumRead(FALSE)
{
    m_openedFiles.Append(openedFiles);
    // Without a source the number is -1, which SetRecorder takes as no recorder.
    SetRecorder(g_currentRecorderSource != NULL ? g_currentRecorderSource() : -1);
}

CBriskOpenDialog::~CBriskOpenDialog()
{
    if (DriveClass* drive = FindRecorder())
        drive->DeselectRecorder();
}

// The old recorder is released before the new one is taken. The id is stored only if selecting
// succeeded, so an id of 0 or more means that a selection is held and has to be given back later.
void CBriskOpenDialog::SetRecorder(int driveNumber)
{
    if (DriveClass* previous = FindRecorder())
        previous->DeselectRecorder();
    m_recorderId = -1;
    DriveClass* drive = driveNumber >= 0 ? DriveClass::FindDriveById(driveNumber) : NULL;
    if (drive != NULL && drive->SelectRecorder())
        m_recorderId = driveNumber;
}

// Looks the drive up by id on each call instead of keeping a pointer, so callers have to expect
// NULL even after a recorder was selected.
DriveClass* CBriskOpenDialog::FindRecorder() const
{
    return m_recorderId >= 0 ? DriveClass::FindDriveById(m_recorderId) : NULL;
}

BOOL CBriskOpenDialog::DestroyWindow()
{
    // The timer belongs to the window, so it is stopped while the handle still exists.
    KillTimer(kMediumTimer);
    return CAutosizingDialog::DestroyWindow();
}

CBriskOpenDialog::Entry CBriskOpenDialog::ReadHardDiskEntry(const CString& path)
{
    Entry entry = {path, CString(), TRUE, FALSE, 0, CString()};
    DocumentHeaderClass header;
    CDocumentFilePathConverter paths(path);
    CString history;
    paths.GetHistoryFilePath(history);
    // A backup counts as readable when its header, data folder and history file are all there.
    // Otherwise the entry stays in the list with an error text as its comment: it cannot be opened
    // but can still be deleted.
    if (ReadHeader(path, header) && IsFolder(paths.GetDataFolderPath()) && IsFile(history)) {
        entry.comment = header.comment;
    } else {
        entry.comment = LoadMapString("IDS_MESSAGEBOX_BO_CANNOT_OPEN_FILE");
        entry.unreadable = TRUE;
    }
    return entry;
}

// Sorts problems into two lists: 'failed' for what is missing or could not be deleted, 'refused'
// for files that do not prove to be a backup and are left alone.
void CBriskOpenDialog::DeleteBackupFiles(const CString& path, CStringArray& failed, CStringArray& refused)
{
    CDocumentFilePathConverter paths(path);
    const CString dataFolder = paths.GetDataFolderPath();
    CString history;
    paths.GetHistoryFilePath(history);
    if (!IsFile(path) || !IsFolder(dataFolder)) {
        failed.Add(path);
        failed.Add(dataFolder);
        return;
    }
    // Only what this program made is deleted: a list entry may name any file by now.
    DocumentHeaderClass header;
    if (!ReadHeader(path, header) || !IsFile(history)) {
        refused.Add(path);
        return;
    }
    // The document goes first. If it cannot be deleted, the data folder is left in place and the
    // backup stays whole; if the folder fails afterwards, the document is already gone and just
    // the folder is reported.
    if (!ForceDeleteFile(path)) {
        failed.Add(path);
        failed.Add(dataFolder);
        return;
    }
    if (!RemoveDirectoryTree(dataFolder))
        failed.Add(dataFolder);
}

void CBriskOpenDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BO_COMMENT, m_commentEdit);
    DDX_Control(pDX, IDC_BO_LIST, m_list);
}

BOOL CBriskOpenDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // Creates the list column and sets the image list, both needed before InitializeControls
    // inserts lines.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CBriskOpenDialog::InitializeTexts()
{
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 100);
    SHFILEINFOA info = {};
    char windows[MAX_PATH] = "";
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    // Cuts a path such as C:\Windows to C:\. Which item is asked about matters little, since the
    // call is made for the system image list it returns.
    windows[3] = 0;
    HIMAGELIST icons = (HIMAGELIST)::SHGetFileInfoA(windows, 0, &info, sizeof(info),
                                                    SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (icons != NULL)
        m_list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)icons);

    // Taken before the buttons are refitted, while the designed spacing can still be measured.
    const int gap = GetItemGap(IDOK, IDCANCEL);
    const BOOL schedule = m_mode == 1;
    SetWindowText(LoadMapString(schedule ? "IDS_BO_DIALOG_SCHEDULE_WINDOW_TITLE" : "IDS_BO_DIALOG_WINDOW_TITLE"));
    SetItemTextWithToolTip(this, IDOK,
                           LoadMapString(schedule ? "IDS_BO_DIALOG_SCHEDULE_OK_BUTTON" : "IDS_BO_DIALOG_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_BO_DIALOG_CANCEL_BUTTON"));
    // The button is destroyed, not hidden, so GetDlgItem returns NULL for it from now on.
    // UpdateControls tests for that, and the button is left out of the row built below.
    if (schedule)
        GetDlgItem(IDC_BO_DELETE)->DestroyWindow();
    else
        SetItemTextWithToolTip(this, IDC_BO_DELETE, LoadMapString("IDS_BO_DIALOG_DELETE_BUTTON"));
    SetItemTextWithToolTip(this, IDC_BO_EJECT, LoadMapString("IDS_BO_DIALOG_EJECT_BUTTON"));
    m_list.SetEmptyHint(LoadMapString(schedule ? "IDS_BO_DIALOG_SCHEDULE_LIST_EMPTY" : "IDS_BO_DIALOG_LIST_EMPTY"));
    CString listTitle;
    if (DriveClass* drive = FindRecorder()) {
        CString name;
        drive->GetDisplayName(name);
        listTitle = LoadMapString(schedule ? "IDS_BO_DIALOG_SCHEDULE_FILE_LISTBOX_TITLE" : "IDS_BO_DIALOG_FILE_LISTBOX_TITLE");
        ReplacePlaceholder(listTitle, "--RECORDER NAME--", name, FALSE);
    } else {
        listTitle = LoadMapString(schedule ? "IDS_BO_DIALOG_SCHEDULE_FILE_LISTBOX_TITLE_NO_RECORDER"
                                           : "IDS_BO_DIALOG_FILE_LISTBOX_TITLE_NO_RECORDER");
    }
    SetItemTextWithToolTip(this, IDC_BO_LIST_TITLE, listTitle);
    SetItemTextWithToolTip(this, IDC_BO_LIST, LoadMapString("IDS_BO_DIALOG_FILE_LISTBOX"));
    SetItemTextWithToolTip(this, IDC_BO_COMMENT_TITLE, LoadMapString("IDS_BO_DIALOG_COMMENT_TITLE"));
    SetItemTextWithToolTip(this, IDC_BO_COMMENT, LoadMapString("IDS_BO_DIALOG_COMMENT_EDIT"));

    CUIntArray buttons;
    buttons.Add(IDCANCEL);
    buttons.Add(IDOK);
    if (!schedule)
        buttons.Add(IDC_BO_DELETE);
    buttons.Add(IDC_BO_EJECT);
    FitItemsToText(buttons, 1, -2);
    ArrangeItemsInRow(buttons, 1, gap, 0x2FFFFFF);

    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    const UINT bottomWide = CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_BO_LIST_TITLE, kept | CAutosizingDlgItem::kRight);
    m_autosizeItems.AddItem(this, IDC_BO_LIST, kept | corner);
    m_autosizeItems.AddItem(this, IDC_BO_COMMENT_TITLE, bottomWide);
    m_autosizeItems.AddItem(this, IDC_BO_COMMENT, bottomWide);
    // Goes through the same array as the row layout, so a destroyed delete button is not
    // registered.
    for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
        m_autosizeItems.AddItem(this, buttons[i], corner);
    m_initializing = FALSE;
}

void CBriskOpenDialog::InitializeControls()
{
    for (INT_PTR i = 0; i < m_openedFiles.GetSize(); ++i) {
        const CString& path = m_openedFiles[i];
        m_entries.Add(ReadHardDiskEntry(path));
        CString root = GetPathRoot(path);
        CString drive = root;
        drive.TrimLeft("\\:");
        drive.TrimRight("\\:");
        CString relative = GetParentFolder(StripPathPrefix(path, root));
        relative.TrimRight('\\');
        CString text = LoadMapString(relative.IsEmpty() ? "IDS_BO_DIALOG_LIST_ITEM_HDD_ROOT" : "IDS_BO_DIALOG_LIST_ITEM_HDD");
        ReplacePlaceholder(text, "--FILE NAME--", GetFileBaseName(path), TRUE);
        ReplacePlaceholder(text, "--DRIVE LETTER--", drive, TRUE);
        if (!relative.IsEmpty())
            ReplacePlaceholder(text, "--RELATIVE PATH--", relative, TRUE);
        ApplyPlaceholderTable(text);
        SHFILEINFOA info = {};
        const int icon = ::SHGetFileInfoA(root, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON) != 0
                             ? info.iIcon
                             : 0;
        m_list.InsertItem(m_list.GetItemCount(), text, icon);
        m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    }
    if (FindRecorder() == NULL) {
        GetDlgItem(IDC_BO_EJECT)->EnableWindow(FALSE);
        GetDlgItem(IDC_BO_EJECT)->ShowWindow(SW_HIDE);
    } else {
        // The disc is first read from the timer and not here, so a slow drive does not hold up the
        // opening of the dialog.
        SetTimer(kMediumTimer, m_timerPeriod);
    }
    UpdateControls();
}

// The indexes come out in ascending order, which OnDelete depends on when it removes lines from
// the end.
void CBriskOpenDialog::CollectSelected(CArray<int, int>& indexes)
{
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        indexes.Add(i);
}

void CBriskOpenDialog::UpdateControls()
{
    CArray<int, int> selected;
    CollectSelected(selected);
    // Opening needs exactly one selected entry, and a readable one. OnListDblClk goes by this
    // button's state, so a double-click follows the same rule.
    GetDlgItem(IDOK)->EnableWindow(selected.GetSize() == 1 && !m_entries[selected[0]].unreadable);
    CWnd* remove = GetDlgItem(IDC_BO_DELETE);
    if (m_mode == 0 && remove != NULL) {
        // One selected entry that is not deletable is enough to disable deletion, and so is an
        // empty selection.
        BOOL all = selected.GetSize() > 0;
        for (INT_PTR i = 0; i < selected.GetSize(); ++i)
            all = all && m_entries[selected[i]].deletable;
        remove->EnableWindow(all);
    }
}

void CBriskOpenDialog::OnListItemChanged(NMHDR*, LRESULT* result)
{
    UpdateControls();
    CArray<int, int> selected;
    CollectSelected(selected);
    // With no line or several lines selected there is no single comment to show, so the field is
    // emptied.
    m_commentEdit.SetWindowText(selected.GetSize() == 1 ? m_entries[selected[0]].comment : CString());
    *result = 0;
}

void CBriskOpenDialog::OnListDblClk(NMHDR*, LRESULT* result)
{
    if (GetDlgItem(IDOK)->IsWindowEnabled())
        OnOK();
    *result = 0;
}

void CBriskOpenDialog::OnOK()
{
    CArray<int, int> selected;
    CollectSelected(selected);
    // Guards the indexing below, whatever way this handler was reached.
    if (selected.GetSize() != 1)
        return;
    const Entry& entry = m_entries[selected[0]];
    // A local copy of the document is preferred where the entry has one; hard disk entries have
    // none and use their own path.
    m_selectedPath = entry.localDocumentCopy.IsEmpty() ? entry.documentPath : entry.localDocumentCopy;
    EndDialog(IDOK);
}

void CBriskOpenDialog::OnDelete()
{
    CustomMessageBoxParamClass ask;
    ask.m_messageKey = "IDS_MESSAGEBOX_BO_ASK_USER_TO_DELETE_LIST";
    ask.m_systemIconId = 32515;
    ask.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    ask.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    ask.m_checkBoxKey = "IDS_MESSAGEBOX_BO_DELETE_BACKUP_CHECKBOX_TITLE";
    // The box starts unticked, so pressing Enter at this question takes entries off the list and
    // leaves the files alone.
    ask.m_checkBoxState = 0;
    ask.m_enterButtonId = kOkButton;
    ask.m_escapeButtonId = kCancelButton;
    const CustomMessageBoxResultClass answer = ShowCustomMessageBox(ask);
    if (answer.m_button != kOkButton)
        return;
    const BOOL deleteFiles = answer.m_checked == 1;
    if (deleteFiles) {
        CustomMessageBoxParamClass confirm;
        confirm.m_messageKey = "IDS_MESSAGEBOX_BO_ASK_USER_TO_DELETE_BACKUP";
        confirm.m_systemIconId = 32515;
        confirm.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        confirm.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        // For the deletion of files Enter means cancel, unlike in the first question, so pressing
        // it twice deletes nothing.
        confirm.m_enterButtonId = kCancelButton;
        confirm.m_escapeButtonId = kCancelButton;
        if (ShowCustomMessageBox(confirm).m_button != kOkButton)
            return;
    }
    // Collected only after the questions. The medium timer can fire while a message box is open
    // and rebuild part of the list, which would make earlier indexes wrong.
    CArray<int, int> selected;
    CollectSelected(selected);
    CStringArray failed, refused;
    {
        CWaitCursor wait;
        for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
            const CString path = m_entries[selected[i]].documentPath;
            // Recorded whatever becomes of the files: the entry leaves the list even if deleting
            // them fails or is refused.
            m_removedPaths.Add(path);
            if (deleteFiles)
                DeleteBackupFiles(path, failed, refused);
        }
    }
    for (INT_PTR i = selected.GetSize() - 1; i >= 0; --i) {
        m_list.DeleteItem(selected[i]);
        m_entries.RemoveAt(selected[i]);
    }
    if (failed.GetSize() > 0)
        MessageBoxByKeyReplace("IDS_MESSAGEBOX_BO_FAILED_TO_DELETE_FILE", "--FILE NAME--", Quoted(failed), MB_OK, 0);
    if (refused.GetSize() > 0)
        MessageBoxByKeyReplace("IDS_MESSAGEBOX_BO_NOT_A_BACKUP_NOT_DELETED", "--FILE NAME--", Quoted(refused),
                               MB_OK | MB_ICONEXCLAMATION, 0);
    UpdateControls();
}

BOOL CBriskOpenDialog::OnEraseBkgnd(CDC* pDC)
{
    // Has to stay alive during the base call, so that erasing the background leaves the child
    // windows alone.
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}

void CBriskOpenDialog::OnTimer(UINT_PTR id)
{
    if (id == kMediumTimer) {
        // Stopped during the read, which may take longer than the period, so that ticks neither
        // pile up nor enter the read again.
        KillTimer(kMediumTimer);
        RefreshMediumEntries();
        if (IsWindowVisible())
            m_timerPeriod = kPollPeriod;
        // The window may have been closed during the read, in which case no timer can be set.
        if (GetSafeHwnd() != NULL)
            SetTimer(kMediumTimer, m_timerPeriod);
    }
    CAutosizingDialog::OnTimer(id);
}

void CBriskOpenDialog::RefreshMediumEntries()
{
    DriveClass* drive = FindRecorder();
    if (drive == NULL)
        return;
    MediumBackupListClass reader;
    reader.m_pDrive = drive;
    reader.m_strWorkingFolder = m_workingFolder.GetPath();
    reader.m_nDocumentCopyMode = 2;
    reader.m_nHistoryMode = 2;
    const BOOL before = m_mediumRead;
    reader.ReadFromMedium(m_mediumRead);
    // The list is rebuilt only when the read state flips: on becoming TRUE the disc's entries are
    // added, on becoming FALSE the old ones are dropped. While it stays the same, the list and the
    // user's selection are left alone.
    if (reader.m_bCancelled || m_mediumRead == before)
        return;
    for (int i = (int)m_entries.GetSize() - 1; i >= 0; --i) {
        // Hard disk entries are created deletable and so survive; the rest are removed from the
        // end so that the lower indexes stay valid.
        if (m_entries[i].deletable)
            continue;
        m_list.DeleteItem(i);
        m_entries.RemoveAt(i);
        m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    }
    for (int i = 0; i < reader.m_entries.GetCount(); ++i)
        InsertMediumEntry(*reader.m_entries.GetAt(i), *drive);
    UpdateControls();
}

void CBriskOpenDialog::InsertMediumEntry(const CBriskOpenListInfoClass& found, DriveClass& drive)
{
    Entry entry = {found.documentPath, found.comment, found.deletable, found.unreadable, found.driveLetter,
                   found.localDocumentCopy};
    // The warning is put in front of the disc's own comment, with a blank line between them.
    if (found.newerDiscMark)
        entry.comment = LoadMapString("IDS_MESSAGEBOX_BO_HAS_NEWER_BACKUP_DISC") + "\r\n\r\n" + found.comment;
    // Finds the first entry that does not sort before the new one; if there is none, the new entry
    // goes to the end.
    int index = 0;
    while (index < m_entries.GetSize() && SortsBefore(m_entries[index], found))
        ++index;
    // The entry is inserted before its list line, and on removal the line goes before its entry. A
    // notification sent in between therefore never finds a line without an entry.
    m_entries.InsertAt(index, entry);
    CString name;
    drive.GetDisplayName(name);
    CString text = LoadMapString("IDS_BO_DIALOG_LIST_ITEM_MEDIUM");
    ReplacePlaceholder(text, "--FILE NAME--", GetFileBaseName(found.documentPath), TRUE);
    ReplacePlaceholder(text, "--DRIVE LETTER--", CString(found.driveLetter), TRUE);
    ReplacePlaceholder(text, "--RECORDER NAME--", name, TRUE);
    ApplyPlaceholderTable(text);
    CString root;
    root.Format("%c:\\", found.driveLetter);
    m_list.InsertItem(index, text, SmallIconOf(root));
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
}

void CBriskOpenDialog::OnEject()
{
    DriveClass* drive = FindRecorder();
    if (drive == NULL)
        return;
    // Remembers whether the recorder was already selected, so that a selection made just for this
    // action is given back and one held by the dialog is kept.
    const BOOL hadHandle = drive->IsSelected();
    if (!drive->SelectRecorder())
        return;
    ToggleRecorderTrayKeepingLock(*drive);
    if (!hadHandle)
        drive->DeselectRecorder();
}
