// CFileDialog: the system's Open and Save As dialogs in explorer style. The object takes
// over the dialog's hook child; GetParent() is the dialog with the standard controls.
#include "afxwin.h"
#include "afxdlgs.h"
#include "WinState.h"
#include <cderr.h>

// Runs the system's file dialogs through an OPENFILENAMEA kept in the object, then takes paths
// apart from its result buffer. DoModal passes the object in lCustData; the hook uses that to
// attach it to the dialog's child window, after which notifications reach OnNotify and are handed
// to the overridable handlers. The structure points into the object's own members, so the object
// must stay in place while the dialog runs. The name functions build on GetPathName, and
// GetNextPathName walks a multiple selection.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

UINT_PTR CALLBACK AfxFileDialogHookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // Only the first setup message matters; once subclassed, the window sends its messages to the
    // object itself.
    if (message != WM_INITDIALOG)
        return 0;
    const OPENFILENAMEA* pofn = (const OPENFILENAMEA*)lParam;
    CFileDialog* pDlg = pofn != NULL ? (CFileDialog*)pofn->lCustData : NULL;
    if (pDlg == NULL || pDlg->m_hWnd != NULL || !pDlg->SubclassWindow(hWnd))
        return TRUE;
    BOOL bResult = TRUE;
    // An exception must not travel through the system's dialog code. If one is caught, bResult is
    // still TRUE and the default focus is set.
    try {
        bResult = pDlg->OnInitDialog();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return bResult;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CDialog((UINT)0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    m_lpszTemplateName = NULL;
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = AfxFileDialogHookProc;
    m_ofn.lCustData = (LPARAM)this;
    if (lpszDefExt != NULL) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName != NULL)
        lstrcpynA(m_szFileName, lpszFileName, MAX_PATH);
    if (lpszFilter != NULL) {
        // "Name|*.ext|...||": '|' separates, as the system's zeros do.
        m_strFilter = lpszFilter;
        int nLen = m_strFilter.GetLength();
        // "Text|*.txt|" becomes two zero-ended strings, and the zero at nLen ends the list.
        // m_strFilter owns this buffer and must not change while m_ofn points to it.
        LPTSTR pch = m_strFilter.GetBuffer(nLen + 1);
        for (int i = 0; i < nLen; i++) {
            if (pch[i] == '|')
                pch[i] = 0;
        }
        pch[nLen] = 0;
        m_ofn.lpstrFilter = pch;
    }
}

CFileDialog::~CFileDialog()
{
}

INT_PTR CFileDialog::DoModal()
{
    HWND hWndOwner = m_pParentWnd->GetSafeHwnd();
    if (hWndOwner == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWndOwner = pMain->GetSafeHwnd();
    }
    m_ofn.hwndOwner = hWndOwner;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lCustData = (LPARAM)this;

    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // Detaching also leaves m_hWnd NULL, which the hook requires before it attaches the object in
    // a later DoModal.
    if (m_hWnd != NULL)
        Detach();   // the hook child is gone with the dialog
    // A failed call and a cancelled dialog both come back as IDCANCEL.
    return bResult ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0)
        return m_ofn.lpstrFile;
    // In a multiple selection the first name is the folder.
    CString strResult = m_ofn.lpstrFile;
    // A multiple selection is stored as folder, names and an empty string: "C:\docs", "a.txt",
    // "b.txt" gives "C:\docs\a.txt". With one file chosen the first string is already the full
    // path and an empty string follows.
    LPCTSTR pNext = m_ofn.lpstrFile + lstrlenA(m_ofn.lpstrFile) + 1;
    if (*pNext != 0) {
        if (strResult.Right(1) != _T("\\"))
            strResult += _T("\\");
        strResult += pNext;
    }
    return strResult;
}

CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    // The last dot counts, so "a.tar.gz" has the extension "gz", and GetFileTitle gives "a.tar".
    int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Mid(nDot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // pos is an address inside the result buffer, so it is good only while that buffer is
    // unchanged. In a multiple selection it must not be NULL on entry.
    LPCTSTR lpsz = (LPCTSTR)pos;
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 || lpsz == m_ofn.lpstrFile) {
        // First call: the folder is the first string; a single selection has only the path.
        LPCTSTR pNext = m_ofn.lpstrFile + lstrlenA(m_ofn.lpstrFile) + 1;
        if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 || *pNext == 0) {
            pos = NULL;
            return m_ofn.lpstrFile;
        }
        lpsz = pNext;
    }
    CString strPath = m_ofn.lpstrFile;
    if (strPath.Right(1) != _T("\\"))
        strPath += _T("\\");
    strPath += lpsz;
    LPCTSTR pAfter = lpsz + lstrlenA(lpsz) + 1;
    // With "C:\docs", "a.txt", "b.txt" the first call returns "C:\docs\a.txt" and leaves pos at
    // "b.txt"; the second returns "C:\docs\b.txt" and sets pos to NULL, which ends the caller's
    // loop.
    pos = (*pAfter == 0) ? NULL : (POSITION)pAfter;
    return strPath;
}

void CFileDialog::OnInitDone()
{
}

void CFileDialog::OnFileNameChange()
{
}

void CFileDialog::OnFolderChange()
{
}

void CFileDialog::OnTypeChange()
{
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    OFNOTIFYA* pNotify = (OFNOTIFYA*)lParam;
    // Stays 0 except for CDN_FILEOK. It goes both to the caller and to DWLP_MSGRESULT, because a
    // dialog procedure's own return value only says that the message was handled.
    LRESULT lResult = 0;
    switch (pNotify->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        break;
    case CDN_SELCHANGE:
        OnFileNameChange();
        break;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        break;
    case CDN_TYPECHANGE:
        OnTypeChange();
        break;
    case CDN_FILEOK:
        lResult = OnFileNameOK();   // TRUE keeps the dialog open
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    *pResult = lResult;
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}
