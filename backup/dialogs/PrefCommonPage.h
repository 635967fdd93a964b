#pragma once

#include <afxwin.h>
#include <afxdlgs.h>
#include <afxcmn.h>

class CPrefPropertySheet;

// The common preferences (template 132): working folder, backup and restore modes, error policy
// and the default kinds of new backup sets. User-interface thread only.
class CPrefCommonPage : public CPropertyPage
{
public:
    explicit CPrefCommonPage(CPrefPropertySheet* sheet);
    virtual ~CPrefCommonPage();

    void ResetToDefault();

    BOOL m_textsNotSet;
    CToolTipCtrl m_toolTip;
    CPrefPropertySheet* m_sheet;
    CString m_workingDirectory;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual BOOL OnApply();
    void SetTexts();
    void LoadSettings();
    void ShowWorkingDirectory();
    BOOL ValidateSettings();

    afx_msg void OnBrowseWorkingDirectory();
    DECLARE_MESSAGE_MAP()

    CEdit m_folderEdit;
    CComboBox m_backupMode;
    CComboBox m_restoreMode;
    CComboBox m_errorPolicy;
    CComboBox m_compression;
    CComboBox m_encode;
};
