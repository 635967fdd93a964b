#pragma once

#include <afx.h>

// Keeps the scheduler daemon in step with the stored schedules after a save: while any
// schedule is enabled the daemon is started when it does not run and is entered in the
// user's logon Run key; with none enabled the entry is removed; a running daemon is told of
// the change. Every step is silent: failures are neither reported nor retried.

extern const char kRunKeyPath[];               // HKCU "Software\Microsoft\Windows\CurrentVersion\Run"
extern const char kDaemonWindowPropertyName[];  // "marlowen daemon application setprop unique name"
const DWORD kDaemonNoticeTimeout = 5000;

// "/r" and the key path in double quotes.
CString BuildDaemonParameterText(const CString& keyPath);

// The daemon path in double quotes (unchanged when it already begins with one), then a blank
// and the parameters when there are any.
CString BuildDaemonRunEntryData(const CString& daemonPath, const CString& parameters);

// Write or delete the Run value named with the product name.
BOOL WriteDaemonRunEntry(const CString& productName, const CString& data);
BOOL DeleteDaemonRunEntry(const CString& productName);

// Starts the daemon with the parameter text when its single-instance mutex is absent.
void StartDaemonIfNotRunning(const CString& daemonPath, const CString& keyPath);

// The first top-level window that carries the daemon's property; NULL when none does.
HWND FindDaemonWindow();

// Sends WM_SETTINGCHANGE with the schedule key path to the daemon's window, when there is one.
void NotifyDaemonOfScheduleChange();

// The daemon steps after a successful save of the schedules.
void UpdateDaemonAfterScheduleSave(BOOL anyScheduleEnabled, const CString& daemonPath);
