// Run-time classes and stored forms of the named collections.
#include "afx.h"

// Hashes string keys and defines how the collections are written to and read from a CArchive. Each
// Serialize that is supported stores an element count followed by the elements, and loading reads
// the count back and adds the elements in the same order. Count, element order and element width
// therefore form the stored format, and the two branches of a method must change together. The
// CObject pointer collections throw instead of storing.
UINT AFXAPI AfxHashString(LPCTSTR key)
{
    // Bytes are added as signed chars, which decides the bucket and so the iteration order.
    UINT nHash = 0;
    if (key != NULL) {
        // Each step is nHash * 33 plus the character, wrapping on unsigned overflow. "ab" gives 97
        // * 33 + 98 = 3299; NULL and "" both give 0.
        while (*key != '\0')
            nHash = (nHash << 5) + nHash + (UINT)(int)(signed char)*key++;
    }
    return nHash;
}

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

namespace {

// STORED fixes the width of an element in the archive, independent of what the array's operator[]
// returns.
template <class ARRAY, class STORED>
void SerializeValues(ARRAY& array, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)array.GetSize());
        for (int i = 0; i < array.GetSize(); i++)
            ar << (STORED)array[i];
    } else {
        DWORD_PTR nCount = ar.ReadCount();
        // Loading replaces the old contents instead of appending to them.
        array.SetSize(0);
        for (DWORD_PTR i = 0; i < nCount; i++) {
            STORED value;
            ar >> value;
            array.Add(value);
        }
    }
}

}  // namespace

void CByteArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)GetSize());
        ar.Write(GetData(), (UINT)GetSize());
    } else {
        DWORD_PTR nCount = ar.ReadCount();
        SetSize(0);
        BYTE buffer[512];
        // The array grows by one chunk at a time, after its bytes have arrived, so a count larger
        // than the data ends in endOfFile. A count of 1300 is read as 512, 512 and 276 bytes.
        while (nCount > 0) {
            UINT nChunk = nCount < sizeof(buffer) ? (UINT)nCount : (UINT)sizeof(buffer);
            if (ar.Read(buffer, nChunk) != nChunk)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            int nOld = GetSize();
            SetSize(nOld + (int)nChunk);
            // GetData is called after SetSize because growing can move the storage.
            memcpy(GetData() + nOld, buffer, nChunk);
            nCount -= nChunk;
        }
    }
}

void CWordArray::Serialize(CArchive& ar) { SerializeValues<CWordArray, WORD>(*this, ar); }
void CDWordArray::Serialize(CArchive& ar) { SerializeValues<CDWordArray, DWORD>(*this, ar); }

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)GetSize());
        for (int i = 0; i < GetSize(); i++)
            ar << ElementAt(i);
    } else {
        DWORD_PTR nCount = ar.ReadCount();
        RemoveAll();
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CString str;
            ar >> str;
            Add(str);
        }
    }
}

void CStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)GetCount());
        for (POSITION pos = GetHeadPosition(); pos != NULL;)
            ar << GetNext(pos);
    } else {
        DWORD_PTR nCount = ar.ReadCount();
        // Nothing is emptied first, so loaded strings are appended behind those already in the
        // list.
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CString str;
            ar >> str;
            AddTail(str);
        }
    }
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD_PTR)m_nCount);
        if (m_nCount == 0)
            return;
        for (POSITION pos = GetStartPosition(); pos != NULL;) {
            CString strKey, strValue;
            GetNextAssoc(pos, strKey, strValue);
            ar << strKey;
            ar << strValue;
        }
    } else {
        DWORD_PTR nCount = ar.ReadCount();
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CString strKey, strValue;
            ar >> strKey;
            ar >> strValue;
            // Existing entries stay in the map, but a loaded key that is already present takes the
            // loaded value.
            SetAt(strKey, strValue);
        }
    }
}

// Collections of CObject pointers need the object map of the archive, which is not provided.
void CObArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CObList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapStringToOb::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapWordToOb::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
