// CArchive and the archive form of CString.
#include "afx.h"

#include <exception>
#include <stdlib.h>

namespace {
const int kMinBufSize = 128;
const DWORD kLargeStringCheck = 4096;
}

// A caller's buffer is used only if it has at least kMinBufSize bytes; otherwise the archive
// allocates one and frees it in the destructor. The number of uncaught exceptions is noted so that
// the destructor can tell whether a new one is under way.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL),
      m_nMode(nMode),
      m_nBufSize(nBufSize < kMinBufSize ? kMinBufSize : nBufSize),
      m_bUserBuf(lpBuf != NULL && nBufSize >= kMinBufSize),
      m_nUncaught(std::uncaught_exceptions()),
      m_nObjectSchema((UINT)-1),
      m_pFile(pFile)
{
    if (m_bUserBuf) {
        m_lpBufStart = (BYTE*)lpBuf;
    } else {
        m_lpBufStart = (BYTE*)malloc((size_t)m_nBufSize);
        if (m_lpBufStart == NULL)
            AfxThrowMemoryException();
    }
    // A loading archive starts with an empty buffer, a storing one with an empty output.
    m_lpBufMax = m_lpBufStart + m_nBufSize;
    // From here on the bytes between m_lpBufCur and m_lpBufMax are unread data when loading and
    // free space when storing.
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

// During stack unwinding the buffered data is dropped, because a second exception thrown by the
// write would end the program. Otherwise Close may throw out of here, hence noexcept(false), and
// the archive's own buffer is freed on both paths.
CArchive::~CArchive() noexcept(false)
{
    BYTE* lpOwnBuf = m_bUserBuf ? NULL : m_lpBufStart;
    if (m_pFile != NULL) {
        if ((m_nMode & bNoFlushOnDelete) != 0 || std::uncaught_exceptions() > m_nUncaught) {
            Abort();
        } else {
            try {
                Close();
            } catch (...) {
                free(lpOwnBuf);
                throw;
            }
        }
    }
    free(lpOwnBuf);
}

void CArchive::CheckStoring() const
{
    // Close and Abort clear m_pFile, so using the archive after them ends in this exception.
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::generic);
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::generic);
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
}

void CArchive::MakeRoom()
{
    CheckStoring();
    Flush();
}

// Hands out the schema once: the call resets it to -1, which a second call returns until ReadClass
// stores another.
UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return nResult;
}

void CArchive::Flush()
{
    if (m_pFile == NULL)
        return;
    if (IsLoading()) {
        // Give the unread bytes back: the file then stands at the logical read position.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax;
    } else {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
    }
}

void CArchive::Close()
{
    if (m_pFile == NULL)
        return;
    // Has to come before m_pFile is cleared, since it needs the file. If it throws, the archive
    // still counts as open.
    Flush();
    m_pFile = NULL;
}

void CArchive::Abort()
{
    // Without a Flush, pending output is lost and unread bytes are not given back to the file.
    m_pFile = NULL;
}

// Returns the number of bytes delivered, which is below nMax when the file ends early; callers
// must compare. With a 4096-byte buffer holding 100 bytes, a read of 10000 takes 100 from the
// buffer, 8192 straight from the file and 1708 through a refill.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    if (nMax == 0)
        return 0;
    BYTE* lpOut = (BYTE*)lpBuf;
    UINT nLeft = nMax;

    // From the buffer first.
    UINT nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nTemp > nLeft)
        nTemp = nLeft;
    memcpy(lpOut, m_lpBufCur, nTemp);
    m_lpBufCur += nTemp;
    lpOut += nTemp;
    nLeft -= nTemp;

    if (nLeft != 0) {
        // Whole buffer-sized chunks straight from the file, the rest through the buffer.
        UINT nDirect = nLeft - (nLeft % (UINT)m_nBufSize);
        UINT nRead = 0;
        while (nRead < nDirect) {
            UINT nBytes = m_pFile->Read(lpOut, nDirect - nRead);
            if (nBytes == 0)
                break;
            lpOut += nBytes;
            nRead += nBytes;
        }
        nLeft -= nRead;
        // A short direct read means the file has ended, so no refill is tried.
        if (nRead == nDirect && nLeft != 0) {
            UINT nFill = 0;
            while (nFill < nLeft) {
                // Asks for all the room left in the buffer but stops once the request is covered;
                // any surplus serves later reads.
                UINT nBytes = m_pFile->Read(m_lpBufStart + nFill, (UINT)m_nBufSize - nFill);
                if (nBytes == 0)
                    break;
                nFill += nBytes;
            }
            m_lpBufCur = m_lpBufStart;
            m_lpBufMax = m_lpBufStart + nFill;
            nTemp = nFill < nLeft ? nFill : nLeft;
            memcpy(lpOut, m_lpBufCur, nTemp);
            m_lpBufCur += nTemp;
            nLeft -= nTemp;
        }
    }
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    if (nMax == 0)
        return;
    const BYTE* lpIn = (const BYTE*)lpBuf;
    UINT nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nTemp > nMax)
        nTemp = nMax;
    memcpy(m_lpBufCur, lpIn, nTemp);
    m_lpBufCur += nTemp;
    lpIn += nTemp;
    nMax -= nTemp;

    if (nMax > 0) {
        // The buffer is full at this point and must go out first to keep the bytes in order. What
        // remains after the direct write is smaller than the buffer and fits into it.
        Flush();
        UINT nDirect = nMax - (nMax % (UINT)m_nBufSize);
        if (nDirect != 0)
            m_pFile->Write(lpIn, nDirect);
        lpIn += nDirect;
        nMax -= nDirect;
        memcpy(m_lpBufCur, lpIn, nMax);
        m_lpBufCur += nMax;
    }
}

// Makes nBytesNeeded bytes available in addition to the unread ones: with 3 unread and 4 needed, 7
// must be in the buffer afterwards. A total above the buffer size throws before anything is moved.
void CArchive::FillBuffer(UINT nBytesNeeded)
{
    CheckLoading();
    UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
    ULONGLONG nTotalNeeded = (ULONGLONG)nBytesNeeded + nUnused;
    if (nTotalNeeded > (ULONGLONG)m_nBufSize)
        AfxThrowArchiveException(CArchiveException::generic);

    if (nUnused > 0)
        memmove(m_lpBufStart, m_lpBufCur, nUnused);
    UINT nRead = nUnused;
    while (nRead < nTotalNeeded) {
        UINT nBytes = m_pFile->Read(m_lpBufStart + nRead, (UINT)m_nBufSize - nRead);
        if (nBytes == 0)
            break;
        nRead += nBytes;
    }
    // Set before the check below, so the bytes that did arrive stay readable after an end-of-file
    // exception.
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nRead;

    if ((ULONGLONG)(m_lpBufMax - m_lpBufCur) < nTotalNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF announces a DWORD, so 65534 is the largest count in the short form; 65535 is written
    // as 0xFFFF followed by 0x0000FFFF.
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF;
        *this << (DWORD)dwCount;
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    return dwCount;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (pClassRef == NULL || pClassRef->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    *this << (WORD)0xFFFF;   // new class tag
    pClassRef->Store(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema)
{
    WORD wTag;
    *this >> wTag;
    // WriteClass writes this tag on each call and no class indexes, so other tags are refused.
    if (wTag != 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badIndex);
    UINT nSchema;
    CRuntimeClass* pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == NULL)
        AfxThrowArchiveException(CArchiveException::badClass);
    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass);
    // A versionable class accepts an older or newer schema and leaves it for GetObjectSchema;
    // other classes must match exactly.
    if ((pClassRef->m_wSchema & VERSIONABLE_SCHEMA) != 0) {
        m_nObjectSchema = nSchema;
    } else if (nSchema != pClassRef->m_wSchema) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    if (pSchema != NULL)
        *pSchema = nSchema;
    return pClassRef;
}

// The length takes one byte below 255; a byte of 0xFF announces a WORD, and 0xFFFF in that WORD a
// DWORD. A length of 300 is stored as FF 2C 01.
void AFXAPI AfxWriteStringLength(CArchive& ar, UINT nLength)
{
    if (nLength < 255) {
        ar << (BYTE)nLength;
    } else if (nLength < 0xFFFE) {
        ar << (BYTE)0xFF;
        ar << (WORD)nLength;
    } else {
        // Length 0xFFFE also takes this form, because AfxReadStringLength reads that WORD as the
        // mark for UTF-16 text.
        ar << (BYTE)0xFF;
        ar << (WORD)0xFFFF;
        ar << (DWORD)nLength;
    }
}

// The result counts characters, not bytes: when *pbWide is set, each one takes two bytes in the
// archive.
UINT AFXAPI AfxReadStringLength(CArchive& ar, BOOL* pbWide)
{
    *pbWide = FALSE;
    BYTE bLen;
    ar >> bLen;
    if (bLen < 0xFF)
        return bLen;
    WORD wLen;
    ar >> wLen;
    if (wLen == 0xFFFE) {
        // UTF-16 text follows; its length comes again in the same form.
        *pbWide = TRUE;
        ar >> bLen;
        if (bLen < 0xFF)
            return bLen;
        ar >> wLen;
    }
    if (wLen < 0xFFFF)
        return wLen;
    DWORD dwLen;
    ar >> dwLen;
    return dwLen;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string)
{
    UINT nLength = (UINT)string.GetLength();
    AfxWriteStringLength(ar, nLength);
    // No terminating null is written; only the length in front tells the reader where the text
    // ends.
    ar.Write(string.m_pchData, nLength);
    return ar;
}

namespace {

// A damaged length must not allocate more than the data can hold.
void CheckAvailable(CArchive& ar, ULONGLONG nBytes)
{
    // Small lengths skip the check: they allocate little, and the callers notice a short read
    // themselves.
    if (nBytes <= kLargeStringCheck)
        return;
    // Gives the buffered bytes back to the file, so that GetPosition is the logical read position
    // and the difference below is what is left to read.
    ar.Flush();
    CFile* pFile = ar.GetFile();
    ULONGLONG nPos = pFile->GetPosition();
    ULONGLONG nLength = pFile->GetLength();
    if (nPos > nLength || nLength - nPos < nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

}  // namespace

CArchive& AFXAPI operator>>(CArchive& ar, CString& string)
{
    BOOL bWide;
    UINT nLength = AfxReadStringLength(ar, &bWide);
    if (!bWide) {
        CheckAvailable(ar, nLength);
        // The length is cast to int below, so values near or above the int limit are refused
        // first.
        if (nLength > (UINT)0x7FFFFFF0)
            AfxThrowArchiveException(CArchiveException::generic);
        CString strNew;
        LPTSTR p = strNew.GetBufferSetLength((int)nLength);
        if (ar.Read(p, nLength) != nLength)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        // The caller's string changes only after a complete read; an exception before this leaves
        // it as it was.
        string = static_cast<CString&&>(strNew);
        return ar;
    }
    // Widened before the multiplication: 0x80000000 characters would come out as 0 bytes in 32
    // bits.
    ULONGLONG nBytes = (ULONGLONG)nLength * sizeof(WCHAR);
    CheckAvailable(ar, nBytes);
    if (nBytes > (ULONGLONG)0x7FFFFFF0)
        AfxThrowArchiveException(CArchiveException::generic);
    WCHAR* pWide = (WCHAR*)malloc((size_t)nBytes + sizeof(WCHAR));
    if (pWide == NULL)
        AfxThrowMemoryException();
    if (ar.Read(pWide, (UINT)nBytes) != (UINT)nBytes) {
        free(pWide);
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    pWide[nLength] = 0;
    CString strNew;
    // The first call only measures the ANSI text. Zero length is kept away from it because the
    // function treats that as an error.
    int nAnsi = nLength == 0 ? 0 : ::WideCharToMultiByte(CP_ACP, 0, pWide, (int)nLength, NULL, 0, NULL, NULL);
    if (nAnsi > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, pWide, (int)nLength, strNew.GetBufferSetLength(nAnsi), nAnsi, NULL, NULL);
    }
    free(pWide);
    string = static_cast<CString&&>(strNew);
    return ar;
}
