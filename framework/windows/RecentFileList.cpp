// The most-recently-used file list and its menu items.
#include "afxwin.h"
#include "afxpriv.h"

// Keeps the most recently used files in a fixed array, newest first, with empty strings for unused
// slots at the end. Add and Remove shift entries to keep it packed, which matters because
// UpdateMenu and WriteList stop at the first empty slot. UpdateMenu replaces a placeholder menu
// item with numbered entries whose command IDs are consecutive. ReadList and WriteList move the
// array to and from the application's profile under 1-based entry names.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 1), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
    m_arrNames = new CString[m_nSize];
}

CRecentFileList::~CRecentFileList()
{
    delete[] m_arrNames;
}

static CString FullPath(LPCTSTR lpszPathName)
{
    char szFull[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = ::GetFullPathNameA(lpszPathName, MAX_PATH, szFull, &pszFilePart);
    // A result of MAX_PATH or more is the size needed, not a length written; the path is then used
    // as given.
    if (n == 0 || n >= MAX_PATH)
        return lpszPathName;
    return szFull;
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    CString strName = FullPath(lpszPathName);
    int iMRU;
    // The search stops short of the last slot, so an unknown name ends there and pushes the oldest
    // out. With A, B, C stored in three slots, adding B gives B, A, C, while adding D gives D, A,
    // B.
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (m_arrNames[iMRU].CompareNoCase(strName) == 0)
            break;   // already in the list: move it to the top
    }
    for (; iMRU > 0; iMRU--)
        m_arrNames[iMRU] = m_arrNames[iMRU - 1];
    m_arrNames[0] = strName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames[nIndex].Empty();
    int iMRU;
    for (iMRU = nIndex; iMRU < m_nSize - 1; iMRU++)
        m_arrNames[iMRU] = m_arrNames[iMRU + 1];
    // After the shift the last slot still holds a copy of its neighbour, so it is cleared.
    m_arrNames[iMRU].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    strName = m_arrNames[nIndex];
    // Files in the current folder show without the folder.
    if (lpszCurDir != NULL && nCurDir > 0 && strName.GetLength() > nCurDir &&
        strName.Left(nCurDir).CompareNoCase(lpszCurDir) == 0 && strName.Find('\\', nCurDir + 1) < 0)
        strName = strName.Mid(nCurDir + (strName[nCurDir] == '\\' ? 1 : 0));
    // The limit is tested before ampersands are doubled, and a bare file name may still exceed it.
    if (m_nMaxDisplayLength > 0 && strName.GetLength() > m_nMaxDisplayLength && bAtLeastName) {
        int nSlash = strName.ReverseFind('\\');
        if (nSlash >= 0)
            strName = strName.Mid(nSlash + 1);
    }
    // Ampersands in names would become mnemonics.
    strName.Replace(_T("&"), _T("&&"));
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    // Saved once, before the placeholder is deleted below, so its text can come back when the list
    // is empty.
    if (m_strOriginal.IsEmpty() && pCmdUI->m_pMenu != NULL)
        pCmdUI->m_pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);

    if (m_arrNames[0].IsEmpty()) {
        // No recent files: the placeholder item stays, disabled.
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pCmdUI->m_pMenu == NULL)
        return;

    // Removes the placeholder or the previous update's items by ID; without this each update would
    // add duplicates.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++)
        pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nID + iMRU, MF_BYCOMMAND);

    char szCurDir[MAX_PATH] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szCurDir);
    int nCurDir = lstrlenA(szCurDir);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strName;
        if (!GetDisplayName(strName, iMRU, szCurDir, nCurDir))
            break;
        CString strTemp;
        // The mnemonic is a single digit: with m_nStart 0 the first item gets 1, the tenth 0 and
        // the eleventh 1 again.
        strTemp.Format(_T("&%d %s"), (iMRU + 1 + (int)m_nStart) % 10, (LPCTSTR)strName);
        pCmdUI->m_pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strTemp);
    }
    // The caller goes on after the inserted items.
    pCmdUI->m_nIndex--;
    // The menu's length has changed, so the caller's loop bound is refreshed.
    pCmdUI->m_nIndexMax = pCmdUI->m_pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, iMRU + 1);
        m_arrNames[iMRU] = pApp->GetProfileString(m_strSectionName, strEntry, _T(""));
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    // A NULL entry name deletes the whole section, so entries from a longer earlier list do not
    // survive.
    pApp->WriteProfileString(m_strSectionName, NULL, NULL);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        if (m_arrNames[iMRU].IsEmpty())
            break;
        CString strEntry;
        strEntry.Format(m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString(m_strSectionName, strEntry, m_arrNames[iMRU]);
    }
}
