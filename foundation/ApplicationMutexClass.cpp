/*
 * Lets a program announce itself through a named mutex and look for the mutexes of other programs.
 * Create tries to open both spellings of the name before it creates one, and records the outcome
 * in m_state beside the handle that Close releases. ProbeNamedMutex works on its own and keeps no
 * handle.
 */
#include "ApplicationMutexClass.h"

#include "SingletonClass.h"

const char kDiscWriterMutexName[] = "PlenarMutex";
const char kFormatToolMutexName[] = "BrindleMutex";

namespace
{
const char kGlobalPrefix[] = "Global\\";

BOOL UseGlobalName()
{
    SingletonClass* context = SingletonClass::GetInstance();
    return context != NULL && context->IsGlobalNamespaceOS();
}
}

ApplicationMutexClass::ApplicationMutexClass() : m_state(kNothingDone), m_handle(NULL)
{
}

ApplicationMutexClass::~ApplicationMutexClass()
{
    Close();
}

void ApplicationMutexClass::Close()
{
    if (m_handle != NULL)
        ::CloseHandle(m_handle);
    m_handle = NULL;
    m_state = kNothingDone;
}

void ApplicationMutexClass::Create(const char* name, BOOL retry)
{
    // A second Create would otherwise lose the handle of the first.
    Close();
    if (name == NULL)
        return;
    const CString globalName = CString(kGlobalPrefix) + name;
    m_handle = ::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, globalName);
    if (m_handle == NULL)
        m_handle = ::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    if (m_handle != NULL) {
        m_state = kAlreadyExists;
        return;
    }
    const CString createName = UseGlobalName() ? globalName : CString(name);
    for (int attempt = 1;; ++attempt) {
        m_handle = ::CreateMutexA(NULL, TRUE, createName);
        if (m_handle != NULL) {
            // CreateMutex also returns a handle when another program created the name after the
            // two opens; only the error code, read at once, tells the cases apart.
            m_state = ::GetLastError() == ERROR_ALREADY_EXISTS ? kAlreadyExists : kCreated;
            return;
        }
        m_state = kUnavailable;
        // 100 attempts with 99 pauses of 10 ms: about one second before giving up.
        if (!retry || attempt >= kRetryCount)
            return;
        ::Sleep(kRetryDelay);
    }
}

BOOL ProbeNamedMutex(const char* name, BOOL* exists)
{
    // Opens only: a probe that created the mutex for an instant would make a program starting
    // at that moment take itself for a second copy.
    BOOL found = FALSE;
    BOOL denied = FALSE;
    if (name != NULL && *name != '\0') {
        const CString candidates[2] = {CString(kGlobalPrefix) + name, CString(name)};
        for (const CString& candidate : candidates) {
            HANDLE handle = ::OpenMutexA(SYNCHRONIZE, FALSE, candidate);
            if (handle != NULL) {
                ::CloseHandle(handle);
                found = TRUE;
                break;
            }
            if (::GetLastError() == ERROR_ACCESS_DENIED)
                denied = TRUE;   // held by a program of another user
        }
    }
    // A mutex that exists but denies access leaves *exists FALSE while the result is TRUE.
    if (exists != NULL)
        *exists = found;
    return found || denied;
}
