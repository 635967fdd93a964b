#pragma once

// The reason texts of a job's result codes, shared by the scheduler daemon's schedule log and the
// job logs of the backup application, so that both name a failure in the same words.
// The string-map key of a code's reason; the unknown-error key for 1 and every unlisted code, and
// NULL for 0 (success).
const char* GetResultReasonKey(int code);
