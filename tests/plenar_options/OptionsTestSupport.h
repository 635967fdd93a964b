// Helpers of the option dialog tests: strings of the test's resources and a sheet's page.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

// The string nId of the resources ("" when there is none).
inline CString LoadResourceText(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

inline HWND CurrentSheetPage(HWND hSheet)
{
    return (HWND)::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}
