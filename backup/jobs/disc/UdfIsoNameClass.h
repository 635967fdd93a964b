#pragma once

#include <afx.h>

#include "TemporaryMemoryClass.h"

// An identifier as recorded on a disc (single-byte, or big-endian two-byte characters for
// Joliet) and its text in the UI code page.
class UdfIsoNameClass
{
public:
    UdfIsoNameClass(const unsigned char* bytes, int length, BOOL twoByte);
    virtual ~UdfIsoNameClass();

    void GetName(CString& name);
    BOOL IsCurrentMark() const { return m_bCurrentMark; }
    BOOL IsParentMark() const { return m_bParentMark; }

private:
    UdfIsoNameClass(const UdfIsoNameClass&);
    UdfIsoNameClass& operator=(const UdfIsoNameClass&);

    // The recorded bytes followed by zero bytes up to an even size with a zero unit at the
    // end, so a swap or a text scan always ends inside the copy.
    TemporaryMemoryClass<unsigned char*>* m_pCopy;
    BYTE m_bSwapPending;
    BOOL m_bTwoByte;
    BOOL m_bCurrentMark;
    BOOL m_bParentMark;
};
