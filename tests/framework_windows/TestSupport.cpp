/*
 * Runs test scripts from a thread timer and offers helpers for message boxes and waiting messages.
 * The timer callback gets only an id, so a map leads it back to the script.
 */
#include "TestSupport.h"
#include <map>

static std::map<UINT_PTR, CTimerScript*>& Scripts()
{
    // Created on first use, so it exists whenever a script registers itself.
    static std::map<UINT_PTR, CTimerScript*> s;
    return s;
}

CTimerScript::CTimerScript(std::function<bool()> step, std::function<void()> fallback, DWORD dwLimitMs)
    : m_step(std::move(step)), m_fallback(std::move(fallback)), m_dwStart(::GetTickCount()), m_dwLimit(dwLimitMs)
{
    // Without a window, SetTimer ignores the id passed and returns a new one, which becomes the
    // map key.
    m_nTimer = ::SetTimer(NULL, 0, 30, &CTimerScript::TimerProc);
    Scripts()[m_nTimer] = this;
}

CTimerScript::~CTimerScript()
{
    ::KillTimer(NULL, m_nTimer);
    Scripts().erase(m_nTimer);
}

void CALLBACK CTimerScript::TimerProc(HWND, UINT, UINT_PTR nID, DWORD)
{
    // A timer message already queued can arrive after its script is gone, so an unknown id is
    // ignored.
    auto it = Scripts().find(nID);
    if (it != Scripts().end())
        it->second->Tick();
}

void CTimerScript::Tick()
{
    if (m_bFinished || m_bInTick)
        return;   // a step that runs a nested loop is not re-entered
    m_bInTick = true;
    // Unsigned subtraction stays right when the tick count wraps to zero.
    if (::GetTickCount() - m_dwStart > m_dwLimit) {
        m_bTimedOut = true;
        m_bFinished = true;
        if (m_fallback)
            m_fallback();
    } else if (m_step()) {
        m_bFinished = true;
    }
    m_bInTick = false;
}

static BOOL CALLBACK FindBoxProc(HWND hWnd, LPARAM lParam)
{
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, 0xFFFF) != NULL) {
        *(HWND*)lParam = hWnd;   // message boxes have their text in static 0xFFFF
        return FALSE;
    }
    return TRUE;
}

HWND FindThreadMessageBox()
{
    HWND hWnd = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBoxProc, (LPARAM)&hWnd);
    return hWnd;
}

void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // WM_QUIT is dropped, so a leftover one cannot end a later message loop.
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
