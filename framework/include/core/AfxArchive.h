// CArchive: buffered binary reading or writing over a CFile, little-endian.
// File formats depend on these rules:
// - a storing archive collects bytes in its buffer and writes them when the buffer is full,
//   on Flush and on Close;
// - a loading archive reads ahead into its buffer; Flush moves the file back to the logical
//   read position and empties the buffer, so the file position then equals the read position;
// - the extraction operators throw CArchiveException::endOfFile when the data runs out, raw
//   Read returns the number of bytes it could read.
#pragma once

#include "core/AfxObject.h"
#include "core/AfxString.h"

class CDocument;

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive() noexcept(false);   // closes (flushes) unless bNoFlushOnDelete or unwinding

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CDocument* m_pDocument;

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();   // detaches from the file without writing

    // Element counts of the collections: WORD, or 0xFFFF then DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL);

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(LONG l) { return WriteValue(l); }
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
    CArchive& operator<<(float f) { return WriteValue(f); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(LONGLONG ll) { return WriteValue(ll); }
    CArchive& operator<<(ULONGLONG ull) { return WriteValue(ull); }
    CArchive& operator<<(int i) { return WriteValue((LONG)i); }
    CArchive& operator<<(short w) { return WriteValue((WORD)w); }
    CArchive& operator<<(char ch) { return WriteValue((BYTE)ch); }
    CArchive& operator<<(unsigned u) { return WriteValue((DWORD)u); }

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(LONG& l) { return ReadValue(l); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(float& f) { return ReadValue(f); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(LONGLONG& ll) { return ReadValue(ll); }
    CArchive& operator>>(ULONGLONG& ull) { return ReadValue(ull); }
    CArchive& operator>>(int& i) { LONG l; ReadValue(l); i = (int)l; return *this; }
    CArchive& operator>>(short& w) { WORD v; ReadValue(v); w = (short)v; return *this; }
    CArchive& operator>>(char& ch) { BYTE v; ReadValue(v); ch = (char)v; return *this; }
    CArchive& operator>>(unsigned& u) { DWORD v; ReadValue(v); u = (unsigned)v; return *this; }

    // Fills the buffer so that at least nBytesNeeded bytes are available; throws endOfFile.
    void FillBuffer(UINT nBytesNeeded);

protected:
    template <typename T>
    CArchive& WriteValue(T v)
    {
        if ((m_nMode & load) != 0 || m_lpBufCur + sizeof(T) > m_lpBufMax)
            MakeRoom();
        memcpy(m_lpBufCur, &v, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <typename T>
    CArchive& ReadValue(T& v)
    {
        if ((m_nMode & load) == 0 || m_lpBufCur + sizeof(T) > m_lpBufMax)
            FillBuffer((UINT)(sizeof(T) - (m_lpBufMax - m_lpBufCur)));
        memcpy(&v, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    void MakeRoom();   // checks the direction and flushes the buffer
    void CheckStoring() const;
    void CheckLoading() const;

    UINT m_nMode;
    int m_nBufSize;
    BOOL m_bUserBuf;
    int m_nUncaught;
    UINT m_nObjectSchema;
    CFile* m_pFile;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;

private:
    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;
};

// The CString archive form, also reachable for text pointers (ar << "text").
CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
CArchive& AFXAPI operator>>(CArchive& ar, CString& string);

// Reads a CString length prefix (BYTE, 0xFF+WORD, 0xFF+0xFFFF+DWORD); *pbWide is set when the
// text that follows is stored in UTF-16 (marker 0xFF 0xFFFE).
UINT AFXAPI AfxReadStringLength(CArchive& ar, BOOL* pbWide);
void AFXAPI AfxWriteStringLength(CArchive& ar, UINT nLength);
