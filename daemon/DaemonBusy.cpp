// Busy reports: one message box at a time, on a thread of its own so that the ticks go on.
#include "DaemonDlg.h"

#include <mmsystem.h>

#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DaemonApp.h"
#include "FilePath.h"

namespace
{
const int kOkButton = 610;
const int kCloseCommand = 617;
const DWORD kCallbackMinimumGap = 10;

// Closes the box when a close has been requested. The request is only a flag in m_busyParam,
// picked up here at a later timer call, so the requester does not have to touch the box. The flag
// is cleared once the command has been sent, which makes one request close one box.
void BusyMessageTimerCallback(CCustomMessageBox* box, void* userData)
{
    CDaemonDlg* dialog = static_cast<CDaemonDlg*>(userData);
    static DWORD lastCall = 0;
    const DWORD now = ::timeGetTime();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFFA to 10
    // it gives 16, which is above the gap of 10.
    if (now - lastCall <= kCallbackMinimumGap)
        return;
    lastCall = now;
    if (dialog != NULL && dialog->m_busyParam.m_bCloseRequest && box != NULL && box->GetSafeHwnd() != NULL) {
        box->SendMessage(WM_COMMAND, kCloseCommand, 0);
        dialog->m_busyParam.m_bCloseRequest = 0;
    }
}
}

void CDaemonDlg::ReportBusy(int index, const DateInfoClass& date, int kind)
{
    if (m_busyReport.IsSame(index, date, kind))
        return;
    // A report that arrives while a box is up is dropped before it is recorded, so the same report
    // can still be shown at a later call.
    if (m_bMessageShown)
        return;
    m_busyReport.Record(index, date, kind);
    const char* key = GetBusyMessageKey(kind);
    if (key == NULL)
        return;
    // Set before the thread starts, because the thread clears it at its end; set afterwards, it
    // could overwrite that and block later reports.
    m_bMessageShown = 1;
    m_busyParam.Reset();
    m_busyParam.m_strMessageKey = key;
    CDaemonApp* app = CDaemonApp::Get();
    m_busyParam.m_placeholders.SetAt("--APPLICATION NAME--",
                                     app != NULL ? GetFileBaseName(app->m_strBackupPath) : CString());
    m_pBusyThread = AfxBeginThread(BusyMessageThreadProc, this);
    if (m_pBusyThread == NULL) {
        // Only the thread clears the flag; without it later messages would stay blocked.
        m_bMessageShown = 0;
    }
}

UINT BusyMessageThreadProc(LPVOID param)
{
    CDaemonDlg* dialog = static_cast<CDaemonDlg*>(param);
    CustomMessageBoxParamClass boxParam;
    boxParam.m_messageKey = dialog->m_busyParam.m_strMessageKey;
    POSITION pos = dialog->m_busyParam.m_placeholders.GetStartPosition();
    while (pos != NULL) {
        CString name, value;
        dialog->m_busyParam.m_placeholders.GetNextAssoc(pos, name, value);
        boxParam.m_placeholders.SetAt(name, value);
    }
    boxParam.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
    boxParam.m_systemIconId = (int)(INT_PTR)IDI_EXCLAMATION;
    boxParam.m_enterButtonId = kOkButton;
    boxParam.m_escapeButtonId = kOkButton;
    boxParam.m_timerCallback = BusyMessageTimerCallback;
    // The inner block destroys the box before m_bMessageShown is cleared, so no new report can
    // start while the old box still exists.
    boxParam.m_userData = dialog;
    {
        CCustomMessageBox box(boxParam, NULL);
        dialog->m_busyParam.m_pMessageBox = &box;
        box.DoModal();
        dialog->m_busyParam.m_pMessageBox = NULL;
    }
    dialog->m_bMessageShown = 0;
    dialog->m_pBusyThread = NULL;
    return 0;
}
