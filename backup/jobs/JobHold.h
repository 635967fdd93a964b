#pragma once
#include <windows.h>
#include <atomic>

class CommonThreadClass;

// For the helper threads of a job: waits while the job (when given) is on hold; FALSE as soon as
// the stop flag is set, before or during the wait.
BOOL WaitOutJobHold(const CommonThreadClass* job, const std::atomic<bool>& stop);
