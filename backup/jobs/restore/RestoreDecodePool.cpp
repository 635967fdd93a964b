/*
 * Decodes submitted files on a group of worker threads that take tasks from one locked queue. A
 * worker decodes a task into a temporary file, seals it and, when asked, renames it to its target,
 * then marks the task done and wakes the owner. m_lock guards the queue, the close rounds and the
 * done mark; m_work wakes the workers and m_owner the submitting thread. The queue holds plain
 * pointers, so a submitted task must live until it is done or Stop has returned. Holds and stops
 * reach a running decode through Step, which calls Pause.
 */
#include "RestoreDecodePool.h"
#include <process.h>
#include <limits.h>
#include <new>
#include "CommonThreadClass.h"
#include "DataBlockInfoClass.h"
#include "FileInfoClass.h"
#include "FileSystem.h"
#include "JobHold.h"
#include "RestoreEntryFailure.h"
#include "RestoreFileDecoder.h"
#include "RestoreFilePlacement.h"
#include "RestoreTemporaryFiles.h"

namespace
{
const unsigned kDecoderStackSize = 256 * 1024;
// Volumes a thread keeps open: small files follow each other in one volume, a large file spans a few.
const size_t kOpenVolumes = 4;

// The task's progress is a 32-bit LONG, so bytes are counted in tenths: 30,000,000,000 bytes make
// 3,000,000,000 tenths, which is above LONG_MAX (2,147,483,647) and is held there.
LONG ClampTenths(ULONGLONG bytes)
{
    const ULONGLONG tenths = bytes / 10;
    return tenths > static_cast<ULONGLONG>(LONG_MAX) ? LONG_MAX : static_cast<LONG>(tenths);
}
}

struct CRestoreDecodePool::Worker
{
    explicit Worker(const TemporaryMemoryClass<char*>* keyMaterial)
        : decoder(keyMaterial), pool(NULL), thread(NULL), closeRound(0)
    {
    }

    CRestoreFileDecoder decoder;
    // The volumes this thread has open, the most recently used first.
    std::deque<std::pair<CString, std::unique_ptr<CFileEx>>> volumes;
    CRestoreDecodePool* pool;
    HANDLE thread;
    unsigned closeRound;
};

// A task's volumes through the thread's open files; each step heeds the hold and the stop.
class CRestoreDecodePool::VolumeSource : public CRestoreFileDecoder::Host
{
public:
    VolumeSource(CRestoreDecodePool& pool, Worker& worker, Task& task) : m_pool(pool), m_worker(worker), m_task(task) {}

    // The list is kept in order of use: with A, B, C, D open, a request for C gives C, A, B, D,
    // and a new volume E then drops D. The worker keeps ownership of the returned file.
    CFileEx* GetVolume(int index, const CDataBlockInfoClass&) override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_task.volumes.size())
            FailRestoreEntry(ERROR_INVALID_DATA);
        const CString& path = m_task.volumes[index];
        auto& open = m_worker.volumes;
        for (auto it = open.begin(); it != open.end(); ++it)
        {
            if (it->first == path)
            {
                if (it != open.begin())
                {
                    std::pair<CString, std::unique_ptr<CFileEx>> used(std::move(*it));
                    open.erase(it);
                    open.push_front(std::move(used));
                }
                return open.front().second.get();
            }
        }
        std::unique_ptr<CFileEx> file(new CFileEx);
        CFileException error;
        if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
            FailRestoreEntry(static_cast<DWORD>(error.m_lOsError));
        // Dropped only after the new volume has opened, so a failed open leaves the list as it
        // was.
        if (open.size() >= kOpenVolumes)
            open.pop_back();
        open.push_front(std::make_pair(path, std::move(file)));
        return open.front().second.get();
    }

    void Step(ULONGLONG done) override
    {
        m_pool.Pause();
        m_task.doneTenths = ClampTenths(done);
    }

private:
    CRestoreDecodePool& m_pool;
    Worker& m_worker;
    Task& m_task;
};

CRestoreDecodePool::Task::~Task()
{
    // The handle is closed before the delete, and Abort closes it without throwing, as a
    // destructor needs.
    if (temporary.m_hFile != CFile::hFileNull)
        temporary.Abort();
    if (!temporaryPath.IsEmpty())
    {
        const DWORD kept = ::GetLastError();
        ForceDeleteFile(temporaryPath);
        ::SetLastError(kept);
    }
}

CRestoreDecodePool::CRestoreDecodePool() : m_closeRound(0), m_job(NULL), m_stop(false)
{
    ::InitializeCriticalSection(&m_lock);
    ::InitializeConditionVariable(&m_work);
    ::InitializeConditionVariable(&m_owner);
}

CRestoreDecodePool::~CRestoreDecodePool()
{
    Stop();
    ::DeleteCriticalSection(&m_lock);
}

BOOL CRestoreDecodePool::Start(int threads, const TemporaryMemoryClass<char*>* keyMaterial,
                               const CommonThreadClass* job)
{
    if (threads < 1)
        threads = 1;
    m_job = job;
    m_stop = false;
    for (int i = 0; i < threads; ++i)
    {
        std::unique_ptr<Worker> worker(new Worker(keyMaterial));
        worker->pool = this;
        const uintptr_t thread =
            _beginthreadex(NULL, kDecoderStackSize, &ThreadEntry, worker.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
        // The threads already running are kept; a pool with fewer threads than asked for still
        // counts as started.
        if (thread == 0)
            break;
        worker->thread = reinterpret_cast<HANDLE>(thread);
        m_threads.push_back(std::move(worker));
    }
    return !m_threads.empty();
}

void CRestoreDecodePool::Stop()
{
    ::EnterCriticalSection(&m_lock);
    m_stop = true;
    // Tasks still queued are dropped and never marked done; a running one ends at its next Pause,
    // or completes if it has no more steps.
    m_queue.clear();
    ::LeaveCriticalSection(&m_lock);
    ::WakeAllConditionVariable(&m_work);
    for (std::unique_ptr<Worker>& worker : m_threads)
    {
        ::WaitForSingleObject(worker->thread, INFINITE);
        ::CloseHandle(worker->thread);
    }
    m_threads.clear();
}

void CRestoreDecodePool::Submit(Task* task)
{
    // Reset before the queue holds the task, because from then on a worker may write both fields.
    task->m_done = 0;
    task->doneTenths = 0;
    ::EnterCriticalSection(&m_lock);
    m_queue.push_back(task);
    ::LeaveCriticalSection(&m_lock);
    ::WakeConditionVariable(&m_work);
}

BOOL CRestoreDecodePool::IsDone(const Task& task) const
{
    return task.m_done.load() != 0;
}

BOOL CRestoreDecodePool::WaitDone(const Task& task, DWORD ms)
{
    ::EnterCriticalSection(&m_lock);
    // Sleeps at most once: m_owner is also woken for other tasks, so this may return FALSE before
    // ms has passed and the caller has to ask again.
    if (!IsDone(task))
        ::SleepConditionVariableCS(&m_owner, &m_lock, ms);
    ::LeaveCriticalSection(&m_lock);
    return IsDone(task);
}

void CRestoreDecodePool::CloseVolumes()
{
    ::EnterCriticalSection(&m_lock);
    // A worker whose own round differs from this one clears its volumes: when the count goes from
    // 2 to 3, the wait lasts until each worker has stored 3. A busy worker gets there only after
    // its current task.
    const unsigned round = ++m_closeRound;
    ::WakeAllConditionVariable(&m_work);
    for (;;)
    {
        BOOL all = TRUE;
        for (const std::unique_ptr<Worker>& worker : m_threads)
            all = all && worker->closeRound == round;
        if (all || m_stop)
            break;
        ::SleepConditionVariableCS(&m_owner, &m_lock, INFINITE);
    }
    ::LeaveCriticalSection(&m_lock);
}

unsigned __stdcall CRestoreDecodePool::ThreadEntry(void* worker)
{
    Worker* self = static_cast<Worker*>(worker);
    self->pool->Run(*self);
    return 0;
}

void CRestoreDecodePool::Run(Worker& worker)
{
    for (;;)
    {
        ::EnterCriticalSection(&m_lock);
        for (;;)
        {
            if (m_stop)
            {
                ::LeaveCriticalSection(&m_lock);
                worker.volumes.clear();
                return;
            }
            // Checked before the queue, so the volumes are closed before another task is taken.
            if (worker.closeRound != m_closeRound)
            {
                worker.volumes.clear();
                worker.closeRound = m_closeRound;
                ::WakeAllConditionVariable(&m_owner);
                continue;
            }
            // The end of a hold does not signal m_work, so with tasks waiting the sleep below
            // lasts only 10 ms before the hold is looked at again.
            if (!m_queue.empty() && (m_job == NULL || !m_job->GetHold()))
                break;
            ::SleepConditionVariableCS(&m_work, &m_lock, m_queue.empty() ? INFINITE : 10);
        }
        Task* task = m_queue.front();
        m_queue.pop_front();
        ::LeaveCriticalSection(&m_lock);
        try
        {
            Decode(worker, *task);
        }
        catch (Stopped&)
        {
            worker.volumes.clear();
            return;
        }
        ::EnterCriticalSection(&m_lock);
        // Set after the outcome is written, so an owner that sees the mark may read the result;
        // set under the lock, so WaitDone cannot miss the wake between its check and its sleep.
        task->m_done = 1;
        ::LeaveCriticalSection(&m_lock);
        ::WakeAllConditionVariable(&m_owner);
    }
}

void CRestoreDecodePool::Pause() const
{
    if (!WaitOutJobHold(m_job, m_stop))
        throw Stopped();
}

void CRestoreDecodePool::Decode(Worker& worker, Task& task)
{
    try
    {
        if (task.temporaryPath.IsEmpty())
        {
            task.temporaryPath = task.temporaryFiles->CreateIn(task.temporaryFolder, task.temporary);
            if (task.temporaryPath.IsEmpty())
                FailRestoreEntryPlain();
        }
        VolumeSource source(*this, worker, task);
        worker.decoder.Decode(task.record, task.temporary, source);
        SealRestoredFile(task.temporary, task.record);
        if (!task.placeWhenDone)
        {
            task.outcome = Task::kDecoded;
            return;
        }
        // Without replace, a file that has appeared at the target since is left alone and the task
        // ends as kNameTaken, with the temporary file kept for the owner.
        if (!PutRestoredFileInPlace(task.temporary, task.path, FALSE, task.temporaryFolder.target.get()))
        {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            {
                task.outcome = Task::kNameTaken;
                return;
            }
            FailRestoreEntry(error);
        }
        // The file now bears the target's name; an empty path keeps ~Task from deleting anything.
        task.temporaryPath.Empty();
        task.temporary.Close();
        ApplyRestoredAttributes(task.path, task.record);
        task.outcome = Task::kPlaced;
    }
    catch (RestoreEntryFailure& failure)
    {
        task.outcome = Task::kFailed;
        task.error = failure.error;
    }
    catch (CFileException* e)
    {
        task.outcome = Task::kFailed;
        task.error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ERROR_GEN_FAILURE;
        e->Delete();
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        task.outcome = Task::kNoMemory;
    }
    catch (Stopped&)
    {
        throw;
    }
    catch (CException* e)
    {
        e->Delete();
        task.outcome = Task::kFailed;
        task.error = ERROR_GEN_FAILURE;
    }
    catch (std::bad_alloc&)
    {
        task.outcome = Task::kNoMemory;
    }
}
