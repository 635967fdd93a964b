/*
 * Lets the user pick an erase kind and then carries out the erase. RunEraseDisc hands the disc
 * record and the quick restriction to the dialog before running it, since initialisation depends
 * on both. The dialog collects a time estimate per kind and refreshes its texts whenever the
 * choice changes. After OK, the chosen kind and speed are read back from the dialog object, any
 * packet driver is detached, and the engine erases while the progress display is up.
 */
#include "EraseDiscDlg.h"

#include <string.h>

#include "BuilderScope.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PacketDriver.h"
#include "ToolTexts.h"
#include "ToolsIds.h"

namespace {

const int kAnySpeed = 0xFFFF;

} // namespace

CEraseDiscDlg::CEraseDiscDlg(int nRecorder, CWnd* pParent)
    : CToolDialog(IDD_ERASE_DISC, pParent), m_bQuickDisabled(FALSE), m_nSpeed(-1), m_nChoice(0),
      m_nRecorder(nRecorder)
{
    memset(&m_disc, 0, sizeof(m_disc));
    memset(m_nTimes, 0, sizeof(m_nTimes));
}

void CEraseDiscDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    // Maps the radio group to an index in its tab order, which must stay quick, full, third kind
    // for the tables below to fit.
    DDX_Radio(pDX, IDC_ERASE_QUICK, m_nChoice);
}

BEGIN_MESSAGE_MAP(CEraseDiscDlg, CToolDialog)
    ON_BN_CLICKED(IDC_ERASE_QUICK, UpdateTexts)
    ON_BN_CLICKED(IDC_ERASE_FULL, UpdateTexts)
    ON_BN_CLICKED(IDC_ERASE_FORMAT, UpdateTexts)
END_MESSAGE_MAP()

int CEraseDiscDlg::EraseKindOfChoice(int nChoice)
{
    switch (nChoice) {
    case 0: return OV_BLANK_QUICK;
    case 1: return OV_BLANK_FULL;
    default: return OV_BLANK_FORMAT;
    }
}

void CEraseDiscDlg::SplitEraseTime(int nSeconds, int& nMinutes, int& nRest)
{
    if (nSeconds < 0)
        nSeconds = 0;
    // Adding 4 before the integer division rounds up: 61 becomes 65 and is shown as 1 minute 5
    // seconds, while 60 stays 60.
    nSeconds = (nSeconds + 4) / 5 * 5;
    nMinutes = nSeconds / 60;
    nRest = nSeconds % 60;
}

BOOL CEraseDiscDlg::OffersThirdKind() const
{
    return m_disc.dwFormatable != 0;
}

BOOL CEraseDiscDlg::OnInitDialog()
{
    OvSpeedRow row;
    memset(row, 0, sizeof(row));
    CdrGetWriteSpeedCapEx(m_nRecorder, row);
    int nHighest = HighestSpeed(row);
    // -1 means no speed was found; it is replaced by kAnySpeed wherever a speed goes to the
    // engine.
    m_nSpeed = nHighest > 0 ? nHighest : -1;
    // Must happen before the base initialisation, which transfers m_nChoice to the radio buttons.
    if (m_bQuickDisabled && m_nChoice == 0)
        m_nChoice = 1;

    CToolDialog::OnInitDialog();
    if (m_bQuickDisabled) {
        CheckDlgButton(IDC_ERASE_QUICK, BST_UNCHECKED);
        GetDlgItem(IDC_ERASE_QUICK)->EnableWindow(FALSE);
        CheckDlgButton(IDC_ERASE_FULL, BST_CHECKED);
    }
    int nSpeed = m_nSpeed == -1 ? kAnySpeed : m_nSpeed;
    CdrGetBlankInfo(m_nRecorder, OV_BLANK_FULL, &m_nTimes[0], nSpeed);
    CdrGetBlankInfo(m_nRecorder, OV_BLANK_QUICK, &m_nTimes[1], nSpeed);
    CWnd* pThird = GetDlgItem(IDC_ERASE_FORMAT);
    if (OffersThirdKind()) {
        CdrGetBlankInfo(m_nRecorder, OV_BLANK_FORMAT, &m_nTimes[2], nSpeed);
        pThird->ShowWindow(SW_SHOW);
        pThird->EnableWindow(TRUE);
    } else {
        pThird->ShowWindow(SW_HIDE);
    }
    // Called after the estimates are in, because it displays one of them.
    UpdateTexts();
    return TRUE;
}

void CEraseDiscDlg::UpdateTexts()
{
    // Brings the clicked button into m_nChoice first. With no button checked the value is -1, and
    // the quick texts are used.
    UpdateData(TRUE);
    static const UINT kExplanations[3] = {IDS_ERASE_QUICK, IDS_ERASE_FULL, IDS_ERASE_FORMAT};
    // Choice 0 is the quick kind (1), choice 1 the full kind (0), choice 2 the third kind.
    static const int kTimeIndex[3] = {1, 0, 2};
    int nChoice = m_nChoice >= 0 && m_nChoice <= 2 ? m_nChoice : 0;
    SetDlgItemText(IDC_ERASE_EXPLANATION, LoadToolText(kExplanations[nChoice]) + LoadToolText(IDS_ERASE_NOTE));
    int nMinutes = 0, nSeconds = 0;
    SplitEraseTime(m_nTimes[kTimeIndex[nChoice]], nMinutes, nSeconds);
    CString text;
    text.Format(LoadToolText(IDS_ERASE_TIME), nMinutes, nSeconds);
    SetDlgItemText(IDC_ERASE_TIME, text);
}

int RunEraseDisc(int nRecorder, const _tagCdrDiscInfo& disc, BOOL bQuickDisabled, CWnd* pParent,
                 int* pnReleasedDrive)
{
    // Set before anything can return, so a cancelled dialog also reports that no drive was
    // released.
    if (pnReleasedDrive != NULL)
        *pnReleasedDrive = -1;
    CEraseDiscDlg dlg(nRecorder, pParent);
    dlg.m_bQuickDisabled = bQuickDisabled;
    dlg.m_disc = disc;
    if (dlg.DoModal() != IDOK)
        return -1;
    // A packet-writing driver holding the drive lets go of it for the erase.
    const _tagOvRecStatus* pStatus = CdrGetRecHandle(nRecorder);
    // Without a status record, or with an index outside 0 to 25, the drive counts as unknown.
    const int nDrive = pStatus != NULL && pStatus->nDriveIndex >= 0 && pStatus->nDriveIndex <= 25 ? pStatus->nDriveIndex : -1;
    if (UdfDriverOwnsDrive(nDrive)) {
        UdfDriverReleaseDrive(nDrive);
        if (pnReleasedDrive != NULL)
            *pnReleasedDrive = nDrive;
    }
    // The progress display with its Cancel follows the erase, titled for it.
    ProgressShow(1);
    // Asked for only after ProgressShow(1), and tested before use since there may be no window to
    // title.
    const HWND hProgress = CBuilderScope::CurrentProgressWindow();
    if (::IsWindow(hProgress))
        ::SetWindowText(hProgress, LoadToolText(IDS_ERASE_PROGRESS_TITLE));
    // The dialog's window is gone by now, but its members still hold the choice and the speed.
    const int nResult = DiscMgrBlankDisc(nRecorder, dlg.m_nSpeed == -1 ? kAnySpeed : dlg.m_nSpeed,
                                         CEraseDiscDlg::EraseKindOfChoice(dlg.m_nChoice), 0);
    ProgressShow(0);
    return nResult;
}
