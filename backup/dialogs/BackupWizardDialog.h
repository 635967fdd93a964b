#pragma once

#include "AutosizingDialog.h"
#include "BackupWizardPage1.h"
#include "BackupWizardPage2.h"

class CFileSetInfoClass;

// The two-page wizard that defines or edits one file set (template 136). The pages' controls
// live in the wizard's window; Next and Previous show one page's controls and hide the other's.
// The file set is written only by OK, after both pages passed their checks; extension group
// edits on page 2 act on the set's groups at once. User-interface thread only.
class CBackupWizardDialog : public CAutosizingDialog
{
public:
    CBackupWizardDialog(CFileSetInfoClass* fileSet, CStringArray* otherNames, CWnd* parent);
    virtual ~CBackupWizardDialog();

    void ShowPage(UINT pageId);

    CFileSetInfoClass* m_fileSet;
    CStringArray* m_otherNames;
    UINT m_currentPage;
    CBackupWizardPage1 m_page1;
    CBackupWizardPage2 m_page2;
    RECT m_pageRect;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();

    afx_msg void OnPrevious();
    afx_msg void OnNext();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
