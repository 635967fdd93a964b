// A message-only window standing in for the main frame and the write progress dialog: it
// records what the engine callbacks send and post and answers the questions from settings.
// A scripted message box answers the query callback.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

struct LoggedMessage {
    UINT nMessage;
    WPARAM wParam;
    std::string text;   // text of a block (1088, 1098) or of a report line (1030)
};

class CMessageLog
{
public:
    CMessageLog();
    ~CMessageLog();
    HWND Handle() const { return m_hWnd; }
    // Dispatches what was posted to the window.
    void Pump();
    // Pumps until the message arrives or the time runs out; TRUE when it arrived.
    bool WaitFor(UINT nMessage, DWORD dwTimeout);
    int Count(UINT nMessage) const;
    std::string Reports() const;
    void Clear() { m_messages.clear(); }

    std::vector<LoggedMessage> m_messages;
    LRESULT m_continueAnswer = 1;   // answer to WM_PROGRESS_QUERYCONTINUE
    LRESULT m_queryAnswer = 1;      // answer to the special queries
    WPARAM m_lastQueryRecord = 0;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
};

// Message boxes of the query callback: texts and flags seen, answers from the queue (IDOK
// when empty).
struct ScriptedBox {
    static int Show(const char* pszText, UINT nType);
    static void Reset();
    static std::vector<std::string> s_texts;
    static std::vector<UINT> s_types;
    static std::deque<int> s_answers;
};
