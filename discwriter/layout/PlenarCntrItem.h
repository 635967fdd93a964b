// The layout document's OLE container item, for objects of other programs embedded in a
// layout. Nothing of the program embeds one; the item keeps the container's behaviour.
#pragma once

#include <afxole.h>

class CPlenarDoc;

class CPlenarCntrItem : public COleClientItem
{
    DECLARE_SERIAL(CPlenarCntrItem)
public:
    explicit CPlenarCntrItem(CPlenarDoc* pContainer = NULL);
    virtual ~CPlenarCntrItem();

    virtual void Serialize(CArchive& ar) override;
    // The base, then every view of the document is told (hint 0).
    virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    // The item sits at (10, 10) to (210, 210).
    virtual void OnGetItemPosition(CRect& rPosition) override;
    // An inside-out object is hidden when its user interface goes.
    virtual void OnDeactivateUI(BOOL bUndoable) override;
    // Another item active in place in the same view is closed first.
    virtual void OnActivate() override;
    virtual BOOL OnChangeItemPosition(const CRect& rectPos) override;
};
