/*
 * Fills a read-only dialog once, during its initialisation, from the engine's answers about the
 * host's current recorder. Speeds arrive as bit rows: the rows of several medium kinds are
 * combined, and the highest speed of the result becomes text. The battery part comes last and is
 * either filled or disabled as a whole, though single values can still be missing. The two speed
 * functions do not depend on the dialog and can be called from elsewhere.
 */
#include "DriveCapsDlg.h"

#include <afxcmn.h>

#include <string.h>

#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsHost.h"
#include "ToolsIds.h"

namespace {

// "x %d (CD)" or "x %d (DVD)" appended behind " / " when the text is not empty.
void AppendSpeed(CString& text, int nSpeed, LPCTSTR pszKind)
{
    CString part;
    part.Format("x %d (%s)", nSpeed, pszKind);
    // Starting empty, 48 for CD gives "x 48 (CD)", and 16 for DVD then makes it "x 48 (CD) / x 16
    // (DVD)".
    if (!text.IsEmpty())
        text += " / ";
    text += part;
}


} // namespace

// The engine answers speed queries per medium query kind; the recorder's speeds for CD or DVD
// are those of all its kinds together.
static void MergeRows(uint8_t* pRow, const uint8_t* pKindRow)
{
    // Each bit marks a speed, so OR forms the union: 0x05 and 0x06 give 0x07. The target must have
    // been cleared before the first merge.
    for (size_t i = 0; i < sizeof(OvSpeedRow); ++i)
        pRow[i] |= pKindRow[i];
}

void GetCdWriteSpeeds(int nRecorder, uint8_t* pRow)
{
    static const int kKinds[] = {2, 3};
    // The size comes from the row type because pRow is only a pointer here; the caller must supply
    // a whole row.
    memset(pRow, 0, sizeof(OvSpeedRow));
    for (int nKind : kKinds) {
        OvSpeedRow kindRow;
        // kindRow has no initial value, so it is merged only after a successful query. A kind that
        // fails adds nothing, and if all fail the row stays zero.
        if (CdrGetWriteSpeedCap(nRecorder, nKind, kindRow))
            MergeRows(pRow, kindRow);
    }
}

void GetDvdWriteSpeeds(int nRecorder, uint8_t* pRow)
{
    static const int kKinds[] = {2, 3, 6, 8, 10, 12, 14};
    memset(pRow, 0, sizeof(OvSpeedRow));
    for (int nKind : kKinds) {
        OvSpeedRow kindRow;
        if (CdrGetDVDWriteSpeedCapEx(nRecorder, nKind, kindRow))
            MergeRows(pRow, kindRow);
    }
}

CDriveCapsDlg::CDriveCapsDlg(CToolsHost* pHost, CWnd* pParent)
    : CToolDialog(IDD_DRIVE_CAPS, pParent), m_pHost(pHost)
{
}

BOOL CDriveCapsDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    int nRecorder = m_pHost->GetRecorder();

    CString strVendor, strProduct, strRevision;
    m_pHost->GetRecorderTexts(strVendor, strProduct, strRevision);
    CString strName = strVendor + " " + strProduct + " " + strRevision;
    // The high bit means the key is down, so the extra text appears only if Shift is held while
    // the dialog opens.
    if ((GetKeyState(VK_SHIFT) & 0x8000) && CdrIsGenericRecorder(nRecorder))
        strName += " " + LoadToolText(IDS_DRIVE_CAPS_GENERIC);
    SetDlgItemText(IDC_DRIVE_CAPS_NAME, strName);

    OvSpeedRow row;
    CString strWrite;
    int nMedia = CdrGetWriteMediumCap(nRecorder);
    if (nMedia & OV_MEDIUM_CDR) {
        GetCdWriteSpeeds(nRecorder, row);
        AppendSpeed(strWrite, HighestSpeed(row), "CD");
    }
    if (nMedia & OV_MEDIUM_DVD_MASK) {
        GetDvdWriteSpeeds(nRecorder, row);
        AppendSpeed(strWrite, HighestSpeed(row), "DVD");
    }
    SetDlgItemText(IDC_DRIVE_CAPS_WRITE, strWrite);

    CString strRead;
    CdrGetReadSpeedCap(nRecorder, 0, row);
    // A highest speed of 0 adds no part to the text.
    if (HighestSpeed(row) > 0)
        AppendSpeed(strRead, HighestSpeed(row), "CD");
    CdrGetDVDReadSpeedCap(nRecorder, 0, row);
    if (HighestSpeed(row) > 0)
        AppendSpeed(strRead, HighestSpeed(row), "DVD");
    SetDlgItemText(IDC_DRIVE_CAPS_READ, strRead);

    const _tagOvRecStatus* pStatus = CdrGetRecHandle(nRecorder);
    SetDlgItemText(IDC_DRIVE_CAPS_BUS,
                   FormatBusText(CdrGetBusType(nRecorder), pStatus != NULL ? (int)pStatus->dwExtraBusType : 0));

    FillBattery(nRecorder);
    return TRUE;
}

void CDriveCapsDlg::DisableBattery()
{
    CProgressCtrl* pBar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_DRIVE_CAPS_BATTERY_BAR));
    pBar->SetPos(0);
    pBar->EnableWindow(FALSE);
    // Relies on consecutive control IDs. The bar lies inside this range and is skipped because it
    // was reset above.
    for (int nId = IDC_DRIVE_CAPS_BATTERY_STATE; nId <= IDC_DRIVE_CAPS_TIME3; ++nId) {
        if (nId == IDC_DRIVE_CAPS_BATTERY_BAR)
            continue;
        SetDlgItemText(nId, "");
        GetDlgItem(nId)->EnableWindow(FALSE);
    }
    for (int nId = IDC_DRIVE_CAPS_STATE_LABEL; nId <= IDC_DRIVE_CAPS_TIME3_LABEL; ++nId)
        GetDlgItem(nId)->EnableWindow(FALSE);
}

void CDriveCapsDlg::FillBattery(int nRecorder)
{
    CProgressCtrl* pBar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_DRIVE_CAPS_BATTERY_BAR));
    pBar->SetRange(0, 100);
    _tagOvBatteryInfo info;
    memset(&info, 0, sizeof(info));
    // The battery is queried only when the recorder reports the capability; a missing capability
    // and a failed query end the same way.
    if (!CdrBatteryInfoCap(nRecorder) || !CdrGetBatteryInfo(nRecorder, &info)) {
        DisableBattery();
        return;
    }
    CString strState = "-";
    // The lowest set bit wins: a state of 6 has bits 1 and 2 set and shows the text for bit 1. The
    // four string IDs must be consecutive, and with none of these bits set the "-" remains.
    for (int bit = 0; bit < 4; ++bit) {
        if (info.dwState & (1u << bit)) {
            strState = LoadToolText(IDS_DRIVE_CAPS_BATTERY0 + bit);
            break;
        }
    }
    SetDlgItemText(IDC_DRIVE_CAPS_BATTERY_STATE, strState);

    // -1 marks a value the drive does not give, and a full charge of 0 would divide by zero. For
    // example, 1500 of 2000 gives 75 percent, with fractions dropped.
    if (info.nCharge != -1 && info.nFullCharge != -1 && info.nFullCharge != 0) {
        int nPercent = info.nCharge * 100 / info.nFullCharge;
        pBar->SetPos(nPercent);
        CString text;
        text.Format("%d %%", nPercent);
        SetDlgItemText(IDC_DRIVE_CAPS_BATTERY_LEVEL, text);
    } else {
        GetDlgItem(IDC_DRIVE_CAPS_LEVEL_LABEL)->EnableWindow(FALSE);
        pBar->SetPos(0);
        pBar->EnableWindow(FALSE);
        SetDlgItemText(IDC_DRIVE_CAPS_BATTERY_LEVEL, "");
        GetDlgItem(IDC_DRIVE_CAPS_BATTERY_LEVEL)->EnableWindow(FALSE);
    }

    const int32_t times[3] = {info.nTime1, info.nTime2, info.nTime3};
    // The time fields and their labels are addressed by offset, so both ID groups must keep the
    // order of the array. Each time can be missing on its own.
    for (int i = 0; i < 3; ++i) {
        int nField = IDC_DRIVE_CAPS_TIME1 + i;
        if (times[i] == -1) {
            SetDlgItemText(nField, "");
            GetDlgItem(nField)->EnableWindow(FALSE);
            GetDlgItem(IDC_DRIVE_CAPS_TIME1_LABEL + i)->EnableWindow(FALSE);
            continue;
        }
        CString text;
        text.Format("%d ", times[i]);
        SetDlgItemText(nField, text + LoadToolText(IDS_DRIVE_CAPS_MINUTES));
    }
}
