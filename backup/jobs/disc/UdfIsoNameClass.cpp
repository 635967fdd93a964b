/*
 * Copies a recorded identifier and converts it to text on request. The special names for the
 * current and the parent folder are only flagged and keep no copy, so GetName gives an empty text
 * for them.
 */
#include "UdfIsoNameClass.h"

#include "TextEncoding.h"

UdfIsoNameClass::UdfIsoNameClass(const unsigned char* bytes, int length, BOOL twoByte)
    : m_pCopy(NULL), m_bSwapPending(0), m_bTwoByte(twoByte), m_bCurrentMark(FALSE), m_bParentMark(FALSE)
{
    if (bytes == NULL || length < 0)
        length = 0;
    // In two-byte text a leading zero is normal: 00 41 is the letter A, not the mark.
    if (length > 0 && bytes[0] == 0x00)
        m_bCurrentMark = !(twoByte && length >= 2 && bytes[1] != 0x00);
    if (length == 1 && bytes[0] == 0x01)
        m_bParentMark = TRUE;
    if (m_bCurrentMark || m_bParentMark)
        return;
    m_pCopy = new TemporaryMemoryClass<unsigned char*>;
    // Five bytes give a size of 8, four give 6.
    unsigned int size = ((unsigned int)length + 1) / 2 * 2 + 2;
    if (m_pCopy->Resize(size) == NULL)
        return;
    m_pCopy->ZeroFill();
    if (length > 0)
        memcpy(m_pCopy->m_buffer, bytes, length);
    m_bSwapPending = twoByte ? 1 : 0;
}

UdfIsoNameClass::~UdfIsoNameClass()
{
    delete m_pCopy;
}

void UdfIsoNameClass::GetName(CString& name)
{
    name.Empty();
    if (m_pCopy == NULL || m_pCopy->m_buffer == NULL)
        return;
    unsigned char* bytes = m_pCopy->m_buffer;
    if (!m_bTwoByte) {
        name = reinterpret_cast<const char*>(bytes);
        return;
    }
    unsigned int units = m_pCopy->m_size / 2;
    unsigned short* text = reinterpret_cast<unsigned short*>(bytes);
    if (m_bSwapPending) {
        for (unsigned int i = 0; i < units; i++) {
            unsigned short unit = (unsigned short)((bytes[2 * i] << 8) | bytes[2 * i + 1]);
            text[i] = unit;
            if (unit == 0)
                break;
        }
        // The swap happens in place, so a second call must not repeat it.
        m_bSwapPending = 0;
    }
    TemporaryMemoryClass<char*> ansi = UnicodeToAnsi(text);
    if (ansi.m_buffer != NULL)
        name = ansi.m_buffer;
}
