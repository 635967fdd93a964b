#include "TempFolder.h"

#include <shlobj.h>
#include <stdlib.h>

#include "SystemFunctions.h"

namespace
{
const char kFolderName[] = "~PLENAR";
const int kMaxNumberedName = 9999;

CString TempRoot()
{
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    return szTemp;
}
}

CTempFolder::CTempFolder() : m_strPath(TempRoot() + kFolderName)
{
    if (FindPathExists(m_strPath))
        Empty(m_strPath, FALSE);
    else
        Create(m_strPath);
}

CTempFolder::~CTempFolder()
{
    Empty(m_strPath, TRUE);
}

void CTempFolder::Empty(LPCTSTR pszFolder, BOOL bRemoveFolder)
{
    const CString strFolder = pszFolder;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "\\*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    CStringArray paths;
    do
        paths.Add(strFolder + "\\" + data.cFileName);
    while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    // Folders and files in use stay; their failures do not matter here.
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        ::DeleteFileA(paths[i]);
    if (bRemoveFolder)
        ::RemoveDirectoryA(strFolder);
}

BOOL CTempFolder::Create(LPCTSTR pszFolder)
{
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof(security);
    if (!::CreateDirectoryA(pszFolder, &security))
        return FALSE;
    ::SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA, pszFolder, NULL);
    return TRUE;
}

CString MakeTempFilePath(LPCTSTR pszName)
{
    char szName[_MAX_PATH] = "", szExtension[_MAX_PATH] = "";
    _splitpath(pszName, NULL, NULL, szName, szExtension);
    const CString strBase = TempRoot() + kFolderName + "\\";
    CString strPath = strBase + szName + szExtension;
    if (!FindPathExists(strPath))
        return strPath;
    for (int n = 1; n <= kMaxNumberedName; ++n) {
        strPath.Format("%s~%d%s", (LPCTSTR)strBase, n, szExtension);
        if (!FindPathExists(strPath))
            break;
    }
    return strPath;
}
