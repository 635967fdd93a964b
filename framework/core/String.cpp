// CString: reference-counted text with copy on write.
#include "afx.h"

#include <ctype.h>
#include <mbctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The shared empty text: a header with nRefs -1 followed by the terminating zero.
struct NilString
{
    CStringData data;
    TCHAR chNil[2];
};
// Constant initialisation makes this ready before any constructor runs, so global strings can
// point at it. The order is reference count, text length, allocated length.
NilString g_nil = { { -1, 0, 0 }, { 0, 0 } };

// Empty strings share this one header. Code that counts, frees or writes must compare against it
// first.
inline CStringData* NilData() { return &g_nil.data; }
inline LPTSTR NilText() { return g_nil.data.data(); }

// Header and text share one block, and a string stores just the pointer to the text. Lengths leave
// out the terminating zero: nLen 5 allocates the header plus 6 bytes. The text is uninitialised
// and must be filled by the caller.
CStringData* AllocData(int nLen)
{
    // Keeps the total of header, text and zero within int range, and rejects negative lengths.
    if (nLen < 0 || nLen > INT_MAX - (int)sizeof(CStringData) - 16)
        AfxThrowMemoryException();
    CStringData* pData = (CStringData*)malloc(sizeof(CStringData) + (size_t)nLen + 1);
    if (pData == NULL)
        AfxThrowMemoryException();
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    pData->data()[nLen] = '\0';
    return pData;
}

// The multibyte helpers of the C runtime follow the process code page; a program that
// starts in a double-byte locale must see its lead bytes from the start.
const bool g_mbcpSet = [] { _setmbcp(_MB_CP_ANSI); return true; }();

inline BOOL IsLead(TCHAR ch)
{
    // Uses the system ANSI code page, the same one given to _setmbcp, so these helpers and the
    // _mbs functions agree on lead bytes.
    return ::IsDBCSLeadByte((BYTE)ch);
}

inline LPTSTR NextChar(LPCTSTR p)
{
    // A lead byte directly before the terminating zero counts as one byte; stepping two would pass
    // the end. Callers stop at the zero themselves, since stepping from it would also leave the
    // text.
    if (IsLead(*p) && p[1] != '\0')
        return (LPTSTR)(p + 2);
    return (LPTSTR)(p + 1);
}

inline BOOL IsSpaceByte(TCHAR ch)
{
    // isspace needs a value from 0 to 255, and a plain char may be negative.
    return !IsLead(ch) && isspace((unsigned char)ch);
}

}  // namespace

int PASCAL CString::SafeStrlen(LPCTSTR lpsz)
{
    return lpsz == NULL ? 0 : lstrlenA(lpsz);
}

void CString::Init()
{
    m_pchData = NilText();
}

CString::CString()
{
    Init();
}

CString::CString(const CString& stringSrc)
{
    CStringData* pSrc = stringSrc.GetData();
    // Ordinary text is shared by raising its count. A negative count means the empty text or a
    // locked buffer, which is not shared; its characters are copied instead.
    if (pSrc->nRefs >= 0) {
        m_pchData = stringSrc.m_pchData;
        InterlockedIncrement(&pSrc->nRefs);
    } else {
        // The assignment releases the old value, so there must be a valid one first.
        Init();
        *this = stringSrc.m_pchData;
    }
}

CString::CString(CString&& stringSrc) noexcept
{
    m_pchData = stringSrc.m_pchData;
    // The reference moves over with the pointer, so the count stays unchanged and the source
    // becomes a valid empty string.
    stringSrc.Init();
}

CString::CString(TCHAR ch, int nRepeat)
{
    Init();
    if (nRepeat >= 1) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, (size_t)nRepeat);
    }
}

CString::CString(LPCSTR lpsz)
{
    Init();
    // A value with no high bits is a resource identifier from MAKEINTRESOURCE, not an address, so
    // it must be caught before its length is taken. NULL would pass the same test and is excluded.
    // If loading fails, the string stays empty.
    if (lpsz != NULL && IS_INTRESOURCE(lpsz)) {
        LoadString(LOWORD((DWORD_PTR)lpsz));
        return;
    }
    int nLen = SafeStrlen(lpsz);
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, lpsz, (size_t)nLen);
    }
}

CString::CString(LPCWSTR lpsz)
{
    Init();
    if (lpsz == NULL || *lpsz == 0)
        return;
    // A source length of -1 makes the count include the zero: L"abc" gives 4, and the buffer is
    // allocated for 3.
    int nLen = ::WideCharToMultiByte(CP_ACP, 0, lpsz, -1, NULL, 0, NULL, NULL);
    if (nLen > 1) {
        AllocBuffer(nLen - 1);
        ::WideCharToMultiByte(CP_ACP, 0, lpsz, -1, m_pchData, nLen, NULL, NULL);
        m_pchData[nLen - 1] = '\0';
    }
}

CString::CString(LPCSTR lpch, int nLength)
{
    Init();
    if (nLength > 0 && lpch != NULL) {
        AllocBuffer(nLength);
        // Copies exactly nLength bytes, zeros included, so the source needs no terminator.
        memcpy(m_pchData, lpch, (size_t)nLength);
    }
}

CString::CString(const unsigned char* psz) : CString((LPCSTR)psz) {}

CString::~CString()
{
    Release(GetData());
}

// Replaces the pointer without releasing the old text. Call it on an empty or just released
// string, or the old block leaks.
void CString::AllocBuffer(int nLen)
{
    if (nLen == 0) {
        Init();
        return;
    }
    m_pchData = AllocData(nLen)->data();
}

void PASCAL CString::Release(CStringData* pData)
{
    // The decrement is atomic because strings on different threads may share a block. A locked
    // buffer goes from -1 to -2 and is freed as well.
    if (pData != NilData() && InterlockedDecrement(&pData->nRefs) <= 0)
        free(pData);
}

void CString::Release()
{
    Release(GetData());
    Init();
}

void CString::Empty()
{
    Release();
}

// Gives this string a private block before its text is changed in place; otherwise every string
// sharing the block would change. The empty text is left shared, so callers must not write to it.
void CString::CopyBeforeWrite()
{
    CStringData* pData = GetData();
    if (pData != NilData() && pData->nRefs > 1) {
        // Allocated before the old block is released, so an exception leaves the string intact.
        // The copy has no spare room.
        CStringData* pNew = AllocData(pData->nDataLength);
        memcpy(pNew->data(), pData->data(), (size_t)pData->nDataLength + 1);
        Release(pData);
        m_pchData = pNew->data();
    }
}

// Makes room for text that will be replaced entirely; the old characters are lost whenever a new
// block is needed.
void CString::AllocBeforeWrite(int nLen)
{
    CStringData* pData = GetData();
    if (pData == NilData() || pData->nRefs > 1 || nLen > pData->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

// The target must hold nothing that needs releasing. nExtraLen adds uninitialised room after the
// copied part, already counted in the length.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(nNewLen);
    memcpy(dest.m_pchData, m_pchData + nCopyIndex, (size_t)nCopyLen);
}

void CString::AssignCopy(int nSrcLen, LPCTSTR lpszSrcData)
{
    CStringData* pData = GetData();
    BOOL bOverlaps = lpszSrcData >= m_pchData && lpszSrcData <= m_pchData + pData->nAllocLength;
    // Assigning part of a string to itself, such as its text from the third character on, goes
    // through a copy, because the steps below could free or overwrite the source.
    if (bOverlaps && pData != NilData()) {
        CString strCopy(lpszSrcData, nSrcLen);
        *this = static_cast<CString&&>(strCopy);
        return;
    }
    if (nSrcLen == 0) {
        Release();
        return;
    }
    AllocBeforeWrite(nSrcLen);
    memcpy(m_pchData, lpszSrcData, (size_t)nSrcLen);
    // A reused block may be larger than the text, so the length is set apart from the allocated
    // size.
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

const CString& CString::operator=(const CString& stringSrc)
{
    // Covers self-assignment and two strings that already share one block.
    if (m_pchData == stringSrc.m_pchData)
        return *this;
    CStringData* pSrc = stringSrc.GetData();
    if (pSrc == NilData()) {
        Release();
    } else if (pSrc->nRefs >= 0 && GetData()->nRefs >= 0) {
        // Raised before the old value is released. This branch needs counts of zero or more on
        // both sides, so a locked block is not shared, and a target that is currently empty takes
        // a copy below because the empty header holds -1.
        InterlockedIncrement(&pSrc->nRefs);
        Release();
        m_pchData = stringSrc.m_pchData;
    } else {
        AssignCopy(pSrc->nDataLength, stringSrc.m_pchData);
    }
    return *this;
}

const CString& CString::operator=(CString&& stringSrc) noexcept
{
    if (this != &stringSrc) {
        // The old text goes first, then the source's reference is taken over without allocating.
        // The self test above keeps the block from being freed while in use.
        Release(GetData());
        m_pchData = stringSrc.m_pchData;
        stringSrc.Init();
    }
    return *this;
}

const CString& CString::operator=(TCHAR ch)
{
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    // NULL is assigned as empty text.
    AssignCopy(SafeStrlen(lpsz), lpsz != NULL ? lpsz : "");
    return *this;
}

const CString& CString::operator=(LPCWSTR lpsz)
{
    CString str(lpsz);
    *this = static_cast<CString&&>(str);
    return *this;
}

const CString& CString::operator=(const unsigned char* psz)
{
    return *this = (LPCSTR)psz;
}

// Joins two pieces into a fresh block. The old text is not released, so this string must be empty;
// the operators and Insert call it on a new local.
void CString::ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data)
{
    if (nSrc1Len > INT_MAX - nSrc2Len)
        AfxThrowMemoryException();
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen != 0) {
        AllocBuffer(nNewLen);
        memcpy(m_pchData, lpszSrc1Data, (size_t)nSrc1Len);
        memcpy(m_pchData + nSrc1Len, lpszSrc2Data, (size_t)nSrc2Len);
    }
}

// Appends to the existing text, in place when the block is private and large enough.
void CString::ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen == 0)
        return;
    CStringData* pData = GetData();
    if (pData == NilData() || pData->nRefs > 1 || pData->nDataLength + nSrcLen > pData->nAllocLength) {
        // Grow with room to spare so that repeated appends stay cheap.
        int nOldLen = pData->nDataLength;
        // Half of INT_MAX leaves room for the extra half added below without overflow.
        if (nOldLen > INT_MAX / 2 - nSrcLen)
            AfxThrowMemoryException();
        int nNewAlloc = nOldLen + nSrcLen;
        // A private block grows by half again: 4 characters plus 4 more need 8 and get 12, so a
        // further 4 fit without allocating. A shared or empty string gets the exact size.
        if (pData != NilData() && pData->nRefs <= 1)
            nNewAlloc += nNewAlloc / 2;
        CStringData* pNew = AllocData(nNewAlloc);
        memcpy(pNew->data(), m_pchData, (size_t)nOldLen);
        memcpy(pNew->data() + nOldLen, lpszSrcData, (size_t)nSrcLen);
        pNew->nDataLength = nOldLen + nSrcLen;
        pNew->data()[pNew->nDataLength] = '\0';
        // Released after both copies, since the appended text may lie in the old block.
        Release(pData);
        m_pchData = pNew->data();
    } else {
        // memmove, because the source may overlap the destination within the same block.
        memmove(m_pchData + pData->nDataLength, lpszSrcData, (size_t)nSrcLen);
        pData->nDataLength += nSrcLen;
        m_pchData[pData->nDataLength] = '\0';
    }
}

const CString& CString::operator+=(const CString& string)
{
    if (string.m_pchData == m_pchData) {
        // Appending a string to itself: the extra reference raises the count, which forces a new
        // block and keeps the source alive during the copy.
        CString strCopy(string);
        ConcatInPlace(strCopy.GetLength(), strCopy.m_pchData);
    } else {
        ConcatInPlace(string.GetLength(), string.m_pchData);
    }
    return *this;
}

const CString& CString::operator+=(TCHAR ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz)
{
    // A pointer into this string's own text is copied first, so that growing cannot pull it away.
    if (lpsz != NULL && lpsz >= m_pchData && lpsz <= m_pchData + GetLength()) {
        CString strCopy(lpsz);
        ConcatInPlace(strCopy.GetLength(), strCopy.m_pchData);
    } else {
        ConcatInPlace(SafeStrlen(lpsz), lpsz);
    }
    return *this;
}

CString AFXAPI operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.ConcatCopy(string1.GetLength(), string1.m_pchData, string2.GetLength(), string2.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, TCHAR ch)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, 1, &ch);
    return s;
}

CString AFXAPI operator+(TCHAR ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetLength(), string.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, LPCTSTR lpsz)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, CString::SafeStrlen(lpsz), lpsz);
    return s;
}

CString AFXAPI operator+(LPCTSTR lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(CString::SafeStrlen(lpsz), lpsz, string.GetLength(), string.m_pchData);
    return s;
}

TCHAR CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // An index outside the text changes nothing, even if execution goes on past the assertion.
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// Compares by multibyte characters, case included, with NULL taken as empty. The comparison
// operators at the end of the file rest on this.
int CString::Compare(LPCTSTR lpsz) const
{
    return _mbscmp((const unsigned char*)m_pchData, (const unsigned char*)(lpsz != NULL ? lpsz : ""));
}

int CString::CompareNoCase(LPCTSTR lpsz) const
{
    return _mbsicmp((const unsigned char*)m_pchData, (const unsigned char*)(lpsz != NULL ? lpsz : ""));
}

int CString::Collate(LPCTSTR lpsz) const
{
    // Orders by the current locale rather than by character code.
    return _mbscoll((const unsigned char*)m_pchData, (const unsigned char*)(lpsz != NULL ? lpsz : ""));
}

int CString::CollateNoCase(LPCTSTR lpsz) const
{
    return _mbsicoll((const unsigned char*)m_pchData, (const unsigned char*)(lpsz != NULL ? lpsz : ""));
}

CString CString::Mid(int nFirst) const
{
    // A negative start makes the count too large and a start past the end makes it negative; the
    // other overload clamps both.
    return Mid(nFirst, GetLength() - nFirst);
}

// Positions and counts are bytes. Out-of-range values are clamped rather than refused: Mid(4, 10)
// of "abcdef" returns "ef".
CString CString::Mid(int nFirst, int nCount) const
{
    int nLength = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLength)
        nFirst = nLength;
    // Done after nFirst is in range, so the difference cannot be negative. Subtracting also avoids
    // overflow in nFirst + nCount.
    if (nCount > nLength - nFirst)
        nCount = nLength - nFirst;
    // The whole text is returned as a copy of this string, which normally shares the block.
    if (nFirst == 0 && nCount == nLength)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    CString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    // Also keeps the start index below from going negative.
    if (nCount >= GetLength())
        return *this;
    CString dest;
    AllocCopy(dest, nCount, GetLength() - nCount, 0);
    return dest;
}

CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    // _mbsspn returns the byte length of the leading run, so "12ab" with the set "0123456789"
    // gives "12".
    return Left((int)_mbsspn((const unsigned char*)m_pchData, (const unsigned char*)lpszCharSet));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    return Left((int)_mbscspn((const unsigned char*)m_pchData, (const unsigned char*)lpszCharSet));
}

void CString::MakeUpper()
{
    CopyBeforeWrite();
    _mbsupr((unsigned char*)m_pchData);
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    _mbslwr((unsigned char*)m_pchData);
}

void CString::MakeReverse()
{
    CopyBeforeWrite();
    // Reverses by characters; the two bytes of a double-byte character keep their order.
    _mbsrev((unsigned char*)m_pchData);
}

int CString::Find(TCHAR ch) const
{
    return Find(ch, 0);
}

int CString::Find(TCHAR ch, int nStart) const
{
    // nStart is a byte index and should fall on a character boundary, because the walk takes the
    // first byte it sees as the start of a character.
    if (nStart < 0)
        nStart = 0;
    if (nStart >= GetLength())
        return -1;
    // Single-byte search that steps over double-byte characters, as _mbschr does.
    for (LPCTSTR p = m_pchData + nStart; *p != '\0'; p = NextChar(p)) {
        // In code page 932 the bytes 83 5C are one character, so a search for a backslash does not
        // stop at the 5C.
        if (*p == ch)
            return (int)(p - m_pchData);
    }
    return -1;
}

int CString::Find(LPCTSTR lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is allowed, so that empty search text can match at the end.
    if (nStart > GetLength() || lpszSub == NULL)
        return -1;
    // Matches start on character boundaries only, never at a trail byte.
    size_t nSubLen = strlen(lpszSub);
    for (LPCTSTR p = m_pchData + nStart;; p = NextChar(p)) {
        // Compared before the end test for the same reason: empty text is found at the terminating
        // zero.
        if (strncmp(p, lpszSub, nSubLen) == 0)
            return (int)(p - m_pchData);
        if (*p == '\0')
            return -1;
    }
}

int CString::ReverseFind(TCHAR ch) const
{
    int nFound = -1;
    // Scans forward and remembers the last match, since stepping backwards cannot tell a trail
    // byte from a single-byte character.
    for (LPCTSTR p = m_pchData; *p != '\0'; p = NextChar(p)) {
        if (*p == ch)
            nFound = (int)(p - m_pchData);
    }
    return nFound;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    const unsigned char* p = _mbspbrk((const unsigned char*)m_pchData, (const unsigned char*)lpszCharSet);
    return p == NULL ? -1 : (int)((LPCTSTR)p - m_pchData);
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int nCount = 0;
    if (chOld == chNew)
        return 0;
    // Works with an index rather than a pointer because CopyBeforeWrite may move the text at the
    // first match. A string without a match keeps sharing its block.
    for (int i = 0; i < GetLength();) {
        if (m_pchData[i] == chOld) {
            CopyBeforeWrite();
            m_pchData[i] = chNew;
            nCount++;
        }
        i = (int)(NextChar(m_pchData + i) - m_pchData);
    }
    return nCount;
}

// Builds the result apart and moves it in at the end, so both arguments may point into this
// string. Replacing "X" with "--" in "aXbX" adds "a--", then "b--", and returns 2. NULL as the new
// text deletes the matches.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    int nSourceLen = SafeStrlen(lpszOld);
    if (nSourceLen == 0)
        return 0;
    int nReplacementLen = SafeStrlen(lpszNew);

    // Matches are found left to right on character boundaries and do not overlap.
    CString strResult;
    int nCount = 0;
    int nStart = 0;
    for (;;) {
        int nFound = Find(lpszOld, nStart);
        if (nFound < 0)
            break;
        // Space is reserved at the first match, so a search without one allocates nothing.
        if (nCount == 0)
            strResult.GetBuffer(GetLength());
        strResult.ConcatInPlace(nFound - nStart, m_pchData + nStart);
        strResult.ConcatInPlace(nReplacementLen, lpszNew);
        // The search goes on after the match in the source, so inserted text is not searched
        // again.
        nStart = nFound + nSourceLen;
        nCount++;
    }
    if (nCount == 0)
        return 0;
    strResult.ConcatInPlace(GetLength() - nStart, m_pchData + nStart);
    *this = static_cast<CString&&>(strResult);
    return nCount;
}

// Closes the gaps in place with a read and a write pointer: removing '-' from "a-b-c" leaves "abc"
// and returns 2.
int CString::Remove(TCHAR chRemove)
{
    CopyBeforeWrite();
    LPTSTR pstrSource = m_pchData;
    LPTSTR pstrDest = m_pchData;
    LPTSTR pstrEnd = m_pchData + GetLength();
    while (pstrSource < pstrEnd) {
        LPTSTR pNext = NextChar(pstrSource);
        // A double-byte character is kept whole, even when its lead byte equals chRemove.
        if (*pstrSource != chRemove || pNext - pstrSource != 1) {
            while (pstrSource < pNext)
                *pstrDest++ = *pstrSource++;
        } else {
            pstrSource = pNext;
        }
    }
    *pstrDest = '\0';
    int nCount = (int)(pstrEnd - pstrDest);
    // The empty header is shared by all empty strings and must not be written.
    if (GetData() != NilData())
        GetData()->nDataLength -= nCount;
    return nCount;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    TCHAR sz[2] = { ch, '\0' };
    return Insert(nIndex, sz);
}

int CString::Insert(int nIndex, LPCTSTR pstr)
{
    int nInsertLength = SafeStrlen(pstr);
    int nLength = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    // An index past the end appends, as a negative one inserts at the front.
    if (nIndex > nLength)
        nIndex = nLength;
    if (nInsertLength > 0) {
        CString strResult;
        // Head and new text are joined first, then the tail. Inserting "XY" at 2 in "hello" gives
        // "heXYllo" and returns 7. This string stays untouched until the move, so pstr may point
        // into it.
        strResult.ConcatCopy(nIndex, m_pchData, nInsertLength, pstr);
        strResult.ConcatInPlace(nLength - nIndex, m_pchData + nIndex);
        *this = static_cast<CString&&>(strResult);
    }
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    int nLength = GetLength();
    if (nCount > 0 && nIndex < nLength) {
        if (nCount > nLength - nIndex)
            nCount = nLength - nIndex;
        CopyBeforeWrite();
        // The extra byte carries the terminating zero along. Delete(2, 3) on "abcdef" moves 2
        // bytes and leaves "abf".
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(nLength - nIndex - nCount) + 1);
        GetData()->nDataLength = nLength - nCount;
    }
    return GetLength();
}

void CString::TrimRight()
{
    CopyBeforeWrite();
    LPTSTR lpsz = m_pchData;
    // Start of the current run of spaces, or NULL outside one. The scan runs forward to keep to
    // character boundaries; in "ab  c  " the run at 2 is dropped at the 'c' and the one at 5
    // becomes the new end.
    LPTSTR lpszLast = NULL;
    while (*lpsz != '\0') {
        if (IsSpaceByte(*lpsz)) {
            if (lpszLast == NULL)
                lpszLast = lpsz;
        } else {
            lpszLast = NULL;
        }
        lpsz = NextChar(lpsz);
    }
    if (lpszLast != NULL) {
        *lpszLast = '\0';
        GetData()->nDataLength = (int)(lpszLast - m_pchData);
    }
}

void CString::TrimRight(TCHAR chTarget)
{
    TCHAR sz[2] = { chTarget, '\0' };
    TrimRight(sz);
}

void CString::TrimRight(LPCTSTR lpszTargets)
{
    CopyBeforeWrite();
    LPTSTR lpsz = m_pchData;
    LPTSTR lpszLast = NULL;
    while (*lpsz != '\0') {
        LPTSTR pNext = NextChar(lpsz);
        // A step of one byte rules out double-byte characters, whose lead byte could otherwise
        // match a target.
        BOOL bTarget = pNext - lpsz == 1 && *lpsz != '\0' && strchr(lpszTargets, *lpsz) != NULL;
        if (bTarget) {
            if (lpszLast == NULL)
                lpszLast = lpsz;
        } else {
            lpszLast = NULL;
        }
        lpsz = pNext;
    }
    if (lpszLast != NULL) {
        *lpszLast = '\0';
        GetData()->nDataLength = (int)(lpszLast - m_pchData);
    }
}

void CString::TrimLeft()
{
    LPCTSTR lpsz = m_pchData;
    while (IsSpaceByte(*lpsz) && *lpsz != '\0')
        lpsz++;
    if (lpsz != m_pchData)
        Delete(0, (int)(lpsz - m_pchData));
}

void CString::TrimLeft(TCHAR chTarget)
{
    TCHAR sz[2] = { chTarget, '\0' };
    TrimLeft(sz);
}

void CString::TrimLeft(LPCTSTR lpszTargets)
{
    if (SafeStrlen(lpszTargets) == 0)
        return;
    LPCTSTR lpsz = m_pchData;
    // The zero is tested first because strchr also finds the terminator of the target list, which
    // would carry the loop past the end.
    while (*lpsz != '\0' && !IsLead(*lpsz) && strchr(lpszTargets, *lpsz) != NULL)
        lpsz++;
    if (lpsz != m_pchData)
        Delete(0, (int)(lpsz - m_pchData));
}

// Returns private, writable text with room for at least nMinBufLength characters and a zero,
// keeping the present contents. The stored length does not follow direct writes, so call
// ReleaseBuffer afterwards. A new block makes earlier pointers into the text invalid.
LPTSTR CString::GetBuffer(int nMinBufLength)
{
    ASSERT(nMinBufLength >= 0);
    if (nMinBufLength < 0)
        nMinBufLength = 0;
    CStringData* pData = GetData();
    if (pData == NilData() || pData->nRefs > 1 || nMinBufLength > pData->nAllocLength) {
        int nOldLen = pData->nDataLength;
        int nAlloc = nMinBufLength < nOldLen ? nOldLen : nMinBufLength;
        if (nAlloc == 0)
            nAlloc = 1;  // a real buffer, so the caller may write its terminating zero
        CStringData* pNew = AllocData(nAlloc);
        // The extra byte is the terminating zero, which the shared empty text has as well.
        memcpy(pNew->data(), pData->data(), (size_t)nOldLen + 1);
        pNew->nDataLength = nOldLen;
        Release(pData);
        m_pchData = pNew->data();
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    CStringData* pData = GetData();
    // No buffer was handed out, and the shared empty text must stay as it is.
    if (pData == NilData())
        return;
    if (nNewLength < 0) {
        // The caller's text ends at its zero, or at the end of the buffer when it wrote none.
        LPCTSTR pEnd = (LPCTSTR)memchr(m_pchData, 0, (size_t)pData->nAllocLength + 1);
        nNewLength = pEnd != NULL ? (int)(pEnd - m_pchData) : pData->nAllocLength;
    }
    // A length beyond the block is cut back so that the zero below stays inside it.
    if (nNewLength > pData->nAllocLength)
        nNewLength = pData->nAllocLength;
    pData->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

// Sets the length at once, so no ReleaseBuffer is needed for it. Characters beyond the old text
// are uninitialised until the caller writes them.
LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    GetBuffer(nNewLength);
    CStringData* pData = GetData();
    if (pData != NilData()) {
        pData->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return m_pchData;
}

void CString::FreeExtra()
{
    CStringData* pData = GetData();
    if (pData != NilData() && pData->nDataLength != pData->nAllocLength) {
        // The copy is allocated at the exact length; moving it in releases the larger block.
        CString strCopy(m_pchData, pData->nDataLength);
        *this = static_cast<CString&&>(strCopy);
    }
}

LPTSTR CString::LockBuffer()
{
    LPTSTR lpsz = GetBuffer(0);
    // A count of -1 stops copies and assignments from sharing this block. GetBuffer(0) has already
    // made it private and separate from the shared empty text, whose header must not change.
    GetData()->nRefs = -1;
    return lpsz;
}

void CString::UnlockBuffer()
{
    if (GetData() != NilData())
        GetData()->nRefs = 1;
}

void CString::FormatV(LPCTSTR lpszFormat, va_list argList)
{
    // Formatted into a new buffer: the arguments may point into this string.
    va_list argCount;
    // Measuring uses up an argument list, so it works on a copy and leaves argList for the
    // formatting pass.
    va_copy(argCount, argList);
    int nLen = _vscprintf(lpszFormat, argCount);
    va_end(argCount);
    // A format the runtime rejects gives an empty string.
    if (nLen < 0)
        nLen = 0;
    CString strResult;
    if (nLen > 0) {
        strResult.AllocBuffer(nLen);
        // The size includes the terminating zero, for which AllocData keeps one byte beyond nLen.
        _vsnprintf(strResult.m_pchData, (size_t)nLen + 1, lpszFormat, argList);
        strResult.m_pchData[nLen] = '\0';
    }
    *this = static_cast<CString&&>(strResult);
}

void AFX_CDECL CString::FormatArgs(LPCTSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
}

void AFX_CDECL CString::FormatIdArgs(UINT nFormatID, ...)
{
    CString strFormat;
    // If the resource is missing, the format is empty and so is the result.
    strFormat.LoadString(nFormatID);
    va_list argList;
    va_start(argList, nFormatID);
    FormatV(strFormat, argList);
    va_end(argList);
}

namespace {

CString FormatMessageV(LPCTSTR lpszFormat, va_list* pArgList)
{
    LPTSTR lpszTemp = NULL;
    // With ALLOCATE_BUFFER the system stores the address of its own block through the buffer
    // argument, hence the cast of &lpszTemp. That block must go back through LocalFree.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, lpszFormat, 0, 0,
                               (LPTSTR)&lpszTemp, 0, pArgList);
    CString str;
    if (n != 0 && lpszTemp != NULL)
        str = lpszTemp;
    if (lpszTemp != NULL)
        ::LocalFree(lpszTemp);
    return str;
}

}  // namespace

void AFX_CDECL CString::FormatMessageArgs(LPCTSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    *this = FormatMessageV(lpszFormat, &argList);
    va_end(argList);
}

void AFX_CDECL CString::FormatMessageIdArgs(UINT nFormatID, ...)
{
    CString strFormat;
    strFormat.LoadString(nFormatID);
    va_list argList;
    va_start(argList, nFormatID);
    *this = FormatMessageV(strFormat, &argList);
    va_end(argList);
}

// Replaces the text with a string resource converted to the ANSI code page. Any failure, including
// an empty entry, leaves the string empty and returns FALSE.
BOOL CString::LoadString(UINT nID)
{
    // String resources are stored in blocks of 16 counted UTF-16 strings.
    HINSTANCE hInst = AfxGetResourceHandle();
    // Blocks are numbered from 1: identifier 100 lies in block 7, at place 4.
    HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
    if (hRes == NULL) {
        Empty();
        return FALSE;
    }
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    const WCHAR* p = hGlobal != NULL ? (const WCHAR*)::LockResource(hGlobal) : NULL;
    DWORD cbBlock = ::SizeofResource(hInst, hRes);
    if (p == NULL) {
        Empty();
        return FALSE;
    }
    const WCHAR* pEnd = (const WCHAR*)((const BYTE*)p + cbBlock);
    // Each entry is a length followed by that many characters without a zero. An unused entry is a
    // single zero length, so the step is still one unit.
    for (UINT i = 0; i < (nID & 15) && p < pEnd; i++)
        p += 1 + *p;
    // Checks that the entry starts and ends inside the block before its text is used.
    if (p >= pEnd || *p == 0 || p + 1 + *p > pEnd) {
        Empty();
        return FALSE;
    }
    int cch = *p++;
    // The explicit length means no terminating zero is counted; AllocBuffer supplies one.
    int nLen = ::WideCharToMultiByte(CP_ACP, 0, p, cch, NULL, 0, NULL, NULL);
    if (nLen <= 0) {
        Empty();
        return FALSE;
    }
    CString str;
    str.AllocBuffer(nLen);
    ::WideCharToMultiByte(CP_ACP, 0, p, cch, str.m_pchData, nLen, NULL, NULL);
    *this = static_cast<CString&&>(str);
    return TRUE;
}

// Equality is of text, not of blocks, and a NULL pointer equals an empty string.
bool AFXAPI operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool AFXAPI operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
bool AFXAPI operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool AFXAPI operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool AFXAPI operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
bool AFXAPI operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool AFXAPI operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool AFXAPI operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
// With the plain text on the left the operands are swapped, so the sign test is turned round: "a"
// < s holds when s.Compare("a") is above zero.
bool AFXAPI operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool AFXAPI operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool AFXAPI operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
bool AFXAPI operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool AFXAPI operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool AFXAPI operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
bool AFXAPI operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool AFXAPI operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool AFXAPI operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
bool AFXAPI operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// Every "%1" in the loaded text is replaced, and NULL removes it. If the resource is missing,
// rString ends up empty.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    rString.LoadString(nIDS);
    rString.Replace("%1", lpsz1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    rString.LoadString(nIDS);
    rString.Replace("%1", lpsz1);
    // Runs over the result of the first replacement: "%1 of %2" with "3" and "8" becomes "3 of
    // %2", then "3 of 8".
    rString.Replace("%2", lpsz2);
}
