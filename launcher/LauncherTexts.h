// Numbered texts of the launcher: every text, number and item definition comes from the
// resource library by id. LauncherTextSourceClass is the seam the window and the item table
// read through; the default reads the framework's current resource handle.
#pragma once

#include <afxwin.h>

class LauncherTextSourceClass
{
public:
    virtual ~LauncherTextSourceClass() {}
    // TRUE and the text when string nID exists (an empty string counts as missing).
    virtual BOOL GetText(UINT nID, CString& text) const;

    // The string with trailing white space removed, as a heap copy the caller frees with
    // free(); NULL when the string does not exist.
    char* LoadResourceText(UINT nID) const;
    // The string read as a decimal integer (leading blanks, optional sign, digits), or
    // nDefault when the string does not exist.
    int GetResourceInt(UINT nID, int nDefault) const;

    // The source that reads the resource library.
    static const LauncherTextSourceClass& ResourceLibrary();
};
