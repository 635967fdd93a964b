/*
 * Repeats a look at some state until it holds or the time is over, dispatching the calling
 * thread's messages between looks. WaitUntil is the core: the waits for windows and files pass it
 * one function that looks and, mostly, another that describes the last look for the failure text.
 * HoldsFor turns the test round and fails at the first look that does not hold. A quit request met
 * on the way is kept in a QuitKeeper for the length of the wait and posted again when that wait
 * returns.
 */
#include "StateWait.h"

#include "StoredWindowText.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

// A scale that is missing, not a number or not above 0 counts as 1. With FC_TEST_TIME_SCALE at
// 2.5, 20000 ms become 50000 ms.
DWORD ScaledMs(DWORD ms)
{
    const char* scale = getenv("FC_TEST_TIME_SCALE");
    const double factor = scale != NULL && atof(scale) > 0 ? atof(scale) : 1.0;
    return (DWORD)(ms * factor);
}

// Computed once at program start, so a later change of the variable does not reach the default
// time limit.
const DWORD kStateWaitMs = ScaledMs(20000);

namespace
{

// A quit request taken out of the queue while waiting, put back at the end of the wait for the
// loop that owns it.
class QuitKeeper
{
public:
    // Runs on every way out of a wait, after its last pump, so the wait itself cannot meet the
    // request again.
    ~QuitKeeper()
    {
        if (m_seen)
            ::PostQuitMessage(m_code);
    }
    // A second request in the same wait replaces the code of the first; one is posted back.
    void Take(const MSG& message)
    {
        m_seen = true;
        m_code = static_cast<int>(message.wParam);
    }

private:
    bool m_seen = false;
    int m_code = 0;
};

// Dispatches what has come for the calling thread's windows and timers. A message for the
// thread itself (a worker's protocol message) stays queued, with what follows it, for the loop
// that owns it.
void PumpPending(QuitKeeper& quit)
{
    MSG message;
    // Peeks without removing first, because a thread message must keep its place in the queue.
    // WM_QUIT and WM_TIMER can also come without a window and are let through: a timer without a
    // window runs its callback when dispatched.
    while (::PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE)) {
        if (message.message != WM_QUIT && message.hwnd == NULL && message.message != WM_TIMER)
            return;
        ::PeekMessageA(&message, NULL, 0, 0, PM_REMOVE);
        if (message.message == WM_QUIT) {
            // Kept rather than posted back here, where this loop would take it out again without
            // end.
            quit.Take(message);
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// Sleeps until a message comes or the time is over, then dispatches.
void PumpWhileWaiting(DWORD ms, QuitKeeper& quit)
{
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, ms, QS_ALLINPUT);
    PumpPending(quit);
}

std::string Seconds(DWORD ms)
{
    char text[32];
    snprintf(text, sizeof(text), "%.1f s", ms / 1000.0);
    return text;
}

BOOL CALLBACK FindUnpainted(HWND child, LPARAM found)
{
    // With no rectangle asked for, GetUpdateRect just tells whether an update region is left;
    // FALSE keeps it from erasing the background.
    if (::IsWindowVisible(child) && ::GetUpdateRect(child, NULL, FALSE)) {
        *reinterpret_cast<HWND*>(found) = child;
        // Ends the enumeration, so the first unpainted child is the one reported.
        return FALSE;
    }
    return TRUE;
}

} // namespace

testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition, DWORD timeoutMs,
                                   const std::function<std::string()>& seen)
{
    QuitKeeper quit;
    const ULONGLONG start = ::GetTickCount64();
    // Short looks first: most states come within milliseconds; later ones every 50 ms.
    DWORD interval = 2;
    for (;;) {
        // Looked at first: a state that already holds costs no message dispatch.
        if (condition())
            return testing::AssertionSuccess();
        const ULONGLONG waited = ::GetTickCount64() - start;
        // Checked after the condition, so a limit of 0 still gets one look, and the last look
        // comes after the full time.
        if (waited >= timeoutMs)
            break;
        // The pause is cut to the time left. It doubles from 2 ms through 4, 8, 16 and 32 to 50,
        // and a message ends it early.
        PumpWhileWaiting(static_cast<DWORD>(std::min<ULONGLONG>(interval, timeoutMs - waited)), quit);
        interval = std::min<DWORD>(interval * 2, 50);
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "waited " << Seconds(timeoutMs) << " for " << what;
    // Called with no further look in between, so it describes what the last look stored.
    if (seen)
        failure << "; last seen: " << seen();
    return failure;
}

testing::AssertionResult HoldsFor(const std::string& what, const std::function<bool()>& condition, DWORD periodMs)
{
    QuitKeeper quit;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        // Looked at on entry and once more when the period is over, with pauses of at most 20 ms
        // between.
        if (!condition())
            return testing::AssertionFailure()
                   << "after " << Seconds(static_cast<DWORD>(::GetTickCount64() - start)) << " no longer " << what;
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (waited >= periodMs)
            return testing::AssertionSuccess();
        PumpWhileWaiting(static_cast<DWORD>(std::min<ULONGLONG>(20, periodMs - waited)), quit);
    }
}

void PumpMessagesFor(DWORD periodMs)
{
    QuitKeeper quit;
    const ULONGLONG start = ::GetTickCount64();
    // A message ends each pause early, so the remaining time is worked out anew until the period
    // is used up.
    for (ULONGLONG waited = 0; waited < periodMs; waited = ::GetTickCount64() - start)
        PumpWhileWaiting(static_cast<DWORD>(periodMs - waited), quit);
    // Also dispatches what is pending when the period is 0 and the loop never ran.
    PumpPending(quit);
}

std::string WindowText(HWND window)
{
    char text[4096] = "";
    DWORD_PTR copied = 0;
    // A hung window, or one that does not answer within 5 s, gives an empty text, so a reader is
    // not held for ever. Texts are cut to the buffer, 4095 characters.
    if (!::SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                               5000, &copied))
        return std::string();
    return text;
}

testing::AssertionResult WaitForWindowText(HWND window, const std::string& text, bool whole, DWORD timeoutMs)
{
    // Shared by both functions below: the look stores the text, the failure report quotes it.
    std::string last;
    return WaitUntil(
        std::string("the text ") + (whole ? "\"" : "containing \"") + text + "\"",
        [&] {
            last = WindowText(window);
            return whole ? last == text : last.find(text) != std::string::npos;
        },
        timeoutMs, [&] { return ::IsWindow(window) ? "\"" + last + "\"" : std::string("the window is gone"); });
}

// The states below may be awaited on a helper thread while the window's thread waits for that
// helper: what they report is read without a message to the window.
testing::AssertionResult WaitForShown(HWND window, DWORD timeoutMs)
{
    return WaitUntil("a window to show", [&] { return ::IsWindowVisible(window) != FALSE; }, timeoutMs, [&] {
        return std::string(::IsWindow(window) ? "hidden" : "gone") + " \"" + StoredWindowText(window) + "\"";
    });
}

testing::AssertionResult WaitForGone(HWND window, DWORD timeoutMs)
{
    // IsWindowVisible is false for a destroyed window too, and for one whose parent is hidden.
    return WaitUntil("a window to close", [&] { return !::IsWindowVisible(window); }, timeoutMs,
                     [&] { return "still shown: \"" + StoredWindowText(window) + "\""; });
}

testing::AssertionResult WaitForPainted(HWND window, DWORD timeoutMs)
{
    HWND unpainted = NULL;
    return WaitUntil(
        "a window to be painted",
        [&] {
            // The window itself comes first; its children, at all depths, are searched only when
            // it has nothing left to paint.
            unpainted = ::IsWindowVisible(window) && ::GetUpdateRect(window, NULL, FALSE) ? window : NULL;
            if (unpainted == NULL && ::IsWindowVisible(window))
                ::EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
            // A hidden window does not count as painted, though it has no unpainted part to
            // report.
            return ::IsWindowVisible(window) && unpainted == NULL;
        },
        timeoutMs, [&] {
            char name[64] = "";
            ::GetClassNameA(unpainted, name, sizeof(name));
            return ::IsWindowVisible(window) ? std::string("unpainted ") + name + " \"" + StoredWindowText(unpainted) + "\""
                                             : std::string("not shown");
        });
}

testing::AssertionResult WaitForFileContent(const std::string& path, const std::string& what,
                                            const std::function<bool(const std::string&)>& condition, DWORD timeoutMs)
{
    std::string last;
    return WaitUntil(
        path + " to hold " + what,
        [&] {
            last = FileBytes(path);
            return condition(last);
        },
        timeoutMs, [&] {
            // FileBytes gives an empty string for a missing file and for an empty one; the
            // attributes tell them apart.
            if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
                return std::string("no file");
            // The content is quoted only up to 400 bytes and without a zero byte, which keeps
            // binary files out of the message.
            return std::to_string(last.size()) + " bytes" +
                   (last.size() <= 400 && last.find('\0') == std::string::npos ? ": \"" + last + "\"" : "");
        });
}

testing::AssertionResult WaitForFileText(const std::string& path, const std::string& text, DWORD timeoutMs)
{
    return WaitForFileContent(path, "\"" + text + "\"",
                              [&](const std::string& bytes) { return bytes.find(text) != std::string::npos; },
                              timeoutMs);
}
