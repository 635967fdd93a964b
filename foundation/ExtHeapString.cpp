/*
 * Wraps a CString that lives on the heap and belongs to exactly one wrapper. The constructors here
 * allocate it and the destructor deletes it, so the pointer can be used without a test.
 * Assignments change the text inside the existing CString and keep the pointer, while substrings
 * and concatenations return new CString values.
 */
#include "ExtHeapString.h"

CExtHeapString::CExtHeapString() : m_pString(new CString) {}

CExtHeapString::CExtHeapString(const CString& text) : m_pString(new CString(text)) {}

CExtHeapString::CExtHeapString(const char* text) : m_pString(new CString(text != NULL ? text : "")) {}

// Copying the pointer instead would make two destructors delete the same CString.
CExtHeapString::CExtHeapString(const CExtHeapString& other) : m_pString(new CString(*other.m_pString)) {}

CExtHeapString::~CExtHeapString()
{
    delete m_pString;
}

CExtHeapString& CExtHeapString::operator=(const CExtHeapString& other)
{
    if (this != &other)
        *m_pString = *other.m_pString;
    return *this;
}

CExtHeapString& CExtHeapString::operator=(const CString& text)
{
    *m_pString = text;
    return *this;
}

CExtHeapString& CExtHeapString::operator=(const char* text)
{
    *m_pString = text != NULL ? text : "";
    return *this;
}

// CString limits the count to the text length, so a larger count returns the whole text.
CString CExtHeapString::Left(int count) const
{
    return m_pString->Left(count);
}

CString CExtHeapString::Right(int count) const
{
    return m_pString->Right(count);
}

CString CExtHeapString::Mid(int first, int count) const
{
    return m_pString->Mid(first, count);
}

CString operator+(const CString& left, const CExtHeapString& right)
{
    return left + right.GetString();
}

CString operator+(const char* left, const CExtHeapString& right)
{
    // The CString conversion makes this a string concatenation and treats a NULL left side as
    // empty.
    return CString(left) + right.GetString();
}

CString operator+(const CExtHeapString& left, const CString& right)
{
    return left.GetString() + right;
}

CString operator+(const CExtHeapString& left, const char* right)
{
    return left.GetString() + CString(right);
}
