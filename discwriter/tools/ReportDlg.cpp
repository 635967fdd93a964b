/*
 * Keeps a log in a modeless window. Open creates it and writes the header, the recorder lines and
 * the job line; PrintMessage appends at the end, and SaveLog writes the text to a file. Closing
 * only hides the window: the next Open destroys it and starts a new log. m_nOpen tells an open log
 * from a hidden one, so messages outside that time are dropped. Control distances are measured
 * once per window in OnInitDialog, and OnSize depends on them.
 */
#include "ReportDlg.h"

#include <mbstring.h>
#include <string.h>

#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsHost.h"
#include "ToolsIds.h"

namespace {

const char kLineEnd[] = "\r\r\n";
const int kSavedLineLength = 256;
const int kLogPointSize = 100;   // tenths of a point

CString ReportRecordText(const char* pszField, size_t nSize)
{
    char szText[32];
    // Copies at most 31 bytes and adds the zero itself, so a field filled to its last byte is
    // still read correctly.
    size_t n = nSize < sizeof(szText) ? nSize : sizeof(szText) - 1;
    memcpy(szText, pszField, n);
    szText[n] = '\0';
    return szText;
}

// The three identification texts of a recorder's status record.
CString RecorderName(const _tagOvRecStatus* pStatus)
{
    // A recorder without a status record gives an empty name, and the report line is still built.
    if (pStatus == NULL)
        return CString();
    return ReportRecordText(pStatus->szVendor, sizeof(pStatus->szVendor)) + " " +
           ReportRecordText(pStatus->szProduct, sizeof(pStatus->szProduct)) + " " +
           ReportRecordText(pStatus->szRevision, sizeof(pStatus->szRevision));
}

CString DeviceBusText(const _tagOvGasDevice* pDevice, const _tagOvRecStatus* pStatus)
{
    // A missing device or status record counts as bus type 0.
    return FormatBusText(pDevice != NULL ? pDevice->bBusType : 0, pStatus != NULL ? (int)pStatus->dwExtraBusType : 0);
}

// Numbers of the device record are 8 bits: 254 and 255 mean none.
CString DeviceNumber(const _tagOvGasDevice* pDevice, size_t nOffset)
{
    if (pDevice == NULL)
        return "-";
    // nOffset counts bytes from the start of the record: 56 for HBA, 57 for ID and 58 for LUN in
    // BuildDevicePart, so these depend on the structure's layout. Reading as BYTE keeps 254 from
    // turning into -2.
    return FormatDriveNumber(reinterpret_cast<const BYTE*>(pDevice)[nOffset], "-");
}

} // namespace

CReportDlg::CReportDlg(CWnd* pFrame, CToolsHost* pHost)
    : CToolDialog(IDD_REPORT, pFrame), m_nOpen(0), m_sizeMinTrack(0, 0), m_bMeasured(FALSE), m_nEditRight(0),
      m_nEditBottom(0), m_nSaveFromCentre(0), m_nSaveBottom(0), m_nCloseFromCentre(0), m_nCloseBottom(0),
      m_bSavedPos(FALSE), m_bFont(FALSE), m_pFrame(pFrame), m_pHost(pHost)
{
    m_strFilter = "Log Files (*.txt)|*.txt||";
}

CReportDlg::~CReportDlg()
{
    // Done here, while the object is still a CReportDlg, so that OnDestroy of this class still
    // runs and frees the font.
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CReportDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REPORT_TEXT, m_strLog);
}

BEGIN_MESSAGE_MAP(CReportDlg, CToolDialog)
    ON_BN_CLICKED(IDC_REPORT_SAVE, OnSave)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CString CReportDlg::ToLogLines(LPCTSTR pszText)
{
    CString text;
    // Unsigned, because _ismbblead expects 0 to 255 and a plain char above 127 would be negative.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    while (*p != 0) {
        if (*p == '\n') {
            text += kLineEnd;
            ++p;
        } else if (_ismbblead(*p) && p[1] != 0) {
            // Both bytes go together, so a trail byte is never examined as a character of its own.
            // A lead byte just before the terminator is copied singly, which keeps the loop from
            // running past the end.
            text += CString(reinterpret_cast<const char*>(p), 2);
            p += 2;
        } else {
            text += static_cast<char>(*p);
            ++p;
        }
    }
    return text;
}

CString CReportDlg::BuildHeader() const
{
    CString text = m_pHost->GetVersionText() + kLineEnd;
    char szName[64], szVersion[64];
    // The engine numbers its modules from 0 and the call returns FALSE after the last; the entries
    // are joined with commas on one line.
    for (int i = 0; OveGetDLLVersion2(i, szName, szVersion); ++i) {
        if (i > 0)
            text += ", ";
        text += CString(szName) + " " + szVersion;
    }
    text += kLineEnd;
    return text + FormatReportDate() + kLineEnd;
}

CString CReportDlg::BuildDevicePart() const
{
    int nRecorder = m_pHost->GetRecorder();
    const _tagOvRecStatus* pStatus = CdrGetRecHandle(nRecorder);
    const _tagOvGasDevice* pDevice = CdrGetGasHandle(nRecorder);
    CString line;
    line.Format(" (HBA:%s ID:%s %s)", (LPCTSTR)DeviceNumber(pDevice, 56), (LPCTSTR)DeviceNumber(pDevice, 57),
                (LPCTSTR)DeviceBusText(pDevice, pStatus));
    CString text = LoadToolText(IDS_REPORT_RECORDER) + RecorderName(pStatus) + line + kLineEnd;
    // Only this job kind has a second recorder to report, and its line adds the LUN.
    if (m_pHost->GetJobKind() == 1) {
        int nSource = m_pHost->GetSourceRecorder();
        const _tagOvRecStatus* pSourceStatus = CdrGetRecHandle(nSource);
        const _tagOvGasDevice* pSource = CdrGetGasHandle(nSource);
        line.Format(" (HBA:%s ID:%s LUN:%s %s)", (LPCTSTR)DeviceNumber(pSource, 56),
                    (LPCTSTR)DeviceNumber(pSource, 57), (LPCTSTR)DeviceNumber(pSource, 58),
                    (LPCTSTR)DeviceBusText(pSource, pSourceStatus));
        text += LoadToolText(IDS_REPORT_SOURCE) + RecorderName(pSourceStatus) + line + kLineEnd;
        // BuildJobPart returns nothing in this case, so the blank line is added here.
        if (!ProgressIsShow())
            text += kLineEnd;
    }
    return text;
}

CString CReportDlg::BuildJobPart() const
{
    if (!ProgressIsShow())
        return CString();
    CString text = LoadToolText(IDS_REPORT_JOB);
    const char* pszWho = ProgressGetWho();
    if (pszWho != NULL && *pszWho != 0)
        text += pszWho;
    const char* pszWhat = ProgressGetWhat();
    if (pszWhat != NULL && *pszWhat != 0)
        text += CString(" : ") + pszWhat;
    const char* pszWhere = ProgressGetWhere();
    if (pszWhere != NULL && *pszWhere != 0)
        text += CString(" : ") + pszWhere + kLineEnd + kLineEnd;
    // Added even if all three texts are missing, so the result is empty only when ProgressIsShow
    // is FALSE; Open tests for that.
    return text + "\r\n";
}

void CReportDlg::AppendText(const CString& text)
{
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    int nLength = pEdit->GetWindowTextLength();
    // An empty selection at the end makes ReplaceSel insert there instead of overwriting. This
    // also works while the control is read-only, which blocks only the user's typing.
    pEdit->SetSel(nLength, nLength);
    pEdit->ReplaceSel(text);
}

void CReportDlg::Open()
{
    if (m_nOpen)
        return;
    // A closed log stays as a hidden window until here.
    if (m_hWnd != NULL)
        DestroyWindow();
    // Create runs OnInitDialog before it returns, so m_nOpen is still 0 there and PrintMessage
    // would drop a text sent that early.
    m_nOpen = Create(IDD_REPORT, m_pFrame) ? 1 : 0;
    if (!m_nOpen)
        return;
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    pEdit->SetModify(FALSE);
    pEdit->SetWindowText(BuildHeader());
    AppendText(BuildDevicePart());
    CString strJob = BuildJobPart();
    if (!strJob.IsEmpty())
        AppendText(strJob);
}

void CReportDlg::PrintMessage(LPCTSTR pszText)
{
    if (m_hWnd == NULL || m_nOpen != 1 || pszText == NULL)
        return;
    // A minimized log comes back into view with each message.
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    AppendText(ToLogLines(pszText));
}

BOOL CReportDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    // The window stands in the task bar beside the program: it shows the program's icon.
    CWnd* pOwner = m_pFrame != NULL ? m_pFrame : AfxGetMainWnd();
    if (pOwner != NULL && pOwner->m_hWnd != NULL) {
        HICON hIcon = (HICON)::GetClassLongPtr(pOwner->m_hWnd, GCLP_HICON);
        if (hIcon != NULL) {
            SetIcon(hIcon, TRUE);
            SetIcon(hIcon, FALSE);
        }
    }
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    pEdit->SetReadOnly(TRUE);
    if (!m_bFont) {
        LOGFONT lf;
        memset(&lf, 0, sizeof(lf));
        CFont* pDialogFont = GetFont();
        if (pDialogFont != NULL)
            pDialogFont->GetLogFont(&lf);
        lf.lfHeight = kLogPointSize;
        // Clears the two pitch bits but keeps the font family; with the empty face name, Windows
        // picks a font from the remaining attributes. The height of 100 means 10 points.
        lf.lfPitchAndFamily &= ~0x03;
        lf.lfFaceName[0] = '\0';
        m_bFont = m_font.CreatePointFontIndirect(&lf);
    }
    if (m_bFont)
        pEdit->SetFont(&m_font);
    // Zero sets the largest limit the control allows, not an empty one.
    pEdit->LimitText(0);

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // A window of 500 by 400 can be shrunk to 300 by 200.
    m_sizeMinTrack = CSize(rcWindow.Width() * 3 / 5, rcWindow.Height() / 2);

    // Must happen before the window is moved below, while the controls still stand as in the
    // template. The buttons are measured from the centre: with a client width of 400, a Save
    // button ending at 190 and a Close button starting at 210 both give 10.
    if (!m_bMeasured) {
        CRect rcClient, rc;
        GetClientRect(&rcClient);
        int nCentre = rcClient.Width() / 2;
        pEdit->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_nEditRight = rcClient.right - rc.right;
        m_nEditBottom = rcClient.bottom - rc.bottom;
        GetDlgItem(IDC_REPORT_SAVE)->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_nSaveFromCentre = nCentre - rc.right;
        m_nSaveBottom = rcClient.bottom - rc.bottom;
        GetDlgItem(IDOK)->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_nCloseFromCentre = rc.left - nCentre;
        m_nCloseBottom = rcClient.bottom - rc.bottom;
        m_rcLastClient = rcClient;
        m_bMeasured = TRUE;
    }

    // The position saved by Close outlives the window because this object does.
    if (m_bSavedPos) {
        MoveWindow(&m_rcSaved);
    } else {
        CRect rcWork;
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
        // First time: the lower left corner of the work area. With its bottom at 1040 and a height
        // of 300 the top is 740.
        SetWindowPos(NULL, rcWork.left, rcWork.bottom - rcWindow.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
}

void CReportDlg::OnOK()
{
    // The base class is not called, here or in OnCancel: its EndDialog is meant for modal dialogs,
    // and this window is to be hidden.
    Close();
}

void CReportDlg::OnCancel()
{
    Close();
}

void CReportDlg::Close()
{
    if (m_nOpen != 1)
        return;
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    if (pEdit->GetModify() && ShowMessage(IDS_REPORT_ASK_SAVE, MB_YESNO | MB_ICONQUESTION) == IDYES)
        SaveLog();
    // A maximized window keeps the last normal position, so the next log does not open at
    // full-screen size.
    if (!IsZoomed()) {
        GetWindowRect(&m_rcSaved);
        m_bSavedPos = TRUE;
    }
    m_nOpen = 0;
    ShowWindow(SW_HIDE);
}

void CReportDlg::SetReadOnly(BOOL bReadOnly)
{
    if (m_nOpen != 1 || m_hWnd == NULL)
        return;
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    if (pEdit != NULL)
        pEdit->SetReadOnly(bReadOnly);
}

LRESULT CReportDlg::CloseAndDefault()
{
    // Runs first, so that the question about saving and the window position are settled before the
    // default handling of WM_CLOSE.
    Close();
    return m_hWnd != NULL ? DefWindowProc(WM_CLOSE, 0, 0) : 0;
}

void CReportDlg::OnSave()
{
    SaveLog();
}

void CReportDlg::SaveLog()
{
    CString strPath;
    if (!PromptSaveName("report.txt", strPath))
        return;
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return;
    CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_REPORT_TEXT));
    try {
        int nLines = pEdit->GetLineCount();
        for (int i = 0; i < nLines; ++i) {
            char szLine[kSavedLineLength + 1];
            // GetLine adds no terminator, so only the returned length says how much of szLine is
            // valid.
            int nLength = pEdit->GetLine(i, szLine, kSavedLineLength);
            file.Write(szLine, (UINT)nLength);
            file.Write("\r\n", 2);
        }
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the file without throwing, unlike Close. The modified mark stays set on
        // this path, so Close can still offer to save.
        file.Abort();
        ShowMessage(IDS_TOOLS_SAVE_FAILED, MB_ICONEXCLAMATION);
        return;
    }
    // Close asks only about text changed after this.
    pEdit->SetModify(FALSE);
}

CRect CReportDlg::GripRect() const
{
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    metrics.cbSize = sizeof(metrics);
    int nSide = 12;
    // A negative height is the character height in pixels: -12 gives 12, and with the 3 added a
    // square of 15. If the call fails the side is 15 as well.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        metrics.lfStatusFont.lfHeight < 0)
        nSide = -metrics.lfStatusFont.lfHeight;
    nSide += 3;
    CRect rc;
    GetClientRect(&rc);
    return CRect(rc.right - nSide, rc.bottom - nSide, rc.right, rc.bottom);
}

void CReportDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!IsZoomed()) {
        CRect rcGrip = GripRect();
        ::DrawFrameControl(dc.GetSafeHdc(), &rcGrip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

LRESULT CReportDlg::OnNcHitTest(CPoint point)
{
    if (!IsZoomed()) {
        CPoint client = point;
        ScreenToClient(&client);
        // The grip is only drawn in the client area; reporting it as the corner of the frame lets
        // Windows do the resizing. OnPaint uses the same rectangle, so the drawn and the active
        // area agree.
        if (GripRect().PtInRect(client))
            return HTBOTTOMRIGHT;
    }
    return CToolDialog::OnNcHitTest(point);
}

void CReportDlg::OnSize(UINT nType, int cx, int cy)
{
    CToolDialog::OnSize(nType, cx, cy);
    // Size messages also arrive while the window is being created, before the distances are known.
    if (!m_bMeasured)
        return;
    CWnd* pEdit = GetDlgItem(IDC_REPORT_TEXT);
    CWnd* pSave = GetDlgItem(IDC_REPORT_SAVE);
    CWnd* pClose = GetDlgItem(IDOK);
    if (pEdit == NULL || pSave == NULL || pClose == NULL)
        return;
    int nCentre = cx / 2;
    CRect rc;
    pEdit->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The upper left corner stays and the margins to the right and bottom are kept: with cx 500, a
    // margin of 10 and left at 10 the width is 480.
    pEdit->MoveWindow(rc.left, rc.top, cx - m_nEditRight - rc.left, cy - m_nEditBottom - rc.top);
    pSave->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The button keeps its size and its distance from the centre: cx 400, distance 10 and width 80
    // put its left edge at 110.
    pSave->MoveWindow(nCentre - m_nSaveFromCentre - rc.Width(), cy - m_nSaveBottom - rc.Height(), rc.Width(),
                      rc.Height());
    pClose->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pClose->MoveWindow(nCentre + m_nCloseFromCentre, cy - m_nCloseBottom - rc.Height(), rc.Width(), rc.Height());
    // The grip of the previous size is painted over, the new one drawn.
    int nSide = GripRect().Width();
    CRect rcOldGrip(m_rcLastClient.right - nSide, m_rcLastClient.bottom - nSide, m_rcLastClient.right,
                    m_rcLastClient.bottom);
    InvalidateRect(&rcOldGrip);
    InvalidateRect(GripRect());
    // Updated last, because the old grip's place is worked out from the previous size.
    GetClientRect(&m_rcLastClient);
}

void CReportDlg::OnDestroy()
{
    CToolDialog::OnDestroy();
    // The next Open uses the same object with a new window, so the font is made and the controls
    // are measured again.
    if (m_bFont) {
        m_font.DeleteObject();
        m_bFont = FALSE;
    }
    m_bMeasured = FALSE;
}

void CReportDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CToolDialog::OnGetMinMaxInfo(lpMMI);
    // Zero until OnInitDialog has run for the first time; until then the default minimum applies.
    if (m_sizeMinTrack.cx > 0) {
        lpMMI->ptMinTrackSize.x = m_sizeMinTrack.cx;
        lpMMI->ptMinTrackSize.y = m_sizeMinTrack.cy;
    }
}
