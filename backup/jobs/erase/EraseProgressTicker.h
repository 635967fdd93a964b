#pragma once
#include <afx.h>
#include <atomic>

class CommonThreadClass;

// While the engine erases a disc, which can take an hour, shows every second how long the erase
// has taken, and moves the upper bar as long as the engine reports no position of its own, so
// that the job is seen to go on. It runs on a thread of its own and reaches the status dialog
// through the job's status requests, whose answers come back to that thread.
class EraseProgressTicker
{
public:
    enum { kTickMs = 1000, kStepPerSecond = 50 };

    explicit EraseProgressTicker(CommonThreadClass& job);
    ~EraseProgressTicker();
    EraseProgressTicker(const EraseProgressTicker&) = delete;
    EraseProgressTicker& operator=(const EraseProgressTicker&) = delete;

    // Worker thread: the ticks run from Start until Stop (or the destructor).
    void Start();
    void Stop();
    // Engine thread: the engine moved the bar itself; it is left to the engine from now on.
    void EnginePositionSeen() { m_enginePositions = TRUE; }

    // "m:ss" below an hour, "h:mm:ss" from then on.
    static CString FormatElapsed(DWORD elapsedMs);
    // The bar of a job without positions fills in 20 s and starts again.
    static int MovingPosition(DWORD elapsedMs);

private:
    static unsigned __stdcall ThreadEntry(void* ticker);
    void Run();
    void Tick(DWORD elapsedMs);

    CommonThreadClass& m_job;
    HANDLE m_stopEvent;
    HANDLE m_thread;
    DWORD m_startTime;
    std::atomic<BOOL> m_enginePositions;
    BOOL m_barShown;
};
