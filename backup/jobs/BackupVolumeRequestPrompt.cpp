// The insert-medium prompt's button and timer callbacks; they run on the UI thread inside the
// custom message box while the worker waits for its answer.
#include "BackupVolumeRequest.h"

#include <mmsystem.h>
#include <string.h>

#include "CustomMessageBox.h"
#include "DriveClass.h"
#include "OvEngineClass.h"

namespace
{
const int kTrayButton = 611;
const DWORD kPollInterval = 1001;
}

// Answers 1 for the tray button, with or without a drive, and 0 for other buttons. The tray is
// moved according to its present state, and then the lock found at the start is put back.
int OnRequestVolumeTrayButton(CCustomMessageBox*, void* userData, int buttonId)
{
    if (buttonId != kTrayButton)
        return 0;
    DriveClass* drive = static_cast<DriveClass*>(userData);
    if (drive == NULL)
        return 1;
    const int handle = drive->m_hRecorder;
    const int wasLocked = drive->m_bMediumLocked;
    if (OV_ENGINE(CdrIsTrayOpen)(handle) != 0)
    {
        OV_ENGINE(CdrLoadEject)(handle, 1);
        if (OvEngineClass::PreventAllow(handle, 1, 0) != 0)
            drive->m_bMediumLocked = 1;
    }
    else
    {
        // The lock is released before the eject, since a drive with a locked medium refuses to
        // open. The flag changes only when the call succeeds, so it keeps to the drive's state.
        if (OvEngineClass::PreventAllow(handle, 0, 0) != 0)
            drive->m_bMediumLocked = 0;
        OV_ENGINE(CdrLoadEject)(handle, 0);
    }
    if (OV_ENGINE(CdrPreventAllow)(handle, wasLocked, 0) != 0)
        drive->m_bMediumLocked = wasLocked;
    return 1;
}

void OnRequestVolumePoll(CCustomMessageBox* box, void* userData)
{
    if (box == NULL)
        return;
    const DWORD now = ::timeGetTime();
    // At 1000 ms since the last poll the drive is left alone, at 1001 ms it is queried.
    if (now - box->m_param.m_timerStartTime < kPollInterval)
        return;
    box->m_param.m_timerStartTime = now;
    DriveClass* drive = static_cast<DriveClass*>(userData);
    if (drive == NULL)
        return;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    // A failed query or an unusable disc leaves the box open for the next poll.
    if (OV_ENGINE(CdrGetDiscInfo)(drive->m_hRecorder, &info) != 0 && info.dwDiscState != OV_DISC_NOT_USABLE)
        box->SendMessage(WM_COMMAND, CCustomMessageBox::kCloseCommand);
}
