/*
 * Keeps the list of files and folders to restore, files first and ordered by the backup number of
 * their first data block. Files are not inserted one by one: InsertFile gathers them by key, and
 * PlacePending merges them with the placed ones in a single pass, giving the order single
 * insertions would have given. Four arrays share one index, so each change must reach them all.
 */
#include "RestoreCopyFileInfoClass.h"
#include "FileInfoClass.h"

CRestoreCopyFileInfoClass::CRestoreCopyFileInfoClass()
{
}

CRestoreCopyFileInfoClass::~CRestoreCopyFileInfoClass()
{
}

int CRestoreCopyFileInfoClass::GetSortKey(const CFileInfoClass* record)
{
    // A file without data blocks has no backup number and sorts behind those that have one.
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return 0x7FFFFFFF;
    return record->dataBlocks.GetAt(0)->backupNumber;
}

BOOL CRestoreCopyFileInfoClass::SpansBackups(const CFileInfoClass* record)
{
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return FALSE;
    // Only the first and last blocks are compared; with a single block both are the same, so the
    // answer is FALSE.
    const int last = record->dataBlocks.GetCount() - 1;
    return record->dataBlocks.GetAt(0)->backupNumber != record->dataBlocks.GetAt(last)->backupNumber;
}

void CRestoreCopyFileInfoClass::InsertAt(int index, const CString& path, CObjectInfoClass* object,
                                         CFileInfoClass* record, void* node)
{
    m_paths.InsertAt(index, path);
    m_objects.InsertAt(index, object);
    m_records.InsertAt(index, record);
    m_nodes.InsertAt(index, node);
}

int CRestoreCopyFileInfoClass::InsertFile(const CString& path, CObjectInfoClass* object, CFileInfoClass* record,
                                          void* parseNode)
{
    if (record != NULL)
    {
        Group& group = m_pending[GetSortKey(record)];
        (SpansBackups(record) ? group.after : group.before).push_back(Entry{path, object, record, parseNode});
        // No position exists yet for a gathered file, so callers must not use this as an index.
        return -1;
    }
    // An entry without a record reads as a folder: it is placed at once.
    Settle();
    const int key = GetSortKey(record);
    const BOOL spans = SpansBackups(record);
    int position = 0;
    while (position < GetCount())
    {
        if (IsFolderEntry(position))
            break;
        const int other = GetSortKey(GetRecord(position));
        if (key < other || (key == other && !spans))
            break;
        ++position;
    }
    InsertAt(position, path, object, record, parseNode);
    return position;
}

// The placed files are in key order before the first folder entry. A file goes before the placed
// files of its key, or after them when it spans backups: each key's files become the gathered
// ones before them (latest first), its placed ones, then the gathered ones after them.
void CRestoreCopyFileInfoClass::PlacePending()
{
    std::map<int, Group> pending;
    // Swapped out first, so m_pending is already empty while the merge works on its own copy.
    pending.swap(m_pending);
    int fileCount = 0;
    while (fileCount < m_paths.GetSize() && m_records[fileCount] != NULL)
        ++fileCount;
    std::vector<Entry> placed;
    placed.reserve(static_cast<size_t>(m_paths.GetSize()));
    int next = 0;
    const auto takePlacedUpTo = [&](int key, bool inclusive) {
        while (next < fileCount)
        {
            const int other = GetSortKey(static_cast<CFileInfoClass*>(m_records[next]));
            if (inclusive ? other > key : other >= key)
                break;
            placed.push_back(Entry{m_paths[next], static_cast<CObjectInfoClass*>(m_objects[next]),
                                   static_cast<CFileInfoClass*>(m_records[next]), m_nodes[next]});
            ++next;
        }
    };
    // The map yields keys in rising order. With placed keys 1, 3, 3 and files A, B (before) and C
    // (after) gathered for key 3, the result is 1, B, A, 3, 3, C: B was added after A and so goes
    // in front of it.
    for (auto& group : pending)
    {
        takePlacedUpTo(group.first, false);
        for (auto entry = group.second.before.rbegin(); entry != group.second.before.rend(); ++entry)
            placed.push_back(*entry);
        takePlacedUpTo(group.first, true);
        for (const Entry& entry : group.second.after)
            placed.push_back(entry);
    }
    // The largest int, inclusive, takes all placed files still left.
    takePlacedUpTo(0x7FFFFFFF, true);
    for (int i = fileCount; i < m_paths.GetSize(); ++i)
        placed.push_back(Entry{m_paths[i], static_cast<CObjectInfoClass*>(m_objects[i]),
                               static_cast<CFileInfoClass*>(m_records[i]), m_nodes[i]});
    const int count = static_cast<int>(placed.size());
    // The arrays are overwritten only now, when placed holds a copy of every entry.
    m_paths.SetSize(count);
    m_objects.SetSize(count);
    m_records.SetSize(count);
    m_nodes.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        m_paths[i] = placed[i].path;
        m_objects[i] = placed[i].object;
        m_records[i] = placed[i].record;
        m_nodes[i] = placed[i].node;
    }
}

// Folders follow every file, so gathered files keep their place before them.
int CRestoreCopyFileInfoClass::AddFolder(const CString& path, CObjectInfoClass* object)
{
    const int index = static_cast<int>(m_paths.GetSize());
    InsertAt(index, path, object, NULL, NULL);
    return index;
}

void CRestoreCopyFileInfoClass::RemoveAll()
{
    // Gathered files must go too, or the next placing would bring them back into the emptied list.
    m_pending.clear();
    m_paths.RemoveAll();
    m_objects.RemoveAll();
    m_records.RemoveAll();
    m_nodes.RemoveAll();
}
