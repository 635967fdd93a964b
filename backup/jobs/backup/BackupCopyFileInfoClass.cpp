/*
 * Collects the files to copy, one entry per distinct path, with the objects that share that path.
 * While adding, an open-addressing hash table finds an earlier entry: m_slots holds entry index
 * plus one, 0 meaning free, and m_hashes holds each entry's hash. EndAdding then frees the table,
 * after which entries are read in order with GetEntry and dropped from the front with
 * ReleaseBefore. The extra object arrays are owned here, the objects in them are not deleted.
 */
#include "BackupCopyFileInfoClass.h"
#include "FilePath.h"

namespace
{
BOOL IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
}

CBackupCopyFileInfoClass::CBackupCopyFileInfoClass() : m_slots(1024, 0), m_released(0)
{
}

CBackupCopyFileInfoClass::~CBackupCopyFileInfoClass()
{
    for (Entry& entry : m_entries)
        delete entry.more;
}

// Upper case with one backslash between components and none at the end: paths that name the same
// file have the same key.
CString CBackupCopyFileInfoClass::Key(const CString& path)
{
    // Rewritten in place, which works because out never passes i. "c:/a//b/" becomes "C:\A\B".
    CString key = path;
    key.MakeUpper();
    const int length = key.GetLength();
    char* text = key.GetBuffer(length);
    int out = 0;
    for (int i = 0; i < length; ++i)
    {
        // The trail byte of a double-byte character is never a separator.
        if (::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length)
        {
            text[out++] = text[i++];
            text[out++] = text[i];
            continue;
        }
        if (IsSeparator(text[i]))
        {
            // Repeated separators collapse, except at the second position, so the two that begin a
            // network path both stay.
            if (out > 0 && text[out - 1] == '\\' && i > 1)
                continue;
            text[out++] = '\\';
            continue;
        }
        text[out++] = text[i];
    }
    // Stopping at three characters keeps the separator of a root such as "C:\".
    while (out > 3 && text[out - 1] == '\\')
        --out;
    key.ReleaseBuffer(out);
    return key;
}

unsigned CBackupCopyFileInfoClass::Hash(const CString& key)
{
    unsigned hash = 2166136261u;
    // The cast to BYTE keeps characters above 127 from being sign-extended, and the unsigned
    // product wraps on overflow as intended.
    for (int i = 0; i < key.GetLength(); ++i)
        hash = (hash ^ static_cast<BYTE>(key[i])) * 16777619u;
    return hash;
}

int CBackupCopyFileInfoClass::Find(const CString& key, unsigned hash) const
{
    // The mask works as a remainder because the table size is a power of two: 1024, then doubled.
    // The search ends because AddObject keeps at least half of the slots free.
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        const int index = m_slots[slot] - 1;
        if (index < 0)
            return -1;
        // The stored hash is compared first, since building an entry's key again costs far more.
        if (m_hashes[index] != hash)
            continue;
        const Entry& entry = m_entries[index];
        if (Key(CombinePath(entry.folder, entry.name, 0)) == key)
            return index;
    }
}

void CBackupCopyFileInfoClass::Grow()
{
    std::vector<int> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t index = 0; index < m_hashes.size(); ++index)
    {
        size_t slot = m_hashes[index] & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<int>(index) + 1;
    }
    m_slots.swap(slots);
}

void CBackupCopyFileInfoClass::AddObject(const CString& path, CObjectInfoClass* object)
{
    // The separator stays with the folder: "C:\a\b.txt" splits into "C:\a\" and "b.txt". Without
    // one, the folder is empty.
    int split = path.GetLength();
    while (split > 0 && !IsSeparator(path[split - 1]))
        --split;
    AddObject(path.Left(split), path.Mid(split), object);
}

void CBackupCopyFileInfoClass::AddObject(const CString& folder, const CString& name, CObjectInfoClass* object)
{
    ASSERT(m_released == 0 && !m_slots.empty());
    const CString key = Key(CombinePath(folder, name, 0));
    const unsigned hash = Hash(key);
    const int found = Find(key, hash);
    if (found >= 0)
    {
        Entry& entry = m_entries[found];
        // Most paths need no array, so one is made at the second object, with the first moved in
        // ahead of it.
        if (entry.more == NULL)
        {
            entry.more = new CPtrArray;
            entry.more->Add(entry.first);
        }
        entry.more->Add(object);
        return;
    }
    // Entries added in a row for the same folder share the text held in m_lastFolder.
    if (folder != m_lastFolder)
        m_lastFolder = folder;
    // Made by copying, which shares the texts (an assignment into an empty text copies them).
    m_entries.push_back(Entry{m_lastFolder, name, object, NULL});
    m_hashes.push_back(hash);
    if (m_entries.size() * 2 > m_slots.size())
    {
        // Grow places the new entry too, as its hash is already in m_hashes. The first growth
        // comes at entry 513, since 1026 exceeds 1024.
        Grow();
        return;
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<int>(m_entries.size());
}

void CBackupCopyFileInfoClass::EndAdding()
{
    // Swapping with an empty vector gives the memory back, which clear would not.
    std::vector<int>().swap(m_slots);
    std::vector<unsigned>().swap(m_hashes);
}

void CBackupCopyFileInfoClass::ReleaseBefore(int index)
{
    // index counts from the first entry ever added. After ReleaseBefore(3), entry 3 is at the
    // front and GetEntry subtracts 3 to reach it.
    while (m_released < index && !m_entries.empty())
    {
        delete m_entries.front().more;
        m_entries.pop_front();
        ++m_released;
    }
}

void CBackupCopyFileInfoClass::GetEntry(int index, CString& path, CPtrArray*& objects) const
{
    const Entry& entry = m_entries[index - m_released];
    path = CombinePath(entry.folder, entry.name, 0);
    if (entry.more != NULL)
    {
        objects = entry.more;
        return;
    }
    // m_single is reused, so a single-object result holds only until the next such call. The
    // caller must not delete the array.
    m_single.SetSize(1);
    m_single[0] = entry.first;
    objects = &m_single;
}
