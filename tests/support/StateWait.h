// Waits of the tests: each waits for the very state the test then checks (a window's text, a
// window shown or gone, a file's content) and ends as soon as it holds. A state that holds at
// once returns at once; otherwise the messages of the calling thread's windows and timers are
// dispatched while it waits, so windows of the test's own thread go on working (a message for
// the thread itself stays queued for its own loop). A failed wait names what it waited for, for
// how long, and what it saw last.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// How long a test waits for a state by default: a loaded machine takes seconds where an idle one
// takes milliseconds. 20 s, times FC_TEST_TIME_SCALE.
extern const DWORD kStateWaitMs;
// A time limit of a test times FC_TEST_TIME_SCALE.
DWORD ScaledMs(DWORD ms);

// Waits until the condition holds. 'what' names the state in the failure; 'seen', when given,
// describes the state as it was at the last look.
testing::AssertionResult WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                   DWORD timeoutMs = kStateWaitMs,
                                   const std::function<std::string()>& seen = std::function<std::string()>());

// Checks that the condition holds all through the period (a state that must not change, such as
// "no second message"); fails at the first look where it does not.
testing::AssertionResult HoldsFor(const std::string& what, const std::function<bool()>& condition, DWORD periodMs);

// Dispatches the calling thread's messages for the period; for screens a person watches, never as
// a wait for a state.
void PumpMessagesFor(DWORD periodMs);

// A window's text, read by WM_GETTEXT (edit controls and windows of other processes included);
// empty for a window that is gone.
std::string WindowText(HWND window);
// Waits until the window's text contains the part (or equals it, with whole).
testing::AssertionResult WaitForWindowText(HWND window, const std::string& text, bool whole = false,
                                           DWORD timeoutMs = kStateWaitMs);
// Waits until the window is visible.
testing::AssertionResult WaitForShown(HWND window, DWORD timeoutMs = kStateWaitMs);
// Waits until the window is hidden or destroyed.
testing::AssertionResult WaitForGone(HWND window, DWORD timeoutMs = kStateWaitMs);
// Waits until the window and its children have painted everything they were asked to (a
// screenshot then shows them drawn).
testing::AssertionResult WaitForPainted(HWND window, DWORD timeoutMs = kStateWaitMs);

// A file's bytes, read with sharing so that a program writing it is not disturbed; empty when
// the file cannot be opened.
std::string FileBytes(const std::string& path);
// Waits until the file's bytes satisfy the condition ('what' names it).
testing::AssertionResult WaitForFileContent(const std::string& path, const std::string& what,
                                            const std::function<bool(const std::string&)>& condition,
                                            DWORD timeoutMs = kStateWaitMs);
// Waits until the file contains the text.
testing::AssertionResult WaitForFileText(const std::string& path, const std::string& text,
                                         DWORD timeoutMs = kStateWaitMs);
