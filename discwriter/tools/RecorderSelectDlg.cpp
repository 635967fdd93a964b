/*
 * Lists the recorders the engine finds and makes the chosen one the host's current recorder. The
 * first search is delayed: OnInitDialog disables the controls and raises a flag, painting posts a
 * message, and OnFirstSearch fills the list, enables the controls and drops the flag. Each list
 * item carries its index into m_records, which links the highlighted line to its record. OnOK
 * changes the host only after the engine has accepted the record, while OnCancel falls back on the
 * last record found if the host has no recorder yet.
 */
#include "RecorderSelectDlg.h"

#include <string.h>

#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsHost.h"
#include "ToolsIds.h"
#include "resource.h"

namespace {

// Set from OnInitDialog until the first search, one per process.
BOOL g_bSearchPending = FALSE;

// In dialog units; places the numbers that FormatEntry writes after its tab.
const int kListTabStop = 300;

CString RecordText(const char* pszField, size_t nSize)
{
    char szText[32];
    // The field needs no terminator of its own: at most 31 bytes are copied and a zero is added,
    // so an 8-byte field ends at szText[8]. A zero inside the field ends the text earlier.
    size_t n = nSize < sizeof(szText) ? nSize : sizeof(szText) - 1;
    memcpy(szText, pszField, n);
    szText[n] = '\0';
    return szText;
}

CString Padded(const CString& text, int nWidth)
{
    CString padded;
    // Fills up with spaces on the right; a text longer than nWidth is not cut.
    padded.Format("%-*s", nWidth, (LPCTSTR)text);
    return padded;
}

// Drive letter index of a record: 0 for A to 25 for Z, -1 without a letter.
int DriveIndex(const _tagOVERECORDERINFO& record)
{
    // Only capital letters count: 'C' gives 2, while 'c' or a zero byte gives -1.
    char c = record.cDriveLetter;
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

} // namespace

CRecorderSelectDlg::CRecorderSelectDlg(CToolsHost* pHost, CWnd* pParent)
    : CToolDialog(IDD_RECORDER_SELECT, pParent), m_nCount(0), m_pHost(pHost)
{
    memset(m_records, 0, sizeof(m_records));
}

BEGIN_MESSAGE_MAP(CRecorderSelectDlg, CToolDialog)
    ON_LBN_SELCHANGE(IDC_RECORDER_SELECT_LIST, OnSelchangeRecorder)
    ON_BN_CLICKED(IDC_RECORDER_SELECT_SEARCH, OnSearch)
    ON_WM_PAINT()
    ON_MESSAGE(WM_RECORDER_SELECT_SEARCH, OnFirstSearch)
END_MESSAGE_MAP()

BOOL CRecorderSelectDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    g_bSearchPending = TRUE;
    int nTab = kListTabStop;
    GetDlgItem(IDC_RECORDER_SELECT_LIST)->SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&nTab);
    // Stays so until OnFirstSearch is done, so that nobody can confirm, cancel or search again
    // while the list is still empty.
    EnableControls(FALSE);
    return TRUE;
}

void CRecorderSelectDlg::EnableControls(BOOL bEnable)
{
    static const int kIds[] = {IDC_RECORDER_SELECT_LIST, IDC_RECORDER_SELECT_SEARCH, IDC_RECORDER_SELECT_LABEL,
                               IDOK, IDCANCEL};
    for (int nId : kIds)
        GetDlgItem(nId)->EnableWindow(bEnable);
}

void CRecorderSelectDlg::OnPaint()
{
    // Nothing of our own to paint; the first search waits until the dialog is drawn.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
    // Several paints may each post the message before the search runs; OnFirstSearch ignores the
    // surplus ones by testing the same flag.
    if (g_bSearchPending)
        PostMessage(WM_RECORDER_SELECT_SEARCH);
}

LRESULT CRecorderSelectDlg::OnFirstSearch(WPARAM, LPARAM)
{
    if (!g_bSearchPending)
        return 0;
    FillRecorderList();
    ShowMediaCaps();
    EnableControls(TRUE);
    // Messages posted by paints during the search are handled after this and find the flag down,
    // so the search is not repeated.
    g_bSearchPending = FALSE;
    return 0;
}

void CRecorderSelectDlg::OnSearch()
{
    FillRecorderList();
    ShowMediaCaps();
}

CString CRecorderSelectDlg::FormatEntry(const _tagOVERECORDERINFO& record)
{
    int nDrive = DriveIndex(record);
    CString strDrive = nDrive >= 0 && nDrive <= 25 ? CString(char('A' + nDrive)) : CString("-");
    CString entry;
    // Adapter 1, target 0, LUN 0 and recorder id 2 end the entry with "1,0,0,2" after the tab. The
    // fixed widths 9, 17 and 4 keep the columns at equal character positions.
    entry.Format("%s %s %s (DRIVE:%s,HBA:%s,ID:%s)\t%d,%d,%d,%d",
                 (LPCTSTR)Padded(RecordText(record.szVendor, sizeof(record.szVendor)), 9),
                 (LPCTSTR)Padded(RecordText(record.szProduct, sizeof(record.szProduct)), 17),
                 (LPCTSTR)Padded(RecordText(record.szRevision, sizeof(record.szRevision)), 4),
                 (LPCTSTR)strDrive, (LPCTSTR)FormatDriveNumber((int)record.dwHostAdapter, "-"),
                 (LPCTSTR)FormatDriveNumber((int)record.dwTarget, "-"), (int)record.dwHostAdapter,
                 (int)record.dwTarget, (int)record.dwLun, (int)record.dwRecorderId);
    return entry;
}

void CRecorderSelectDlg::FillRecorderList()
{
    CWaitCursor wait;
    SetDlgItemText(IDC_RECORDER_SELECT_DESCRIPTION, LoadToolText(IDS_RECORDER_SELECT_SEARCHING));
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_RECORDER_SELECT_LIST));
    pList->ResetContent();
    // Reset with the list, so that no index refers to records of an earlier search.
    m_nCount = 0;
    if (OveSearchRecorder(&m_nCount, m_records, 0, 0) && m_nCount > 0) {
        // Keeps every index below within m_records.
        if (m_nCount > OV_MAX_RECORDERS)
            m_nCount = OV_MAX_RECORDERS;
        int nCurrent = m_pHost->GetRecorder();
        for (int i = 0; i < m_nCount; ++i) {
            // The engine's image recorder goes by the program's own name for it.
            CString strEntry;
            // The image recorder is tested first and so needs no valid recorder id. Other records
            // without one are skipped, so the list can be shorter than m_nCount.
            if (m_records[i].dwImageRecorder != 0)
                strEntry = LoadToolText(IDS_VIRTUAL_RECORDER_VENDOR);
            else if (CdrIsRecorderId(m_records[i].dwRecorderId))
                strEntry = FormatEntry(m_records[i]);
            else
                continue;
            int nItem = pList->AddString(strEntry);
            // The item number may differ from i because of skipped records; ShowMediaCaps and OnOK
            // get back to the record through this value.
            pList->SetItemData(nItem, (DWORD_PTR)i);
            // Highlights the recorder already in use, matched by drive letter; without a current
            // recorder nothing is highlighted.
            if (nCurrent != OV_NO_RECORDER && CdrIsSameRecorder(nCurrent, DriveIndex(m_records[i])))
                pList->SetCurSel(nItem);
        }
    } else {
        m_nCount = 0;
    }
    // On the first search the controls are still disabled, and a disabled window cannot take the
    // focus set next.
    pList->EnableWindow(TRUE);
    pList->SetFocus();
}

void CRecorderSelectDlg::FormatMedia(DWORD dwBits, CString& strKind, CString& strMedia)
{
    static const struct {
        DWORD dwBit;
        const char* pszName;
    } kMedia[] = {{OV_MEDIUM_CDR, "CD-R"},       {OV_MEDIUM_CDRW, "CD-RW"},        {OV_MEDIUM_DVDR, "DVD-R"},
                  {OV_MEDIUM_DVDRW, "DVD-RW"},   {OV_MEDIUM_DVDPRW, "DVD+RW"},     {OV_MEDIUM_DVDPR, "DVD+R"},
                  {OV_MEDIUM_DVDPR_DL, "DVD+R DL"}, {OV_MEDIUM_DVDR_DL, "DVD-R DL"}, {OV_MEDIUM_DVDRAM, "DVD-RAM"}};
    strKind.Empty();
    strMedia.Empty();
    // The kind comes from the two masks, the media names from the single bits in table order:
    // OV_MEDIUM_CDR with OV_MEDIUM_DVDR gives "CD-R/DVD-R".
    if (dwBits & OV_MEDIUM_CD_MASK)
        strKind = "CD";
    if (dwBits & OV_MEDIUM_DVD_MASK)
        strKind += strKind.IsEmpty() ? "DVD" : "/DVD";
    for (const auto& medium : kMedia) {
        if (dwBits & medium.dwBit) {
            if (!strMedia.IsEmpty())
                strMedia += "/";
            strMedia += medium.pszName;
        }
    }
}

void CRecorderSelectDlg::ShowMediaCaps()
{
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_RECORDER_SELECT_LIST));
    int nSel = pList->GetCurSel();
    // Also removes the searching text when a search ends with nothing highlighted.
    if (nSel == LB_ERR) {
        SetDlgItemText(IDC_RECORDER_SELECT_DESCRIPTION, "");
        return;
    }
    int nIndex = (int)pList->GetItemData(nSel);
    CString strKind, strMedia;
    FormatMedia((DWORD)CdrGetWriteMediumCapRecInfo(&m_records[nIndex]), strKind, strMedia);
    CString text;
    text.Format(LoadToolText(IDS_RECORDER_SELECT_MEDIA), (LPCTSTR)strKind, (LPCTSTR)strMedia);
    SetDlgItemText(IDC_RECORDER_SELECT_DESCRIPTION, text);
}

void CRecorderSelectDlg::OnSelchangeRecorder()
{
    ShowMediaCaps();
}

void CRecorderSelectDlg::TakeRecorder(const _tagOVERECORDERINFO& record)
{
    // A copy, because the engine takes a writable pointer; the drive number is read from it after
    // the call.
    _tagOVERECORDERINFO chosen = record;
    int nHandle = OveSelectRecorder(&chosen);
    if (nHandle == OV_NO_RECORDER)
        return;
    m_pHost->SetSelectedDrive(chosen.nDriveNumber);
    m_pHost->SetRecorder(nHandle);
}

void CRecorderSelectDlg::OnOK()
{
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_RECORDER_SELECT_LIST));
    int nSel = pList->GetCurSel();
    if (nSel == LB_ERR)
        return;
    // Works on a copy, so the engine call below leaves the listed record as it was.
    _tagOVERECORDERINFO record = m_records[(int)pList->GetItemData(nSel)];
    CString strVendor, strProduct, strRevision;
    if (record.dwImageRecorder != 0) {
        // The image recorder is the last of the search.
        strVendor = LoadToolText(IDS_VIRTUAL_RECORDER_VENDOR);
        record = m_records[m_nCount - 1];
    } else {
        strVendor = RecordText(record.szVendor, sizeof(record.szVendor));
        strProduct = RecordText(record.szProduct, sizeof(record.szProduct));
        strRevision = RecordText(record.szRevision, sizeof(record.szRevision));
        strVendor.Trim();
        strProduct.Trim();
        strRevision.Trim();
    }
    int nHandle = OveSelectRecorder(&record);
    if (nHandle == OV_NO_RECORDER) {
        LibBeep();
        ShowMessage(IDS_TOOLS_SELECT_FAILED, MB_ICONEXCLAMATION);
        return;
    }
    // The texts name the recorder in use: they change only once the selection succeeded.
    m_pHost->SetRecorderTexts(strVendor, strProduct, strRevision);
    m_pHost->SetSelectedDrive(record.nDriveNumber);
    int nCurrent = m_pHost->GetRecorder();
    // If the engine returns the handle already in use, deselecting it would release the recorder
    // just chosen. Otherwise the old one is released before the host gets the new handle.
    if (nHandle != nCurrent) {
        if (nCurrent != OV_NO_RECORDER)
            OveDeselectRecorder(nCurrent);
        m_pHost->SetRecorder(nHandle);
    }
    // The dialog stays open when the sheet is not confirmed, but the host already has the new
    // recorder; a Cancel after that keeps it.
    if (!m_pHost->RunOptionsSheet(this))
        return;
    if (CdrIsMount(nHandle))
        CdrPreventAllow(nHandle, 0, 0);
    EndDialog(IDOK);
}

void CRecorderSelectDlg::OnCancel()
{
    if (m_pHost->GetRecorder() != OV_NO_RECORDER) {
        EndDialog(IDCANCEL);
        return;
    }
    // Without any recorder the program still needs one: the last of the search.
    if (m_nCount == 0) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pHost->SetRecorderTexts(LoadToolText(IDS_VIRTUAL_RECORDER_VENDOR), "", "");
    // m_nCount is at least 1 here, so the index is valid. The options sheet is not shown on this
    // path.
    TakeRecorder(m_records[m_nCount - 1]);
    EndDialog(IDOK);
}
