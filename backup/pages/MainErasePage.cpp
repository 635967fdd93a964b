/*
 * Lets the user choose a blanking mode and erases the disc in the selected recorder, or moves its
 * tray. One job record, m_job, is shared by the handlers: the mode buttons write its erase mode,
 * and the start adds the drive before handing it to the worker through the page host. Controls
 * must be attached and texts set before the first mode is selected. Start and eject each look the
 * recorder up afresh, and the start also clears the host's idle flag while it runs.
 */
#include "MainErasePage.h"

#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "OvEngineClass.h"
#include "PageHost.h"
#include "RecorderTray.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kCancelButton = CCustomMessageBox::kButton1;
const int kOkButton = CCustomMessageBox::kButton2;
const int kWarningIcon = 32515;

DriveInfoClass* SelectedDrive(PageHost* host)
{
    return host != NULL ? host->SelectedDrive() : NULL;
}

void SetIdle(PageHost* host, BOOL idle)
{
    if (host != NULL)
        host->SetIdle(idle);
}

// The DriveClass of the application's selected recorder, NULL when there is none.
DriveClass* FindSelectedDrive(PageHost* host)
{
    // A missing host, no selection and a negative drive number all come back as NULL, so callers
    // need just one test.
    const DriveInfoClass* info = SelectedDrive(host);
    if (info == NULL || info->m_nDriveNumber < 0)
        return NULL;
    return DriveClass::FindDriveById(info->m_nDriveNumber);
}

// Deselects the recorder (when selected) and sets the idle flag on every way out of the start.
class EraseStartScope
{
public:
    explicit EraseStartScope(PageHost* host) : m_drive(NULL), m_host(host) { SetIdle(m_host, FALSE); }
    // The recorder is let go before the idle flag returns to TRUE, so the host is not told it is
    // idle while the recorder is still held.
    ~EraseStartScope()
    {
        if (m_drive != NULL)
            m_drive->DeselectRecorder();
        SetIdle(m_host, TRUE);
    }
    // Stays NULL until the start hands a recorder over; NULL makes the destructor skip the
    // deselection.
    DriveClass* m_drive;

private:
    PageHost* m_host;
};
}

BEGIN_MESSAGE_MAP(CMainErasePage, CTabBaseDialog)
    ON_WM_PAINT()
    ON_COMMAND(IDC_ERASE_MINIMUM_BUTTON, OnSelectMinimumBlanking)
    ON_COMMAND(IDC_ERASE_FULL_BUTTON, OnSelectFullBlanking)
    ON_COMMAND(ID_ERASE_PAGE_START, OnStartErase)
    ON_COMMAND(ID_ERASE_PAGE_EJECT, OnEjectTray)
END_MESSAGE_MAP()

CMainErasePage::CMainErasePage()
    : CTabBaseDialog(IDD_MAIN_ERASE_PAGE, NULL), m_parentView(NULL), m_textsInitialized(FALSE)
{
    m_eraseBackground = FALSE;
}

CMainErasePage::~CMainErasePage()
{
}

void CMainErasePage::DoDataExchange(CDataExchange* pDX)
{
    CTabBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ERASE_INFO_EDIT, m_information);
}

BOOL CMainErasePage::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    m_parentView = GetParent();
    // The order matters: InitializeControls does nothing until InitializeTexts has set
    // m_textsInitialized.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CMainErasePage::InitializeTexts()
{
    // Attaching comes first because UpdateDriveName, called below, returns at once while
    // m_driveName has no window.
    m_driveTitle.SubclassDlgItem(IDC_ERASE_DRIVE_TITLE, this);
    m_driveName.SubclassDlgItem(IDC_ERASE_DRIVE_NAME, this);
    m_modeTitle.SubclassDlgItem(IDC_ERASE_MODE_TITLE, this);
    m_informationTitle.SubclassDlgItem(IDC_ERASE_INFO_TITLE, this);
    m_minimumButton.SubclassDlgItem(IDC_ERASE_MINIMUM_BUTTON, this);
    m_fullButton.SubclassDlgItem(IDC_ERASE_FULL_BUTTON, this);
    m_minimumLabel.SubclassDlgItem(IDC_ERASE_MINIMUM_LABEL, this);
    m_fullLabel.SubclassDlgItem(IDC_ERASE_FULL_LABEL, this);
    // Label and button are linked in both directions, so a further mode would need both calls as
    // well as its own handling in SelectMode and UpdateInformation.
    m_minimumLabel.SetButtonId(IDC_ERASE_MINIMUM_BUTTON);
    m_minimumButton.SetLabelId(IDC_ERASE_MINIMUM_LABEL);
    m_fullLabel.SetButtonId(IDC_ERASE_FULL_BUTTON);
    m_fullButton.SetLabelId(IDC_ERASE_FULL_LABEL);

    UpdateDriveName();
    // SelectMode ignores a mode that is already held, so this starting value must differ from
    // kEraseMinimumBlanking; otherwise the first selection would leave the buttons and the
    // information text untouched.
    m_job.eraseMode = 0;
    SetItemTextWithToolTip(this, IDC_ERASE_DRIVE_TITLE, LoadMapString("IDS_ERASE_DRIVE_TITLE"));
    SetItemTextWithToolTip(this, IDC_ERASE_MODE_TITLE, LoadMapString("IDS_ERASE_MODE_TITLE"));
    SetItemTextWithToolTip(this, IDC_ERASE_MINIMUM_LABEL, LoadMapString("IDS_ERASE_HIGH_SPEED_RADIO"));
    SetItemTextWithToolTip(this, IDC_ERASE_FULL_LABEL, LoadMapString("IDS_ERASE_LOW_SPEED_RADIO"));
    SetItemTextWithToolTip(this, IDC_ERASE_INFO_TITLE, LoadMapString("IDS_ERASE_INFORMATION_TITLE"));
    SetItemTextWithToolTip(this, IDC_ERASE_INFO_EDIT, LoadMapString("IDS_ERASE_INFORMATION_EDIT"));

    const int kept = 3;
    const int wide = 11;
    const int stretched = 15;
    const int keptIds[] = {IDC_ERASE_DRIVE_TITLE, IDC_ERASE_MODE_TITLE, IDC_ERASE_MINIMUM_BUTTON, IDC_ERASE_FULL_BUTTON,
                           IDC_ERASE_INFO_TITLE};
    for (int id : keptIds)
        m_autosizeItems.AddItem(this, id, kept);
    const int wideIds[] = {IDC_ERASE_DRIVE_NAME, IDC_ERASE_MINIMUM_LABEL, IDC_ERASE_FULL_LABEL};
    for (int id : wideIds)
        m_autosizeItems.AddItem(this, id, wide);
    m_autosizeItems.AddItem(this, IDC_ERASE_INFO_EDIT, stretched);

    if (DriveClass::GetDriveCount() == 0) {
        // The labels follow their buttons.
        m_minimumButton.EnableWindow(FALSE);
        m_fullButton.EnableWindow(FALSE);
    }
    m_textsInitialized = TRUE;
}

void CMainErasePage::InitializeControls()
{
    if (!m_textsInitialized)
        return;
    SelectMode(kEraseMinimumBlanking);
}

void CMainErasePage::OnPaint()
{
    // The view paints the page's background; the controls paint themselves.
    CPaintDC dc(this);
}

void CMainErasePage::SelectMode(int mode)
{
    if (m_job.eraseMode == mode)
        return;
    m_job.eraseMode = mode;
    // Both buttons are written on each change, so checking one clears the other.
    m_minimumButton.SendMessage(BM_SETCHECK, mode == kEraseMinimumBlanking ? BST_CHECKED : BST_UNCHECKED, 0);
    m_fullButton.SendMessage(BM_SETCHECK, mode == kEraseFullBlanking ? BST_CHECKED : BST_UNCHECKED, 0);
    UpdateInformation();
}

void CMainErasePage::OnSelectMinimumBlanking()
{
    SelectMode(kEraseMinimumBlanking);
}

void CMainErasePage::OnSelectFullBlanking()
{
    SelectMode(kEraseFullBlanking);
}

void CMainErasePage::UpdateInformation()
{
    // The drive count is tested first, so without a recorder the mode texts do not show. A mode
    // that is neither of the two leaves key NULL and empties the field.
    const char* key = NULL;
    if (DriveClass::GetDriveCount() == 0)
        key = "IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND";
    else if (m_job.eraseMode == kEraseMinimumBlanking)
        key = "IDS_ERASE_INFORMATION_HIGH_SPEED";
    else if (m_job.eraseMode == kEraseFullBlanking)
        key = "IDS_ERASE_INFORMATION_LOW_SPEED";
    m_information.SetWindowText(key != NULL ? LoadMapString(key) : CString());
}

void CMainErasePage::UpdateDriveName()
{
    if (m_driveName.GetSafeHwnd() == NULL)
        return;
    CString name;
    const DriveInfoClass* info = SelectedDrive(GetPageHost());
    // No recorder at all gives the message text; recorders without a selection leave name empty,
    // which blanks the label.
    if (DriveClass::GetDriveCount() == 0)
        name = LoadMapString("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND");
    else if (info != NULL)
        name = info->m_pName->GetString();
    SetControlTextWithToolTip(this, &m_driveName, name);
    // The transparent label repaints its background only when shown again.
    if (m_driveName.IsWindowVisible()) {
        m_driveName.ShowWindow(SW_HIDE);
        m_driveName.ShowWindow(SW_SHOW);
    }
}

void CMainErasePage::OnStartErase()
{
    // Declared first so that each return below, a refused question included, sets the idle flag
    // again.
    EraseStartScope scope(GetPageHost());
    DriveClass* drive = FindSelectedDrive(GetPageHost());
    if (drive == NULL) {
        MessageBoxByKey("IDS_MESSAGEBOX_ERASE_JOB_DRIVE_NOT_SELECTED", NULL, MB_OK | MB_ICONWARNING, 0);
        return;
    }
    CString name;
    drive->GetDisplayName(name);
    CustomMessageBoxParamClass ask;
    ask.m_messageKey = "IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE";
    ask.m_placeholderName = "--RECORDER NAME--";
    ask.m_placeholderValue = name;
    ask.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    ask.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    ask.m_systemIconId = kWarningIcon;
    // Enter and Escape both cancel, so erasing takes an explicit choice of the OK button.
    ask.m_enterButtonId = kCancelButton;
    ask.m_escapeButtonId = kCancelButton;
    scope.m_drive = drive;
    if (ShowCustomMessageBox(ask).m_button != kOkButton)
        return;
    if (!drive->SelectRecorder()) {
        MessageBoxByKey("IDS_MESSAGEBOX_ERASE_JOB_DRIVE_NOT_SELECTED", NULL, MB_OK | MB_ICONWARNING, 0);
        return;
    }
    // The scope deselects the recorder when this function returns, so the erase must be finished
    // by the time RunJob comes back.
    m_job.driveInfo = SelectedDrive(GetPageHost());
    if (GetPageHost() != NULL)
        GetPageHost()->RunJob(EraseThreadProc, &m_job);
}

void CMainErasePage::OnEjectTray()
{
    DriveClass* drive = FindSelectedDrive(GetPageHost());
    if (drive == NULL) {
        MessageBoxByKey("IDS_MESSAGEBOX_ERASE_JOB_DRIVE_NOT_SELECTED", NULL, MB_OK | MB_ICONWARNING, 0);
        return;
    }
    // Selection and release are paired by hand here: a failed selection leaves without a message
    // and without deselecting, while after a successful one the release has to follow the tray
    // call.
    if (!drive->SelectRecorder())
        return;
    ToggleRecorderTrayKeepingLock(*drive);
    drive->DeselectRecorder();
}
