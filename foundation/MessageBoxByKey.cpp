/*
 * Shows message boxes whose text is looked up by key, with placeholders filled in from a map or
 * from one name and value pair.
 */
#include <afxwin.h>
#include "UIString.h"

int MessageBoxByKey(const char* key, const CMapStringToString* placeholders, UINT type, UINT helpId)
{
    CString text = BuildMessageBoxText(key, placeholders);
    return AfxMessageBox(text, type, helpId);
}

int MessageBoxByKeyReplace(const char* key, const char* placeholder, const char* value, UINT type, UINT helpId)
{
    CString text;
    GetUIString(text, 0, key);
    // A NULL placeholder or value leaves the text as it was looked up.
    if (placeholder != NULL && value != NULL)
        ReplacePlaceholder(text, placeholder, value, FALSE);
    return AfxMessageBox(text, type, helpId);
}
