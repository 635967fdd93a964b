#pragma once

#include "AutosizingDialog.h"

class CExtensionInfoClass;

// Edits the extension groups kept in the profile, from which new backup sets take their filter
// groups (template 148). The profile is written only by OK. User-interface thread only.
class CEditExtensionDialog : public CAutosizingDialog
{
public:
    explicit CEditExtensionDialog(CWnd* parent);
    virtual ~CEditExtensionDialog();

    CObArray m_groups;   // owned CExtensionInfoClass objects

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void FillList();
    void UpdateControls();
    void CollectNames(CStringArray& names, CExtensionInfoClass* except);
    void SelectOnly(int line);

    afx_msg void OnListDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnRemove();
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDefault();
    DECLARE_MESSAGE_MAP()

    CListCtrl m_list;
    CButton m_removeButton;
    CButton m_editButton;
    CButton m_addButton;
};
