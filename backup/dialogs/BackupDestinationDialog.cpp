/*
 * Lets the user pick a disc or a hard-disk folder and writes the choice straight into the caller's
 * CDestinationClass while the dialog is open. The constructor first keeps the kind and path the
 * destination came with, because the radio and folder handlers overwrite them and the OK check
 * compares old with new. Setup settles texts and layout, then replays the stored kind through the
 * same handlers a click would run. OK passes current and opening values to the static
 * CheckDestination and closes the dialog if there is no problem or the user confirms the question.
 */
#include "BackupDestinationDialog.h"

#include "BrowseForFolderClass.h"
#include "DestinationClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kProbeByFile = 1;
// Shared by both cases that move a set with earlier backups, so the user meets the same question
// whichever way the switch goes.
const char kAskChange[] = "IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_ASK_CHANGE_DESTINATION";
}

BEGIN_MESSAGE_MAP(CBackupDestinationDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_BU_DST_DRIVE_RADIO, OnDriveRadio)
    ON_BN_CLICKED(IDC_BU_DST_HDD_RADIO, OnFolderRadio)
    ON_BN_CLICKED(IDC_BU_DST_CHOOSE, OnChooseFolder)
END_MESSAGE_MAP()

CBackupDestinationDialog::CBackupDestinationDialog(CDestinationClass* destination, BOOL hasEarlierBackups,
                                                   int recorderCount, const CString& recorderName, CWnd* parent)
    : CAutosizingDialog(IDD_BACKUP_DESTINATION_DIALOG, parent, 0, FALSE, NULL),
      m_destination(destination),
      m_hasEarlierBackups(hasEarlierBackups),
      m_recorderCount(recorderCount),
      m_recorderName(recorderName),
      m_openingKind(destination->kind),
      m_openingPath(destination->hardDiskPath),
      m_selectedRadio(0)
{
}

CBackupDestinationDialog::~CBackupDestinationDialog()
{
}

// Works from its arguments and the file system without touching the dialog, and returns the first
// problem found. Refusals come before the question, so nobody confirms a folder that is then
// turned down. With earlier backups, disc to disc passes, a change between disc and folder asks,
// and folder to folder asks when IsSamePath finds the paths different.
CBackupDestinationDialog::Problem CBackupDestinationDialog::CheckDestination(int kind, const CString& path,
                                                                             int openingKind,
                                                                             const CString& openingPath,
                                                                             BOOL hasEarlierBackups)
{
    const Problem ok = {NULL, FALSE};
    if (kind == CDestinationClass::kOpticalDisc) {
        if (hasEarlierBackups && openingKind != CDestinationClass::kOpticalDisc)
            return {kAskChange, TRUE};
        return ok;
    }
    // Kinds other than disc and hard disk, such as kNone, have nothing to check and pass.
    if (kind != CDestinationClass::kHardDisk)
        return ok;
    if (path.IsEmpty())
        return {"IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_NOT_SPECIFIED", FALSE};
    // The limit itself is allowed: a length of 200 passes and 201 is refused.
    if (path.GetLength() > kMaxPathLength)
        return {"IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_TOO_LONG", FALSE};
    // GetDriveType expects a root directory, hence the root and not the folder. Coming before the
    // write probe, this test gives an optical drive its own message instead of the general
    // not-writable one.
    if (::GetDriveTypeA(GetPathRoot(path)) == DRIVE_CDROM)
        return {"IDS_MESSAGEBOX_BACKUP_DESTINATION_CANNOT_SELECT_DRIVE", FALSE};
    if (!IsFolderWritable(path, kProbeByFile))
        return {"IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_NOT_WRITABLE", FALSE};
    // The opening path counts only if the set was on a hard disk before, so the kinds are compared
    // first.
    if (hasEarlierBackups &&
        (openingKind != CDestinationClass::kHardDisk || !IsSamePath(path, openingPath)))
        return {kAskChange, TRUE};
    return ok;
}

void CBackupDestinationDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BU_DST_PATH_TEXT, m_pathText);
    DDX_Control(pDX, IDC_BU_DST_CHOOSE, m_chooseButton);
}

BOOL CBackupDestinationDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CBackupDestinationDialog::InitializeTexts()
{
    // Read before the buttons are resized; afterwards the distance would no longer be the one from
    // the template.
    const int gap = GetItemGap(IDOK, IDCANCEL);
    SetWindowText(LoadMapString("IDS_BU_DST_DIALOG_WINDOW_TITLE"));
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDOK, "IDS_BU_DST_DIALOG_OK_BUTTON"},
        {IDCANCEL, "IDS_BU_DST_DIALOG_CANCEL_BUTTON"},
        {IDC_BU_DST_DRIVE_RADIO, "IDS_BU_DST_DIALOG_DRIVE_RADIO_BUTTON"},
        {IDC_BU_DST_DRIVE_NOTE, "IDS_BU_DST_DIALOG_DRIVE_NOTE"},
        {IDC_BU_DST_HDD_RADIO, "IDS_BU_DST_DIALOG_HDD_RADIO_BUTTON"},
        {IDC_BU_DST_PATH_TITLE, "IDS_BU_DST_DIALOG_HDD_PATH_TITLE"},
        {IDC_BU_DST_CHOOSE, "IDS_BU_DST_DIALOG_HDD_CHOOSE_BUTTON"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));
    SetItemTextWithToolTip(this, IDC_BU_DST_DRIVE_NAME,
                           m_recorderCount == 0 ? LoadMapString("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND")
                                                : m_recorderName);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDOK, IDCANCEL, 1, gap);
    FitItemToText(IDC_BU_DST_DRIVE_RADIO, 0, -1);
    FitItemToText(IDC_BU_DST_HDD_RADIO, 0, -1);
    m_discGroup.Build(this, IDC_BU_DST_DRIVE_FRAME, IDC_BU_DST_DRIVE_RADIO);
    m_folderGroup.Build(this, IDC_BU_DST_HDD_FRAME, IDC_BU_DST_HDD_RADIO);
    m_initializing = FALSE;
}

void CBackupDestinationDialog::InitializeControls()
{
    // 0 is neither radio's id, so the handler called below does not take its early return.
    m_selectedRadio = 0;
    if (m_recorderCount > 0) {
        if (m_destination->kind == CDestinationClass::kNone || m_destination->kind == CDestinationClass::kOpticalDisc)
            OnDriveRadio();
        else if (m_destination->kind == CDestinationClass::kHardDisk)
            OnFolderRadio();
    } else {
        // Without a recorder the folder side is forced, even for a destination that arrived as a
        // disc. m_openingKind still holds the disc, so with earlier backups OK asks about the
        // change once the folder itself passes.
        OnFolderRadio();
    }
    // Needed for a kind that neither branch above handles: no handler ran, so both groups are
    // cleared here. OnDriveRadio also leaves the path text alone, hence the second call.
    UpdateControls();
    UpdatePathText();
}

// Each radio heads its group: the controls inside follow its check state.
void CBackupDestinationDialog::UpdateControls()
{
    const BOOL disc = m_selectedRadio == IDC_BU_DST_DRIVE_RADIO;
    const BOOL folder = m_selectedRadio == IDC_BU_DST_HDD_RADIO;
    m_discGroup.SetCheck(disc ? BST_CHECKED : BST_UNCHECKED);
    m_folderGroup.SetCheck(folder ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_BU_DST_DRIVE_RADIO)->EnableWindow(m_recorderCount > 0);
}

void CBackupDestinationDialog::UpdatePathText()
{
    CString text;
    if (m_destination->hardDiskPath.IsEmpty()) {
        text = LoadMapString("IDS_BU_DST_DIALOG_HDD_PATH_NOT_SPECIFIED");
    } else {
        text = LoadMapString("IDS_BU_DST_DIALOG_HDD_BACKED_UP_TO_THE_PATH");
        ReplacePlaceholder(text, "--FILE PATH--", m_destination->hardDiskPath, FALSE);
    }
    m_pathText.SetWindowText(text);
}

void CBackupDestinationDialog::OnDriveRadio()
{
    if (m_selectedRadio == IDC_BU_DST_DRIVE_RADIO)
        return;
    m_selectedRadio = IDC_BU_DST_DRIVE_RADIO;
    // hardDiskPath is kept, so going back to the folder side finds the same folder again.
    m_destination->kind = CDestinationClass::kOpticalDisc;
    UpdateControls();
}

void CBackupDestinationDialog::OnFolderRadio()
{
    if (m_selectedRadio == IDC_BU_DST_HDD_RADIO)
        return;
    m_selectedRadio = IDC_BU_DST_HDD_RADIO;
    m_destination->kind = CDestinationClass::kHardDisk;
    UpdateControls();
    UpdatePathText();
}

void CBackupDestinationDialog::OnChooseFolder()
{
    CBrowseForFolderClass picker(this, LoadMapString("IDS_BU_DST_DIALOG_HDD_FILEDIALOG_PROMPT"),
                                 m_destination->hardDiskPath, kProbeByFile);
    // A result other than 1 leaves the path as it was. A chosen folder is stored unchecked here;
    // CheckDestination judges it on OK.
    if (picker.Browse() != 1)
        return;
    m_destination->hardDiskPath = picker.m_selectedPath.GetString();
    UpdatePathText();
}

void CBackupDestinationDialog::OnOK()
{
    const Problem problem = CheckDestination(m_destination->kind, m_destination->hardDiskPath, m_openingKind,
                                             m_openingPath, m_hasEarlierBackups);
    if (problem.key != NULL) {
        // A plain problem keeps the dialog open for a correction. The limit is passed as the text
        // 200, which has to change together with kMaxPathLength.
        if (!problem.question) {
            MessageBoxByKeyReplace(problem.key, "--PATH LENGTH--", "200", MB_OK | MB_ICONEXCLAMATION, 0);
            return;
        }
        // Cancel returns to the dialog with the new choice still in place; another answer goes on
        // to close it.
        if (MessageBoxByKey(problem.key, NULL, MB_OKCANCEL | MB_ICONQUESTION, 0) == IDCANCEL)
            return;
    }
    EndDialog(IDOK);
}
