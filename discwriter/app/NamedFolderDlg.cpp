/*
 * Lets the user enter a name and a folder, with a button that fills the folder from a chooser. The
 * data exchange carries both texts between controls and members and checks their lengths. A chosen
 * path goes straight into the control, so m_strFolder receives it only at the next exchange,
 * normally on OK.
 */
#include "NamedFolderDlg.h"

#include "FolderSelectDlg.h"
#include "UnusedDialogsIds.h"

namespace {

const int kMaxName = 31;
const int kMaxFolder = 260;
const int kPictureWidth = 18;
const COLORREF kPictureMask = RGB(255, 0, 255);

} // namespace

CNamedFolderDlg::CNamedFolderDlg(CWnd* pParent) : CDialog(IDD_NAMED_FOLDER, pParent) {}

void CNamedFolderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAMED_FOLDER_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_NAMED_FOLDER_PATH, m_strFolder);
    DDV_MaxChars(pDX, m_strFolder, kMaxFolder);
}

BEGIN_MESSAGE_MAP(CNamedFolderDlg, CDialog)
    ON_BN_CLICKED(IDC_NAMED_FOLDER_BROWSE, OnBrowse)
END_MESSAGE_MAP()

BOOL CNamedFolderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_NAMED_FOLDER_NAME, EM_LIMITTEXT, kMaxName, 0);
    SendDlgItemMessage(IDC_NAMED_FOLDER_PATH, EM_LIMITTEXT, kMaxFolder, 0);
    // The picture list is created only once the button is subclassed; if either step fails, the
    // dialog still opens.
    if (m_browseButton.SubclassDlgItem(IDC_NAMED_FOLDER_BROWSE, this) &&
        m_browseButton.m_imageList.Create(IDB_NAMED_FOLDER_BROWSE, kPictureWidth, 0, kPictureMask))
        m_browseButton.m_imageList.SetBkColor(::GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CNamedFolderDlg::OnBrowse()
{
    // Cancelling the chooser leaves the text already in the field as it is.
    CString strPath;
    if (ChooseFolder(strPath))
        SetDlgItemText(IDC_NAMED_FOLDER_PATH, strPath);
}

BOOL CNamedFolderDlg::ChooseFolder(CString& strPath)
{
    CFolderSelectDlg dlg(this);
    dlg.EnableNewFolder(TRUE);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.m_strPath;
    return TRUE;
}
