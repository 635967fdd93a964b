// Text helpers of the device and disc tools.
#pragma once

#include <afx.h>

#include <stdint.h>

// String nId of the resource library (empty when missing).
CString LoadToolText(UINT nId);
// "%d", or pszNone for 254, 255 and negative values (drive numbers of the engine).
CString FormatDriveNumber(int nValue, LPCTSTR pszNone);
// "Date " + the long date and the time of the system default locale.
CString FormatReportDate();
// Bus text of a bus code, with " (extra)" when the engine names the extra bus code.
CString FormatBusText(int nBusCode, int nExtraBusCode);
// Highest speed set in a 128-bit speed row (bits 127 down to 1), 0 when none.
int HighestSpeed(const uint8_t* pRow);
// Text left of a label's last two characters (a label "Status :" gives "Status").
CString LabelStem(const CString& strLabel);
