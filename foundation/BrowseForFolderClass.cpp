/*
 * Shows the shell's folder dialog and steers it through a callback. The constructor stores the
 * texts, Browse runs the dialog modally with the object's address as callback data, and the
 * callback preselects the initial folder and switches the OK button with each change of selection.
 */
#include "BrowseForFolderClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ReleaseIUnknownClass.h"
#include "ShellItemIdList.h"

CBrowseForFolderClass::CBrowseForFolderClass(CWnd* owner, LPCTSTR title, LPCTSTR initialFolder, int probeKind)
    : m_owner(owner), m_probeKind(probeKind)
{
    if (title != NULL)
        m_title = title;
    // A start folder on a volume that is not ready is dropped, and the dialog then opens without a
    // preselection.
    if (initialFolder != NULL && IsVolumeReady(GetPathRoot(initialFolder)))
        m_initialFolder = initialFolder;
}

CBrowseForFolderClass::~CBrowseForFolderClass()
{
}

// Also returns 2 when the shell allocator cannot be had. The new dialog style requires COM to be
// initialised on the calling thread.
int CBrowseForFolderClass::Browse()
{
    IMalloc* allocator = NULL;
    if (FAILED(::SHGetMalloc(&allocator)) || allocator == NULL)
        return 2;
    CReleaseIUnknownClass release(allocator);

    BROWSEINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.hwndOwner = m_owner != NULL ? m_owner->GetSafeHwnd() : NULL;
    // The dialog gets only a pointer to this text, so the copy must live until SHBrowseForFolder
    // returns.
    CString title = m_title.GetString();
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseForFolderCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST chosen = ::SHBrowseForFolder(&info);
    if (chosen == NULL)
        return 2;
    char path[MAX_PATH + 1] = "";
    if (::SHGetPathFromIDList(chosen, path))
        m_selectedPath = path;
    // The shell allocated the item list, so it goes back to the shell's allocator.
    allocator->Free(chosen);
    return 1;
}

int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM object)
{
    CBrowseForFolderClass* browser = reinterpret_cast<CBrowseForFolderClass*>(object);
    if (browser == NULL)
        return 0;
    if (message == BFFM_INITIALIZED)
    {
        const CString& initial = browser->m_initialFolder.GetString();
        if (!initial.IsEmpty())
        {
            IShellFolder* desktop = NULL;
            if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) && desktop != NULL)
            {
                CReleaseIUnknownClass release(desktop);
                LPITEMIDLIST list = ParseShellDisplayName(desktop, initial);
                if (list != NULL)
                {
                    ::SendMessage(window, BFFM_SETSELECTION, FALSE, reinterpret_cast<LPARAM>(list));
                    ::CoTaskMemFree(list);
                }
            }
        }
    }
    else if (message == BFFM_SELCHANGED)
    {
        char path[MAX_PATH] = "";
        BOOL enable = FALSE;
        // Virtual folders have no file system path, so OK stays disabled for them.
        if (::SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(parameter), path))
        {
            BOOL isFolder = FALSE;
            enable = PathExists(path, &isFolder) && isFolder && IsFolderWritable(path, browser->m_probeKind);
        }
        ::SendMessage(window, BFFM_ENABLEOK, 0, enable);
    }
    return 0;
}
