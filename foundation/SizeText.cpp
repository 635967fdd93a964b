/*
 * Formats a byte count as a number and puts it into the line for its unit, taken from a text table
 * with one line for each unit.
 */
#include "SizeText.h"

#include "UIString.h"

CString FormatSizeText(__int64 size, int unit)
{
    if (unit < 0) {
        // 1536 gets unit 1 and becomes "1.5"; 1048575 is still unit 1 and rounds to "1024.0".
        if (size < 1024)
            unit = 0;
        else if (size < 1048576)
            unit = 1;
        else if (size < 1073741824)
            unit = 2;
        else if (size < ((__int64)1 << 40))
            unit = 3;
        else if (size < ((__int64)1 << 50))
            unit = 4;
        else
            unit = 0;
    } else if (unit > 4) {
        unit = 0;
    }
    CString number;
    if (unit == 0) {
        number.Format("%I64d", size);
    } else {
        double value = (double)size;
        for (int i = 0; i < unit; ++i)
            value /= 1024.0;
        number.Format("%.1f", value);
    }

    CString table;
    GetUIString(table, 0, "IDS_UNIT_STRING_TABLE");
    // Steps over one line break for each unit, so unit 2 reads the third line. A table with too
    // few lines gives an empty text.
    int start = 0;
    for (int line = 0; line < unit && start >= 0; ++line) {
        start = table.Find('\n', start);
        if (start >= 0)
            ++start;
    }
    CString text;
    if (start >= 0) {
        int end = table.Find('\n', start);
        text = end < 0 ? table.Mid(start) : table.Mid(start, end - start);
        // Table lines may end in CR LF; the search stops at the LF and would leave the CR in the
        // text.
        text.Remove('\r');
        ReplacePlaceholder(text, "--SIZE--", number, TRUE);
    }
    return text;
}
