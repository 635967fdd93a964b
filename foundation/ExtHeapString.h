/*
 * Wraps a heap-allocated CString behind construction, assignment and concatenation that look like
 * a plain value. The accessors hand out references into that string, so a reference must not be
 * kept longer than the object lives.
 */
#pragma once

#include <afx.h>

// An owned heap copy of one text, so that records hold names and paths through one pointer.
class CExtHeapString
{
public:
    CExtHeapString();
    CExtHeapString(const CString& text);
    CExtHeapString(const char* text);
    CExtHeapString(const CExtHeapString& other);
    virtual ~CExtHeapString();

    CExtHeapString& operator=(const CExtHeapString& other);
    CExtHeapString& operator=(const CString& text);
    CExtHeapString& operator=(const char* text);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count) const;
    CString& GetString() const { return *m_pString; }
    operator const CString&() const { return *m_pString; }

private:
    // GetString and the conversion operator dereference this without a check, so it must point at
    // a string whenever they run.
    CString* m_pString;
};

CString operator+(const CString& left, const CExtHeapString& right);
CString operator+(const char* left, const CExtHeapString& right);
CString operator+(const CExtHeapString& left, const CString& right);
CString operator+(const CExtHeapString& left, const char* right);
