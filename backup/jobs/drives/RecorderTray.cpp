/*
 * Opens or closes a recorder's tray in step with its medium lock, and tells whether a usable disc
 * is inside.
 */
#include "RecorderTray.h"

#include <string.h>

#include "DriveClass.h"
#include "OvEngineClass.h"

void ToggleRecorderTray(DriveClass& drive)
{
    if (OV_ENGINE(CdrIsTrayOpen)(drive.m_hRecorder) != 0) {
        OvEngineClass::LoadEject(drive.m_hRecorder, 1);
        drive.PreventMediumRemoval(1, 0);
    } else {
        // The lock comes off before the eject, because a drive that prevents medium removal keeps
        // its tray shut.
        drive.PreventMediumRemoval(0, 0);
        OvEngineClass::LoadEject(drive.m_hRecorder, 0);
    }
}

void ToggleRecorderTrayKeepingLock(DriveClass& drive)
{
    // Read first, because the toggle changes the lock.
    const int wasLocked = drive.m_bMediumLocked;
    ToggleRecorderTray(drive);
    drive.PreventMediumRemoval(wasLocked, 0);
}

BOOL HasUsableMedium(DriveClass& drive)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    return OV_ENGINE(CdrGetDiscInfo)(drive.m_hRecorder, &info) != 0 && info.dwDiscState != OV_DISC_NOT_USABLE;
}
