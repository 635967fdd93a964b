#pragma once

#include <afx.h>
#include <afxcoll.h>
#include "TemporaryMemoryClass.h"

// The string map parser: fed one UTF-16 unit at a time (comments already removed), it
// collects "key" = "value"; entries into the target map. Key and value buffers start
// at 4096 units and grow as needed (up to kMaxEntryUnits; longer texts are cut there).
class ReadStringMapFileParams
{
public:
    enum { kInitialUnits = 4096, kMaxEntryUnits = 1 << 20 };

    explicit ReadStringMapFileParams(CMapStringToString* map);
    virtual ~ReadStringMapFileParams();

    void PutChar(unsigned short ch);

    CMapStringToString* m_pMap;
    TemporaryMemoryClass<unsigned short*> m_key;
    TemporaryMemoryClass<unsigned short*> m_value;
    int m_keyCount;
    int m_valueCount;
    int m_state;
    BOOL m_escaped;
    BOOL m_quoted;

private:
    void Append(TemporaryMemoryClass<unsigned short*>& buffer, int& count, unsigned short ch);
    void PutTextChar(TemporaryMemoryClass<unsigned short*>& buffer, int& count, unsigned short ch, int nextState);
    void StoreEntry();
};

// Maps the letter after a backslash to its character; 0 when the letter is known.
int DecodeStringEscape(unsigned short& ch);
