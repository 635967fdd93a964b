#pragma once
#include <afxwin.h>
#include <functional>

// Dispatches the calling thread's messages until the condition holds or the time runs out.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);
void PumpFor(DWORD ms);

// A window's rectangle in the client coordinates of another.
RECT RectIn(HWND window, HWND reference);
RECT ItemRect(HWND dialog, int id);

// Waits (polling, from any thread) for a top-level dialog of the given thread other than 'except'.
HWND WaitForThreadDialog(DWORD threadId, HWND except, DWORD timeoutMs);

// Registry key of the test profile, so tests can read and clear stored values.
CString ProfileSubKey();
int ReadProfileInt(const char* name, int defaultValue);
void ClearProfileSection();

