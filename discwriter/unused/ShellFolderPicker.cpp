/*
 * Runs the shell's folder browser; m_strFolder is both the start folder going in and the chosen
 * path coming out.
 */
#include "ShellFolderPicker.h"

#include <shlobj.h>

namespace {

// The shell calls this with the lParam set in Run. The folder can be selected only once the dialog
// reports BFFM_INITIALIZED, and TRUE says that lpData is a path, not an item list.
int CALLBACK SelectStartFolder(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    if (uMsg == BFFM_INITIALIZED && lpData != 0)
        SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
    return 0;
}

} // namespace

CShellFolderPicker::CShellFolderPicker(LPCTSTR pszFolder, LPCTSTR pszTitle, HWND hOwner)
    : m_strFolder(pszFolder != NULL ? pszFolder : ""), m_strTitle(pszTitle != NULL ? pszTitle : ""),
      m_hOwner(hOwner), m_nFlags(BIF_RETURNONLYFSDIRS)
{
}

CString CShellFolderPicker::StartFolder(const CString& strFolder)
{
    CString strStart = strFolder;
    // "D:\Music\" becomes "D:\Music"; "C:\" has length 3 and keeps the backslash that makes it the
    // root.
    if (strStart.GetLength() > 3 && strStart[strStart.GetLength() - 1] == '\\')
        strStart = strStart.Left(strStart.GetLength() - 1);
    return strStart;
}

int CShellFolderPicker::Run()
{
    IMalloc* pMalloc = NULL;
    if (FAILED(SHGetMalloc(&pMalloc)) || pMalloc == NULL)
        return kNoMemory;
    char* pszName = (char*)pMalloc->Alloc(MAX_PATH);
    if (pszName == NULL) {
        pMalloc->Release();
        return kNoMemory;
    }
    CString strStart = StartFolder(m_strFolder);
    BROWSEINFOA info = {};
    info.hwndOwner = m_hOwner;
    info.pszDisplayName = pszName;
    info.lpszTitle = m_strTitle;
    info.ulFlags = m_nFlags;
    if (!strStart.IsEmpty()) {
        info.lpfn = SelectStartFolder;
        // This points into strStart, which must live until the browser closes.
        info.lParam = (LPARAM)(LPCSTR)strStart;
    }
    int nResult = kCancelled;
    LPITEMIDLIST pidl = SHBrowseForFolderA(&info);
    if (pidl != NULL) {
        char szPath[MAX_PATH] = "";
        m_strFolder = SHGetPathFromIDListA(pidl, szPath) ? szPath : "";
        // The item list is the caller's to free, with the shell's allocator, so that is released
        // last.
        pMalloc->Free(pidl);
        nResult = kChosen;
    }
    pMalloc->Free(pszName);
    pMalloc->Release();
    return nResult;
}
