// The layout document's OLE server item: a square picture area of 3000 x 3000 units. The
// document serves no embedded item, so nothing of the program makes one.
#pragma once

#include <afxole.h>

class CPlenarDoc;

class CPlenarSrvrItem : public COleServerItem
{
    DECLARE_DYNAMIC(CPlenarSrvrItem)
public:
    explicit CPlenarSrvrItem(CPlenarDoc* pContainerDoc);
    virtual ~CPlenarSrvrItem();

    CPlenarDoc* GetDocument() const;
    // The document's data unless the item is linked (a linked item is kept by its link).
    virtual void Serialize(CArchive& ar) override;
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
    virtual BOOL OnDraw(CDC* pDC, CSize& rSize) override;

    enum { kExtent = 3000 };
};
