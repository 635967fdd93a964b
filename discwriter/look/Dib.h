// One bitmap as a DIB section with a palette made from it, drawn into any device context
// through the system's DrawDib services or plain block transfers.
#pragma once

#include <afxwin.h>
#include <vfw.h>

class CDib : public CBitmap
{
    DECLARE_DYNAMIC(CDib)
public:
    CDib();
    virtual ~CDib();
    BOOL DeleteObject();
    BOOL LoadFromFile(LPCTSTR pszPath);
    BOOL LoadFromResource(HINSTANCE hModule, LPCTSTR pszResource);
    BOOL Attach(HBITMAP hBitmap);
    CPalette* GetPalette() { return &m_palette; }
    BOOL Draw(CDC& dc, const CRect* pDest, const CRect* pSource, BOOL bUseDrawDib, CPalette* pPalette,
              BOOL bForeground);
    const BITMAP& GetDescription() const { return m_bm; }

    static CSize GetBitmapSize(CBitmap* pBitmap);
    static BOOL DrawBitmap(CDC& dc, CBitmap* pBitmap, const CRect* pDest, const CRect* pSource);

protected:
    BOOL CreatePaletteFromBitmap();

    BITMAP m_bm;
    CPalette m_palette;
    HDRAWDIB m_hDrawDib;
};
