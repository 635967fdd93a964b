/*
 * Runs three modal choice dialogs behind plain functions. Each function copies the caller's values
 * into the dialog object, runs it and reads the result members afterwards, when the window is gone
 * but the object still lives. The first two keep their choice up to date in click handlers and
 * switch off what the medium or recorder does not permit. The third reads its radio buttons only
 * when it is confirmed.
 */
#include <afxwin.h>

#include "ChoiceDialogs.h"

#include <algorithm>

#include "OptionPage.h"
#include "OptionsIds.h"
#include "OptionsTexts.h"

namespace {

// Radio button and type of the file-system choices, in type order.
const int kNamingRadios[] = {IDC_NAMING_ISO1, IDC_NAMING_ISO2,    IDC_NAMING_DOS, IDC_NAMING_NT35,
                             IDC_NAMING_WINDOWS, IDC_NAMING_JOLIET, IDC_NAMING_UDF};
// Must match the length of the array above, as it bounds the loops over the radios and the range
// check in OnInitDialog.
const int kNamingTypeCount = 7;

// The pairs are searched by value, so the control ids need not follow the order of the types.
const struct {
    int nType;
    int nId;
} kProjectRadios[] = {{kProjectData, IDC_PROJECT_DATA},       {kProjectAudio, IDC_PROJECT_AUDIO},
                      {kProjectMixed, IDC_PROJECT_MIXED},     {kProjectCdExtra, IDC_PROJECT_CD_EXTRA},
                      {kProjectVideoCd, IDC_PROJECT_VIDEO_CD}, {kProjectTrackImage, IDC_PROJECT_TRACK_IMAGE}};

void EnableItem(CWnd* pDlg, int nId, BOOL bEnable)
{
    if (CWnd* pItem = pDlg->GetDlgItem(nId))
        pItem->EnableWindow(bEnable);
}

} // namespace

// ---- File-system type ----

CNamingDlg::CNamingDlg(CWnd* pParent)
    : CDialog(IDD_NAMING, pParent), m_nType(kFsIsoLevel1), m_nOption(0), m_nCurrentType(kFsIsoLevel1),
      m_nCurrentOption(0)
{
}

void CNamingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only the description control is bound here; the chosen type and option live in members that
    // the click handlers maintain.
    DDX_Control(pDX, IDC_NAMING_DESCRIPTION, m_description);
}

// The framework uses the first entry that matches, so a Joliet click reaches OnJoliet even where
// the range below it covers the same id.
BEGIN_MESSAGE_MAP(CNamingDlg, CDialog)
    ON_BN_CLICKED(IDC_NAMING_JOLIET, OnJoliet)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_NAMING_ISO1, IDC_NAMING_UDF, OnType)
    ON_BN_CLICKED(IDC_NAMING_NT35_OPTION, OnNt35Option)
    ON_BN_CLICKED(IDC_NAMING_WINDOWS_OPTION, OnWindowsOption)
END_MESSAGE_MAP()

BOOL CNamingDlg::JolietAllowed(const CChoiceMedium& medium)
{
    // All three conditions together refuse Joliet: status 3 with data content and no imported
    // session is refused, while the same disc with its session imported is accepted.
    return !((medium.nDiscStatus == 3 || medium.nDiscStatus == 4) && medium.bDataContent && !medium.bSessionImported);
}

BOOL CNamingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nType = m_nCurrentType;
    m_nOption = m_nCurrentOption;
    if (m_nType < 0 || m_nType >= kNamingTypeCount)
        m_nType = kFsIsoLevel1;
    // This has to run before the medium checks, because it enables the option boxes and would
    // otherwise undo their disabling.
    ChooseType(m_nType);
    if (m_medium.bRegistered) {
        if (m_medium.bDvd) {
            // A DVD leaves UDF as the only enabled type and any other registered medium disables
            // just UDF. The loop relies on consecutive type values and on the second controls' ids
            // running in the same order.
            for (int nType = kFsIsoLevel1; nType <= kFsJoliet; ++nType) {
                EnableItem(this, kNamingRadios[nType], FALSE);
                EnableItem(this, IDC_NAMING_SECOND_FIRST + nType, FALSE);
            }
            EnableItem(this, IDC_NAMING_NT35_OPTION, FALSE);
            EnableItem(this, IDC_NAMING_WINDOWS_OPTION, FALSE);
        } else {
            EnableItem(this, IDC_NAMING_UDF, FALSE);
            EnableItem(this, IDC_NAMING_SECOND_FIRST + kFsUdf, FALSE);
        }
    }
    return TRUE;
}

// The type is used as an array index unchecked, so callers must pass a valid one. Both option
// boxes share m_nOption: with the flag at 1, switching from the NT 3.5 type to the Windows type
// shows the other box ticked. The remaining types show both boxes clear but keep the flag.
void CNamingDlg::ChooseType(int nType)
{
    m_nType = nType;
    for (int i = 0; i < kNamingTypeCount; ++i)
        CheckDlgButton(kNamingRadios[i], i == nType ? BST_CHECKED : BST_UNCHECKED);
    // The description string has the same id as the radio button, so a new type needs a string
    // under its control id.
    m_description.SetWindowText(COptionPage::LoadText(kNamingRadios[nType]));
    const BOOL bNt35 = nType == kFsWinNt35;
    const BOOL bWindows = nType == kFsWindows;
    EnableItem(this, IDC_NAMING_NT35_OPTION, bNt35);
    CheckDlgButton(IDC_NAMING_NT35_OPTION, bNt35 && m_nOption ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(this, IDC_NAMING_WINDOWS_OPTION, bWindows);
    CheckDlgButton(IDC_NAMING_WINDOWS_OPTION, bWindows && m_nOption ? BST_CHECKED : BST_UNCHECKED);
}

void CNamingDlg::OnType(UINT nId)
{
    for (int i = 0; i < kNamingTypeCount; ++i) {
        // Joliet is left out so that it can be chosen only through the check in OnJoliet.
        if (kNamingRadios[i] == (int)nId && i != kFsJoliet)
            ChooseType(i);
    }
}

void CNamingDlg::OnJoliet()
{
    if (IsDlgButtonChecked(IDC_NAMING_JOLIET) != BST_CHECKED)
        return;
    if (!JolietAllowed(m_medium)) {
        // m_nType still holds the previous type here, so this puts the radio buttons back before
        // the message appears.
        ChooseType(m_nType);
        COptionPage::ShowMessage(kOtxJolietRefused, MB_ICONEXCLAMATION);
        return;
    }
    ChooseType(kFsJoliet);
}

void CNamingDlg::OnNt35Option()
{
    m_nOption = IsDlgButtonChecked(IDC_NAMING_NT35_OPTION) == BST_CHECKED ? 1 : 0;
}

void CNamingDlg::OnWindowsOption()
{
    m_nOption = IsDlgButtonChecked(IDC_NAMING_WINDOWS_OPTION) == BST_CHECKED ? 1 : 0;
}

int RunNamingDialog(CWnd* pParent, const CChoiceMedium& medium, int& nType, int& nOption)
{
    CNamingDlg dlg(pParent);
    dlg.m_nCurrentType = nType;
    dlg.m_nCurrentOption = nOption;
    dlg.m_medium = medium;
    // After a cancel the caller's type and option stay as they were.
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    nType = dlg.m_nType;
    nOption = dlg.m_nOption;
    return IDOK;
}

// ---- New project ----

CNewProjectDlg::CNewProjectDlg(CWnd* pParent)
    : CDialog(IDD_NEW_PROJECT, pParent), m_nType(kProjectData), m_nCurrentType(kProjectData), m_nWriteModeCap(0)
{
}

BEGIN_MESSAGE_MAP(CNewProjectDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PROJECT_CD_EXTRA, IDC_PROJECT_VIDEO_CD, OnType)
END_MESSAGE_MAP()

BOOL CNewProjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nType = m_nCurrentType;
    if (m_nType < kProjectData || m_nType > kProjectTrackImage)
        m_nType = kProjectData;
    // Either of the two bits is enough for CD Extra: a value of 4 or 5 keeps it, a value of 2
    // disables it and turns a current CD Extra choice into a data project.
    if ((m_nWriteModeCap & (1 | 4)) == 0) {
        EnableItem(this, IDC_PROJECT_CD_EXTRA, FALSE);
        if (m_nType == kProjectCdExtra)
            m_nType = kProjectData;
    }
    if (m_medium.bRegistered && (m_medium.bDvd || m_medium.bByte68)) {
        // The type is reset along with the disabling, so no disabled radio can remain the choice.
        m_nType = kProjectData;
        for (const auto& radio : kProjectRadios) {
            if (radio.nType != kProjectData)
                EnableItem(this, radio.nId, FALSE);
        }
    }
    // Checked last, when the restrictions above have settled the type.
    for (const auto& radio : kProjectRadios)
        CheckDlgButton(radio.nId, radio.nType == m_nType ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CNewProjectDlg::OnType(UINT nId)
{
    for (const auto& radio : kProjectRadios) {
        if (radio.nId == (int)nId)
            m_nType = radio.nType;
    }
}

int RunNewProjectDialog(CWnd* pParent, const CChoiceMedium& medium, int nWriteModeCap, int& nProjectType)
{
    CNewProjectDlg dlg(pParent);
    dlg.m_nCurrentType = nProjectType;
    dlg.m_nWriteModeCap = nWriteModeCap;
    dlg.m_medium = medium;
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    nProjectType = dlg.m_nType;
    return IDOK;
}

// ---- Three choices ----

CTaskChoiceDlg::CTaskChoiceDlg(CWnd* pParent)
    : CDialog(IDD_TASK_CHOICE, pParent), m_nChoice(0), m_nMode(1)
{
}

BEGIN_MESSAGE_MAP(CTaskChoiceDlg, CDialog)
    ON_BN_CLICKED(IDC_TASK_OK, OnOk)
    ON_BN_CLICKED(IDC_TASK_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

BOOL CTaskChoiceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nChoice = 1;
    CheckDlgButton(IDC_TASK_CHOICE1, BST_CHECKED);
    // Index 0 is the window title and 1 to 3 are the radio labels. An id of 0 means no text, so a
    // mode other than 1 or 2 blanks all four.
    UINT texts[4] = {0, 0, 0, 0};
    if (m_nMode == 1) {
        const UINT mode1[4] = {kOtxTaskTitle1, kOtxTask1Choice1, kOtxTask1Choice2, kOtxTask1Choice3};
        std::copy(mode1, mode1 + 4, texts);
    } else if (m_nMode == 2) {
        const UINT mode2[4] = {kOtxTaskTitle2, kOtxTask2Choice1, kOtxTask2Choice2, kOtxTask2Choice3};
        std::copy(mode2, mode2 + 4, texts);
    }
    CString strTexts[4];
    for (int i = 0; i < 4; ++i) {
        if (texts[i] != 0)
            strTexts[i] = COptionPage::LoadText(texts[i]);
    }
    SetWindowText(strTexts[0]);
    SetDlgItemText(IDC_TASK_CHOICE1, strTexts[1]);
    SetDlgItemText(IDC_TASK_CHOICE2, strTexts[2]);
    SetDlgItemText(IDC_TASK_CHOICE3, strTexts[3]);
    return TRUE;
}

void CTaskChoiceDlg::OnOk()
{
    // The buttons must be read before OnOK, since their windows no longer exist once DoModal has
    // returned. With none checked the choice is 0.
    if (IsDlgButtonChecked(IDC_TASK_CHOICE1) == BST_CHECKED)
        m_nChoice = 1;
    else if (IsDlgButtonChecked(IDC_TASK_CHOICE2) == BST_CHECKED)
        m_nChoice = 2;
    else if (IsDlgButtonChecked(IDC_TASK_CHOICE3) == BST_CHECKED)
        m_nChoice = 3;
    else
        m_nChoice = 0;
    CDialog::OnOK();
}

void CTaskChoiceDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}

int RunTaskChoiceDialog(CWnd* pParent, int nMode, int& nChoice)
{
    CTaskChoiceDlg dlg(pParent);
    dlg.m_nMode = nMode;
    int nResult = (int)dlg.DoModal();
    // Written even after a cancel, when it is the preset 1, or 0 if the dialog never opened.
    // Callers must therefore go by the return value.
    nChoice = dlg.m_nChoice;
    // Folds the -1 of a dialog that could not be created into IDCANCEL.
    return nResult == IDOK ? IDOK : IDCANCEL;
}
