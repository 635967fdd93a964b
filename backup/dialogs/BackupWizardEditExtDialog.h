#pragma once

#include "AutosizingDialog.h"

class CExtensionInfoClass;

// Edits one extension group: its name and its extensions (template 139). The group is changed
// in place on OK only. Extensions are kept without the period, in lower case and in ascending
// order. User-interface thread only.
class CBackupWizardEditExtDialog : public CAutosizingDialog
{
public:
    CBackupWizardEditExtDialog(CExtensionInfoClass* group, CStringArray* otherNames, CWnd* parent);
    virtual ~CBackupWizardEditExtDialog();

    // The refusal key for a typed extension, NULL when it may be added as 'extension'.
    static const char* CheckNewExtension(const CString& text, const CStringArray& listed, CString& extension);
    // The refusal key for a group name, NULL when no other group has it (in any case).
    static const char* CheckGroupName(const CString& name, const CStringArray* otherNames);
    // The extension of a dropped file's name, empty when it has none.
    static CString ExtensionOfFile(const CString& path);

    CExtensionInfoClass* m_group;
    CStringArray* m_otherNames;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    int InsertExtensionSorted(const CString& extension);
    void ListedExtensions(CStringArray& out);
    void FocusAndSelect(CEdit& edit);

    afx_msg void OnAddExtension();
    afx_msg void OnRemoveExtension();
    afx_msg void OnChange();
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CEdit m_nameEdit;
    CListBox m_extensionList;
    CEdit m_newExtensionEdit;
    CButton m_removeButton;
    CButton m_addButton;
};
