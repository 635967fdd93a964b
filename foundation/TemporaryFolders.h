#pragma once

#include <afx.h>

// Numbered scratch folders registered under small integer ids, in the working directory
// of the preferences ("Settings"/"PreferenceWorkingDirectory") or the system's temporary
// folder. Safe to call from any thread.
CString GetDefaultWorkingFolderName();
int CreateTemporaryFolder();
int CreateTemporaryFolderIn(const CString& prefix);
CString GetTemporaryFolderPath(int id);
BOOL RemoveTemporaryFolder(int id);
int FindFreeTemporaryFolderId();
int FindTemporaryFolderIndex(int id);

// The working directory setting; replaceable for tests (NULL restores the profile read).
typedef CString (*WorkingDirectoryProc)();
void SetWorkingDirectoryProvider(WorkingDirectoryProc provider);

struct TemporaryFolderRecord
{
    CString path;
    int id;
};
// Returns a copy of the record in 'record'; FALSE when the id is not registered.
BOOL FindTemporaryFolderRecord(int id, TemporaryFolderRecord& record);

// A registered temporary folder that lives as long as the object.
class CreateWorkingDirectoryClass
{
public:
    CreateWorkingDirectoryClass();
    virtual ~CreateWorkingDirectoryClass();
    void GetPath(CString& path) const;
    CString GetPath() const;

    int m_id;

private:
    CreateWorkingDirectoryClass(const CreateWorkingDirectoryClass&);
    CreateWorkingDirectoryClass& operator=(const CreateWorkingDirectoryClass&);
};
