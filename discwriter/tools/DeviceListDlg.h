// Device list: every drive the recording engine sees, one row each (adapter, bus, target,
// LUN, name), and its export as a text report. Changes nothing in the engine.
#pragma once

#include <afxcmn.h>

#include <vector>

#include "OvRecording.h"
#include "ToolDialog.h"

class CDeviceListDlg : public CToolDialog
{
public:
    explicit CDeviceListDlg(CWnd* pParent = NULL);
    virtual ~CDeviceListDlg();

    // Inserts a row at nPosition (past the end appends); numbers of 254, 255 and below 0 stay
    // empty.
    void AddDeviceRow(int nPosition, int nAdapter, LPCTSTR pszBus, int nTarget, int nLun, LPCTSTR pszName);

    // The report: date line, empty line, rule, headings, rule, rows, rule.
    typedef std::vector<CString> Row;
    static CString BuildReport(const CString& strDate, const Row& titles, const std::vector<Row>& rows);

    CListCtrl m_list;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    void SetupColumns();
    void FillDeviceList();
    void FillByDrives();
    void FillByAdapters(int nPlatform);
    // The engine's platform value; below 2500 the adapters are scanned.
    virtual int GetPlatform() { return LibGetplatform(); }
    afx_msg void OnSave();

    DECLARE_MESSAGE_MAP()
};
