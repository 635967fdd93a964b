#pragma once

#include <afx.h>

// Lookup modes of FindResourceFile.
enum ResourceFileMode
{
    kResourceAllLanguages = 0,      // every language folder, then the resource folder
    kResourcePreferredOrBase = 1,   // the preferred language folder, then the resource folder
    kResourcePreferredOnly = 2      // the preferred language folder only
};

// A resource file of the program's context: in the language folders the plain name, then the
// name with the folder's language name before the extension; by the mode, then the resource
// folder. Empty when nothing is found (a folder of that name is no file).
CString FindResourceFile(const CString& fileName, int mode);
