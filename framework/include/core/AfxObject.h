// CObject and run-time class information (DECLARE/IMPLEMENT_DYNAMIC, _DYNCREATE, _SERIAL).
#pragma once

#include "core/AfxDefs.h"

// Gives each class a static descriptor that links to its base's descriptor, which is what allows
// type tests, creation by class and archiving without C++ RTTI. The DECLARE macros go in the class
// body and the matching IMPLEMENT macro in one source file. The serial form also registers the
// descriptor by name during static initialisation, so lookups by name depend on that having run.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                          // 0xFFFF for classes that are not serialisable
    CObject* (PASCAL* m_pfnCreateObject)();  // NULL for classes that cannot be created
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Class registry (entered at start-up by IMPLEMENT_SERIAL).
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);

    // Archive form of a class reference: schema (WORD), name length (WORD), name.
    void Store(CArchive& ar) const;
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);

    CRuntimeClass* m_pNextClass;             // registry link
};

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass);

// Exists for its constructor's side effect: a static instance registers a class before main
// starts.
struct AFX_CLASSINIT
{
    AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

class CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Pure, to keep CObject abstract, yet it still needs a body because derived destructors call
    // it.
    virtual ~CObject() = 0;

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;

    static CRuntimeClass classCObject;

protected:
    CObject() {}

private:
    CObject(const CObject&) = delete;
    void operator=(const CObject&) = delete;
};

// Pastes the name after "class", so it takes a plain class name without a namespace qualifier.
#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

// Leaves the access level at public for the members that follow. A class that omits the macro
// reports its base's descriptor.
#define DECLARE_DYNAMIC(class_name) \
public: \
    static CRuntimeClass class##class_name; \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name)

// Fills CRuntimeClass by position, so reordering its fields means changing this list. The registry
// link starts as NULL.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, (int)sizeof(class_name), (UINT)(wSchema), pfnNew, \
        RUNTIME_CLASS(base_class_name), NULL }; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// CreateObject uses new without arguments, so the class needs a default constructor; as a member
// it may use a protected one.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// Schema flag MFC uses for versionable classes; kept for source compatibility.
#define VERSIONABLE_SCHEMA (0x80000000)

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object) \
    ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object)))
// Unchecked at run time: the caller must already know the type, whereas DYNAMIC_DOWNCAST consults
// the run-time class.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
