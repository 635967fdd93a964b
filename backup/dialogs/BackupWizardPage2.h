#pragma once

#include "BackupFilterInput.h"
#include "TabBaseDialog.h"

class CBackupWizardDialog;
class CExtensionInfoClass;
class CFilterInfoClass;

// Second page of the backup wizard (template 138): the file set's filter. Filled once from the
// filter, checked and written back only by the wizard's OK; extension groups added, edited or
// removed here change the filter's group list at once. User-interface thread only.
class CBackupWizardPage2 : public CTabBaseDialog
{
public:
    CBackupWizardPage2();
    virtual ~CBackupWizardPage2();

    void SetWizardPageOwner(CBackupWizardDialog* wizard) { m_wizard = wizard; }
    // The filter the page edits; set before the window is created.
    void SetFilter(CFilterInfoClass* filter) { m_filter = filter; }

    CBackupFilterInput ReadInput();
    BOOL ValidateInput();
    BOOL SaveToFileSet();
    // The list line of a group: "Name (*.a, *.b)".
    static CString FormatExtensionGroupText(const CExtensionInfoClass& group);

    CBackupWizardDialog* m_wizard;
    CFilterInfoClass* m_filter;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void FillCombo(CComboBox& combo, const char* key);
    void OrderSizeControls();
    void AddGroupLine(CExtensionInfoClass* group);
    void CollectGroupNames(CStringArray& names, CExtensionInfoClass* except);
    void FocusControl(int id);
    // Controls by id, before and after the wizard has taken them into its own window.
    HWND ItemOwner() const;
    CWnd* Item(int id) const;
    BOOL Checked(int id) const;
    void SetChecked(int id, UINT state);

    afx_msg void OnAddGroup();
    afx_msg void OnRemoveGroup();
    afx_msg void OnEditGroup();
    afx_msg void OnCheckChanged();
    afx_msg void OnGroupListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnGroupListDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnSizeDeltaPos(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CComboBox m_extensionMode;
    CSpinButtonCtrl m_sizeSpin;
    CEdit m_sizeEdit;
    CEdit m_nameEdit;
    CDateTimeCtrl m_modifiedTo;
    CDateTimeCtrl m_modifiedFrom;
    CDateTimeCtrl m_creationTo;
    CDateTimeCtrl m_creationFrom;
    CComboBox m_sizeUnit;
    CComboBox m_sizeCondition;
    CListCtrl m_groupList;
};
