#pragma once

#include <afx.h>

// A text value of the program file's version resource ("ProductName", "ProductVersion"), in the
// first language and code page its translation table lists; empty when it cannot be read.
CString ReadProgramVersionValue(const char* name);
