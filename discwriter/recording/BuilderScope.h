// The state of a write or an image: the document it is made from, the engine layout it fills
// and the progress window the engine's progress reaches. While one lives, the parse-tree
// callbacks and AddDiscMgrElements read this document and fill this layout, and the progress
// callback writes to this window; the frame holds one for the whole write (every pass) and
// drops it when the write ends. An engine run outside a write (erase, extraction, copy) has a
// scope without document or layout, for its progress window only.
// The engine calls its callbacks without an argument, so the scope that lives now is found
// through Current(), the one static pointer of the write. Scopes nest: the inner one stands
// until it ends.
#pragma once

#include <windows.h>
#include <atomic>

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
    HWND GetProgressWindow() const { return m_hProgressWnd; }

    // The scope that lives now; NULL outside a write or an image.
    static const CBuilderScope* Current();
    // Gives the scope that lives now its progress window (NULL: none any more); FALSE when no
    // scope lives.
    static BOOL SetCurrentProgressWindow(HWND hProgressWnd);
    // The progress window of the innermost scope that has one; NULL when none.
    static HWND CurrentProgressWindow();

private:
    CPlenarDoc* m_pDoc;
    OvDiscLayout m_hLayout;
    // Written on the user-interface thread, read by the engine's progress callback on the
    // thread inside the engine.
    std::atomic<HWND> m_hProgressWnd;
    CBuilderScope* m_pOuter;
};
