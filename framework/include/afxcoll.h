// Named collections of the framework, built on the templates of afxtempl.h.
// The stored forms (Serialize) are MFC's: an element count as WORD (0xFFFF then DWORD for
// large counts), then the elements. Collections of CObject pointers would need the archive's
// object map, which is not provided: their Serialize throws CNotSupportedException.
#pragma once

#include "afxtempl.h"

#define AFX_DECLARE_ARRAY(class_name, TYPE, ARG_TYPE) \
    class class_name : public CArray<TYPE, ARG_TYPE> \
    { \
        DECLARE_SERIAL(class_name) \
    public: \
        class_name() {} \
        void Serialize(CArchive& ar) override; \
    };

// Collections of plain pointers (and CUIntArray) have no stored form, as in MFC.
#define AFX_DECLARE_PTR_ARRAY(class_name, TYPE, ARG_TYPE) \
    class class_name : public CArray<TYPE, ARG_TYPE> \
    { \
        DECLARE_DYNAMIC(class_name) \
    public: \
        class_name() {} \
    };

#define AFX_DECLARE_PTR_LIST(class_name, TYPE, ARG_TYPE) \
    class class_name : public CList<TYPE, ARG_TYPE> \
    { \
        DECLARE_DYNAMIC(class_name) \
    public: \
        explicit class_name(int nBlockSize = 10) : CList<TYPE, ARG_TYPE>(nBlockSize) {} \
    };

#define AFX_DECLARE_PTR_MAP(class_name, KEY, ARG_KEY, VALUE, ARG_VALUE) \
    class class_name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> \
    { \
        DECLARE_DYNAMIC(class_name) \
    public: \
        explicit class_name(int nBlockSize = 10) : CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {} \
    };

AFX_DECLARE_ARRAY(CByteArray, BYTE, BYTE)
AFX_DECLARE_ARRAY(CWordArray, WORD, WORD)
AFX_DECLARE_ARRAY(CDWordArray, DWORD, DWORD)
AFX_DECLARE_PTR_ARRAY(CUIntArray, UINT, UINT)
AFX_DECLARE_PTR_ARRAY(CPtrArray, void*, void*)
AFX_DECLARE_ARRAY(CObArray, CObject*, CObject*)
AFX_DECLARE_ARRAY(CStringArray, CString, const CString&)

#define AFX_DECLARE_LIST(class_name, TYPE, ARG_TYPE) \
    class class_name : public CList<TYPE, ARG_TYPE> \
    { \
        DECLARE_SERIAL(class_name) \
    public: \
        explicit class_name(int nBlockSize = 10) : CList<TYPE, ARG_TYPE>(nBlockSize) {} \
        void Serialize(CArchive& ar) override; \
    };

AFX_DECLARE_PTR_LIST(CPtrList, void*, void*)
AFX_DECLARE_LIST(CObList, CObject*, CObject*)
AFX_DECLARE_LIST(CStringList, CString, const CString&)

#define AFX_DECLARE_MAP(class_name, KEY, ARG_KEY, VALUE, ARG_VALUE) \
    class class_name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> \
    { \
        DECLARE_SERIAL(class_name) \
    public: \
        explicit class_name(int nBlockSize = 10) : CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {} \
        void Serialize(CArchive& ar) override; \
    };

AFX_DECLARE_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR)
AFX_DECLARE_PTR_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*)
AFX_DECLARE_MAP(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*)
AFX_DECLARE_PTR_MAP(CMapPtrToPtr, void*, void*, void*, void*)
AFX_DECLARE_PTR_MAP(CMapPtrToWord, void*, void*, WORD, WORD)
AFX_DECLARE_PTR_MAP(CMapWordToPtr, WORD, WORD, void*, void*)
AFX_DECLARE_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*)

#undef AFX_DECLARE_ARRAY
#undef AFX_DECLARE_LIST
#undef AFX_DECLARE_MAP
#undef AFX_DECLARE_PTR_ARRAY
#undef AFX_DECLARE_PTR_LIST
#undef AFX_DECLARE_PTR_MAP
