// OLE documents, server items and client items on the system's OLE calls.
#include "afxole.h"

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)
IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)
IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)

CDocItem::CDocItem() : m_pDocument(NULL) {}

// Leaves the document's list, so that no pointer to a deleted item stays there. The loop in
// ~COleDocument ends only because of this.
CDocItem::~CDocItem()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveItem(this);
}

CDocument* CDocItem::GetDocument() const
{
    return m_pDocument;
}

COleDocument::COleDocument() {}

COleDocument::~COleDocument()
{
    // Each item leaves the list as it is deleted.
    while (!m_docItemList.IsEmpty())
        delete static_cast<CDocItem*>(m_docItemList.GetHead());
}

// Keeps an item in one document at a time: it is taken out of a former one first, and adding it
// again to the same document does nothing, so the list gets no duplicates.
void COleDocument::AddItem(CDocItem* pItem)
{
    if (pItem == NULL || pItem->m_pDocument == this)
        return;
    if (pItem->m_pDocument != NULL)
        pItem->m_pDocument->RemoveItem(pItem);
    m_docItemList.AddTail(pItem);
    pItem->m_pDocument = this;
}

// Only unlinks the item; deleting it is then up to the caller. An item that is not in the list
// keeps its m_pDocument.
void COleDocument::RemoveItem(CDocItem* pItem)
{
    POSITION pos = m_docItemList.Find(pItem);
    if (pos != NULL) {
        m_docItemList.RemoveAt(pos);
        pItem->m_pDocument = NULL;
    }
}

// Items of other kinds fail the dynamic_cast and are passed over. An item in openState, shown in a
// window of its own, does not count as active in place.
COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pWnd)
{
    for (POSITION pos = GetStartPosition(); pos != NULL;) {
        COleClientItem* pItem = dynamic_cast<COleClientItem*>(GetNextItem(pos));
        if (pItem != NULL && pItem->GetActiveView() == pWnd &&
            (pItem->GetItemState() == COleClientItem::activeState ||
             pItem->GetItemState() == COleClientItem::activeUIState))
            return pItem;
    }
    return NULL;
}

COleServerDoc::COleServerDoc() : m_pEmbeddedItem(NULL) {}

COleServerDoc::~COleServerDoc() {}

// Asks OnGetEmbeddedItem until it gives an item, then keeps that one. AddItem does nothing if the
// item's constructor has already joined this document.
COleServerItem* COleServerDoc::GetEmbeddedItem()
{
    if (m_pEmbeddedItem == NULL) {
        m_pEmbeddedItem = OnGetEmbeddedItem();
        if (m_pEmbeddedItem != NULL)
            AddItem(m_pEmbeddedItem);
    }
    return m_pEmbeddedItem;
}

void COleServerDoc::OnResizeBorder(LPCRECT, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL)
{
    // No tool bars of ours go into the container's borders; its own stay.
    if (lpUIWindow != NULL)
        lpUIWindow->SetBorderSpace(NULL);
}

COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete), m_bLinked(FALSE)
{
    if (pServerDoc != NULL)
        pServerDoc->AddItem(this);
}

COleServerItem::~COleServerItem()
{
    COleServerDoc* pDoc = GetDocument();
    // Keeps GetEmbeddedItem from returning a deleted item. GetDocument still works here because
    // ~CDocItem, which unlinks the item, runs later.
    if (pDoc != NULL && pDoc->m_pEmbeddedItem == this)
        pDoc->m_pEmbeddedItem = NULL;
}

BOOL COleServerItem::IsLinkedItem() const
{
    return m_bLinked;
}

// The base class has no size to give, so GetMetafile returns NULL unless a derived class overrides
// this.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&)
{
    return FALSE;
}

// Records OnDraw into an enhanced metafile that the caller must free with DeleteEnhMetaFile. A
// size of 2540 by 1270 gives a frame of 25.4 by 12.7 mm, one inch by half an inch.
HENHMETAFILE COleServerItem::GetMetafile(DVASPECT nDrawAspect)
{
    CSize size(0, 0);
    if (!OnGetExtent(nDrawAspect, size) || size.cx <= 0 || size.cy <= 0)
        return NULL;
    // The frame of a metafile is in hundredths of a millimetre, as HIMETRIC units are.
    const RECT frame = {0, 0, size.cx, size.cy};
    HDC hRef = ::GetDC(NULL);
    HDC hMeta = ::CreateEnhMetaFile(hRef, NULL, &frame, NULL);
    ::ReleaseDC(NULL, hRef);
    if (hMeta == NULL)
        return NULL;
    CDC dc;
    dc.Attach(hMeta);
    const BOOL bDrawn = OnDraw(&dc, size);
    // Must come before CloseEnhMetaFile, which ends the DC; ~CDC would otherwise try to delete it.
    // The metafile is closed even when OnDraw fails, since only closing gives the handle to
    // delete.
    dc.Detach();
    HENHMETAFILE hResult = ::CloseEnhMetaFile(hMeta);
    if (!bDrawn && hResult != NULL) {
        ::DeleteEnhMetaFile(hResult);
        hResult = NULL;
    }
    return hResult;
}

COleClientItem::COleClientItem(COleDocument* pContainerDoc)
    : m_lpObject(NULL), m_pView(NULL), m_nItemState(emptyState), m_nDrawAspect(DVASPECT_CONTENT),
      m_lpLockBytes(NULL), m_lpStorage(NULL), m_dwConnection(0)
{
    m_xOleClientSite.pThis = this;
    m_xAdviseSink.pThis = this;
    if (pContainerDoc != NULL)
        pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem()
{
    Release(OLECLOSE_NOSAVE);
}

BOOL COleClientItem::CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                          LPFORMATETC lpFormatEtc)
{
    if (m_lpObject != NULL || pDataObject == NULL || pDataObject->m_lpDataObject == NULL)
        return FALSE;
    // The medium each picture format comes in; other formats in global memory.
    DWORD dwTymed = TYMED_HGLOBAL;
    if (cfFormat == CF_METAFILEPICT)
        dwTymed = TYMED_MFPICT;
    else if (cfFormat == CF_ENHMETAFILE)
        dwTymed = TYMED_ENHMF;
    else if (cfFormat == CF_BITMAP)
        dwTymed = TYMED_GDI;
    FORMATETC format = {cfFormat, NULL, DVASPECT_CONTENT, -1, dwTymed};
    // With cfFormat 0 and no FORMATETC, NULL is passed on and the choice of format is left to OLE.
    if (lpFormatEtc == NULL && cfFormat != 0)
        lpFormatEtc = &format;
    // Each step runs only if the one before it succeeded, and FinishCreate gets the last code. The
    // storage lives in global memory, which TRUE ties to the last reference to the lock bytes.
    SCODE sc = ::CreateILockBytesOnHGlobal(NULL, TRUE, &m_lpLockBytes);
    if (SUCCEEDED(sc))
        sc = ::StgCreateDocfileOnILockBytes(m_lpLockBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
                                            &m_lpStorage);
    if (SUCCEEDED(sc))
        sc = ::OleCreateStaticFromData(pDataObject->m_lpDataObject, IID_IOleObject, render, lpFormatEtc,
                                       &m_xOleClientSite, m_lpStorage, reinterpret_cast<void**>(&m_lpObject));
    return FinishCreate(sc);
}

// On failure the lock bytes and the storage may exist without an object, so Release clears up what
// was made. On success m_dwConnection is kept for the later Unadvise.
BOOL COleClientItem::FinishCreate(SCODE sc)
{
    if (FAILED(sc) || m_lpObject == NULL) {
        Release(OLECLOSE_NOSAVE);
        return FALSE;
    }
    m_lpObject->Advise(&m_xAdviseSink, &m_dwConnection);
    m_nItemState = loadedState;
    return TRUE;
}

DWORD COleClientItem::GetMiscStatus() const
{
    DWORD dwStatus = 0;
    if (m_lpObject == NULL || FAILED(m_lpObject->GetMiscStatus(m_nDrawAspect, &dwStatus)))
        return 0;
    return dwStatus;
}

// An aspect of -1 stands for the item's own. The size is in HIMETRIC units, 2540 to the inch, and
// lpSize is left untouched on failure.
BOOL COleClientItem::GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect)
{
    if (m_lpObject == NULL || lpSize == NULL)
        return FALSE;
    if (nDrawAspect == (DVASPECT)-1)
        nDrawAspect = m_nDrawAspect;
    SIZEL size = {0, 0};
    if (FAILED(m_lpObject->GetExtent(nDrawAspect, &size)))
        return FALSE;
    lpSize->cx = size.cx;
    lpSize->cy = size.cy;
    return TRUE;
}

// A NULL pView keeps the view of an earlier call, whose window then serves as the parent. The
// rectangle stays empty unless a derived class overrides OnGetItemPosition.
BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg)
{
    if (m_lpObject == NULL)
        return FALSE;
    if (pView != NULL)
        m_pView = pView;
    HWND hParent = m_pView != NULL ? m_pView->m_hWnd : NULL;
    CRect rect(0, 0, 0, 0);
    OnGetItemPosition(rect);
    return SUCCEEDED(m_lpObject->DoVerb(nVerb, lpMsg, &m_xOleClientSite, -1, hParent, &rect));
}

// The object stays loaded and can be activated again with DoVerb; Release gives it up altogether.
void COleClientItem::Close(OLECLOSE dwCloseOption)
{
    if (m_lpObject == NULL)
        return;
    m_lpObject->Close(dwCloseOption);
    m_nItemState = loadedState;
    m_pView = NULL;
}

// The order matters. Unadvise precedes Close so that closing sends no notices to the sink.
// SetClientSite(NULL) takes back the pointer to the embedded client site, which dies with the
// item. Storage and lock bytes follow in the reverse order of their creation. Each part is tested,
// so half-made items and repeated calls work too. The state is set last because Close may change
// it through OnShowWindow.
void COleClientItem::Release(OLECLOSE dwCloseOption)
{
    if (m_lpObject != NULL) {
        if (m_dwConnection != 0)
            m_lpObject->Unadvise(m_dwConnection);
        m_dwConnection = 0;
        m_lpObject->Close(dwCloseOption);
        m_lpObject->SetClientSite(NULL);
        m_lpObject->Release();
        m_lpObject = NULL;
    }
    if (m_lpStorage != NULL) {
        m_lpStorage->Release();
        m_lpStorage = NULL;
    }
    if (m_lpLockBytes != NULL) {
        m_lpLockBytes->Release();
        m_lpLockBytes = NULL;
    }
    m_nItemState = emptyState;
    m_pView = NULL;
}

// Only changed or saved content marks the document as modified; a rename, a close or a change of
// state or aspect does not.
void COleClientItem::OnChange(OLE_NOTIFICATION nCode, DWORD)
{
    if ((nCode == OLE_CHANGED || nCode == OLE_SAVED) && m_pDocument != NULL)
        m_pDocument->SetModifiedFlag();
}

BOOL COleClientItem::OnChangeItemPosition(const CRect&)
{
    // Only an object with a window of its own in the view would be moved; ours have none.
    return m_lpObject != NULL;
}

void COleClientItem::OnGetItemPosition(CRect& rPosition)
{
    rPosition.SetRectEmpty();
}

void COleClientItem::OnActivate()
{
    m_nItemState = activeState;
}

void COleClientItem::OnDeactivateUI(BOOL)
{
    if (m_nItemState == activeUIState)
        m_nItemState = activeState;
}

void COleClientItem::Serialize(CArchive& ar)
{
    CDocItem::Serialize(ar);
}

STDMETHODIMP COleClientItem::XOleClientSite::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
        *ppv = static_cast<IOleClientSite*>(this);
        return S_OK;
    }
    if (riid == IID_IAdviseSink) {
        *ppv = static_cast<IAdviseSink*>(&pThis->m_xAdviseSink);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP COleClientItem::XOleClientSite::SaveObject()
{
    pThis->OnChange(OLE_SAVED, 0);
    return S_OK;
}

STDMETHODIMP COleClientItem::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    *ppmk = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP COleClientItem::XOleClientSite::GetContainer(IOleContainer** ppContainer)
{
    *ppContainer = NULL;
    return E_NOINTERFACE;
}

// OLE passes TRUE when the object's own window opens and FALSE when it closes. The state is set
// before OnChange, so an override already sees the new one.
STDMETHODIMP COleClientItem::XOleClientSite::OnShowWindow(BOOL fShow)
{
    pThis->m_nItemState = fShow ? openState : loadedState;
    pThis->OnChange(OLE_CHANGED_STATE, pThis->m_nItemState);
    return S_OK;
}

STDMETHODIMP COleClientItem::XAdviseSink::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IAdviseSink) {
        *ppv = static_cast<IAdviseSink*>(this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(void) COleClientItem::XAdviseSink::OnDataChange(FORMATETC*, STGMEDIUM*)
{
    pThis->OnChange(OLE_CHANGED, 0);
}

STDMETHODIMP_(void) COleClientItem::XAdviseSink::OnViewChange(DWORD dwAspect, LONG)
{
    pThis->OnChange(OLE_CHANGED_ASPECT, dwAspect);
}

STDMETHODIMP_(void) COleClientItem::XAdviseSink::OnRename(IMoniker*)
{
    pThis->OnChange(OLE_RENAMED, 0);
}

STDMETHODIMP_(void) COleClientItem::XAdviseSink::OnSave()
{
    pThis->OnChange(OLE_SAVED, 0);
}

STDMETHODIMP_(void) COleClientItem::XAdviseSink::OnClose()
{
    // A closed object is still held by the item, so the state goes back to loaded, not to empty.
    pThis->m_nItemState = loadedState;
    pThis->OnChange(OLE_CLOSED, 0);
}
