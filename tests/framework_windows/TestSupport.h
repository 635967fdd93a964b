// Helpers of the window-layer tests: scripts that drive modal loops from a thread timer.
#pragma once

#include "afxwin.h"
#include <functional>

// Calls a step every few milliseconds from a thread timer, which every modal loop of the
// thread dispatches. The step returns true when it is finished; after the time limit the
// fallback runs (it should end the modal loop so a broken test cannot hang).
class CTimerScript
{
public:
    CTimerScript(std::function<bool()> step, std::function<void()> fallback, DWORD dwLimitMs = 10000);
    ~CTimerScript();
    bool Finished() const { return m_bFinished; }
    bool TimedOut() const { return m_bTimedOut; }

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR nID, DWORD);
    void Tick();

    std::function<bool()> m_step;
    std::function<void()> m_fallback;
    UINT_PTR m_nTimer;
    DWORD m_dwStart;
    DWORD m_dwLimit;
    bool m_bFinished = false;
    bool m_bTimedOut = false;
    bool m_bInTick = false;
};

// The message box currently shown by this thread, if any.
HWND FindThreadMessageBox();
// Processes the messages waiting for this thread.
void PumpPending();
