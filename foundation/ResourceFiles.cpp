/*
 * Searches the folders listed in the shared context for a resource file and returns the first path
 * that exists as a file. Without a context or a file name the result is empty.
 */
#include "ResourceFiles.h"

#include "FilePath.h"
#include "FileSystem.h"
#include "SingletonClass.h"

namespace
{
BOOL IsExistingFile(const CString& path)
{
    BOOL isFolder = FALSE;
    return PathExists(path, &isFolder) && !isFolder;
}
}

CString FindResourceFile(const CString& fileName, int mode)
{
    SingletonClass* context = SingletonClass::GetInstance();
    if (context == NULL || fileName.IsEmpty())
        return CString();
    const CString base = RemoveFileExtension(fileName);
    const CString extension = GetFileExtension(fileName);
    INT_PTR folders = context->m_languageFolderPaths.GetSize();
    // The first folder in the list is the preferred one; the other modes look no further.
    if (mode != kResourceAllLanguages && folders > 1)
        folders = 1;
    for (INT_PTR i = 0; i < folders; ++i) {
        const CString& folder = context->m_languageFolderPaths[i];
        CString path = CombinePath(folder, fileName, kTrailingAsIs);
        if (IsExistingFile(path))
            return path;
        // For example, help.txt with the folder name _de becomes help_de.txt. A folder without an
        // entry in the names array just tries the plain name again.
        CString name = base;
        if (i < context->m_languageFolderNames.GetSize())
            name += context->m_languageFolderNames[i];
        if (!extension.IsEmpty())
            name += "." + extension;
        path = CombinePath(folder, name, kTrailingAsIs);
        if (IsExistingFile(path))
            return path;
    }
    if (mode != kResourcePreferredOnly) {
        const CString resourceFolder = context->m_baseResourceFolder.GetString();
        if (!resourceFolder.IsEmpty()) {
            const CString path = CombinePath(resourceFolder, fileName, kTrailingAsIs);
            if (IsExistingFile(path))
                return path;
        }
    }
    return CString();
}
