/*
 * Stands in for the two ways the engine reaches the user: message boxes and windows. The box keeps
 * each text and flag set it is shown and takes its answers from a static queue, which Reset
 * empties between tests. A log's window finds its object through GWLP_USERDATA, stores messages
 * from WM_USER to WM_USER + 75 and answers the queries from the object's settings. Posted messages
 * enter the log only when the owning thread pumps.
 */
#include "RecordingTestSupport.h"

#include "PlenarMessages.h"

std::vector<std::string> ScriptedBox::s_texts;
std::vector<UINT> ScriptedBox::s_types;
std::deque<int> ScriptedBox::s_answers;

int ScriptedBox::Show(const char* pszText, UINT nType)
{
    s_texts.push_back(pszText != NULL ? pszText : "");
    s_types.push_back(nType);
    if (s_answers.empty())
        return IDOK;
    int nAnswer = s_answers.front();
    s_answers.pop_front();
    return nAnswer;
}

void ScriptedBox::Reset()
{
    s_texts.clear();
    s_types.clear();
    s_answers.clear();
}

CMessageLog::CMessageLog()
{
    static ATOM s_atom = 0;
    if (s_atom == 0) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "PlenarRecordingTestLog";
        s_atom = RegisterClassA(&wc);
    }
    m_hWnd = CreateWindowA("PlenarRecordingTestLog", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, GetModuleHandleA(NULL),
                           NULL);
    // Messages sent during creation arrive before this line, find a null pointer in WindowProc and
    // go to DefWindowProcA.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CMessageLog::~CMessageLog()
{
    // Posted text blocks are freed by WindowProc, so the queue is drained while the window still
    // exists.
    Pump();
    DestroyWindow(m_hWnd);
}

void CMessageLog::Pump()
{
    MSG msg;
    // The NULL window takes the messages of the whole thread, so pumping one log also fills the
    // others created on it.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool CMessageLog::WaitFor(UINT nMessage, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    while (Count(nMessage) == 0) {
        // The unsigned difference stays right when the tick count wraps around.
        if (GetTickCount() - dwStart > dwTimeout)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    return true;
}

int CMessageLog::Count(UINT nMessage) const
{
    int nCount = 0;
    for (const LoggedMessage& m : m_messages)
        nCount += m.nMessage == nMessage ? 1 : 0;
    return nCount;
}

std::string CMessageLog::Reports() const
{
    std::string text;
    for (const LoggedMessage& m : m_messages) {
        if (m.nMessage == WM_ENGINE_REPORT)
            text += m.text;
    }
    return text;
}

LRESULT CALLBACK CMessageLog::WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CMessageLog* pLog = reinterpret_cast<CMessageLog*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pLog == NULL || nMessage < WM_USER || nMessage > WM_USER + 75)
        return DefWindowProcA(hWnd, nMessage, wParam, lParam);
    LoggedMessage logged = {nMessage, wParam, std::string()};
    LRESULT result = 0;
    switch (nMessage) {
    case WM_PROGRESS_SETTEXT:
    case WM_PROGRESS_SETCANCELTEXT:
        logged.text = reinterpret_cast<const char*>(lParam);
        // Freed only after the text has been copied into the entry.
        GlobalFree(reinterpret_cast<HGLOBAL>(lParam));
        break;
    case WM_ENGINE_REPORT:
        logged.text = reinterpret_cast<const char*>(lParam);
        result = 1;
        break;
    case WM_PROGRESS_QUERYCONTINUE:
        result = pLog->m_continueAnswer;
        break;
    case WM_ENGINE_QUERY_SPEED:
    case WM_ENGINE_QUERY_SUPPORTED_SPEED:
    case WM_ENGINE_QUERY_ERASE:
        pLog->m_lastQueryRecord = wParam;
        result = pLog->m_queryAnswer;
        break;
    default:
        break;
    }
    pLog->m_messages.push_back(logged);
    return result;
}
