#pragma once
#include <afx.h>
#include <afxcoll.h>
#include <deque>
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

    int GetCount() const { Settle(); return static_cast<int>(m_entries.size()); }
    // The path is joined from the shared folder text and the name at each call.
    CString GetPath(int index) const;
    CObjectInfoClass* GetObject(int index) const { Settle(); return m_entries[index].object; }
    CFileInfoClass* GetRecord(int index) const { Settle(); return m_entries[index].record; }
    void* GetParseNode(int index) const { Settle(); return m_entries[index].node; }
    BOOL IsFolderEntry(int index) const { Settle(); return m_entries[index].record == NULL; }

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
    // A path is kept as the text of its folder (up to its last separator), shared by the entries
    // of that folder, and its name, shared with the catalog's record when they are equal: a few
    // dozen bytes for each of many small files.
    struct Entry
    {
        CString name;
        CObjectInfoClass* object;
        CFileInfoClass* record;
        void* node;
        unsigned folder : 31;   // index in m_folders
        // From the first entry without a record on, entries keep their order behind every file.
        unsigned tail : 1;
        // The place among the entries of its kind and key: see PlacePending.
        int rank;
    };

    void Append(const CString& path, CObjectInfoClass* object, CFileInfoClass* record, void* node, int rank,
                bool tail);
    // Puts the gathered files in place.
    void Settle() const
    {
        if (m_pending > 0)
            const_cast<CRestoreCopyFileInfoClass*>(this)->PlacePending();
    }
    void PlacePending();
    // Every entry's rank becomes its place, files with records before the rest.
    void RankByPlace();

    std::deque<Entry> m_entries;
    std::vector<CString> m_folders;   // the folder texts, each shared by the entries of a folder
    int m_sequence;         // entries added so far
    int m_pending;          // files gathered but not yet in place

    CRestoreCopyFileInfoClass(const CRestoreCopyFileInfoClass&);
    CRestoreCopyFileInfoClass& operator=(const CRestoreCopyFileInfoClass&);
};
