#pragma once
#include <afx.h>
#include <afxcoll.h>
#include <map>
#include <vector>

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

    int GetCount() const { Settle(); return static_cast<int>(m_paths.GetSize()); }
    CString GetPath(int index) const { Settle(); return m_paths.GetAt(index); }
    CObjectInfoClass* GetObject(int index) const { Settle(); return static_cast<CObjectInfoClass*>(m_objects[index]); }
    CFileInfoClass* GetRecord(int index) const { Settle(); return static_cast<CFileInfoClass*>(m_records[index]); }
    void* GetParseNode(int index) const { Settle(); return m_nodes[index]; }
    BOOL IsFolderEntry(int index) const { Settle(); return m_records[index] == NULL; }

    // Puts a file into its place by the sort key of its record (see the class comment). Files are
    // gathered by key and put in place at the next look at the list: inserting them one by one
    // moves the whole list for every file. Returns the place, or -1 while it is not yet settled.
    int InsertFile(const CString& path, CObjectInfoClass* object, CFileInfoClass* record, void* parseNode);
    // Appends a folder.
    int AddFolder(const CString& path, CObjectInfoClass* object);
    void RemoveAll();

    // The backup number of the record's first piece (the largest int without pieces), and whether
    // its first and last pieces lie in different backups.
    static int GetSortKey(const CFileInfoClass* record);
    static BOOL SpansBackups(const CFileInfoClass* record);

private:
    struct Entry
    {
        CString path;
        CObjectInfoClass* object;
        CFileInfoClass* record;
        void* node;
    };
    // Files of one sort key not yet in place: those that go before the key's placed files (latest
    // first) and those that go after them (in order).
    struct Group
    {
        std::vector<Entry> before;
        std::vector<Entry> after;
    };

    void InsertAt(int index, const CString& path, CObjectInfoClass* object, CFileInfoClass* record, void* node);
    // Puts the gathered files in place.
    void Settle() const
    {
        if (!m_pending.empty())
            const_cast<CRestoreCopyFileInfoClass*>(this)->PlacePending();
    }
    void PlacePending();

    CStringArray m_paths;
    CPtrArray m_objects;
    CPtrArray m_records;
    CPtrArray m_nodes;
    std::map<int, Group> m_pending;

    CRestoreCopyFileInfoClass(const CRestoreCopyFileInfoClass&);
    CRestoreCopyFileInfoClass& operator=(const CRestoreCopyFileInfoClass&);
};
