/*
 * Converts files on several threads and hands the output to one owner thread in the order of the
 * requests. Request fills a slot of a ring, a worker claims it in Run, Convert opens the file and
 * chooses a way to convert it, and Emit queues the output as pieces. The owner deals with the
 * oldest slot alone: it takes pieces until an outcome comes, returns each through ReleasePiece and
 * calls Drop to reach the next file. One lock guards the queues, states and byte counts, and a
 * byte budget holds the workers back while the owner is slow.
 */
#include "FileConvertPool.h"

#include <process.h>
#include <string.h>
#include <new>
#include <zlib.h>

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
// The ring has 32 slots per thread but at least 64: one or two threads get 64, four get 128.
const int kMinimumSlots = 64;
// A converting thread needs little stack.
const unsigned kStackSize = 512 * 1024;

// Keeps the progress figure within a LONG: 5 MiB gives 5120, and anything from 2 TiB up stays at
// 0x7FFFFFFF instead of turning negative.
LONG KiBOf(ULONGLONG bytes)
{
    const ULONGLONG value = bytes / 1024;
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(value);
}
}

CFileConvertPool::Worker::Worker()
    : compression(NULL), encryption(NULL), middle(NULL), staging(NULL), deflater(NULL), pool(NULL), thread(NULL)
{
}

// The staging buffer comes from the pool's heap, so a worker has to be destroyed before that heap.
// deflateEnd frees what zlib allocated inside the stream; the z_stream itself was made with new.
CFileConvertPool::Worker::~Worker()
{
    if (deflater != NULL)
    {
        deflateEnd(deflater);
        delete deflater;
    }
    delete[] middle;
    if (staging != NULL)
        pool->FreeMemory(staging);
}

// The heap may grow without a fixed maximum. If it cannot be created, AllocateMemory throws, and
// Start then returns FALSE because no thread was started.
CFileConvertPool::CFileConvertPool()
    : m_requested(0), m_claimed(0), m_taken(0), m_budget(0), m_inFlight(0), m_spareLimit(0), m_blockWindow(0),
      m_blockLimit(0), m_blocksHeld(0), m_blocked(false), m_straight(false), m_stop(false),
      m_job(NULL), m_heap(::HeapCreate(0, 0, 0))
{
    ::InitializeCriticalSection(&m_lock);
    ::InitializeConditionVariable(&m_work);
    ::InitializeConditionVariable(&m_room);
    ::InitializeConditionVariable(&m_owner);
    ::InitializeConditionVariable(&m_blockDone);
}

// The order matters: the threads are stopped and joined first, then the workers and the buffers go
// back to the heap, and the heap goes last. Pieces the owner has taken must be released before
// this, as their memory ends with the heap.
CFileConvertPool::~CFileConvertPool()
{
    ::EnterCriticalSection(&m_lock);
    // Set under the lock, so that a worker that has just tested the flag is already asleep when
    // the wake comes and cannot miss it.
    m_stop = true;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_work);
    ::WakeAllConditionVariable(&m_room);
    ::WakeAllConditionVariable(&m_blockDone);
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
    for (unsigned char* buffer : m_spareBlocks)
        FreeMemory(buffer);
    if (m_heap != NULL)
        ::HeapDestroy(m_heap);
    ::DeleteCriticalSection(&m_lock);
}

// Each worker gets its own chain, since converters keep state from one call to the next. The
// worker also holds the chain itself, because the two pointers are taken from its entries. One
// converter serving both stages is refused: compression and encryption run in turn on the same
// data and need separate states.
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

// Returns TRUE as soon as one thread runs, even if fewer than asked for could be started. All
// workers are built before the first thread starts, so a failure while building leaves nothing
// running.
BOOL CFileConvertPool::Start(int threads, int compressionKind, int encryptionKind, const void* key,
                             unsigned keyLength, ULONGLONG budget, const CommonThreadClass* job)
{
    if (threads < 1)
        threads = 1;
    m_job = job;
    m_budget = budget;
    // Enough spare buffers for a whole budget of full pieces and one staging buffer per thread: a
    // budget of 10 pieces with 4 threads keeps up to 14. Buffers beyond that go back to the heap.
    m_spareLimit = static_cast<size_t>(budget / kPieceSize) + threads;
    m_straight = compressionKind == kConvertKindNoCompression && encryptionKind == kConvertKindNoEncryption;
    m_blocked = compressionKind == kConvertKindZlib;
    // Enough blocks for every thread to compress one while the finished ones wait for their
    // file's thread; the count decides only who compresses what, never the stream.
    m_blockWindow = static_cast<unsigned>(threads) * 3 / 2 + 2;
    // The window bounds the blocks of one file, the limit those of all files together. Both are 8
    // for 4 threads (4 * 3 / 2 + 2) and 3 for a single one.
    m_blockLimit = m_blockWindow;
    try
    {
        // Made anew, in place: a slot holds an atomic and is never moved.
        std::vector<Slot>(threads * kSlotsPerThread > kMinimumSlots ? threads * kSlotsPerThread : kMinimumSlots)
            .swap(m_slots);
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
        // Reserved ahead so that push_back cannot throw after a thread has started, which would
        // destroy a worker its thread is still using.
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
            // The threads already running carry on alone; the workers without a thread are freed
            // with the local vector.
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

// The counters only grow, and a counter modulo the ring size gives its slot. With 64 slots, 70
// requested and 6 taken, the ring is full. No lock is needed on the owner's thread, as Request and
// Drop alone change these two counters.
BOOL CFileConvertPool::HasRoom() const
{
    return !m_threads.empty() && m_requested - m_taken < m_slots.size();
}

// The caller must have seen HasRoom return TRUE, or a slot still in use would be overwritten. The
// fields can be filled without the lock because no worker looks at the slot until m_requested has
// grown.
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

// The tag belongs to the oldest file, the one that the Wait and Get calls and Drop refer to. It is
// left unchanged when nothing is pending.
BOOL CFileConvertPool::HasPending(int& tag) const
{
    if (m_requested == m_taken)
        return FALSE;
    tag = m_slots[m_taken % m_slots.size()].tag;
    return TRUE;
}

// Waits for the wanted event or the end of the oldest file, and returns kWaiting when the time is
// up; with 0 ms it merely looks. At least one file must be pending.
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
        // The unsigned subtraction stays right when the tick count wraps. A wake without the
        // wanted event only shortens the rest: after 30 of 100 ms, the next sleep lasts at most
        // 70.
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= ms)
        {
            ::LeaveCriticalSection(&m_lock);
            return kWaiting;
        }
        ::SleepConditionVariableCS(&m_owner, &m_lock, ms - waited);
    }
    // What was asked for comes before the outcome. A file may have ended, even in failure, with
    // pieces still queued; the owner gets those first and hears of the end only when the queue is
    // empty.
    int result = slot.outcome;
    if (wanted == kOpened && slot.opened)
        result = kOpened;
    else if (wanted == kPiece && !slot.pieces.empty())
        result = kPiece;
    ::LeaveCriticalSection(&m_lock);
    return result;
}

// The length is meaningful when kOpened is returned, which also happens if the file has already
// ended by then. Until the open it is the 0 that Request set.
int CFileConvertPool::WaitOpened(DWORD ms, ULONGLONG& length)
{
    const int result = WaitOldest(ms, kOpened);
    length = m_slots[m_taken % m_slots.size()].result.length;
    return result;
}

// Leaving the lock between the wait and the removal does no harm, because workers only append
// pieces. The piece counts against the budget until ReleasePiece, so the owner has to give it
// back.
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
    // The buffer is returned before the count drops, so a worker that gets room can find it among
    // the spare ones. All waiters are woken because their pieces differ in size and not each of
    // them may fit.
    FreePiece(piece);
    ::EnterCriticalSection(&m_lock);
    m_inFlight -= piece.size;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_room);
}

// Workers update this figure without the lock, and it is read the same way: it serves to show
// progress and may lag a little.
int CFileConvertPool::GetReadKiB() const
{
    ASSERT(m_requested != m_taken);
    return m_slots[m_taken % m_slots.size()].readKiB;
}

// Refers to the slot itself, so it has to be read or copied before Drop, after which a new Request
// may reuse the slot. The values are final once an outcome has been returned.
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

// Allowed only after the oldest file has ended. Pieces the owner never took, for example after it
// gave up on the file, are taken off the budget here. They are freed after the lock is left, so
// the workers need not wait for the heap.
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

// The lock is held at the top of every round and given up only while sleeping, compressing a block
// or converting a file.
void CFileConvertPool::Run(Worker& worker)
{
    ::EnterCriticalSection(&m_lock);
    for (;;)
    {
        // While the job is on hold no new file is claimed, but queued blocks are still compressed.
        // With files waiting, the sleep is cut to 10 ms because the end of a hold does not signal
        // m_work; without any, the thread sleeps until it is woken.
        while (!m_stop && m_blockQueue.empty()
               && (m_claimed == m_requested || (m_job != NULL && m_job->GetHold())))
            ::SleepConditionVariableCS(&m_work, &m_lock, m_claimed == m_requested ? INFINITE : 10);
        if (m_stop)
            break;
        // The blocks of a big file first: its thread waits for them.
        if (RunWaitingBlock(worker))
            continue;
        // With no block to run, the wait above ends only if a file is unclaimed, so this slot is
        // valid. Files are claimed in the order of the requests, so the oldest one is never left
        // behind a newer one.
        Slot& slot = m_slots[m_claimed % m_slots.size()];
        ++m_claimed;
        slot.state = kRunning;
        ::LeaveCriticalSection(&m_lock);
        Convert(worker, slot);
        ::EnterCriticalSection(&m_lock);
    }
    ::LeaveCriticalSection(&m_lock);
}

// The point where a hold takes effect and where a stop leaves the file by way of an exception. It
// is called without the lock, so a held worker does not block the owner.
void CFileConvertPool::Pause()
{
    if (!WaitOutJobHold(m_job, m_stop))
        throw Stopped();
}

// No exception may leave this method: each is turned into an End, since the owner would otherwise
// wait for this slot without result.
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
        // The length is set together with the flag, so an owner that sees the file opened also
        // sees its length.
        slot.result.length = length;
        slot.opened = true;
        slot.state = kOpen;
        ::LeaveCriticalSection(&m_lock);
        ::WakeConditionVariable(&m_owner);
        if (m_straight)
            CopyStraight(worker, slot, source);
        else if (m_blocked && length >= kBlockedStreamMinimum)
            CompressInBlocks(worker, slot, source);
        else
            ConvertThroughChain(worker, slot, source);
    }
    catch (Stopped&)
    {
        End(slot, kFailed, ERROR_CANCELLED);
    }
    catch (CMemoryException* e)
    {
        // CMemoryException and CFileException derive from CException, so their handlers have to
        // stand before the general one.
        e->Delete();
        End(slot, kNoMemory, ERROR_NOT_ENOUGH_MEMORY);
    }
    catch (std::bad_alloc&)
    {
        End(slot, kNoMemory, ERROR_NOT_ENOUGH_MEMORY);
    }
    catch (CFileException* e)
    {
        const DWORD error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ::GetLastError();
        e->Delete();
        End(slot, kFailed, error);
    }
    catch (CException* e)
    {
        // The system's error is read before the exception is freed, which may change it.
        const DWORD error = ::GetLastError();
        e->Delete();
        End(slot, kFailed, error);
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

// Compression reads the file into the worker's middle buffer, and encryption turns that into the
// staging buffer, which leaves as a piece whenever it is full. The converters report their fill
// through the addresses of buffered and staged, so both variables must live as long as the loops.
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
        // Compresses until the middle buffer is full or the file is at its end, with a chance to
        // stop between the rounds.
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
        // The bar follows big files; a file read whole in one round needs no position.
        if (r1 != C::kFinished)
            slot.readKiB = KiBOf(source.GetPosition64());
        // Compression reads the file by itself, so a call for input here is an error. The last
        // argument tells encryption whether more data follows this buffer.
        if (r1 == C::kNeedInput
            || !encryption->SetInputMemory(worker.middle, static_cast<LONGLONG>(buffered), r1 == C::kOutputFull))
        {
            End(slot, kInternalError, ::GetLastError());
            return;
        }
        // Encryption must use up the middle buffer before compression writes into it again, hence
        // the inner loop until it asks for input or finishes.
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
                // Emit gives a full staging buffer away and puts another in its place, so
                // encryption has to be told the new address.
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
    // Counts the bytes read from the source, not the size of the converted output. It must be
    // taken before the file is closed.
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
    // The length found at the open bounds the copy, so bytes appended later are left out. An empty
    // file skips the loop and ends without a piece.
    ULONGLONG left = slot.result.length;
    ULONGLONG done = 0;
    while (left > 0)
    {
        Pause();
        const DWORD wanted = left < kPieceSize ? static_cast<DWORD>(left) : static_cast<DWORD>(kPieceSize);
        DWORD got = 0;
        try
        {
            // Read may return less than asked for. Filling the buffer keeps all pieces but the
            // last at full size, and full pieces are passed on without a copy.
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
            // Caught here because Convert would report the same exception as kFailed instead of
            // kConvertFailed.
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
        slot.readKiB = KiBOf(done);
    }
    slot.result.stored = done;
    source.Close();
    End(slot, kFinished, 0);
}

// Takes a big file's blocks out of the queue and waits for its running ones, whichever way its
// thread leaves the file; then gives the memory back.
class CFileConvertPool::BlockFileGuard
{
public:
    BlockFileGuard(CFileConvertPool& pool, BlockFile& file) : m_pool(pool), m_file(file) {}
    ~BlockFileGuard()
    {
        // Must come first: until it returns, other threads may be reading and writing the memory
        // released below.
        m_pool.WithdrawBlocks(m_file);
        ::EnterCriticalSection(&m_pool.m_lock);
        for (Block& block : m_file.ring)
        {
            if (block.memory == NULL)
                continue;
            // A file holding no block may pass the limit by one, so the limit plus one per thread
            // is the most that can be held at a time.
            if (m_pool.m_spareBlocks.size() < m_pool.m_blockLimit + m_pool.m_threads.size())
            {
                m_pool.m_spareBlocks.push_back(block.memory);
                // Cleared so that the loop below does not free a buffer that now belongs to the
                // spare list.
                block.memory = NULL;
            }
        }
        ::LeaveCriticalSection(&m_pool.m_lock);
        for (Block& block : m_file.ring)
            m_pool.FreeMemory(block.memory);
    }

private:
    CFileConvertPool& m_pool;
    BlockFile& m_file;
};

// Once its queued blocks are removed, no further block of this file can start, so the running
// count can only fall to 0. A file given up halfway still holds blocks that were never joined;
// their share of the limit is returned, and threads waiting to read are woken.
void CFileConvertPool::WithdrawBlocks(BlockFile& file)
{
    ::EnterCriticalSection(&m_lock);
    for (std::deque<Block*>::iterator it = m_blockQueue.begin(); it != m_blockQueue.end();)
    {
        if ((*it)->file == &file)
            it = m_blockQueue.erase(it);
        else
            ++it;
    }
    while (file.running > 0)
        ::SleepConditionVariableCS(&m_blockDone, &m_lock, INFINITE);
    m_blocksHeld -= file.held;
    file.held = 0;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_blockDone);
}

// Two kinds of threads can take the block: idle ones sleeping on m_work, and those of other big
// files sleeping on m_blockDone.
void CFileConvertPool::QueueBlock(Block& block)
{
    ::EnterCriticalSection(&m_lock);
    block.state = kBlockQueued;
    m_blockQueue.push_back(&block);
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_work);
    ::WakeAllConditionVariable(&m_blockDone);
}

// Called with the lock held and returns with it held, but leaves it while compressing, so callers
// must look at shared state again afterwards. The block may belong to any file; counting it as
// running before the lock is left keeps that file's guard from freeing it.
BOOL CFileConvertPool::RunWaitingBlock(Worker& worker)
{
    if (m_blockQueue.empty())
        return FALSE;
    Block& block = *m_blockQueue.front();
    m_blockQueue.pop_front();
    block.state = kBlockRunning;
    ++block.file->running;
    ::LeaveCriticalSection(&m_lock);
    CompressBlock(worker, block);
    ::EnterCriticalSection(&m_lock);
    return TRUE;
}

// Raw deflate at the default level with the stream's window, so the joined blocks are what one
// zlib stream may hold; a block that is not the last ends on a byte boundary with an empty stored
// block, so the next one can follow it.
void CFileConvertPool::CompressBlock(Worker& worker, Block& block)
{
    int failure = kConvertFailed;
    bool done = false;
    // The compressor is made at a worker's first block and reused for later ones. The allocation
    // must not throw: the running count is lowered at the end of this method, and the file's guard
    // would wait for it forever.
    if (worker.deflater == NULL)
    {
        z_stream* stream = new (std::nothrow) z_stream();
        if (stream != NULL
            && deflateInit2(stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        {
            delete stream;
            stream = NULL;
        }
        worker.deflater = stream;
    }
    z_stream* stream = worker.deflater;
    // Setting the end of the preceding block as dictionary lets matches reach back across the
    // border, as they would in one continuous stream. The reset clears whatever the previous block
    // left behind.
    if (stream == NULL)
        failure = kNoMemory;
    else if (deflateReset(stream) == Z_OK
             && (block.dictionary == 0 || deflateSetDictionary(stream, block.Input(), block.dictionary) == Z_OK))
    {
        stream->next_in = block.Input() + block.dictionary;
        stream->avail_in = block.length;
        // Two bytes in front and four at the end stay free, so the joining thread can add the
        // stream's header and checksum in place.
        stream->next_out = block.Output() + 2;
        stream->avail_out = kBlockOutputRoom - 2 - 4;
        const int result = deflate(stream, block.last ? Z_FINISH : Z_SYNC_FLUSH);
        // After a sync flush, a full output buffer could mean that more output is pending, so a
        // block that is not the last counts as done only with room left over.
        done = stream->avail_in == 0 && (block.last ? result == Z_STREAM_END : result == Z_OK && stream->avail_out > 0);
        block.outputLength = static_cast<DWORD>(stream->next_out - (block.Output() + 2));
        // Covers the block's own bytes without the dictionary, which already counts in the block
        // before.
        block.adler = adler32(adler32(0, Z_NULL, 0), block.Input() + block.dictionary, block.length);
    }
    ::EnterCriticalSection(&m_lock);
    // The block must not be touched after this section: with the running count lowered, its file's
    // thread may reuse or free it.
    block.state = done ? kBlockDone : kBlockFailed;
    block.failure = failure;
    --block.file->running;
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_blockDone);
}

// Feeds one block's output to encryption and returns when it is used up. What does not fill a
// piece stays in the staging buffer, with staged carried from call to call. On FALSE the slot has
// already been ended and the caller only has to return.
BOOL CFileConvertPool::Encipher(Worker& worker, Slot& slot, const unsigned char* data, DWORD size, BOOL continues,
                                ULONGLONG& staged)
{
    typedef CConvertDataBaseClass C;
    C* encryption = worker.encryption;
    if (!encryption->SetInputMemory(data, static_cast<LONGLONG>(size), continues))
    {
        End(slot, kInternalError, ::GetLastError());
        return FALSE;
    }
    for (;;)
    {
        const int result = encryption->ConvertData();
        if (result == C::kFailed)
        {
            End(slot, kConvertFailed, ::GetLastError());
            return FALSE;
        }
        if (result == C::kOutputFull)
        {
            Emit(worker, slot, static_cast<DWORD>(staged));
            if (!encryption->SetOutputMemory(worker.staging, kPieceSize, &staged))
            {
                End(slot, kInternalError, ::GetLastError());
                return FALSE;
            }
            Pause();
            continue;
        }
        if (result == C::kFinished || result == C::kNeedInput)
            return TRUE;
    }
}

// The file's thread reads the blocks, queues them for any thread, compresses waiting blocks
// itself while its next one is not done, and joins the done ones in order: the stream's header,
// the blocks, the Adler-32 of the whole file combined from the blocks'.
void CFileConvertPool::CompressInBlocks(Worker& worker, Slot& slot, CFileEx& source)
{
    // The compression converter converts nothing on this path, but it is reset because its encode
    // information is asked for at the end.
    int context = 0;
    ULONGLONG staged = 0;
    if (!worker.compression->Reset(&context) || !worker.encryption->Reset(&context) || !worker.encryption->ClearInput()
        || !worker.encryption->SetOutputMemory(worker.staging, kPieceSize, &staged))
    {
        End(slot, kInternalError, ::GetLastError());
        return;
    }
    BlockFile file;
    file.held = 0;
    file.running = 0;
    // Declared after the file, so it is destroyed before it: the ring has to outlive the threads
    // working on its blocks.
    BlockFileGuard guard(*this, file);
    const ULONGLONG length = slot.result.length;
    const unsigned window = m_blockWindow;
    Block empty = {};
    empty.file = &file;
    file.ring.assign(window, empty);
    // Block n lies at place n % window, and read never exceeds consumed + window. With a window of
    // 8, block 9 goes to place 1, after block 1 has been joined.
    unsigned read = 0, consumed = 0;
    bool ended = false;
    ULONGLONG total = 0;
    uLong adler = adler32(0, Z_NULL, 0);
    for (;;)
    {
        Pause();
        Block* next = consumed < read ? &file.ring[consumed % window] : NULL;
        ::EnterCriticalSection(&m_lock);
        const int state = next != NULL ? next->state : kBlockFree;
        // A file that holds no block may read one even at the shared limit. Otherwise it could be
        // kept waiting by other files whose own output waits for the budget.
        const bool mayRead = !ended && read < consumed + window && (file.held == 0 || m_blocksHeld < m_blockLimit);
        if (mayRead && state != kBlockDone && state != kBlockFailed)
        {
            // The place is taken under the same lock as the test, so two files cannot both claim
            // the last one.
            ++file.held;
            ++m_blocksHeld;
            file.ring[read % window].state = kBlockHeld;
        }
        ::LeaveCriticalSection(&m_lock);
        if (state == kBlockFailed)
        {
            End(slot, next->failure, next->failure == kNoMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
            return;
        }
        if (state == kBlockDone)
        {
            // Works out the checksum of the joined data from both sums and the length of the
            // second part, so the order of the blocks matters.
            adler = adler32_combine(adler, next->adler, static_cast<z_off_t>(next->length));
            unsigned char* begin = next->Output() + 2;
            DWORD size = next->outputLength;
            if (consumed == 0)
            {
                // The header deflateInit writes for the default level and window.
                begin -= 2;
                begin[0] = 0x78;
                begin[1] = 0x9C;
                size += 2;
            }
            if (next->last)
            {
                // The checksum goes out with its highest byte first: 0x11223344 becomes 11 22 33
                // 44.
                for (int shift = 24; shift >= 0; shift -= 8)
                    begin[size++] = static_cast<unsigned char>(adler >> shift);
            }
            if (!Encipher(worker, slot, begin, size, !next->last, staged))
                return;
            ::EnterCriticalSection(&m_lock);
            // Only now may the place be read into again, since encryption has used up the output.
            // The memory stays with the place for the next block.
            next->state = kBlockFree;
            --file.held;
            --m_blocksHeld;
            ::LeaveCriticalSection(&m_lock);
            ::WakeAllConditionVariable(&m_blockDone);
            ++consumed;
            if (next->last)
                break;
            continue;
        }
        if (mayRead)
        {
            Block& block = file.ring[read % window];
            if (block.memory == NULL)
            {
                ::EnterCriticalSection(&m_lock);
                if (!m_spareBlocks.empty())
                {
                    block.memory = m_spareBlocks.back();
                    m_spareBlocks.pop_back();
                }
                ::LeaveCriticalSection(&m_lock);
                if (block.memory == NULL)
                    block.memory = AllocateMemory(kBlockInputRoom + kBlockOutputRoom);
            }
            block.dictionary = 0;
            if (read > 0)
            {
                // This block may still be compressing or may already be joined. Either way its
                // input stays unchanged until its place is reused, window - 1 blocks after the
                // current one, so the tail can be copied without the lock.
                const Block& before = file.ring[(read - 1) % window];
                block.dictionary = kDictionarySize;
                memcpy(block.Input(), before.Input() + before.dictionary + before.length - kDictionarySize,
                       kDictionarySize);
            }
            // The file is read to its length at the open, as the one-thread stream reads it.
            const DWORD wanted = length - total < kBlockSize ? static_cast<DWORD>(length - total)
                                                             : static_cast<DWORD>(kBlockSize);
            DWORD got = 0;
            try
            {
                while (got < wanted)
                {
                    const UINT n = source.Read(block.Input() + block.dictionary + got, wanted - got);
                    if (n == 0)
                        break;
                    got += n;
                }
            }
            catch (CFileException* e)
            {
                const DWORD error = static_cast<DWORD>(e->m_lOsError);
                e->Delete();
                // The block is counted as held but was never queued; the guard corrects the count
                // on return.
                End(slot, kConvertFailed, error);
                return;
            }
            // The file is shorter than it was at the open: the stream cannot be whole.
            if (got < wanted)
            {
                End(slot, kConvertFailed, ERROR_HANDLE_EOF);
                return;
            }
            block.length = got;
            total += got;
            // Everything must be set before QueueBlock, as another thread may then start on the
            // block. If the length is an exact multiple of kBlockSize, the final full block is
            // marked as last and no empty one follows.
            block.last = total == length;
            slot.readKiB = KiBOf(total);
            QueueBlock(block);
            ++read;
            ended = block.last;
            continue;
        }
        // Nothing to read or join: compress a waiting block, or wait for one to be done.
        ::EnterCriticalSection(&m_lock);
        // The state is read again because it may have changed since the top of the loop, and a
        // thread that slept on a finished block could miss its wake. Without a next block, this
        // file is waiting for others to give up their places.
        if (!RunWaitingBlock(worker) && !m_stop && (next == NULL || next->state == kBlockQueued
                                                    || next->state == kBlockRunning))
        {
            const bool canRead = !ended && read < consumed + window && (file.held == 0 || m_blocksHeld < m_blockLimit);
            if (!canRead)
                ::SleepConditionVariableCS(&m_blockDone, &m_lock, INFINITE);
        }
        ::LeaveCriticalSection(&m_lock);
    }
    if (staged > 0)
        Emit(worker, slot, static_cast<DWORD>(staged));
    DWORD compressionInfo = 0, encryptionInfo = 0;
    if (!worker.compression->GetEncodeInfo(&compressionInfo) || !worker.encryption->GetEncodeInfo(&encryptionInfo))
    {
        End(slot, kInternalError, ::GetLastError());
        return;
    }
    slot.result.stored = total;
    slot.result.compressionInfo = compressionInfo;
    slot.result.encryptionInfo = encryptionInfo;
    source.Close();
    End(slot, kFinished, 0);
}

void CFileConvertPool::Emit(Worker& worker, Slot& slot, DWORD size)
{
    Piece piece;
    piece.size = size;
    // A full staging buffer is handed over as it is. A smaller rest is copied to memory of its own
    // size, which leaves the staging buffer with the worker.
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
    // Workers wait while the piece would exceed the budget, except when the oldest file has
    // nothing queued. The owner takes pieces from that file alone, so if newer files had filled
    // the budget, neither side could go on without this exception.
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
    // Fetched after the piece is queued: if memory runs out here, the piece still belongs to the
    // slot and is freed with it.
    if (worker.staging == NULL)
        worker.staging = TakeBuffer();
}

// The outcome, error and state change together, so the owner never sees an ended file with an old
// outcome. The worker must not write to the slot afterwards, as it may already serve another
// request.
void CFileConvertPool::End(Slot& slot, int outcome, DWORD error)
{
    ::EnterCriticalSection(&m_lock);
    slot.outcome = outcome;
    slot.result.error = error;
    slot.state = kEnded;
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_owner);
}

// Needs the lock, since Drop moves m_taken. Comparing addresses works because slots never move
// once the threads run.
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

// The size alone tells where a buffer goes: full ones are interchangeable and kept for TakeBuffer
// up to the limit, others return to the heap. The bytes in flight are left to the caller.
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

// Reports failure as bad_alloc, which Convert turns into kNoMemory. The heap was created with
// serialization on, so several threads may call this at once.
unsigned char* CFileConvertPool::AllocateMemory(size_t size)
{
    void* block = m_heap != NULL ? ::HeapAlloc(m_heap, 0, size) : NULL;
    if (block == NULL)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(block);
}

// Accepts NULL, which BlockFileGuard relies on for places that were never used or whose buffer was
// kept.
void CFileConvertPool::FreeMemory(unsigned char* block)
{
    if (block != NULL && m_heap != NULL)
        ::HeapFree(m_heap, 0, block);
}
