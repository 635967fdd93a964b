/*
 * Owns a list of schedules and stores it either as one tagged record in an archive or as numbered
 * registry values, one binary image per schedule. The public load and save functions turn MFC
 * exceptions into FALSE around LoadValues and SaveValues. Those two handle the numbering and use
 * the image helpers to convert between a schedule and its bytes. Pointers in the array belong to
 * it and are deleted with it.
 */
#include "ScheduleArrayClass.h"

#include "ArrayGrowth.h"
#include "RegistryKeyHolder.h"
#include "ScheduleInfoClass.h"
#include "ScheduleStore.h"
#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleArrayClass, CBaseObject, 0)

namespace
{
typedef TaggedRecordEncoding Tre;

const DWORD kArrayTagStart = RecordTag("SAST");
const DWORD kTagSchedules = RecordTag("SASI");
const DWORD kArrayTagEnd = RecordTag("SAEN");

const UINT kArrayBufferSize = 4096;
const UINT kImageGrowBytes = 1024;

// Reads one schedule from the bytes of a registry value; NULL when the image is damaged.
ScheduleInfoClass* LoadScheduleImage(BYTE* bytes, UINT size)
{
    // Declared outside the try block so that a half-loaded schedule can be deleted after an
    // exception.
    ScheduleInfoClass* schedule = NULL;
    try
    {
        CMemFile file(bytes, size, 0);
        CArchive ar(&file, CArchive::load, kArrayBufferSize);
        schedule = new ScheduleInfoClass;
        schedule->Serialize(ar);
        ar.Close();
        return schedule;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    delete schedule;
    return NULL;
}

BOOL StoreScheduleImage(HKEY key, int number, ScheduleInfoClass& schedule)
{
    try
    {
        CMemFile file(kImageGrowBytes);
        CArchive ar(&file, CArchive::store, kArrayBufferSize);
        schedule.Serialize(ar);
        // Closing flushes the archive into the memory file; the length taken before that could be
        // too short.
        ar.Close();
        const DWORD length = (DWORD)file.GetLength();
        TemporaryMemoryClass<char*> image;
        if (length == 0 || image.Resize(length) == NULL)
            return FALSE;
        // The file position stands at the end after writing, so it is rewound before the bytes are
        // copied out.
        file.SeekToBegin();
        if (file.Read(image.m_buffer, length) != length)
            return FALSE;
        return ::RegSetValueExA(key, GetScheduleInfoValueName(number), 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(image.m_buffer), length) == ERROR_SUCCESS;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
}
}

ScheduleArrayClass::ScheduleArrayClass() : m_pArray(new CObArray)
{
}

ScheduleArrayClass::~ScheduleArrayClass()
{
    DeleteAll();
    delete m_pArray;
}

ScheduleInfoClass* ScheduleArrayClass::GetAt(int index) const
{
    // The index must lie between 0 and the size minus 1.
    return static_cast<ScheduleInfoClass*>(m_pArray->GetAt(index));
}

// The array takes over the object, which must therefore be allocated with new and not deleted by
// the caller afterwards. The result is its index.
int ScheduleArrayClass::Add(ScheduleInfoClass* schedule)
{
    GrowByHalfBeforeAppend(*m_pArray);
    return (int)m_pArray->Add(schedule);
}

void ScheduleArrayClass::DeleteAt(int index)
{
    // Deletes the object before its slot is removed, so the indexes of later schedules drop by
    // one.
    delete m_pArray->GetAt(index);
    m_pArray->RemoveAt(index);
}

void ScheduleArrayClass::DeleteAll()
{
    // The pointers move to a local list and the member is emptied first, so the array never holds
    // pointers to deleted schedules.
    CObArray held;
    held.Append(*m_pArray);
    m_pArray->RemoveAll();
    for (INT_PTR i = 0; i < held.GetSize(); ++i)
        delete held[i];
}

void ScheduleArrayClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        Tre::WriteMarker(ar, kArrayTagStart);
        Tre::WriteRecordArray(ar, kTagSchedules, *m_pArray);
        Tre::WriteMarker(ar, kArrayTagEnd);
        return;
    }
    for (;;)
    {
        Tre::FieldHeader field = Tre::ReadFieldHeader(ar);
        if (field.tag == kArrayTagEnd)
            return;
        if (field.tag == kArrayTagStart)
            continue;
        if (field.tag != kTagSchedules)
        {
            Tre::SkipValue(ar, field.size);
            continue;
        }
        // Loading replaces the current contents instead of adding to them.
        DeleteAll();
        Tre::ReadFrame frame(ar);
        const DWORD count = Tre::ReadArrayCount(ar, field.size);
        for (DWORD i = 0; i < count; ++i)
        {
            ScheduleInfoClass* schedule = new ScheduleInfoClass;
            try
            {
                schedule->Serialize(ar);
            }
            catch (...)
            {
                // The schedule is not in the array yet, so nothing else would delete it. The
                // exception goes on to the caller.
                delete schedule;
                throw;
            }
            Add(schedule);
        }
        frame.Finish();
    }
}

BOOL ScheduleArrayClass::LoadSchedulesFromRegistry(const char* keyPath)
{
    try
    {
        return LoadValues(keyPath);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return FALSE;
}

BOOL ScheduleArrayClass::SaveSchedulesToRegistry(const char* keyPath) const
{
    try
    {
        return SaveValues(keyPath);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return FALSE;
}

BOOL ScheduleArrayClass::LoadValues(const char* keyPath)
{
    // The old list goes first, so it is lost even when the key cannot be opened. After a later
    // FALSE, the schedules read so far remain in the array.
    DeleteAll();
    RegistryKeyHolder key;
    if (!key.Open(keyPath))
        return FALSE;
    // Values are numbered from 1 without gaps, and the first missing number ends the list with
    // success. With values 1, 2 and 4, only 1 and 2 are read.
    for (int number = 1;; ++number)
    {
        const CString name = GetScheduleInfoValueName(number);
        DWORD size = 0;
        // Without a buffer, this query just returns the size needed for the allocation.
        LONG status = ::RegQueryValueExA(key.m_hKey, name, NULL, NULL, NULL, &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return TRUE;
        if (status != ERROR_SUCCESS || size == 0)
            return FALSE;
        TemporaryMemoryClass<BYTE*> image;
        if (image.Resize(size) == NULL)
            return FALSE;
        DWORD read = size;
        // If the value has grown since the size query, this call fails and so does the load.
        if (::RegQueryValueExA(key.m_hKey, name, NULL, NULL, image.m_buffer, &read) != ERROR_SUCCESS ||
            read > size)
            return FALSE;
        // A damaged schedule is left out; the others still load.
        ScheduleInfoClass* schedule = LoadScheduleImage(image.m_buffer, read);
        // Array positions can therefore differ from value numbers: with 2 of 3 damaged, value 3
        // lands at index 1.
        if (schedule == NULL)
            continue;
        try
        {
            Add(schedule);
        }
        catch (...)
        {
            // Until Add succeeds the array does not own the schedule.
            delete schedule;
            throw;
        }
    }
}

BOOL ScheduleArrayClass::SaveValues(const char* keyPath) const
{
    RegistryKeyHolder key;
    if (!key.Create(keyPath))
        return FALSE;
    // New values first and surplus numbers after, so that a failure midway never leaves
    // fewer schedules in the store than before.
    const int count = GetSize();
    for (int i = 0; i < count; ++i)
    {
        // Index 0 is stored under number 1, matching the load.
        if (!StoreScheduleImage(key.m_hKey, i + 1, *GetAt(i)))
            return FALSE;
    }
    // With three stored values and two schedules left, 1 and 2 are overwritten, 3 is deleted, and
    // the missing 4 ends the loop with TRUE. An empty array thus removes the values from 1 on.
    for (int number = count + 1;; ++number)
    {
        LONG status = ::RegDeleteValueA(key.m_hKey, GetScheduleInfoValueName(number));
        if (status == ERROR_FILE_NOT_FOUND)
            return TRUE;
        if (status != ERROR_SUCCESS)
            return FALSE;
    }
}
