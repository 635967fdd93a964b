/*
 * Supplies a view that paints nothing, creatable through its runtime class.
 */
#include "PlaceholderView.h"

IMPLEMENT_DYNCREATE(CPlaceholderView, CView)

CPlaceholderView::CPlaceholderView()
{
}

void CPlaceholderView::OnDraw(CDC* pDC)
{
    (void)pDC;
}
