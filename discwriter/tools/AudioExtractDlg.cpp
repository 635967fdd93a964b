/*
 * Lets the user pick audio tracks of a disc and writes each ticked one to a file in the target
 * folder. ReadDisc asks for a disc until one has audio tracks, keeps its track table in m_table
 * and fills the list; each row carries its table index as item data. The tick is the row's image
 * and the file name is its second column, so the list itself holds the choice. OnOK checks names
 * and free space before it starts the extraction. The table must stay filled as long as rows are
 * read through it, and is cleared when the dialog ends.
 */
#include "AudioExtractDlg.h"

#include <string.h>

#include "CopyIds.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarMessages.h"
#include "ToolTexts.h"
#include "resource.h"

namespace {

const int kTableEntries = 100;
const int kEntrySize = 96;
const int kNameLimit = 261;
const int kPathBuffer = 264;

} // namespace

CAudioExtractDlg::CAudioExtractDlg(CWnd* pParent)
    : CDialog(IDD_AUDIO_EXTRACT, pParent), m_nRecorder(OV_NO_RECORDER), m_bCopyRefused(FALSE),
      m_bVirtualRecorder(FALSE), m_hMainFrame(NULL), m_nDiscNumber(1), m_nSpeed(1), m_nSelectedRow(-1),
      m_nRowCount(0), m_nAnalysis(0)
{
}

BEGIN_MESSAGE_MAP(CAudioExtractDlg, CDialog)
    ON_BN_CLICKED(IDC_EXTRACT_ALL, OnTickAll)
    ON_COMMAND(ID_EXTRACT_TICK_ALL, OnTickAll)
    ON_COMMAND(ID_EXTRACT_TICK, OnTickSelected)
    ON_COMMAND(ID_EXTRACT_CLEAR, OnClearSelected)
    ON_COMMAND(ID_EXTRACT_CLEAR_ALL, OnClearAll)
    ON_NOTIFY(NM_CLICK, IDC_EXTRACT_LIST, OnListClick)
    ON_NOTIFY(NM_RCLICK, IDC_EXTRACT_LIST, OnListRightClick)
    ON_NOTIFY(LVN_KEYDOWN, IDC_EXTRACT_LIST, OnListKeyDown)
END_MESSAGE_MAP()

int CAudioExtractDlg::ShowMessage(UINT nId, UINT nType)
{
    return MessageBox(LoadToolText(nId), AfxGetAppName(), nType);
}

// Numbers are padded to two digits: disc 3, track 7 gives CD03_07.WAV.
CString CAudioExtractDlg::DefaultName(int nDiscNumber, int nTrack)
{
    CString strName;
    strName.Format(_T("CD%02d_%02d.WAV"), nDiscNumber, nTrack);
    return strName;
}

// Accepts a bare file name only. Path separators, wildcards and control characters are refused, so
// a name cannot lead out of the target folder.
BOOL CAudioExtractDlg::IsPlainFileName(const CString& strName)
{
    if (strName.IsEmpty() || strName.GetLength() >= kNameLimit || strName == _T(".") || strName == _T(".."))
        return FALSE;
    if (strName.FindOneOf(_T("\\/:*?\"<>|")) != -1)
        return FALSE;
    for (int i = 0; i < strName.GetLength(); ++i)
        if ((unsigned)strName[i] < 32)
            return FALSE;
    // Device names stand for devices in every folder.
    CString strStem = strName;
    int nDot = strStem.Find(_T('.'));
    // Only the part before the first dot counts, so "con.wav" is refused as CON. Trimming also
    // catches blanks before the dot.
    if (nDot >= 0)
        strStem = strStem.Left(nDot);
    strStem.TrimRight();
    strStem.MakeUpper();
    static const TCHAR* const kDevices[] = {_T("CON"), _T("PRN"), _T("AUX"), _T("NUL"), _T("COM1"), _T("COM2"),
                                            _T("COM3"), _T("COM4"), _T("LPT1"), _T("LPT2"), _T("LPT3")};
    for (const TCHAR* pszDevice : kDevices)
        if (strStem == pszDevice)
            return FALSE;
    // Windows drops a dot or blank at the end of a name, so the file would get another name than
    // the one shown.
    return strName.Right(1) != _T(".") && strName.Right(1) != _T(" ");
}

// The sign is left out of the digits and put back at the end, so that it does not upset the groups
// of three.
CString CAudioExtractDlg::Thousands(int nNumber)
{
    CString strDigits;
    strDigits.Format(_T("%d"), nNumber < 0 ? -nNumber : nNumber);
    CString strResult;
    for (int i = 0; i < strDigits.GetLength(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 has 6 left at index
        // 1 and 3 left at index 4, giving 1,234,567.
        if (i > 0 && (strDigits.GetLength() - i) % 3 == 0)
            strResult += _T(',');
        strResult += strDigits[i];
    }
    return nNumber < 0 ? _T("-") + strResult : strResult;
}

INT_PTR CAudioExtractDlg::DoModalForDisc(int nDiscNumber)
{
    // Stored before the dialog runs, because the default file names are built from it.
    m_nDiscNumber = nDiscNumber;
    return DoModal();
}

// Reads four bytes at a byte offset in the track's entry. memcpy is used because the table is a
// plain byte buffer without a type for its fields. The track number is not checked here, so it has
// to lie within the filled table.
int CAudioExtractDlg::EntryField(int nTrack, int nOffset) const
{
    int nValue = 0;
    memcpy(&nValue, Entry(nTrack) + nOffset, 4);
    return nValue;
}

void CAudioExtractDlg::EndWith(int nResult)
{
    m_table.clear();
    EndDialog(nResult);
}

BOOL CAudioExtractDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // On FALSE, ReadDisc has already ended the dialog with IDCANCEL, so nothing more may be set
    // up.
    if (!ReadDisc())
        return TRUE;
    EnableWindow(TRUE);
    return TRUE;
}

// Returns TRUE with at least one track in the list, or FALSE after EndWith. Refused cases end
// before the list is touched; an unsuitable disc leads to a prompt and another pass, and Cancel in
// that prompt ends the dialog.
BOOL CAudioExtractDlg::ReadDisc()
{
    if (m_bCopyRefused || m_bVirtualRecorder) {
        ShowMessage(m_bCopyRefused ? IDS_EXTRACT_REFUSED : IDS_COPY_VIRTUAL_RECORDER, MB_OK | MB_ICONEXCLAMATION);
        EndWith(IDCANCEL);
        return FALSE;
    }
    // Done once, ahead of the loop, since a control can be subclassed by an object only once.
    m_list.SubclassDlgItem(IDC_EXTRACT_LIST, this);
    UINT nPrompt = IDS_EXTRACT_INSERT_DISC;
    BOOL bSetUp = FALSE;
    for (;;) {
        // A disc that can be read is asked for until one is in.
        _tagCdrDiscInfo disc;
        // Cleared on each pass, so that nothing from the previous disc remains in it.
        memset(&disc, 0, sizeof(disc));
        BOOL bReady = CdrIsMount(m_nRecorder) && CdrGetDiscInfo(m_nRecorder, &disc) &&
                      disc.dwDiscState != OV_DISC_NOT_USABLE;
        if (bReady && disc.dwDiscState == OV_DISC_BLANK) {
            nPrompt = IDS_EXTRACT_BLANK_DISC;
            bReady = FALSE;
        } else if (bReady && disc.bDvd) {
            nPrompt = IDS_EXTRACT_DVD;
            bReady = FALSE;
        }
        if (!bReady) {
            if (ShowMessage(nPrompt, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
                EndWith(IDCANCEL);
                return FALSE;
            }
            continue;
        }
        // The images and columns survive another pass of the loop; without this flag a second disc
        // would add the columns again.
        if (!bSetUp) {
            m_images.Create(IDB_EXTRACT_TICKS, 16, 0, RGB(255, 0, 255));
            m_images.SetBkColor(::GetSysColor(COLOR_WINDOW));
            m_list.SetImageList(&m_images, LVSIL_SMALL);
            m_list.SetImageList(&m_images, LVSIL_NORMAL);
            m_list.InsertColumn(0, LoadToolText(IDS_EXTRACT_COLUMN_TRACK), LVCFMT_LEFT, 100);
            m_list.InsertColumn(1, LoadToolText(IDS_EXTRACT_COLUMN_FILE), LVCFMT_LEFT, 130);
            m_list.InsertColumn(2, LoadToolText(IDS_EXTRACT_COLUMN_LENGTH), LVCFMT_LEFT, 70);
            m_list.InsertColumn(3, LoadToolText(IDS_EXTRACT_COLUMN_SIZE), LVCFMT_RIGHT, 70);
            bSetUp = TRUE;
        }
        // Filled with zeros anew for each disc, 100 * 96 = 9600 bytes, so entries of an earlier
        // disc cannot show through.
        m_table.assign((size_t)kTableEntries * kEntrySize, 0);
        int nCount = 0;
        // SendMessage returns only after the main frame has handled the message, so the progress
        // window is dealt with before the analysis starts. Without a main frame the analysis runs
        // with no such window.
        if (m_hMainFrame != NULL)
            ::SendMessage(m_hMainFrame, WM_PROGRESS_OPEN, 0, 0);
        BOOL bAnalysed = OvRecDiscFastAnalyze2(m_nRecorder, &nCount, m_table.data(), &m_nAnalysis, 0, 0);
        if (m_hMainFrame != NULL)
            ::SendMessage(m_hMainFrame, WM_PROGRESS_CLOSE, 0, 0);
        if (!bAnalysed) {
            ShowMessage(IDS_EXTRACT_NO_ANALYSIS, MB_OK | MB_ICONSTOP);
            EndWith(IDCANCEL);
            return FALSE;
        }
        m_list.DeleteAllItems();
        // Entry 0 is skipped and the index stops at 99, even if the reported count is higher,
        // because the table has 100 entries. Only entries with -1 at offset 4 become rows; when
        // there are none, the user gets the prompt about missing audio.
        for (int nTrack = 1; nTrack <= nCount && nTrack < kTableEntries; ++nTrack)
            if (EntryField(nTrack, 4) == -1)
                AddTrackItem(nTrack);
        if (m_list.GetItemCount() == 0) {
            m_table.clear();
            nPrompt = IDS_EXTRACT_NO_AUDIO;
            if (ShowMessage(nPrompt, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
                EndWith(IDCANCEL);
                return FALSE;
            }
            continue;
        }
        break;
    }
    m_nRowCount = m_list.GetItemCount();
    m_nSelectedRow = -1;
    // Nothing is ticked yet, so there is nothing to extract.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    OvSpeedRow row;
    memset(row, 0, sizeof(row));
    m_nSpeed = 1;
    // The row is a bit table with one bit per speed: speed 40 is bit 0 of byte 5. Searching down
    // from 127 finds the highest speed; if the call fails or no bit is set, the speed stays 1.
    if (CdrGetReadSpeedCap(m_nRecorder, 1, row))
        for (int n = 127; n >= 1; --n)
            if (row[n / 8] & (1u << (n % 8))) {
                m_nSpeed = n;
                break;
            }
    UpdateTotals();
    return TRUE;
}

// The text shows the number from the entry, while the item data keeps the table index, which the
// other methods need to find the entry again.
void CAudioExtractDlg::AddTrackItem(int nTrack)
{
    CString strTrack;
    strTrack.Format(_T("Track No.%d"), EntryField(nTrack, 36));
    int nRow = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), strTrack, 0, 0, 0,
                                 (LPARAM)nTrack);
    // A single blank stands for "no file name"; CheckTrack tests for it.
    m_list.SetItemText(nRow, 1, _T(" "));
    char szLength[16] = {0};
    sbn2msfstr((uint32_t)EntryField(nTrack, 48), szLength);
    m_list.SetItemText(nRow, 2, CString(szLength));
}

// The tick exists only as image 1 of the row. A row that cannot be read counts as not ticked.
BOOL CAudioExtractDlg::IsTicked(int nRow) const
{
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    return m_list.GetItem(&item) && item.iImage == 1;
}

// Keeps a name that the row already has and gives a default name otherwise. The range check also
// covers m_nSelectedRow at -1, when a menu command comes without a selected row.
void CAudioExtractDlg::CheckTrack(int nRow)
{
    if (nRow < 0 || nRow >= m_list.GetItemCount())
        return;
    CString strName = m_list.GetItemText(nRow, 1).Left(kNameLimit);
    // A leading "*" is not part of the file name; CheckNames and OnOK remove it in the same way.
    if (strName.Left(1) == _T("*"))
        strName = strName.Mid(1);
    if (strName.IsEmpty() || strName == _T(" "))
        strName = DefaultName(m_nDiscNumber, (int)m_list.GetItemData(nRow));
    m_list.SetItem(nRow, 0, LVIF_IMAGE, NULL, 1, 0, 0, 0);
    m_list.SetItemText(nRow, 1, strName);
    UpdateTotals();
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

// Removes the tick and the file name, so ticking the row again gives the default name. OK stays
// enabled only while some other row is ticked.
void CAudioExtractDlg::UncheckTrack(int nRow)
{
    if (nRow < 0 || nRow >= m_list.GetItemCount())
        return;
    m_list.SetItem(nRow, 0, LVIF_IMAGE, NULL, 0, 0, 0, 0);
    m_list.SetItemText(nRow, 1, _T(" "));
    BOOL bAny = FALSE;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        bAny = bAny || IsTicked(i);
    GetDlgItem(IDOK)->EnableWindow(bAny);
    UpdateTotals();
    // A later menu command must not act on this row until a row is selected again.
    m_nSelectedRow = -1;
}

// Fills the size column for all rows, but adds up only the ticked ones. It reads m_table through
// the item data, so it must not run after the table was cleared.
int CAudioExtractDlg::UpdateTotals()
{
    int nTotal = 0;
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        int nTrack = (int)m_list.GetItemData(nRow);
        int nLength = EntryField(nTrack, 48);
        // Sectors of 2352 bytes shown in units of 1024: 15000 sectors give 34,453. The product is
        // formed in 64 bits because it passes the int range above 913,045 sectors.
        m_list.SetItemText(nRow, 3, Thousands((int)((int64_t)nLength * 2352 / 1024)));
        if (IsTicked(nRow))
            nTotal += nLength;
    }
    char szTotal[16] = {0};
    sbn2msfstr((uint32_t)nTotal, szTotal);
    SetDlgItemText(IDC_EXTRACT_TOTAL_TIME, CString(szTotal));
    SetDlgItemText(IDC_EXTRACT_TOTAL_SIZE, Thousands((int)((int64_t)nTotal * 2352 / 1024)));
    return nTotal;
}

void CAudioExtractDlg::OnTickAll()
{
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        m_list.SetItem(nRow, 0, LVIF_IMAGE, NULL, 1, 0, 0, 0);
        // Unlike CheckTrack, this replaces names already in the rows with the default ones.
        m_list.SetItemText(nRow, 1, DefaultName(m_nDiscNumber, (int)m_list.GetItemData(nRow)));
    }
    UpdateTotals();
    GetDlgItem(IDOK)->EnableWindow(m_list.GetItemCount() > 0);
}

void CAudioExtractDlg::OnTickSelected() { CheckTrack(m_nSelectedRow); }
void CAudioExtractDlg::OnClearSelected() { UncheckTrack(m_nSelectedRow); }

void CAudioExtractDlg::OnClearAll()
{
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow)
        UncheckTrack(nRow);
}

void CAudioExtractDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    LVHITTESTINFO hit;
    memset(&hit, 0, sizeof(hit));
    ::GetCursorPos(&hit.pt);
    // The list reports hits in its own client coordinates, while the cursor position is in screen
    // coordinates.
    m_list.ScreenToClient(&hit.pt);
    int nRow = (int)m_list.SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
    (void)pNMHDR;
    // Only a click on the tick image switches the row; a click on the text just selects it.
    if (nRow < 0 || !(hit.flags & LVHT_ONITEMICON))
        return;
    m_nSelectedRow = nRow;
    if (IsTicked(nRow))
        UncheckTrack(nRow);
    else
        CheckTrack(nRow);
}

void CAudioExtractDlg::OnListRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Kept in the member because the chosen menu command reaches OnTickSelected or OnClearSelected
    // later, without a row of its own.
    m_nSelectedRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    CMenu menu;
    if (!menu.LoadMenu(IDR_EXTRACT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    // Both row commands start grey, and then the one that fits the row's state is enabled. With no
    // row selected both stay grey.
    pPopup->EnableMenuItem(ID_EXTRACT_TICK, MF_BYCOMMAND | MF_GRAYED);
    pPopup->EnableMenuItem(ID_EXTRACT_CLEAR, MF_BYCOMMAND | MF_GRAYED);
    pPopup->EnableMenuItem(ID_EXTRACT_TICK_ALL, MF_BYCOMMAND | MF_ENABLED);
    if (m_nSelectedRow >= 0)
        pPopup->EnableMenuItem(IsTicked(m_nSelectedRow) ? ID_EXTRACT_CLEAR : ID_EXTRACT_TICK, MF_BYCOMMAND | MF_ENABLED);
    BOOL bAny = FALSE;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        bAny = bAny || IsTicked(i);
    pPopup->EnableMenuItem(ID_EXTRACT_CLEAR_ALL, MF_BYCOMMAND | (bAny ? MF_ENABLED : MF_GRAYED));
    CPoint point;
    ::GetCursorPos(&point);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CAudioExtractDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLVKEYDOWN* pKey = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
    if (pKey->wVKey != VK_SPACE)
        return;
    // Read anew at each key press, since UncheckTrack resets m_nSelectedRow; this way the space
    // bar can switch the same row repeatedly.
    m_nSelectedRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (m_nSelectedRow < 0)
        return;
    if (IsTicked(m_nSelectedRow))
        UncheckTrack(m_nSelectedRow);
    else
        CheckTrack(m_nSelectedRow);
}

// Stops at the first ticked row with an unusable name and reports it. Rows without a tick are
// skipped, as their blank name would fail.
BOOL CAudioExtractDlg::CheckNames()
{
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        if (!IsTicked(nRow))
            continue;
        CString strName = m_list.GetItemText(nRow, 1);
        if (strName.Left(1) == _T("*"))
            strName = strName.Mid(1);
        CString strPath = m_strTargetFolder + _T("\\") + strName;
        // The length limit matches the path buffer in OnOK: at most 263 characters and the
        // terminating zero fit, so the copy there does not cut the path.
        if (!IsPlainFileName(strName) || strPath.GetLength() >= kPathBuffer) {
            CString strText;
            strText.Format(LoadToolText(IDS_EXTRACT_BAD_NAME), (LPCTSTR)strName);
            MessageBox(strText, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return TRUE;
}

// Adds up the sectors of the ticked tracks for each drive letter and compares each sum with the
// free space of that drive.
BOOL CAudioExtractDlg::CheckFreeSpace()
{
    int64_t nSectors[26] = {0};
    TCHAR szCurrent[MAX_PATH] = {0};
    ::GetCurrentDirectory(MAX_PATH, szCurrent);
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        if (!IsTicked(nRow))
            continue;
        CString strPath = m_strTargetFolder + _T("\\") + m_list.GetItemText(nRow, 1);
        // A path without a drive letter is counted on the drive of the current directory.
        TCHAR cDrive = strPath.GetLength() > 1 && strPath[1] == _T(':') ? strPath[0] : szCurrent[0];
        cDrive = (TCHAR)_totupper(cDrive);
        if (cDrive >= _T('A') && cDrive <= _T('Z'))
            nSectors[cDrive - _T('A')] += EntryField((int)m_list.GetItemData(nRow), 48);
    }
    for (int nDrive = 0; nDrive < 26; ++nDrive) {
        if (nSectors[nDrive] == 0)
            continue;
        char szRoot[4] = {(char)('A' + nDrive), ':', '\\', 0};
        // Free bytes are turned into whole sectors first, so both sides have the same unit:
        // 1,000,000 free bytes hold 425 sectors.
        if ((int64_t)(LibGetDiskFree(szRoot) / 2352) < nSectors[nDrive]) {
            CString strText;
            strText.Format(LoadToolText(IDS_EXTRACT_NO_ROOM), (TCHAR)('A' + nDrive));
            MessageBox(strText, AfxGetAppName(), MB_OK);
            return FALSE;
        }
    }
    return TRUE;
}

void CAudioExtractDlg::OnOK()
{
    // Both checks come before any work on the recorder, and a failed one leaves the dialog open so
    // that the user can change the choice.
    if (!CheckNames() || !CheckFreeSpace())
        return;
    if (m_hMainFrame != NULL)
        ::SendMessage(m_hMainFrame, WM_PROGRESS_OPEN, 0, 0);
    OvRecSetSpeedDirect(m_nRecorder, 1, m_nSpeed, 0xFFFF);
    // Opens the bracket that AudioEndMakeFile closes after the loop, with the same analysis value
    // from ReadDisc. The loop leaves with break, not return, so that the closing call and the
    // progress message still run.
    AudioPreMakeFile(m_nRecorder, m_nAnalysis);
    int nResult = 0;
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
        if (!IsTicked(nRow))
            continue;
        CString strName = m_list.GetItemText(nRow, 1);
        if (strName.Left(1) == _T("*"))
            strName = strName.Mid(1);
        char szPath[kPathBuffer] = {0};
        lstrcpynA(szPath, m_strTargetFolder + _T("\\") + strName, kPathBuffer);
        BYTE entry[kEntrySize];
        // The call gets a local copy of the entry, so it cannot change the table through that
        // pointer.
        memcpy(entry, Entry((int)m_list.GetItemData(nRow)), kEntrySize);
        nResult = AudioMakeFile(m_nRecorder, m_nSpeed, entry, szPath, 0, 2, 0, -1);
        if (nResult == 0)
            break;
    }
    AudioEndMakeFile(m_nRecorder, m_nAnalysis);
    // Closed before the result message, so the progress window is not left open behind it.
    if (m_hMainFrame != NULL)
        ::SendMessage(m_hMainFrame, WM_PROGRESS_CLOSE, 0, 0);
    m_table.clear();
    // nResult starts at 0, so a run without any ticked row is also reported as failed.
    if (nResult == 1) {
        ShowMessage(IDS_EXTRACT_DONE, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDOK);
    } else {
        ShowMessage(IDS_EXTRACT_FAILED, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
    }
}

void CAudioExtractDlg::OnCancel()
{
    EndWith(IDCANCEL);
}
