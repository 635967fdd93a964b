// Texts with written line breaks: each backslash followed by the letter n becomes a line feed.
#pragma once

#include <afx.h>

void ExpandNewlineEscapes(CString& strText);
