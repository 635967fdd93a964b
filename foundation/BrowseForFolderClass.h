#pragma once
#include <afxwin.h>
#include <shlobj.h>
#include "ExtHeapString.h"

// The folder picker that accepts only existing folders passing a writability probe
// (0 none, 1 a temporary file, 2 a temporary folder).
class CBrowseForFolderClass
{
public:
    CBrowseForFolderClass(CWnd* owner, LPCTSTR title, LPCTSTR initialFolder, int probeKind);
    virtual ~CBrowseForFolderClass();
    // 1 when a folder was chosen (its path in m_selectedPath), 2 when cancelled.
    virtual int Browse();

    CWnd* m_owner;
    CExtHeapString m_title;
    CExtHeapString m_initialFolder;
    CExtHeapString m_selectedPath;
    int m_probeKind;
};

int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM object);
