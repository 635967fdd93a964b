// Small modal dialogs that each return one choice: the file-system (naming) type of the
// layout, the project type of a new layout and one of three ways to go on.
#pragma once

#include <afxwin.h>

#include "OptionsData.h"

// The medium facts the file-system and new-project dialogs look at.
struct CChoiceMedium {
    BOOL bRegistered = FALSE;
    BOOL bDvd = FALSE;
    BOOL bByte68 = FALSE;       // disc information byte 68
    int nDiscStatus = 0;
    BOOL bDataContent = FALSE;  // the disc check found a data track
    BOOL bSessionImported = FALSE;
};

class CNamingDlg : public CDialog
{
public:
    explicit CNamingDlg(CWnd* pParent = NULL);

    int m_nType;
    int m_nOption;
    CStatic m_description;

    // Set by the caller: the application's current type and option flag, and the medium.
    int m_nCurrentType;
    int m_nCurrentOption;
    CChoiceMedium m_medium;

    // Whether Joliet may be chosen for the medium.
    static BOOL JolietAllowed(const CChoiceMedium& medium);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    afx_msg void OnType(UINT nId);
    afx_msg void OnJoliet();
    afx_msg void OnNt35Option();
    afx_msg void OnWindowsOption();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseType(int nType);
};

class CNewProjectDlg : public CDialog
{
public:
    explicit CNewProjectDlg(CWnd* pParent = NULL);

    int m_nType;

    // Set by the caller: the current project type, the recorder's write-mode bits and the medium.
    int m_nCurrentType;
    int m_nWriteModeCap;
    CChoiceMedium m_medium;

protected:
    virtual BOOL OnInitDialog() override;

    afx_msg void OnType(UINT nId);
    DECLARE_MESSAGE_MAP()
};

class CTaskChoiceDlg : public CDialog
{
public:
    explicit CTaskChoiceDlg(CWnd* pParent = NULL);

    int m_nChoice;
    int m_nMode;

protected:
    virtual BOOL OnInitDialog() override;

    afx_msg void OnOk();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};

// Entry points for the application. Each returns IDOK or IDCANCEL; on IDOK the out values hold
// the choice.
int RunNamingDialog(CWnd* pParent, const CChoiceMedium& medium, int& nType, int& nOption);
int RunNewProjectDialog(CWnd* pParent, const CChoiceMedium& medium, int nWriteModeCap, int& nProjectType);
int RunTaskChoiceDialog(CWnd* pParent, int nMode, int& nChoice);
