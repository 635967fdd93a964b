/*
 * Small stateless helpers that build the texts and speed values shown by the tools.
 */
#include "ToolTexts.h"

#include <windows.h>

#include "OvTools.h"

CString LoadToolText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

CString FormatDriveNumber(int nValue, LPCTSTR pszNone)
{
    if (nValue < 0 || nValue == 254 || nValue == 255)
        return pszNone;
    CString text;
    text.Format("%d", nValue);
    return text;
}

CString FormatReportDate()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Both buffers start empty, so a failed format call leaves its part blank; one time stamp
    // serves both, so date and time cannot straddle midnight.
    char szDate[128] = "";
    char szTime[64] = "";
    GetDateFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE | DATE_LONGDATE, &now, NULL, szDate,
                   sizeof(szDate));
    GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &now, NULL, szTime, sizeof(szTime));
    CString text;
    text.Format("Date %s %s", szDate, szTime);
    return text;
}

CString FormatBusText(int nBusCode, int nExtraBusCode)
{
    char szBus[256] = "";
    char szExtra[256] = "";
    CdrGetBusTypeName(nBusCode, szBus);
    CString text = szBus;
    if (CdrGetExtraBusTypeName(nExtraBusCode, szExtra))
        text += CString(" (") + szExtra + ")";
    return text;
}

int HighestSpeed(const uint8_t* pRow)
{
    // Scanning from the top makes the first hit the highest: with bits 8 and 52 set it returns 52.
    for (int n = 127; n >= 1; --n) {
        if (pRow[n / 8] & (1u << (n % 8)))
            return n;
    }
    return 0;
}

CString LabelStem(const CString& strLabel)
{
    // "Status :" has 8 characters and keeps 6; labels of two or fewer give an empty string.
    return strLabel.GetLength() > 2 ? strLabel.Left(strLabel.GetLength() - 2) : CString();
}
