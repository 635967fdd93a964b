#pragma once

#include "AutosizingDialog.h"
#include "GroupBoxClass.h"

// Decides before a restore what is restored and where (template 143): everything (scope 0),
// to each file's own folder (empty destination) or to a chosen folder, or only what the user
// picks in the restore browser (scope 1). The caller reads the scope and GetPath after IDOK.
// User-interface thread only.
class CRestoreDestinationDialog : public CAutosizingDialog
{
public:
    enum
    {
        kScopeAll = 0,
        kScopeBrowse = 1,
        kMaxDestinationLength = 200
    };

    CRestoreDestinationDialog(int scope, const CString& destination, CWnd* parent);
    virtual ~CRestoreDestinationDialog();

    // The refusal key for a destination, NULL when OK may close the dialog.
    static const char* CheckDestination(const CString& destination);
    CString GetPath() const { return m_destination; }

    int m_scope;
    CString m_destination;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void UpdatePathText();

    afx_msg void OnBrowseFiles();
    afx_msg void OnRestoreAll();
    afx_msg void OnChoose();
    afx_msg void OnOriginal();
    DECLARE_MESSAGE_MAP()

    CGroupBoxClass m_browseGroup;
    CGroupBoxClass m_restoreAllGroup;
    CButton m_originalButton;
    CEdit m_pathText;
    CButton m_chooseButton;
};
