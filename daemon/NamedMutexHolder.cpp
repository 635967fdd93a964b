/*
 * Opens or creates one named mutex and records in m_state how that went. Create first drops what
 * an earlier call left, then tries to open the name in both namespaces, and creates it only when
 * neither opens. ProbeNamedMutex runs the same path once with a temporary holder, so when the name
 * was free it briefly creates the mutex itself.
 */
#include "NamedMutexHolder.h"

#include "SingletonClass.h"

const char kSchedulerMutexName[] = "marlowen scheduler create mutex unique name";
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

NamedMutexHolder::NamedMutexHolder() : m_state(kNothingDone), m_handle(NULL)
{
}

NamedMutexHolder::~NamedMutexHolder()
{
    Close();
}

void NamedMutexHolder::Close()
{
    if (m_handle != NULL)
        ::CloseHandle(m_handle);
    m_handle = NULL;
    m_state = kNothingDone;
}

void NamedMutexHolder::Create(const char* name, BOOL retry)
{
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
            // The last error is read before any other call can change it; creation also succeeds
            // for an existing mutex, and then gives no ownership.
            m_state = ::GetLastError() == ERROR_ALREADY_EXISTS ? kAlreadyExists : kCreated;
            return;
        }
        m_state = kUnavailable;
        if (!retry || attempt >= kRetryCount)
            return;
        ::Sleep(kRetryDelay);
    }
}

BOOL ProbeNamedMutex(const char* name, BOOL* exists)
{
    NamedMutexHolder probe;
    probe.Create(name, FALSE);
    // Taken before Close, which sets the state back to kNothingDone.
    const int state = probe.m_state;
    probe.Close();
    if (exists != NULL)
        *exists = state == NamedMutexHolder::kAlreadyExists;
    return state == NamedMutexHolder::kAlreadyExists || state == NamedMutexHolder::kUnavailable;
}
