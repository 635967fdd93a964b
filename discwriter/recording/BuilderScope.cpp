#include "BuilderScope.h"

namespace {

// The scope that lives now: the engine's callbacks take no argument, so this pointer is how
// they reach the write's state.
CBuilderScope* g_pCurrent = nullptr;

} // namespace

CBuilderScope::CBuilderScope(CPlenarDoc* pDoc, OvDiscLayout hLayout)
    : m_pDoc(pDoc), m_hLayout(hLayout), m_hProgressWnd(NULL), m_pOuter(g_pCurrent)
{
    g_pCurrent = this;
}

CBuilderScope::~CBuilderScope()
{
    if (g_pCurrent == this) {
        g_pCurrent = m_pOuter;
        return;
    }
    // A scope that ends before one opened inside it (a progress scope closed while a write's
    // scope lives) leaves the chain without breaking it.
    for (CBuilderScope* p = g_pCurrent; p != nullptr; p = p->m_pOuter) {
        if (p->m_pOuter == this) {
            p->m_pOuter = m_pOuter;
            break;
        }
    }
}

const CBuilderScope* CBuilderScope::Current()
{
    return g_pCurrent;
}

BOOL CBuilderScope::SetCurrentProgressWindow(HWND hProgressWnd)
{
    if (g_pCurrent == nullptr)
        return FALSE;
    g_pCurrent->m_hProgressWnd = hProgressWnd;
    return TRUE;
}

HWND CBuilderScope::CurrentProgressWindow()
{
    for (const CBuilderScope* p = g_pCurrent; p != nullptr; p = p->m_pOuter) {
        if (p->m_hProgressWnd != NULL)
            return p->m_hProgressWnd;
    }
    return NULL;
}
