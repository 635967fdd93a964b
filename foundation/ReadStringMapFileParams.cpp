/*
 * Parses string map text with a state machine that receives one unit per call. PutChar moves
 * through the states and hands units inside quotes to PutTextChar, which resolves quotes and
 * escapes and stores the result through Append. The semicolon after the value triggers StoreEntry,
 * which converts both texts to ANSI and puts them in the map. State, escape flag and quote flag
 * persist between calls, so units must arrive in order, and an entry without its semicolon is not
 * stored.
 */
#include "ReadStringMapFileParams.h"
#include "TextEncoding.h"

namespace
{
const unsigned short kQuote = 34;
const unsigned short kBackslash = 92;
const unsigned short kEquals = 61;
const unsigned short kSemicolon = 59;
}

// An unknown letter returns 1 and leaves ch unchanged, which lets the caller keep the sequence
// literally. Digits and x are unknown too, so numeric escapes are not decoded.
int DecodeStringEscape(unsigned short& ch)
{
    switch (ch) {
    case '"':
    case '\'':
    case '?':
    case '\\':
        return 0;
    case 'a':
        ch = 7;
        return 0;
    case 'b':
        ch = 8;
        return 0;
    case 'f':
        ch = 12;
        return 0;
    case 'n':
        ch = 10;
        return 0;
    case 'r':
        ch = 13;
        return 0;
    case 't':
        ch = 9;
        return 0;
    case 'v':
        ch = 11;
        return 0;
    default:
        return 1;
    }
}

ReadStringMapFileParams::ReadStringMapFileParams(CMapStringToString* map)
    : m_pMap(map), m_keyCount(0), m_valueCount(0), m_state(0), m_escaped(FALSE), m_quoted(FALSE)
{
    m_key.Resize(kInitialUnits * sizeof(unsigned short));
    m_value.Resize(kInitialUnits * sizeof(unsigned short));
}

ReadStringMapFileParams::~ReadStringMapFileParams() {}

void ReadStringMapFileParams::Append(TemporaryMemoryClass<unsigned short*>& buffer, int& count, unsigned short ch)
{
    // Room is kept for the terminator; a text past the limit is cut.
    int capacity = (int)(buffer.m_size / sizeof(unsigned short));
    // With 4096 units the buffer doubles once 4095 are used, leaving the last slot for the zero
    // that StoreEntry writes.
    if (count + 1 >= capacity) {
        if (capacity >= kMaxEntryUnits)
            return;
        int grown = capacity < kInitialUnits ? kInitialUnits : capacity * 2;
        if (grown > kMaxEntryUnits)
            grown = kMaxEntryUnits;
        TemporaryMemoryClass<unsigned short*> larger;
        // Without memory for growth the unit is dropped and the text so far is kept.
        if (larger.Resize(grown * sizeof(unsigned short)) == NULL)
            return;
        if (count > 0 && buffer.m_buffer != NULL)
            memcpy(larger.m_buffer, buffer.m_buffer, count * sizeof(unsigned short));
        buffer = larger;
        if (buffer.m_buffer == NULL) {
            count = 0;
            return;
        }
    }
    buffer.m_buffer[count++] = ch;
}

void ReadStringMapFileParams::PutTextChar(TemporaryMemoryClass<unsigned short*>& buffer, int& count,
                                          unsigned short ch, int nextState)
{
    if (ch == kQuote && !m_escaped) {
        // A quote may close the text or be the first of a doubled pair, and only the next unit
        // tells. So a""b yields a"b.
        if (m_quoted) {
            m_quoted = FALSE;
            Append(buffer, count, kQuote);
        } else {
            m_quoted = TRUE;
        }
        return;
    }
    if (m_quoted) {
        // The quote before this unit closed the text.
        m_quoted = FALSE;
        // The unit that revealed the end belongs to the next state and is fed in again. In "a"=
        // the equals sign closes the key, then moves state 2 to 3 in the same call.
        m_state = nextState;
        PutChar(ch);
        return;
    }
    if (m_escaped) {
        unsigned short decoded = ch;
        if (DecodeStringEscape(decoded) == 0) {
            Append(buffer, count, decoded);
        } else {
            // An unknown escape such as \q stays in the text as both units.
            Append(buffer, count, kBackslash);
            Append(buffer, count, ch);
        }
    } else {
        Append(buffer, count, ch);
    }
}

void ReadStringMapFileParams::StoreEntry()
{
    if (m_key.m_buffer == NULL || m_value.m_buffer == NULL)
        return;
    m_key.m_buffer[m_keyCount] = 0;
    m_value.m_buffer[m_valueCount] = 0;
    TemporaryMemoryClass<char*> key = UnicodeToAnsi(m_key.m_buffer);
    TemporaryMemoryClass<char*> value = UnicodeToAnsi(m_value.m_buffer);
    // A key that occurs again replaces the earlier value.
    if (key.m_buffer != NULL && value.m_buffer != NULL && m_pMap != NULL)
        m_pMap->SetAt(key.m_buffer, value.m_buffer);
}

void ReadStringMapFileParams::PutChar(unsigned short ch)
{
    if (ch == kBackslash && !m_escaped) {
        // Returns before the reset at the end, so the flag lasts for exactly the next unit.
        m_escaped = TRUE;
        return;
    }
    // States: 0 awaits the key's opening quote, 1 reads the key, 2 awaits the equals sign, 3
    // awaits the value's opening quote, 4 reads the value, 5 awaits the semicolon. In the waiting
    // states other units are skipped.
    switch (m_state) {
    case 0:
        if (ch == kQuote && !m_escaped) {
            m_keyCount = 0;
            m_valueCount = 0;
            m_quoted = FALSE;
            m_state = 1;
        }
        break;
    case 1:
        PutTextChar(m_key, m_keyCount, ch, 2);
        break;
    case 2:
        if (ch == kEquals && !m_escaped)
            m_state = 3;
        break;
    case 3:
        if (ch == kQuote && !m_escaped) {
            m_quoted = FALSE;
            m_state = 4;
        }
        break;
    case 4:
        PutTextChar(m_value, m_valueCount, ch, 5);
        break;
    case 5:
        if (ch == kSemicolon && !m_escaped) {
            StoreEntry();
            m_state = 0;
        }
        break;
    }
    m_escaped = FALSE;
}
