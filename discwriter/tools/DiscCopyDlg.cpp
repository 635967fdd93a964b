/*
 * Runs the dialog for copying a disc: the user picks a source drive, speeds and write mode, and a
 * worker thread does the copy. OnInitDialog asks the recorder what it can do, fills the lists and
 * hides the parent window. Later choices go into members, and UpdateDependencies brings the
 * controls in line with them. OnStartCopy checks the disc and the battery, packs the members into
 * an option structure and a parameter block and starts the thread. WM_DISC_COPY_FINISHED leads to
 * OnCopyFinished and on to OnCancel, which releases the drives and shows the parent again.
 */
#include "DiscCopyDlg.h"

#include <stdio.h>
#include <string.h>

#include "CdTextViewDlg.h"
#include "CopyIds.h"
#include "EngineCallbacks.h"
#include "LookIds.h"
#include "MediumChecks.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarMessages.h"
#include "ToolTexts.h"
#include "resource.h"

namespace {

const UINT_PTR kTrayTimer = 17;
// Offsets 8, 18, 28, 828 and 832 are read from this record in CheckDestinationDisc, so it must not
// become shorter than they need.
const int kDiscRecordSize = 904;
// States of the destination disc's record.
// (0 is a blank disc.)
const uint32_t kDiscNone = 1, kDiscWritten = 2, kDiscErasableWritten = 3, kDiscUnusable = 0x10;

void Put32(BYTE* p, uint32_t v) { memcpy(p, &v, 4); }

// A speed row is a bit map in which speed n is bit n % 8 of byte n / 8. Speed 52, for example, is
// bit 4 of byte 6.
bool HasSpeed(const OvSpeedRow row, int n) { return (row[n / 8] & (1u << (n % 8))) != 0; }

// The picture buttons: control, place, size before fitting the bitmap, and the bitmaps normal,
// pressed, focus, disabled and hover (0: the normal one).
struct PictureButtonSpec {
    UINT nId;
    int x, y, cx, cy;
    UINT nNormal, nSelected, nFocus, nDisabled, nHover;
};
// Entry i belongs to m_buttons[i], so that array needs at least as many elements as this table. A
// width of 0 leaves the control's size alone until SizeToContent fits it to its bitmap.
const PictureButtonSpec kPictureButtons[] = {
    {IDCANCEL, 22, 33, 0, 0, 586, 585, 596, 584, 596},
    {IDC_COPY_EJECT, 332, 298, 0, 0, 143, 144, 606, 145, 645},
    {IDC_COPY_START, 421, 298, 0, 0, 146, 147, 607, 148, 646},
    {IDC_COPY_MANUAL, 452, 7, 13, 13, 612, 613, 614, 614, 0},
    {IDC_COPY_MINIMIZE, 470, 7, 13, 13, 168, 169, 163, 163, 0},
    {IDC_COPY_CLOSE_APP, 488, 7, 13, 13, 165, 166, 167, 167, 0},
};
// Client rows down to this one are the dialog's caption.
const int kCaptionBottom = 23;
// The skin's colours behind and of the texts, check boxes and radio buttons on its panel.
const COLORREF kSkinPanelColor = RGB(0x58, 0x58, 0x58);
const COLORREF kSkinTextColor = RGB(255, 191, 0);

// Gives the engine's conversion the signature ListWriteSpeeds expects. The list code takes the
// conversion as a parameter and so does not call the engine itself.
int ConvertDvdSpeed(int nRecorder, int nSpeed, int nKind)
{
    return CdrConvertDVDWriteLogicalSpeed(nRecorder, nSpeed, nKind);
}

} // namespace

// m_nWriteSpeed -1 means that no speed is chosen yet, and m_nCopyResult is -1 until a copy has
// ended. m_nSourceKind 0 stands for the recorder itself as the source.
CDiscCopyDlg::CDiscCopyDlg(CWnd* pParent)
    : CDialog(IDD_DISC_COPY, pParent), m_nRecorder(OV_NO_RECORDER), m_bCopyRefused(FALSE), m_nAppTestWrite(0),
      m_nAppWriteMode(1), m_hMainFrame(NULL), m_bJapanese(FALSE), m_nCdTextCopy(0), m_nCdTextOptions(0), m_nCopyResult(-1),
      m_pfnBatteryPrompt(NULL), m_pCopyThread(NULL), m_backgroundSize(0, 0), m_bDragging(FALSE),
      m_bCloseSession(TRUE), m_bCloseDisc(FALSE), m_nWriteMode(1), m_nWriteSpeed(-1),
      m_nReadSpeed(1), m_nTestWriteChoice(2), m_bFixedSettings(TRUE), m_bReaderSpeedsMeasured(FALSE),
      m_nRecorderCount(0), m_nSource(OV_NO_RECORDER), m_bReaderSource(FALSE), m_nSourceKind(0),
      m_nModeRestriction(0)
{
    memset(&m_appWriteOptions, 0, sizeof(m_appWriteOptions));
    memset(m_recorders, 0, sizeof(m_recorders));
    memset(m_copyParams, 0, sizeof(m_copyParams));
    m_panelBrush.CreateSolidBrush(kSkinPanelColor);
}

CDiscCopyDlg::~CDiscCopyDlg()
{
    delete m_pCopyThread;
}

BEGIN_MESSAGE_MAP(CDiscCopyDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_COPY_SOURCE, OnSourceChanged)
    ON_BN_CLICKED(IDC_COPY_TAO, OnWriteModeTao)
    ON_BN_CLICKED(IDC_COPY_DAO, OnWriteModeDao)
    ON_BN_CLICKED(IDC_COPY_CLOSE_DISC, OnCloseDisc)
    ON_CBN_SELCHANGE(IDC_COPY_WRITE_SPEED, OnWriteSpeed)
    ON_CBN_SELCHANGE(IDC_COPY_READ_SPEED, OnReadSpeed)
    ON_CBN_SELCHANGE(IDC_COPY_READER_SPEED, OnReadSpeed)
    ON_CBN_SELCHANGE(IDC_COPY_TEST_WRITE, OnTestWrite)
    ON_BN_CLICKED(IDC_COPY_FIXED, OnFixedSettings)
    ON_BN_CLICKED(IDC_COPY_MEASURE, OnReadSourceSpeed)
    ON_BN_CLICKED(IDC_COPY_CDTEXT, OnViewCdText)
    ON_BN_CLICKED(IDC_COPY_START, OnStartCopy)
    ON_BN_CLICKED(IDC_COPY_EJECT, OnEject)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_DISC_COPY_FINISHED, OnCopyFinished)
    ON_BN_CLICKED(IDC_COPY_MANUAL, OnManual)
    ON_BN_CLICKED(IDC_COPY_MINIMIZE, OnMinimize)
    ON_BN_CLICKED(IDC_COPY_CLOSE_APP, OnCloseApp)
    ON_WM_NCHITTEST()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

int CDiscCopyDlg::ShowMessage(UINT nId, UINT nType)
{
    return MessageBox(LoadToolText(nId), AfxGetAppName(), nType);
}

// A refused copy returns 0 before any window exists, which is why the message goes out without an
// owner instead of through ShowMessage. The two engine calls on the recorder come before the
// dialog opens.
INT_PTR CDiscCopyDlg::DoModal()
{
    if (m_bCopyRefused) {
        ::MessageBox(NULL, LoadToolText(IDS_COPY_REFUSED), AfxGetAppName(), MB_OK | MB_ICONSTOP);
        return 0;
    }
    GasStopCDPlayer(m_nRecorder);
    CdrPreventAllow(m_nRecorder, 0, 0);
    return CDialog::DoModal();
}

// The background bitmap sets the window size, so the fixed button places fit the picture. If the
// bitmap can't be loaded, the size stays as it was and OnPaint draws nothing; the buttons are
// placed all the same.
void CDiscCopyDlg::PlacePictureButtons()
{
    BITMAP bm = {};
    if (m_background.LoadBitmap(IDB_COPY_BACKGROUND) && m_background.GetObject(sizeof(bm), &bm) != 0) {
        m_backgroundSize = CSize(bm.bmWidth, bm.bmHeight);
        SetWindowPos(NULL, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int i = 0; i < (int)(sizeof(kPictureButtons) / sizeof(kPictureButtons[0])); ++i) {
        const PictureButtonSpec& spec = kPictureButtons[i];
        // A control that is missing from the dialog template is passed over, and the others keep
        // their table index.
        if (!m_buttons[i].SubclassDlgItem(spec.nId, this))
            continue;
        m_buttons[i].SetWindowPos(NULL, spec.x, spec.y, spec.cx, spec.cy,
                                  SWP_NOZORDER | SWP_NOACTIVATE | (spec.cx == 0 ? SWP_NOSIZE : 0));
        m_buttons[i].LoadBitmaps(spec.nNormal, spec.nSelected, spec.nFocus, spec.nDisabled, spec.nHover);
        m_buttons[i].SizeToContent();
    }
}

BOOL CDiscCopyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The skin draws the caption; the window's own title names it in the task bar.
    SetWindowText(LoadToolText(IDS_COPY_TITLE));
    PlacePictureButtons();
    m_nSource = m_nRecorder;
    const _tagOvRecStatus* pStatus = CdrGetRecHandle(m_nRecorder);
    if (pStatus != NULL) {
        CString strRecorder;
        strRecorder.Format(_T("%-8s %-16s %-4s"), pStatus->szVendor, pStatus->szProduct, pStatus->szRevision);
        SetDlgItemText(IDC_COPY_RECORDER, strRecorder);
    }
    // The list must be filled before a source is selected, because the loop below uses
    // m_nRecorderCount and m_recorders.
    FillRecorderList();
    CComboBox* pSources = (CComboBox*)GetDlgItem(IDC_COPY_SOURCE);
    if (m_nRecorderCount == 1) {
        pSources->SetCurSel(0);
    } else {
        // Preselects the entry that is the destination recorder, so the dialog opens with source
        // and destination in the same drive. CdrIsSameRecorder takes the drive as a number counted
        // from A: letter 'D' gives 3.
        for (int i = 0; i < m_nRecorderCount; ++i)
            if (m_recorders[i].cDriveLetter != 0 && CdrIsSameRecorder(m_nRecorder, m_recorders[i].cDriveLetter - 'A'))
                pSources->SetCurSel(i);
    }
    m_nSourceKind = 0;
    m_bReaderSource = FALSE;
    SetDlgItemText(IDC_COPY_SOURCE_KIND, LoadToolText(IDS_COPY_FROM_RECORDER_ITSELF));
    m_bFixedSettings = TRUE;
    CheckDlgButton(IDC_COPY_FIXED, BST_CHECKED);

    CComboBox* pTest = (CComboBox*)GetDlgItem(IDC_COPY_TEST_WRITE);
    // The order of these texts is the meaning of m_nTestWriteChoice: 0 tests and then writes, 1
    // only tests, 2 only writes. MakeWriteOptions maps the same indexes.
    const UINT kTestTexts[] = {IDS_COPY_TEST_THEN_WRITE, IDS_COPY_TEST_ONLY, IDS_COPY_WRITE_ONLY};
    for (UINT nText : kTestTexts)
        pTest->AddString(LoadToolText(nText));
    int nBufferKind = 0;
    CdrBUFRCap(m_nRecorder, &nBufferKind);
    // With buffer kinds 2 and 4 the choice is fixed to writing without a test, and the list is
    // disabled so that it can't be changed.
    if (nBufferKind == 2 || nBufferKind == 4) {
        m_nTestWriteChoice = 2;
        pTest->EnableWindow(FALSE);
        if (GetDlgItem(IDC_COPY_TEST_WRITE_LABEL))
            GetDlgItem(IDC_COPY_TEST_WRITE_LABEL)->EnableWindow(FALSE);
    }
    pTest->SetCurSel(m_nTestWriteChoice);

    m_nWriteMode = m_bFixedSettings ? 1 : m_nAppWriteMode;
    // Turns the recorder's capabilities into m_nModeRestriction: 1 allows only write mode 0, 2
    // only write mode 1, and 0 leaves both open. UpdateDependencies relies on this value, so it
    // has to be set before the call below.
    int nModes = CdrGetWriteModeCap(m_nRecorder);
    if ((nModes & (OV_WRITEMODE_DISC_AT_ONCE | 4)) == 0) {
        m_nModeRestriction = 1;
        m_nWriteMode = 0;
    } else if ((nModes & OV_WRITEMODE_INCREMENTAL) == 0) {
        m_nModeRestriction = 2;
        m_nWriteMode = 1;
    } else {
        m_nModeRestriction = 0;
    }
    FillWriteSpeeds();
    FillReadSpeeds();
    UpdateDependencies();
    GetDlgItem(IDC_COPY_RAW)->ShowWindow(CdrRawBkCap(m_nRecorder, -1) ? SW_SHOW : SW_HIDE);

    LibGarbageMem();
    SetProgressParent(this);
    // The dialog takes the place of its parent on the screen, and the parent is hidden. OnCancel
    // reverses both steps, so the dialog has to end through it.
    CWnd* pParent = GetParent();
    if (pParent != NULL) {
        CRect rcParent;
        pParent->GetWindowRect(&rcParent);
        SetWindowPos(NULL, rcParent.left, rcParent.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pParent->ShowWindow(SW_HIDE);
    }
    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    // Starts the tray timer when no disc is mounted, or when the disc's state was read and is
    // neither 4, 5 nor blank. If the state can't be read, the tray stays as it is.
    if (!CdrIsMount(m_nRecorder) ||
        (CdrGetDiscInfo(m_nRecorder, &disc) && disc.dwDiscState != 4 && disc.dwDiscState != 5 &&
         disc.dwDiscState != OV_DISC_BLANK))
        SetTimer(kTrayTimer, 500, NULL);
    return TRUE;
}

// Puts one line per drive into the source list. The blocks set here on the drives are taken back
// in OnCancel, which loops over the same m_recorders entries.
void CDiscCopyDlg::FillRecorderList()
{
    CComboBox* pSources = (CComboBox*)GetDlgItem(IDC_COPY_SOURCE);
    pSources->ResetContent();
    m_nRecorderCount = 0;
    // A failed search counts as no drives. The count is also capped, since the loops over
    // m_recorders run up to it.
    if (!OveSearchRecorder(&m_nRecorderCount, m_recorders, 0, 1))
        m_nRecorderCount = 0;
    if (m_nRecorderCount > OV_MAX_RECORDERS)
        m_nRecorderCount = OV_MAX_RECORDERS;
    for (int i = 0; i < m_nRecorderCount; ++i) {
        const _tagOVERECORDERINFO& record = m_recorders[i];
        TCHAR szLetter[2] = {record.cDriveLetter >= 'A' && record.cDriveLetter <= 'Z' ? (TCHAR)record.cDriveLetter
                                                                                       : _T('-'),
                             0};
        CString strLine;
        // The precision in "%-8.8s" and "%-16.16s" stops after 8 and 16 characters, so these
        // fields need no end mark. A drive without a letter from A to Z shows "-".
        strLine.Format(_T("(%s:%s,%s,%u) %-8.8s %-16.16s"), szLetter,
                       (LPCTSTR)FormatDriveNumber((int)record.dwHostAdapter, _T("-")),
                       (LPCTSTR)FormatDriveNumber((int)record.dwTarget, _T("-")), record.dwLun, record.szVendor,
                       record.szProduct);
        pSources->AddString(strLine);
        CdrUDFBlock2(record.cDriveLetter, (int)record.dwHostAdapter, (int)record.dwTarget, 0, (int)record.dwLun, 1);
    }
    GasBlockORVENCDDall();
    CdrDriveUnlock(m_nRecorderCount, m_recorders);
}

// The position in the list is used directly as an index into m_recorders, so both must keep the
// same order. -1 stands for no usable selection.
int CDiscCopyDlg::SelectedSourceIndex() const
{
    int nIndex = ((CComboBox*)GetDlgItem(IDC_COPY_SOURCE))->GetCurSel();
    return nIndex >= 0 && nIndex < m_nRecorderCount ? nIndex : -1;
}

// For a recorder the engine's speed row fills the list. For a read-only drive the lists are
// hidden, the measure button appears and the speed is 1 until a measured one is chosen.
void CDiscCopyDlg::FillReadSpeeds()
{
    CComboBox* pSpeeds = (CComboBox*)GetDlgItem(IDC_COPY_READ_SPEED);
    if (!m_bReaderSource) {
        OvSpeedRow row;
        memset(row, 0, sizeof(row));
        CdrGetReadSpeedCapEx(m_nSource, 0, row);
        GetDlgItem(IDC_COPY_MEASURE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_COPY_READER_SPEED)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->ShowWindow(SW_SHOW);
        SetDlgItemText(IDC_COPY_READ_SPEED_LABEL, LoadToolText(IDS_COPY_READ_SPEED));
        pSpeeds->ShowWindow(SW_SHOW);
        pSpeeds->ResetContent();
        for (int n = 1; n <= 127; ++n) {
            if (!HasSpeed(row, n))
                continue;
            CString strSpeed;
            strSpeed.Format(_T(" X %d"), n);
            pSpeeds->SetItemData(pSpeeds->AddString(strSpeed), (DWORD_PTR)n);
        }
        // Speeds are added from low to high, and the last entry becomes the default. An empty list
        // gives nLast -1, which selects nothing and leaves speed 1.
        int nLast = pSpeeds->GetCount() - 1;
        pSpeeds->SetCurSel(nLast);
        m_nReadSpeed = nLast >= 0 ? (int)pSpeeds->GetItemData(nLast) : 1;
        BOOL bEnable = pSpeeds->GetCount() > 1 && !m_bFixedSettings;
        pSpeeds->EnableWindow(bEnable);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->EnableWindow(bEnable);
    } else {
        m_nReadSpeed = 1;
        pSpeeds->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_COPY_READER_SPEED)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_COPY_MEASURE)->ShowWindow(SW_SHOW);
    }
}

// Builds the texts of the write speed list together with the engine speed of each line; texts[i]
// and speeds[i] belong together. pCdRows needs two rows, CD-R and CD-RW, and pDvdRows three in the
// order of kDvdKinds. One speed can give several lines, because the DVD types may convert it to
// different values.
void CDiscCopyDlg::ListWriteSpeeds(int nRecorder, const OvSpeedRow* pCdRows, const OvSpeedRow* pDvdRows,
                                   LogicalSpeedFn pfnLogical, CStringArray& texts, CDWordArray& speeds)
{
    // DVD-R, DVD-RW and DVD+RW: the conversion kind and the name behind "DVD".
    const int kDvdKinds[3] = {8, 9, 25};
    const TCHAR* const kDvdNames[3] = {_T("-R"), _T("-RW"), _T("+RW")};
    texts.RemoveAll();
    speeds.RemoveAll();
    for (int n = 1; n <= 127; ++n) {
        BOOL bR = HasSpeed(pCdRows[0], n), bRW = HasSpeed(pCdRows[1], n);
        int logical[3] = {0, 0, 0};
        int nMax = 0;
        for (int k = 0; k < 3; ++k) {
            if (HasSpeed(pDvdRows[k], n)) {
                logical[k] = pfnLogical(nRecorder, n, kDvdKinds[k]);
                nMax = logical[k] > nMax ? logical[k] : nMax;
            }
        }
        if (!bR && !bRW && nMax == 0)
            continue;
        CString strCd;
        if (bR || bRW) {
            strCd.Format(_T(" X %d"), n);
            strCd += bR && bRW ? _T(" (CD-R/RW)") : bR ? _T(" (CD-R)") : _T(" (CD-RW)");
        }
        // No DVD type has a value at this speed, so the CD text alone makes the line.
        if (nMax == 0) {
            texts.Add(strCd);
            speeds.Add((DWORD)n);
            continue;
        }
        BOOL bFirst = TRUE;
        // The converted values count in tenths of X. For n = 2 without CD support and with values
        // 20, 24 and 24 the scan starts at 20 and yields " X 2 (DVD-R)" and " X 2.4 (DVD-RW/+RW)".
        for (int v = n * 10; v <= nMax; ++v) {
            CString strNames;
            for (int k = 0; k < 3; ++k) {
                if (logical[k] != v)
                    continue;
                CString strName = kDvdNames[k];
                if (!strNames.IsEmpty()) {
                    strNames += _T("/");
                    // A second name drops its minus sign, so -R and -RW at the same value read
                    // "-R/RW". The plus sign is kept, as in "-R/+RW".
                    if (strName[0] == _T('-'))
                        strName = strName.Mid(1);
                }
                strNames += strName;
            }
            if (strNames.IsEmpty())
                continue;
            CString strText;
            // The first line of a speed reuses its CD text, giving for example " X 4 (CD-R)
            // (DVD-R)". Other values are shown as whole numbers, rounded to the nearest, except
            // 24, which keeps its decimal: 66 becomes (66 + 5) / 10 = 7.
            if (bFirst && !strCd.IsEmpty())
                strText = strCd;
            else if (v % 10 == 0)
                strText.Format(_T(" X %d"), v / 10);
            else if (v == 24)
                strText.Format(_T(" X %d.%1d"), v / 10, v % 10);
            else
                strText.Format(_T(" X %d"), (v + 5) / 10);
            bFirst = FALSE;
            texts.Add(strText + _T(" (DVD") + strNames + _T(")"));
            speeds.Add((DWORD)n);
        }
    }
}

// Reads the CD and DVD speed rows of the recorder and rebuilds the list. The current m_nWriteSpeed
// stays selected if it is still offered.
void CDiscCopyDlg::FillWriteSpeeds()
{
    CComboBox* pSpeeds = (CComboBox*)GetDlgItem(IDC_COPY_WRITE_SPEED);
    pSpeeds->ResetContent();
    OvSpeedRow cd[2], dvd[3];
    memset(cd, 0, sizeof(cd));
    memset(dvd, 0, sizeof(dvd));
    CdrGetWriteSpeedCap(m_nRecorder, 2, cd[0]);
    CdrGetWriteSpeedCap(m_nRecorder, 3, cd[1]);
    CdrGetDVDWriteSpeedCapEx(m_nRecorder, 2, dvd[0]);
    CdrGetDVDWriteSpeedCapEx(m_nRecorder, 3, dvd[1]);
    CdrGetDVDWriteSpeedCapEx(m_nRecorder, 6, dvd[2]);
    CStringArray texts;
    CDWordArray speeds;
    ListWriteSpeeds(m_nRecorder, cd, dvd, ConvertDvdSpeed, texts, speeds);
    int nSelect = -1;
    for (int i = 0; i < (int)texts.GetSize(); ++i) {
        int nItem = pSpeeds->AddString(texts[i]);
        pSpeeds->SetItemData(nItem, (DWORD_PTR)speeds[i]);
        // Several lines can carry the same speed; the first of them is taken.
        if (nSelect < 0 && (int)speeds[i] == m_nWriteSpeed)
            nSelect = nItem;
    }
    if (nSelect < 0) {
        // No speed chosen yet: the fastest the recorder writes the disc in it at, which is
        // what the engine takes without a choice.
        OvSpeedRow medium;
        memset(medium, 0, sizeof(medium));
        int nFastest = 0;
        // The loop runs upwards and keeps the last speed found, which is the highest one.
        if (CdrGetWriteSpeedCapEx(m_nRecorder, medium))
            for (int n = 1; n <= 127; ++n)
                nFastest = HasSpeed(medium, n) ? n : nFastest;
        for (int i = 0; nFastest > 0 && i < pSpeeds->GetCount() && nSelect < 0; ++i)
            if ((int)pSpeeds->GetItemData(i) == nFastest)
                nSelect = i;
        // When the disc's fastest speed isn't in the list, or can't be read, the speed stays at -1
        // and MakeWriteOptions passes 0xFFFF.
        m_nWriteSpeed = nSelect >= 0 ? nFastest : -1;
    }
    pSpeeds->SetCurSel(nSelect);
}

// Brings write mode, session flags and controls in line with the fixed settings, the recorder's
// limits and the kind of source. It has to run after a change to any of these. Fixed settings take
// write mode 1 unless the recorder allows only mode 0, and they lock the radio buttons.
void CDiscCopyDlg::UpdateDependencies()
{
    BOOL bRadios;
    if (m_bFixedSettings) {
        m_nWriteMode = m_nModeRestriction == 1 ? 0 : 1;
        bRadios = FALSE;
    } else {
        if (m_nModeRestriction == 1)
            m_nWriteMode = 0;
        else if (m_nModeRestriction == 2)
            m_nWriteMode = 1;
        bRadios = m_nModeRestriction == 0;
    }
    GetDlgItem(IDC_COPY_TAO)->EnableWindow(bRadios);
    GetDlgItem(IDC_COPY_DAO)->EnableWindow(bRadios);
    GetDlgItem(IDC_COPY_MODE_GROUP)->EnableWindow(bRadios);
    CheckDlgButton(IDC_COPY_TAO, m_nWriteMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_COPY_DAO, m_nWriteMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    // In mode 0 the session is always closed. For mode 1 this gives FALSE, and OnStartCopy sets
    // both close flags before it builds the options.
    m_bCloseSession = m_nWriteMode == 0;

    if (m_bFixedSettings) {
        if (m_nWriteMode != 1)
            m_bCloseDisc = FALSE;
        CheckDlgButton(IDC_COPY_CLOSE_DISC, m_nWriteMode == 1 ? BST_CHECKED : BST_UNCHECKED);
        GetDlgItem(IDC_COPY_CLOSE_DISC)->EnableWindow(FALSE);
    } else if (m_nWriteMode == 1) {
        // In mode 1 the box is shown ticked but m_bCloseDisc is left alone, so the user's own
        // choice comes back when mode 0 is selected again.
        CheckDlgButton(IDC_COPY_CLOSE_DISC, BST_CHECKED);
        GetDlgItem(IDC_COPY_CLOSE_DISC)->EnableWindow(FALSE);
    } else {
        CheckDlgButton(IDC_COPY_CLOSE_DISC, m_bCloseDisc ? BST_CHECKED : BST_UNCHECKED);
        GetDlgItem(IDC_COPY_CLOSE_DISC)->EnableWindow(TRUE);
    }
    GetDlgItem(IDC_COPY_CDTEXT)->EnableWindow(m_nWriteMode == 1);
    BOOL bOption = !m_bFixedSettings && m_nSourceKind != 0;
    if (!bOption)
        CheckDlgButton(IDC_COPY_OPTION_1339, BST_UNCHECKED);
    GetDlgItem(IDC_COPY_OPTION_1339)->EnableWindow(bOption);
    if (CdrRawBkCap(m_nRecorder, -1)) {
        BOOL bRaw = !m_bFixedSettings && m_nWriteMode == 1;
        if (!bRaw)
            CheckDlgButton(IDC_COPY_RAW, BST_UNCHECKED);
        GetDlgItem(IDC_COPY_RAW)->EnableWindow(bRaw);
    }
}

// Gives back a source drive that was selected in addition to the destination and makes the
// destination the source again. The destination's own handle is left alone. m_bReaderSource must
// still describe the old source when this runs.
void CDiscCopyDlg::ReleaseSource()
{
    if (m_nSource != OV_NO_RECORDER && m_nSource != m_nRecorder) {
        if (!m_bReaderSource)
            CdrPreventAllow(m_nSource, 0, 0);
        OveDeselectRecorder(m_nSource);
    }
    m_nSource = m_nRecorder;
}

void CDiscCopyDlg::OnSourceChanged()
{
    int nIndex = SelectedSourceIndex();
    // This must come before the two resets below, because ReleaseSource uses m_bReaderSource of
    // the drive being left.
    ReleaseSource();
    m_nSourceKind = 0;
    m_bReaderSource = FALSE;
    // A drive other than the destination needs its own engine handle. An entry without a letter
    // can't be compared and is treated as another drive. Kind 2 is a drive that can't write any
    // medium, kind 1 a second recorder.
    if (nIndex >= 0 && !(m_recorders[nIndex].cDriveLetter != 0 &&
                         CdrIsSameRecorder(m_nRecorder, m_recorders[nIndex].cDriveLetter - 'A'))) {
        m_bReaderSource = m_recorders[nIndex].dwWriteMediumMask == 0;
        m_nSourceKind = m_bReaderSource ? 2 : 1;
        int nHandle = OveSelectRecorder(&m_recorders[nIndex]);
        // The drive could not be selected. ReleaseSource has already made the destination recorder
        // the source, so the kind goes back to 0 to match.
        if (nHandle == OV_NO_RECORDER) {
            m_nSourceKind = 0;
            m_bReaderSource = FALSE;
            GetDlgItem(IDC_COPY_START)->EnableWindow(TRUE);
            return;
        }
        m_nSource = nHandle;
        if (m_nSourceKind == 1)
            CdrPreventAllow(m_nSource, 0, 0);
    }
    FillReadSpeeds();
    // Indexed by m_nSourceKind, so the order of the texts is fixed: 0 the recorder itself, 1
    // another recorder, 2 a reader.
    const UINT kLabels[] = {IDS_COPY_FROM_RECORDER_ITSELF, IDS_COPY_FROM_OTHER_RECORDER, IDS_COPY_FROM_READER};
    SetDlgItemText(IDC_COPY_SOURCE_KIND, LoadToolText(kLabels[m_nSourceKind]));
    UpdateDependencies();
}

void CDiscCopyDlg::OnWriteModeTao()
{
    m_nWriteMode = 0;
    UpdateDependencies();
}

void CDiscCopyDlg::OnWriteModeDao()
{
    m_nWriteMode = 1;
    UpdateDependencies();
}

void CDiscCopyDlg::OnCloseDisc()
{
    m_bCloseDisc = IsDlgButtonChecked(IDC_COPY_CLOSE_DISC) == BST_CHECKED;
}

void CDiscCopyDlg::OnWriteSpeed()
{
    CComboBox* pSpeeds = (CComboBox*)GetDlgItem(IDC_COPY_WRITE_SPEED);
    int nItem = pSpeeds->GetCurSel();
    if (nItem >= 0)
        m_nWriteSpeed = (int)pSpeeds->GetItemData(nItem);
}

// Both speed lists share this handler. Once the speeds of a reader are measured, the choice is
// read from the reader's list.
void CDiscCopyDlg::OnReadSpeed()
{
    CComboBox* pSpeeds =
        (CComboBox*)GetDlgItem(m_bReaderSpeedsMeasured ? IDC_COPY_READER_SPEED : IDC_COPY_READ_SPEED);
    int nItem = pSpeeds->GetCurSel();
    if (nItem >= 0)
        m_nReadSpeed = (int)pSpeeds->GetItemData(nItem);
}

void CDiscCopyDlg::OnTestWrite()
{
    int nItem = ((CComboBox*)GetDlgItem(IDC_COPY_TEST_WRITE))->GetCurSel();
    if (nItem >= 0)
        m_nTestWriteChoice = nItem;
}

// Turning the fixed settings on selects the last read speed and locks the lists. Turning them off
// frees the list only where there is a choice: more than one speed for a recorder, or measured
// speeds for a reader.
void CDiscCopyDlg::OnFixedSettings()
{
    m_bFixedSettings = IsDlgButtonChecked(IDC_COPY_FIXED) == BST_CHECKED;
    CComboBox* pSpeeds =
        (CComboBox*)GetDlgItem(m_nSourceKind == 2 ? IDC_COPY_READER_SPEED : IDC_COPY_READ_SPEED);
    if (m_bFixedSettings) {
        int nLast = pSpeeds->GetCount() - 1;
        if (nLast >= 0) {
            pSpeeds->SetCurSel(nLast);
            m_nReadSpeed = (int)pSpeeds->GetItemData(nLast);
        }
        GetDlgItem(IDC_COPY_READ_SPEED)->EnableWindow(FALSE);
        GetDlgItem(IDC_COPY_READER_SPEED)->EnableWindow(FALSE);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->EnableWindow(FALSE);
    } else if ((m_nSourceKind != 2 && pSpeeds->GetCount() > 1) || (m_nSourceKind == 2 && m_bReaderSpeedsMeasured)) {
        pSpeeds->EnableWindow(TRUE);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->EnableWindow(TRUE);
    }
    UpdateDependencies();
}

// Measures the speeds of a read-only source and offers them in the reader's list. The start button
// is disabled during the measurement, so each way out has to enable it again.
void CDiscCopyDlg::OnReadSourceSpeed()
{
    m_bReaderSpeedsMeasured = FALSE;
    GetDlgItem(IDC_COPY_START)->EnableWindow(FALSE);
    if (!DiscMgrCheckAudioTrackExist(m_nSource)) {
        GetDlgItem(IDC_COPY_START)->EnableWindow(TRUE);
        return;
    }
    int nA = 0, nB = 0, nC = 0;
    CComboBox* pSpeeds = (CComboBox*)GetDlgItem(IDC_COPY_READER_SPEED);
    pSpeeds->ResetContent();
    if (DiscMgrBackupGetROMspeed(m_nSource, &nA, &nB, &nC) == 1) {
        GetDlgItem(IDC_COPY_MEASURE)->ShowWindow(SW_HIDE);
        m_bReaderSpeedsMeasured = TRUE;
        pSpeeds->ShowWindow(SW_SHOW);
        CString strText;
        strText.Format(_T(" %s X %2.1f"), (LPCTSTR)LoadToolText(IDS_COPY_DATA_SPEED), nC / 150.0);
        // The text shows one decimal while the stored speed is a whole number: a value of 3675
        // appears as 24.5 and is stored as 24.
        pSpeeds->SetItemData(pSpeeds->AddString(strText), (DWORD_PTR)(nC / 150));
        strText.Format(_T(" %s X %2.1f"), (LPCTSTR)LoadToolText(IDS_COPY_AUDIO_SPEED), nB / 150.0);
        pSpeeds->SetItemData(pSpeeds->AddString(strText), (DWORD_PTR)(nB / 150));
        pSpeeds->SetCurSel(0);
    } else if (nB > 0 && nC > 0) {
        CString strText;
        strText.Format(_T(" X %2.1f"), nC / 150.0);
        pSpeeds->SetItemData(pSpeeds->AddString(strText), (DWORD_PTR)(nC / 150));
    }
    if (m_bFixedSettings) {
        pSpeeds->EnableWindow(FALSE);
        GetDlgItem(IDC_COPY_READ_SPEED_LABEL)->EnableWindow(FALSE);
    }
    GetDlgItem(IDC_COPY_START)->EnableWindow(TRUE);
}

// Opens the source in the engine, runs the viewer on it and closes it afterwards. The viewer works
// with pSource and with pointers to this dialog's strings, so OvCopyEndSrc may come only after
// DoModal has returned.
void CDiscCopyDlg::OnViewCdText()
{
    GetDlgItem(IDC_COPY_CDTEXT)->EnableWindow(FALSE);
    int nIndex = SelectedSourceIndex();
    // Without a valid selection, or with the destination drive selected, the text is read from the
    // destination recorder.
    if (nIndex < 0 || (m_recorders[nIndex].cDriveLetter != 0 &&
                       CdrIsSameRecorder(m_nRecorder, m_recorders[nIndex].cDriveLetter - 'A')))
        m_nSource = m_nRecorder;
    void* pSource = OvCopyStartSrc(m_nSource, 1, 0, 0, 0, 0);
    if (pSource == NULL) {
        GetDlgItem(IDC_COPY_CDTEXT)->EnableWindow(TRUE);
        return;
    }
    CCdTextViewDlg viewer(this);
    viewer.m_nCdTextCopy = m_nCdTextCopy;
    viewer.m_nCdTextOptions = m_nCdTextOptions;
    viewer.m_pCdTextFile = &m_strCdTextFile;
    viewer.m_pCopySource = pSource;
    viewer.m_nSourceRecorder = m_nSource;
    // Clears the path of an earlier viewing, because OnStartCopy prefers a generated file over the
    // chosen one.
    m_strGeneratedCdTextFile.Empty();
    viewer.m_pGeneratedFile = &m_strGeneratedCdTextFile;
    viewer.m_bJapanese = m_bJapanese;
    if (viewer.DoModal() == IDCANCEL) {
        m_nCdTextCopy = viewer.m_nCdTextCopy;
        m_nCdTextOptions = viewer.m_nCdTextOptions;
    }
    OvCopyEndSrc(pSource);
    GetDlgItem(IDC_COPY_CDTEXT)->EnableWindow(TRUE);
}

// Decides whether the disc in the recorder can take the copy, then asks the user to confirm. TRUE
// is returned only when all checks pass and the question is answered with OK.
BOOL CDiscCopyDlg::CheckDestinationDisc()
{
    BYTE record[kDiscRecordSize];
    uint32_t nState = kDiscNone;
    for (;;) {
        memset(record, 0, sizeof(record));
        // The state is preset to "no disc" before each attempt, so a record that the engine leaves
        // untouched is not mistaken for a blank disc, whose state is 0. OK in the message tries
        // again, Cancel gives up.
        Put32(record + 28, kDiscNone);
        BOOL bRead = OvCopyGetDiscMoreInfo(record, m_nRecorder);
        memcpy(&nState, record + 28, 4);
        if (bRead && nState != kDiscNone)
            break;
        if (ShowMessage(IDS_NO_DISC, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return FALSE;
    }
    FillReadSpeeds();
    uint32_t nSessions = 0, nProfile = 0;
    memcpy(&nSessions, record + 8, 4);
    memcpy(&nProfile, record + 828, 4);
    BOOL bErasable = record[18] != 0;
    BYTE nKind = record[832];
    UINT nConfirm = IDS_COPY_CONFIRM;
    // This state is tested as a bit and wins over the others: 0x12 is refused here, although it is
    // not equal to kDiscWritten. The written states below are compared as whole values.
    if (nState & kDiscUnusable) {
        ShowMessage(IDS_DISC_STATUS_UNUSABLE, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (nState == kDiscWritten) {
        ShowMessage(IDS_COPY_DISC_WRITTEN, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (bErasable) {
        if (nState == kDiscErasableWritten) {
            ShowMessage(IDS_COPY_DISC_ERASE_FIRST, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // A disc with profile 19 is accepted only if the recorder reports the restricted overwrite
        // capability.
        if (nProfile == 19 && !CdrGetRestrictedOverwriteCap(m_nRecorder)) {
            ShowMessage(IDS_COPY_RESTRICTED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // Other rewritable DVDs must take a further border or session, read and written.
        if (nKind != 1 && nKind != 6 && nProfile != 19) {
            if (!CanAppendSession(m_nRecorder, 0, 2)) {
                ShowMessage(IDS_COPY_CANNOT_WRITE, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            // More than one session does not stop the copy; it only changes the text of the final
            // question.
            if (nSessions > 1)
                nConfirm = IDS_COPY_CONFIRM_SESSIONS;
        }
    }
    return ShowMessage(nConfirm, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Starts from the application's options and replaces the settings this dialog controls; the others
// pass through unchanged. It works on a copy, so the application's options keep their values.
_tagOvWriteOptions CDiscCopyDlg::MakeWriteOptions(const _tagOvWriteOptions& app, int nWriteMode, int nWriteSpeed,
                                                  int nReadSpeed, int nTestWriteChoice, BOOL bCloseSession,
                                                  BOOL bCloseDisc)
{
    _tagOvWriteOptions options = app;
    BYTE* pBytes = reinterpret_cast<BYTE*>(&options);
    options.dwWriteMode = (uint32_t)nWriteMode;
    options.bVerify = 0;
    // A negative speed means that none was chosen and is passed as 0xFFFF.
    options.dwWriteSpeed = nWriteSpeed < 0 ? 0xFFFF : (uint32_t)nWriteSpeed;
    // These settings are written by byte offset, so they depend on the exact layout of
    // _tagOvWriteOptions. A moved field would make them land elsewhere.
    Put32(pBytes + 12, 1);
    Put32(pBytes + 16, (uint32_t)nReadSpeed);
    pBytes[25] = 0;
    // Choice 0, test and write, becomes 3; choice 1, test only, becomes 2; choice 2, write only,
    // becomes 1. An index outside this range counts as 2, writing without a test.
    const uint32_t kTestWrite[] = {3, 2, 1};
    options.dwTestWrite = kTestWrite[nTestWriteChoice >= 0 && nTestWriteChoice <= 2 ? nTestWriteChoice : 2];
    // Closing the disc has an effect only together with closing the session: both flags give 2,
    // the session alone 1, and otherwise the value is 0.
    options.bSessionMode = (uint8_t)(bCloseSession && bCloseDisc ? 2 : bCloseSession ? 1 : 0);
    return options;
}

// Fills the engine's raw parameter block, with each value at a fixed byte offset. The block is
// cleared first, so bytes not set here are 0, and pParams must hold kCopyParamBlockSize bytes. A
// missing source is replaced by the destination recorder.
void CDiscCopyDlg::PrepareCopyParams(BYTE* pParams, int nSource, int nRecorder, int nReadSpeed, int nWriteSpeed,
                                     int nAppTestWrite, int nCdTextCopy, int nCdTextOptions, LPCTSTR pszCdTextFile)
{
    memset(pParams, 0, kCopyParamBlockSize);
    Put32(pParams + 4, (uint32_t)(nSource == OV_NO_RECORDER ? nRecorder : nSource));
    Put32(pParams + 20, (uint32_t)nReadSpeed);
    Put32(pParams + 28, (uint32_t)nRecorder);
    pParams[34] = (BYTE)nAppTestWrite;
    Put32(pParams + 44, (uint32_t)nWriteSpeed);
    pParams[48] = CdrBUFRCap(nRecorder, NULL) ? 1 : 0;
    pParams[49] = CdrAWSCCap(nRecorder, 0) ? 1 : 0;
    pParams[53] = 0x80;
    pParams[1145] = (BYTE)nCdTextCopy;
    CString strFile = pszCdTextFile != NULL ? pszCdTextFile : _T("");
    int nOptions = nCdTextOptions;
    // Without a file, bit 2 is set and bits 4 and 8 are cleared, whatever the user ticked. Options
    // 5 become (5 | 2) & ~12 = 3.
    if (strFile.IsEmpty())
        nOptions = (nOptions | 2) & ~(4 | 8);
    Put32(pParams + 1148, (uint32_t)nOptions);
    // Splits the path after its last backslash: "C:\Text\disc.txt" gives "C:\Text\" and
    // "disc.txt". A name without a folder leaves the folder empty.
    int nSlash = strFile.ReverseFind(_T('\\'));
    CString strFolder = nSlash >= 0 ? strFile.Left(nSlash + 1) : CString();
    CString strName = nSlash >= 0 ? strFile.Mid(nSlash + 1) : strFile;
    // The folder field runs from 1152 up to 1416, where the name begins. lstrcpyn cuts a longer
    // text and still ends it within the 264 characters.
    lstrcpyn((LPTSTR)(pParams + 1152), strFolder, 264);
    lstrcpyn((LPTSTR)(pParams + 1416), strName, 264);
}

BOOL CDiscCopyDlg::BatteryAllowsCopy(int nRecorder)
{
    return OvRecChkBatteryInfo(nRecorder, 0) != 0;
}

// Does nothing while a copy runs. The checks that may ask the user come first, so a refusal leaves
// the settings and buttons untouched.
void CDiscCopyDlg::OnStartCopy()
{
    if (m_pCopyThread != NULL || !CheckDestinationDisc())
        return;
    if (!BatteryAllowsCopy(m_nRecorder)) {
        BOOL bGoOn;
        if (m_pfnBatteryPrompt != NULL) {
            bGoOn = m_pfnBatteryPrompt(this);
        } else {
            CString strText =
                LoadToolText(IDS_COPY_BATTERY_LOW) + _T("\n\n") + LoadToolText(IDS_COPY_BATTERY_DETAILS);
            bGoOn = MessageBox(strText, AfxGetAppName(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
        }
        if (!bGoOn)
            return;
    }
    // Mode 1 closes session and disc, as the ticked and locked check box shows. MakeWriteOptions
    // turns the two flags into session mode 2.
    if (m_nWriteMode == 1) {
        m_bCloseSession = TRUE;
        m_bCloseDisc = TRUE;
    }
    GetDlgItem(IDC_COPY_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_COPY_EJECT)->EnableWindow(FALSE);
    int nIndex = SelectedSourceIndex();
    // An invalid selection also counts as the same drive, and the source is then set to the
    // destination recorder.
    BOOL bSameDrive = nIndex < 0 || (m_recorders[nIndex].cDriveLetter != 0 &&
                                     CdrIsSameRecorder(m_nRecorder, m_recorders[nIndex].cDriveLetter - 'A'));
    if (bSameDrive)
        m_nSource = m_nRecorder;
    _tagOvWriteOptions options = MakeWriteOptions(m_appWriteOptions, m_nWriteMode, m_nWriteSpeed, m_nReadSpeed,
                                                  m_nTestWriteChoice, m_bCloseSession, m_bCloseDisc);
    // A file generated by the viewer replaces the chosen one, and the options become just bit 4.
    // PrepareCopyParams keeps that bit because the path is not empty.
    if (!m_strGeneratedCdTextFile.IsEmpty()) {
        m_strCdTextFile = m_strGeneratedCdTextFile;
        m_nCdTextOptions = 4;
    }
    PrepareCopyParams(m_copyParams, m_nSource, m_nRecorder, m_nReadSpeed, m_nWriteSpeed, m_nAppTestWrite,
                      m_nCdTextCopy, m_nCdTextOptions, m_strCdTextFile);
    // SendMessage returns after the frame has handled the message, so this is done before the
    // thread starts.
    if (m_hMainFrame != NULL)
        ::SendMessage(m_hMainFrame, WM_PROGRESS_OPEN, 0, 0);
    m_pCopyThread = new CRecordThread(CRecordThread::CopyDiscThreadProc);
    m_pCopyThread->SetNotifyWindow(m_hWnd);
    m_pCopyThread->m_bSameDrive = bSameDrive;
    m_pCopyThread->SetCopyParams(m_copyParams, m_nSource, m_nRecorder, &options, 0, m_nCdTextCopy, 0, 0, 0, 0, 0);
    // A thread that did not start is dropped, and the finish message is posted by hand.
    // OnCopyFinished then sees no thread, records result 0 and does the usual cleanup.
    if (!m_pCopyThread->Start()) {
        delete m_pCopyThread;
        m_pCopyThread = NULL;
        PostMessage(WM_DISC_COPY_FINISHED, 0, 0);
    }
}

// Ends a copy in the window's own thread: it takes the result, closes the progress display,
// removes temporary files and closes the dialog. It also serves a copy whose thread never started,
// where it sets the priorities back to normal.
LRESULT CDiscCopyDlg::OnCopyFinished(WPARAM, LPARAM)
{
    if (m_pCopyThread != NULL) {
        m_nCopyResult = CRecordThread::Finish(m_pCopyThread);
        // The pointer must be NULL before the OnCancel call below, which returns without closing
        // while a copy thread is set.
        m_pCopyThread = NULL;
    } else {
        m_nCopyResult = 0;
        ::SetPriorityClass(::GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
    if (m_hMainFrame != NULL)
        ::SendMessage(m_hMainFrame, WM_PROGRESS_CLOSE, 0, 0);
    LibGarbageMem();
    GetDlgItem(IDC_COPY_START)->EnableWindow(TRUE);
    GetDlgItem(IDC_COPY_EJECT)->EnableWindow(TRUE);
    // Temporary images of the copy end in ".$" and a letter.
    if (!m_strWorkFolder.IsEmpty()) {
        CString strFolder = m_strWorkFolder;
        if (strFolder.Right(1) != _T("\\"))
            strFolder += _T("\\");
        WIN32_FIND_DATA data;
        HANDLE hFind = ::FindFirstFile(strFolder + _T("*.$*"), &data);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                // Folders that match the pattern are left alone; only files are deleted.
                if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    ::DeleteFile(strFolder + data.cFileName);
            } while (::FindNextFile(hFind, &data));
            ::FindClose(hFind);
        }
    }
    OnCancel();
    return 0;
}

// The common way out of the dialog, also after a copy. It stops the timer, takes back the drive
// blocks, releases the source, brings back the parent and ends with IDCANCEL, whatever the copy's
// result was; that is kept in m_nCopyResult.
void CDiscCopyDlg::OnCancel()
{
    // A running copy ends through its progress dialog.
    if (m_pCopyThread != NULL)
        return;
    KillTimer(kTrayTimer);
    for (int i = 0; i < m_nRecorderCount; ++i) {
        const _tagOVERECORDERINFO& record = m_recorders[i];
        if (record.cDriveLetter != 0 && CdrIsSameRecorder(m_nRecorder, record.cDriveLetter - 'A'))
            continue;
        CdrUDFUnblock2(record.cDriveLetter, (int)record.dwHostAdapter, (int)record.dwTarget, 0, (int)record.dwLun, 0,
                       1);
    }
    GasUnBlockORVENCDDall(0, 1);
    ReleaseSource();
    SetProgressParent(NULL);
    CWnd* pParent = GetParent();
    if (pParent != NULL) {
        // The parent reappears where the dialog was last, so dragging the dialog also moves the
        // main window.
        CRect rcDialog;
        GetWindowRect(&rcDialog);
        pParent->SetWindowPos(NULL, rcDialog.left, rcDialog.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pParent->ShowWindow(SW_SHOW);
    }
    EndDialog(IDCANCEL);
}

// An open tray is closed, a closed one is opened after the drive has been released. In quiet mode
// an open tray stays open and a failure shows no message; the timer uses this mode.
void CDiscCopyDlg::EjectOrCloseTray(BOOL bQuiet)
{
    if (CdrIsTrayOpen(m_nRecorder)) {
        if (!bQuiet)
            CdrLoadEject(m_nRecorder, 1);
        return;
    }
    CdrPreventAllow(m_nRecorder, 0, 0);
    if (!CdrLoadEject(m_nRecorder, 0) && !bQuiet)
        ShowMessage(IDS_COPY_TRAY_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void CDiscCopyDlg::OnEject()
{
    CWaitCursor wait;
    EjectOrCloseTray(FALSE);
}

void CDiscCopyDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTrayTimer) {
        // Stopped first, so the tray is moved once and not again every half second.
        KillTimer(kTrayTimer);
        CWaitCursor wait;
        EjectOrCloseTray(TRUE);
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

// The pointer is cleared after the delete because the destructor deletes it too.
void CDiscCopyDlg::OnDestroy()
{
    delete m_pCopyThread;
    m_pCopyThread = NULL;
    CDialog::OnDestroy();
}

void CDiscCopyDlg::OnManual()
{
    if (m_hMainFrame != NULL)
        ::SendMessage(m_hMainFrame, WM_COMMAND, IDC_CAPTION_MANUAL, 0);
}

void CDiscCopyDlg::OnMinimize()
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CDiscCopyDlg::OnCloseApp()
{
    // The application closes once the dialog has ended.
    CWnd* pParent = GetParent();
    // The parent is fetched before this call. OnCancel returns without closing while a copy runs,
    // and the test below then keeps the application open as well.
    OnCancel();
    if (pParent != NULL && m_pCopyThread == NULL)
        pParent->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Reporting the top rows as a caption lets Windows drag the dialog by its painted title. The
// buttons in that strip are windows of their own with their own hit test, so they still receive
// clicks.
LRESULT CDiscCopyDlg::OnNcHitTest(CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    if (client.y <= kCaptionBottom) {
        m_bDragging = TRUE;
        return HTCAPTION;
    }
    return CDialog::OnNcHitTest(point);
}

void CDiscCopyDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    m_bDragging = FALSE;
}

void CDiscCopyDlg::OnPaint()
{
    // Created before any return, because it marks the window as painted. Without it Windows would
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_background.m_hObject == NULL)
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dc))
        return;
    CBitmap* pOld = memDC.SelectObject(&m_background);
    if (pOld == NULL)
        return;
    dc.BitBlt(0, 0, m_backgroundSize.cx, m_backgroundSize.cy, &memDC, 0, 0, SRCCOPY);
    // The old bitmap goes back into the memory DC, so the background is no longer selected when
    // the DC is destroyed.
    memDC.SelectObject(pOld);
}

// The brush returned for the panel is a member, because Windows uses it after this method has
// returned.
HBRUSH CDiscCopyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Texts, check boxes, radio buttons and the group box lie on the skin's panel; lists and
    // buttons keep the system's colours.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd != NULL) {
        TCHAR szClass[16] = {0};
        ::GetClassName(pWnd->m_hWnd, szClass, 16);
        // The class is checked because read-only and disabled edit fields also ask with
        // CTLCOLOR_STATIC. They fall through to the system's colours.
        if (lstrcmpi(szClass, _T("Static")) == 0 || lstrcmpi(szClass, _T("Button")) == 0) {
            pDC->SetTextColor(kSkinTextColor);
            pDC->SetBkColor(kSkinPanelColor);
            return (HBRUSH)m_panelBrush.GetSafeHandle();
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
