// Image lists of the layout list with thumbnails of picture files. The list's own five kind
// images come first; a low-priority worker turns picture files into thumbnails one by one
// and posts WM_THUMBNAIL_READY (wParam: a heap copy of the local path, which the receiver
// frees with free()) to the list's window. The worker touches no window but posts; the cache
// and its entries are used only under the lock, which the worker never holds while it reads,
// draws or adds a picture, so the list never waits for it.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <afxmt.h>

// Thumbnail kinds by extension: 1 BMP, 2 JPEG, 0 anything else.
int GetThumbnailKind(LPCTSTR pszPath);

class CThumbnailEntry : public CObject
{
public:
    CThumbnailEntry() : m_nIconIndex(-1), m_nThumbIndex(-1) {}
    int m_nIconIndex;
    // -1 not looked at yet, -2 no thumbnail, -3 being made, else its index in both lists.
    int m_nThumbIndex;
};

class CThumbnailImageList
{
public:
    CThumbnailImageList();
    ~CThumbnailImageList();

    // Creates both lists with the sizes and the fixed images (large and small icons, in pairs).
    BOOL Create(CSize sizeLarge, CSize sizeSmall, const HICON* pLargeIcons, const HICON* pSmallIcons, int nIcons);
    // Stops the worker and empties the lists and the cache.
    void Reset();
    CImageList* GetImageList(BOOL bLarge);
    // The image of a file: its thumbnail when made, else the icon given; the file joins the
    // cache when new. Called on the UI thread.
    int GetImage(LPCTSTR pszLocalPath, int nIconIndex);
    // Starts the worker when it is not running and posts its notices to the window.
    void Start(HWND hNotify);
    // Stops the worker; returns when the picture being decoded is done.
    void Stop();
    BOOL IsRunning() const { return m_hThread != NULL; }
    int GetCacheCount();

private:
    static UINT AFX_CDECL ThreadProc(LPVOID pParam);
    UINT Run();
    // The next entry nobody has looked at, with its path; NULL when none (under the lock).
    CThumbnailEntry* NextPending(CString& strPath);

    CImageList m_largeList;
    CImageList m_smallList;
    CMapStringToPtr m_cache;
    CSize m_largeSize;
    CSize m_smallSize;
    HANDLE m_hThread;
    CWinThread* m_pThreadObject;
    HWND m_hNotify;
    CCriticalSection m_lock;
    CEvent m_stopEvent;
};
