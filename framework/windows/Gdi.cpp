// GDI wrappers: device contexts and drawing objects with their handle maps.
#include "afxwin.h"
#include "WinState.h"

// CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Searches the thread's maps in two steps: first for an object bound with Attach, then for a
// temporary one made by an earlier call. Only when both miss is a new temporary made, so repeated
// calls for one handle give the same pointer. Do not keep such a pointer past DeleteTempMap.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    CGdiObject* p = s->gdis.LookupPermanent(hObject);
    if (p == NULL)
        p = s->gdis.LookupTemporary(hObject);
    if (p == NULL) {
        // The temporary object has the class of the handle's kind.
        switch (::GetObjectType(hObject)) {
        case OBJ_PEN:
        case OBJ_EXTPEN: p = new CPen; break;
        case OBJ_BRUSH: p = new CBrush; break;
        case OBJ_FONT: p = new CFont; break;
        case OBJ_BITMAP: p = new CBitmap; break;
        case OBJ_PAL: p = new CPalette; break;
        case OBJ_REGION: p = new CRgn; break;
        default: p = new CGdiObject; break;
        }
        // Set directly because Attach would enter the object as permanent, and this one belongs in
        // the temporary map.
        p->m_hObject = hObject;
        s->gdis.temporary[hObject] = p;
    }
    return p;
}

void PASCAL CGdiObject::DeleteTempMap()
{
    AfxGetWinThreadState()->gdis.DeleteTemp();
}

// Makes this object the permanent wrapper of the handle, which FromHandle then returns. NULL is
// refused, so callers can pass the result of a creation call straight in and read FALSE as a
// failed creation. A handle already held is not released here; call DeleteObject or Detach first.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return FALSE;
    m_hObject = hObject;
    AfxGetWinThreadState()->gdis.SetPermanent(hObject, this);
    return TRUE;
}

// The caller must delete the returned handle; with m_hObject NULL the destructor has nothing left
// to do.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != NULL)
        AfxGetWinThreadState()->gdis.RemoveHandle(h, this);
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach comes first, so the map entry is gone before GDI frees the handle and may reuse its
    // value. The wrapper is empty afterwards even if ::DeleteObject returns FALSE.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are shared: bound without being owned by the map.
    m_hObject = ::GetStockObject(nIndex);
    return m_hObject != NULL;
}

// A constructor cannot return a failure, so those of CPen and CBrush that create a handle turn
// FALSE from Attach into a resource exception.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!Attach(::CreatePen(nPenStyle, nWidth, crColor)))
        AfxThrowResourceException();
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (!Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle)))
        AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor)
{
    if (!Attach(::CreateSolidBrush(crColor)))
        AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!Attach(::CreateHatchBrush(nIndex, crColor)))
        AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
    if (!Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())))
        AfxThrowResourceException();
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

// nPointSize is in tenths of a point: 120 asks for 12 points. Fields left at zero, such as width
// and weight, take GDI's defaults.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA logFont = {};
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = nPointSize;
    // LF_FACESIZE is 32, so at most 31 characters and a terminator are copied; a longer name is
    // cut.
    lstrcpynA(logFont.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    // lfHeight is in tenths of a point.
    HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
    LOGFONTA logFont = *lpLogFont;
    POINT pt;
    // 720 is 72 points per inch times ten. At 96 pixels per inch a height of 120 gives 96 * 120 /
    // 720 = 16 pixels.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720);
    pt.x = 0;
    ::DPtoLP(hDC, &pt, 1);
    // DPtoLP applies the DC's origins as well as its scale. Subtracting the converted zero point
    // removes the shift: if the origins move points by 50, 16 becomes 66 and 0 becomes 50, which
    // leaves 16.
    POINT ptOrg = { 0, 0 };
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height makes GDI match the character height, as a point size requires; a positive
    // one would be matched against the cell height. abs covers mapping modes whose y axis points
    // up.
    logFont.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&logFont);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Attach(::LoadBitmapA(hInst, lpszResourceName));
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize)
{
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDBitmap), RT_BITMAP);
    return Attach(::CreateMappedBitmap(hInst, nIDBitmap, (WORD)nFlags, lpColorMap, nMapSize));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

// This is the size last stored with SetBitmapDimensionEx, in tenths of a millimetre, not the size
// in pixels. It is 0 by 0 if none was stored.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC->GetSafeHdc()));
}

// CDC

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL)
{
}

// Deletes a DC that is still held. The paint, client and window DC classes detach theirs in their
// own destructors, which run first, because a DC from BeginPaint, GetDC or GetWindowDC must be
// ended or released, not deleted.
CDC::~CDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (hDC == NULL)
        return NULL;
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    CDC* p = s->dcs.LookupPermanent(hDC);
    if (p == NULL)
        p = s->dcs.LookupTemporary(hDC);
    if (p == NULL) {
        p = new CDC;
        p->m_hDC = p->m_hAttribDC = hDC;
        s->dcs.temporary[hDC] = p;
    }
    return p;
}

void PASCAL CDC::DeleteTempMap()
{
    AfxGetWinThreadState()->dcs.DeleteTemp();
}

// Drawing goes to m_hDC, while queries such as GetTextExtent and GetViewportOrg read m_hAttribDC.
// SetAttribDC is called so that the queries follow the new handle too.
BOOL CDC::Attach(HDC hDC)
{
    if (hDC == NULL)
        return FALSE;
    m_hDC = hDC;
    SetAttribDC(hDC);
    AfxGetWinThreadState()->dcs.SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    if (hDC != NULL)
        AfxGetWinThreadState()->dcs.RemoveHandle(hDC, this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

// Returns the object selected before, so that the caller can select it back before deleting its
// own. It may be a temporary wrapper.
CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

// Returns the previous origin, which can be passed back to restore it, or (0, 0) if the call
// fails. SetWindowOrg, OffsetViewportOrg and MoveTo work the same way.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT point = {};
    ::SetViewportOrgEx(m_hDC, x, y, &point);
    return point;
}

CPoint CDC::GetViewportOrg() const
{
    POINT point = {};
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT point = {};
    ::SetWindowOrgEx(m_hDC, x, y, &point);
    return point;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT point = {};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
    return point;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT point = {};
    ::MoveToEx(m_hDC, x, y, &point);
    return point;
}

// With ETO_OPAQUE and no text, ExtTextOut just paints the rectangle in the background colour, so
// no brush has to be made. The background colour is therefore changed for the call and put back.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rect = { x, y, x + cx, y + cy };
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// Draws a frame one pixel thick inside the rectangle. For x = 10 and cx = 20 the top line covers
// columns 10 to 28; the right line starts at 30 with width -1 and so covers column 29. The bottom
// line does the same with height -1. The top right and bottom left corners thus get
// clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return size;
}

// BeginPaint fills m_ps, and EndPaint needs the same structure and window again, so both are kept
// as members.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Takes the handle away from ~CDC, which would otherwise pass it to DeleteDC.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// CMenu

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // Submenus are destroyed along with the menu. A menu assigned to a window is destroyed by that
    // window, so detach it from this object first.
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    CMenu* p = s->menus.LookupPermanent(hMenu);
    if (p == NULL)
        p = s->menus.LookupTemporary(hMenu);
    if (p == NULL) {
        p = new CMenu;
        p->m_hMenu = hMenu;
        s->menus.temporary[hMenu] = p;
    }
    return p;
}

void PASCAL CMenu::DeleteTempMap()
{
    AfxGetWinThreadState()->menus.DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL)
        return FALSE;
    m_hMenu = hMenu;
    AfxGetWinThreadState()->menus.SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h != NULL)
        AfxGetWinThreadState()->menus.RemoveHandle(h, this);
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenuA(hInst, lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Without a buffer the call gives only the length, not counting the terminator: 4 for "Open",
    // so the second call may write 4 + 1 characters. An item without text, such as a separator,
    // empties rString and returns 0.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// The menu does not take the bitmaps over: they must live as long as the item uses them, and their
// owner deletes them.
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
