#pragma once

#include <afx.h>

// Environment of the stand-in backup application: where it records its command line, which
// result it writes into the hand-over record and what else it does.
extern const char kStandInRecordVariable[];  // file for the command line
extern const char kStandInResultVariable[];  // result code, decimal
extern const char kStandInModeVariable[];    // "finish" (default) or "vanish": taken mark only
extern const char kStandInTextVariable[];    // "--NAME--=value" for the result's text map
extern const char kStandInHoldVariable[];    // event name: the job, once taken, runs until it is set

// Runs the stand-in with the daemon's command line; returns the process exit code.
int RunStandIn(int argc, char** argv);
