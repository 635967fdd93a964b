#pragma once
#include <afx.h>
#include "CacheEntryBaseClass.h"
#include "DateInfoClass.h"
#include "TemporaryMemoryClass.h"

class CFileEx;

// A volume file of one backup copied into the restore folder and kept open for reading.
// Keyed by the backup's serial number, its date-time and the volume's relative path.
class RestoredFileCacheEntryClass : public CacheEntryBaseClass
{
public:
    RestoredFileCacheEntryClass(DWORD serialNumber, const DateInfoClass& date, const char* relativePath,
                                CFileEx* localCopy);
    RestoredFileCacheEntryClass(const RestoredFileCacheEntryClass& other);
    // Closes the local copy and deletes it from the disk (a volume opened in place is only closed).
    virtual ~RestoredFileCacheEntryClass();

    // Takes over the key fields and the other entry's file pointer.
    virtual void CopyFrom(const RestoredFileCacheEntryClass& other);
    // Same serial number, same date-time and the same relative path, letter case counted.
    virtual BOOL IsSameKey(const RestoredFileCacheEntryClass& other) const;

    DWORD serialNumber;
    DateInfoClass date;
    CString relativePath;
    CFileEx* localCopy;
    BOOL deleteCopy;   // FALSE when localCopy is the volume itself, opened in place for reading

private:
    RestoredFileCacheEntryClass& operator=(const RestoredFileCacheEntryClass&);
};

// Slots of owned entries, most recently used first; the entries fill a prefix of the slots.
template <class T>
class CacheHolderArrayClass
{
public:
    CacheHolderArrayClass() : m_slots(NULL), m_count(0) {}
    virtual ~CacheHolderArrayClass() { DeleteEntries(); }

    // Deletes the held entries and makes count empty slots. FALSE when memory is short.
    BOOL SetCapacity(int count)
    {
        DeleteEntries();
        m_storage.Resize(0);
        m_slots = NULL;
        m_count = 0;
        if (count <= 0)
            return TRUE;
        if (m_storage.Resize(static_cast<unsigned int>(count * sizeof(T*))) == NULL)
            return FALSE;
        m_slots = m_storage.m_buffer;
        m_count = count;
        for (int i = 0; i < count; ++i)
            m_slots[i] = NULL;
        return TRUE;
    }

    int GetCapacity() const { return m_count; }
    T* GetAt(int slot) const { return slot >= 0 && slot < m_count ? m_slots[slot] : NULL; }

    // The entry of the key moved to slot 0: a hit, or a new copy of the key (evicting the least
    // recently used entry when every slot is taken). NULL only without slots or memory.
    T* Use(const T& key)
    {
        if (m_count == 0)
            return NULL;
        int slot = 0;
        while (slot < m_count && m_slots[slot] != NULL && !m_slots[slot]->IsSameKey(key))
            ++slot;
        T* entry = NULL;
        if (slot < m_count && m_slots[slot] != NULL)
        {
            entry = m_slots[slot];
        }
        else
        {
            entry = new T(key);
            if (slot == m_count)
            {
                slot = m_count - 1;
                delete m_slots[slot];
                m_slots[slot] = NULL;
            }
        }
        for (int i = slot; i > 0; --i)
            m_slots[i] = m_slots[i - 1];
        m_slots[0] = entry;
        return entry;
    }

private:
    void DeleteEntries()
    {
        for (int i = 0; i < m_count && m_slots[i] != NULL; ++i)
        {
            delete m_slots[i];
            m_slots[i] = NULL;
        }
    }

    CacheHolderArrayClass(const CacheHolderArrayClass&);
    CacheHolderArrayClass& operator=(const CacheHolderArrayClass&);

    TemporaryMemoryClass<T**> m_storage;
    T** m_slots;
    int m_count;
};
