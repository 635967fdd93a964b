// Recorder selection: searches the recorders once the dialog is drawn, lists them, shows
// which media the highlighted one writes, and on OK makes it the application's current
// recorder (after the options sheet).
#pragma once

#include "OvEngine.h"
#include "ToolDialog.h"

class CToolsHost;

// Message that runs the first search after the dialog is drawn.
#define WM_RECORDER_SELECT_SEARCH (WM_USER + 1)

class CRecorderSelectDlg : public CToolDialog
{
public:
    CRecorderSelectDlg(CToolsHost* pHost, CWnd* pParent = NULL);

    // The list entry of a record: identification padded, drive letter, adapter and target.
    static CString FormatEntry(const _tagOVERECORDERINFO& record);
    // Kind ("CD/DVD") and media ("CD-R/CD-RW/...") texts of medium bits.
    static void FormatMedia(DWORD dwBits, CString& strKind, CString& strMedia);

    _tagOVERECORDERINFO m_records[OV_MAX_RECORDERS];
    int m_nCount;

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    afx_msg void OnSelchangeRecorder();
    afx_msg void OnSearch();
    afx_msg void OnPaint();
    afx_msg LRESULT OnFirstSearch(WPARAM, LPARAM);

    void FillRecorderList();
    void ShowMediaCaps();
    void EnableControls(BOOL bEnable);
    void TakeRecorder(const _tagOVERECORDERINFO& record);

    CToolsHost* m_pHost;

    DECLARE_MESSAGE_MAP()
};
