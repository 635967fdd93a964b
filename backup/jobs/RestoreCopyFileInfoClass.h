#pragma once
#include <afx.h>
#include <afxcoll.h>

class CObjectInfoClass;
class CFileInfoClass;

// The restore list: what a restore writes, in the order it writes it. Every entry is a
// destination path, its catalog object and, for a file, the record whose data are restored and
// the name-tree node it came from. Files come first, ordered by the backup that holds their first
// data piece; folders follow in the order they were met, so their times are set last. The list
// owns its paths; objects, records and nodes belong to the catalog and the name tree.
class CRestoreCopyFileInfoClass
{
public:
    CRestoreCopyFileInfoClass();
    virtual ~CRestoreCopyFileInfoClass();

    int GetCount() const { return static_cast<int>(m_paths.GetSize()); }
    CString GetPath(int index) const { return m_paths.GetAt(index); }
    CObjectInfoClass* GetObject(int index) const { return static_cast<CObjectInfoClass*>(m_objects[index]); }
    CFileInfoClass* GetRecord(int index) const { return static_cast<CFileInfoClass*>(m_records[index]); }
    void* GetParseNode(int index) const { return m_nodes[index]; }
    BOOL IsFolderEntry(int index) const { return m_records[index] == NULL; }

    // Puts a file into its place by the sort key of its record (see the class comment).
    int InsertFile(const CString& path, CObjectInfoClass* object, CFileInfoClass* record, void* parseNode);
    // Appends a folder.
    int AddFolder(const CString& path, CObjectInfoClass* object);
    void RemoveAll();

    // The backup number of the record's first piece (the largest int without pieces), and whether
    // its first and last pieces lie in different backups.
    static int GetSortKey(const CFileInfoClass* record);
    static BOOL SpansBackups(const CFileInfoClass* record);

private:
    void InsertAt(int index, const CString& path, CObjectInfoClass* object, CFileInfoClass* record, void* node);

    CStringArray m_paths;
    CPtrArray m_objects;
    CPtrArray m_records;
    CPtrArray m_nodes;

    CRestoreCopyFileInfoClass(const CRestoreCopyFileInfoClass&);
    CRestoreCopyFileInfoClass& operator=(const CRestoreCopyFileInfoClass&);
};
