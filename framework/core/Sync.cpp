// Synchronisation objects.
#include "afx.h"

// Gives mutexes, events, semaphores and critical sections one Lock and Unlock interface over
// Win32. The constructors that create a kernel handle store it in m_hObject, where the base class
// waits on it and closes it. CSingleLock forwards to an object it does not own and tracks in
// m_bAcquired whether it holds the lock, so that object must outlive it.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR) : m_hObject(NULL) {}

CSyncObject::~CSyncObject()
{
    if (m_hObject != NULL) {
        ::CloseHandle(m_hObject);
        m_hObject = NULL;
    }
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    DWORD dwRet = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex (its owner thread ended without releasing it) still passes to the waiter,
    // so it counts as locked. Timeout and failure both give FALSE.
    return dwRet == WAIT_OBJECT_0 || dwRet == WAIT_ABANDONED;
}

CCriticalSection::CCriticalSection() : CSyncObject(NULL)
{
    ::InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    ::DeleteCriticalSection(&m_sect);
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(pstrName)
{
    m_hObject = ::CreateMutexA(lpsaAttribute, bInitiallyOwn, pstrName);
    // When this throws, the base destructor still runs and finds a NULL handle, so nothing is
    // closed.
    if (m_hObject == NULL)
        CFileException::ThrowOsError((LONG)::GetLastError(), pstrName);
}

BOOL CMutex::Unlock()
{
    return ::ReleaseMutex(m_hObject);
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(pstrName)
{
    // Win32 takes the manual-reset flag before the initial state, the reverse of this
    // constructor's order.
    m_hObject = ::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, pstrName);
    if (m_hObject == NULL)
        CFileException::ThrowOsError((LONG)::GetLastError(), pstrName);
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    m_hObject = ::CreateSemaphoreA(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (m_hObject == NULL)
        CFileException::ThrowOsError((LONG)::GetLastError(), pstrName);
}

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lpPrevCount)
{
    // Fails without changing the count if the maximum would be passed: count 2, maximum 3, lCount
    // 2 gives FALSE.
    return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount);
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject->m_hObject), m_bAcquired(FALSE)
{
    if (bInitialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // The flag stays set if the release fails. With nothing held, the result is TRUE.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lpPrevCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(lCount, lpPrevCount);
    return !m_bAcquired;
}
