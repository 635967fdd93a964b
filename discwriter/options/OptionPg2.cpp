/*
 * Decides which write options the recorder and the loaded medium leave open and derives the write
 * mode from them. OnInitDialog settles the DVD append options, then the USB limit box and the
 * speed list, because the write mode and DVD kind found on the way feed the test write rule at the
 * end. The handlers for the append boxes, the radio buttons and the speed list repeat the part
 * they affect. The rule methods finish with UpdateData(FALSE), which overwrites the controls, so
 * these handlers read the controls first.
 */
#include <afxwin.h>

#include "OptionPg2.h"

#include "OptionsIds.h"
#include "OptionsTexts.h"

namespace {

struct DvdKind {
    const char* pszName;
    int nBase;
};
// The position in this table is the value of m_nDvdKind. FillSpeedList assigns it by number and
// ApplyTestWriteRule tests for 2 (+RW) and 4 (+R DL), so reordering the rows breaks both.
const DvdKind kDvdKinds[] = {{"-R", 8}, {"-RW", 9}, {"+RW", 25}, {"+R", 40}, {"+R DL", 72}, {"-R DL", 136}};
const int kNoDvdKind = -1;

BOOL IsUsbBus(int nBus)
{
    return nBus == 5 || nBus == 6 || (nBus >= 9 && nBus <= 16) || (nBus >= 18 && nBus <= 26);
}

} // namespace

COptionPg2::COptionPg2()
    : COptionPage(IDD_OPTION_WRITE), m_nSelectedSpeed(-2), m_nWriteMode(0), m_nWriteSpeed(0),
      m_nRestrictedOverwrite(0), m_nSessionClose(0), m_nDiscClose(0), m_nVerifyMode(0), m_nDiscHeader(0),
      m_nBufferUnderRun(0), m_nAwsc(0), m_nDvdrAppendable(0), m_nDvdrwAppendable(0), m_nNoUsbLimit(0),
      m_nRestrictedChoice(-1), m_nTestWrite(0), m_bEnableRestricted(0), m_bEnableSequential(0),
      m_nKeptChoice(0), m_nDvdKind(kNoDvdKind), m_bProfileKnown(FALSE), m_nProfile(0)
{
}

void COptionPg2::DoDataExchange(CDataExchange* pDX)
{
    COptionPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WRITE_DVDR_APPENDABLE, m_nDvdrAppendable);
    DDX_Check(pDX, IDC_WRITE_DVDRW_APPENDABLE, m_nDvdrwAppendable);
    DDX_Check(pDX, IDC_WRITE_NO_USB_LIMIT, m_nNoUsbLimit);
    DDX_Text(pDX, IDC_WRITE_WORK_FOLDER, m_strWorkFolder);
    DDX_Radio(pDX, IDC_WRITE_RESTRICTED, m_nRestrictedChoice);
    DDX_Text(pDX, IDC_WRITE_FREE_SPACE, m_strFreeSpace);
    DDX_Check(pDX, IDC_WRITE_TEST, m_nTestWrite);
    DDX_Text(pDX, IDC_WRITE_RECORDER, m_strRecorder);
}

BEGIN_MESSAGE_MAP(COptionPg2, COptionPage)
    ON_BN_CLICKED(IDC_WRITE_NO_USB_LIMIT, OnNoUsbLimit)
    ON_BN_CLICKED(IDC_WRITE_BROWSE, OnBrowse)
    ON_EN_CHANGE(IDC_WRITE_WORK_FOLDER, OnChangeWorkFolder)
    ON_CBN_SELCHANGE(IDC_WRITE_SPEED, OnSelchangeSpeed)
    ON_BN_CLICKED(IDC_WRITE_DVDR_APPENDABLE, OnDvdrAppendable)
    ON_BN_CLICKED(IDC_WRITE_DVDRW_APPENDABLE, OnDvdrwAppendable)
    ON_BN_CLICKED(IDC_WRITE_SEQUENTIAL, OnRestrictedChoice)
    ON_BN_CLICKED(IDC_WRITE_RESTRICTED, OnRestrictedChoice)
END_MESSAGE_MAP()

CString COptionPg2::FormatSpeed(int nValue, int nDvdKind, BOOL bRewritable)
{
    CString strText;
    if (nDvdKind >= 0 && nDvdKind < (int)(sizeof(kDvdKinds) / sizeof(kDvdKinds[0]))) {
        // DVD values are tenths: 40 shows as 4 and 24 as 2.4. Other fractions are rounded to a
        // whole factor, so 16 shows as 2.
        if (nValue % 10 == 0)
            strText.Format(" X %d", nValue / 10);
        else if (nValue == 24)
            strText.Format(" X %d.%1d", 2, 4);
        else
            strText.Format(" X %d", (nValue + 5) / 10);
        strText += " (DVD";
        strText += kDvdKinds[nDvdKind].pszName;
        strText += ")";
        return strText;
    }
    strText.Format(" X %d", nValue / 10);
    strText += bRewritable ? " (CD-RW)" : " (CD-R)";
    return strText;
}

int COptionPg2::SpeedFactor(int nValue)
{
    // Division cuts toward zero, so half a factor is first added away from zero. 24 gives 29 / 10
    // = 2, and the -10 that SpeedChanged sets for a failed read gives -15 / 10 = -1.
    return nValue >= 0 ? (nValue + 5) / 10 : (nValue - 5) / 10;
}

BOOL COptionPg2::IsDvd() const
{
    return m_pData->medium.bRegistered && m_pData->medium.bDvd;
}

BOOL COptionPg2::OnInitDialog()
{
    COptionPage::OnInitDialog();
    m_strRecorder = m_pData->strVendor + "    " + m_pData->strProduct + "    " + m_pData->strRevision;
    UpdateDvdOptions();
    UpdateUsbLimitBox();
    // With -2 the list is matched against the stored write speed, as no entry has been chosen yet.
    m_nSelectedSpeed = -2;
    FillSpeedList();
    // For a medium with bByte70 set FillSpeedList returns before it reaches SpeedChanged, so the
    // rule has to be applied here as well.
    ApplyTestWriteRule();
    m_strFreeSpace = FormatFreeSpace(*m_pHost, m_strWorkFolder, kOtxFreeSpaceWork);
    UpdateData(FALSE);
    return TRUE;
}

BOOL COptionPg2::OnSetActive()
{
    SetOnePageWizardButtons();
    return COptionPage::OnSetActive();
}

void COptionPg2::UpdateUsbLimitBox()
{
    BOOL bShow = IsUsbBus(m_pHost->GetBusType()) && (m_pHost->GetRecorderFlags() & 2) == 0
                 && m_pHost->BufrCap(-1) != 0;
    ShowControl(IDC_WRITE_NO_USB_LIMIT, bShow);
    // A hidden box must not carry a stored setting into the accepted values.
    if (!bShow)
        m_nNoUsbLimit = 0;
}

// Two flags drive the first half: bPossible means the user may choose, bRestricted means the
// medium fixes the choice to restricted overwrite. With neither set, the DVD-RW append option is
// switched off and locked.
void COptionPg2::UpdateDvdOptions()
{
    const COptionsMedium& medium = m_pData->medium;
    m_bProfileKnown = FALSE;
    if (IsDvd())
        m_bProfileKnown = m_pHost->QueryCurrentProfile(&m_nProfile);

    BOOL bPossible = m_pHost->RestrictedOverwriteCap() != 0;
    BOOL bRestricted = FALSE;
    // Without a registered DVD the recorder's capability alone decides. With one, profile 19
    // forces restricted overwrite, profile 20 leaves the choice open if the host can format for
    // it, and an unknown or different profile rules it out.
    if (bPossible && IsDvd()) {
        if (!m_bProfileKnown) {
            bPossible = FALSE;
        } else if (m_nProfile == 19) {
            bRestricted = TRUE;
            bPossible = FALSE;
        } else if (m_nProfile == 20) {
            bPossible = m_pHost->CanFormatRestrictedOverwrite() != 0;
        } else {
            bPossible = FALSE;
        }
    }
    ShowControl(IDC_WRITE_RESTRICTED, FALSE);
    ShowControl(IDC_WRITE_SEQUENTIAL, FALSE);
    if (!bPossible && !bRestricted) {
        m_nDvdrwAppendable = 0;
        EnableControl(IDC_WRITE_DVDRW_APPENDABLE, FALSE);
    } else if (!bPossible) {
        m_nDvdrwAppendable = 1;
        EnableControl(IDC_WRITE_DVDRW_APPENDABLE, FALSE);
    }
    // The radio group's value is the index from the first button, the rule's choice counts from 1.
    int nChoice = bRestricted ? 1 : (!bPossible ? 2 : 1);
    m_nRestrictedChoice = nChoice - 1;
    m_bEnableRestricted = 0;
    m_bEnableSequential = bPossible;
    ApplyRestrictedChoiceRule(FALSE);

    BOOL bAppendR;
    if (medium.bRegistered && m_bProfileKnown) {
        bAppendR = m_pHost->CanAppendSession(m_nProfile, 2);
    } else {
        const int profiles[] = {17, 27, 21, 43};
        bAppendR = FALSE;
        for (int nProfile : profiles) {
            if (m_pHost->CanAppendSession(nProfile, 2)) {
                bAppendR = TRUE;
                break;
            }
        }
    }
    BOOL bEnableR = bAppendR;
    // With a medium loaded the box follows the disc. Profiles 17, 27 and 43 force it on and lock
    // it unless the disc status is 2, where the user's choice stays. In the remaining cases it is
    // cleared and locked.
    if (bAppendR && medium.bRegistered) {
        if (!medium.bDvd || !m_bProfileKnown) {
            bEnableR = FALSE;
            m_nDvdrAppendable = 0;
        } else if (m_nProfile == 17 || m_nProfile == 27 || m_nProfile == 43) {
            if (medium.nDiscStatus != 2) {
                m_nDvdrAppendable = 1;
                bEnableR = FALSE;
            }
        } else {
            m_nDvdrAppendable = 0;
            bEnableR = FALSE;
        }
    }
    if (!bAppendR)
        m_nDvdrAppendable = 0;
    EnableControl(IDC_WRITE_DVDR_APPENDABLE, bEnableR);
    UpdateWriteMode();
}

// Keeps the radio buttons in step with the DVD-RW append box. With the box off, the choice is
// parked in m_nKeptChoice, counted from 1, and sequential is shown; a click that switches the box
// on brings it back. Restricted overwrite thus goes from 0 to a parked 1 and returns as 0.
void COptionPg2::ApplyRestrictedChoiceRule(BOOL bClicked)
{
    if (m_nDvdrwAppendable) {
        EnableControl(IDC_WRITE_RESTRICTED, m_bEnableRestricted);
        EnableControl(IDC_WRITE_SEQUENTIAL, m_bEnableSequential);
        // On the pass from UpdateDvdOptions nothing has been parked, so the choice just set there
        // must stand.
        if (bClicked)
            m_nRestrictedChoice = m_nKeptChoice - 1;
    } else {
        m_nKeptChoice = m_nRestrictedChoice + 1;
        m_nRestrictedChoice = 1;
        EnableControl(IDC_WRITE_RESTRICTED, FALSE);
        EnableControl(IDC_WRITE_SEQUENTIAL, FALSE);
    }
    UpdateData(FALSE);
}

// The first match wins, so the order is the rule. Restricted overwrite gives 4, another appendable
// DVD 5, a DVD with bByte70 set 6 and the remaining DVDs 1. Without a DVD the mode is 1 if the
// recorder has capability bit 2 or 4 (a CD Extra project needs bit 4) and the medium does not have
// bByte68 set; otherwise it is 0.
void COptionPg2::UpdateWriteMode()
{
    const COptionsMedium& medium = m_pData->medium;
    const int nCap = m_pHost->GetWriteModeCap();
    if (IsDvd() && m_nDvdrwAppendable && m_nRestrictedChoice == 0)
        m_nWriteMode = 4;
    else if (IsDvd() && (m_nDvdrwAppendable || m_nDvdrAppendable))
        m_nWriteMode = 5;
    else if (IsDvd() && medium.bByte70)
        m_nWriteMode = 6;
    else if (IsDvd())
        m_nWriteMode = 1;
    else if (medium.bRegistered && medium.bByte68)
        m_nWriteMode = 0;
    else if ((nCap & (2 | 4)) == 0)
        m_nWriteMode = 0;
    else if (m_pData->nProjectType == kProjectCdExtra && (nCap & 4) == 0)
        m_nWriteMode = 0;
    else
        m_nWriteMode = 1;
}

void COptionPg2::FillSpeedList()
{
    const COptionsMedium& medium = m_pData->medium;
    const int bPlusRwTest = m_pHost->DvdPlusRwTestWriteCap();
    const int bPlusRTest = m_pHost->DvdPlusRTestWriteCap();
    DWORD speeds[4] = {0, 0, 0, 0};
    if (medium.bRegistered)
        m_pHost->GetWriteSpeedCaps(speeds);
    // The four words form a map of 128 bits, one per speed: speed 40 is bit 8 of word 1.
    auto offered = [&](int n) { return (speeds[n / 32] >> (n % 32)) & 1; };
    // A stored speed that is not offered is replaced by the highest one that is; if the map is
    // empty it stays. The test against 127 comes first because a larger value would index past the
    // map.
    if (m_nWriteSpeed > 0 && (m_nWriteSpeed > 127 || !offered(m_nWriteSpeed))) {
        for (int n = 127; n >= 1; --n) {
            if (offered(n)) {
                m_nWriteSpeed = n;
                break;
            }
        }
    }

    CComboBox* pList = (CComboBox*)GetDlgItem(IDC_WRITE_SPEED);
    pList->ResetContent();
    if (medium.bRegistered && medium.bByte70) {
        int nItem = pList->AddString("  ---  ");
        pList->SetItemData(nItem, 1);
        pList->SetCurSel(nItem);
        pList->EnableWindow(FALSE);
        return;
    }
    pList->EnableWindow(TRUE);

    m_nDvdKind = kNoDvdKind;
    BOOL bTestAllowed = TRUE;
    if (IsDvd()) {
        switch (medium.nProfile & 0xFFFF) {
        case 17: m_nDvdKind = 0; break;
        case 19: case 20: m_nDvdKind = 1; break;
        case 21: case 22: m_nDvdKind = 5; break;
        case 26: m_nDvdKind = 2; bTestAllowed = bPlusRwTest != 0; break;
        case 27: m_nDvdKind = 3; bTestAllowed = bPlusRTest != 0; break;
        case 43: m_nDvdKind = 4; bTestAllowed = bPlusRTest != 0; break;
        default: break;
        }
    }
    // The mark sits in bit 16 of the item data, above the 16-bit speed value, so code that reads
    // the speed masks with 0xFFFF.
    const DWORD dwMark = bTestAllowed ? 0 : kSpeedNoTestWrite;
    for (int n = 1; n <= 127; ++n) {
        if (!offered(n))
            continue;
        int nValue;
        // A DVD of an unknown profile has no kind to convert with: its speeds are listed as CD factors.
        if (IsDvd() && m_nDvdKind != kNoDvdKind)
            nValue = m_pHost->ConvertDvdWriteSpeed(n, kDvdKinds[m_nDvdKind].nBase);
        else
            nValue = n * 10;
        int nItem = pList->AddString(FormatSpeed(nValue, IsDvd() ? m_nDvdKind : kNoDvdKind, medium.bRewritable));
        pList->SetItemData(nItem, (DWORD)nValue | dwMark);
    }
    int nItem = pList->AddString(LoadText(kOtxMaximumSpeed));
    pList->SetItemData(nItem, (DWORD)kSpeedMaximumValue | dwMark);
    if (pList->GetCount() == 1)
        pList->EnableWindow(FALSE);

    int nMatch = -1;
    for (int i = 0; i < pList->GetCount(); ++i) {
        int nValue = (int)(pList->GetItemData(i) & 0xFFFF);
        // On the first fill the rounded factor is compared, so a stored speed of 2 matches an
        // entry of 24 as well as one of 20. On a refill the exact value is compared, which keeps
        // those two apart.
        BOOL bMatch = m_nSelectedSpeed == -2 ? (nValue + 5) / 10 == m_nWriteSpeed : nValue == m_nSelectedSpeed;
        if (bMatch) {
            nMatch = i;
            m_nSelectedSpeed = nValue;
            break;
        }
    }
    pList->SetCurSel(nMatch >= 0 ? nMatch : pList->GetCount() - 1);
    SpeedChanged();
}

void COptionPg2::SpeedChanged()
{
    CComboBox* pList = (CComboBox*)GetDlgItem(IDC_WRITE_SPEED);
    int nItem = pList->GetCurSel();
    if (nItem != CB_ERR) {
        DWORD_PTR nData = pList->GetItemData(nItem);
        m_nSelectedSpeed = nData == (DWORD_PTR)CB_ERR ? -10 : (int)(nData & 0xFFFF);
    }
    m_nWriteSpeed = SpeedFactor(m_nSelectedSpeed);
    ApplyTestWriteRule();
}

// Clears and locks test writing if the chosen speed is marked, if the buffer underrun setting does
// not suit the DVD kind, or if the write mode rules it out. It reads the list selection,
// m_nDvdKind and m_nWriteMode, so these must be current before the call.
void COptionPg2::ApplyTestWriteRule()
{
    BOOL bImpossible = FALSE;
    CComboBox* pList = (CComboBox*)GetDlgItem(IDC_WRITE_SPEED);
    int nItem = pList->GetCurSel();
    if (nItem != CB_ERR && (pList->GetItemData(nItem) & kSpeedNoTestWrite) != 0)
        bImpossible = TRUE;
    if (m_pHost->BufrCap(m_nDvdKind) != 0) {
        // +R DL and +RW exclude test writing while the buffer underrun setting is on. The other
        // kinds, and media without a kind, exclude it while the setting is off and the host
        // reports a nonzero default for tests.
        if (m_nDvdKind == 4 || m_nDvdKind == 2) {
            if (m_nBufferUnderRun)
                bImpossible = TRUE;
        } else if (m_pHost->BufrDefaultCapOnTest() != 0 && !m_nBufferUnderRun) {
            bImpossible = TRUE;
        }
    }
    if ((m_nWriteMode == 4 || m_nWriteMode == 6) && m_pData->medium.bRegistered)
        bImpossible = TRUE;
    if (bImpossible)
        m_nTestWrite = 0;
    EnableControl(IDC_WRITE_TEST, !bImpossible);
    EnableControl(IDC_WRITE_TEST_LABEL, !bImpossible);
    UpdateData(FALSE);
}

void COptionPg2::OnNoUsbLimit()
{
    UpdateData(TRUE);
    if (m_nNoUsbLimit)
        m_pHost->ShowPrompt(this, 0, kOtxUsbLimitPrompt, LoadText(kOtxUsbLimitDetail) + LoadText(kOtxUsbLimitNote));
    // The host gets the new limit before the list is rebuilt, so FillSpeedList asks for the speeds
    // after the change.
    m_pHost->SetNoUsbLimit(m_nNoUsbLimit);
    FillSpeedList();
    UpdateData(FALSE);
}

void COptionPg2::OnBrowse()
{
    CString strFolder = m_strWorkFolder;
    if (!m_pHost->BrowseFolder(this, strFolder))
        return;
    m_strWorkFolder = strFolder;
    m_strSecondFolder = strFolder;
    m_strFreeSpace = FormatFreeSpace(*m_pHost, m_strWorkFolder, kOtxFreeSpaceWork);
    UpdateData(FALSE);
}

void COptionPg2::OnChangeWorkFolder()
{
    UpdateData(TRUE);
    m_strFreeSpace = FormatFreeSpace(*m_pHost, m_strWorkFolder, kOtxFreeSpaceWork);
    UpdateData(FALSE);
}

void COptionPg2::OnSelchangeSpeed()
{
    UpdateData(TRUE);
    SpeedChanged();
}

void COptionPg2::OnDvdrAppendable()
{
    UpdateData(TRUE);
    UpdateWriteMode();
    ApplyTestWriteRule();
}

void COptionPg2::OnDvdrwAppendable()
{
    UpdateData(TRUE);
    // Has to run before UpdateWriteMode, because it can change the radio choice that the mode
    // depends on.
    ApplyRestrictedChoiceRule(TRUE);
    UpdateWriteMode();
    ApplyTestWriteRule();
}

void COptionPg2::OnRestrictedChoice()
{
    UpdateData(TRUE);
    UpdateWriteMode();
    ApplyTestWriteRule();
}

BOOL COptionPg2::OnWizardFinish()
{
    UpdateData(TRUE);
    // With the append box off the radio value has been forced to sequential, so the answer comes
    // from the parked choice, where 1 stands for restricted overwrite.
    m_nRestrictedOverwrite = m_nDvdrwAppendable ? (m_nRestrictedChoice == 0) : (m_nKeptChoice == 1);
    return COptionPage::OnWizardFinish();
}
