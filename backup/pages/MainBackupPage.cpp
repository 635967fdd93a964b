/*
 * Runs the page that lists a document's file sets with check boxes and describes the selected one.
 * Row numbers and indexes into the document's fileSets array are the same, so a handler that adds
 * or removes a set changes both. Sizes are counted by walking the source folders, which is slow,
 * so m_counted remembers the sets whose totals are known. While m_filling is set, the list's
 * change notifications are ignored; otherwise a changed tick is written to its set and marks the
 * document as changed. The handlers finish by refreshing the description, the parent's buttons or
 * both.
 */
#include "MainBackupPage.h"

#include "SizeText.h"
#include "BackupDestinationDialog.h"
#include "BackupInfoClass.h"
#include "BackupWizardDialog.h"
#include "BackupWizardPage2.h"
#include "CatalogFiles.h"
#include "ControlHelpers.h"
#include "DestinationClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "ExtensionInfoClass.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "MarlowenDoc.h"
#include "NewDocumentDialog.h"
#include "ConvertChainFunctions.h"
#include "PageHost.h"
#include "RestorePasswordDialog.h"
#include "StringFunctions.h"
#include "SystemTimeText.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

namespace
{

// Decides which entries count towards a set's size; context is the set's filter. Folders are never
// tested against the filter: they pass, apart from the dot entries. Files pass only when name,
// dates and length match.
BOOL CountFilteredFile(void* context, const CString& /*folder*/, CFileFindEx& finder)
{
    if (finder.IsDirectory())
        return !finder.IsDots();
    const CFilterInfoClass* filter = static_cast<const CFilterInfoClass*>(context);
    return filter->MatchFile(finder.GetFileName(), finder.GetCreationTime(), finder.GetLastWriteTime(),
                             finder.GetLength());
}

CString Key(const char* key)
{
    return LoadMapString(key);
}

CString LineOf(const char* key, int index)
{
    CString text = LoadMapString(key), line;
    for (int i = 0; i <= index; ++i)
        if (!AfxExtractSubString(line, text, i, '\n'))
            return CString();
    return line;
}

// Either end of the range may be off, and its part is then left out. With both off, just the title
// and the line break are added.
void AppendDateRange(CString& text, const char* title, const char* fromKey, const char* toKey, BOOL fromOn,
                     const DateInfoClass& from, BOOL toOn, const DateInfoClass& to)
{
    text += Key(title);
    CString date;
    if (fromOn) {
        FormatDateInfoAsLongDate(date, from, FALSE);
        text += LoadMapStringWith(fromKey, "--DATE FROM--", date);
    }
    if (toOn) {
        FormatDateInfoAsLongDate(date, to, FALSE);
        text += LoadMapStringWith(toKey, "--DATE TO--", date);
    }
    text += "\r\n";
}
}

// SendMessage returns only after the parent has handled the message, so the parent reads the
// page's state as it is at the call. Without a parent window nothing happens.
void NotifyPageParent(CWnd* page, UINT message)
{
    CWnd* parent = page != NULL ? page->GetParent() : NULL;
    if (parent != NULL && parent->GetSafeHwnd() != NULL)
        parent->SendMessage(message, 0, 0);
}

// A document that is already set is kept. Otherwise it comes from the parent, provided that the
// parent is a view; if not, document stays NULL, which the handlers check for. The page must
// already have its window, since its parent is asked for here.
void FindPageOwners(CWnd* page, CWnd*& view, CFrameWnd*& frame, CMarlowenDoc*& document)
{
    view = page->GetParent();
    frame = view != NULL ? view->GetParentFrame() : NULL;
    if (document == NULL && view != NULL && view->IsKindOf(RUNTIME_CLASS(CView)))
        document = dynamic_cast<CMarlowenDoc*>(static_cast<CView*>(view)->GetDocument());
}

BEGIN_MESSAGE_MAP(CMainBackupPage, CTabBaseDialog)
    ON_COMMAND(ID_BACKUP_PAGE_NEW_SET, OnNewSet)
    ON_COMMAND(ID_BACKUP_PAGE_EDIT_SET, OnEditSet)
    ON_COMMAND(ID_BACKUP_PAGE_DELETE_SETS, OnDeleteSets)
    ON_COMMAND(ID_BACKUP_PAGE_DESTINATION, OnDestination)
    ON_COMMAND(ID_BACKUP_PAGE_START, OnStartBackup)
    ON_NOTIFY(NM_DBLCLK, IDC_BACKUP_PAGE_LIST, OnListDoubleClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_BACKUP_PAGE_LIST, OnListItemChanged)
    ON_NOTIFY(NM_KILLFOCUS, IDC_BACKUP_PAGE_LIST, OnListKillFocus)
    ON_NOTIFY(NM_SETFOCUS, IDC_BACKUP_PAGE_LIST, OnListSetFocus)
END_MESSAGE_MAP()

CMainBackupPage::CMainBackupPage()
    : CTabBaseDialog(IDD_MAIN_BACKUP_PAGE, NULL), m_parentView(NULL), m_parentFrame(NULL), m_document(NULL),
      m_filling(FALSE)
{
}

CMainBackupPage::~CMainBackupPage()
{
    m_job.keyMaterial.Resize(0);
}

void CMainBackupPage::DoDataExchange(CDataExchange* pDX)
{
    CTabBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BACKUP_PAGE_LIST, m_fileSetList);
    DDX_Control(pDX, IDC_BACKUP_PAGE_INFO, m_infoEdit);
}

// The order matters: the base class binds the list control through DoDataExchange, FindPageOwners
// supplies the document, and InitializeTexts adds the check box style and the column that
// InitializeControls relies on when it fills the rows.
BOOL CMainBackupPage::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    FindPageOwners(this, m_parentView, m_parentFrame, m_document);
    InitializeTexts();
    InitializeControls();
    EnableToolTips(TRUE);
    return TRUE;
}

void CMainBackupPage::InitializeTexts()
{
    m_listTitle.SubclassDlgItem(IDC_BACKUP_PAGE_LIST_TITLE, this);
    m_infoTitle.SubclassDlgItem(IDC_BACKUP_PAGE_INFO_TITLE, this);
    SetItemTextWithToolTip(this, IDC_BACKUP_PAGE_LIST_TITLE, Key("IDS_BACKUP_FILE_SET_LIST_TITLE"));
    SetItemTextWithToolTip(this, IDC_BACKUP_PAGE_LIST, Key("IDS_BACKUP_FILE_SET_LIST_CTRL"));
    SetItemTextWithToolTip(this, IDC_BACKUP_PAGE_INFO_TITLE, Key("IDS_BACKUP_FILE_SET_INFO_TITLE"));
    SetItemTextWithToolTip(this, IDC_BACKUP_PAGE_INFO, Key("IDS_BACKUP_FILE_SET_INFO_CTRL"));
    // The check box style has to be on before rows are ticked, because SetCheck works through the
    // state images this style brings.
    m_fileSetList.SetExtendedStyle(m_fileSetList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT |
                                   LVS_EX_DOUBLEBUFFER);
    m_fileSetList.InsertColumn(0, "");
    m_autosizeItems.AddItem(this, IDC_BACKUP_PAGE_LIST_TITLE, 3);
    m_autosizeItems.AddItem(this, IDC_BACKUP_PAGE_LIST, 15);
    m_autosizeItems.AddItem(this, IDC_BACKUP_PAGE_INFO_TITLE, 6);
    m_autosizeItems.AddItem(this, IDC_BACKUP_PAGE_INFO, 14);
}

// Rebuilds the list from the document. It starts by clearing the rows and m_counted, so it can be
// called again, also after the sets have been replaced.
void CMainBackupPage::InitializeControls()
{
    if (m_fileSetList.GetSafeHwnd() == NULL)
        return;
    // Inserting and ticking rows raises change notifications. A row is unticked when it is
    // inserted, so OnListItemChanged would take that for the user's choice and clear set->enabled
    // before SetCheck reads it.
    m_filling = TRUE;
    m_fileSetList.DeleteAllItems();
    m_counted.RemoveAll();
    if (m_document != NULL && m_document->fileSets != NULL) {
        for (int i = 0; i < m_document->fileSets->GetCount(); ++i) {
            CFileSetInfoClass* set = m_document->fileSets->GetAt(i);
            const int item = m_fileSetList.InsertItem(m_fileSetList.GetItemCount(), set->name);
            m_fileSetList.SetCheck(item, set->enabled);
            AutoSizeListColumn(&m_fileSetList, 0);
            // Counting a large unticked set (the documents folder of a new set) would hold up the
            // window; it is counted once it is ticked.
            if (set->enabled)
                CountSet(set);
        }
    }
    m_filling = FALSE;
    if (m_fileSetList.GetItemCount() > 0)
        SelectListItem(&m_fileSetList, 0);
    // Called directly because an empty list selects no row and would leave the old description in
    // place.
    RefreshInfo();
    UpdateButtons();
    // Filling the page is not an edit, so the flag is cleared once the rows and the selection are
    // in place.
    if (m_document != NULL)
        m_document->changesPending = FALSE;
}

// Copies the ticks of all rows into the sets. The loop stops at the shorter of list and array, so
// a row without a set is skipped.
void CMainBackupPage::SaveFileSetChecks()
{
    if (m_document == NULL || m_document->fileSets == NULL || m_fileSetList.GetSafeHwnd() == NULL)
        return;
    for (int i = 0; i < m_fileSetList.GetItemCount() && i < m_document->fileSets->GetCount(); ++i)
        m_document->fileSets->GetAt(i)->enabled = m_fileSetList.GetCheck(i);
}

void CMainBackupPage::CountSet(CFileSetInfoClass* set)
{
    // The map serves as a set of pointers: only the presence of the key matters, and the value is
    // the same pointer merely to fill the slot.
    ComputeTotals(*set);
    m_counted.SetAt(set, set);
}

// Starts from zero and adds up the source paths one by one, so a path listed twice counts twice.
// It leaves m_counted alone, which lets OnEditSet run it on a temporary copy.
void CMainBackupPage::ComputeTotals(CFileSetInfoClass& set)
{
    set.totalBytes = 0;
    set.totalFiles = 0;
    for (int i = 0; i < set.sourcePaths.GetSize(); ++i) {
        unsigned __int64 bytes = 0, files = 0;
        GetFolderSize(set.sourcePaths[i], bytes, files, TRUE, CountFilteredFile, &set.filter);
        set.totalBytes += bytes;
        set.totalFiles += files;
    }
}

CString CMainBackupPage::MakeNewSetName(const CString& base, const CStringArray& names)
{
    CString name = base;
    // The plain base name is tried first, then numbers from 1. With "Set" and "Set 1" taken, the
    // loop formats "Set 1", finds it too, formats "Set 2" and stops. The list is finite, so a free
    // name turns up.
    for (int n = 1; FindInStringArray(names, name, 0, TRUE) >= 0; ++n)
        name.Format("%s %d", (LPCTSTR)base, n);
    return name;
}

// Builds the description from placeholder texts: name, size, source paths, then the enabled filter
// parts. Pass FALSE for withSize when the set has not been counted, so that totals which were
// never computed are not shown.
CString CMainBackupPage::BuildFileSetInfo(const CFileSetInfoClass& set, BOOL withSize)
{
    CString text = LoadMapStringWith("IDS_BACKUP_FILE_SET_INFO_NAME", "--FILE SET NAME--", set.name);
    CString size = Key("IDS_BACKUP_FILE_SET_INFO_SIZE");
    CString count;
    Int64ToCString(count, (__int64)set.totalFiles);
    ReplacePlaceholder(size, "--TOTAL SIZE--", FormatSizeText((__int64)set.totalBytes, -1), FALSE);
    ReplacePlaceholder(size, "--TOTAL BYTES--", FormatSizeText((__int64)set.totalBytes, 0), FALSE);
    ReplacePlaceholder(size, "--TOTAL COUNT--", count, FALSE);
    if (withSize)
        text += size;
    for (int i = 0; i < set.sourcePaths.GetSize(); ++i)
        text += LoadMapStringWith("IDS_BACKUP_FILE_SET_INFO_PATH", "--FILE PATH--", set.sourcePaths[i]);

    const CFilterInfoClass& f = set.filter;
    if (f.nameEnabled || f.createdEnabled || f.modifiedEnabled || f.extensionEnabled || f.sizeEnabled)
        text += Key("IDS_BACKUP_FILE_SET_INFO_FILTER");
    if (f.nameEnabled)
        text += LoadMapStringWith("IDS_BACKUP_FILE_SET_INFO_FILTER_NAME", "--FILTER NAME--", f.namePattern);
    if (f.createdEnabled)
        AppendDateRange(text, "IDS_BACKUP_FILE_SET_INFO_FILTER_CD", "IDS_BACKUP_FILE_SET_INFO_FILTER_CD_FROM",
                        "IDS_BACKUP_FILE_SET_INFO_FILTER_CD_TO", f.createdFromEnabled, f.createdFrom,
                        f.createdToEnabled, f.createdTo);
    if (f.modifiedEnabled)
        AppendDateRange(text, "IDS_BACKUP_FILE_SET_INFO_FILTER_MD", "IDS_BACKUP_FILE_SET_INFO_FILTER_MD_FROM",
                        "IDS_BACKUP_FILE_SET_INFO_FILTER_MD_TO", f.modifiedFromEnabled, f.modifiedFrom,
                        f.modifiedToEnabled, f.modifiedTo);
    if (f.extensionEnabled) {
        BOOL first = TRUE;
        for (int i = 0; i < f.GetGroupCount(); ++i) {
            const CExtensionInfoClass* group = f.GetGroup(i);
            if (group == NULL || !group->selected)
                continue;
            // The include or exclude heading is written with the first selected group. If the
            // extension filter is on but no group is selected, neither heading nor groups appear.
            if (first)
                text += Key(f.extensionInclude ? "IDS_BACKUP_FILE_SET_INFO_FILTER_EXTENSION_INCLUDE"
                                               : "IDS_BACKUP_FILE_SET_INFO_FILTER_EXTENSION_EXCLUDE");
            first = FALSE;
            text += LoadMapStringWith("IDS_BACKUP_FILE_SET_INFO_FILTER_EXTENSION_GROUP", "--EXTENSION GROUP--",
                            CBackupWizardPage2::FormatExtensionGroupText(*group));
        }
    }
    if (f.sizeEnabled) {
        CString line = Key("IDS_BACKUP_FILE_SET_INFO_FILTER_SIZE"), value;
        Int64ToCString(value, (__int64)f.sizeValue);
        // The stored comparison and unit are line indexes into the texts named here, so the order
        // of lines in those texts must match the stored values.
        ReplacePlaceholder(line, "--CONDITION--", LineOf("IDS_BW_2_FILTER_SIZE_CONDITION", f.sizeComparison), FALSE);
        ReplacePlaceholder(line, "--SIZE--", value, FALSE);
        ReplacePlaceholder(line, "--UNIT--", LineOf("IDS_BW_2_FILTER_SIZE_UNIT", f.sizeUnit), FALSE);
        text += line;
    }
    return text;
}

// Describes a set only when exactly one row is selected; with none or several the box is emptied.
// The lookup in m_counted doubles as the withSize argument.
void CMainBackupPage::RefreshInfo()
{
    CString text;
    if (m_document != NULL && m_fileSetList.GetSelectedCount() == 1) {
        POSITION pos = m_fileSetList.GetFirstSelectedItemPosition();
        const int item = m_fileSetList.GetNextSelectedItem(pos);
        void* known = NULL;
        if (item >= 0 && item < m_document->fileSets->GetCount()) {
            CFileSetInfoClass* set = m_document->fileSets->GetAt(item);
            text = BuildFileSetInfo(*set, m_counted.Lookup(set, known));
        }
    }
    m_infoEdit.SetWindowText(text);
}

void CMainBackupPage::UpdateButtons()
{
    NotifyPageParent(this, WM_PAGE_UPDATE_COMMAND_BUTTONS);
}

void CMainBackupPage::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_fileSetList.GetItemCount() > 0 && m_fileSetList.GetSelectedCount() > 0)
        OnEditSet();
}

// Arrives for selection changes as well as for ticks. The two are told apart by comparing the
// row's check box with set->enabled: if they agree, only the description and buttons needed
// updating.
void CMainBackupPage::OnListItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (m_filling)
        return;
    RefreshInfo();
    UpdateButtons();
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (m_document == NULL || change->iItem < 0 || change->iItem >= m_document->fileSets->GetCount())
        return;
    CFileSetInfoClass* set = m_document->fileSets->GetAt(change->iItem);
    const BOOL checked = m_fileSetList.GetCheck(change->iItem);
    // Both sides are reduced to true or false first, since two BOOL values can both mean true and
    // still differ as numbers.
    if ((checked != FALSE) != (set->enabled != FALSE)) {
        set->enabled = checked;
        m_document->changesPending = TRUE;
        void* known = NULL;
        // Only the first tick of a set pays for the folder walk; later ticks reuse the totals. The
        // description is then built again, because the one made above had no size yet.
        if (checked && !m_counted.Lookup(set, known)) {
            CWaitCursor wait;
            CountSet(set);
            RefreshInfo();
        }
    }
}

void CMainBackupPage::OnListKillFocus(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateButtons();
}

void CMainBackupPage::OnListSetFocus(NMHDR*, LRESULT* result)
{
    *result = 0;
    RefreshInfo();
    UpdateButtons();
}

// The new set belongs to this method until the wizard is confirmed. On cancel it is deleted; on OK
// the document's array takes it over.
void CMainBackupPage::OnNewSet()
{
    if (m_document == NULL)
        return;
    CFileSetInfoClass* set = new CFileSetInfoClass;
    CStringArray names;
    for (int i = 0; i < m_document->fileSets->GetCount(); ++i)
        names.Add(m_document->fileSets->GetAt(i)->name);
    set->name = MakeNewSetName(Key("IDS_BW_1_DEFAULT_FILE_NAME"), names);
    CBackupWizardDialog wizard(set, &names, m_parentView);
    if (wizard.DoModal() != IDOK) {
        delete set;
    } else {
        // The set is counted and put in the array before its row exists. Inserting and ticking the
        // row trigger OnListItemChanged, which looks the set up by row number and would otherwise
        // count it itself.
        CountSet(set);
        m_document->fileSets->sets.Add(set);
        const int item = m_fileSetList.InsertItem(m_fileSetList.GetItemCount(), set->name);
        AutoSizeListColumn(&m_fileSetList, 0);
        DeselectAllListItems(&m_fileSetList);
        SelectListItem(&m_fileSetList, item);
        // The handler carries this tick over to set->enabled, so a new set ends up enabled even if
        // inserting the unticked row had just cleared it.
        m_fileSetList.SetCheck(item, TRUE);
        m_fileSetList.SetFocus();
        m_document->changesPending = TRUE;
    }
    RefreshInfo();
    UpdateButtons();
}

// The wizard works on a copy, so cancelling leaves the document's set as it was. With several rows
// selected, the first one is edited.
void CMainBackupPage::OnEditSet()
{
    if (m_document == NULL)
        return;
    POSITION pos = m_fileSetList.GetFirstSelectedItemPosition();
    const int item = pos != NULL ? m_fileSetList.GetNextSelectedItem(pos) : -1;
    if (item < 0 || item >= m_document->fileSets->GetCount())
        return;
    CFileSetInfoClass* set = m_document->fileSets->GetAt(item);
    CFileSetInfoClass copy;
    copy = *set;
    // The totals are assigned by hand here and again when writing back, so they do not depend on
    // what the assignment operator covers.
    copy.totalBytes = set->totalBytes;
    copy.totalFiles = set->totalFiles;
    CStringArray names;
    // The edited set's own name is left out, so that names holds only those of the other sets.
    for (int i = 0; i < m_document->fileSets->GetCount(); ++i)
        if (i != item)
            names.Add(m_document->fileSets->GetAt(i)->name);
    CBackupWizardDialog wizard(&copy, &names, m_parentView);
    if (wizard.DoModal() == IDOK) {
        // Paths and filter may have changed, so the old totals no longer hold. The result is then
        // assigned into the existing object instead of replacing it, which keeps the pointer in
        // the array and in m_counted valid.
        ComputeTotals(copy);
        *set = copy;
        set->totalBytes = copy.totalBytes;
        set->totalFiles = copy.totalFiles;
        // An edited set has fresh totals even when it is unticked, so its size is shown from now
        // on and a later tick does not count it again.
        m_counted.SetAt(set, set);
        m_fileSetList.SetItemText(item, 0, set->name);
        AutoSizeListColumn(&m_fileSetList, 0);
        DeselectAllListItems(&m_fileSetList);
        SelectListItem(&m_fileSetList, item);
        m_fileSetList.SetFocus();
        m_document->changesPending = TRUE;
    }
    RefreshInfo();
    UpdateButtons();
}

// Collects the selected row numbers and quoted names first, asks once for all of them, and changes
// nothing unless the user agrees.
void CMainBackupPage::OnDeleteSets()
{
    if (m_document == NULL || m_fileSetList.GetSelectedCount() == 0)
        return;
    CUIntArray items;
    CString list;
    POSITION pos = m_fileSetList.GetFirstSelectedItemPosition();
    while (pos != NULL) {
        const int item = m_fileSetList.GetNextSelectedItem(pos);
        if (item >= m_document->fileSets->GetCount())
            continue;
        items.Add(item);
        if (!list.IsEmpty())
            list += ", ";
        list += "\"" + m_document->fileSets->GetAt(item)->name + "\"";
    }
    if (MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_ASK_DELETE_BACKUP_FILE_SET", "--BACKUP SET LIST--", list,
                               MB_OKCANCEL, (UINT)-1) != IDOK) {
        UpdateButtons();
        return;
    }
    // Inside the loop the list is briefly one row shorter than the array, so row numbers do not
    // match and notifications must be ignored.
    m_filling = TRUE;
    // The numbers were collected in ascending order and are removed from the back, so those still
    // to come stay valid. For rows 1 and 3, removing 1 first would turn row 3 into row 2.
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
        m_fileSetList.DeleteItem((int)items[i]);
        CObject* removed = m_document->fileSets->sets.m_array[(int)items[i]];
        // The key must go before the object is deleted: a later set could be allocated at the same
        // address and would then pass for already counted.
        m_counted.RemoveKey(removed);
        m_document->fileSets->sets.m_array.RemoveAt((int)items[i]);
        delete removed;
    }
    m_filling = FALSE;
    AutoSizeListColumn(&m_fileSetList, 0);
    // Selects the row that moved into the first deleted place, or the last row if the end was cut
    // off. Of five rows, deleting 1 and 3 selects row 1; deleting 3 and 4 leaves three rows and
    // selects row 2.
    const int first = items.GetSize() > 0 ? (int)items[0] : 0;
    if (first < m_fileSetList.GetItemCount())
        SelectListItem(&m_fileSetList, first);
    else if (m_fileSetList.GetItemCount() > 0)
        SelectListItem(&m_fileSetList, m_fileSetList.GetItemCount() - 1);
    m_document->changesPending = TRUE;
    RefreshInfo();
    UpdateButtons();
}

// The dialog edits a copy of the destination. On OK only the kind and the hard disk path are
// written back; the other destination fields in the document keep their values.
void CMainBackupPage::OnDestination()
{
    if (m_document == NULL)
        return;
    CDestinationClass copy;
    copy = m_document->backupInfo->destination;
    const BOOL earlier = m_document->openedFromFile;
    // The recorder count and the name of the application's selected recorder.
    CString recorderName;
    // There may be no page host, no selected drive, or a drive with a negative number. In each
    // case recorder stays NULL and the dialog receives an empty name.
    const DriveInfoClass* selected = GetPageHost() != NULL ? GetPageHost()->SelectedDrive() : NULL;
    const DriveClass* recorder =
        selected != NULL && selected->m_nDriveNumber >= 0 ? DriveClass::FindDriveById(selected->m_nDriveNumber) : NULL;
    if (recorder != NULL)
        recorder->GetDisplayName(recorderName);
    CBackupDestinationDialog dialog(&copy, earlier, DriveClass::GetDriveCount(), recorderName, m_parentView);
    if (dialog.DoModal() == IDOK) {
        m_document->backupInfo->destination.kind = copy.kind;
        m_document->backupInfo->destination.hardDiskPath = copy.hardDiskPath;
        NotifyPageParent(this, WM_PAGE_UPDATE_STATUS_TEXT);
        RefreshInfo();
    }
    UpdateButtons();
}
