#pragma once

#include <afx.h>

// Text lookup by key in the context's string map, placeholder filling and message
// boxes by key. Keys begin with IDS_; a key that is missing yields the key itself.
// "----KEY----" inside a text is replaced by that key's text; "--NAME--" is a
// placeholder the caller fills; "\-" prints as "-".

// The additional-information entry of a placeholder map: shown on a line of its own.
#define EXTMESSAGEBOX_ADDITIONAL_INFO_KEY "--EXTMESSAGEBOX ADDITIONAL INFO KEY--"

void GetUIString(CString& result, int unused, const char* key);
CString LoadMapString(const char* key);
// The key's text with one placeholder filled in (then the placeholder table applied).
CString LoadMapStringWith(const char* key, const char* placeholder, const char* value);

// Expands key references of 'text' against 'map' (at most a fixed depth of nesting).
CString ExpandKeyReferences(const CString& text, const CMapStringToString& map);

// Replaces every occurrence of the placeholder by the value in one pass (inserted
// values are not searched again), then, unless onlyGiven, applies the placeholder table.
void ReplacePlaceholder(CString& text, const char* placeholder, const char* value, BOOL onlyGiven);
void ReplacePlaceholders(CString& text, const CMapStringToString& placeholders, BOOL onlyGiven);
// Applies the application-wide placeholder table.
void ApplyPlaceholderTable(CString& text);

// Message boxes by key (UI thread only); return the pressed button.
int MessageBoxByKey(const char* key, const CMapStringToString* placeholders, UINT type, UINT helpId);
int MessageBoxByKeyReplace(const char* key, const char* placeholder, const char* value, UINT type,
                           UINT helpId);
// The message text MessageBoxByKey shows.
CString BuildMessageBoxText(const char* key, const CMapStringToString* placeholders);
