/*
 * Adjusts the texts and the file-type controls of a standard file dialog while it starts up. The
 * public members must be set before the dialog runs, because OnInitDialog reads them just then.
 */
#include "FileDialogEx.h"

namespace
{
const int kFileNameLabel = 1090;
const int kFileTypeLabel = 1089;
const int kFileTypeList = 1136;
}

IMPLEMENT_DYNAMIC(CFileDialogEx, CFileDialog)

CFileDialogEx::CFileDialogEx(BOOL open, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                             CWnd* parent)
    : CFileDialog(open, defaultExtension, fileName, flags, filter, parent), m_hideFileTypes(0)
{
}

CFileDialogEx::~CFileDialogEx()
{
}

BOOL CFileDialogEx::OnInitDialog()
{
    CDialog::OnInitDialog();
    // In an Explorer-style dialog m_hWnd is a child window; the label, buttons and lists belong to
    // its parent.
    HWND frame = ::GetParent(m_hWnd);
    if (frame == NULL)
        return TRUE;
    if (!m_fileNameLabelText.GetString().IsEmpty())
        ::SetDlgItemText(frame, kFileNameLabel, m_fileNameLabelText.GetString());
    if (!m_okButtonText.GetString().IsEmpty())
        ::SetDlgItemText(frame, IDOK, m_okButtonText.GetString());
    // Runs second, so this text wins when both are set.
    if (!m_okButtonText2.GetString().IsEmpty())
        ::SetDlgItemText(frame, IDOK, m_okButtonText2.GetString());
    if (m_hideFileTypes != 0)
    {
        ::ShowWindow(::GetDlgItem(frame, kFileTypeLabel), SW_HIDE);
        ::ShowWindow(::GetDlgItem(frame, kFileTypeList), SW_HIDE);
    }
    return TRUE;
}
