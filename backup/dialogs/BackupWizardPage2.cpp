/*
 * Edits a file set's filter by name, dates, extension groups and size. The controls are loaded
 * from the filter during initialisation, read as one snapshot by ReadInput for checking, and
 * copied back by SaveToFileSet, which expects validated input. Extension groups do not wait for
 * that: adding, editing or removing one changes the filter straight away, and line n of the list
 * must stay group n of the filter because the handlers use one index for both. Since the controls
 * may be moved to the parent window, lookups by id after initialisation go through Item, Checked
 * and SetChecked. Enabled states are recomputed as a whole by UpdateControls after each change.
 */
#include "BackupWizardPage2.h"

#include <algorithm>
#include <initializer_list>

#include "BackupWizardEditExtDialog.h"
#include "DateInfoClass.h"
#include "ExtensionInfoClass.h"
#include "FilterInfoClass.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Eighteen digits, roughly a ninth of the __int64 maximum, so adding a spin step to a size within
// this limit cannot overflow.
const __int64 kLargestSize = 999999999999999999LL;

// An unset date comes back as all zeros. The weekday is worked out from year, month and day, as
// the other fields are simply copied.
SYSTEMTIME ToSystemTime(const DateInfoClass& date)
{
    SYSTEMTIME time = {};
    if (!date.IsSet())
        return time;
    time.wYear = (WORD)date.m_year;
    time.wMonth = (WORD)date.m_month;
    time.wDay = (WORD)date.m_day;
    time.wHour = (WORD)date.m_hour;
    time.wMinute = (WORD)date.m_minute;
    time.wSecond = (WORD)date.m_second;
    time.wDayOfWeek = (WORD)DayOfWeek(date.m_year, date.m_month, date.m_day);
    return time;
}

// Reads whatever date the picker shows, whether or not its check box is ticked. The structure
// starts as zeros so that its content is defined even if the picker delivers no date.
DateInfoClass FromPicker(CDateTimeCtrl& picker)
{
    SYSTEMTIME time = {};
    picker.GetTime(&time);
    DateInfoClass date = MakeDateInfoFromSystemTime(time);
    NormalizeDateTime(&date);
    return date;
}
}

BEGIN_MESSAGE_MAP(CBackupWizardPage2, CTabBaseDialog)
    ON_BN_CLICKED(IDC_BW2_ADD_GROUP, OnAddGroup)
    ON_BN_CLICKED(IDC_BW2_REMOVE_GROUP, OnRemoveGroup)
    ON_BN_CLICKED(IDC_BW2_MODIFIED_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_CREATION_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_EXTENSION_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_NAME_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_SIZE_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_EDIT_GROUP, OnEditGroup)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_BW2_EXTENSION_LIST, OnGroupListItemChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_BW2_EXTENSION_LIST, OnGroupListDblClk)
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(IDC_BW2_CREATION_FROM_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_CREATION_TO_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_MODIFIED_FROM_CHECK, OnCheckChanged)
    ON_BN_CLICKED(IDC_BW2_MODIFIED_TO_CHECK, OnCheckChanged)
    ON_NOTIFY(UDN_DELTAPOS, IDC_BW2_SIZE_SPIN, OnSizeDeltaPos)
END_MESSAGE_MAP()

CBackupWizardPage2::CBackupWizardPage2()
    : CTabBaseDialog(IDD_BACKUP_WIZARD_PAGE2, NULL), m_wizard(NULL), m_filter(NULL)
{
}

CBackupWizardPage2::~CBackupWizardPage2()
{
}

// A group "Images" with jpg and png gives "Images (*.jpg, *.png)"; a group without extensions
// gives "Images ()".
CString CBackupWizardPage2::FormatExtensionGroupText(const CExtensionInfoClass& group)
{
    CString text = group.name + " (";
    for (INT_PTR i = 0; i < group.extensions.GetSize(); ++i)
        text += (i > 0 ? ", *." : "*.") + group.extensions[i];
    return text + ")";
}

// A lookup by id searches direct children only, so once controls have been moved it has to start
// from the page's parent. A non-empty m_movedControlIds is the sign that this has happened.
HWND CBackupWizardPage2::ItemOwner() const
{
    return m_movedControlIds.GetSize() > 0 ? ::GetParent(m_hWnd) : m_hWnd;
}

// The result is NULL for an id that is not found. It may also be a temporary MFC object, so use it
// at once and do not store it.
CWnd* CBackupWizardPage2::Item(int id) const
{
    return CWnd::FromHandle(::GetDlgItem(ItemOwner(), id));
}

// A box in the indeterminate state counts as not checked.
BOOL CBackupWizardPage2::Checked(int id) const
{
    return ::IsDlgButtonChecked(ItemOwner(), id) == BST_CHECKED;
}

void CBackupWizardPage2::SetChecked(int id, UINT state)
{
    ::CheckDlgButton(ItemOwner(), id, state);
}

void CBackupWizardPage2::DoDataExchange(CDataExchange* pDX)
{
    CTabBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BW2_EXTENSION_MODE, m_extensionMode);
    DDX_Control(pDX, IDC_BW2_SIZE_SPIN, m_sizeSpin);
    DDX_Control(pDX, IDC_BW2_SIZE_EDIT, m_sizeEdit);
    DDX_Control(pDX, IDC_BW2_NAME_EDIT, m_nameEdit);
    DDX_Control(pDX, IDC_BW2_MODIFIED_TO_DATE, m_modifiedTo);
    DDX_Control(pDX, IDC_BW2_MODIFIED_FROM_DATE, m_modifiedFrom);
    DDX_Control(pDX, IDC_BW2_CREATION_TO_DATE, m_creationTo);
    DDX_Control(pDX, IDC_BW2_CREATION_FROM_DATE, m_creationFrom);
    DDX_Control(pDX, IDC_BW2_SIZE_UNIT, m_sizeUnit);
    DDX_Control(pDX, IDC_BW2_SIZE_CONDITION, m_sizeCondition);
    DDX_Control(pDX, IDC_BW2_EXTENSION_LIST, m_groupList);
}

// The texts come first because they create the list column and the combo lines that
// InitializeControls then fills and selects.
BOOL CBackupWizardPage2::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CBackupWizardPage2::FillCombo(CComboBox& combo, const char* key)
{
    combo.ResetContent();
    const CString lines = LoadMapString(key);
    for (int i = 0;; ++i) {
        CString line;
        // An empty line ends the list too, so a trailing line break adds no blank choice: "a\nb\n"
        // gives two lines.
        if (!AfxExtractSubString(line, lines, i, '\n') || line.IsEmpty())
            break;
        combo.AddString(line);
    }
}

void CBackupWizardPage2::InitializeTexts()
{
    // The check box style has to be on before lines are added, because SetCheck works through the
    // state images it brings.
    m_groupList.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    m_groupList.InsertColumn(0, "", LVCFMT_LEFT, 100);
    // Both gaps are taken from the untouched layout, before new texts and widths shift the
    // controls.
    const int listGap = GetItemGap(IDC_BW2_EXTENSION_LIST, IDC_BW2_ADD_GROUP);
    const int pickerGap = GetItemGap(IDC_BW2_CREATION_FROM_CHECK, IDC_BW2_CREATION_FROM_DATE);
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDC_BW2_TITLE, "IDS_BW_2_TITLE"},
        {IDC_BW2_NAME_CHECK, "IDS_BW_2_FILTER_FN_CHECKBOX"},
        {IDC_BW2_NAME_EDIT, "IDS_BW_2_FILTER_FN_CTRL"},
        {IDC_BW2_CREATION_CHECK, "IDS_BW_2_FILTER_CD_CHECKBOX"},
        {IDC_BW2_CREATION_FROM_CHECK, "IDS_BW_2_FILTER_CD_FROM_CHECKBOX"},
        {IDC_BW2_CREATION_FROM_DATE, "IDS_BW_2_FILTER_CD_FROM_DATE"},
        {IDC_BW2_CREATION_TO_CHECK, "IDS_BW_2_FILTER_CD_TO_CHECKBOX"},
        {IDC_BW2_CREATION_TO_DATE, "IDS_BW_2_FILTER_CD_TO_DATE"},
        {IDC_BW2_MODIFIED_CHECK, "IDS_BW_2_FILTER_MD_CHECKBOX"},
        {IDC_BW2_MODIFIED_FROM_CHECK, "IDS_BW_2_FILTER_MD_FROM_CHECKBOX"},
        {IDC_BW2_MODIFIED_FROM_DATE, "IDS_BW_2_FILTER_MD_FROM_DATE"},
        {IDC_BW2_MODIFIED_TO_CHECK, "IDS_BW_2_FILTER_MD_TO_CHECKBOX"},
        {IDC_BW2_MODIFIED_TO_DATE, "IDS_BW_2_FILTER_MD_TO_DATE"},
        {IDC_BW2_EXTENSION_CHECK, "IDS_BW_2_FILTER_EXTENSION_CHECKBOX"},
        {IDC_BW2_EXTENSION_MODE, "IDS_BW_2_FILTER_EXTENSION_COMBOBOX_CTRL"},
        {IDC_BW2_EXTENSION_LIST, "IDS_BW_2_FILTER_EXTENSION_CTRL"},
        {IDC_BW2_ADD_GROUP, "IDS_BW_2_FILTER_EXTENSION_ADD_BUTTON"},
        {IDC_BW2_EDIT_GROUP, "IDS_BW_2_FILTER_EXTENSION_EDIT_BUTTON"},
        {IDC_BW2_REMOVE_GROUP, "IDS_BW_2_FILTER_EXTENSION_REMOVE_BUTTON"},
        {IDC_BW2_SIZE_CHECK, "IDS_BW_2_FILTER_SIZE_CHECKBOX"},
        {IDC_BW2_SIZE_CONDITION, "IDS_BW_2_FILTER_SIZE_CONDITION_CTRL"},
        {IDC_BW2_SIZE_EDIT, "IDS_BW_2_FILTER_SIZE_SIZE_CTRL"},
        {IDC_BW2_SIZE_UNIT, "IDS_BW_2_FILTER_SIZE_UNIT_CTRL"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));

    const int fitted[] = {IDC_BW2_TITLE, IDC_BW2_NAME_CHECK, IDC_BW2_CREATION_CHECK, IDC_BW2_MODIFIED_CHECK,
                          IDC_BW2_EXTENSION_CHECK, IDC_BW2_SIZE_CHECK};
    for (int id : fitted)
        FitItemToText(id, 0, 20);
    // The four from and to boxes get one common width. That is why all four pickers below can be
    // placed beside the creation "from" box and still line up with their own rows.
    CUIntArray ends;
    ends.Add(IDC_BW2_CREATION_FROM_CHECK);
    ends.Add(IDC_BW2_CREATION_TO_CHECK);
    ends.Add(IDC_BW2_MODIFIED_FROM_CHECK);
    ends.Add(IDC_BW2_MODIFIED_TO_CHECK);
    FitItemsToText(ends, 0, 20);
    EqualizeItemWidths(ends, 0);
    const int pickers[] = {IDC_BW2_CREATION_FROM_DATE, IDC_BW2_CREATION_TO_DATE, IDC_BW2_MODIFIED_FROM_DATE,
                           IDC_BW2_MODIFIED_TO_DATE};
    for (int id : pickers)
        PlaceItemBeside(IDC_BW2_CREATION_FROM_CHECK, id, 0, pickerGap);

    FillCombo(m_extensionMode, "IDS_BW_2_FILTER_EXTENSION_COMBOBOX");
    FillCombo(m_sizeCondition, "IDS_BW_2_FILTER_SIZE_CONDITION");
    FillCombo(m_sizeUnit, "IDS_BW_2_FILTER_SIZE_UNIT");

    CUIntArray buttons;
    buttons.Add(IDC_BW2_ADD_GROUP);
    buttons.Add(IDC_BW2_EDIT_GROUP);
    buttons.Add(IDC_BW2_REMOVE_GROUP);
    FitItemsToText(buttons, 1, -2);
    EqualizeItemWidths(buttons, 1);
    PlaceItemBeside(IDC_BW2_EXTENSION_LIST, IDC_BW2_ADD_GROUP, 3, listGap);
    // Runs before the controls are registered for autosizing below, so that they are registered in
    // their final places.
    OrderSizeControls();
    // UDM_SETRANGE32 is needed for this limit, as the older range message carries 16-bit values.
    m_sizeSpin.SendMessage(UDM_SETRANGE32, 0, 2147483646);

    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT wide = kept | CAutosizingDlgItem::kRight;
    const UINT all = wide | CAutosizingDlgItem::kBottom;
    const UINT topRight = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kRight;
    const UINT bottomLeft = CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom;
    // The extension list alone is anchored on all four sides, so it takes up added height while
    // the date and size rows move down with the bottom edge.
    for (int id : {IDC_BW2_TITLE, IDC_BW2_NAME_CHECK, IDC_BW2_EXTENSION_CHECK})
        m_autosizeItems.AddItem(this, id, kept);
    for (int id : {IDC_BW2_NAME_EDIT, IDC_BW2_EXTENSION_MODE})
        m_autosizeItems.AddItem(this, id, wide);
    m_autosizeItems.AddItem(this, IDC_BW2_EXTENSION_LIST, all);
    for (int id : {IDC_BW2_EDIT_GROUP, IDC_BW2_ADD_GROUP, IDC_BW2_REMOVE_GROUP})
        m_autosizeItems.AddItem(this, id, topRight);
    for (int id : {IDC_BW2_CREATION_CHECK, IDC_BW2_CREATION_FROM_CHECK, IDC_BW2_CREATION_FROM_DATE,
                   IDC_BW2_CREATION_TO_CHECK, IDC_BW2_CREATION_TO_DATE, IDC_BW2_MODIFIED_CHECK,
                   IDC_BW2_MODIFIED_FROM_CHECK, IDC_BW2_MODIFIED_FROM_DATE, IDC_BW2_MODIFIED_TO_CHECK,
                   IDC_BW2_MODIFIED_TO_DATE, IDC_BW2_SIZE_CHECK, IDC_BW2_SIZE_CONDITION, IDC_BW2_SIZE_EDIT,
                   IDC_BW2_SIZE_SPIN, IDC_BW2_SIZE_UNIT})
        m_autosizeItems.AddItem(this, id, bottomLeft);
    m_initializing = FALSE;
}

// The condition, size and unit controls stand in the order the size sentence names them.
void CBackupWizardPage2::OrderSizeControls()
{
    // Find gives -1 for a missing placeholder. With the sentence "--SIZE-- --UNIT-- --CONDITION--"
    // the positions are 0, 9 and 18, so the controls end up as size, unit, condition.
    const CString sentence = LoadMapString("IDS_BACKUP_FILE_SET_INFO_FILTER_SIZE");
    struct Part
    {
        int position;
        int id;
    } parts[3] = {{sentence.Find("--CONDITION--"), IDC_BW2_SIZE_CONDITION},
                  {sentence.Find("--SIZE--"), IDC_BW2_SIZE_EDIT},
                  {sentence.Find("--UNIT--"), IDC_BW2_SIZE_UNIT}};
    // If the sentence lacks one of the three, no order can be derived and the template layout
    // stays untouched.
    for (const Part& part : parts) {
        if (part.position < 0)
            return;
    }
    std::sort(parts, parts + 3, [](const Part& a, const Part& b) { return a.position < b.position; });
    // All gaps are measured before the first control moves. The spacing between the parts is the
    // average of the two designed gaps, so 6 and 10 give 8 wherever each part lands.
    const int spinGap = GetItemGap(IDC_BW2_SIZE_EDIT, IDC_BW2_SIZE_SPIN);
    const int gap = (GetItemGap(IDC_BW2_SIZE_CONDITION, IDC_BW2_SIZE_EDIT) +
                     GetItemGap(IDC_BW2_SIZE_SPIN, IDC_BW2_SIZE_UNIT)) / 2;
    // The row starts where the condition box stands in the template, whichever part comes first.
    // The rectangle is a copy, so moving that box later does not disturb it.
    const RECT first = GetWindowRectIn(GetDlgItem(IDC_BW2_SIZE_CONDITION), this);
    int left = first.left;
    for (const Part& part : parts) {
        CWnd* control = GetDlgItem(part.id);
        RECT rect = GetWindowRectIn(control, this);
        ::OffsetRect(&rect, left - rect.left, first.top - rect.top);
        MoveControlTo(control, this, rect);
        left = rect.right + gap;
        // The spin button is no part of the sentence but has to follow its edit. With the edit
        // ending at 200, a spin gap of 0, a spin width of 16 and a gap of 8, the next part starts
        // at 224.
        if (part.id == IDC_BW2_SIZE_EDIT) {
            CWnd* spin = GetDlgItem(IDC_BW2_SIZE_SPIN);
            RECT spinRect = GetWindowRectIn(spin, this);
            ::OffsetRect(&spinRect, rect.right + spinGap - spinRect.left, rect.top - spinRect.top);
            MoveControlTo(spin, this, spinRect);
            left = spinRect.right + gap;
        }
    }
}

void CBackupWizardPage2::InitializeControls()
{
    // Without a filter the controls keep their template state.
    if (m_filter == NULL)
        return;
    const CFilterInfoClass& f = *m_filter;
    SetChecked(IDC_BW2_NAME_CHECK, f.nameEnabled ? BST_CHECKED : BST_UNCHECKED);
    m_nameEdit.SetWindowText(f.namePattern);
    SetChecked(IDC_BW2_CREATION_CHECK, f.createdEnabled ? BST_CHECKED : BST_UNCHECKED);
    SetChecked(IDC_BW2_CREATION_FROM_CHECK, f.createdFromEnabled ? BST_CHECKED : BST_UNCHECKED);
    SetChecked(IDC_BW2_CREATION_TO_CHECK, f.createdToEnabled ? BST_CHECKED : BST_UNCHECKED);
    SetChecked(IDC_BW2_MODIFIED_CHECK, f.modifiedEnabled ? BST_CHECKED : BST_UNCHECKED);
    SetChecked(IDC_BW2_MODIFIED_FROM_CHECK, f.modifiedFromEnabled ? BST_CHECKED : BST_UNCHECKED);
    SetChecked(IDC_BW2_MODIFIED_TO_CHECK, f.modifiedToEnabled ? BST_CHECKED : BST_UNCHECKED);
    // An unset date hands the picker an all-zero time, which it refuses: it keeps today.
    SYSTEMTIME time = ToSystemTime(f.createdFrom);
    m_creationFrom.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
    time = ToSystemTime(f.createdTo);
    m_creationTo.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
    time = ToSystemTime(f.modifiedFrom);
    m_modifiedFrom.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
    time = ToSystemTime(f.modifiedTo);
    m_modifiedTo.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
    SetChecked(IDC_BW2_EXTENSION_CHECK, f.extensionEnabled ? BST_CHECKED : BST_UNCHECKED);
    m_extensionMode.SetCurSel(f.extensionInclude ? 0 : 1);
    m_groupList.DeleteAllItems();
    // Adding the groups in filter order sets up the match between line and group index on which
    // editing, removing and saving rely.
    for (int i = 0; i < f.GetGroupCount(); ++i)
        AddGroupLine(f.GetGroup(i));
    SetChecked(IDC_BW2_SIZE_CHECK, f.sizeEnabled ? BST_CHECKED : BST_UNCHECKED);
    m_sizeCondition.SetCurSel(f.sizeComparison);
    m_sizeUnit.SetCurSel(f.sizeUnit);
    CString size;
    size.Format("%I64u", f.sizeValue);
    m_sizeEdit.SetWindowText(size);
    // Setting a check box from code sends no click message, so the enabled states have to be
    // brought up to date here.
    UpdateControls();
}

void CBackupWizardPage2::AddGroupLine(CExtensionInfoClass* group)
{
    const int line = m_groupList.InsertItem(m_groupList.GetItemCount(), FormatExtensionGroupText(*group));
    m_groupList.SetCheck(line, group->selected);
    m_groupList.SetColumnWidth(0, LVSCW_AUTOSIZE);
}

// Works out each enabled state from the present boxes and list selection, keeping no state of its
// own, so it can be called at any time once the controls are bound. It does not read the filter.
void CBackupWizardPage2::UpdateControls()
{
    m_nameEdit.EnableWindow(Checked(IDC_BW2_NAME_CHECK));
    const struct
    {
        int check, fromCheck, toCheck, fromDate, toDate;
    } ranges[2] = {{IDC_BW2_CREATION_CHECK, IDC_BW2_CREATION_FROM_CHECK, IDC_BW2_CREATION_TO_CHECK,
                    IDC_BW2_CREATION_FROM_DATE, IDC_BW2_CREATION_TO_DATE},
                   {IDC_BW2_MODIFIED_CHECK, IDC_BW2_MODIFIED_FROM_CHECK, IDC_BW2_MODIFIED_TO_CHECK,
                    IDC_BW2_MODIFIED_FROM_DATE, IDC_BW2_MODIFIED_TO_DATE}};
    // A picker needs both its range box and its own end box. With creation ticked and "from"
    // unticked, the "from" box can be clicked but its date stays disabled.
    for (const auto& range : ranges) {
        const BOOL on = Checked(range.check);
        Item(range.fromCheck)->EnableWindow(on);
        Item(range.toCheck)->EnableWindow(on);
        Item(range.fromDate)->EnableWindow(on && Checked(range.fromCheck));
        Item(range.toDate)->EnableWindow(on && Checked(range.toCheck));
    }
    const BOOL extension = Checked(IDC_BW2_EXTENSION_CHECK);
    const UINT selected = m_groupList.GetSelectedCount();
    m_extensionMode.EnableWindow(extension);
    m_groupList.EnableWindow(extension);
    Item(IDC_BW2_ADD_GROUP)->EnableWindow(extension);
    // Editing works on one group at a time, while removal accepts several selected lines.
    Item(IDC_BW2_EDIT_GROUP)->EnableWindow(extension && selected == 1);
    Item(IDC_BW2_REMOVE_GROUP)->EnableWindow(extension && selected >= 1);
    const BOOL size = Checked(IDC_BW2_SIZE_CHECK);
    for (int id : {IDC_BW2_SIZE_CONDITION, IDC_BW2_SIZE_EDIT, IDC_BW2_SIZE_SPIN, IDC_BW2_SIZE_UNIT})
        Item(id)->EnableWindow(size);
}

void CBackupWizardPage2::OnCheckChanged()
{
    UpdateControls();
}

// The group passed as 'except' is matched by pointer, so a group being edited may keep its own
// name. NULL collects the names of all groups.
void CBackupWizardPage2::CollectGroupNames(CStringArray& names, CExtensionInfoClass* except)
{
    for (int i = 0; i < m_filter->GetGroupCount(); ++i) {
        if (m_filter->GetGroup(i) != except)
            names.Add(m_filter->GetGroup(i)->name);
    }
}

void CBackupWizardPage2::OnAddGroup()
{
    // This method owns the new group until AddGroup hands it to the filter; on cancel it is
    // deleted here.
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->selected = FALSE;
    CStringArray names;
    CollectGroupNames(names, NULL);
    CBackupWizardEditExtDialog dialog(group, &names, this);
    if (dialog.DoModal() == IDOK) {
        // The other lines are deselected so that the new one ends up as the sole selection and can
        // be edited straight away.
        for (int i = 0; i < m_groupList.GetItemCount(); ++i)
            m_groupList.SetItemState(i, 0, LVIS_SELECTED);
        AddGroupLine(group);
        const int line = m_groupList.GetItemCount() - 1;
        m_groupList.SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_groupList.EnsureVisible(line, FALSE);
        group->selected = TRUE;
        m_groupList.SetCheck(line, TRUE);
        // Until here the list has a line for which the filter has no group. The list notifications
        // sent meanwhile do no harm because they lead to UpdateControls, which looks at the
        // controls alone.
        m_filter->AddGroup(group);
    } else {
        delete group;
    }
    UpdateControls();
}

void CBackupWizardPage2::OnEditGroup()
{
    // Tested again here because a double-click also arrives with several lines selected; then only
    // the controls are refreshed.
    if (m_groupList.GetSelectedCount() == 1) {
        const int line = m_groupList.GetNextItem(-1, LVNI_SELECTED);
        CExtensionInfoClass* group = m_filter->GetGroup(line);
        CStringArray names;
        CollectGroupNames(names, group);
        CBackupWizardEditExtDialog dialog(group, &names, this);
        if (dialog.DoModal() == IDOK) {
            // The dialog has changed the group object itself, so after OK just the line's text is
            // out of date.
            m_groupList.SetItemText(line, 0, FormatExtensionGroupText(*group));
            m_groupList.SetColumnWidth(0, LVSCW_AUTOSIZE);
        }
    }
    UpdateControls();
}

void CBackupWizardPage2::OnRemoveGroup()
{
    if (MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_ASK_DELETE_FILTER_GROUP", NULL, MB_OKCANCEL | MB_ICONQUESTION, 0) ==
        IDCANCEL)
        return;
    m_groupList.SetRedraw(FALSE);
    int first = -1;
    for (int line = m_groupList.GetNextItem(-1, LVNI_SELECTED); line >= 0;
         line = m_groupList.GetNextItem(-1, LVNI_SELECTED)) {
        if (first < 0)
            first = line;
        m_groupList.DeleteItem(line);
        // Line, object and array slot go together at one index. The object has to be deleted
        // before RemoveAt drops the pointer to it.
        delete m_filter->GetGroup(line);
        m_filter->extensionGroups.RemoveAt(line);
    }
    m_groupList.SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int count = m_groupList.GetItemCount();
    if (count > 0) {
        const int select = first < count ? first : count - 1;
        m_groupList.SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_groupList.SetRedraw(TRUE);
    // Changes made while redrawing was off were not painted, so the whole list is repainted.
    m_groupList.Invalidate();
    UpdateControls();
}

// Arrives for check marks and focus as well as for selection, also while lines are being added
// from code.
void CBackupWizardPage2::OnGroupListItemChanged(NMHDR*, LRESULT* result)
{
    UpdateControls();
    *result = 0;
}

void CBackupWizardPage2::OnGroupListDblClk(NMHDR*, LRESULT* result)
{
    if (m_groupList.GetItemCount() > 0 && m_groupList.GetSelectedCount() > 0)
        OnEditGroup();
    *result = 0;
}

void CBackupWizardPage2::OnSizeDeltaPos(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* change = reinterpret_cast<NMUPDOWN*>(header);
    CString text;
    m_sizeEdit.GetWindowText(text);
    // The step is applied to the text in the edit, not to the spin's own position, so typed sizes
    // and sizes beyond 32 bits are stepped correctly. A step of -1 from 0 stays at 0.
    __int64 size = CStringToInt64(text) + change->iDelta;
    if (size < 0)
        size = 0;
    if (size > kLargestSize)
        size = kLargestSize;
    text.Format("%I64d", size);
    m_sizeEdit.SetWindowText(text);
    FocusControl(IDC_BW2_SIZE_EDIT);
    *result = 0;
}

// Dates and texts are read even where their boxes are off, and the size is passed on as typed
// text. The on flags travel along so that the check can tell which parts count.
CBackupFilterInput CBackupWizardPage2::ReadInput()
{
    CBackupFilterInput input;
    input.nameOn = Checked(IDC_BW2_NAME_CHECK);
    m_nameEdit.GetWindowText(input.name);
    input.creation.on = Checked(IDC_BW2_CREATION_CHECK);
    input.creation.fromOn = Checked(IDC_BW2_CREATION_FROM_CHECK);
    input.creation.toOn = Checked(IDC_BW2_CREATION_TO_CHECK);
    m_creationFrom.GetTime(&input.creation.from);
    m_creationTo.GetTime(&input.creation.to);
    input.modification.on = Checked(IDC_BW2_MODIFIED_CHECK);
    input.modification.fromOn = Checked(IDC_BW2_MODIFIED_FROM_CHECK);
    input.modification.toOn = Checked(IDC_BW2_MODIFIED_TO_CHECK);
    m_modifiedFrom.GetTime(&input.modification.from);
    m_modifiedTo.GetTime(&input.modification.to);
    input.extensionOn = Checked(IDC_BW2_EXTENSION_CHECK);
    input.groupCount = m_groupList.GetItemCount();
    for (int i = 0; i < input.groupCount; ++i)
        input.checkedGroupCount += m_groupList.GetCheck(i) ? 1 : 0;
    input.sizeOn = Checked(IDC_BW2_SIZE_CHECK);
    m_sizeEdit.GetWindowText(input.size);
    return input;
}

// The message is sent to the control's own parent, which after a move is not this page. Selecting
// the whole text lets the user type over the rejected value; both EM messages are meant for edit
// controls.
void CBackupWizardPage2::FocusControl(int id)
{
    CWnd* control = Item(id);
    if (control == NULL)
        return;
    CWnd* owner = control->GetParent();
    owner->SendMessage(WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, TRUE);
    control->SendMessage(EM_SETSEL, 0, -1);
    control->SendMessage(EM_SCROLLCARET);
}

BOOL CBackupWizardPage2::ValidateInput()
{
    SYSTEMTIME today;
    ::GetLocalTime(&today);
    // Check returns a single problem, holding the message key and the control to focus, so the
    // user is told of one mistake per attempt. A null key means the input is accepted.
    const CBackupFilterInput::Problem problem = ReadInput().Check(today);
    if (problem.key == NULL)
        return TRUE;
    MessageBoxByKeyReplace(problem.key, "--PATH LENGTH--", "260", MB_OK | MB_ICONEXCLAMATION, 0);
    FocusControl(problem.controlId);
    return FALSE;
}

// Values of switched-off criteria are saved too, so they are still there when the criterion is
// switched on again. This also means that a date which was unset on loading is saved as the date
// its picker shows. The filter must not be null here.
BOOL CBackupWizardPage2::SaveToFileSet()
{
    CFilterInfoClass& f = *m_filter;
    f.nameEnabled = Checked(IDC_BW2_NAME_CHECK) ? 1 : 0;
    m_nameEdit.GetWindowText(f.namePattern);
    f.createdEnabled = Checked(IDC_BW2_CREATION_CHECK) ? 1 : 0;
    f.createdFromEnabled = Checked(IDC_BW2_CREATION_FROM_CHECK) ? 1 : 0;
    f.createdFrom = FromPicker(m_creationFrom);
    f.createdToEnabled = Checked(IDC_BW2_CREATION_TO_CHECK) ? 1 : 0;
    f.createdTo = FromPicker(m_creationTo);
    f.modifiedEnabled = Checked(IDC_BW2_MODIFIED_CHECK) ? 1 : 0;
    f.modifiedFromEnabled = Checked(IDC_BW2_MODIFIED_FROM_CHECK) ? 1 : 0;
    f.modifiedFrom = FromPicker(m_modifiedFrom);
    f.modifiedToEnabled = Checked(IDC_BW2_MODIFIED_TO_CHECK) ? 1 : 0;
    f.modifiedTo = FromPicker(m_modifiedTo);
    f.extensionEnabled = Checked(IDC_BW2_EXTENSION_CHECK) ? 1 : 0;
    f.extensionInclude = m_extensionMode.GetCurSel() == 0 ? 1 : 0;
    // Copies the check marks by index and stops at the shorter of the two lists.
    for (int i = 0; i < f.GetGroupCount() && i < m_groupList.GetItemCount(); ++i)
        f.GetGroup(i)->selected = m_groupList.GetCheck(i) ? 1 : 0;
    f.sizeEnabled = Checked(IDC_BW2_SIZE_CHECK) ? 1 : 0;
    f.sizeComparison = (WORD)m_sizeCondition.GetCurSel();
    f.sizeUnit = (WORD)m_sizeUnit.GetCurSel();
    CString size;
    m_sizeEdit.GetWindowText(size);
    f.sizeValue = (ULONGLONG)CStringToInt64(size);
    return TRUE;
}

BOOL CBackupWizardPage2::OnEraseBkgnd(CDC* pDC)
{
    return CTabBaseDialog::OnEraseBkgnd(pDC);
}
