// Document/view: documents, views, document templates and the document manager.
#pragma once

#include <ole2.h>

// Declares the document/view layer, in which a document keeps its title, path, modified flag and
// list of views, and a template ties together the runtime classes of a document, frame and view
// under one resource ID. An open request goes from CDocManager to a template's OpenDocumentFile,
// which deals with the document and the frame around it. A document reaches its views through
// m_viewList and a view reaches its document through m_pDocument, so the two links have to change
// together. Changes travel back from the document through UpdateAllViews to OnUpdate in the views.
typedef DWORD DROPEFFECT;

class CDocTemplate;
class COleDataObject;
class CView;
class CFrameWnd;
class CCreateContext;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    virtual POSITION GetFirstViewPosition() const;
    // Returns the view at rPosition and moves rPosition on, leaving NULL after the last one. Start
    // from GetFirstViewPosition and test for NULL before calling.
    virtual CView* GetNextView(POSITION& rPosition) const;
    // Has to leave m_viewList and the view's m_pDocument in agreement; RemoveView undoes both
    // sides.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // pSender is the view that made the change and is skipped, as it is up to date already; pass
    // NULL to reach the whole list. lHint and pHint go through to OnUpdate unchanged, so their
    // meaning is a private agreement between a document and its views.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
    virtual void OnChangedViewList();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL SaveModified();   // asks whether to save; FALSE cancels
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // A NULL path makes it ask the user for a name. bReplace FALSE writes a copy and leaves the
    // document's own path as it was.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    // Pairs with ReleaseFile: the file obtained here is handed back there, with bAbort TRUE when
    // loading or saving broke off.
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual void PreCloseFrame(CFrameWnd*) {}

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    // The elements are untyped pointers, so code that reads the list casts them back to CView*.
    CPtrList m_viewList;
    BOOL m_bModified;
    // Controls whether closing also deletes the object. Clear it for a document that was not
    // allocated with new.
    BOOL m_bAutoDelete;
    BOOL m_bEmbedded;

    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView();
    virtual ~CView();

    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // A concrete view must supply this, even if empty: CCtrlView and CFormView do so because their
    // child content paints itself.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT, CFrameWnd*) {}
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Runs after the window's last message. Framework views delete themselves here, so allocate
    // them with new and do not touch the pointer once the window is destroyed.
    virtual void PostNcDestroy() override;
    // Runs before OnDraw. CScrollView overrides it to apply the scroll offset, which lets OnDraw
    // use plain logical coordinates.
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = NULL);
    virtual BOOL IsSelected(const CObject*) const { return FALSE; }
    // OLE drop target of a registered view (COleDropTarget calls them, point in client units).
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // Called again and again while the pointer moves, so keep it cheap. Returning DROPEFFECT_NONE
    // refuses the drop at this point.
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave() {}
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM);

    // A back link, not ownership: deleting a view must leave the document to its other views.
    CDocument* m_pDocument;

    DECLARE_MESSAGE_MAP()
};

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();

    // Stands in for a page or line size that the caller leaves out, so that the view works one out
    // itself.
    static const SIZE sizeDefault;
    // Sizes are in logical units of nMapMode. A height of 1100 in MM_LOENGLISH, where a unit is
    // 0.01 inch, is 11 inches, or 1056 pixels at 96 dpi.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    CSize GetTotalSize() const { return m_totalLog; }
    void ScrollToPosition(POINT pt);
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    // Takes the total in pixels, because MM_TEXT maps one logical unit to one pixel, and leaves
    // the page and line sizes at their defaults.
    void SetScaleToFitSize(SIZE sizeTotal) { SetScrollSizes(MM_TEXT, sizeTotal); }
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = NULL) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

protected:
    int m_nMapMode;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    void UpdateBars();
    // Serves both bars, told apart by nBar. It receives no thumb position, so a drag has to be
    // read from the scroll bar itself; the position in the scroll message has just 16 bits.
    void OnScroll(int nBar, UINT nSBCode);

    DECLARE_MESSAGE_MAP()
};

// A view whose content is a dialog template (a child dialog filling the frame's client area).
class CFormView : public CScrollView
{
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(LPCTSTR lpszTemplateName);
    explicit CFormView(UINT nIDTemplate);

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual void OnInitialUpdate() override;
    virtual void OnDraw(CDC*) override {}
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    // Returns the address of the field, not its value, so the caller can store the replaced window
    // procedure in this object.
    virtual WNDPROC* GetSuperWndProcAddr() override { return &m_pfnSuper; }

    // Event sinks of embedded controls are not supported; the map is empty.
    const void* GetEventSinkMap() const { return NULL; }

    // The constructor taking an ID has to pack it into this pointer, so test IS_INTRESOURCE before
    // reading it as a string.
    LPCTSTR m_lpszTemplateName;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    // Protected, so templates are built through a derived class. The three runtime classes should
    // support dynamic creation, since documents, frames and views are made from them.
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
    virtual ~CDocTemplate();

    // The enumerators double as field numbers in m_strDocStrings, so their order is fixed. In
    // "\nNote\nNote\nNotes (*.not)\n.not\nNote.Doc\nNote Document", windowTitle (0) is empty and
    // filterExt (4) is ".not".
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // Listed from weakest to strongest, 0 to 5, so that the best template for a file can be found
    // by comparing values. Insert new levels by strength.
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                      yesAlreadyOpen };

    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // rpDocMatch receives the existing document when the result is yesAlreadyOpen, so the caller
    // can activate it instead of loading the file twice.
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Comes after the document has been loaded or initialised, because the views read it during
    // their first update.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // A NULL path asks for a new, empty document.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // Accepts its argument and does nothing with it; SetServerInfo below is the same.
    void SetContainerInfo(UINT) {}
    void SetServerInfo(UINT, UINT = 0, CRuntimeClass* = NULL, CRuntimeClass* = NULL) {}

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;   // seven fields separated by '\n'
    BOOL m_bAutoDelete;
};

class CSingleDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    virtual ~CSingleDocTemplate();

    virtual void AddDocument(CDocument* pDoc) override;
    virtual void RemoveDocument(CDocument* pDoc) override;
    virtual POSITION GetFirstDocPosition() const override;
    virtual CDocument* GetNextDoc(POSITION& rPos) const override;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    virtual void SetDefaultTitle(CDocument* pDocument) override;

    // With room for a single document, the iteration methods yield one document or none, and
    // opening another file has to deal with the current one first.
    CDocument* m_pOnlyDoc;
};

class CDocManager : public CObject
{
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    virtual ~CDocManager();

    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual int GetOpenDocumentCount();
    // With pTemplate NULL the dialog offers the file types of the registered templates; otherwise
    // just those of the given one.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual void OnFileNew();
    virtual void OnFileOpen();

    CPtrList m_templateList;
};

// Document-string helper used by the templates and the file dialogs.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');
