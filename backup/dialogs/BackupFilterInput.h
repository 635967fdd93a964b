#pragma once

#include <afx.h>

// What the filter page of the backup wizard shows, as its input check sees it, and that check.
// The page fills it from its controls; tests fill it directly.
class CBackupFilterInput
{
public:
    enum
    {
        kMaxNameLength = 260,
        kMaxSizeDigits = 18
    };

    struct DateRange
    {
        BOOL on;
        BOOL fromOn;
        SYSTEMTIME from;
        BOOL toOn;
        SYSTEMTIME to;
    };

    // Outcome of the check: key NULL means valid; the control to focus otherwise.
    struct Problem
    {
        const char* key;
        int controlId;
    };

    CBackupFilterInput();

    // The rules of the switched-on criteria in page order. 'today' is the local date; a from-date
    // counts from the start of its day, a to-date and today up to the end of theirs.
    Problem Check(const SYSTEMTIME& today) const;

    BOOL nameOn;
    CString name;
    DateRange creation;
    DateRange modification;
    BOOL extensionOn;
    int groupCount;
    int checkedGroupCount;
    BOOL sizeOn;
    CString size;
};
