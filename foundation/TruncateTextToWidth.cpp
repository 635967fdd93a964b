/*
 * Shortens a text until it fits a width on a DC, ending it in three dots. Each round measures the
 * text and drops one more character, counting in UTF-16 so that a double-byte ANSI character is
 * not cut in half.
 */
#include <afxwin.h>
#include "StringFunctions.h"
#include "TextEncoding.h"

namespace
{
int TextWidth(CDC* dc, const CString& text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc->m_hAttribDC, text, text.GetLength(), &size);
    return size.cx;
}

int Utf16Count(const CString& text)
{
    return ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), NULL, 0);
}

// The first 'count' characters (UTF-16 counted) of the text.
CString LeftChars(const CString& text, int count)
{
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    if (wide.m_buffer == NULL)
        return CString();
    wide.m_buffer[count] = 0;
    TemporaryMemoryClass<char*> narrow = UnicodeToAnsi(wide.m_buffer);
    return narrow.m_buffer != NULL ? CString(narrow.m_buffer) : CString();
}
}

void TruncateTextToWidth(CDC* dc, CString& text, int width)
{
    const CString original = text;
    BOOL firstRound = TRUE;
    while (TextWidth(dc, text) > width) {
        int length = Utf16Count(text);
        if (firstRound) {
            if (length <= 1)
                return;
            text = LeftChars(text, length - 1) + "...";
            firstRound = FALSE;
            continue;
        }
        // One character and the dots are left at most, so shortening stops; the original returns
        // if it is narrower than that.
        if (length <= 4) {
            if (TextWidth(dc, original) < TextWidth(dc, text))
                text = original;
            return;
        }
        // Takes off the dots, then one more character: "abcd..." has length 7, head is "abcd" and
        // the result "abc...".
        CString head = LeftChars(text, length - 3);
        text = LeftChars(head, Utf16Count(head) - 1) + "...";
    }
}
