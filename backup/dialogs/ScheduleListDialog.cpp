#include "ScheduleListDialog.h"

#include "CConvertDataInstanceEntryClass.h"
#include "ControlHelpers.h"
#include "DaemonControl.h"
#include "FileSystem.h"
#include "ScheduleArrayClass.h"
#include "ScheduleId.h"
#include "ScheduleInfoClass.h"
#include "ScheduleListTexts.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "ScheduleWizardDialog.h"
#include "SingletonClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const UINT_PTR kStartTimer = 100;
const UINT kStartTimerPeriod = 10;

DateInfoClass LocalNow()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return MakeDateInfoFromSystemTime(now);
}

void PrepareList(CListCtrl& list, DWORD extendedStyle)
{
    if (SingletonClass::GetInstance()->IsGlobalNamespaceOS())
        extendedStyle |= LVS_EX_DOUBLEBUFFER;
    list.SetExtendedStyle(list.GetExtendedStyle() | extendedStyle);
    list.InsertColumn(0, "", LVCFMT_LEFT, 100);
}
}

BEGIN_MESSAGE_MAP(CScheduleListDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_SCHEDULE_LIST_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SCHEDULE_LIST_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_SCHEDULE_LIST_DELETE, OnDelete)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SCHEDULE_LIST_SET_LIST, OnScheduleItemChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_SCHEDULE_LIST_SET_LIST, OnScheduleDoubleClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SCHEDULE_LIST_EXECUTE_LIST, OnExecuteItemChanged)
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CScheduleListDialog::CScheduleListDialog()
    : CAutosizingDialog(IDD_SCHEDULE_LIST_DIALOG, NULL, IDR_MAINFRAME, TRUE, "ScheduleListDialog"),
      m_keyPath(GetScheduleRegistryKeyPath()),
      m_daemonPath(GetModuleFolder() + GetScheduleProductName() + " Daemon.exe"),
      m_chooseDocument(NULL),
      m_pfnUpdateDaemon(UpdateDaemonAfterScheduleSave),
      m_changed(FALSE),
      m_fillingList(FALSE)
{
}

CScheduleListDialog::~CScheduleListDialog()
{
}

void CScheduleListDialog::DoDataExchange(CDataExchange* dx)
{
    CAutosizingDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCHEDULE_LIST_SET_LIST, m_scheduleList);
    DDX_Control(dx, IDC_SCHEDULE_LIST_EXECUTE_LIST, m_executeList);
}

BOOL CScheduleListDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CScheduleListDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_SCHEDULE_LIST_DIALOG"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_SCHEDULE_LIST_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_SCHEDULE_LIST_CANCEL_BUTTON"));
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_SET_TITLE, LoadMapString("IDS_SCHEDULE_LIST_SET_TITLE"));
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_SET_LIST, LoadMapString("IDS_SCHEDULE_LIST_SET_LISTBOX"));
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_EXECUTE_TITLE, LoadMapString("IDS_SCHEDULE_LIST_EXECUTE_TITLE"));
    CString runs;
    GetUIString(runs, 0, "IDS_SCHEDULE_LIST_EXECUTE_LISTBOX");
    ReplacePlaceholder(runs, "--TIMES--", "32", FALSE);
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_EXECUTE_LIST, runs);
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_ADD, LoadMapString("IDS_SCHEDULE_LIST_ADD_BUTTON"));
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_EDIT, LoadMapString("IDS_SCHEDULE_LIST_EDIT_BUTTON"));
    SetItemTextWithToolTip(this, IDC_SCHEDULE_LIST_DELETE, LoadMapString("IDS_SCHEDULE_LIST_DELETE_BUTTON"));

    PrepareList(m_scheduleList, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_scheduleList.SetEmptyHint(LoadMapString("IDS_SCHEDULE_LIST_EMPTY"));
    PrepareList(m_executeList, LVS_EX_FULLROWSELECT);

    const int gap = GetItemGap(IDOK, IDCANCEL);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    EqualizeItemWidths(buttons, 1);
    PlaceItemBeside(IDOK, IDCANCEL, 1, gap);

    const UINT top = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    const UINT right = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDOK, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_SET_TITLE, top);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_SET_LIST, top);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_EXECUTE_TITLE, top);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_EXECUTE_LIST, top | CAutosizingDlgItem::kBottom);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_ADD, right);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_EDIT, right);
    m_autosizeItems.AddItem(this, IDC_SCHEDULE_LIST_DELETE, right);
}

void CScheduleListDialog::InitializeControls()
{
    m_fillingList = TRUE;
    m_scheduleList.DeleteAllItems();
    const BOOL locked = AcquireScheduleAccess(kScheduleOwnerApplication, m_keyPath);
    const BOOL loaded = m_holder.LoadSchedulesFromRegistry(m_keyPath);
    if (locked)
        ReleaseScheduleAccess(kScheduleOwnerApplication, m_keyPath);

    ScheduleArrayClass& schedules = m_holder.m_schedules;
    if (loaded)
    {
        for (int i = 0; i < schedules.GetSize(); ++i)
        {
            const ScheduleInfoClass* schedule = schedules.GetAt(i);
            const int line = m_scheduleList.InsertItem(i, FormatScheduleDescription(*schedule));
            m_scheduleList.SetCheck(line, schedule->m_enabled != 0);
        }
        AutoSizeListColumn(&m_scheduleList, 0);
    }
    m_enabled.RemoveAll();
    m_idsAtOpen.RemoveAll();
    for (int i = 0; i < schedules.GetSize(); ++i)
    {
        m_enabled.Add(schedules.GetAt(i)->m_enabled ? 1 : 0);
        m_idsAtOpen.Add(schedules.GetAt(i)->m_scheduleId);
    }
    m_fillingList = FALSE;
    UpdateExecuteList();
    UpdateButtons();
    SetTimer(kStartTimer, kStartTimerPeriod, NULL);
}

void CScheduleListDialog::UpdateExecuteList()
{
    m_executeList.DeleteAllItems();
    CArray<ScheduleRunLine, const ScheduleRunLine&> lines;
    ComputeScheduleRuns(m_holder.m_schedules, m_enabled, LocalNow(), kScheduleRunListLines, lines);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        const ScheduleInfoClass* schedule = m_holder.m_schedules.GetAt(lines[i].scheduleIndex);
        m_executeList.InsertItem((int)i, FormatScheduleRunLine(*schedule, lines[i]));
    }
    AutoSizeListColumn(&m_executeList, 0);
}

void CScheduleListDialog::UpdateButtons()
{
    const int lines = m_scheduleList.GetItemCount();
    const UINT selected = m_scheduleList.GetSelectedCount();
    GetDlgItem(IDC_SCHEDULE_LIST_ADD)->EnableWindow(TRUE);
    GetDlgItem(IDC_SCHEDULE_LIST_EDIT)->EnableWindow(lines > 0 && selected == 1);
    GetDlgItem(IDC_SCHEDULE_LIST_DELETE)->EnableWindow(lines > 0 && selected >= 1);
}

void CScheduleListDialog::OnTimer(UINT_PTR id)
{
    if (id != kStartTimer)
    {
        CAutosizingDialog::OnTimer(id);
        return;
    }
    KillTimer(kStartTimer);
    if (m_holder.m_schedules.GetSize() != 0)
        return;
    if (!IsWindowVisible())
    {
        SetTimer(kStartTimer, kStartTimerPeriod, NULL);
        return;
    }
    OnAdd();
}

void CScheduleListDialog::CollectNames(CStringArray& names, int except) const
{
    names.RemoveAll();
    for (int i = 0; i < m_holder.m_schedules.GetSize(); ++i)
    {
        if (i != except)
            names.Add(static_cast<const CString&>(m_holder.m_schedules.GetAt(i)->m_name));
    }
}

void CScheduleListDialog::SelectOnly(int line)
{
    DeselectAllListItems(&m_scheduleList);
    if (line >= 0)
        SelectListItem(&m_scheduleList, line);
}

void CScheduleListDialog::OnAdd()
{
    CStringArray names;
    CollectNames(names, -1);
    ScheduleInfoClass schedule;
    schedule.m_scheduleId = GetUniqueScheduleId();
    schedule.m_enabled = TRUE;
    schedule.m_kind = SCHEDULE_KIND_DAILY;
    schedule.m_startDate = GetScheduleStartNow();
    schedule.m_finishDate.m_set = 0;
    schedule.m_lastRunDate.m_set = 0;
    schedule.m_skipPolicy = 2;
    schedule.m_removeAfterLastRun = TRUE;
    schedule.m_busyPolicy = 0;
    schedule.m_errorPolicy = 0;
    schedule.m_savePassword = 0;
    schedule.m_backupSetUniqueId = -1;
    schedule.m_backupSetSerialNumber = -1;
    schedule.m_encodeKind = kConvertKindNoEncryption;

    CScheduleWizardDialog wizard(&schedule, TRUE, &names, this);
    wizard.m_chooseDocument = m_chooseDocument;
    if (wizard.DoModal() != IDOK)
        return;

    const int index = m_holder.m_schedules.Add(new ScheduleInfoClass(schedule));
    m_fillingList = TRUE;
    const int line = m_scheduleList.InsertItem(index, FormatScheduleDescription(schedule));
    m_scheduleList.SetCheck(line, schedule.m_enabled != 0);
    m_enabled.Add(1);
    m_fillingList = FALSE;
    AutoSizeListColumn(&m_scheduleList, 0);
    SelectOnly(line);
    UpdateExecuteList();
    UpdateButtons();
    m_changed = TRUE;
}

void CScheduleListDialog::OnEdit()
{
    if (m_scheduleList.GetItemCount() == 0 || m_scheduleList.GetSelectedCount() != 1)
        return;
    const int line = m_scheduleList.GetNextItem(-1, LVNI_SELECTED);
    if (line < 0 || line >= m_holder.m_schedules.GetSize())
        return;
    CStringArray names;
    CollectNames(names, line);
    ScheduleInfoClass schedule(*m_holder.m_schedules.GetAt(line));
    CScheduleWizardDialog wizard(&schedule, FALSE, &names, this);
    wizard.m_chooseDocument = m_chooseDocument;
    if (wizard.DoModal() != IDOK)
        return;

    *m_holder.m_schedules.GetAt(line) = schedule;
    m_fillingList = TRUE;
    m_scheduleList.SetItemText(line, 0, FormatScheduleDescription(schedule));
    m_fillingList = FALSE;
    AutoSizeListColumn(&m_scheduleList, 0);
    SelectOnly(line);
    UpdateExecuteList();
    UpdateButtons();
    m_changed = TRUE;
}

void CScheduleListDialog::RemoveLine(int line)
{
    m_fillingList = TRUE;
    m_scheduleList.DeleteItem(line);
    m_fillingList = FALSE;
    m_holder.m_schedules.DeleteAt(line);
    m_enabled.RemoveAt(line);
}

void CScheduleListDialog::OnDelete()
{
    if (MessageBoxByKey("IDS_MESSAGEBOX_SCHEDULE_LIST_ASK_DELETE_SCHEDULE", NULL, MB_OKCANCEL, (UINT)-1) != IDOK)
        return;
    CUIntArray selected;
    for (int line = m_scheduleList.GetNextItem(-1, LVNI_SELECTED); line >= 0;
         line = m_scheduleList.GetNextItem(line, LVNI_SELECTED))
        selected.Add((UINT)line);
    if (selected.GetSize() == 0)
        return;
    const int highest = (int)selected[selected.GetSize() - 1];
    for (INT_PTR i = selected.GetSize() - 1; i >= 0; --i)
    {
        if ((int)selected[i] < m_holder.m_schedules.GetSize())
            RemoveLine((int)selected[i]);
    }
    AutoSizeListColumn(&m_scheduleList, 0);
    const int count = m_scheduleList.GetItemCount();
    if (highest < count)
        SelectOnly(highest);
    else if (count > 0)
        SelectOnly(count - 1);
    UpdateExecuteList();
    UpdateButtons();
    m_changed = TRUE;
}

void CScheduleListDialog::OnScheduleItemChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_fillingList)
        return;
    BOOL changed = FALSE;
    const int lines = m_scheduleList.GetItemCount();
    for (int i = 0; i < lines && i < m_enabled.GetSize(); ++i)
    {
        const UINT state = m_scheduleList.GetCheck(i) ? 1 : 0;
        if (state != (m_enabled[i] != 0 ? 1u : 0u))
        {
            m_enabled[i] = state;
            changed = TRUE;
        }
    }
    if (changed)
        UpdateExecuteList();
    UpdateButtons();
}

void CScheduleListDialog::OnScheduleDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_scheduleList.GetItemCount() > 0 && m_scheduleList.GetSelectedCount() > 0)
        OnEdit();
}

void CScheduleListDialog::OnExecuteItemChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_executeList.GetSelectedCount() > 0 ||
        m_executeList.GetNextItem(-1, LVNI_FOCUSED) >= 0)
        DeselectAllListItems(&m_executeList);
}

BOOL CScheduleListDialog::SaveSchedules(BOOL& anyEnabled)
{
    ScheduleArrayClass& schedules = m_holder.m_schedules;
    const BOOL locked = AcquireScheduleAccess(kScheduleOwnerApplication, m_keyPath);

    // Take over the last runs and removals the daemon stored while the dialog was open.
    ScheduleHolderClass stored;
    if (stored.LoadSchedulesFromRegistry(m_keyPath))
    {
        CUIntArray removed;
        MergeStoredScheduleChanges(schedules, m_idsAtOpen, stored.m_schedules, removed);
        for (INT_PTR i = 0; i < removed.GetSize(); ++i)
            RemoveLine((int)removed[i]);
        m_idsAtOpen.RemoveAll();
        for (int i = 0; i < stored.m_schedules.GetSize(); ++i)
            m_idsAtOpen.Add(stored.m_schedules.GetAt(i)->m_scheduleId);
        if (removed.GetSize() > 0)
        {
            AutoSizeListColumn(&m_scheduleList, 0);
            UpdateExecuteList();
            UpdateButtons();
        }
    }

    anyEnabled = FALSE;
    for (int i = 0; i < schedules.GetSize(); ++i)
    {
        schedules.GetAt(i)->m_enabled = (i < m_enabled.GetSize() && m_enabled[i] != 0) ? TRUE : FALSE;
        anyEnabled = anyEnabled || schedules.GetAt(i)->m_enabled;
    }
    const BOOL saved = m_holder.SaveSchedulesToRegistry(m_keyPath);
    if (locked)
        ReleaseScheduleAccess(kScheduleOwnerApplication, m_keyPath);
    return saved;
}

void CScheduleListDialog::OnOK()
{
    BOOL anyEnabled = FALSE;
    if (!SaveSchedules(anyEnabled))
    {
        // Nothing is lost: the user may try again or cancel.
        MessageBoxByKey("IDS_MESSAGEBOX_SCHEDULE_LIST_SAVE_FAILED", NULL, MB_OK | MB_ICONEXCLAMATION, (UINT)-1);
        m_changed = TRUE;
        return;
    }
    if (m_pfnUpdateDaemon != NULL)
        m_pfnUpdateDaemon(anyEnabled, m_daemonPath);
    EndDialog(IDOK);
}

void CScheduleListDialog::OnCancel()
{
    if (m_changed &&
        MessageBoxByKey("IDS_MESSAGEBOX_SCHEDULE_LIST_CLOSE_WO_SAVING", NULL, MB_OKCANCEL, (UINT)-1) != IDOK)
        return;
    EndDialog(IDCANCEL);
}

BOOL CScheduleListDialog::OnEraseBkgnd(CDC* dc)
{
    const int saved = CTabBaseDialog::BeginClippedErase(this, dc);
    const BOOL result = CAutosizingDialog::OnEraseBkgnd(dc);
    CTabBaseDialog::EndClippedErase(dc, saved);
    return result;
}
