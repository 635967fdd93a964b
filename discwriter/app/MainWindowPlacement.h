// Where the main window opens: where the user left it, else in the middle of the screen.
#pragma once

#include <afxwin.h>

// The top-left corner for a main window of the given size: the saved window's corner when the
// saved rectangle is set (right beyond left) and the window placed there lies wholly inside the
// work area, else the corner that centres it in the work area.
POINT ChooseMainWindowCorner(const RECT& saved, SIZE size, const RECT& workArea);
// The same with the rectangle the program saved at its last exit and the system's work area.
POINT GetMainWindowStartCorner(SIZE size);
