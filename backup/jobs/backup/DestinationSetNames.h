#pragma once
#include <afx.h>

// The names of the backup sets a destination folder holds, which a new set may not take: every
// document with the extension, and every data folder, unless that holds nothing but what unfinished
// first backups left (the first backup of a set of that name removes it).
void CollectDestinationNames(const CString& folder, const CString& extension, CStringArray& names);
