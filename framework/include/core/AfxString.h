// CString: a reference-counted text of chars in the process code page (multibyte build).
// Searches, case changes and trimming respect the lead bytes of double-byte code pages;
// lengths and indexes count bytes, as in MFC's multibyte build.
#pragma once

#include "core/AfxDefs.h"

struct CStringData
{
    long nRefs;        // -1 for the shared empty text
    int nDataLength;   // bytes, without the terminating zero
    int nAllocLength;  // bytes, without the terminating zero
    TCHAR* data() { return (TCHAR*)(this + 1); }
};

class CString
{
public:
    CString();
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept;
    CString(TCHAR ch, int nRepeat = 1);
    CString(LPCSTR lpsz);                 // a MAKEINTRESOURCE value loads that string resource
    CString(LPCWSTR lpsz);                // converted to the process code page
    CString(LPCSTR lpch, int nLength);
    CString(const unsigned char* psz);
    ~CString();

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();
    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_pchData; }
    LPCTSTR GetString() const { return m_pchData; }

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(CString&& stringSrc) noexcept;
    const CString& operator=(TCHAR ch);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator=(LPCWSTR lpsz);
    const CString& operator=(const unsigned char* psz);

    const CString& operator+=(const CString& string);
    const CString& operator+=(TCHAR ch);
    const CString& operator+=(LPCTSTR lpsz);

    friend CString AFXAPI operator+(const CString& string1, const CString& string2);
    friend CString AFXAPI operator+(const CString& string, TCHAR ch);
    friend CString AFXAPI operator+(TCHAR ch, const CString& string);
    friend CString AFXAPI operator+(const CString& string, LPCTSTR lpsz);
    friend CString AFXAPI operator+(LPCTSTR lpsz, const CString& string);

    int Compare(LPCTSTR lpsz) const;          // multibyte-aware byte order (_mbscmp)
    int CompareNoCase(LPCTSTR lpsz) const;    // _mbsicmp
    int Collate(LPCTSTR lpsz) const;
    int CollateNoCase(LPCTSTR lpsz) const;

    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(TCHAR chRemove);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR pstr);
    int Delete(int nIndex, int nCount = 1);

    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);
    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);
    void Trim() { TrimRight(); TrimLeft(); }

    int Find(TCHAR ch) const;
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR lpszSub) const;
    int Find(LPCTSTR lpszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    // printf formats of the C runtime (including %I64d); CString arguments may be passed as in MFC.
    // Other variadic functions (wsprintf, printf) need an explicit (LPCTSTR) cast: this compiler
    // passes a class object through "..." by hidden reference, not as its text pointer.
    template <typename... Args>
    void Format(LPCTSTR lpszFormat, const Args&... args) { FormatArgs(lpszFormat, AfxFormatArg(args)...); }
    template <typename... Args>
    void Format(UINT nFormatID, const Args&... args) { FormatIdArgs(nFormatID, AfxFormatArg(args)...); }
    void FormatV(LPCTSTR lpszFormat, va_list argList);
    // FormatMessage-style inserts (%1, %2!d!).
    template <typename... Args>
    void FormatMessage(LPCTSTR lpszFormat, const Args&... args) { FormatMessageArgs(lpszFormat, AfxFormatArg(args)...); }
    template <typename... Args>
    void FormatMessage(UINT nFormatID, const Args&... args) { FormatMessageIdArgs(nFormatID, AfxFormatArg(args)...); }

    BOOL LoadString(UINT nID);  // from AfxGetResourceHandle()

    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    LPTSTR LockBuffer();
    void UnlockBuffer();
    int GetAllocLength() const { return GetData()->nAllocLength; }

    friend CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
    friend CArchive& AFXAPI operator>>(CArchive& ar, CString& string);

    // Argument adapters of Format: a CString passes its text pointer.
    static LPCTSTR AfxFormatArg(const CString& s) { return s.m_pchData; }
    template <typename T>
    static const T& AfxFormatArg(const T& v) { return v; }

protected:
    LPTSTR m_pchData;

    CStringData* GetData() const { return ((CStringData*)m_pchData) - 1; }
    void Init();
    void AllocBuffer(int nLen);
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    void AssignCopy(int nSrcLen, LPCTSTR lpszSrcData);
    void ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data);
    void ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int nLen);
    void Release();
    static void PASCAL Release(CStringData* pData);
    static int PASCAL SafeStrlen(LPCTSTR lpsz);

    void AFX_CDECL FormatArgs(LPCTSTR lpszFormat, ...);
    void AFX_CDECL FormatIdArgs(UINT nFormatID, ...);
    void AFX_CDECL FormatMessageArgs(LPCTSTR lpszFormat, ...);
    void AFX_CDECL FormatMessageIdArgs(UINT nFormatID, ...);
};

bool AFXAPI operator==(const CString& s1, const CString& s2);
bool AFXAPI operator==(const CString& s1, LPCTSTR s2);
bool AFXAPI operator==(LPCTSTR s1, const CString& s2);
bool AFXAPI operator!=(const CString& s1, const CString& s2);
bool AFXAPI operator!=(const CString& s1, LPCTSTR s2);
bool AFXAPI operator!=(LPCTSTR s1, const CString& s2);
bool AFXAPI operator<(const CString& s1, const CString& s2);
bool AFXAPI operator<(const CString& s1, LPCTSTR s2);
bool AFXAPI operator<(LPCTSTR s1, const CString& s2);
bool AFXAPI operator>(const CString& s1, const CString& s2);
bool AFXAPI operator>(const CString& s1, LPCTSTR s2);
bool AFXAPI operator>(LPCTSTR s1, const CString& s2);
bool AFXAPI operator<=(const CString& s1, const CString& s2);
bool AFXAPI operator<=(const CString& s1, LPCTSTR s2);
bool AFXAPI operator<=(LPCTSTR s1, const CString& s2);
bool AFXAPI operator>=(const CString& s1, const CString& s2);
bool AFXAPI operator>=(const CString& s1, LPCTSTR s2);
bool AFXAPI operator>=(LPCTSTR s1, const CString& s2);

// Debug output in printf form; CString arguments may be passed as to Format.
template <typename... Args>
inline void AfxTrace(LPCTSTR lpszFormat, const Args&... args)
{
    AfxTraceArgs(lpszFormat, CString::AfxFormatArg(args)...);
}

// Placeholder strings of framework messages: %1 in the string is replaced.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
