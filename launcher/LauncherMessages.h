// Private window messages of the launcher's main window.
#pragma once

#include <windows.h>

// From an item button: wParam its control id, lParam 100 when the pointer enters (posted),
// 0 when it leaves (sent).
#define WM_ITEM_HOVER       (WM_USER + 2)
// From a launch or watch thread: wParam 1 the setup program ended, 2 a started or watched
// program ended; lParam the item index.
#define WM_LAUNCH_FINISHED  (WM_USER + 3)

// lParam of WM_ITEM_HOVER when the pointer enters a button.
const int kItemHoverEnter = 100;
// wParam of WM_LAUNCH_FINISHED.
const WPARAM kLaunchFinishedSetup = 1;
const WPARAM kLaunchFinishedProgram = 2;
// Message 0x313: opens a window's system menu at a screen point.
const UINT kPopupSystemMenuMessage = 0x313;
