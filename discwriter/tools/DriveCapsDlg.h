// Drive capabilities: the current recorder's name, highest write and read speeds for CD and
// DVD, its bus and, for battery-powered drives, the battery state. Changes nothing.
#pragma once

#include "ToolDialog.h"

#include <stdint.h>

class CToolsHost;

// The recorder's write speeds for CD and for DVD (all medium kinds together), as 128-bit rows.
void GetCdWriteSpeeds(int nRecorder, uint8_t* pRow);
void GetDvdWriteSpeeds(int nRecorder, uint8_t* pRow);

class CDriveCapsDlg : public CToolDialog
{
public:
    CDriveCapsDlg(CToolsHost* pHost, CWnd* pParent = NULL);

protected:
    virtual BOOL OnInitDialog() override;
    void FillBattery(int nRecorder);
    void DisableBattery();

    CToolsHost* m_pHost;
};
