#include "RestoreCopyFileInfoClass.h"
#include <algorithm>
#include <string.h>
#include "FileInfoClass.h"
#include "ObjectInfoClass.h"

namespace
{
// Ranks: files that go before the placed ones of their key are negative (latest first), placed
// entries rank by their place, files that go after them and appended folders by kLater onwards.
// Entries from the first one without a record on keep their order behind every file (tail).
const int kLater = 1 << 30;
}

CRestoreCopyFileInfoClass::CRestoreCopyFileInfoClass() : m_sequence(0), m_pending(0)
{
}

CRestoreCopyFileInfoClass::~CRestoreCopyFileInfoClass()
{
}

int CRestoreCopyFileInfoClass::GetSortKey(const CFileInfoClass* record)
{
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return 0x7FFFFFFF;
    return record->dataBlocks.GetAt(0)->backupNumber;
}

BOOL CRestoreCopyFileInfoClass::SpansBackups(const CFileInfoClass* record)
{
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return FALSE;
    const int last = record->dataBlocks.GetCount() - 1;
    return record->dataBlocks.GetAt(0)->backupNumber != record->dataBlocks.GetAt(last)->backupNumber;
}

CString CRestoreCopyFileInfoClass::GetPath(int index) const
{
    Settle();
    const Entry& entry = m_entries[index];
    return m_folders[entry.folder] + entry.name;
}

void CRestoreCopyFileInfoClass::Append(const CString& path, CObjectInfoClass* object, CFileInfoClass* record,
                                       void* node, int rank, bool tail)
{
    int split = path.GetLength();
    const char* text = path;
    while (split > 0 && text[split - 1] != '\\' && text[split - 1] != '/')
        --split;
    if (m_folders.empty() || split != m_folders.back().GetLength()
        || memcmp(text, static_cast<const char*>(m_folders.back()), split) != 0)
        m_folders.push_back(path.Left(split));
    const CString* own = object != NULL && object->file != NULL ? &object->file->name : NULL;
    const BOOL sameName = own != NULL && own->GetLength() == path.GetLength() - split
                          && memcmp(static_cast<const char*>(*own), text + split, own->GetLength()) == 0;
    // Made by copying, which shares the name (an assignment into an empty text copies it).
    m_entries.push_back(Entry{sameName ? *own : path.Mid(split), object, record, node,
                              static_cast<unsigned>(m_folders.size() - 1), tail ? 1u : 0u, rank});
}

int CRestoreCopyFileInfoClass::InsertFile(const CString& path, CObjectInfoClass* object, CFileInfoClass* record,
                                          void* parseNode)
{
    if (record != NULL)
    {
        const int sequence = m_sequence++;
        Append(path, object, record, parseNode, SpansBackups(record) ? kLater + sequence : -1 - sequence, false);
        ++m_pending;
        return -1;
    }
    // An entry without a record reads as a folder: it is placed at once.
    Settle();
    ++m_sequence;
    const int key = GetSortKey(record);
    int position = 0;
    while (position < GetCount())
    {
        if (IsFolderEntry(position))
            break;
        if (key <= GetSortKey(GetRecord(position)))
            break;
        ++position;
    }
    Append(path, object, record, parseNode, 0, true);
    std::rotate(m_entries.begin() + position, m_entries.end() - 1, m_entries.end());
    RankByPlace();
    return position;
}

void CRestoreCopyFileInfoClass::RankByPlace()
{
    int place = 0;
    bool tail = false;
    for (Entry& entry : m_entries)
    {
        tail = tail || entry.record == NULL;
        entry.rank = place++;
        entry.tail = tail ? 1u : 0u;
    }
}

// The placed files are in key order before the first entry without a record. A gathered file
// goes before the placed files of its key (latest first), or after them when it spans backups:
// one sort by kind, key and rank, moving the entries in place.
void CRestoreCopyFileInfoClass::PlacePending()
{
    m_pending = 0;
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) -> bool {
        if (a.tail != b.tail)
            return b.tail != 0;
        if (!a.tail)
        {
            const int aKey = GetSortKey(a.record), bKey = GetSortKey(b.record);
            if (aKey != bKey)
                return aKey < bKey;
        }
        return a.rank < b.rank;
    });
    RankByPlace();
}

// Folders follow every file, so gathered files keep their place before them.
int CRestoreCopyFileInfoClass::AddFolder(const CString& path, CObjectInfoClass* object)
{
    const int index = static_cast<int>(m_entries.size()) - m_pending;
    Append(path, object, NULL, NULL, kLater + m_sequence++, true);
    return index;
}

void CRestoreCopyFileInfoClass::RemoveAll()
{
    m_entries.clear();
    m_folders.clear();
    m_sequence = 0;
    m_pending = 0;
}
