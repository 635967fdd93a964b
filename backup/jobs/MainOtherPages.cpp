/*
 * Sets up the restore page: after the base class has initialised the dialog, its title gets a text
 * with tooltip and an autosize entry.
 */
#include "MainBackupPage.h"

#include "UIString.h"
#include "resource.h"

CMainRestorePage::CMainRestorePage() : CTabBaseDialog(IDD_MAIN_RESTORE_PAGE, NULL), m_scope(0)
{
}

BOOL CMainRestorePage::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    SetItemTextWithToolTip(this, IDC_RESTORE_PAGE_TITLE, LoadMapString("IDS_RESTORE_BACKUP_LIST_TITLE"));
    m_autosizeItems.AddItem(this, IDC_RESTORE_PAGE_TITLE, 3);
    return TRUE;
}

void CMainRestorePage::InitializeControls()
{
}
