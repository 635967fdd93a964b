// CObject, run-time classes and their registry, diagnostics and the module handles.
#include "afx.h"

#include <stdio.h>

// Gives objects a run-time class record and links such records into a list, so that a class can be
// found by name, created, and matched against its bases. AfxClassInit puts a record at the head of
// the list and FromName walks it under the same lock; creation by name and Load both rest on that
// lookup. Type tests follow base pointers instead, up to this record, whose base is NULL. The
// remaining functions send trace and assertion text to the debugger and keep the module handles,
// the resource handle falling back to the instance handle.
CRuntimeClass CObject::classCObject = { "CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL };

CObject::~CObject() {}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const
{
    ASSERT(this != NULL);
}

BOOL CObject::IsSerializable() const
{
    // Schema 0xFFFF marks a class that cannot be serialized, as in CObject's own record.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// Records are compared by address, not by name, and a class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == NULL) {
        TRACE("Error: cannot create an object of the class %s\n", m_lpszClassName);
        return NULL;
    }
    return (*m_pfnCreateObject)();
}

namespace {

// The registry is built during static initialisation and read later; the lock covers
// classes registered from libraries loaded at run time.
CRITICAL_SECTION& RegistryLock()
{
    static CRITICAL_SECTION cs;
    // The function-local static sets up the lock on first use, so a class registering during
    // another file's static initialisation finds it ready.
    static bool initialised = [] { ::InitializeCriticalSection(&cs); return true; }();
    (void)initialised;
    return cs;
}

CRuntimeClass* g_pFirstClass = NULL;

}  // namespace

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass)
{
    ::EnterCriticalSection(&RegistryLock());
    // New records go in front, so FromName meets the latest one first if two share a name.
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
    ::LeaveCriticalSection(&RegistryLock());
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    CRuntimeClass* pFound = NULL;
    ::EnterCriticalSection(&RegistryLock());
    for (CRuntimeClass* p = g_pFirstClass; p != NULL; p = p->m_pNextClass) {
        if (lstrcmpA(p->m_lpszClassName, lpszClassName) == 0) {
            pFound = p;
            break;
        }
    }
    ::LeaveCriticalSection(&RegistryLock());
    return pFound;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != NULL ? pClass->CreateObject() : NULL;
}

// Writes schema, name length and name without a terminating zero; Load must read them in this
// order.
void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = (WORD)lstrlenA(m_lpszClassName);
    ar << (WORD)m_wSchema << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wTemp, nLen;
    ar >> wTemp;
    *pwSchemaNum = wTemp;
    ar >> nLen;
    char szClassName[64];
    // The buffer takes 63 characters and a zero, so a length of 64 or more, or a short read,
    // yields NULL. The schema has been handed back by then.
    if (nLen >= sizeof(szClassName) || ar.Read(szClassName, nLen) != nLen)
        return NULL;
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject != NULL && pObject->IsKindOf(pClass)) ? pObject : NULL;
}

void AFX_CDECL AfxTraceArgs(LPCTSTR lpszFormat, ...)
{
    char szBuffer[1024];
    va_list args;
    va_start(args, lpszFormat);
    _vsnprintf(szBuffer, sizeof(szBuffer) - 1, lpszFormat, args);
    va_end(args);
    // _vsnprintf writes no terminating zero when the text fills the space it was given.
    szBuffer[sizeof(szBuffer) - 1] = '\0';
    ::OutputDebugStringA(szBuffer);
}

BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    char szMessage[512];
    _snprintf(szMessage, sizeof(szMessage) - 1, "Assertion failed: %s(%d)\n", lpszFileName, nLine);
    szMessage[sizeof(szMessage) - 1] = '\0';
    ::OutputDebugStringA(szMessage);
    fputs(szMessage, stderr);
    ::DebugBreak();
    return FALSE;
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine)
{
    // Tested first because AssertValid is called through the pointer.
    if (pOb == NULL) {
        AfxAssertFailedLine(lpszFileName, nLine);
        return;
    }
    pOb->AssertValid();
}

BOOL AFXAPI AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL)
{
    // Tests for NULL without probing the memory; NULL passes for a range of zero bytes.
    return lp != NULL || nBytes == 0;
}

BOOL AFXAPI AfxIsValidString(LPCSTR lpsz, int)
{
    return lpsz != NULL;
}

namespace {
HINSTANCE g_hInstance = NULL;
HINSTANCE g_hResource = NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    // Until a handle is set, this is the module of the running program.
    return g_hInstance != NULL ? g_hInstance : ::GetModuleHandleA(NULL);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource != NULL ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    // Setting NULL brings back the fallback to the instance handle.
    g_hResource = hInstResource;
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance)
{
    g_hInstance = hInstance;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR, LPCTSTR)
{
    return AfxGetResourceHandle();
}
