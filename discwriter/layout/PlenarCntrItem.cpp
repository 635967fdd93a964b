/*
 * Hands most work on to COleClientItem and adds the rules the layout document needs: a change in
 * the object updates the document's views, the position is a fixed square, and activation keeps to
 * one in-place object per view.
 */
#include "PlenarCntrItem.h"

#include "PlenarDoc.h"

IMPLEMENT_SERIAL(CPlenarCntrItem, COleClientItem, 0)

CPlenarCntrItem::CPlenarCntrItem(CPlenarDoc* pContainer) : COleClientItem(pContainer) {}

CPlenarCntrItem::~CPlenarCntrItem() {}

void CPlenarCntrItem::Serialize(CArchive& ar)
{
    COleClientItem::Serialize(ar);
}

void CPlenarCntrItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam)
{
    COleClientItem::OnChange(nCode, dwParam);
    if (GetDocument() != NULL)
        GetDocument()->UpdateAllViews(NULL);
}

BOOL CPlenarCntrItem::OnChangeItemPosition(const CRect& rectPos)
{
    return COleClientItem::OnChangeItemPosition(rectPos);
}

void CPlenarCntrItem::OnGetItemPosition(CRect& rPosition)
{
    rPosition.SetRect(10, 10, 210, 210);
}

void CPlenarCntrItem::OnActivate()
{
    COleDocument* pDoc = GetDocument();
    COleClientItem* pActive = pDoc != NULL && m_pView != NULL ? pDoc->GetInPlaceActiveItem(m_pView) : NULL;
    // The active item may be this one already, and closing it here would undo its own activation.
    if (pActive != NULL && pActive != this)
        pActive->Close();
    COleClientItem::OnActivate();
}

void CPlenarCntrItem::OnDeactivateUI(BOOL bUndoable)
{
    COleClientItem::OnDeactivateUI(bUndoable);
    if (GetMiscStatus() & OLEMISC_INSIDEOUT)
        DoVerb(OLEIVERB_HIDE, NULL);
}
