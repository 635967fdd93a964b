// Basic types, calling conventions and the debug macros of the framework.
#pragma once

#include <windows.h>
#include <tchar.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
#include <new>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#define AFX_CDECL __cdecl
#define AFX_DATA
#define AFX_INLINE inline
#define AFX_NOVTABLE
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#ifndef afx_msg
#define afx_msg
#endif

// Opaque iteration position of the collections.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)(INT_PTR)-1)

class CObject;
class CString;
class CArchive;
class CFile;
struct CRuntimeClass;

// Diagnostics. ASSERT is active in debug builds only; VERIFY always evaluates.
void AFX_CDECL AfxTraceArgs(LPCTSTR lpszFormat, ...);   // AfxTrace itself comes with CString
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);

#ifdef _DEBUG
#define ASSERT(f) ((void)((f) || (::AfxAssertFailedLine(__FILE__, __LINE__), 0)))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) (::AfxAssertValidObject((pOb), __FILE__, __LINE__))
#define TRACE ::AfxTrace
#define DEBUG_ONLY(f) (f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define TRACE 1 ? (void)0 : ::AfxTrace
#define DEBUG_ONLY(f) ((void)0)
#endif
#define TRACE0(sz) TRACE(_T("%s"), _T(sz))
#define TRACE1(sz, p1) TRACE(_T(sz), p1)
#define TRACE2(sz, p1, p2) TRACE(_T(sz), p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(_T(sz), p1, p2, p3)
#define ASSERT_POINTER(p, type) ASSERT((p) != NULL)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define UNUSED(x) (void)(x)
#define UNUSED_ALWAYS(x) (void)(x)

BOOL AFXAPI AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCSTR lpsz, int nLength = -1);

// Module handles. The core keeps them so that CString::LoadString works without the
// window layer; they default to the executable's module. The window layer's application
// object sets them (AfxSetResourceHandle, AfxSetInstanceHandle) and must not define them again.
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
