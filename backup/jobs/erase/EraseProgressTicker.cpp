/*
 * Shows from its own thread how long an erase has taken, and moves a progress bar while the engine
 * gives no positions. Run waits on the stop event with a timeout of one second, so a timeout is a
 * tick and the signalled event ends the loop. Stop signals the event, waits for the thread and
 * closes the handles; the job object must live until then.
 */
#include "EraseProgressTicker.h"

#include <process.h>
#include <mmsystem.h>

#include "CommonThreadClass.h"

EraseProgressTicker::EraseProgressTicker(CommonThreadClass& job)
    : m_job(job), m_stopEvent(NULL), m_thread(NULL), m_startTime(0), m_enginePositions(FALSE), m_barShown(FALSE)
{
}

EraseProgressTicker::~EraseProgressTicker()
{
    Stop();
}

void EraseProgressTicker::Start()
{
    if (m_thread != NULL)
        return;
    m_startTime = ::timeGetTime();
    m_stopEvent = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    if (m_stopEvent == NULL)
        return;
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(NULL, 65536, &ThreadEntry, this,
                                                       STACK_SIZE_PARAM_IS_A_RESERVATION, NULL));
    if (m_thread == NULL) {
        ::CloseHandle(m_stopEvent);
        m_stopEvent = NULL;
    }
}

void EraseProgressTicker::Stop()
{
    if (m_thread != NULL) {
        ::SetEvent(m_stopEvent);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = NULL;
    }
    // Both handles are NULL afterwards, so the destructor may call Stop again after an explicit
    // Stop.
    if (m_stopEvent != NULL) {
        ::CloseHandle(m_stopEvent);
        m_stopEvent = NULL;
    }
}

CString EraseProgressTicker::FormatElapsed(DWORD elapsedMs)
{
    const DWORD seconds = elapsedMs / 1000;
    CString text;
    // 3599000 ms give "59:59" and 3600000 ms give "1:00:00".
    if (seconds < 3600)
        text.Format("%lu:%02lu", seconds / 60, seconds % 60);
    else
        text.Format("%lu:%02lu:%02lu", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int EraseProgressTicker::MovingPosition(DWORD elapsedMs)
{
    // The division drops part seconds: 7400 ms give 7 * 50 = 350, position 400. At 19 s the bar is
    // full at 1000, and at 20 s it is back at 50.
    const DWORD step = elapsedMs / kTickMs * kStepPerSecond;
    return static_cast<int>(step % 1000 + kStepPerSecond);
}

unsigned __stdcall EraseProgressTicker::ThreadEntry(void* ticker)
{
    static_cast<EraseProgressTicker*>(ticker)->Run();
    return 0;
}

void EraseProgressTicker::Run()
{
    // The answers to this thread's requests need its message queue.
    MSG message;
    ::PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE);
    // The unsigned subtraction stays right when timeGetTime wraps around to 0.
    while (::WaitForSingleObject(m_stopEvent, kTickMs) == WAIT_TIMEOUT)
        Tick(::timeGetTime() - m_startTime);
}

void EraseProgressTicker::Tick(DWORD elapsedMs)
{
    CMapStringToString values;
    values.SetAt("--ELAPSED TIME--", FormatElapsed(elapsedMs));
    m_job.SetStatusLines("IDS_ERASE_MESSAGE_ERASING_TIME", NULL, NULL, NULL, values, TRUE);
    // Once the engine has reported a position, only the time text is refreshed, so the two do not
    // pull the bar back and forth.
    if (m_enginePositions)
        return;
    if (!m_barShown) {
        m_barShown = TRUE;
        m_job.SetProgress1Range(0, 1000);
        m_job.ShowProgress1(TRUE);
    }
    m_job.SetProgress1Pos(MovingPosition(elapsedMs), TRUE);
}
