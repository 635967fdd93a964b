#pragma once

#include <afx.h>

// One named mutex, opened or created with ownership; the state tells how that went. The
// handle stays open (and a created mutex owned) until Close or the end of the object.
class NamedMutexHolder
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

    NamedMutexHolder();
    ~NamedMutexHolder();

    // Opens "Global\" + name or name, else creates it owned (the "Global\" name where the
    // system takes it), with retries up to 100 times 10 ms apart when asked.
    void Create(const char* name, BOOL retry);
    void Close();

    int m_state;
    HANDLE m_handle;

private:
    NamedMutexHolder(const NamedMutexHolder&);
    NamedMutexHolder& operator=(const NamedMutexHolder&);
};

extern const char kSchedulerMutexName[];   // "marlowen scheduler create mutex unique name"
extern const char kDiscWriterMutexName[];  // "PlenarMutex"
extern const char kFormatToolMutexName[];  // "BrindleMutex"

// One open-or-create without retries; the handle is closed again. *exists is TRUE when the
// mutex could be opened or reported as existing; the result is TRUE for an existing mutex
// and for one that could not be reached (another user's).
BOOL ProbeNamedMutex(const char* name, BOOL* exists);
