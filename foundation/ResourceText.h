#pragma once

#include <afx.h>

// A string resource of the module that holds the program's resources (AfxGetResourceHandle; the
// program's own module when none is set), or 'fallback' when it has none. Any thread.
CString LoadResourceText(UINT id, const char* fallback);
