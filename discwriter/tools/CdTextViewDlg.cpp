/*
 * Shows the CD-TEXT of a copy source, with the album's title and performer in two controls and the
 * tracks in a list. Opening the dialog or asking for another read puts a status text in the list
 * header and leads to a posted WM_CDTEXT_LOAD, so the status can appear before the engine reads
 * the disc. OnLoad checks the drive and its tracks, lets the engine fetch the texts and passes the
 * text file to ReadTextFile, which fills the controls. The check boxes change members that the
 * caller reads afterwards, while the file field writes through a pointer into the caller's string.
 */
#include "CdTextViewDlg.h"

#include <afxdlgs.h>

#include <stdio.h>
#include <string.h>

#include "CopyIds.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "PlenarMessages.h"
#include "ToolTexts.h"

namespace {

// One load is pending per process: the read starts after the next paint.
BOOL g_bLoadPending = FALSE;

// Four characters packed into one number with the first in the top byte, here 0x54455854.
// ReadTextFile passes this pair to Query together with 114 or 115.
const uint32_t kTextDb = ('T' << 24) | ('E' << 16) | ('X' << 8) | 'T';
const uint32_t kErrors = ('E' << 24) | ('R' << 16) | ('R' << 8) | 'O';

// The high-speed root comes first and the work root stands in when it is empty. The backslash is
// added only where it is missing, so "D:\Img" and "D:\Img\" both give "D:\Img\cdtext.txt".
CString TextFilePath()
{
    CString strRoot = DiscMgrGetHighSpeedRoot();
    if (strRoot.IsEmpty())
        strRoot = DiscMgrGetWorkRoot();
    if (strRoot.Right(1) != _T("\\"))
        strRoot += _T("\\");
    return strRoot + _T("cdtext.txt");
}

// A line without its line end; FALSE at the end of the file.
BOOL ReadLine(FILE* pFile, CString& strLine)
{
    // Room for 512 characters and the end mark. fgets returns a longer line in pieces, and the
    // next call would hand out the rest as a line of its own.
    char szLine[513];
    if (fgets(szLine, sizeof(szLine), pFile) == NULL)
        return FALSE;
    // strcspn finds the first CR or LF, or the end of the text when there is neither, so a last
    // line without a line end passes unchanged. An empty line becomes an empty string, which
    // ReadTextFile takes as the end of a block.
    szLine[strcspn(szLine, "\r\n")] = 0;
    strLine = szLine;
    return TRUE;
}

// A record's text: at most its field, ended there when the record carries no end.
CString RecordText(const BYTE* pField)
{
    const char* pszText = reinterpret_cast<const char*>(pField);
    // Looks at no more than 160 bytes, so a field without an end mark does not run on into the
    // next one.
    return CString(pszText, (int)strnlen(pszText, CCdTextViewDlg::kTextField - 1));
}

// Tabs and line ends would break the lines of the text file.
CString OneLine(CString strText)
{
    strText.Replace(_T('\t'), _T(' '));
    strText.Replace(_T('\r'), _T(' '));
    strText.Replace(_T('\n'), _T(' '));
    return strText;
}

} // namespace

// m_pCdTextFile and m_pGeneratedFile may stay NULL, as their uses test for it. m_nColumns starts
// at 0 because the list has no columns yet.
CCdTextViewDlg::CCdTextViewDlg(CWnd* pParent)
    : CDialog(IDD_CDTEXT_VIEW, pParent), m_nCdTextCopy(0), m_nCdTextOptions(0), m_pCdTextFile(NULL),
      m_pCopySource(NULL), m_nSourceRecorder(-1), m_pGeneratedFile(NULL), m_bJapanese(FALSE), m_nColumns(0)
{
}

BEGIN_MESSAGE_MAP(CCdTextViewDlg, CDialog)
    ON_BN_CLICKED(IDC_CDTEXT_COPY, OnCopyFlag)
    ON_BN_CLICKED(IDC_CDTEXT_OPTION2, OnOption2)
    ON_BN_CLICKED(IDC_CDTEXT_OPTION4, OnOption4)
    ON_EN_CHANGE(IDC_CDTEXT_FILE, OnFileChanged)
    ON_BN_CLICKED(IDC_CDTEXT_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_CDTEXT_READ, OnReadAgain)
    ON_WM_PAINT()
    ON_MESSAGE(WM_CDTEXT_LOAD, OnLoad)
END_MESSAGE_MAP()

BOOL CCdTextViewDlg::OnInitDialog()
{
    CWaitCursor wait;
    CDialog::OnInitDialog();
    // The list must be attached before ShowLoading, which already works on m_list.
    m_list.SubclassDlgItem(IDC_CDTEXT_LIST, this);
    CheckDlgButton(IDC_CDTEXT_COPY, (m_nCdTextOptions & 1) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CDTEXT_OPTION2, (m_nCdTextOptions & 2) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CDTEXT_OPTION4, (m_nCdTextOptions & 4) ? BST_CHECKED : BST_UNCHECKED);
    if (m_pCdTextFile != NULL && !m_pCdTextFile->IsEmpty())
        SetDlgItemText(IDC_CDTEXT_FILE, *m_pCdTextFile);
    m_nColumns = 0;
    ShowLoading();
    GetDlgItem(IDC_CDTEXT_NO_EFFECT)->EnableWindow(FALSE);
    return TRUE;
}

// Leaves the read button disabled; OnLoad enables it again on each of its exits, and a new exit
// there has to do the same.
void CCdTextViewDlg::ShowLoading()
{
    g_bLoadPending = TRUE;
    GetDlgItem(IDC_CDTEXT_READ)->EnableWindow(FALSE);
    SetStatusColumn(_T("loading the contents of the CD"));
}

// The list as one column whose header is the status.
void CCdTextViewDlg::SetStatusColumn(LPCTSTR pszText)
{
    m_list.DeleteAllItems();
    // Deletes from the right: the decrement comes first, so with three columns the indexes are 2,
    // 1 and 0.
    while (m_nColumns > 0)
        m_list.DeleteColumn(--m_nColumns);
    m_list.InsertColumn(0, pszText, LVCFMT_LEFT, 350);
    m_nColumns = 1;
}

// The flag is cleared before the message is posted, so later paints do not start the load again.
// Posting instead of calling lets this paint finish first.
void CCdTextViewDlg::OnPaint()
{
    CPaintDC dc(this);
    if (g_bLoadPending) {
        g_bLoadPending = FALSE;
        PostMessage(WM_CDTEXT_LOAD, 0, 0);
    }
}

void CCdTextViewDlg::OnReadAgain()
{
    ShowLoading();
    // ShowLoading has just set the flag. Without this reset the repaint of the dialog would post a
    // second load beside the one posted here.
    g_bLoadPending = FALSE;
    PostMessage(WM_CDTEXT_LOAD, 0, 0);
}

// Keeps m_nCdTextCopy and bit 1 of the options in step. OnInitDialog sets the check box from the
// bit, not from m_nCdTextCopy.
void CCdTextViewDlg::OnCopyFlag()
{
    BOOL bChecked = IsDlgButtonChecked(IDC_CDTEXT_COPY) == BST_CHECKED;
    m_nCdTextCopy = bChecked;
    m_nCdTextOptions = bChecked ? (m_nCdTextOptions | 1) : (m_nCdTextOptions & ~1);
}

void CCdTextViewDlg::OnOption2()
{
    m_nCdTextOptions = IsDlgButtonChecked(IDC_CDTEXT_OPTION2) == BST_CHECKED ? (m_nCdTextOptions | 2)
                                                                              : (m_nCdTextOptions & ~2);
}

void CCdTextViewDlg::OnOption4()
{
    m_nCdTextOptions = IsDlgButtonChecked(IDC_CDTEXT_OPTION4) == BST_CHECKED ? (m_nCdTextOptions | 4)
                                                                              : (m_nCdTextOptions & ~4);
}

// Runs on each change of the field, also when the program sets its text. The caller's string
// receives the trimmed path, cut to 260 characters.
void CCdTextViewDlg::OnFileChanged()
{
    if (m_pCdTextFile == NULL)
        return;
    CString strText;
    GetDlgItemText(IDC_CDTEXT_FILE, strText);
    strText.TrimLeft();
    strText.TrimRight();
    *m_pCdTextFile = strText.Left(260);
}

void CCdTextViewDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, _T("*.txt"), NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LoadToolText(IDS_CDTEXT_FILTER),
                       this);
    // No separate store is needed: setting the text raises EN_CHANGE, and OnFileChanged saves the
    // path.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_CDTEXT_FILE, dialog.GetPathName());
}

// With IDOK the copy dialog keeps its own flag and options. A changed file path stays, since
// OnFileChanged has already written it to the caller's string.
void CCdTextViewDlg::OnOK()
{
    EndDialog(IDOK);
}

// Handles the posted load. Results of an earlier read are cleared first, then each failed check
// leaves its reason in the list header and ends the load.
LRESULT CCdTextViewDlg::OnLoad(WPARAM, LPARAM)
{
    SetDlgItemText(IDC_CDTEXT_STATUS, LoadToolText(IDS_CDTEXT_READING));
    SetDlgItemText(IDC_CDTEXT_ALBUM_TITLE, _T(""));
    SetDlgItemText(IDC_CDTEXT_ALBUM_PERFORMER, _T(""));
    GetDlgItem(IDC_CDTEXT_NO_EFFECT)->EnableWindow(FALSE);
    if (m_pGeneratedFile != NULL)
        m_pGeneratedFile->Empty();
    if (!CdrIsMount(m_nSourceRecorder)) {
        SetStatusColumn(_T("no CD"));
        GetDlgItem(IDC_CDTEXT_READ)->EnableWindow(TRUE);
        return 0;
    }
    if (OvCopyGetTinyTrackInfo(m_pCopySource) <= 0) {
        SetStatusColumn(_T("no track"));
        GetDlgItem(IDC_CDTEXT_READ)->EnableWindow(TRUE);
        return 0;
    }
    UINT nStatus = IDS_CDTEXT_READ;
    // CD-TEXT is tried first and OvCopyReadCdExtra is the second source. nStatus records which of
    // them succeeded, and the load ends without contents when both fail.
    if (!OvCopyGetCdTextContents(m_pCopySource)) {
        nStatus = IDS_CDTEXT_EXTRA_READ;
        if (!OvCopyReadCdExtra(m_pCopySource)) {
            SetStatusColumn(_T("no contents"));
            GetDlgItem(IDC_CDTEXT_READ)->EnableWindow(TRUE);
            SetDlgItemText(IDC_CDTEXT_STATUS, LoadToolText(IDS_CDTEXT_NONE));
            GetDlgItem(IDC_CDTEXT_NO_EFFECT)->EnableWindow(TRUE);
            return 0;
        }
    }
    SetDlgItemText(IDC_CDTEXT_STATUS, LoadToolText(nStatus));
    GetDlgItem(IDC_CDTEXT_READ)->EnableWindow(TRUE);
    // The list still has the single status column here. Titles and performers go into columns 1
    // and 2, so the three columns must exist before the file is read.
    ShowTrackColumns();
    ReadTextFile(TextFilePath());
    return 0;
}

void CCdTextViewDlg::ShowTrackColumns()
{
    m_list.DeleteAllItems();
    while (m_nColumns > 0)
        m_list.DeleteColumn(--m_nColumns);
    m_list.InsertColumn(0, LoadToolText(IDS_CDTEXT_COLUMN_NUMBER), LVCFMT_LEFT, 51);
    m_list.InsertColumn(1, LoadToolText(IDS_CDTEXT_COLUMN_TITLE), LVCFMT_LEFT, 140);
    m_list.InsertColumn(2, LoadToolText(IDS_CDTEXT_COLUMN_PERFORMER), LVCFMT_LEFT, 140);
    m_nColumns = 3;
}

// pRecords must hold nCount records of 644 bytes. Record 0 fills the album controls and record i
// goes to row i - 1: record 3 starts at byte 1932 and becomes "No.3" in row 2.
void CCdTextViewDlg::FillFromRecords(const BYTE* pRecords, int nCount)
{
    if (pRecords == NULL || nCount <= 0)
        return;
    ShowTrackColumns();
    SetAlbumTexts(RecordText(pRecords), RecordText(pRecords + kPerformerOffset));
    for (int i = 1; i < nCount; ++i) {
        const BYTE* pRecord = pRecords + (size_t)i * kRecordSize;
        CString strNumber;
        strNumber.Format(_T("No.%d"), i);
        const int nRow = m_list.InsertItem(i - 1, strNumber);
        m_list.SetItemText(nRow, 1, RecordText(pRecord));
        m_list.SetItemText(nRow, 2, RecordText(pRecord + kPerformerOffset));
    }
}

void CCdTextViewDlg::SetAlbumTexts(LPCTSTR pszTitle, LPCTSTR pszPerformer)
{
    SetDlgItemText(IDC_CDTEXT_ALBUM_TITLE, pszTitle != NULL ? pszTitle : _T(""));
    SetDlgItemText(IDC_CDTEXT_ALBUM_PERFORMER, pszPerformer != NULL ? pszPerformer : _T(""));
}

void CCdTextViewDlg::EnableNoEffectButton()
{
    GetDlgItem(IDC_CDTEXT_NO_EFFECT)->EnableWindow(TRUE);
}

// Unlike TextFilePath, this does not fall back to the work root: an empty high-speed root gives
// FALSE. A file that could not be written completely is deleted.
BOOL CCdTextViewDlg::WriteCddbTextFile(const BYTE* pRecords, int nCount)
{
    CString strRoot = DiscMgrGetHighSpeedRoot();
    if (pRecords == NULL || nCount <= 0 || strRoot.IsEmpty())
        return FALSE;
    if (strRoot.Right(1) == _T("\\"))
        strRoot = strRoot.Left(strRoot.GetLength() - 1);
    const CString strPath = strRoot + _T("\\cddbtext.txt");
    FILE* pFile = fopen(strPath, "wb");
    if (pFile == NULL)
        return FALSE;
    BOOL bOk = fputs("en\n", pFile) >= 0;
    for (int i = 0; i < nCount && bOk; ++i) {
        const BYTE* pRecord = pRecords + (size_t)i * kRecordSize;
        bOk = fprintf(pFile, "%d\t%s\t%s\n", i, (LPCSTR)OneLine(RecordText(pRecord)),
                      (LPCSTR)OneLine(RecordText(pRecord + kPerformerOffset))) > 0;
    }
    // Buffered text may reach the disk only at the close, so a failed fclose counts as a failed
    // write.
    if (fclose(pFile) != 0)
        bOk = FALSE;
    if (!bOk) {
        ::DeleteFile(strPath);
        return FALSE;
    }
    if (m_pGeneratedFile != NULL)
        m_pGeneratedFile->Format(_T("%s\\%s"), (LPCTSTR)strRoot, _T("cddbtext.txt"));
    return TRUE;
}

// Reads blocks made of a language line, the album line with number 0, track lines counted from 1
// and an empty line. For example "en", "0", "1", "2" and an empty line give the album and two
// rows. A missing file is no error and returns TRUE. All exits from the loop lead to the fclose
// below.
BOOL CCdTextViewDlg::ReadTextFile(const CString& strPath)
{
    FILE* pFile = fopen(strPath, "rb");
    if (pFile == NULL)
        return TRUE;
    BOOL bResult = TRUE;
    int nBlocks = 0;
    CString strLine;
    for (;;) {
        // The next block starts at a language line.
        BOOL bFound = FALSE;
        CString strLanguage;
        while (ReadLine(pFile, strLine)) {
            strLanguage = strLine.Left(2);
            strLanguage.MakeLower();
            // Only the first two characters count, in either case. Other lines are skipped until a
            // language line or the end of the file.
            if (strLanguage == _T("en") || strLanguage == _T("ja") || strLanguage == _T("zz")) {
                bFound = TRUE;
                break;
            }
        }
        if (!bFound) {
            if (nBlocks > 0)
                GetDlgItem(IDC_CDTEXT_NO_EFFECT)->EnableWindow(TRUE);
            break;
        }
        ++nBlocks;
        // A block that is not shown is still parsed and checked, because the next one can be found
        // only after its empty line.
        BOOL bShown = strLanguage != _T("ja") || m_bJapanese;
        char szTitle[200], szPerformer[200];
        if (!ReadLine(pFile, strLine)) {
            Query(1, kTextDb, kErrors, 114);
            bResult = FALSE;
            break;
        }
        if (CdTextGets(szTitle, szPerformer, strLine) != 0) {
            Query(1, kTextDb, kErrors, 115);
            bResult = FALSE;
            break;
        }
        if (bShown) {
            SetDlgItemText(IDC_CDTEXT_ALBUM_TITLE, CString(szTitle));
            SetDlgItemText(IDC_CDTEXT_ALBUM_PERFORMER, CString(szPerformer));
        }
        int nExpected = 1;
        BOOL bEnded = FALSE;
        while (!bEnded) {
            if (!ReadLine(pFile, strLine)) {
                Query(1, kTextDb, kErrors, 114);
                bResult = FALSE;
                break;
            }
            if (strLine.IsEmpty()) {
                bEnded = TRUE;
                break;
            }
            int nNumber = CdTextGets(szTitle, szPerformer, strLine);
            // Track numbers must run without gaps or repeats. After track 2 a line numbered 4
            // meets nExpected 3, and reading stops with message 115; rows added before stay in the
            // list.
            if (nNumber != nExpected) {
                Query(1, kTextDb, kErrors, 115);
                bResult = FALSE;
                break;
            }
            if (bShown) {
                CString strNumber;
                strNumber.Format(_T("No.%d"), nNumber);
                // The position is capped at the end of the list. When a second block is shown, its
                // rows go in above those of the first, and its album texts replace the earlier
                // ones.
                int nRow = m_list.InsertItem(nNumber - 1 < m_list.GetItemCount() ? nNumber - 1 : m_list.GetItemCount(),
                                             strNumber);
                m_list.SetItemText(nRow, 1, CString(szTitle));
                m_list.SetItemText(nRow, 2, CString(szPerformer));
            }
            ++nExpected;
        }
        if (!bResult)
            break;
    }
    fclose(pFile);
    return bResult;
}
