/*
 * Moves data between programs over OLE, by clipboard and by drag and drop. A data source holds
 * global memory blocks by format and offers them through an embedded IDataObject; on the receiving
 * side a wrapper holds one IDataObject pointer and reads from it. The embedded interface objects
 * reach their owner through pThis, which the constructors set. A drop target keeps the dragged
 * object from DragEnter until DragLeave or Drop and lets the CView behind the registered window
 * decide. GetData hands out copies, so giver and receiver each free their own memory.
 */
#include "afxole.h"

#include <shlobj.h>

#include <vector>

namespace {

// The caller must free the copy. NULL means that the source could not be locked or that memory ran
// out. GlobalSize may report more than was first asked for, so the copy's size is no measure of
// the data's length.
HGLOBAL CopyGlobal(HGLOBAL hSource)
{
    const SIZE_T cb = ::GlobalSize(hSource);
    const void* pSource = ::GlobalLock(hSource);
    if (pSource == NULL)
        return NULL;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, cb);
    void* pCopy = hCopy != NULL ? ::GlobalLock(hCopy) : NULL;
    if (pCopy != NULL) {
        memcpy(pCopy, pSource, cb);
        ::GlobalUnlock(hCopy);
    } else if (hCopy != NULL) {
        ::GlobalFree(hCopy);
        hCopy = NULL;
    }
    ::GlobalUnlock(hSource);
    return hCopy;
}

// Keeps the scroll bit; an effect the source does not allow becomes copy when it allows that.
DROPEFFECT FilterDropEffect(DROPEFFECT effect, DWORD dwAllowed)
{
    const DROPEFFECT scroll = effect & DROPEFFECT_SCROLL;
    DROPEFFECT basic = effect & ~DROPEFFECT_SCROLL;
    // A wanted move (2) against allowed copy and link (1 | 4) gives 2 & 5 = 0, so it turns into
    // copy (1). A wanted link (4) against copy alone becomes none: only a move is turned into a
    // copy. The scroll bit is split off beforehand because it would spoil this comparison.
    if ((basic & dwAllowed) != basic)
        basic = (basic == DROPEFFECT_MOVE && (dwAllowed & DROPEFFECT_COPY)) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return basic | scroll;
}

} // namespace

// Data object.

COleDataObject::COleDataObject() : m_lpDataObject(NULL), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject()
{
    Release();
}

// With bAutoRelease TRUE the caller's reference is taken over; no AddRef is made here. With FALSE
// the pointer is only borrowed, and the caller must keep it alive while it is attached.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT p = m_lpDataObject;
    m_lpDataObject = NULL;
    return p;
}

void COleDataObject::Release()
{
    if (m_lpDataObject != NULL && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = NULL;
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT p = NULL;
    if (FAILED(::OleGetClipboard(&p)) || p == NULL)
        return FALSE;
    // OleGetClipboard has already counted a reference for the receiver, so TRUE leaves that one to
    // be released later.
    Attach(p, TRUE);
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return FALSE;
    FORMATETC format = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // A given FORMATETC replaces the default one whole, and cfFormat is then ignored.
    if (lpFormatEtc != NULL)
        format = *lpFormatEtc;
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

// The caller must free the returned memory. If pUnkForRelease is NULL, ownership came with the
// medium and the handle is passed on as it is. Data that arrives in another medium than global
// memory is released and reported as NULL.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return NULL;
    FORMATETC format = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (lpFormatEtc != NULL)
        format = *lpFormatEtc;
    STGMEDIUM medium = {};
    if (FAILED(m_lpDataObject->GetData(&format, &medium)))
        return NULL;
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == NULL) {
        ::ReleaseStgMedium(&medium);
        return NULL;
    }
    if (medium.pUnkForRelease == NULL)
        return medium.hGlobal;
    // The memory stays the source's: the caller gets a copy of its own.
    HGLOBAL hCopy = CopyGlobal(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return hCopy;
}

// Drop source.

COleDropSource::COleDropSource() : m_bDragStarted(FALSE)
{
    m_xDropSource.pThis = this;
}

COleDropSource::~COleDropSource() {}

// Escape wins over the buttons. The drop comes only when both the left and the right button are
// up, so pressing and releasing the second one during a drag does not end it.
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

BOOL COleDropSource::OnBeginDrag(CWnd*)
{
    m_bDragStarted = TRUE;
    return TRUE;
}

// No reference is counted here, so the COleDropSource must outlive the drag.
STDMETHODIMP COleDropSource::XDropSource::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDropSource) {
        *ppv = static_cast<IDropSource*>(this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    return pThis->QueryContinueDrag(fEscapePressed, grfKeyState);
}

STDMETHODIMP COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect)
{
    return pThis->GiveFeedback(dwEffect);
}

// Data source.

COleDataSource::COleDataSource() : m_dwRef(1), m_bDeleting(FALSE)
{
    m_xDataObject.pThis = this;
}

COleDataSource::~COleDataSource()
{
    m_bDeleting = TRUE;
    Empty();
}

// The count starts at 1 for the maker. The object deletes itself with the last reference, unless
// m_bDeleting shows that its destructor is already running; a release from in there would
// otherwise delete it twice.
ULONG COleDataSource::InternalRelease()
{
    if (m_dwRef == 0)
        return 0;
    ULONG n = --m_dwRef;
    if (n == 0 && !m_bDeleting)
        delete this;
    return n;
}

// Takes ownership of hGlobal, which is freed when another block replaces it or by Empty. The
// comparison keeps a block that is stored a second time from being freed while the map still holds
// it.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC)
{
    auto it = m_data.find(cfFormat);
    if (it != m_data.end() && it->second != hGlobal)
        ::GlobalFree(it->second);
    m_data[cfFormat] = hGlobal;
}

void COleDataSource::Empty()
{
    for (auto& item : m_data)
        ::GlobalFree(item.second);
    m_data.clear();
}

// The object must have been made with new, and must not be used after this call unless the caller
// holds another reference: it may already be deleted.
void COleDataSource::SetClipboard()
{
    // The clipboard keeps its own reference; the maker's goes with this call.
    ::OleSetClipboard(&m_xDataObject);
    InternalRelease();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource)
{
    COleDropSource defaultSource;
    if (pDropSource == NULL)
        pDropSource = &defaultSource;
    if (!pDropSource->OnBeginDrag(CWnd::GetFocus()))
        return DROPEFFECT_NONE;
    DWORD dwEffect = DROPEFFECT_NONE;
    InternalAddRef();
    HRESULT hr = ::DoDragDrop(&m_xDataObject, pDropSource->GetDropSourceInterface(), dwEffects, &dwEffect);
    // Lowered by hand because InternalRelease would delete the object at zero, while the caller
    // still has it, perhaps on the stack. From 1 the count goes to 2 for the drag and back to 1.
    --m_dwRef;
    return hr == DRAGDROP_S_DROP ? dwEffect : DROPEFFECT_NONE;
}

// Each call counts a reference that the caller must release.
LPDATAOBJECT COleDataSource::GetDataObject()
{
    InternalAddRef();
    return &m_xDataObject;
}

void PASCAL COleDataSource::FlushClipboard()
{
    ::OleFlushClipboard();
}

STDMETHODIMP COleDataSource::XDataObject::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP COleDataSource::XDataObject::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    if (pFormat == NULL || pMedium == NULL)
        return E_INVALIDARG;
    HRESULT hr = QueryGetData(pFormat);
    if (hr != S_OK)
        return hr;
    // QueryGetData has shown that the format is present, so the index operator cannot add an empty
    // entry here.
    HGLOBAL hCopy = CopyGlobal(pThis->m_data[pFormat->cfFormat]);
    if (hCopy == NULL)
        return E_OUTOFMEMORY;
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hCopy;
    // NULL tells the receiver that the block is its own to free; GetGlobalData then returns the
    // handle without a second copy.
    pMedium->pUnkForRelease = NULL;
    return S_OK;
}

STDMETHODIMP COleDataSource::XDataObject::QueryGetData(FORMATETC* pFormat)
{
    if (pFormat == NULL)
        return E_INVALIDARG;
    if (pThis->m_data.find(pFormat->cfFormat) == pThis->m_data.end())
        return DV_E_FORMATETC;
    // tymed is a mask of the media the caller accepts: global memory or stream (1 | 4) passes,
    // stream alone (4) does not.
    if (!(pFormat->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    if (pFormat->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    return S_OK;
}

STDMETHODIMP COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut)
{
    if (pOut == NULL)
        return E_INVALIDARG;
    if (pIn != NULL)
        *pOut = *pIn;
    pOut->ptd = NULL;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    if (ppEnum == NULL)
        return E_INVALIDARG;
    *ppEnum = NULL;
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const auto& item : pThis->m_data)
        formats.push_back(FORMATETC{item.first, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return ::SHCreateStdEnumFmtEtc((UINT)formats.size(), formats.empty() ? NULL : formats.data(), ppEnum);
}

// Drop target.

COleDropTarget::COleDropTarget() : m_hWnd(NULL)
{
    m_xDropTarget.pThis = this;
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

// m_hWnd is set only after OLE has accepted the window, so Revoke undoes only a registration that
// was made.
BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, &m_xDropTarget)))
        return FALSE;
    m_hWnd = pWnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd != NULL)
        ::RevokeDragDrop(m_hWnd);
    m_hWnd = NULL;
    m_dataObject.Release();
}

CWnd* COleDropTarget::GetTargetWnd() const
{
    return m_hWnd != NULL ? CWnd::FromHandlePermanent(m_hWnd) : NULL;
}

// OLE gives drag positions in screen coordinates. Without a registered window they come back
// unconverted.
CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    CPoint point(pt.x, pt.y);
    if (m_hWnd != NULL)
        ::ScreenToClient(m_hWnd, &point);
    return point;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    return pView != NULL ? pView->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    return pView != NULL ? pView->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    return pView != NULL ? pView->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (CView* pView = DYNAMIC_DOWNCAST(CView, pWnd))
        pView->OnDragLeave();
}

STDMETHODIMP COleDropTarget::XDropTarget::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
        *ppv = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

// On entry *pdwEffect holds the effects the source allows, on return the chosen one. It is read
// and cleared at once, so that an early return or an exception leaves none. AddRef balances the
// Release that m_dataObject makes later. Exceptions end here because they must not cross the COM
// boundary.
STDMETHODIMP COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                    DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    DWORD dwAllowed = *pdwEffect;
    *pdwEffect = DROPEFFECT_NONE;
    if (pDataObj == NULL)
        return E_INVALIDARG;
    pDataObj->AddRef();
    pThis->m_dataObject.Attach(pDataObj, TRUE);
    try {
        DROPEFFECT effect =
            pThis->OnDragEnter(pThis->GetTargetWnd(), &pThis->m_dataObject, grfKeyState, pThis->ClientPoint(pt));
        *pdwEffect = FilterDropEffect(effect, dwAllowed);
    } catch (...) {
    }
    return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    DWORD dwAllowed = *pdwEffect;
    *pdwEffect = DROPEFFECT_NONE;
    // Without an object from DragEnter there is nothing to offer the view, and the effect stays
    // none.
    if (pThis->m_dataObject.m_lpDataObject == NULL)
        return S_OK;
    try {
        DROPEFFECT effect =
            pThis->OnDragOver(pThis->GetTargetWnd(), &pThis->m_dataObject, grfKeyState, pThis->ClientPoint(pt));
        *pdwEffect = FilterDropEffect(effect, dwAllowed);
    } catch (...) {
    }
    return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragLeave()
{
    try {
        pThis->OnDragLeave(pThis->GetTargetWnd());
    } catch (...) {
    }
    pThis->m_dataObject.Release();
    return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    DWORD dwAllowed = *pdwEffect;
    *pdwEffect = DROPEFFECT_NONE;
    if (pDataObj == NULL)
        return E_INVALIDARG;
    pDataObj->AddRef();
    pThis->m_dataObject.Attach(pDataObj, TRUE);
    try {
        CWnd* pWnd = pThis->GetTargetWnd();
        const CPoint point = pThis->ClientPoint(pt);
        // Drop is not told which effect was shown last, so OnDragOver is asked again at the final
        // point. With copy and move allowed (1 | 2) and an answer of move, OnDrop gets 2, and the
        // source sees 2 only if OnDrop returns TRUE. The scroll bit is feedback for the drag and
        // is left out of the result.
        DROPEFFECT effect =
            FilterDropEffect(pThis->OnDragOver(pWnd, &pThis->m_dataObject, grfKeyState, point), dwAllowed);
        if (effect != DROPEFFECT_NONE && pThis->OnDrop(pWnd, &pThis->m_dataObject, effect, point))
            *pdwEffect = effect & ~DROPEFFECT_SCROLL;
    } catch (...) {
    }
    // Placed after the try block so that the reference is dropped even when a handler throws.
    pThis->m_dataObject.Release();
    return S_OK;
}
