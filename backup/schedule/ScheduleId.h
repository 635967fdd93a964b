#pragma once

#include <afx.h>

// Ids of new schedules: the current time in seconds since 1970-01-01 00:00 UTC, or one more
// than the previous id when the clock is not ahead of it, so ids never repeat in a process.
// UI thread only (a process-wide value without a lock).
DWORD GetUniqueScheduleId();

// The same step with the clock reading given (seconds since 1970).
DWORD NextScheduleId(DWORD now);
