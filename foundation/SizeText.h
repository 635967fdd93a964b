#pragma once

#include <afx.h>

// A size with its unit from the string map's "IDS_UNIT_STRING_TABLE" (one line per unit, bytes to
// TB, each holding "--SIZE--"). unit is 0 to 4, or negative to choose it from the size.
CString FormatSizeText(__int64 size, int unit = -1);
