/*
 * Passes the OLE item's data requests on to the layout document and maps a fixed square as its
 * picture, without drawing content in it.
 */
#include "PlenarSrvrItem.h"

#include "PlenarDoc.h"

IMPLEMENT_DYNAMIC(CPlenarSrvrItem, COleServerItem)

CPlenarSrvrItem::CPlenarSrvrItem(CPlenarDoc* pContainerDoc) : COleServerItem(pContainerDoc, TRUE) {}

CPlenarSrvrItem::~CPlenarSrvrItem() {}

CPlenarDoc* CPlenarSrvrItem::GetDocument() const
{
    return static_cast<CPlenarDoc*>(COleServerItem::GetDocument());
}

void CPlenarSrvrItem::Serialize(CArchive& ar)
{
    if (!IsLinkedItem() && GetDocument() != NULL)
        GetDocument()->Serialize(ar);
}

BOOL CPlenarSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize)
{
    if (nDrawAspect != DVASPECT_CONTENT)
        return COleServerItem::OnGetExtent(nDrawAspect, rSize);
    rSize = CSize(kExtent, kExtent);
    return TRUE;
}

BOOL CPlenarSrvrItem::OnDraw(CDC* pDC, CSize&)
{
    if (pDC == NULL)
        return FALSE;
    // The mapping mode must come first, since Windows ignores a window extent set under a fixed
    // mode such as MM_TEXT.
    pDC->SetMapMode(MM_ANISOTROPIC);
    ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
    ::SetWindowExtEx(pDC->m_hDC, kExtent, kExtent, NULL);
    return TRUE;
}
