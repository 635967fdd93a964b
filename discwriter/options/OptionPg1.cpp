/*
 * Runs the general options page: check boxes, the work folder with its free space, and the cache
 * size slider. Click, edit and scroll handlers copy each change into the members at once, while
 * the data exchange covers the check boxes and folders again as a whole. The host pointer must be
 * set before the page opens, because the first free-space line is already computed through it
 * during initialisation.
 */
#include <afxwin.h>
#include <afxcmn.h>

#include "OptionPg1.h"

#include "OptionsIds.h"
#include "OptionsTexts.h"

COptionPg1::COptionPg1()
    : COptionPage(IDD_OPTION_GENERAL), m_nCheckName(0), m_nSound(0), m_nRecordingPanel(0),
      m_nDetailOption(0), m_nUseWizard(0), m_nCacheSize(kCacheMinimum), m_nCacheMinimum(kCacheMinimum),
      m_nCacheMaximum(8 * 1024 * 1024), m_nCacheStep(kCacheStep), m_nNoUsbLimit(0)
{
}

// The cache size and the USB limit flag are not exchanged here; OnHScroll and OnNoUsbLimit alone
// carry them from the controls to the members.
void COptionPg1::DoDataExchange(CDataExchange* pDX)
{
    COptionPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_GENERAL_CHECK_NAME, m_nCheckName);
    DDX_Check(pDX, IDC_GENERAL_SOUND, m_nSound);
    DDX_Check(pDX, IDC_GENERAL_RECORDING_PANEL, m_nRecordingPanel);
    DDX_Check(pDX, IDC_GENERAL_DETAIL, m_nDetailOption);
    DDX_Check(pDX, IDC_GENERAL_USE_WIZARD, m_nUseWizard);
    DDX_Text(pDX, IDC_GENERAL_WORK_FOLDER, m_strWorkFolder);
    DDX_Text(pDX, IDC_GENERAL_SECOND_FOLDER, m_strSecondFolder);
}

BEGIN_MESSAGE_MAP(COptionPg1, COptionPage)
    ON_BN_CLICKED(IDC_GENERAL_BROWSE, OnBrowse)
    ON_EN_CHANGE(IDC_GENERAL_WORK_FOLDER, OnChangeWorkFolder)
    ON_BN_CLICKED(IDC_GENERAL_DETAIL, OnDetailOption)
    ON_BN_CLICKED(IDC_GENERAL_SOUND, OnSimpleOption)
    ON_BN_CLICKED(IDC_GENERAL_RECORDING_PANEL, OnSimpleOption)
    ON_BN_CLICKED(IDC_GENERAL_CHECK_NAME, OnSimpleOption)
    ON_BN_CLICKED(IDC_GENERAL_USE_WIZARD, OnSimpleOption)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_GENERAL_NO_USB_LIMIT, OnNoUsbLimit)
END_MESSAGE_MAP()

CString COptionPg1::FormatCacheSize(int nBytes)
{
    const int nMiB = 1024 * 1024;
    CString strText;
    // 104857 is a tenth of a MiB rounded down, so the text gets whole MiB and one decimal: 1572864
    // bytes give 1 and 524288 / 104857 = 5. The string must therefore take two integers.
    strText.Format(LoadText(kOtxCacheSize), nBytes / nMiB, (nBytes % nMiB) / 104857);
    return strText;
}

BOOL COptionPg1::OnInitDialog()
{
    COptionPage::OnInitDialog();
    if (CWnd* pFrame = GetDlgItem(IDC_GENERAL_STATIC_FRAME))
        pFrame->ModifyStyle(0, SS_SUNKEN);
    SetCheck(IDC_GENERAL_USE_WIZARD_SHOW, m_nUseWizard);
    SetDlgItemText(IDC_GENERAL_WORK_FOLDER, m_strWorkFolder);
    ShowFreeSpace(IDC_GENERAL_FREE_WORK, m_strWorkFolder);
    SetDlgItemText(IDC_GENERAL_SECOND_FOLDER, m_strSecondFolder);
    ShowFreeSpace(IDC_GENERAL_FREE_SECOND, m_strSecondFolder);
    if (CSliderCtrl* pSlider = (CSliderCtrl*)GetDlgItem(IDC_GENERAL_CACHE_SLIDER)) {
        // The slider counts in steps, not bytes, which keeps its range small; OnHScroll multiplies
        // back. The step must not be zero.
        pSlider->SetRange(m_nCacheMinimum / m_nCacheStep, m_nCacheMaximum / m_nCacheStep, TRUE);
        pSlider->SetPos(m_nCacheSize / m_nCacheStep);
    }
    SetDlgItemText(IDC_GENERAL_CACHE_TEXT, FormatCacheSize(m_nCacheSize));
    SetCheck(IDC_GENERAL_USE_WIZARD, m_nUseWizard);
    // The USB limit box is visible only while the detail option is on.
    ShowControl(IDC_GENERAL_NO_USB_LIMIT, m_nDetailOption);
    if (m_nDetailOption)
        SetCheck(IDC_GENERAL_NO_USB_LIMIT, m_nNoUsbLimit);
    return TRUE;
}

BOOL COptionPg1::OnSetActive()
{
    SetOnePageWizardButtons();
    return COptionPage::OnSetActive();
}

void COptionPg1::ShowFreeSpace(int nTextId, const CString& strFolder)
{
    // Any id other than the work folder's gets the text for the second folder.
    UINT nFormat = nTextId == IDC_GENERAL_FREE_WORK ? kOtxFreeSpaceWork : kOtxFreeSpaceSecond;
    SetDlgItemText(nTextId, FormatFreeSpace(*m_pHost, strFolder, nFormat));
}

void COptionPg1::OnBrowse()
{
    CString strFolder = m_strWorkFolder;
    // Cancelling the folder choice leaves both folders untouched.
    if (!m_pHost->BrowseFolder(this, strFolder))
        return;
    m_strWorkFolder = strFolder;
    m_strSecondFolder = strFolder;
    SetDlgItemText(IDC_GENERAL_WORK_FOLDER, m_strWorkFolder);
    ShowFreeSpace(IDC_GENERAL_FREE_WORK, m_strWorkFolder);
}

// Runs at every edit, so it also meets half-typed paths: after just "D" there is no drive yet and
// the space is asked for "\".
void COptionPg1::OnChangeWorkFolder()
{
    GetDlgItemText(IDC_GENERAL_WORK_FOLDER, m_strWorkFolder);
    m_strSecondFolder = m_strWorkFolder;
    ShowFreeSpace(IDC_GENERAL_FREE_WORK, m_strWorkFolder);
}

void COptionPg1::OnDetailOption()
{
    m_nDetailOption = GetCheck(IDC_GENERAL_DETAIL);
    ShowControl(IDC_GENERAL_NO_USB_LIMIT, m_nDetailOption);
    // The flag keeps its value while the box is hidden, and the box is set from it again on
    // return.
    if (m_nDetailOption)
        SetCheck(IDC_GENERAL_NO_USB_LIMIT, m_nNoUsbLimit);
}

// One handler serves four boxes and rereads them all, so it need not know which was clicked.
void COptionPg1::OnSimpleOption()
{
    m_nSound = GetCheck(IDC_GENERAL_SOUND);
    m_nRecordingPanel = GetCheck(IDC_GENERAL_RECORDING_PANEL);
    m_nCheckName = GetCheck(IDC_GENERAL_CHECK_NAME);
    m_nUseWizard = GetCheck(IDC_GENERAL_USE_WIZARD);
}

void COptionPg1::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (CSliderCtrl* pSlider = (CSliderCtrl*)GetDlgItem(IDC_GENERAL_CACHE_SLIDER)) {
        // From the first scroll on, the size is a whole multiple of the step.
        m_nCacheSize = pSlider->GetPos() * m_nCacheStep;
        SetDlgItemText(IDC_GENERAL_CACHE_TEXT, FormatCacheSize(m_nCacheSize));
    }
    COptionPage::OnHScroll(nSBCode, nPos, pScrollBar);
}

void COptionPg1::OnNoUsbLimit()
{
    m_nNoUsbLimit = GetCheck(IDC_GENERAL_NO_USB_LIMIT);
    // Prompts when the box is cleared, not when it is ticked. The prompt's result is not used, so
    // the flag stays 0 whatever the user answers.
    if (!m_nNoUsbLimit)
        m_pHost->ShowPrompt(this, 0, kOtxUsbLimitPrompt, LoadText(kOtxUsbLimitDetail) + LoadText(kOtxUsbLimitNote));
}
