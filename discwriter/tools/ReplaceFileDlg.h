// Replace-file question: a file of the same name is already there; shows the name and both
// files' date and size. Results as the folder-overwrite question's.
#pragma once

#include <afxwin.h>

class CReplaceFileDlg : public CDialog
{
public:
    explicit CReplaceFileDlg(CWnd* pParent = NULL);

    // The lines of the existing (1249) and the new file (1248): date and time, and the size
    // when given.
    void SetExistingFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize);
    void SetNewFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize);
    // "%s  %dKB": the local date and time and the size in kilobytes (a non-empty file below
    // 1 KB shows 1); the date alone without a size.
    static CString FormatFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize);

    CString m_strName;
    CString m_strNewFile;
    CString m_strExistingFile;
    // The application's yes-to-all flag (may be NULL).
    BOOL* m_pbYesToAll;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void OnYesToAll();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};
