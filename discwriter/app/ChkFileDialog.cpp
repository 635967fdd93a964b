/*
 * Wraps the common file dialog with a large name buffer of its own and repeats it while the
 * returned path is too long. DoModal puts m_pNames in place of the buffer set before; it lives
 * until the destructor, so that GetChosenFiles can split its contents after the dialog has closed.
 * A second dialog class only relabels the OK button.
 */
#include "ChkFileDialog.h"

#include "resource.h"

namespace
{
const DWORD kNameBufferBytes = 0xFFFF;
const int kLongestPath = 254;
}

IMPLEMENT_DYNAMIC(CChkFileDialog, CFileDialog)
IMPLEMENT_DYNAMIC(COkFileDialog, CFileDialog)

CChkFileDialog::CChkFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                               LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd), m_pNames(NULL)
{
}

CChkFileDialog::~CChkFileDialog()
{
    if (m_pNames != NULL)
        ::VirtualFree(m_pNames, 0, MEM_RELEASE);
}

CString CChkFileDialog::ShortenForMessage(LPCTSTR pszPath)
{
    char szText[256] = {0};
    lstrcpynA(szText, pszPath, 250);
    char* p = szText;
    int nSteps = 0;
    while (nSteps < 100 && *p != 0) {
        // CharNextA steps over whole characters, so a double-byte character is not cut in half at
        // the limit.
        p = ::CharNextA(p);
        ++nSteps;
    }
    if (nSteps == 100 && *p != 0) {
        *p = 0;
        lstrcatA(szText, "..");
    }
    return szText;
}

void CChkFileDialog::SplitChosenFiles(LPCTSTR pszNames, CStringArray& paths)
{
    paths.RemoveAll();
    if (pszNames == NULL || *pszNames == 0)
        return;
    // What follows the first zero decides: nothing means one full path, else names. The folder
    // "C:\a" with the names "x" and "y" gives "C:\a\x" and "C:\a\y".
    LPCTSTR pszName = pszNames + lstrlenA(pszNames) + 1;
    if (*pszName == 0) {
        paths.Add(pszNames);
        return;
    }
    CString strFolder = pszNames;
    if (strFolder.Right(1) != _T("\\"))
        strFolder += _T("\\");
    for (; *pszName != 0; pszName += lstrlenA(pszName) + 1)
        paths.Add(strFolder + pszName);
}

void CChkFileDialog::ShowTooLong(const CString& strShortened)
{
    CString strMessage;
    AfxFormatString1(strMessage, IDS_PATH_TOO_LONG, strShortened);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION, IDS_PATH_TOO_LONG);
}

INT_PTR CChkFileDialog::DoModal()
{
    if (m_pNames == NULL)
        m_pNames = (char*)::VirtualAlloc(NULL, kNameBufferBytes, MEM_COMMIT, PAGE_READWRITE);
    if (m_pNames == NULL)
        return IDCANCEL;
    memset(m_pNames, 0, kNameBufferBytes);
    // The initial name is carried over before lpstrFile is pointed at the new buffer.
    if (m_ofn.lpstrFile != NULL && m_ofn.lpstrFile[0] != 0)
        lstrcpynA(m_pNames, m_ofn.lpstrFile, MAX_PATH);
    m_ofn.lpstrFile = m_pNames;
    m_ofn.nMaxFile = kNameBufferBytes - 1;
    for (;;) {
        INT_PTR nResult = CFileDialog::DoModal();
        if (nResult != IDOK)
            return nResult;
        if ((int)strlen(m_pNames) < kLongestPath)
            return IDOK;
        ShowTooLong(ShortenForMessage(m_pNames));
    }
}

BOOL COkFileDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    return TRUE;
}

void COkFileDialog::OnInitDone()
{
    // An Explorer-style file dialog is the parent of this object's window, so the OK button is
    // looked up there.
    CWnd* pParent = GetParent();
    CWnd* pOk = pParent != NULL ? pParent->GetDlgItem(IDOK) : NULL;
    if (pOk == NULL)
        return;
    pOk->SetWindowText(_T("OK"));
    CRect rect;
    pOk->GetClientRect(&rect);
    pOk->InvalidateRect(&rect, FALSE);
    pOk->UpdateWindow();
}
