/*
 * Enters the section in the constructor and leaves it in the destructor, so early returns and
 * exceptions release it too.
 */
#pragma once

#include <afxmt.h>

// Holds a critical section for the lifetime of the object.
class LockAndUnlockCriticalSectionClass
{
public:
    explicit LockAndUnlockCriticalSectionClass(CCriticalSection* section) : m_pSection(section)
    {
        ::EnterCriticalSection(&m_pSection->m_sect);
    }
    virtual ~LockAndUnlockCriticalSectionClass() { m_pSection->Unlock(); }

private:
    // Not owned and not tested for NULL; it must outlive this object.
    CCriticalSection* m_pSection;
    LockAndUnlockCriticalSectionClass(const LockAndUnlockCriticalSectionClass&);
    LockAndUnlockCriticalSectionClass& operator=(const LockAndUnlockCriticalSectionClass&);
};
