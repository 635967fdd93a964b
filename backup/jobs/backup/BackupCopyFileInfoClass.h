#pragma once
#include <afx.h>
#include <afxcoll.h>
#include <deque>
#include <vector>

class CObjectInfoClass;

// The files a backup copies, one entry per distinct full path (letter case not counted); an entry
// lists every catalog object (one per file set naming the file) that receives the same data pieces.
// The objects are not owned. An entry keeps its folder's text shared with its neighbours and its
// name: a few dozen bytes for each of many small files.
class CBackupCopyFileInfoClass
{
public:
    CBackupCopyFileInfoClass();
    virtual ~CBackupCopyFileInfoClass();

    void AddObject(const CString& path, CObjectInfoClass* object);
    // The same for the file of that name in the folder: both texts are kept shared, not copied.
    void AddObject(const CString& folder, const CString& name, CObjectInfoClass* object);
    int GetCount() const { return m_released + static_cast<int>(m_entries.size()); }
    // The path as first added and the entry's objects; the list stays valid until the next call.
    void GetEntry(int index, CString& path, CPtrArray*& objects) const;
    // Nothing more is added: the look-up table goes.
    void EndAdding();
    // The entries before the index are not asked for again: their memory goes to what follows.
    void ReleaseBefore(int index);

private:
    struct Entry
    {
        CString folder;   // the text shared by the entries of a folder
        CString name;
        CObjectInfoClass* first;
        CPtrArray* more;   // every object when there is more than one, else NULL
    };

    static CString Key(const CString& path);
    static unsigned Hash(const CString& key);
    int Find(const CString& key, unsigned hash) const;
    void Grow();

    std::deque<Entry> m_entries;
    std::vector<unsigned> m_hashes;   // per entry, the hash of its key
    std::vector<int> m_slots;         // open addressing: entry index + 1, 0 for an empty slot
    CString m_lastFolder;             // the folder text of the last entry, shared by the next ones
    mutable CPtrArray m_single;
    int m_released;   // entries released from the front

    CBackupCopyFileInfoClass(const CBackupCopyFileInfoClass&);
    CBackupCopyFileInfoClass& operator=(const CBackupCopyFileInfoClass&);
};
