#include "NewlineEscapes.h"

#include <windows.h>

void ExpandNewlineEscapes(CString& strText)
{
    // A pair shrinks to one character, so the text never grows; it is never cut either.
    CString strOut;
    const int nLength = strText.GetLength();
    LPTSTR pszOut = strOut.GetBuffer(nLength + 1);
    int nOut = 0;
    for (int i = 0; i < nLength; ++i) {
        // A double-byte character's trail byte may be a backslash; it stays with its lead byte.
        if (::IsDBCSLeadByte((BYTE)strText[i]) && i + 1 < nLength) {
            pszOut[nOut++] = strText[i++];
            pszOut[nOut++] = strText[i];
        } else if (strText[i] == _T('\\') && i + 1 < nLength && strText[i + 1] == _T('n')) {
            pszOut[nOut++] = _T('\n');
            ++i;
        } else {
            pszOut[nOut++] = strText[i];
        }
    }
    strOut.ReleaseBuffer(nOut);
    strText = strOut;
}
