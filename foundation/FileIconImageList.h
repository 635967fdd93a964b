#pragma once
#include <afxwin.h>
#include <afxcmn.h>

// Cache of the system image lists by SHGFI flags, with the icon indexes of a plain file and a folder.
// The system lists are never destroyed: the cached wrappers are detached before they are deleted.
class CFileIconImageList
{
public:
    CFileIconImageList() {}
    virtual ~CFileIconImageList();
    CFileIconImageList(const CFileIconImageList&) = delete;
    CFileIconImageList& operator=(const CFileIconImageList&) = delete;

    CImageList* GetImageList(UINT flags);
    int GetFileIconIndex(UINT flags) const;
    int GetFolderIconIndex(UINT flags) const;

    CPtrArray m_imageLists;
    CUIntArray m_imageListFlags;
    CUIntArray m_fileIconIndexes;
    CUIntArray m_folderIconIndexes;

private:
    INT_PTR Find(UINT flags) const;
};

BOOL GetSystemIconIndex(UINT flags, LPCTSTR path, int* index);
BOOL GetSystemIconIndexForName(UINT flags, LPCTSTR name, int* index);
