#pragma once

#include <afx.h>

// One named mutex, opened or created with ownership; the state tells how that went. The
// handle stays open (and a created mutex owned) until Close or the end of the object.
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

    // Opens "Global\" + name or name, else creates it owned (the "Global\" name where the
    // system takes it); with retries the creation is tried up to 100 times, 10 ms apart.
    // A null name does nothing.
    void Create(const char* name, BOOL retry);
    void Close();

    int m_state;
    HANDLE m_handle;

private:
    ApplicationMutexClass(const ApplicationMutexClass&);
    ApplicationMutexClass& operator=(const ApplicationMutexClass&);
};

// The mutexes of the other programs that drive the recording engine.
extern const char kDiscWriterMutexName[];  // "PlenarMutex"
extern const char kFormatToolMutexName[];  // "BrindleMutex"

// Looks for a named mutex with the "Global\" prefix and without it; nothing is created.
// *exists (when given) is TRUE when it could be opened; the result is TRUE when it exists,
// including one held by another user that may not be opened.
BOOL ProbeNamedMutex(const char* name, BOOL* exists);
