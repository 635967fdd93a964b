// Write complete: counts the copies written in a row; "Another copy" ends with its own id, OK
// ends the series and removes the temporary files.
#pragma once

#include "ToolDialog.h"

class CToolsHost;

class CWriteDoneDlg : public CToolDialog
{
public:
    enum { IDANOTHER = 1171 };
    CWriteDoneDlg(CToolsHost* pHost, int nRecorder, CWnd* pParent = NULL);

    CString m_strBuffers;
    BOOL m_bShowBufferCount;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    afx_msg void OnAnotherCopy();

    CStatic m_count;
    CToolsHost* m_pHost;
    int m_nRecorder;

    DECLARE_MESSAGE_MAP()
};

// Returns IDOK, IDCANCEL or CWriteDoneDlg::IDANOTHER.
int ShowWriteDone(CToolsHost& host, int nRecorder, BOOL bShowBufferCount, CWnd* pParent);
