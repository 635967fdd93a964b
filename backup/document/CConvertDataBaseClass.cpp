/*
 * Moves a converter's data between an input and an output, each a memory block or a file. The Set
 * methods choose an end and the number of bytes it may still give or take; ReadInput and
 * WriteOutput cut requests to that number and advance the end. FillFromInput and DeliverToOutput
 * wrap them for code that works through a buffer with a position. The remaining methods are
 * neutral defaults for derived converters.
 */
#include <afx.h>

#include "CConvertDataBaseClass.h"

#include "FileEx.h"

BOOL CConvertDataBaseClass::EncodeInitParam::SetKeyMaterial(const void* key, unsigned int length)
{
    // The old key is overwritten before the resize; in the other order ZeroFill would meet an
    // emptied buffer.
    m_keyMaterial.ZeroFill();
    m_keyMaterial.Resize(0);
    if (length == 0)
        return TRUE;
    if (key == NULL || m_keyMaterial.Resize(length) == NULL) {
        m_keyMaterial.Resize(0);
        return FALSE;
    }
    memcpy(m_keyMaterial.m_buffer, key, length);
    return TRUE;
}

CConvertDataBaseClass::CConvertDataBaseClass()
    : m_bInitialized(FALSE), m_nDirection(0),
      m_nInputMode(kEndNone), m_nInputRemaining(0), m_bInputContinues(FALSE), m_pInput(NULL),
      m_nOutputMode(kEndNone), m_nOutputRoom(0), m_pWritten(NULL), m_pOutput(NULL),
      m_bReady(FALSE)
{
}

CConvertDataBaseClass::~CConvertDataBaseClass()
{
}

// Takes the wanted size in count and returns the size read there. Answers 0 when more input
// remains, 1 when it is used up and 2 on failure: asking for 65536 bytes with 1000 remaining gives
// 1000 and the answer 1.
int CConvertDataBaseClass::ReadInput(void* buffer, int* count)
{
    if (m_nInputMode == kEndNone || m_nInputRemaining <= 0) {
        *count = 0;
        return 1;
    }
    LONGLONG n = *count;
    if (n > m_nInputRemaining)
        n = m_nInputRemaining;

    LONGLONG got = 0;
    // An exception counts as zero bytes and so ends in answer 2. A short read is no failure: only
    // the bytes received are taken off the remainder.
    if (m_nInputMode == kEndFile) {
        try {
            got = static_cast<CFileEx*>(m_pInput)->Read(buffer, (UINT)n);
        } catch (CException* e) {
            e->Delete();
            got = 0;
        } catch (...) {
            got = 0;
        }
    } else {
        memcpy(buffer, m_pInput, (size_t)n);
        m_pInput = static_cast<unsigned char*>(m_pInput) + n;
        got = n;
    }

    *count = (int)got;
    if (got <= 0)
        return 2;   // the end promised data and gave none
    m_nInputRemaining -= got;
    return m_nInputRemaining <= 0 ? 1 : 0;
}

int CConvertDataBaseClass::WriteOutput(const void* buffer, int* count)
{
    if (m_nOutputMode == kEndNone) {
        *count = 0;
        return 1;
    }
    // Tested before the room, so an empty write succeeds even when the output is full.
    if (*count == 0)
        return 0;
    if (m_nOutputRoom == 0) {
        *count = 0;
        return 1;
    }
    LONGLONG n = *count;
    if (n > m_nOutputRoom)
        n = m_nOutputRoom;
    *count = (int)n;

    if (m_nOutputMode == kEndFile) {
        try {
            // CFile::Write returns no count; it throws when it cannot write everything, so without
            // an exception n bytes have gone out.
            static_cast<CFile*>(m_pOutput)->Write(buffer, (UINT)n);
        } catch (CFileException* e) {
            // The cause stays the thread's last error: a full disk is told apart from damage.
            const DWORD error = e->m_lOsError != 0 ? (DWORD)e->m_lOsError : ERROR_WRITE_FAULT;
            // The error code is copied before the exception is deleted and set afterwards, so that
            // the deletion cannot change it.
            e->Delete();
            ::SetLastError(error);
            *count = 0;
        } catch (CException* e) {
            e->Delete();
            *count = 0;
        } catch (...) {
            *count = 0;
        }
    } else {
        memcpy(m_pOutput, buffer, (size_t)n);
        m_pOutput = static_cast<unsigned char*>(m_pOutput) + n;
    }

    if (*count <= 0)
        return 2;
    // Reached only after success: a failed write changes neither the room nor the caller's total.
    m_nOutputRoom -= n;
    if (m_pWritten != NULL)
        *m_pWritten += (ULONGLONG)n;
    return m_nOutputRoom <= 0 ? 1 : 0;
}

BOOL CConvertDataBaseClass::FillFromInput(unsigned char* buffer, LONGLONG& filled)
{
    // Call this with space left in the buffer: a request for 0 bytes while input remains makes
    // ReadInput answer 2, which is FALSE here.
    const LONGLONG room = kBufferSize - filled;
    int n = room > 0x7FFFFFFF ? 0x7FFFFFFF : (int)room;
    const int r = ReadInput(buffer + filled, &n);
    if (r != 0 && r != 1)
        return FALSE;
    filled += n;
    return TRUE;
}

BOOL CConvertDataBaseClass::DeliverToOutput(const unsigned char* buffer, LONGLONG& position, LONGLONG length)
{
    const LONGLONG left = length - position;
    int n = left > 0x7FFFFFFF ? 0x7FFFFFFF : (int)left;
    // A full or absent output answers 1 with a count of 0, so TRUE does not prove progress; the
    // caller has to look at the position.
    const int r = WriteOutput(buffer + position, &n);
    if (r != 0 && r != 1)
        return FALSE;
    position += n;
    return TRUE;
}

BOOL CConvertDataBaseClass::Initialize(InitParam* param)
{
    // Without a parameter the direction set earlier stays in force.
    if (param != NULL)
        m_nDirection = param->m_nDirection;
    m_bInitialized = TRUE;
    return TRUE;
}

void CConvertDataBaseClass::Uninitialize()
{
}

BOOL CConvertDataBaseClass::Reset(void* /*context*/)
{
    return TRUE;
}

BOOL CConvertDataBaseClass::GetEncodeInfo(DWORD* /*info*/)
{
    // Leaves info unwritten; the answer only tells whether the direction fits.
    return IsEncoder();
}

BOOL CConvertDataBaseClass::SetDecodeInfo(const DWORD* /*info*/)
{
    return !IsEncoder();
}

BOOL CConvertDataBaseClass::Reserved(DWORD /*value*/)
{
    return TRUE;
}

BOOL CConvertDataBaseClass::SetInputMemory(const void* data, LONGLONG size, BOOL continues)
{
    // The block is not copied and must outlive the reading. The const is dropped because the
    // pointer member also serves files; ReadInput only copies from it.
    m_pInput = const_cast<void*>(data);
    m_nInputRemaining = size;
    m_bInputContinues = continues;
    m_nInputMode = kEndMemory;
    return TRUE;
}

BOOL CConvertDataBaseClass::SetOutputMemory(void* buffer, LONGLONG room, ULONGLONG* written)
{
    // The memory output insists on a place for the byte total, which the file output may do
    // without.
    if (room <= 0 || written == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_pOutput = buffer;
    m_nOutputRoom = room;
    m_pWritten = written;
    *written = 0;
    m_nOutputMode = kEndMemory;
    return TRUE;
}

// File exceptions pass to the caller.
BOOL CConvertDataBaseClass::SetInputFile(CFileEx* file, LONGLONG start, LONGLONG end, BOOL continues)
{
    // A negative bound, or 0 for both, means the whole file. Otherwise end is exclusive: 100 to
    // 300 gives 200 bytes.
    if (start < 0 || end < 0 || (start == 0 && end == 0)) {
        start = 0;
        end = (LONGLONG)file->GetLength64();
    } else if ((ULONGLONG)end > file->GetLength64()) {
        SetLastError(ERROR_SEEK);
        return FALSE;
    }
    // The offset is passed as low and high halves: 0x100000010 becomes 0x10 and 1. The members
    // change only after the seek has succeeded, so a failure leaves the previous input set.
    const ULONGLONG position = file->Seek64((DWORD)(start & 0xFFFFFFFF), (LONG)(start >> 32), FILE_BEGIN);
    if (position != (ULONGLONG)start) {
        SetLastError(ERROR_SEEK);
        return FALSE;
    }
    m_nInputRemaining = end - start;
    m_pInput = file;
    m_bInputContinues = continues;
    m_nInputMode = kEndFile;
    return TRUE;
}

BOOL CConvertDataBaseClass::SetOutputFile(CFile* file, LONGLONG room, ULONGLONG* written)
{
    if (room <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_pOutput = file;
    m_nOutputRoom = room;
    m_pWritten = written;
    if (written != NULL)
        *written = 0;
    m_nOutputMode = kEndFile;
    return TRUE;
}

BOOL CConvertDataBaseClass::ClearInput()
{
    // Clearing the mode is enough, as ReadInput tests it before the pointer is used.
    m_nInputMode = kEndNone;
    return TRUE;
}

BOOL CConvertDataBaseClass::ClearOutput()
{
    // From here WriteOutput answers 1 with a count of 0; the total already reported stays.
    m_nOutputMode = kEndNone;
    return TRUE;
}
