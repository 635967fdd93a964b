// The document and the engine layout that a write or an image is made from. While one lives,
// the parse-tree callbacks and AddDiscMgrElements read this document and fill this layout;
// the frame holds one for the whole write (every pass) and drops it when the write ends.
// The engine calls the parse-tree callbacks without an argument, so the scope that lives now
// is found through Current(). Scopes nest: the inner one stands until it ends.
#pragma once

#include "OvEngine.h"

class CPlenarDoc;

class CBuilderScope
{
public:
    CBuilderScope(CPlenarDoc* pDoc, OvDiscLayout hLayout);
    ~CBuilderScope();
    CBuilderScope(const CBuilderScope&) = delete;
    CBuilderScope& operator=(const CBuilderScope&) = delete;

    CPlenarDoc* GetDocument() const { return m_pDoc; }
    OvDiscLayout GetLayout() const { return m_hLayout; }

    // The scope that lives now; NULL outside a write or an image.
    static const CBuilderScope* Current();

private:
    CPlenarDoc* m_pDoc;
    OvDiscLayout m_hLayout;
    const CBuilderScope* m_pOuter;
};
