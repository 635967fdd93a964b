/*
 * Edits the name and extensions of one group in the dialog's controls and writes them to the group
 * on OK, so Cancel leaves it unchanged. The list box is the working copy: InsertExtensionSorted
 * fills it from the group, the Add button and dropped files, and ListedExtensions reads it back
 * for duplicate tests and for saving. UpdateControls derives the button states from the current
 * contents and has to run after a change to them. The static checks work on plain strings and
 * return a message key, or NULL when the input is acceptable.
 */
#include "BackupWizardEditExtDialog.h"

#include <shellapi.h>

#include <algorithm>

#include "EraseAroundChildren.h"
#include "ExtensionInfoClass.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CBackupWizardEditExtDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_BW_EDIT_EXT_ADD, OnAddExtension)
    ON_BN_CLICKED(IDC_BW_EDIT_EXT_REMOVE, OnRemoveExtension)
    ON_EN_CHANGE(IDC_BW_EDIT_EXT_NEW_EDIT, OnChange)
    ON_LBN_SELCHANGE(IDC_BW_EDIT_EXT_LIST, OnChange)
    ON_EN_CHANGE(IDC_BW_EDIT_EXT_NAME_EDIT, OnChange)
    ON_WM_DROPFILES()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBackupWizardEditExtDialog::CBackupWizardEditExtDialog(CExtensionInfoClass* group, CStringArray* otherNames,
                                                       CWnd* parent)
    : CAutosizingDialog(IDD_BACKUP_WIZARD_EDIT_EXT_DIALOG, parent, IDR_MAINFRAME, TRUE, "EditExtensionGroupDialog"),
      m_group(group),
      m_otherNames(otherNames)
{
}

CBackupWizardEditExtDialog::~CBackupWizardEditExtDialog()
{
}

// Accepts an extension with or without one leading period and hands it back without the period, in
// lower case: .TXT gives txt. A period elsewhere is refused, so tar.gz and .tar.gz both fail. The
// output is written from the start, so it is usable only when NULL is returned.
const char* CBackupWizardEditExtDialog::CheckNewExtension(const CString& text, const CStringArray& listed,
                                                          CString& extension)
{
    extension = text;
    if (extension.Left(1) == ".") {
        // The search starts at index 1 to pass over the leading period.
        if (extension.Find('.', 1) >= 0)
            return "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_EXTENSION_STRING";
        extension = extension.Mid(1);
    } else if (extension.Find('.') >= 0) {
        return "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_EXTENSION_STRING";
    }
    // A lone period leaves nothing to add: an empty entry would match no file.
    if (extension.IsEmpty() || !IsValidFileName(extension, FALSE))
        return "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_CHARACTER_FOR_EXTENSION_STRING";
    if (FindInStringArray(listed, extension, 0, TRUE) >= 0)
        return "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_EXTENSION_STRING";
    extension.MakeLower();
    return NULL;
}

// A NULL list means there is nothing to compare with. The list must not hold the group's own name,
// or saving under an unchanged name would be refused. An empty name is not caught here;
// UpdateControls disables OK for it.
const char* CBackupWizardEditExtDialog::CheckGroupName(const CString& name, const CStringArray* otherNames)
{
    if (otherNames != NULL && FindInStringArray(*otherNames, name, 0, TRUE) >= 0)
        return "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_GROUP_NAME";
    return NULL;
}

// Returns the part after the last period, without that period, or an empty string if there is
// none: archive.tar.gz gives gz, and a name ending in a period gives nothing.
CString CBackupWizardEditExtDialog::ExtensionOfFile(const CString& path)
{
    // ReverseFind returns -1 when nothing is found, so a path without separators starts at index 0
    // and is taken whole. Cutting the folders off first keeps a period in a folder name out of the
    // search: C:\a.b\readme has no extension.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

void CBackupWizardEditExtDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BW_EDIT_EXT_NAME_EDIT, m_nameEdit);
    DDX_Control(pDX, IDC_BW_EDIT_EXT_LIST, m_extensionList);
    DDX_Control(pDX, IDC_BW_EDIT_EXT_NEW_EDIT, m_newExtensionEdit);
    DDX_Control(pDX, IDC_BW_EDIT_EXT_REMOVE, m_removeButton);
    DDX_Control(pDX, IDC_BW_EDIT_EXT_ADD, m_addButton);
}

BOOL CBackupWizardEditExtDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return FALSE;   // the focus is on the name
}

void CBackupWizardEditExtDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_BW_EDIT_EXT_WINDOW_TITLE"));
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDC_BW_EDIT_EXT_NAME_TITLE, "IDS_BW_EDIT_EXT_GROUP_NAME_TITLE"},
        {IDC_BW_EDIT_EXT_NEW_TITLE, "IDS_BW_EDIT_EXT_NEW_EXTENSION_TITLE"},
        {IDC_BW_EDIT_EXT_LIST_TITLE, "IDS_BW_EDIT_EXT_EXTENSION_TITLE"},
        {IDC_BW_EDIT_EXT_NAME_EDIT, "IDS_BW_EDIT_EXT_GROUP_NAME_EDITBOX"},
        {IDC_BW_EDIT_EXT_LIST, "IDS_BW_EDIT_EXT_EXTENSION_LISTBOX"},
        {IDC_BW_EDIT_EXT_NEW_EDIT, "IDS_BW_EDIT_EXT_EXTENSION_EDITBOX"},
        {IDC_BW_EDIT_EXT_ADD, "IDS_BW_EDIT_EXT_ADD_BUTTON"},
        {IDC_BW_EDIT_EXT_REMOVE, "IDS_BW_EDIT_EXT_REMOVE_BUTTON"},
        {IDOK, "IDS_BW_EDIT_EXT_OK_BUTTON"},
        {IDCANCEL, "IDS_BW_EDIT_EXT_CANCEL_BUTTON"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));

    // The gaps are measured before fitting changes the item widths, then used to restore the
    // spacing.
    const int buttonGap = GetItemGap(IDOK, IDCANCEL);
    const int nameGap = GetItemGap(IDC_BW_EDIT_EXT_NAME_TITLE, IDC_BW_EDIT_EXT_NAME_EDIT);
    const int listGap = GetItemGap(IDC_BW_EDIT_EXT_ADD, IDC_BW_EDIT_EXT_LIST);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDOK, IDCANCEL, 1, buttonGap);
    FitItemToText(IDC_BW_EDIT_EXT_NAME_TITLE, 0, -1);
    PlaceItemBeside(IDC_BW_EDIT_EXT_NAME_TITLE, IDC_BW_EDIT_EXT_NAME_EDIT, 2, nameGap);
    CUIntArray listButtons;
    listButtons.Add(IDC_BW_EDIT_EXT_ADD);
    listButtons.Add(IDC_BW_EDIT_EXT_REMOVE);
    FitItemsToText(listButtons, 0, -2);
    EqualizeItemWidths(listButtons, 0);
    PlaceItemBeside(IDC_BW_EDIT_EXT_ADD, IDC_BW_EDIT_EXT_LIST, 2, listGap);

    // Anchor sets for resizing: the name field is also tied to the right edge, the list to all
    // four edges, and OK and Cancel to the bottom right corner. They are registered after the
    // layout above is final.
    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT wide = kept | CAutosizingDlgItem::kRight;
    const UINT all = wide | CAutosizingDlgItem::kBottom;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_NAME_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_NEW_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_NEW_EDIT, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_ADD, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_REMOVE, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_LIST_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_NAME_EDIT, wide);
    m_autosizeItems.AddItem(this, IDC_BW_EDIT_EXT_LIST, all);
    m_autosizeItems.AddItem(this, IDOK, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_initializing = FALSE;
}

void CBackupWizardEditExtDialog::InitializeControls()
{
    m_extensionList.ResetContent();
    m_nameEdit.SetWindowText(m_group->name);
    // The extensions go in through the sorted insert, so the order stored in the group gives way
    // to the list's order, which OK then saves.
    for (INT_PTR i = 0; i < m_group->extensions.GetSize(); ++i)
        InsertExtensionSorted(m_group->extensions[i]);
    // Inserting entries from code sends no selection notification, so the button states are set by
    // hand.
    UpdateControls();
    GotoDlgCtrl(&m_nameEdit);
}

void CBackupWizardEditExtDialog::UpdateControls()
{
    CString name, typed;
    m_nameEdit.GetWindowText(name);
    m_newExtensionEdit.GetWindowText(typed);
    // Removing the last extension disables OK, so a group cannot be saved without extensions.
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty() && m_extensionList.GetCount() > 0);
    m_addButton.EnableWindow(!typed.IsEmpty());
    m_removeButton.EnableWindow(m_extensionList.GetCurSel() != LB_ERR);
}

// Inserts before the first entry that sorts after the new one, ignoring case in the user's locale,
// and returns the index used. With doc and txt listed, jpg passes doc, stops at txt and gets index
// 1. Duplicates are not refused here; callers that need that test the list first.
int CBackupWizardEditExtDialog::InsertExtensionSorted(const CString& extension)
{
    const int count = m_extensionList.GetCount();
    for (int i = 0; i < count; ++i) {
        CString entry;
        m_extensionList.GetText(i, entry);
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry, -1, extension, -1) == CSTR_GREATER_THAN)
            return m_extensionList.InsertString(i, extension);
    }
    // No entry sorts after the new one, or the list is empty; index -1 appends at the end.
    return m_extensionList.InsertString(-1, extension);
}

void CBackupWizardEditExtDialog::ListedExtensions(CStringArray& out)
{
    // Clearing first makes the result replace what the array held, which OnOK relies on when it
    // passes the group's own array.
    out.RemoveAll();
    for (int i = 0; i < m_extensionList.GetCount(); ++i) {
        CString entry;
        m_extensionList.GetText(i, entry);
        out.Add(entry);
    }
}

void CBackupWizardEditExtDialog::FocusAndSelect(CEdit& edit)
{
    GotoDlgCtrl(&edit);
    // Selects the whole text, so that typing replaces the refused entry.
    edit.SetSel(0, -1);
    edit.SendMessage(EM_SCROLLCARET);
}

void CBackupWizardEditExtDialog::OnAddExtension()
{
    CString typed, extension;
    m_newExtensionEdit.GetWindowText(typed);
    CStringArray listed;
    ListedExtensions(listed);
    const char* problem = CheckNewExtension(typed, listed, extension);
    if (problem != NULL) {
        MessageBoxByKey(problem, NULL, MB_OK | MB_ICONEXCLAMATION, 0);
        FocusAndSelect(m_newExtensionEdit);
        return;
    }
    // SetCurSel from code sends no LBN_SELCHANGE, so UpdateControls must follow to enable Remove
    // for the new entry.
    m_extensionList.SetCurSel(InsertExtensionSorted(extension));
    UpdateControls();
}

void CBackupWizardEditExtDialog::OnRemoveExtension()
{
    const int selected = m_extensionList.GetCurSel();
    if (selected == LB_ERR)
        return;
    m_extensionList.DeleteString(selected);
    UpdateControls();
}

void CBackupWizardEditExtDialog::OnChange()
{
    UpdateControls();
}

void CBackupWizardEditExtDialog::OnDropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks DragQueryFile for the number of dropped files instead of a name.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0);
    int lastAdded = -1;
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH * 2] = "";
        if (::DragQueryFileA(drop, i, path, sizeof(path)) == 0)
            continue;
        CString extension = ExtensionOfFile(path);
        // The list is read again for each file, so duplicates within one drop are caught: a.txt
        // and b.txt add txt once.
        CStringArray listed;
        ListedExtensions(listed);
        // Files without an extension and extensions already listed are passed over silently, where
        // the Add button would show a message.
        if (extension.IsEmpty() || FindInStringArray(listed, extension, 0, TRUE) >= 0)
            continue;
        extension.MakeLower();
        lastAdded = InsertExtensionSorted(extension);
        m_extensionList.SetCurSel(lastAdded);
    }
    // -1 means that nothing was added, so the button states still hold.
    if (lastAdded >= 0)
        UpdateControls();
    ::DragFinish(drop);
}

void CBackupWizardEditExtDialog::OnOK()
{
    CString name;
    m_nameEdit.GetWindowText(name);
    // The name is checked before the group is touched, so a refusal leaves both its name and its
    // extensions as they were.
    const char* problem = CheckGroupName(name, m_otherNames);
    if (problem != NULL) {
        MessageBoxByKey(problem, NULL, MB_OK | MB_ICONEXCLAMATION, 0);
        FocusAndSelect(m_nameEdit);
        return;
    }
    m_group->name = name;
    ListedExtensions(m_group->extensions);
    EndDialog(IDOK);
}

BOOL CBackupWizardEditExtDialog::OnEraseBkgnd(CDC* pDC)
{
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
