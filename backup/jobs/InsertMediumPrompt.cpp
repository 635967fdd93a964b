// The callbacks of the box that asks for a set's disc (restore page, scheduled run): the tray
// button and the poll for an inserted medium. They run on the UI thread inside the box.
#include "InsertMediumPrompt.h"

#include <mmsystem.h>

#include "CustomMessageBox.h"
#include "DriveClass.h"
#include "OvEngineClass.h"

namespace
{
const int kMediumArrived = 617;
const DWORD kPollInterval = 1000;

// A usable medium is in the drive: the engine answers and the disc is not unusable.
BOOL IsUsableMediumInDrive(DriveClass& drive)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    return OV_ENGINE(CdrGetDiscInfo)(drive.m_hRecorder, &info) != 0 && info.dwDiscState != OV_DISC_NOT_USABLE;
}
}

int OnInsertMediumTrayButton(CCustomMessageBox*, void* userData, int buttonId)
{
    InsertMediumCallbackContext* context = static_cast<InsertMediumCallbackContext*>(userData);
    if (context == NULL || buttonId != context->trayButtonId || context->drive == NULL)
        return FALSE;
    DriveClass& drive = *context->drive;
    const int locked = drive.m_bMediumLocked;
    if (OV_ENGINE(CdrIsTrayOpen)(drive.m_hRecorder) != 0) {
        OV_ENGINE(CdrLoadEject)(drive.m_hRecorder, 1);
        if (OvEngineClass::PreventAllow(drive.m_hRecorder, 1, 0))
            drive.m_bMediumLocked = 1;
    } else {
        if (OvEngineClass::PreventAllow(drive.m_hRecorder, 0, 0))
            drive.m_bMediumLocked = 0;
        OV_ENGINE(CdrLoadEject)(drive.m_hRecorder, 0);
    }
    if (OV_ENGINE(CdrPreventAllow)(drive.m_hRecorder, locked, 0))
        drive.m_bMediumLocked = locked;
    return TRUE;
}

void OnInsertMediumPoll(CCustomMessageBox* box, void* userData)
{
    InsertMediumCallbackContext* context = static_cast<InsertMediumCallbackContext*>(userData);
    if (box == NULL || context == NULL || context->drive == NULL)
        return;
    const DWORD now = ::timeGetTime();
    if (now - box->m_param.m_timerStartTime <= kPollInterval)
        return;
    box->m_param.m_timerStartTime = now;
    if (IsUsableMediumInDrive(*context->drive))
        box->SendMessage(WM_COMMAND, kMediumArrived, 0);
}

