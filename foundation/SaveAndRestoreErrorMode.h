#pragma once
#include <windows.h>

// Switches the system's critical-error boxes off for its lifetime, so that a shell call on an empty
// removable drive fails instead of asking for a medium.
class SaveAndRestoreErrorMode
{
public:
    SaveAndRestoreErrorMode() : m_previousMode(::SetErrorMode(0))
    {
        ::SetErrorMode(m_previousMode | SEM_FAILCRITICALERRORS);
    }
    virtual ~SaveAndRestoreErrorMode() { ::SetErrorMode(m_previousMode); }
    SaveAndRestoreErrorMode(const SaveAndRestoreErrorMode&) = delete;
    SaveAndRestoreErrorMode& operator=(const SaveAndRestoreErrorMode&) = delete;

    UINT m_previousMode;
};
