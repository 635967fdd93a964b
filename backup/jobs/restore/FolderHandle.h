#pragma once
#include <afx.h>
#include <memory>

// An open folder, under which new files are made and open files renamed by their names alone: the
// system then looks up one name in the folder, not every folder of a full path again. Shared by
// the restore's threads; the handle closes with the last owner.
class CFolderHandle
{
public:
    // Empty when the folder cannot be opened; the Win32 error is left.
    static std::shared_ptr<CFolderHandle> Open(const CString& path);
    ~CFolderHandle();

    // The names are single components, taken as they stand: a name a full path would read
    // otherwise (a device name, a trailing dot or space) is the caller's to keep out.

    // Makes a new file of the name, open for writing and renaming; INVALID_HANDLE_VALUE with the
    // Win32 error (ERROR_FILE_EXISTS when the name is taken).
    HANDLE CreateNewFile(const CString& name) const;
    // Gives an open file (opened with delete access) the name in this folder; FALSE with the
    // Win32 error.
    BOOL RenameInto(HANDLE file, const CString& name, BOOL replace) const;

private:
    explicit CFolderHandle(HANDLE handle) : m_handle(handle) {}

    HANDLE m_handle;

    CFolderHandle(const CFolderHandle&);
    CFolderHandle& operator=(const CFolderHandle&);
};
