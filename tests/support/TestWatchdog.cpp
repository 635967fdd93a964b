// Linked into every test program: a test that runs longer than FC_TEST_LIMIT seconds (240 by
// default, times FC_TEST_TIME_SCALE) ends the program with its name and the windows on the screen, so that a hang shows
// its cause in the test output instead of ending as a silent timeout of the whole program. The
// texts are read without messages, so a hung window of this program cannot stop the watchdog.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "StoredWindowText.h"

namespace
{

class TestWatchdog : public ::testing::EmptyTestEventListener
{
public:
    TestWatchdog()
    {
        ::InitializeCriticalSection(&m_lock);
        const char* limit = getenv("FC_TEST_LIMIT");
        const char* scale = getenv("FC_TEST_TIME_SCALE");
        const double factor = scale != NULL && atof(scale) > 0 ? atof(scale) : 1.0;
        m_limitMs = (unsigned long long)(1000 * factor * (limit != NULL && atoi(limit) > 0 ? atoi(limit) : 240));
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        ::EnterCriticalSection(&m_lock);
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        m_started = ::GetTickCount64();
        m_running = true;
        ::LeaveCriticalSection(&m_lock);
        if (m_thread == NULL)
            m_thread = ::CreateThread(NULL, 0, Watch, this, 0, NULL);
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ::EnterCriticalSection(&m_lock);
        m_running = false;
        ::LeaveCriticalSection(&m_lock);
    }

private:
    static BOOL CALLBACK AppendText(HWND child, LPARAM text)
    {
        const std::string buffer = ::IsWindowVisible(child) ? StoredWindowText(child) : std::string();
        if (!buffer.empty())
        {
            std::string& out = *reinterpret_cast<std::string*>(text);
            out += out.empty() ? "" : " | ";
            out += buffer;
        }
        return TRUE;
    }

    static BOOL CALLBACK PrintWindow(HWND window, LPARAM)
    {
        if (!::IsWindowVisible(window))
            return TRUE;
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        char windowClass[64] = "";
        const std::string title = StoredWindowText(window);
        ::GetClassNameA(window, windowClass, sizeof(windowClass));
        std::string texts;
        ::EnumChildWindows(window, AppendText, reinterpret_cast<LPARAM>(&texts));
        fprintf(stderr, "  window of process %lu%s, class \"%s\", title \"%s\": %s\n", process,
                process == ::GetCurrentProcessId() ? " (this program)" : "", windowClass, title.c_str(), texts.c_str());
        return TRUE;
    }

    static DWORD WINAPI Watch(LPVOID param)
    {
        TestWatchdog* self = static_cast<TestWatchdog*>(param);
        for (;;)
        {
            ::Sleep(1000);
            ::EnterCriticalSection(&self->m_lock);
            const bool overdue = self->m_running && ::GetTickCount64() - self->m_started > self->m_limitMs;
            const std::string name = self->m_name;
            ::LeaveCriticalSection(&self->m_lock);
            if (!overdue)
                continue;
            fflush(stdout);
            fprintf(stderr, "\n[ WATCHDOG ] %s has run for more than %llu s; the program ends. Windows shown:\n",
                    name.c_str(), self->m_limitMs / 1000);
            ::EnumWindows(PrintWindow, 0);
            fflush(stderr);
            ::ExitProcess(3);
        }
    }

    CRITICAL_SECTION m_lock;
    unsigned long long m_limitMs = 0;
    std::string m_name;
    unsigned long long m_started = 0;
    bool m_running = false;
    HANDLE m_thread = NULL;
};

struct WatchdogInstaller
{
    WatchdogInstaller() { ::testing::UnitTest::GetInstance()->listeners().Append(new TestWatchdog); }
} g_watchdogInstaller;

} // namespace
