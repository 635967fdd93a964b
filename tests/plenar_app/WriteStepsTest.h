#pragma once

#include "DiscWriteTest.h"

// A portable recorder discharging at 30 %, with the recording panel switched off: the engine
// asks before writing and the battery warning comes before anything is written.
class WriteStepsTest : public DiscWriteTest
{
protected:
    CString RecorderExtra() override { return _T("Battery=2 30 100\r\n"); }
    void BeforeStart() override
    {
        SetProfileValue(_T("RecordingPnl"), 0);
    }

    std::string Medium() { return ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini"))); }
};
