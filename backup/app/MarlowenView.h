#pragma once

#include <afxwin.h>

// The backup application's main view.
class CMarlowenView : public CView
{
    DECLARE_DYNCREATE(CMarlowenView)
public:
    CMarlowenView();
    virtual ~CMarlowenView();

    virtual void OnDraw(CDC* pDC);

protected:
    DECLARE_MESSAGE_MAP()
};
