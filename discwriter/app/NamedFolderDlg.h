// A name with a folder: the name (at most 31 characters), the folder (at most 260) and a
// folder-picture button that runs the folder chooser with its new-folder button.
#pragma once

#include <afxwin.h>

#include "PictureButtons.h"

class CNamedFolderDlg : public CDialog
{
public:
    explicit CNamedFolderDlg(CWnd* pParent = NULL);

    CString m_strName;
    CString m_strFolder;
    // The browse button: a folder picture.
    COwnerDrawButton m_browseButton;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    // The folder chooser; FALSE unless OK. Tests answer it.
    virtual BOOL ChooseFolder(CString& strPath);

    DECLARE_MESSAGE_MAP()
};
