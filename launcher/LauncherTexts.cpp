/*
 * Loads numbered strings from the current resource module and turns them into heap copies or
 * integers; both conversions go through the virtual GetText, so a derived source changes them too.
 */
#include "LauncherTexts.h"

#include <stdlib.h>
#include <string.h>

BOOL LauncherTextSourceClass::GetText(UINT nID, CString& text) const
{
    text.Empty();
    char buffer[1024];
    const int length = ::LoadStringA(AfxGetResourceHandle(), nID, buffer, sizeof(buffer));
    if (length <= 0)
        return FALSE;
    text = CString(buffer, length);
    return TRUE;
}

char* LauncherTextSourceClass::LoadResourceText(UINT nID) const
{
    CString text;
    if (!GetText(nID, text))
        return NULL;
    text.TrimRight();
    return _strdup(text);
}

// "12px" gives 12. A string that exists but has no digits gives 0, not nDefault.
int LauncherTextSourceClass::GetResourceInt(UINT nID, int nDefault) const
{
    CString text;
    if (!GetText(nID, text))
        return nDefault;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > 0xFFFFFFFFLL)
            break;   // far outside any metric; the cut keeps the arithmetic defined
    }
    return (int)(negative ? -value : value);
}

// One shared object, built on the first call.
const LauncherTextSourceClass& LauncherTextSourceClass::ResourceLibrary()
{
    static const LauncherTextSourceClass source;
    return source;
}
