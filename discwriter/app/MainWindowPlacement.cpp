/*
 * Reads the saved window edges from the program's profile and the work area from the system, then
 * passes both to a calculation that depends on nothing but its arguments.
 */
#include "MainWindowPlacement.h"

#include "PlenarSettings.h"

POINT ChooseMainWindowCorner(const RECT& saved, SIZE size, const RECT& workArea)
{
    // The new size is tested, not the saved one: left 1500 with width 600 ends at 2100 and fails
    // in a work area 1920 wide.
    const BOOL fits = saved.right > saved.left && saved.left >= workArea.left && saved.top >= workArea.top &&
                      saved.left + size.cx <= workArea.right && saved.top + size.cy <= workArea.bottom;
    if (fits)
        return {saved.left, saved.top};
    POINT corner = {workArea.left + (workArea.right - workArea.left - size.cx) / 2,
                    workArea.top + (workArea.bottom - workArea.top - size.cy) / 2};
    // A window larger than the work area would start outside it: width 1000 in 800 gives -100,
    // pulled back to 0.
    if (corner.x < workArea.left)
        corner.x = workArea.left;
    if (corner.y < workArea.top)
        corner.y = workArea.top;
    return corner;
}

POINT GetMainWindowStartCorner(SIZE size)
{
    RECT saved = {-1, -1, -1, -1};
    CWinApp* app = AfxGetApp();
    if (app != NULL) {
        // Missing entries read as -1, so right equals left and the window is centred.
        saved.left = (int)app->GetProfileInt(kPlenarSection, _T("MainWndL"), (UINT)-1);
        saved.top = (int)app->GetProfileInt(kPlenarSection, _T("MainWndT"), (UINT)-1);
        saved.right = (int)app->GetProfileInt(kPlenarSection, _T("MainWndR"), (UINT)-1);
        saved.bottom = (int)app->GetProfileInt(kPlenarSection, _T("MainWndB"), (UINT)-1);
    }
    RECT work;
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        ::SetRect(&work, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return ChooseMainWindowCorner(saved, size, work);
}
