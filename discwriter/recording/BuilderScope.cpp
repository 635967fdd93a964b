#include "BuilderScope.h"

namespace {

const CBuilderScope* g_pCurrent = nullptr;

} // namespace

CBuilderScope::CBuilderScope(CPlenarDoc* pDoc, OvDiscLayout hLayout)
    : m_pDoc(pDoc), m_hLayout(hLayout), m_pOuter(g_pCurrent)
{
    g_pCurrent = this;
}

CBuilderScope::~CBuilderScope()
{
    // Scopes end in the reverse order of their start.
    if (g_pCurrent == this)
        g_pCurrent = m_pOuter;
}

const CBuilderScope* CBuilderScope::Current()
{
    return g_pCurrent;
}
