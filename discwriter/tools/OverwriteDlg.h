// Folder-overwrite question: a folder of the same name is already in the target folder.
// Results: IDOK add to it, 1021 the same for all that follow (the yes-to-all flag is set),
// 7 keep it as it is, IDCANCEL stop. With the yes-to-all flag set it ends at once with 1021.
#pragma once

#include <afxwin.h>

class COverwriteDlg : public CDialog
{
public:
    explicit COverwriteDlg(CWnd* pParent = NULL);

    CString m_strName;
    // The application's yes-to-all flag (may be NULL).
    BOOL* m_pbYesToAll;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void OnYesToAll();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
