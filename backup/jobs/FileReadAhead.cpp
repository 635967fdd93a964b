/*
 * Reads small files on background threads so that their data are ready when the owner needs them.
 * The slots form a ring with three running counters: the owner raises m_requested and m_taken, the
 * readers raise m_claimed. The owner calls Request, then Take and Release for each request in the
 * same order, all from one thread. The lock guards the handover, while the file reading itself
 * runs outside it.
 */
#include "FileReadAhead.h"

#include <process.h>

CFileReadAhead::CFileReadAhead()
    : m_requested(0), m_claimed(0), m_taken(0), m_idleReaders(0), m_ownerWaits(false), m_stop(false),
      m_threadCount(0)
{
    ::InitializeCriticalSection(&m_lock);
    ::InitializeConditionVariable(&m_requestAdded);
    ::InitializeConditionVariable(&m_requestDone);
    for (int i = 0; i < kSlots; ++i)
    {
        m_slots[i].tag = 0;
        m_slots[i].outcome = kNotRead;
        m_slots[i].size = 0;
        m_slots[i].error = 0;
        m_slots[i].done = false;
    }
}

CFileReadAhead::~CFileReadAhead()
{
    if (m_threadCount > 0)
    {
        ::EnterCriticalSection(&m_lock);
        // Changed under the lock so that a reader about to sleep can't miss it. Readers finish the
        // file in hand, and requests not yet claimed are dropped.
        m_stop = true;
        ::LeaveCriticalSection(&m_lock);
        ::WakeAllConditionVariable(&m_requestAdded);
        ::WaitForMultipleObjects(m_threadCount, m_threads, TRUE, INFINITE);
        for (int i = 0; i < m_threadCount; ++i)
            ::CloseHandle(m_threads[i]);
    }
    ::DeleteCriticalSection(&m_lock);
}

BOOL CFileReadAhead::Start()
{
    while (m_threadCount < kReaders)
    {
        // A reader needs little stack.
        const uintptr_t thread =
            _beginthreadex(NULL, 65536, &ThreadEntry, this, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
        // Fewer threads than planned are enough; only having none at all counts as failure.
        if (thread == 0)
            break;
        m_threads[m_threadCount++] = reinterpret_cast<HANDLE>(thread);
    }
    return m_threadCount > 0;
}

BOOL CFileReadAhead::HasPending(int& tag) const
{
    if (m_requested == m_taken)
        return FALSE;
    tag = m_slots[m_taken % kSlots].tag;
    return TRUE;
}

void CFileReadAhead::Request(const CString& path, int tag)
{
    ASSERT(IsRunning() && HasRoom());
    Slot& slot = m_slots[m_requested % kSlots];
    slot.path.assign(path.GetString(), path.GetLength());
    slot.tag = tag;
    slot.done = false;
    ::EnterCriticalSection(&m_lock);
    // Raised after the slot is filled, so a reader can't claim a slot that is half written.
    ++m_requested;
    const bool wake = m_idleReaders > 0;
    ::LeaveCriticalSection(&m_lock);
    if (wake)
        ::WakeConditionVariable(&m_requestAdded);
}

// Waits for the oldest request and hands out its result. The data stay in the slot and are valid
// until Release; for an empty file or another outcome than kRead, data is NULL and size is 0.
CFileReadAhead::Outcome CFileReadAhead::Take(const unsigned char*& data, DWORD& size, DWORD& error)
{
    ASSERT(m_requested != m_taken);
    const Slot& slot = m_slots[m_taken % kSlots];
    ::EnterCriticalSection(&m_lock);
    // A loop, because a condition variable can wake without cause or for another slot.
    while (!slot.done)
    {
        m_ownerWaits = true;
        ::SleepConditionVariableCS(&m_requestDone, &m_lock, INFINITE);
    }
    m_ownerWaits = false;
    ::LeaveCriticalSection(&m_lock);
    data = slot.outcome == kRead && slot.size > 0 ? &slot.data[0] : NULL;
    size = slot.outcome == kRead ? slot.size : 0;
    error = slot.error;
    return slot.outcome;
}

void CFileReadAhead::Release()
{
    ASSERT(m_slots[m_taken % kSlots].done);
    // From here on the slot may be filled by a new request, which overwrites its data.
    ++m_taken;
}

unsigned __stdcall CFileReadAhead::ThreadEntry(void* self)
{
    static_cast<CFileReadAhead*>(self)->Run();
    return 0;
}

void CFileReadAhead::Run()
{
    for (;;)
    {
        ::EnterCriticalSection(&m_lock);
        while (!m_stop && m_claimed == m_requested)
        {
            ++m_idleReaders;
            ::SleepConditionVariableCS(&m_requestAdded, &m_lock, INFINITE);
            --m_idleReaders;
        }
        const bool stop = m_stop;
        Slot& slot = m_slots[m_claimed % kSlots];
        // Claimed before the lock is left, so no two readers get the same slot.
        if (!stop)
            ++m_claimed;
        ::LeaveCriticalSection(&m_lock);
        if (stop)
            return;
        ReadSlot(slot);
        ::EnterCriticalSection(&m_lock);
        slot.done = true;
        const bool wake = m_ownerWaits;
        ::LeaveCriticalSection(&m_lock);
        // Only the owner waits for a slot; it looks at its slot again.
        if (wake)
            ::WakeConditionVariable(&m_requestDone);
    }
}

void CFileReadAhead::ReadSlot(Slot& slot)
{
    slot.outcome = kNotRead;
    slot.size = 0;
    slot.error = 0;
    // The owner's own open: read access, sharing everything.
    HANDLE file = ::CreateFileA(slot.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
    {
        slot.error = ::GetLastError();
        slot.outcome = kOpenFailed;
        return;
    }
    LARGE_INTEGER length;
    // Measured again because the file may have grown since it was listed; a larger one stays
    // kNotRead and is left to the owner.
    if (::GetFileSizeEx(file, &length) && length.QuadPart <= kMaxFileSize)
    {
        const DWORD wanted = static_cast<DWORD>(length.QuadPart);
        try
        {
            // The buffer only grows, so later files in this slot reuse its memory.
            if (slot.data.size() < wanted)
                slot.data.resize(wanted);
            DWORD got = 0;
            DWORD read = 1;
            // ReadFile may deliver less than asked, so the parts are added up; a read of 0 bytes
            // means the file has shrunk. An empty file skips the loop and still counts as read.
            while (got < wanted && read > 0 && ::ReadFile(file, &slot.data[got], wanted - got, &read, NULL))
                got += read;
            // An incomplete read keeps kNotRead, so partial data are not passed on.
            if (got == wanted)
            {
                slot.size = wanted;
                slot.outcome = kRead;
            }
        }
        catch (...)
        {
            // No memory for the data: the owner reads the file itself.
        }
    }
    ::CloseHandle(file);
}
