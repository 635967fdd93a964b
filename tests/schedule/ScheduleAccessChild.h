#pragma once

#include <afx.h>

// Switches of the helper processes that the lock tests start of this program.
const char kLockHolderSwitch[] = "--schedule-lock-holder";           // key ready-event release-event
const char kStaleLockHolderSwitch[] = "--schedule-stale-lock-holder";  // key ready-event release-event
const char kLockContenderSwitch[] = "--schedule-lock-contender";     // key mapping iterations

// Takes and frees the lock 'iterations' times; shared[0] counts holders inside, shared[1]
// counts overlaps seen. 0 when every round went through.
int RunLockRounds(DWORD ownerId, const char* keyPath, volatile LONG* shared, int iterations);
