// The shell's folder browser over file-system folders, opened at a preselected folder.
#pragma once

#include <afxwin.h>

class CShellFolderPicker
{
public:
    enum { kChosen = 1, kCancelled = 2, kNoMemory = 3 };

    CShellFolderPicker(LPCTSTR pszFolder = NULL, LPCTSTR pszTitle = NULL, HWND hOwner = NULL);

    // kChosen (m_strFolder then holds the path, empty when it cannot be resolved), kCancelled
    // or kNoMemory.
    int Run();
    // The folder the browser starts at: a trailing backslash is dropped beyond "C:\".
    static CString StartFolder(const CString& strFolder);

    CString m_strFolder;
    CString m_strTitle;
    HWND m_hOwner;
    UINT m_nFlags;
};
