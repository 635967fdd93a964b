// Windows and controls found below a window, and the texts of controls, also of another process.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// A visible top-level window of the process that the test wants; NULL when none shows.
HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& wanted);
// TRUE when the window is of the class.
bool HasClass(HWND window, const char* className);
// The first window of the class anywhere below the parent (views sit in splitters and panes).
HWND FindDescendant(HWND parent, const char* className);
// The child window of that id anywhere below the parent.
HWND FindDescendantById(HWND parent, int id);
// The text of the dialog's control, read by WM_GETTEXT (edit controls and controls of other
// processes included); empty when there is no such control.
std::string ControlText(HWND dialog, int id);
// The texts of the window's child windows, each cut to its first characters (511 unless asked)
// and followed by the separator.
std::string ChildTexts(HWND window, const char* separator = "|", int longest = 511);
