#include "TempFolder.h"

#include <shlobj.h>
#include <stdlib.h>

#include "SystemFunctions.h"

namespace
{
const char kFolderName[] = "~PLENAR";
const int kMaxNumberedName = 9999;

// The path the system opens for a path, as it names it; empty when it cannot tell.
CString FinalPathOf(const CString& strPath)
{
    HANDLE hFile = ::CreateFileA(strPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return CString();
    char szFinal[MAX_PATH * 2];
    const DWORD dwLength = ::GetFinalPathNameByHandleA(hFile, szFinal, sizeof(szFinal), FILE_NAME_NORMALIZED);
    ::CloseHandle(hFile);
    if (dwLength == 0 || dwLength >= sizeof(szFinal))
        return CString();
    return CString(szFinal, static_cast<int>(dwLength));
}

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
    // A link under the folder's name, or in it, is not this program's: nothing is removed through
    // it, and it stays.
    const DWORD dwAttributes = ::GetFileAttributesA(strFolder);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return;
    // A file that opens as another than the one of its name here is a link the system does not
    // show as one.
    const CString strFinalFolder = FinalPathOf(strFolder);
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(strFolder + "\\*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    CStringArray paths;
    do
    {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
            (strFinalFolder.IsEmpty() ||
             FinalPathOf(strFolder + "\\" + data.cFileName).CompareNoCase(strFinalFolder + "\\" + data.cFileName) == 0))
            paths.Add(strFolder + "\\" + data.cFileName);
    } while (::FindNextFileA(hFind, &data));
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
