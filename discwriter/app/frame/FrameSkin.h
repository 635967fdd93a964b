// The main window's thin border painted from bitmaps: an active and an inactive set of eight
// pieces (edges and corners) drawn over the dialog-frame border on every non-client paint.
#pragma once

#include <afxwin.h>

class CFrameBitmaps
{
public:
    enum { kPieceCount = 8, kActive = 0, kInactive = 1 };
    virtual ~CFrameBitmaps();
    // Loads bitmap nId of the resource library into a slot; TRUE on success.
    BOOL LoadBitmap(UINT nId, int nSet, int nIndex);
    CBitmap* GetBitmap(int nSet, int nIndex);

private:
    CBitmap m_bitmaps[2][kPieceCount];
};

class CFrameSkin
{
public:
    CFrameSkin();
    virtual ~CFrameSkin();
    void SetBitmapSet(CFrameBitmaps* pBitmaps);
    BOOL Attach(CWnd* pFrame);
    void SetActive(BOOL bActive);
    BOOL IsActive() const { return m_bActive; }
    // Paints the border into a device context of the whole window; TRUE when all pieces were drawn.
    BOOL DrawFrame(CDC* pWindowDC);

private:
    CWnd* m_pFrame;
    BOOL m_bActive;
    BOOL m_bBitmapsSet;
    CFrameBitmaps* m_pBitmaps;
};
