/*
 * Lets the user pick a recorder with its write speed, test write and buffer underrun setting. The
 * choices are collected in a private copy and reach the caller's object and the profile only on
 * OK. The dialog holds one recorder at a time, plus its disc when that is writable, and must
 * release both before taking another. Choosing a drive fits the copy to what the recorder can do,
 * then refreshes protection, speeds and test write in that order, because each step reads the
 * controls set by the one before.
 */
#include "SelectDriveDialog.h"

#include "DiscClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "OvEngineClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kLimitUsbSpeedEntry[] = "PreferenceLimitUsbSpeed";

// Rows 0, 1 and 3 to 8: a speed with none of them is offered only for DVD-RAM.
BOOL IsDvdRamOnly(const SpeedClass& entry)
{
    return !CWriteSpeedComboBox::IsListed(entry);
}

// Write mode the capability questions take: incremental when the object can, else disc at once.
int WriteModeOf(DriveBaseClass* object)
{
    // Test write support is asked for a particular write mode, so the drive and the disc each have
    // to be asked with the mode they themselves can use.
    return object->CanWriteIncrementally() ? 0 : 1;
}
}

BEGIN_MESSAGE_MAP(CSelectDriveDialog, CAutosizingDialog)
    ON_CBN_SELCHANGE(IDC_SELECT_DRIVE_DRIVE_LIST, OnSelchangeDrive)
    ON_CBN_SELCHANGE(IDC_SELECT_DRIVE_SPEED_LIST, OnSelchangeSpeed)
    ON_BN_CLICKED(IDC_SELECT_DRIVE_BURF_CHECK, OnBurfClicked)
    ON_BN_CLICKED(IDC_SELECT_DRIVE_TESTWRITE_OFF, OnTestWriteOff)
    ON_BN_CLICKED(IDC_SELECT_DRIVE_TESTWRITE_ON, OnTestWriteOn)
END_MESSAGE_MAP()

CSelectDriveDialog::CSelectDriveDialog(DriveInfoClass& target, CWnd* parent)
    : CAutosizingDialog(IDD_SELECT_DRIVE_DIALOG, parent, IDR_MAINFRAME, FALSE, NULL),
      m_pSettings(new DriveInfoClass), m_nShownIndex(-1), m_target(target), m_pDrive(NULL), m_pDisc(NULL)
{
    // Works on a copy, so that Cancel leaves the caller's settings untouched.
    m_pSettings->m_nDriveNumber = target.m_nDriveNumber;
    *m_pSettings->m_pName = target.m_pName->GetString();
    m_pSettings->m_nWriteSpeed = target.m_nWriteSpeed;
    m_pSettings->m_nTestWrite = target.m_nTestWrite;
    m_pSettings->m_bBufferUnderrun = target.m_bBufferUnderrun;
}

CSelectDriveDialog::~CSelectDriveDialog()
{
    // Gives back the disc and recorder still held, however the dialog was closed.
    ReleaseObject();
    delete m_pSettings;
}

void CSelectDriveDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_DRIVE_SPEED_LIST, m_speedList);
    DDX_Control(pDX, IDC_SELECT_DRIVE_BURF_CHECK, m_protectionCheck);
    DDX_Control(pDX, IDC_SELECT_DRIVE_DRIVE_LIST, m_driveList);
}

BOOL CSelectDriveDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CSelectDriveDialog::InitializeTexts()
{
    // The gaps are measured before any text or size changes, because the layout below restores
    // them after the items have been resized.
    const int buttonGap = GetItemGap(IDOK, IDCANCEL);
    const int labelGap = GetItemGap(IDC_SELECT_DRIVE_DRIVE_TITLE, IDC_SELECT_DRIVE_DRIVE_LIST);
    SetWindowText(LoadMapString("IDS_SELECT_DRIVE_DIALOG_WINDOW_TITLE"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_SELECT_DRIVE_DIALOG_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_SELECT_DRIVE_DIALOG_CANCEL_BUTTON"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_DRIVE_TITLE, LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_TITLE"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_TESTWRITE_TITLE,
                           LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_TESTWRITE_TITLE"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_TESTWRITE_ON, LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_TESTWRITE_ON"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_TESTWRITE_OFF,
                           LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_TESTWRITE_OFF"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_SPEED_TITLE,
                           LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_WRITESPEED_TITLE"));
    SetItemTextWithToolTip(this, IDC_SELECT_DRIVE_BURF_CHECK,
                           LoadMapString("IDS_SELECT_DRIVE_DIALOG_DRIVE_ENABLE_BURF_BUTTON"));

    CUIntArray buttons;
    buttons.Add(IDCANCEL);
    buttons.Add(IDOK);
    FitItemsToText(buttons, 1, -2);
    ArrangeItemsInRow(buttons, 1, buttonGap, 0x2FFFFFF);
    FitItemToText(IDC_SELECT_DRIVE_BURF_CHECK, 0, -1);

    CUIntArray labels;
    labels.Add(IDC_SELECT_DRIVE_DRIVE_TITLE);
    labels.Add(IDC_SELECT_DRIVE_TESTWRITE_TITLE);
    labels.Add(IDC_SELECT_DRIVE_SPEED_TITLE);
    // The labels are fitted to their texts and then made equally wide, so the controls placed
    // beside them line up in one column.
    FitItemsToText(labels, 0, 0);
    EqualizeItemWidths(labels, 0);
    PlaceItemBeside(IDC_SELECT_DRIVE_DRIVE_TITLE, IDC_SELECT_DRIVE_DRIVE_LIST, 2, labelGap);
    PlaceItemBeside(IDC_SELECT_DRIVE_TESTWRITE_TITLE, IDC_SELECT_DRIVE_TESTWRITE_ON, 2, labelGap);
    PlaceItemBeside(IDC_SELECT_DRIVE_TESTWRITE_TITLE, IDC_SELECT_DRIVE_TESTWRITE_OFF, 2, labelGap);
    PlaceItemBeside(IDC_SELECT_DRIVE_SPEED_TITLE, IDC_SELECT_DRIVE_SPEED_LIST, 2, labelGap);
    // Opens the way for InitializeControls, which does nothing while this flag is set.
    m_initializing = FALSE;
}

void CSelectDriveDialog::InitializeControls()
{
    if (m_initializing)
        return;
    const int count = DriveClass::GetDriveCount();
    // With no drive the list shows a notice and the settings are disabled. No recorder is taken,
    // so OK ends the dialog like Cancel.
    if (count == 0) {
        const int index = m_driveList.AddString(LoadMapString("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND"));
        m_driveList.SetCurSel(index);
        const int ids[] = {IDC_SELECT_DRIVE_DRIVE_LIST, IDC_SELECT_DRIVE_SPEED_LIST, IDC_SELECT_DRIVE_TESTWRITE_ON,
                           IDC_SELECT_DRIVE_TESTWRITE_OFF, IDC_SELECT_DRIVE_BURF_CHECK, IDC_SELECT_DRIVE_DRIVE_TITLE,
                           IDC_SELECT_DRIVE_TESTWRITE_TITLE, IDC_SELECT_DRIVE_SPEED_TITLE};
        for (int id : ids)
            GetDlgItem(id)->EnableWindow(FALSE);
        return;
    }
    // Holding Shift while the dialog opens adds the revision to each name, and a (G) for recorders
    // the engine reports as generic.
    const BOOL details = IsShiftDown();
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        DriveClass* drive = DriveClass::GetDriveAt(i);
        CString text;
        drive->GetDisplayName(text);
        if (details) {
            CString revision;
            drive->GetRevisionText(revision);
            text += " " + revision;
            // A selected drive is asked through its open recorder handle, any other through its
            // recorder id.
            const BOOL generic = drive->IsSelected()
                                     ? OV_ENGINE(CdrIsGenericRecorder)(drive->m_hRecorder)
                                     : OV_ENGINE(CdrIsGenericRecorderId)(drive->m_recorderInfo.dwRecorderId);
            if (generic)
                text += " (G)";
        }
        m_driveList.AddString(text);
        // The first drive with the stored number wins. If none matches, chosen stays -1 and row 0
        // is selected below.
        if (drive->GetDriveNumber() == m_pSettings->m_nDriveNumber && chosen < 0)
            chosen = i;
    }
    m_driveList.SetCurSel(chosen < 0 ? 0 : chosen);
    // Selecting a row from code sends no notification, so the handler is called directly to take
    // the recorder and fill the other controls.
    OnSelchangeDrive();
}

BOOL CSelectDriveDialog::IsShiftDown()
{
    // The high bit says the key is down at this moment; the other bits are masked out.
    return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

BOOL CSelectDriveDialog::LimitsUsbSpeed()
{
    return AfxGetApp()->GetProfileInt(kSettingsSection, kLimitUsbSpeedEntry, 0) != 0;
}

void CSelectDriveDialog::ReleaseObject()
{
    // The disc was opened through the recorder, so it is closed before the recorder is deselected.
    // Clearing both pointers makes a second call harmless.
    if (m_pDisc != NULL) {
        DiscClass::CloseDisc(m_pDisc);
        m_pDisc = NULL;
    }
    if (m_pDrive != NULL) {
        m_pDrive->DeselectRecorder();
        m_pDrive = NULL;
    }
}

// Records the drive only after it could be selected, so a failure leaves m_pDrive as it was.
// Callers release the previous recorder first, or its pointer would be overwritten while still
// selected.
BOOL CSelectDriveDialog::TakeRecorder(int index)
{
    DriveClass* drive = DriveClass::GetDriveAt(index);
    if (drive == NULL || !drive->SelectRecorder())
        return FALSE;
    m_pDrive = drive;
    return TRUE;
}

void CSelectDriveDialog::OnSelchangeDrive()
{
    CWaitCursor wait;
    const int index = m_driveList.GetCurSel();
    // Choosing the row already shown keeps the recorder and the settings as they are. The index
    // starts at -1, so the first call gets past this test for a real row.
    if (index == m_nShownIndex)
        return;
    // From here until TakeRecorder succeeds no recorder is held, so each failing path has to find
    // another one or disable the settings.
    ReleaseObject();
    if (!TakeRecorder(index)) {
        // Nothing has been shown yet, so there is no earlier row to return to and the drives are
        // tried in list order. If row 0 refuses and row 1 accepts, the list moves to row 1 without
        // a message.
        if (m_nShownIndex < 0) {
            int found = -1;
            for (int i = 0; i < DriveClass::GetDriveCount() && found < 0; ++i) {
                if (TakeRecorder(i))
                    found = i;
            }
            if (found < 0) {
                // Disables OK as well. The drive list stays usable, and since the shown index is
                // still -1, the next choice may search through the drives again.
                EnableSettingControls(FALSE);
                MessageBoxByKey("IDS_MESSAGEBOX_BACKUP_DESTINATION_DRIVE_NOT_SELECTABLE", NULL, MB_OK | MB_ICONWARNING, 0);
                return;
            }
            m_driveList.SetCurSel(found);
            m_nShownIndex = found;
        } else {
            CString name;
            m_driveList.GetLBText(index, name);
            MessageBoxByKeyReplace("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", name,
                                   MB_OK | MB_ICONWARNING, 0);
            // Back to the recorder shown before, asked again so that no control asks a released object.
            m_driveList.SetCurSel(m_nShownIndex);
            if (!TakeRecorder(m_nShownIndex)) {
                EnableSettingControls(FALSE);
                return;
            }
        }
    } else {
        // Remembered only after success, so it names the row to return to when a later choice
        // fails.
        m_nShownIndex = index;
    }
    EnableSettingControls(TRUE);
    FitSettingsToRecorder(m_pDrive);
}

// Expects a recorder that is already selected, because its handle is used below, and no disc held
// from an earlier one. Changes the private copy until it suits this recorder, then updates the
// controls.
void CSelectDriveDialog::FitSettingsToRecorder(DriveClass* drive)
{
    CString name;
    drive->GetDisplayName(name);
    m_pSettings->m_nDriveNumber = drive->GetDriveNumber();
    *m_pSettings->m_pName = name;
    // The engine takes the opposite sense: a set limit preference passes FALSE, a cleared one
    // TRUE.
    OV_ENGINE(CdrSetNoUsbLimit)(LimitsUsbSpeed() ? FALSE : TRUE);

    SpeedArray speeds;
    drive->GetWriteSpeeds(speeds, FALSE);
    const SpeedClass* lowest = NULL;
    BOOL listed = FALSE;
    // Looks for the wanted speed among the entries not reserved for DVD-RAM and notes the lowest
    // on the way. The walk ends at an exact match, which leaves the stored speed unchanged.
    for (INT_PTR i = 0; i < speeds.GetSize() && !listed; ++i) {
        if (IsDvdRamOnly(speeds[i]))
            continue;
        if (lowest == NULL || speeds[i].m_nTenths < lowest->m_nTenths)
            lowest = &speeds[i];
        listed = speeds[i].m_nTenths == m_pSettings->m_nWriteSpeed;
    }
    const BOOL protection = drive->HasBufferUnderrunProtection(NULL);
    if (!listed) {
        // The lowest of all entries, not only of those looked at before the walk ended.
        for (INT_PTR i = 0; i < speeds.GetSize(); ++i) {
            if (!IsDvdRamOnly(speeds[i]) && (lowest == NULL || speeds[i].m_nTenths < lowest->m_nTenths))
                lowest = &speeds[i];
        }
        // Without underrun protection an unlisted speed falls back to the lowest one, otherwise to
        // the maximum. If 400 is wanted and 80, 160 and 240 are listed, the result is 80 without
        // protection and kMaximumSpeedTenths with it.
        m_pSettings->m_nWriteSpeed = (!protection && lowest != NULL) ? lowest->m_nTenths : kMaximumSpeedTenths;
    }
    if (!protection)
        m_pSettings->m_bBufferUnderrun = FALSE;
    // 1 means off and 2 means on. A 2 survives only if the recorder can test write with the
    // protection and speed just settled, which is why those come first; any other value, such as
    // 0, becomes 1.
    if (m_pSettings->m_nTestWrite != 1) {
        const BOOL keep = m_pSettings->m_nTestWrite == 2 &&
                          drive->CanTestWrite(&m_pSettings->m_bBufferUnderrun, WriteModeOf(drive),
                                              m_pSettings->m_nWriteSpeed);
        if (!keep)
            m_pSettings->m_nTestWrite = 1;
    }

    // A writable medium answers for itself.
    if (OV_ENGINE(CdrIsMount)(drive->m_hRecorder)) {
        DiscClass* disc = DiscClass::OpenDiscQuick(drive);
        // A writable disc is kept in m_pDisc and closed later by ReleaseObject; any other is
        // closed at once, and the drive goes on answering the capability questions.
        if (disc != NULL && (disc->CanWriteDiscAtOnce() || disc->CanWriteIncrementally()))
            m_pDisc = disc;
        else if (disc != NULL)
            DiscClass::CloseDisc(disc);
    }
    UpdateProtectionAndSpeeds();
}

void CSelectDriveDialog::UpdateProtectionAndSpeeds()
{
    // The disc, when held, is asked in place of the drive, so the controls reflect the inserted
    // medium.
    DriveBaseClass* object = m_pDisc != NULL ? static_cast<DriveBaseClass*>(m_pDisc) : m_pDrive;
    if (object == NULL)
        return;
    // Three cases: no protection shows an unchecked, disabled box; protection that cannot be
    // switched shows a checked, disabled one; otherwise the box is enabled and follows the user's
    // setting.
    if (!object->HasBufferUnderrunProtection(NULL)) {
        m_protectionCheck.EnableWindow(FALSE);
        m_protectionCheck.SetCheck(BST_UNCHECKED);
    } else if (!object->CanSwitchBufferUnderrunProtection(NULL)) {
        m_protectionCheck.EnableWindow(FALSE);
        m_protectionCheck.SetCheck(BST_CHECKED);
    } else {
        m_protectionCheck.EnableWindow(TRUE);
        m_protectionCheck.SetCheck(m_pSettings->m_bBufferUnderrun ? BST_CHECKED : BST_UNCHECKED);
    }
    // Reads the box set just above, so it must come after it. Test write follows last, as it
    // depends on the speed now selected.
    m_speedList.FillWriteSpeeds(object, m_pSettings->m_nWriteSpeed, m_protectionCheck.GetCheck() == BST_CHECKED,
                                LimitsUsbSpeed());
    UpdateTestWriteControls();
}

void CSelectDriveDialog::UpdateTestWriteControls()
{
    DriveBaseClass* object = m_pDisc != NULL ? static_cast<DriveBaseClass*>(m_pDisc) : m_pDrive;
    BOOL canTestWrite = FALSE;
    if (object != NULL) {
        const BOOL protection = m_protectionCheck.GetCheck() == BST_CHECKED;
        // Asks about the combination on display rather than the stored settings, so a fixed
        // protection counts as on even when the stored flag is FALSE.
        canTestWrite = object->CanTestWrite(&protection, WriteModeOf(object), m_speedList.GetSelectedSpeed());
    }
    GetDlgItem(IDC_SELECT_DRIVE_TESTWRITE_ON)->EnableWindow(canTestWrite);
    // Losing support switches the setting off for good: if the user picks a speed without test
    // write and then returns to the old one, the on button is enabled again but off stays
    // selected.
    if (!canTestWrite)
        m_pSettings->m_nTestWrite = 1;
    CheckDlgButton(IDC_SELECT_DRIVE_TESTWRITE_OFF, m_pSettings->m_nTestWrite == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SELECT_DRIVE_TESTWRITE_ON, m_pSettings->m_nTestWrite == 2 ? BST_CHECKED : BST_UNCHECKED);
}

// The drive list is left out on purpose of the row of controls, so another recorder can still be
// chosen after a failure. OK follows the same switch.
void CSelectDriveDialog::EnableSettingControls(BOOL enable)
{
    const int ids[] = {IDC_SELECT_DRIVE_SPEED_LIST, IDC_SELECT_DRIVE_TESTWRITE_ON, IDC_SELECT_DRIVE_TESTWRITE_OFF,
                       IDC_SELECT_DRIVE_BURF_CHECK, IDC_SELECT_DRIVE_TESTWRITE_TITLE, IDC_SELECT_DRIVE_SPEED_TITLE};
    for (int id : ids)
        GetDlgItem(id)->EnableWindow(enable);
    GetDlgItem(IDOK)->EnableWindow(enable);
}

void CSelectDriveDialog::OnSelchangeSpeed()
{
    m_pSettings->m_nWriteSpeed = m_speedList.GetSelectedSpeed();
    // Test write support is asked for a given speed, so a new speed needs a new answer.
    UpdateTestWriteControls();
}

void CSelectDriveDialog::OnBurfClicked()
{
    m_pSettings->m_bBufferUnderrun = m_protectionCheck.GetCheck() == BST_CHECKED;
    // The protection state is part of the test write question too, so the answer is renewed here.
    UpdateTestWriteControls();
}

void CSelectDriveDialog::OnTestWriteOff()
{
    m_pSettings->m_nTestWrite = 1;
    // Sets both radio buttons from the setting, so they cannot drift apart from it.
    UpdateTestWriteControls();
}

void CSelectDriveDialog::OnTestWriteOn()
{
    m_pSettings->m_nTestWrite = 2;
    UpdateTestWriteControls();
}

void CSelectDriveDialog::OnOK()
{
    // Without a held recorder there is nothing valid to hand over, so the dialog ends as cancelled
    // and writes neither the profile nor the caller's object.
    if (DriveClass::GetDriveCount() == 0 || m_pDrive == NULL) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pSettings->m_nWriteSpeed = m_speedList.GetSelectedSpeed();
    // Takes what the box shows, even when it is disabled: for a recorder whose protection cannot
    // be switched off, TRUE is stored although the setting may have been FALSE.
    m_pSettings->m_bBufferUnderrun = m_protectionCheck.GetCheck() == BST_CHECKED;
    // If neither button is checked, the value already in the copy stays.
    if (IsDlgButtonChecked(IDC_SELECT_DRIVE_TESTWRITE_ON))
        m_pSettings->m_nTestWrite = 2;
    else if (IsDlgButtonChecked(IDC_SELECT_DRIVE_TESTWRITE_OFF))
        m_pSettings->m_nTestWrite = 1;
    CWinApp* app = AfxGetApp();
    // The accepted choice goes to the profile as well as to the caller's object, both from the
    // same copy, so the two agree.
    app->WriteProfileInt(kSettingsSection, "SelectDriveDriveNo", m_pSettings->m_nDriveNumber);
    app->WriteProfileInt(kSettingsSection, "SelectDriveTestWrite", m_pSettings->m_nTestWrite);
    app->WriteProfileInt(kSettingsSection, "SelectDriveWriteSpeed", m_pSettings->m_nWriteSpeed);
    app->WriteProfileInt(kSettingsSection, "SelectDriveBurf", m_pSettings->m_bBufferUnderrun);
    m_target.m_nDriveNumber = m_pSettings->m_nDriveNumber;
    *m_target.m_pName = m_pSettings->m_pName->GetString();
    m_target.m_nWriteSpeed = m_pSettings->m_nWriteSpeed;
    m_target.m_nTestWrite = m_pSettings->m_nTestWrite;
    m_target.m_bBufferUnderrun = m_pSettings->m_bBufferUnderrun;
    EndDialog(IDOK);
}
