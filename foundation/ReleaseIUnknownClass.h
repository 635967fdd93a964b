/*
 * Takes over the caller's reference without adding one; NULL is allowed.
 */
#pragma once
#include <objbase.h>

// Releases one COM interface when it leaves scope.
class CReleaseIUnknownClass
{
public:
    explicit CReleaseIUnknownClass(IUnknown* unknown) : m_unknown(unknown) {}
    virtual ~CReleaseIUnknownClass()
    {
        if (m_unknown != NULL)
            m_unknown->Release();
    }
    // A copy would release the same reference twice.
    CReleaseIUnknownClass(const CReleaseIUnknownClass&) = delete;
    CReleaseIUnknownClass& operator=(const CReleaseIUnknownClass&) = delete;

    IUnknown* m_unknown;
};
