/*
 * Works on the groups in m_groups, which InitializeTexts loads from the profile, and changes that
 * array and the list together. Row i of the list shows m_groups[i]; FillList, OnAdd and OnRemove
 * keep the two in step, because OnEdit and OnRemove use a row number as an array index, so the
 * rows must not be sorted or filtered on their own. OK saves the array, while Cancel leaves it to
 * the destructor to free.
 */
#include "EditExtensionDialog.h"

#include <initializer_list>

#include "AppFunctions.h"
#include "BackupWizardEditExtDialog.h"
#include "BackupWizardPage2.h"
#include "EraseAroundChildren.h"
#include "ExtensionInfoClass.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CEditExtensionDialog, CAutosizingDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_EDIT_EXT_LIST, OnListDblClk)
    ON_BN_CLICKED(IDC_EDIT_EXT_ADD, OnAdd)
    ON_BN_CLICKED(IDC_EDIT_EXT_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_EDIT_EXT_REMOVE, OnRemove)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_EDIT_EXT_LIST, OnListItemChanged)
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(IDC_EDIT_EXT_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CEditExtensionDialog::CEditExtensionDialog(CWnd* parent)
    : CAutosizingDialog(IDD_EDIT_EXTENSION_DIALOG, parent, IDR_MAINFRAME, TRUE, "EditExtensionDialog")
{
}

CEditExtensionDialog::~CEditExtensionDialog()
{
    // Runs after OK as well as Cancel, since saving the groups does not hand them over.
    DeleteExtensionGroups(m_groups);
}

void CEditExtensionDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_EXT_LIST, m_list);
    DDX_Control(pDX, IDC_EDIT_EXT_REMOVE, m_removeButton);
    DDX_Control(pDX, IDC_EDIT_EXT_EDIT, m_editButton);
    DDX_Control(pDX, IDC_EDIT_EXT_ADD, m_addButton);
}

BOOL CEditExtensionDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // InitializeTexts loads m_groups, which InitializeControls then lists, so the order of the two
    // calls matters.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CEditExtensionDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_EDIT_EXT_DIALOG_WINDOW_TITLE"));
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDOK, "IDS_EDIT_EXT_DIALOG_OK_BUTTON"},
        {IDCANCEL, "IDS_EDIT_EXT_DIALOG_CANCEL_BUTTON"},
        {IDC_EDIT_EXT_DEFAULT, "IDS_EDIT_EXT_DIALOG_DEFAULT_BUTTON"},
        {IDC_EDIT_EXT_TITLE, "IDS_PREF_DOCUMENT_FILTER_EXT_TITLE"},
        {IDC_EDIT_EXT_ADD, "IDS_BW_2_FILTER_EXTENSION_ADD_BUTTON"},
        {IDC_EDIT_EXT_EDIT, "IDS_BW_2_FILTER_EXTENSION_EDIT_BUTTON"},
        {IDC_EDIT_EXT_REMOVE, "IDS_BW_2_FILTER_EXTENSION_REMOVE_BUTTON"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));
    // Both gaps are read before the buttons are resized to their texts, so the layout below can
    // keep the original spacing.
    const int listGap = GetItemGap(IDC_EDIT_EXT_LIST, IDC_EDIT_EXT_ADD);
    const int buttonGap = GetItemGap(IDOK, IDCANCEL);
    CUIntArray side;
    side.Add(IDC_EDIT_EXT_ADD);
    side.Add(IDC_EDIT_EXT_EDIT);
    side.Add(IDC_EDIT_EXT_REMOVE);
    FitItemsToText(side, 1, -2);
    EqualizeItemWidths(side, 1);
    PlaceItemBeside(IDC_EDIT_EXT_LIST, IDC_EDIT_EXT_ADD, 3, listGap);
    CUIntArray row;
    row.Add(IDCANCEL);
    row.Add(IDOK);
    row.Add(IDC_EDIT_EXT_DEFAULT);
    FitItemsToText(row, 1, -2);
    ArrangeItemsInRow(row, 1, buttonGap, 0x2FFFFFF);

    LoadFilterGroups(m_groups);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 100);

    const UINT wide = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_EDIT_EXT_TITLE, wide);
    m_autosizeItems.AddItem(this, IDC_EDIT_EXT_LIST, wide | CAutosizingDlgItem::kBottom);
    for (int id : {IDC_EDIT_EXT_ADD, IDC_EDIT_EXT_EDIT, IDC_EDIT_EXT_REMOVE})
        m_autosizeItems.AddItem(this, id, CAutosizingDlgItem::kTop | CAutosizingDlgItem::kRight);
    for (int id : {IDC_EDIT_EXT_DEFAULT, IDOK, IDCANCEL})
        m_autosizeItems.AddItem(this, id, corner);
    m_initializing = FALSE;
}

void CEditExtensionDialog::InitializeControls()
{
    FillList();
}

// Rebuilds the rows from m_groups, at opening and after the defaults are loaded, and leaves no row
// selected.
void CEditExtensionDialog::FillList()
{
    m_list.DeleteAllItems();
    for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) {
        const CExtensionInfoClass* group = static_cast<CExtensionInfoClass*>(m_groups[i]);
        m_list.InsertItem(m_list.GetItemCount(), CBackupWizardPage2::FormatExtensionGroupText(*group));
        // LVSCW_AUTOSIZE measures the texts present at the time of the call, so the column is
        // refitted after each change of the rows.
        m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    }
    SelectOnly(-1);
    UpdateControls();
}

// Clears each row before setting the given one; -1 leaves nothing selected, as for an empty list.
void CEditExtensionDialog::SelectOnly(int line)
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (line >= 0)
        m_list.SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CEditExtensionDialog::UpdateControls()
{
    const UINT selected = m_list.GetSelectedCount();
    m_addButton.EnableWindow(TRUE);
    m_editButton.EnableWindow(selected == 1);
    m_removeButton.EnableWindow(selected >= 1);
}

void CEditExtensionDialog::OnListItemChanged(NMHDR*, LRESULT* result)
{
    UpdateControls();
    *result = 0;
}

// OnEdit passes the edited group as 'except', so that its own name is not among those of the other
// groups; OnAdd passes NULL to get them all.
void CEditExtensionDialog::CollectNames(CStringArray& names, CExtensionInfoClass* except)
{
    for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) {
        CExtensionInfoClass* group = static_cast<CExtensionInfoClass*>(m_groups[i]);
        if (group != except)
            names.Add(group->name);
    }
}

void CEditExtensionDialog::OnAdd()
{
    // The handler owns the new group until OK puts it in m_groups, so Cancel has to delete it
    // here.
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->selected = FALSE;
    CStringArray names;
    CollectNames(names, NULL);
    CBackupWizardEditExtDialog dialog(group, &names, this);
    if (dialog.DoModal() != IDOK) {
        delete group;
        return;
    }
    m_groups.Add(group);
    const int line = m_list.InsertItem(m_list.GetItemCount(), CBackupWizardPage2::FormatExtensionGroupText(*group));
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    SelectOnly(line);
    m_list.SetFocus();
    UpdateControls();
}

void CEditExtensionDialog::OnEdit()
{
    if (m_list.GetSelectedCount() != 1)
        return;
    const int line = m_list.GetNextItem(-1, LVNI_SELECTED);
    CExtensionInfoClass* group = static_cast<CExtensionInfoClass*>(m_groups[line]);
    CStringArray names;
    CollectNames(names, group);
    CBackupWizardEditExtDialog dialog(group, &names, this);
    if (dialog.DoModal() == IDOK) {
        // The dialog works on the group itself, so only the row's text needs refreshing.
        m_list.SetItemText(line, 0, CBackupWizardPage2::FormatExtensionGroupText(*group));
        m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    }
}

void CEditExtensionDialog::OnListDblClk(NMHDR*, LRESULT* result)
{
    // A double click on empty space leaves no selection and is ignored; OnEdit itself turns away a
    // multiple selection.
    if (m_list.GetItemCount() > 0 && m_list.GetSelectedCount() > 0)
        OnEdit();
    *result = 0;
}

void CEditExtensionDialog::OnRemove()
{
    if (MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_ASK_DELETE_FILTER_GROUP", NULL, MB_OKCANCEL | MB_ICONQUESTION, 0) ==
        IDCANCEL)
        return;
    m_list.SetRedraw(FALSE);
    int first = -1;
    // The search restarts from the top each time because a deletion moves the later rows up. With
    // rows 1 and 3 of five selected, row 1 goes, old row 3 is now row 2 and goes next; first is 1
    // and three rows remain, so row 1 is selected. If rows 3 and 4 go instead, first equals the
    // count of 3 and the last row, 2, is selected.
    for (int line = m_list.GetNextItem(-1, LVNI_SELECTED); line >= 0; line = m_list.GetNextItem(-1, LVNI_SELECTED)) {
        if (first < 0)
            first = line;
        m_list.DeleteItem(line);
        delete static_cast<CExtensionInfoClass*>(m_groups[line]);
        m_groups.RemoveAt(line);
    }
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int count = m_list.GetItemCount();
    SelectOnly(count == 0 ? -1 : (first < count ? first : count - 1));
    m_list.SetRedraw(TRUE);
    // Redrawing was off during the loop, so the list is repainted as a whole.
    m_list.Invalidate();
    UpdateControls();
}

void CEditExtensionDialog::OnDefault()
{
    if (MessageBoxByKey("IDS_MESSAGEBOX_PREFERENCE_ASK_SET_FILTER_GROUP_TO_DEFAULT", NULL,
                        MB_OKCANCEL | MB_ICONQUESTION, 0) == IDCANCEL)
        return;
    DeleteExtensionGroups(m_groups);
    LoadDefaultFilterGroups(m_groups);
    // The old rows stand for groups that have just been freed, so they are rebuilt at once.
    FillList();
}

void CEditExtensionDialog::OnOK()
{
    SaveFilterGroups(m_groups);
    MessageBoxByKey("IDS_MESSAGEBOX_PREFERENCE_FILTER_GROUP_CHANGED_FOR_NEW_DOCUMENT", NULL,
                    MB_OK | MB_ICONINFORMATION, 0);
    EndDialog(IDOK);
}

BOOL CEditExtensionDialog::OnEraseBkgnd(CDC* pDC)
{
    // A named local, so that it lives until the base erase has returned; its destructor then
    // restores the DC's clip region.
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
