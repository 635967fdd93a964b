/*
 * Builds each tool dialog on the stack and runs it, so the dialog object ends with the call.
 */
#include "DiscTools.h"

#include "DeviceListDlg.h"
#include "DiscInfoDlg.h"
#include "DriveCapsDlg.h"
#include "OvEngine.h"
#include "RecorderSelectDlg.h"

void ShowDeviceList()
{
    CDeviceListDlg dlg(NULL);
    dlg.DoModal();
}

int ShowDiscInfo(int nRecorder, CWnd* pParent)
{
    // Checked before construction; DoModal also returns -1 when it cannot create the dialog.
    if (!CdrIsMount(nRecorder))
        return -1;
    CDiscInfoDlg dlg(nRecorder, pParent);
    return (int)dlg.DoModal();
}

void ShowDriveCaps(CToolsHost& host, CWnd* pParent)
{
    CDriveCapsDlg dlg(&host, pParent);
    dlg.DoModal();
}

int SelectRecorder(CToolsHost& host, CWnd* pParent)
{
    CRecorderSelectDlg dlg(&host, pParent);
    return (int)dlg.DoModal();
}
