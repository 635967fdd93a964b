// Plain view of the layout until the tree and list views take its place.
#pragma once

#include <afxwin.h>

class CPlaceholderView : public CView
{
    DECLARE_DYNCREATE(CPlaceholderView)
public:
    CPlaceholderView();
    virtual void OnDraw(CDC* pDC) override;
};
