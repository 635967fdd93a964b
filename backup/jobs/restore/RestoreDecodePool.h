#pragma once
#include <afx.h>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>
#include "FileEx.h"
#include "RestoreTemporaryFiles.h"
#include "TemporaryMemoryClass.h"

class CommonThreadClass;
class CFileInfoClass;

// Decodes the files of a restore on threads of its own, each file on one thread, into temporary
// files the threads make in the temporary folders the owner prepared. A file whose target name is free is put in place by its thread;
// the others wait, decoded, for the owner. Submissions, waits and the stop come from one thread,
// the owner's; while the job is on hold the threads decode nothing.
class CRestoreDecodePool
{
public:
    // One file: the owner fills the first members and submits it; once done, the rest is the
    // thread's result. Until then the owner leaves it as it is.
    class Task
    {
    public:
        enum Outcome
        {
            kPlaced,      // decoded, sealed and put in place under the target's name, attributes set
            kDecoded,     // decoded and sealed; the owner puts it in place
            kNameTaken,   // decoded and sealed, but a file of the name came meanwhile
            kFailed,      // error holds the Win32 error
            kNoMemory
        };

        Task() : record(NULL), placeWhenDone(FALSE), temporaryFiles(NULL), outcome(kFailed), error(0), doneTenths(0), m_done(0) {}
        // A temporary file still named goes with the task.
        ~Task();

        const CFileInfoClass* record;
        std::vector<CString> volumes;   // the full path of the volume of each data piece
        CString path;                   // the target
        BOOL placeWhenDone;             // nothing stood at the target when the entry was decided
        RestoreTemporaryFiles* temporaryFiles;
        RestoreTemporaryFiles::Folder temporaryFolder;   // the target's, prepared
        CString temporaryPath;          // empty until the file is made, and once it has the target's name
        CFileEx temporary;              // open for writing and renaming

        int outcome;
        DWORD error;
        std::atomic<LONG> doneTenths;   // tenths of the stored bytes decoded so far

    private:
        friend class CRestoreDecodePool;
        std::atomic<LONG> m_done;
    };

    CRestoreDecodePool();
    // Stops the threads.
    ~CRestoreDecodePool();

    // Starts the threads, each with its own decoders over the key material (which must stay until
    // the pool stops); the job is watched for its hold. FALSE when no thread starts.
    BOOL Start(int threads, const TemporaryMemoryClass<char*>* keyMaterial, const CommonThreadClass* job);
    BOOL IsStarted() const { return !m_threads.empty(); }
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }

    void Submit(Task* task);
    BOOL IsDone(const Task& task) const;
    // Waits at most ms for the task to be done.
    BOOL WaitDone(const Task& task, DWORD ms);
    // Once every task submitted is done: the threads close the volumes they keep open, so that
    // they may be deleted.
    void CloseVolumes();
    // Ends the threads; a task not done is left undone.
    void Stop();

private:
    struct Worker;
    struct Stopped
    {
    };
    class VolumeSource;

    static unsigned __stdcall ThreadEntry(void* worker);
    void Run(Worker& worker);
    void Decode(Worker& worker, Task& task);
    void Pause() const;

    mutable CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_work;    // a task was submitted, the volumes are to be closed, or the pool stops
    CONDITION_VARIABLE m_owner;   // a task is done, or the volumes were closed
    std::deque<Task*> m_queue;
    std::vector<std::unique_ptr<Worker>> m_threads;
    unsigned m_closeRound;        // rises with each CloseVolumes
    const CommonThreadClass* m_job;
    std::atomic<bool> m_stop;

    CRestoreDecodePool(const CRestoreDecodePool&);
    CRestoreDecodePool& operator=(const CRestoreDecodePool&);
};
