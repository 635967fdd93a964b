#include "MarlowenView.h"

IMPLEMENT_DYNCREATE(CMarlowenView, CView)

BEGIN_MESSAGE_MAP(CMarlowenView, CView)
END_MESSAGE_MAP()

CMarlowenView::CMarlowenView()
{
}

CMarlowenView::~CMarlowenView()
{
}

void CMarlowenView::OnDraw(CDC* /*pDC*/)
{
}
