/*
 * Fills a list with the drives the engine reports and saves that list as a text table. The
 * platform value selects one of two ways to collect the rows: walking the engine's own drive
 * records, or probing adapter, target and LUN addresses. Both end in AddDeviceRow, so the list
 * control is the single store of the result. OnSave reads the cells back from the control and
 * passes them to BuildReport, which means the report shows what the list shows.
 */
#include "DeviceListDlg.h"

#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsIds.h"

namespace {

// The widths, the report formats and the column text ids all follow this count and order, so a new
// column needs an entry in each.
const int kColumnCount = 5;
const int kColumnWidths[kColumnCount] = {85, 105, 35, 40, 215};
// The field widths add up to 14 + 22 + 4 + 6 + 36 = 82, the length of the rule in BuildReport.
// They pad but do not cut, so a longer cell pushes the rest of its line to the right.
const char* const kReportFormats[kColumnCount] = {"%-14s", "%-22s", "%-4s", "%-6s", "%-36s"};
const int kFirstNonDevice = 32;   // device types from here on are no devices
const int kDriveEnumerationPlatform = 2500;
const int kRecordCheckPlatform = 2000;
const int kAdapters = 8, kTargets = 8, kLuns = 8;

// Reads five cells by index, so a shorter row must not be passed in.
CString FormatRow(const CDeviceListDlg::Row& cells)
{
    CString line;
    for (int i = 0; i < kColumnCount; ++i) {
        CString cell;
        cell.Format(kReportFormats[i], (LPCTSTR)cells[i]);
        line += cell;
    }
    return line + "\n";
}

} // namespace

CDeviceListDlg::CDeviceListDlg(CWnd* pParent) : CToolDialog(IDD_DEVICE_LIST, pParent) {}

CDeviceListDlg::~CDeviceListDlg()
{
    if (m_list.GetSafeHwnd() != NULL)
        m_list.DestroyWindow();
}

void CDeviceListDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEVICE_LIST, m_list);
}

BEGIN_MESSAGE_MAP(CDeviceListDlg, CToolDialog)
    ON_BN_CLICKED(IDC_DEVICE_LIST_SAVE, OnSave)
END_MESSAGE_MAP()

BOOL CDeviceListDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    SetupColumns();
    FillDeviceList();
    return TRUE;
}

// Old columns are removed from the right so that the remaining indexes stay valid. The five
// heading texts must have consecutive ids starting at IDS_DEVICE_LIST_COLUMN0.
void CDeviceListDlg::SetupColumns()
{
    int nColumns = m_list.GetHeaderCtrl() != NULL
                       ? (int)m_list.GetHeaderCtrl()->SendMessage(HDM_GETITEMCOUNT) : 0;
    for (int i = nColumns - 1; i >= 0; --i)
        m_list.DeleteColumn(i);
    for (int i = 0; i < kColumnCount; ++i)
        m_list.InsertColumn(i, LoadToolText(IDS_DEVICE_LIST_COLUMN0 + i), LVCFMT_LEFT, kColumnWidths[i]);
    m_list.Invalidate();
}

void CDeviceListDlg::AddDeviceRow(int nPosition, int nAdapter, LPCTSTR pszBus, int nTarget, int nLun,
                                  LPCTSTR pszName)
{
    if (nPosition > m_list.GetItemCount())
        nPosition = m_list.GetItemCount();
    // The control returns the row it really used, and the other cells are set there. A negative
    // value means that nothing was inserted.
    int nItem = m_list.InsertItem(nPosition, FormatDriveNumber(nAdapter, ""));
    if (nItem < 0)
        return;
    m_list.SetItemText(nItem, 1, pszBus);
    m_list.SetItemText(nItem, 2, FormatDriveNumber(nTarget, ""));
    m_list.SetItemText(nItem, 3, FormatDriveNumber(nLun, ""));
    m_list.SetItemText(nItem, 4, pszName);
}

// From 2500 on the engine's drive records are used. Below that the addresses are probed, and
// values from 2000 to 2499 add a check against those records.
void CDeviceListDlg::FillDeviceList()
{
    CWaitCursor wait;
    int nPlatform = GetPlatform();
    if (nPlatform >= kDriveEnumerationPlatform)
        FillByDrives();
    else
        FillByAdapters(nPlatform);
}

// Each adapter found gets a row of its own, followed by rows for its devices. Up to 8 targets with
// 8 LUNs are tried, at most 64 addresses per adapter.
void CDeviceListDlg::FillByAdapters(int nPlatform)
{
    int nRow = 0;
    for (int h = 0; h < kAdapters; ++h) {
        int nOwnId = 0;
        char szAdapter[256] = "";
        int nBus = GasTestHA(h, &nOwnId, szAdapter);
        if (nBus == -1)
            continue;
        char szBus[256] = "";
        CdrGetBusTypeName(nBus, szBus);
        // An own id above 7 is passed as -1, which leaves the target cell empty, and so does the
        // -1 for the LUN.
        AddDeviceRow(nRow++, h, szBus, nOwnId > 7 ? -1 : nOwnId, -1, szAdapter);
        for (int t = 0; t < kTargets; ++t) {
            for (int l = 0; l < kLuns; ++l) {
                int nIndex = GasGetDriveIndex(h, t, l, nBus, 0);
                if (nPlatform >= kRecordCheckPlatform) {
                    _tagOvGasDriveInfo record;
                    memset(&record, 0, sizeof(record));
                    // Skips the address unless the engine's record for this index names the same
                    // adapter and target.
                    if (!GasGetDriveInfoByIndex(nIndex, &record) || record.nHostAdapter != h || record.nTarget != t)
                        continue;
                }
                int nType = 0, nExtraBus = 0;
                char szVendor[16] = "", szProduct[24] = "", szRevision[8] = "";
                int nResult = CdrGetInfo(h, t, l, nBus, &nType, szVendor, szProduct, szRevision, &nExtraBus);
                // A type of 32 or more on a LUN above 0 ends the search of this target. LUN 0 is
                // not covered, so its result alone decides whether it gets a row.
                if (l > 0 && nType >= kFirstNonDevice)
                    break;
                // A result of -2 is accepted like a success; other negative results give no row.
                if (nResult < 0 && nResult != -2)
                    continue;
                AddDeviceRow(nRow++, h, FormatBusText(nBus, nExtraBus), t, l,
                             CString(szVendor) + szProduct + szRevision);
            }
        }
    }
}

// i is both the engine's index and the wanted row. If entry 1 is skipped, entry 2 asks for
// position 2 while the list has one row, and AddDeviceRow appends it as row 1.
void CDeviceListDlg::FillByDrives()
{
    for (int i = 0;; ++i) {
        _tagOvGasDriveInfo record;
        memset(&record, 0, sizeof(record));
        if (!GasGetDriveInfo(i, &record))
            break;
        int nType = 0, nExtraBus = 0;
        char szVendor[16] = "", szProduct[24] = "", szRevision[8] = "";
        int nResult = CdrGetInfoEx(&record, &nType, szVendor, szProduct, szRevision, &nExtraBus, 0);
        if (nType >= kFirstNonDevice)
            break;
        char szBus[256] = "";
        CdrGetBusTypeName(record.nBusType, szBus);
        if (nResult >= 0 || nResult == -2) {
            CString strName = CString(szVendor) + szProduct + szRevision;
            AddDeviceRow(i, record.nHostAdapter, FormatBusText(record.nBusType, nExtraBus), record.nTarget,
                         record.nLun, strName);
        } else if (record.nBusType == 0 && GasGetLoadAspiDllStatus() == 0) {
            // The buffers are one byte longer than the record's fields and start as zeros, so the
            // copied names are ended even when a field is filled completely.
            char szOwnVendor[sizeof(record.szVendor) + 1] = "";
            char szOwnProduct[sizeof(record.szProduct) + 1] = "";
            memcpy(szOwnVendor, record.szVendor, sizeof(record.szVendor));
            memcpy(szOwnProduct, record.szProduct, sizeof(record.szProduct));
            AddDeviceRow(i, record.nHostAdapter, szBus, record.nTarget, record.nLun,
                         CString(szOwnVendor) + szOwnProduct);
        }
    }
}

CString CDeviceListDlg::BuildReport(const CString& strDate, const Row& titles, const std::vector<Row>& rows)
{
    CString strRule('-', 82);
    strRule += "\n";
    CString text = strDate + "\n\n" + strRule + FormatRow(titles) + strRule;
    for (const Row& row : rows)
        text += FormatRow(row);
    return text + strRule;
}

void CDeviceListDlg::OnSave()
{
    CString strPath;
    if (!PromptSaveName("DevList.txt", strPath))
        return;
    Row titles;
    for (int i = 0; i < kColumnCount; ++i)
        titles.push_back(LoadToolText(IDS_DEVICE_LIST_COLUMN0 + i));
    // The cells are taken from the control, not from the engine, so saving does not probe the
    // drives again.
    std::vector<Row> rows(m_list.GetItemCount());
    for (size_t nItem = 0; nItem < rows.size(); ++nItem) {
        for (int i = 0; i < kColumnCount; ++i)
            rows[nItem].push_back(m_list.GetItemText((int)nItem, i));
    }
    CString text = BuildReport(FormatReportDate(), titles, rows);

    BOOL bWritten = FALSE;
    {
        CWaitCursor wait;
        try {
            // Text mode turns each "\n" of the report into CR LF. modeCreate empties a file that
            // already exists.
            CStdioFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            file.WriteString(text);
            file.Close();
            // Set only after Close, so an error while the last data is written also counts as a
            // failed save.
            bWritten = TRUE;
        } catch (CFileException* e) {
            // MFC exceptions caught by pointer must be released with Delete.
            e->Delete();
        }
    }
    if (bWritten) {
        ShowMessage(IDS_TOOLS_SAVED, MB_ICONINFORMATION);
    } else {
        LibBeep();
        ShowMessage(IDS_TOOLS_SAVE_FAILED, MB_ICONEXCLAMATION);
    }
}
