#include "FileConvertPool.h"

#include <process.h>
#include <string.h>
#include <new>

#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CommonThreadClass.h"
#include "FileEx.h"
#include "JobHold.h"

namespace
{
const int kMiddleSize = CConvertDataBaseClass::kBufferSize;
const int kSlotsPerThread = 32;
const int kMinimumSlots = 64;
// A converting thread needs little stack.
const unsigned kStackSize = 512 * 1024;

LONG KiBOf(ULONGLONG bytes)
{
    const ULONGLONG value = bytes / 1024;
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(value);
}
}

CFileConvertPool::Worker::Worker()
    : compression(NULL), encryption(NULL), middle(NULL), staging(NULL), pool(NULL), thread(NULL)
{
}

CFileConvertPool::Worker::~Worker()
{
    delete[] middle;
    if (staging != NULL)
        pool->FreeMemory(staging);
}

CFileConvertPool::CFileConvertPool()
    : m_requested(0), m_claimed(0), m_taken(0), m_budget(0), m_inFlight(0), m_spareLimit(0), m_straight(false),
      m_stop(false),
      m_job(NULL), m_heap(::HeapCreate(0, 0, 0))
{
    ::InitializeCriticalSection(&m_lock);
    ::InitializeConditionVariable(&m_work);
    ::InitializeConditionVariable(&m_room);
    ::InitializeConditionVariable(&m_owner);
}

CFileConvertPool::~CFileConvertPool()
{
    ::EnterCriticalSection(&m_lock);
    m_stop = true;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_work);
    ::WakeAllConditionVariable(&m_room);
    for (const std::unique_ptr<Worker>& worker : m_threads)
    {
        if (worker->thread != NULL)
        {
            ::WaitForSingleObject(worker->thread, INFINITE);
            ::CloseHandle(worker->thread);
        }
    }
    m_threads.clear();
    for (Slot& slot : m_slots)
    {
        for (const Piece& piece : slot.pieces)
            FreeMemory(piece.data);
        slot.pieces.clear();
    }
    for (unsigned char* buffer : m_spare)
        FreeMemory(buffer);
    if (m_heap != NULL)
        ::HeapDestroy(m_heap);
    ::DeleteCriticalSection(&m_lock);
}

BOOL CFileConvertPool::BuildChain(Worker& worker, int compressionKind, int encryptionKind, const void* key,
                                  unsigned keyLength)
{
    worker.chain.reset(new CConvertDataInstanceArrayClass);
    CConvertDataInstanceEntryClass* compression = worker.chain->FindOrAddKind(compressionKind);
    CConvertDataInstanceEntryClass* encryption = worker.chain->FindOrAddKind(encryptionKind);
    if (compression == NULL || encryption == NULL || compression->m_pConverter == NULL
        || encryption->m_pConverter == NULL || compression->m_pConverter == encryption->m_pConverter)
        return FALSE;
    worker.compression = compression->m_pConverter;
    worker.encryption = encryption->m_pConverter;
    CConvertDataBaseClass::InitParam plain(1);
    CConvertDataBaseClass::EncodeInitParam keyed(1);
    if (keyLength != 0 && !keyed.SetKeyMaterial(key, keyLength))
        return FALSE;
    return worker.compression->Initialize(&plain) && worker.encryption->Initialize(&keyed);
}

BOOL CFileConvertPool::Start(int threads, int compressionKind, int encryptionKind, const void* key,
                             unsigned keyLength, ULONGLONG budget, const CommonThreadClass* job)
{
    if (threads < 1)
        threads = 1;
    m_job = job;
    m_budget = budget;
    m_spareLimit = static_cast<size_t>(budget / kPieceSize) + threads;
    m_straight = compressionKind == kConvertKindNoCompression && encryptionKind == kConvertKindNoEncryption;
    try
    {
        m_slots.resize(threads * kSlotsPerThread > kMinimumSlots ? threads * kSlotsPerThread : kMinimumSlots);
        for (Slot& slot : m_slots)
        {
            slot.tag = 0;
            slot.state = kEnded;
            slot.opened = false;
            slot.outcome = kFinished;
            slot.readKiB = 0;
            memset(&slot.result, 0, sizeof(slot.result));
        }
        std::vector<std::unique_ptr<Worker>> workers;
        m_threads.reserve(threads);
        for (int i = 0; i < threads; ++i)
        {
            std::unique_ptr<Worker> worker(new Worker);
            worker->pool = this;
            if (!m_straight && !BuildChain(*worker, compressionKind, encryptionKind, key, keyLength))
                return FALSE;
            worker->middle = new unsigned char[kMiddleSize];
            worker->staging = AllocateMemory(kPieceSize);
            workers.push_back(std::move(worker));
        }
        for (std::unique_ptr<Worker>& worker : workers)
        {
            const uintptr_t thread = _beginthreadex(NULL, kStackSize, &ThreadEntry, worker.get(),
                                                    STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
            if (thread == 0)
                break;
            worker->thread = reinterpret_cast<HANDLE>(thread);
            m_threads.push_back(std::move(worker));
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return !m_threads.empty();
}

BOOL CFileConvertPool::HasRoom() const
{
    return !m_threads.empty() && m_requested - m_taken < m_slots.size();
}

void CFileConvertPool::Request(const CString& path, int tag)
{
    ASSERT(HasRoom());
    Slot& slot = m_slots[m_requested % m_slots.size()];
    slot.path = path;
    slot.tag = tag;
    slot.outcome = kWaiting;
    slot.opened = false;
    slot.readKiB = 0;
    memset(&slot.result, 0, sizeof(slot.result));
    ::EnterCriticalSection(&m_lock);
    slot.state = kQueued;
    ++m_requested;
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_work);
}

BOOL CFileConvertPool::HasPending(int& tag) const
{
    if (m_requested == m_taken)
        return FALSE;
    tag = m_slots[m_taken % m_slots.size()].tag;
    return TRUE;
}

int CFileConvertPool::WaitOldest(DWORD ms, int wanted)
{
    ASSERT(m_requested != m_taken);
    Slot& slot = m_slots[m_taken % m_slots.size()];
    const DWORD start = ::GetTickCount();
    ::EnterCriticalSection(&m_lock);
    for (;;)
    {
        if (slot.state == kEnded || (wanted == kOpened && slot.opened) || (wanted == kPiece && !slot.pieces.empty()))
            break;
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= ms)
        {
            ::LeaveCriticalSection(&m_lock);
            return kWaiting;
        }
        ::SleepConditionVariableCS(&m_owner, &m_lock, ms - waited);
    }
    int result = slot.outcome;
    if (wanted == kOpened && slot.opened)
        result = kOpened;
    else if (wanted == kPiece && !slot.pieces.empty())
        result = kPiece;
    ::LeaveCriticalSection(&m_lock);
    return result;
}

int CFileConvertPool::WaitOpened(DWORD ms, ULONGLONG& length)
{
    const int result = WaitOldest(ms, kOpened);
    length = m_slots[m_taken % m_slots.size()].result.length;
    return result;
}

int CFileConvertPool::WaitPiece(DWORD ms, Piece& piece)
{
    const int result = WaitOldest(ms, kPiece);
    if (result == kPiece)
    {
        Slot& slot = m_slots[m_taken % m_slots.size()];
        ::EnterCriticalSection(&m_lock);
        piece = slot.pieces.front();
        slot.pieces.pop_front();
        ::LeaveCriticalSection(&m_lock);
    }
    return result;
}

void CFileConvertPool::ReleasePiece(const Piece& piece)
{
    FreePiece(piece);
    ::EnterCriticalSection(&m_lock);
    m_inFlight -= piece.size;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_room);
}

int CFileConvertPool::GetReadKiB() const
{
    ASSERT(m_requested != m_taken);
    return m_slots[m_taken % m_slots.size()].readKiB;
}

const CFileConvertPool::Result& CFileConvertPool::GetResult() const
{
    ASSERT(m_requested != m_taken);
    return m_slots[m_taken % m_slots.size()].result;
}

ULONGLONG CFileConvertPool::GetBytesInFlight() const
{
    ::EnterCriticalSection(&m_lock);
    const ULONGLONG bytes = m_inFlight;
    ::LeaveCriticalSection(&m_lock);
    return bytes;
}

void CFileConvertPool::Drop()
{
    ASSERT(m_requested != m_taken);
    Slot& slot = m_slots[m_taken % m_slots.size()];
    ::EnterCriticalSection(&m_lock);
    ASSERT(slot.state == kEnded);
    std::deque<Piece> left;
    left.swap(slot.pieces);
    for (const Piece& piece : left)
        m_inFlight -= piece.size;
    ++m_taken;
    ::LeaveCriticalSection(&m_lock);
    for (const Piece& piece : left)
        FreePiece(piece);
    // Another file is the oldest now: it may pass the budget.
    ::WakeAllConditionVariable(&m_room);
}

unsigned __stdcall CFileConvertPool::ThreadEntry(void* worker)
{
    Worker* self = static_cast<Worker*>(worker);
    self->pool->Run(*self);
    return 0;
}

void CFileConvertPool::Run(Worker& worker)
{
    for (;;)
    {
        ::EnterCriticalSection(&m_lock);
        while (!m_stop && (m_claimed == m_requested || (m_job != NULL && m_job->GetHold())))
            ::SleepConditionVariableCS(&m_work, &m_lock, m_claimed == m_requested ? INFINITE : 10);
        if (m_stop)
        {
            ::LeaveCriticalSection(&m_lock);
            return;
        }
        Slot& slot = m_slots[m_claimed % m_slots.size()];
        ++m_claimed;
        slot.state = kRunning;
        ::LeaveCriticalSection(&m_lock);
        Convert(worker, slot);
    }
}

void CFileConvertPool::Pause()
{
    if (!WaitOutJobHold(m_job, m_stop))
        throw Stopped();
}

void CFileConvertPool::Convert(Worker& worker, Slot& slot)
{
    try
    {
        CFileEx source;
        CFileException error;
        if (!source.Open(slot.path, CFile::modeRead | CFile::shareDenyNone, &error))
        {
            End(slot, kOpenFailed, error.m_lOsError != 0 ? static_cast<DWORD>(error.m_lOsError) : ::GetLastError());
            return;
        }
        const ULONGLONG length = source.GetLength64();
        ::EnterCriticalSection(&m_lock);
        slot.result.length = length;
        slot.opened = true;
        slot.state = kOpen;
        ::LeaveCriticalSection(&m_lock);
        ::WakeConditionVariable(&m_owner);
        if (m_straight)
            CopyStraight(worker, slot, source);
        else
            ConvertThroughChain(worker, slot, source);
    }
    catch (Stopped&)
    {
        End(slot, kFailed, ERROR_CANCELLED);
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        End(slot, kNoMemory, ERROR_NOT_ENOUGH_MEMORY);
    }
    catch (std::bad_alloc&)
    {
        End(slot, kNoMemory, ERROR_NOT_ENOUGH_MEMORY);
    }
    catch (CException* e)
    {
        e->Delete();
        End(slot, kFailed, ::GetLastError());
    }
    catch (...)
    {
        End(slot, kFailed, ::GetLastError());
    }
    // A stop while a piece waited for room leaves the worker without a buffer.
    if (worker.staging == NULL)
    {
        try
        {
            worker.staging = TakeBuffer();
        }
        catch (...)
        {
        }
    }
}

void CFileConvertPool::ConvertThroughChain(Worker& worker, Slot& slot, CFileEx& source)
{
    typedef CConvertDataBaseClass C;
    C* compression = worker.compression;
    C* encryption = worker.encryption;
    int context = 0;
    ULONGLONG buffered = 0, staged = 0;
    if (!compression->Reset(&context) || !encryption->Reset(&context)
        || !compression->SetInputFile(&source, 0, 0, FALSE)
        || !compression->SetOutputMemory(worker.middle, kMiddleSize, &buffered) || !encryption->ClearInput()
        || !encryption->SetOutputMemory(worker.staging, kPieceSize, &staged))
    {
        End(slot, kInternalError, ::GetLastError());
        return;
    }
    for (;;)
    {
        int r1;
        do
        {
            Pause();
            r1 = compression->ConvertData();
        } while (r1 == C::kProgress);
        if (r1 == C::kFailed)
        {
            End(slot, kConvertFailed, ::GetLastError());
            return;
        }
        ::InterlockedExchange(&slot.readKiB, KiBOf(source.GetPosition64()));
        if (r1 == C::kNeedInput
            || !encryption->SetInputMemory(worker.middle, static_cast<LONGLONG>(buffered), r1 == C::kOutputFull))
        {
            End(slot, kInternalError, ::GetLastError());
            return;
        }
        for (;;)
        {
            const int r2 = encryption->ConvertData();
            if (r2 == C::kFailed)
            {
                End(slot, kConvertFailed, ::GetLastError());
                return;
            }
            if (r2 == C::kOutputFull)
            {
                Emit(worker, slot, static_cast<DWORD>(staged));
                if (!encryption->SetOutputMemory(worker.staging, kPieceSize, &staged))
                {
                    End(slot, kInternalError, ::GetLastError());
                    return;
                }
                Pause();
                continue;
            }
            if (r2 == C::kFinished || r2 == C::kNeedInput)
                break;
        }
        if (!compression->SetOutputMemory(worker.middle, kMiddleSize, &buffered))
        {
            End(slot, kInternalError, ::GetLastError());
            return;
        }
        if (r1 == C::kFinished)
            break;
    }
    if (staged > 0)
        Emit(worker, slot, static_cast<DWORD>(staged));
    DWORD compressionInfo = 0, encryptionInfo = 0;
    if (!compression->GetEncodeInfo(&compressionInfo) || !encryption->GetEncodeInfo(&encryptionInfo))
    {
        End(slot, kInternalError, ::GetLastError());
        return;
    }
    slot.result.stored = source.GetPosition64();
    slot.result.compressionInfo = compressionInfo;
    slot.result.encryptionInfo = encryptionInfo;
    // Closed before the owner hears of the end: the file is free once it is written.
    source.Close();
    End(slot, kFinished, 0);
}

// Both stages copy unchanged: the file's bytes are the stream, read straight into the pieces.
void CFileConvertPool::CopyStraight(Worker& worker, Slot& slot, CFileEx& source)
{
    ULONGLONG left = slot.result.length;
    ULONGLONG done = 0;
    while (left > 0)
    {
        Pause();
        const DWORD wanted = left < kPieceSize ? static_cast<DWORD>(left) : static_cast<DWORD>(kPieceSize);
        DWORD got = 0;
        try
        {
            while (got < wanted)
            {
                const UINT read = source.Read(worker.staging + got, wanted - got);
                if (read == 0)
                    break;
                got += read;
            }
        }
        catch (CFileException* e)
        {
            const DWORD error = static_cast<DWORD>(e->m_lOsError);
            e->Delete();
            End(slot, kConvertFailed, error);
            return;
        }
        // The file is shorter than it was at the open: the stream cannot be whole.
        if (got == 0)
        {
            End(slot, kConvertFailed, ERROR_HANDLE_EOF);
            return;
        }
        Emit(worker, slot, got);
        left -= got;
        done += got;
        ::InterlockedExchange(&slot.readKiB, KiBOf(done));
    }
    slot.result.stored = done;
    source.Close();
    End(slot, kFinished, 0);
}

void CFileConvertPool::Emit(Worker& worker, Slot& slot, DWORD size)
{
    Piece piece;
    piece.size = size;
    if (size == kPieceSize)
    {
        piece.data = worker.staging;
        worker.staging = NULL;
    }
    else
    {
        piece.data = AllocateMemory(size);
        memcpy(piece.data, worker.staging, size);
    }
    ::EnterCriticalSection(&m_lock);
    while (!m_stop && m_inFlight + size > m_budget && !(IsHead(slot) && slot.pieces.empty()))
        ::SleepConditionVariableCS(&m_room, &m_lock, INFINITE);
    if (m_stop)
    {
        ::LeaveCriticalSection(&m_lock);
        FreePiece(piece);
        throw Stopped();
    }
    slot.pieces.push_back(piece);
    m_inFlight += size;
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_owner);
    if (worker.staging == NULL)
        worker.staging = TakeBuffer();
}

void CFileConvertPool::End(Slot& slot, int outcome, DWORD error)
{
    ::EnterCriticalSection(&m_lock);
    slot.outcome = outcome;
    slot.result.error = error;
    slot.state = kEnded;
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_owner);
}

BOOL CFileConvertPool::IsHead(const Slot& slot) const
{
    return &m_slots[m_taken % m_slots.size()] == &slot;
}

unsigned char* CFileConvertPool::TakeBuffer()
{
    ::EnterCriticalSection(&m_lock);
    unsigned char* buffer = NULL;
    if (!m_spare.empty())
    {
        buffer = m_spare.back();
        m_spare.pop_back();
    }
    ::LeaveCriticalSection(&m_lock);
    return buffer != NULL ? buffer : AllocateMemory(kPieceSize);
}

void CFileConvertPool::FreePiece(const Piece& piece)
{
    if (piece.size == kPieceSize)
    {
        ::EnterCriticalSection(&m_lock);
        const bool kept = m_spare.size() < m_spareLimit;
        if (kept)
            m_spare.push_back(piece.data);
        ::LeaveCriticalSection(&m_lock);
        if (kept)
            return;
    }
    FreeMemory(piece.data);
}

unsigned char* CFileConvertPool::AllocateMemory(size_t size)
{
    void* block = m_heap != NULL ? ::HeapAlloc(m_heap, 0, size) : NULL;
    if (block == NULL)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(block);
}

void CFileConvertPool::FreeMemory(unsigned char* block)
{
    if (block != NULL && m_heap != NULL)
        ::HeapFree(m_heap, 0, block);
}
