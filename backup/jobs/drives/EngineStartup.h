#pragma once

#include <afx.h>

#include "DriveInfoClass.h"

// What the engine start-up needs of the application: its profile, messages by key, the result
// report to a pending scheduled job, and the loading of the engine's libraries. The application
// object implements it; tests script it.
class EngineStartupHost : public ProfileIntStore
{
public:
    // Loads an engine library from the program folder, the best fit for the UI language.
    virtual HMODULE LoadEngineLibrary(const char* fileName);
    // Shows the message of a key; a placeholder, when given, is replaced by the value.
    virtual void ShowMessageByKey(const char* key, const char* placeholder, const char* value);
    // Writes a result code into the hand-over record of a pending scheduled job, if any.
    virtual void ReportToDaemon(int code) = 0;
    // TRUE when a job handed over by the daemon is pending (a mapping name was given).
    virtual BOOL IsScheduledJobPending() = 0;
};

// Result code of a start-up that fails in the recording engine.
const int kEngineFailureResultCode = 13;
// The interface version this program asks the engine for.
const int kEngineInterfaceVersion = 900;

// Loads the engine's libraries, keeps them in the process context, starts the engine and checks
// its version. FALSE ends the start-up.
BOOL StartRecordingEngine(EngineStartupHost& host);

// Lists the recorders and brings back the recorder chosen in an earlier run. Returns the
// recorder settings, owned by the caller.
DriveInfoClass* SelectStartupRecorder(EngineStartupHost& host);

// Ends the engine when the process context holds it (application exit).
void EndRecordingEngine();
