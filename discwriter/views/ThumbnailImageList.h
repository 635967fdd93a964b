// Image lists of the layout list. Five fixed images come first (a folder, a plain file, an audio
// track, a track image, a video track); then every entry's own icon as the shell gives it, each
// icon once, found again through maps of the system image list's indexes; and, while thumbnails
// are on, the thumbnails of picture files, which a low-priority worker makes one by one and
// tells the list's window of with WM_THUMBNAIL_READY (wParam: a heap copy of the local path,
// which the receiver frees with free()). Entries of the disc in the drive are copied into
// temporary files for their icons and pictures; the copies go at once.
// The worker touches no window but posts. The cache, its entries, the icon maps and the adding
// of images are done under the lock, which the worker never holds while it reads or draws a
// picture, so the list never waits for a picture being decoded.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <afxmt.h>
#include <afxtempl.h>

// Thumbnail kinds by extension: 1 BMP, 2 JPEG, 0 anything else.
int GetThumbnailKind(LPCTSTR pszPath);
// Whether the shell gives the icon of a file by its type alone: every name but programs, icons,
// shortcuts and program information files (whose icon is inside the file).
BOOL IsGenericTypeIcon(LPCTSTR pszName);

// The fixed images at the start of both lists.
enum ThumbnailFixedImage {
    kImageFolder = 0,
    kImageFile = 1,
    kFixedImageCount = 5
};

// What an entry's images are made from: its place (the cache's key), attributes and size, and for
// an entry of the disc in the drive its first sector and the recorder that reads it.
struct CThumbnailSource {
    CString strLocalPath;
    DWORD dwAttributes = FILE_ATTRIBUTE_NORMAL;
    ULONGLONG nSize = 0;
    DWORD dwDiscSector = 0;
    int nRecorder = -1;
};

class CThumbnailEntry : public CObject
{
public:
    CThumbnailEntry() : m_nIconIndex(-1), m_nThumbIndex(-1) {}
    int m_nIconIndex;
    // -1 not looked at yet, -2 no thumbnail, -3 being made, else its index in both lists.
    int m_nThumbIndex;
    CThumbnailSource m_source;
};

class CThumbnailImageList
{
public:
    CThumbnailImageList();
    ~CThumbnailImageList();

    // Creates both lists with the sizes and the fixed images (large and small icons, in pairs).
    BOOL Create(CSize sizeLarge, CSize sizeSmall, const HICON* pLargeIcons, const HICON* pSmallIcons, int nIcons);
    // Stops the worker and empties the lists, the maps and the cache.
    void Reset();
    CImageList* GetImageList(BOOL bLarge);
    // The image of an entry: its thumbnail when made, else its icon; an entry new to the cache
    // gets its icon from the shell. Called on the UI thread.
    int GetImage(const CThumbnailSource& source);
    // Starts the worker when it is not running and posts its notices to the window.
    void Start(HWND hNotify);
    // Stops the worker; returns when the picture being decoded is done.
    void Stop();
    BOOL IsRunning() const { return m_hThread != NULL; }
    int GetCacheCount();

private:
    static UINT AFX_CDECL ThreadProc(LPVOID pParam);
    UINT Run();
    // The next entry nobody has looked at, marked as being made, with its source; NULL when
    // none (under the lock).
    CThumbnailEntry* NextPending(CThumbnailSource& source);
    // The entry's icon as the shell gives it, added to both lists once; the fixed folder or
    // file image when the shell gives none.
    int MakeIcon(const CThumbnailSource& source);
    // Both lists' index of an icon pair, added when new (under the lock); -1 when it could not be.
    int AddIconPair(int nSystemIndex, HICON hLarge, HICON hSmall);

    CImageList m_largeList;
    CImageList m_smallList;
    CMapStringToPtr m_cache;
    CMap<int, int, int, int> m_largeIconMap;
    CMap<int, int, int, int> m_smallIconMap;
    CSize m_largeSize;
    CSize m_smallSize;
    HANDLE m_hThread;
    CWinThread* m_pThreadObject;
    HWND m_hNotify;
    CCriticalSection m_lock;
    CEvent m_stopEvent;
};

// Copies an entry of the disc in the drive into a file; FALSE when it could not be read.
BOOL CopyDiscEntry(const CThumbnailSource& source, LPCTSTR pszPath);
