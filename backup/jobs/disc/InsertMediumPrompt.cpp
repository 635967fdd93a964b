// The callbacks of the box that asks for a set's disc (restore page, scheduled run): the tray
// button and the poll for an inserted medium. They run on the UI thread inside the box.
#include "InsertMediumPrompt.h"

#include <mmsystem.h>

#include "CustomMessageBox.h"
#include "RecorderTray.h"

namespace
{
const int kMediumArrived = CCustomMessageBox::kCloseCommand;
const DWORD kInsertPollInterval = 1000;
}

int OnInsertMediumTrayButton(CCustomMessageBox*, void* userData, int buttonId)
{
    InsertMediumCallbackContext* context = static_cast<InsertMediumCallbackContext*>(userData);
    if (context == NULL || buttonId != context->trayButtonId || context->drive == NULL)
        return FALSE;
    ToggleRecorderTrayKeepingLock(*context->drive);
    return TRUE;
}

void OnInsertMediumPoll(CCustomMessageBox* box, void* userData)
{
    InsertMediumCallbackContext* context = static_cast<InsertMediumCallbackContext*>(userData);
    if (box == NULL || context == NULL || context->drive == NULL)
        return;
    const DWORD now = ::timeGetTime();
    if (now - box->m_param.m_timerStartTime <= kInsertPollInterval)
        return;
    box->m_param.m_timerStartTime = now;
    if (HasUsableMedium(*context->drive))
        box->SendMessage(WM_COMMAND, kMediumArrived, 0);
}

