// OLE support: the initialisation call, and the uniform data transfer classes that the disc
// writer's clipboard and drag and drop use (data source, data object, drop source and target).
#pragma once

#include "afxwin.h"
#include <ole2.h>

#include <map>

BOOL AFXAPI AfxOleInit();

// Reads an IDataObject: data from a drop or from the OLE clipboard.
class COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();

    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // A global memory copy of the data the caller frees, NULL when it is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

    LPDATAOBJECT m_lpDataObject;
    BOOL m_bAutoRelease;

private:
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;
};

// The source side of a drag: when it continues, ends or is cancelled, and its cursors.
class COleDropSource : public CCmdTarget
{
public:
    COleDropSource();
    virtual ~COleDropSource();

    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Called before the drag starts; FALSE does not start it.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    LPDROPSOURCE GetDropSourceInterface() { return &m_xDropSource; }

    BOOL m_bDragStarted;

private:
    struct XDropSource : public IDropSource {
        COleDropSource* pThis;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(QueryContinueDrag)(BOOL fEscapePressed, DWORD grfKeyState) override;
        STDMETHOD(GiveFeedback)(DWORD dwEffect) override;
    } m_xDropSource;
};

// Data offered to the clipboard or to a drag, held as global memory by format. A source put
// on the clipboard belongs to the clipboard from then on; one used for a drag is deleted by
// its maker after DoDragDrop.
class COleDataSource : public CCmdTarget
{
public:
    COleDataSource();
    virtual ~COleDataSource();

    // Takes ownership of the global memory.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    void Empty();
    void SetClipboard();
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);
    // The data object interface (a reference the caller releases).
    LPDATAOBJECT GetDataObject();

    static void PASCAL FlushClipboard();

private:
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;
    ULONG InternalAddRef() { return ++m_dwRef; }
    ULONG InternalRelease();

    struct XDataObject : public IDataObject {
        COleDataSource* pThis;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return pThis->InternalAddRef(); }
        STDMETHOD_(ULONG, Release)() override { return pThis->InternalRelease(); }
        STDMETHOD(GetData)(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
        STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
        STDMETHOD(QueryGetData)(FORMATETC* pFormat) override;
        STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pIn, FORMATETC* pOut) override;
        STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
        STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
        STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
        STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
        STDMETHOD(EnumDAdvise)(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    } m_xDataObject;

    ULONG m_dwRef;
    BOOL m_bDeleting;
    std::map<CLIPFORMAT, HGLOBAL> m_data;
};

// Drop target of a window: a view registered with it gets its OnDragEnter, OnDragOver,
// OnDragLeave and OnDrop calls.
class COleDropTarget : public CCmdTarget
{
public:
    COleDropTarget();
    virtual ~COleDropTarget();

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);

    HWND m_hWnd;

private:
    CWnd* GetTargetWnd() const;
    CPoint ClientPoint(POINTL pt) const;

    struct XDropTarget : public IDropTarget {
        COleDropTarget* pThis;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        STDMETHOD(DragLeave)() override;
        STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    } m_xDropTarget;

    COleDataObject m_dataObject;
};

// OLE documents and their items: the container side keeps client items for embedded objects
// of other programs, the server side serves an item of its own document. Items belong to one
// document, which deletes those left when it goes.
class COleDocument;
class COleServerDoc;

class CDocItem : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocItem)
public:
    virtual ~CDocItem();
    CDocument* GetDocument() const;

protected:
    CDocItem();
    COleDocument* m_pDocument;
    friend class COleDocument;
};

class COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();
    virtual ~COleDocument();

    // The item takes this document; it leaves its earlier one.
    virtual void AddItem(CDocItem* pItem);
    virtual void RemoveItem(CDocItem* pItem);
    POSITION GetStartPosition() const { return m_docItemList.GetHeadPosition(); }
    CDocItem* GetNextItem(POSITION& pos) const { return static_cast<CDocItem*>(m_docItemList.GetNext(pos)); }
    int GetItemCount() const { return (int)m_docItemList.GetCount(); }
    // The client item active in place in the view, NULL when none.
    class COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);

protected:
    CPtrList m_docItemList;
};

class COleServerItem;

class COleServerDoc : public COleDocument
{
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc();
    virtual ~COleServerDoc();

    BOOL IsEmbedded() const { return m_bEmbedded; }
    // The item a container embeds; asks OnGetEmbeddedItem the first time.
    COleServerItem* GetEmbeddedItem();
    // The border of the container's frame (bFrame) or document window changed while the
    // document is active in place: the document takes no border space of the window.
    virtual void OnResizeBorder(LPCRECT lpRectBorder, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL bFrame);

protected:
    virtual COleServerItem* OnGetEmbeddedItem() = 0;
    COleServerItem* m_pEmbeddedItem;
    friend class COleServerItem;
};

// An item a server document offers: its size and its picture in a container.
class COleServerItem : public CDocItem
{
    DECLARE_DYNAMIC(COleServerItem)
public:
    COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete);
    virtual ~COleServerItem();

    COleServerDoc* GetDocument() const { return static_cast<COleServerDoc*>(m_pDocument); }
    // A linked item stands for part of a document kept elsewhere; an embedded one for the whole.
    BOOL IsLinkedItem() const;
    void SetLinked(BOOL bLinked) { m_bLinked = bLinked; }

    // Size of the item in HIMETRIC units for the aspect; FALSE when it has none.
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
    virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
    // The item's picture as an enhanced metafile of its extent (NULL when it has none); the
    // caller deletes it.
    HENHMETAFILE GetMetafile(DVASPECT nDrawAspect = DVASPECT_CONTENT);

    BOOL m_bAutoDelete;

private:
    BOOL m_bLinked;
};

// Notifications of a client item's object.
enum OLE_NOTIFICATION {
    OLE_CHANGED,
    OLE_SAVED,
    OLE_CLOSED,
    OLE_RENAMED,
    OLE_CHANGED_STATE,
    OLE_CHANGED_ASPECT
};

// An object of another program held by a container document: created through the system's
// OLE calls, kept in memory storage, activated and closed by verbs.
class COleClientItem : public CDocItem
{
    DECLARE_DYNAMIC(COleClientItem)
public:
    explicit COleClientItem(COleDocument* pContainerDoc = NULL);
    virtual ~COleClientItem();

    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };
    UINT GetItemState() const { return m_nItemState; }
    COleDocument* GetDocument() const { return m_pDocument; }
    CView* GetActiveView() const { return m_pView; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }

    // A static object (a picture that cannot be edited) from the data; FALSE when the system
    // cannot make one of it.
    BOOL CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW,
                              CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = NULL);
    DWORD GetMiscStatus() const;
    BOOL GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect = (DVASPECT)-1);
    // Runs a verb of the object in the view (may be NULL); FALSE when it failed.
    virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = NULL);
    void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    // Closes the object and lets go of it and its storage; the item is empty again.
    virtual void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);

    virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
    virtual BOOL OnChangeItemPosition(const CRect& rectPos);
    virtual void OnGetItemPosition(CRect& rPosition);
    virtual void OnActivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual void Serialize(CArchive& ar) override;

    LPOLEOBJECT m_lpObject;

protected:
    // Sets up the object the system made: client site, advise sink, the item's state.
    BOOL FinishCreate(SCODE sc);
    CView* m_pView;
    UINT m_nItemState;
    DVASPECT m_nDrawAspect;
    LPLOCKBYTES m_lpLockBytes;
    LPSTORAGE m_lpStorage;
    DWORD m_dwConnection;

private:
    struct XOleClientSite : public IOleClientSite {
        COleClientItem* pThis;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD(SaveObject)() override;
        STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override;
        STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
        STDMETHOD(ShowObject)() override { return S_OK; }
        STDMETHOD(OnShowWindow)(BOOL fShow) override;
        STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }
    } m_xOleClientSite;
    struct XAdviseSink : public IAdviseSink {
        COleClientItem* pThis;
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return 2; }
        STDMETHOD_(ULONG, Release)() override { return 1; }
        STDMETHOD_(void, OnDataChange)(FORMATETC*, STGMEDIUM*) override;
        STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG) override;
        STDMETHOD_(void, OnRename)(IMoniker*) override;
        STDMETHOD_(void, OnSave)() override;
        STDMETHOD_(void, OnClose)() override;
    } m_xAdviseSink;

public:
    LPOLECLIENTSITE GetClientSite() { return &m_xOleClientSite; }
};
