#pragma once

#include "FileSplitterLeftTreeCtrl.h"
#include "TabBaseDialog.h"

class CBackupWizardDialog;
class CFileSetInfoClass;

// First page of the backup wizard (template 137): the file set's name and its sources in the
// shell tree. Written into the file set only by the wizard's OK. User-interface thread only.
class CBackupWizardPage1 : public CTabBaseDialog
{
public:
    CBackupWizardPage1();
    virtual ~CBackupWizardPage1();

    void SetWizardPageOwner(CBackupWizardDialog* wizard) { m_wizard = wizard; }
    // The file set and the other sets' names; set before the window is created.
    void SetFileSet(CFileSetInfoClass* fileSet, const CStringArray* otherNames)
    {
        m_fileSet = fileSet;
        m_otherNames = otherNames;
    }

    // The refusal key of a name and sources, NULL when valid; 'controlId' gets the control to focus.
    static const char* CheckInput(const CString& name, const CStringArray* otherNames, int sourceCount,
                                  int& controlId);
    BOOL ValidateInput();
    BOOL SaveToFileSet();

    CBackupWizardDialog* m_wizard;
    CFileSetInfoClass* m_fileSet;
    const CStringArray* m_otherNames;
    CFileSplitterLeftTreeCtrl m_tree;
    CStatic m_totals;
    CEdit m_nameEdit;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
