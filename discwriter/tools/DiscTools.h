// Entry points of the device and disc tools for the main frame and the application. Each runs
// its dialog modally; see the erase entry point in EraseDiscDlg.h.
#pragma once

#include <afxwin.h>

class CToolsHost;

// Device list (no parent).
void ShowDeviceList();
// Disc information of the recorder's disc; -1 without a mounted medium (no dialog).
int ShowDiscInfo(int nRecorder, CWnd* pParent);
// Capabilities of the host's current recorder.
void ShowDriveCaps(CToolsHost& host, CWnd* pParent);
// Recorder selection; IDOK when a recorder was taken as the host's current one.
int SelectRecorder(CToolsHost& host, CWnd* pParent);
