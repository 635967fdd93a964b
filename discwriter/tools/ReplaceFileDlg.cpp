/*
 * Asks whether a file may replace one already there. The caller sets the name and both information
 * lines before showing the dialog, and the data exchange copies them into the controls. Yes-to-all
 * is stored through m_pbYesToAll, so later dialogs sharing the flag end as they start.
 */
#include "ReplaceFileDlg.h"

#include "SystemFunctions.h"

#include "ToolsIds.h"

BEGIN_MESSAGE_MAP(CReplaceFileDlg, CDialog)
    ON_BN_CLICKED(IDC_CONFIRM_YES_TO_ALL, OnYesToAll)
    ON_BN_CLICKED(IDC_CONFIRM_NO, OnNo)
END_MESSAGE_MAP()

CReplaceFileDlg::CReplaceFileDlg(CWnd* pParent) : CDialog(IDD_REPLACE_FILE, pParent), m_pbYesToAll(NULL) {}

void CReplaceFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONFIRM_NAME, m_strName);
    DDX_Text(pDX, IDC_REPLACE_NEW_FILE, m_strNewFile);
    DDX_Text(pDX, IDC_REPLACE_EXISTING_FILE, m_strExistingFile);
}

CString CReplaceFileDlg::FormatFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize)
{
    char szDate[256] = "";
    FormatFileTime(szDate, &ftWrite, 3);
    CString strLine;
    if (pnSize == NULL) {
        strLine.Format("%s", szDate);
        return strLine;
    }
    const ULONGLONG nSize = *pnSize;
    // Rounds down above 1024 bytes: 2047 gives 1 and 2048 gives 2. From 1 to 1024 bytes the result
    // is 1, and an empty file gives 0.
    const int nKilobytes = nSize > 1024 ? (int)(nSize / 1024) : (nSize > 0 ? 1 : 0);
    strLine.Format("%s  %dKB", szDate, nKilobytes);
    return strLine;
}

void CReplaceFileDlg::SetExistingFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize)
{
    m_strExistingFile = FormatFileInfo(ftWrite, pnSize);
}

void CReplaceFileDlg::SetNewFileInfo(const FILETIME& ftWrite, const ULONGLONG* pnSize)
{
    m_strNewFile = FormatFileInfo(ftWrite, pnSize);
}

BOOL CReplaceFileDlg::OnInitDialog()
{
    SendDlgItemMessage(IDC_REPLACE_ICON, STM_SETICON, (WPARAM)::LoadIcon(NULL, IDI_EXCLAMATION), 0);
    if (m_pbYesToAll != NULL && *m_pbYesToAll) {
        EndDialog(IDC_CONFIRM_YES_TO_ALL);
        return TRUE;
    }
    // The base class runs DoDataExchange, which fills the three text controls.
    return CDialog::OnInitDialog();
}

void CReplaceFileDlg::OnYesToAll()
{
    if (m_pbYesToAll != NULL)
        *m_pbYesToAll = TRUE;
    EndDialog(IDC_CONFIRM_YES_TO_ALL);
}

void CReplaceFileDlg::OnNo()
{
    EndDialog(IDC_CONFIRM_NO);
}
