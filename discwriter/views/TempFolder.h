// The disc writer's working folder "~PLENAR" below the user's temporary folder: files of a disc
// session taken into the layout are copied out there before they are shown or opened. Emptied
// when the object is built, removed when it is destroyed.
#pragma once

#include <afx.h>

class CTempFolder
{
public:
    CTempFolder();
    virtual ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Deletes the files directly inside the folder (sub-folders stay), then the folder itself
    // when bRemoveFolder is set.
    static void Empty(LPCTSTR pszFolder, BOOL bRemoveFolder);
    static BOOL Create(LPCTSTR pszFolder);

    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
};

// A free path in the working folder for a file of the given name (only its name and extension
// are used); taken names give "~1.ext", "~2.ext" and so on. Creates nothing.
CString MakeTempFilePath(LPCTSTR pszName);
