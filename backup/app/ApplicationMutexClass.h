#pragma once

#include <afx.h>

// One named mutex, opened or created with ownership; the state tells how that went. The
// handle stays open (and a created mutex owned) until the object ends.
class ApplicationMutexClass
{
public:
    enum State
    {
        kNothingDone = 0,
        kCreated = 1,        // this object created the mutex and owns it
        kAlreadyExists = 2,  // it existed: opened, or creation reported that it existed
        kUnavailable = 3     // it could neither be opened nor created
    };
    enum { kRetryCount = 100, kRetryDelay = 10 };

    ApplicationMutexClass();
    virtual ~ApplicationMutexClass();

    // Opens "Global\" + name or name, else creates it (the "Global\" name where the system
    // takes it); with retries the creation is tried up to 100 times, 10 ms apart. A null
    // name does nothing.
    void Create(const char* name, BOOL retry);
    void Close();

    int m_state;
    HANDLE m_handle;

private:
    ApplicationMutexClass(const ApplicationMutexClass&);
    ApplicationMutexClass& operator=(const ApplicationMutexClass&);
};

// The own and the daemon's mutex names come with the schedule store's owners.
#include "ScheduleOwners.h"

// The other engine users' mutexes.
extern const char kDiscWriterMutexName[];    // "PlenarMutex"
extern const char kFormatToolMutexName[];    // "BrindleMutex"

// Runs the mutex procedure once without retries and closes what it got. *exists (when
// given) is TRUE when the mutex already existed; the result is TRUE when it existed or
// could not be reached.
BOOL ProbeNamedMutex(const char* name, BOOL* exists);

// TRUE when the scheduler daemon's mutex exists.
BOOL IsDaemonRunning();
