// The insert-medium prompt's button and timer callbacks; they run on the UI thread inside the
// custom message box while the worker waits for its answer.
#include "BackupVolumeRequest.h"

#include <mmsystem.h>
#include <string.h>

#include "CustomMessageBox.h"
#include "DriveClass.h"
#include "RecorderTray.h"

namespace
{
const int kTrayButton = CCustomMessageBox::kButton2;
const DWORD kPollInterval = 1001;
}

int OnRequestVolumeTrayButton(CCustomMessageBox*, void* userData, int buttonId)
{
    if (buttonId != kTrayButton)
        return 0;
    DriveClass* drive = static_cast<DriveClass*>(userData);
    if (drive == NULL)
        return 1;
    ToggleRecorderTrayKeepingLock(*drive);
    return 1;
}

void OnRequestVolumePoll(CCustomMessageBox* box, void* userData)
{
    if (box == NULL)
        return;
    const DWORD now = ::timeGetTime();
    if (now - box->m_param.m_timerStartTime < kPollInterval)
        return;
    box->m_param.m_timerStartTime = now;
    DriveClass* drive = static_cast<DriveClass*>(userData);
    if (drive == NULL)
        return;
    if (HasUsableMedium(*drive))
        box->SendMessage(WM_COMMAND, CCustomMessageBox::kCloseCommand);
}
