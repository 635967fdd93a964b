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
