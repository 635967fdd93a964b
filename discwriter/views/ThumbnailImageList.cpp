/*
 * Gives list rows their images: an icon at once, and for pictures a thumbnail later from a worker
 * thread. GetImage finds the row's path in the cache or makes an entry with a shell icon; Run
 * takes entries whose thumbnail is pending, decodes and draws them, and stores the new index for
 * the next GetImage. An entry's thumbnail index doubles as its state, and an image must sit at the
 * same index in both lists. Create comes before Start, and Stop must have returned before entries
 * or lists are deleted.
 */
#include "ThumbnailImageList.h"

#include "QtPicture.h"

#include <shellapi.h>

#include "LayoutViewMessages.h"
#include "ListData.h"
#include "TempFolder.h"
#include "ThumbnailDib.h"

namespace
{
// The worker is making this entry's thumbnail.
const int kThumbInProgress = -3;
// Also set after a failed load, so such a picture is not tried again until Reset empties the
// cache.
const int kThumbNone = -2;
const int kGrowth = 256;

// For D:\a\b.txt the last backslash is at 4, so the name starts at 5. Without a backslash
// ReverseFind gives -1 and the whole text is the name.
CString FileNameOf(const CString& strPath)
{
    return strPath.Mid(strPath.ReverseFind(_T('\\')) + 1);
}

// Holds critical-error and missing-file boxes off while the shell looks at a file.
class CQuietErrors
{
public:
    // The error mode belongs to the whole process, so the old value is kept and put back when the
    // object goes out of scope.
    CQuietErrors() : m_nOld(::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~CQuietErrors() { ::SetErrorMode(m_nOld); }

private:
    UINT m_nOld;
};
}

// Goes by the name alone and opens nothing. Kind 3 is a format left to CQtPicture, so the same
// name can give 3 on one machine and 0 on another.
int GetThumbnailKind(LPCTSTR pszPath)
{
    CString strPath = pszPath;
    if (strPath.GetLength() < 4)
        return 0;
    CString strExtension = strPath.Mid(strPath.ReverseFind(_T('.')) + 1);
    // Without a dot the extension above is the whole text, and a file named just jpeg would pass
    // as a picture.
    if (strPath.ReverseFind(_T('.')) < 0)
        return 0;
    if (strExtension.CompareNoCase(_T("bmp")) == 0)
        return 1;
    if (strExtension.CompareNoCase(_T("jpg")) == 0 || strExtension.CompareNoCase(_T("jpeg")) == 0)
        return 2;
    // The media platform's formats count only while its importer is there.
    static const LPCTSTR kPlatformFormats[] = {_T("gif"), _T("png"), _T("fif"), _T("tga"), _T("pct"),
                                               _T("psd"), _T("qti"), _T("sgi"), _T("tiff"), _T("qtif")};
    if (CQtPicture::IsPlatformPresent())
        for (LPCTSTR pszFormat : kPlatformFormats)
            if (strExtension.CompareNoCase(pszFormat) == 0)
                return 3;
    return 0;
}

// setup.EXE gives FALSE, notes.txt gives TRUE, and so does a name too short to hold one of the
// extensions.
BOOL IsGenericTypeIcon(LPCTSTR pszName)
{
    CString strName = pszName;
    if (strName.GetLength() < 4)
        return TRUE;
    CString strEnd = strName.Right(4);
    return strEnd.CompareNoCase(_T(".exe")) != 0 && strEnd.CompareNoCase(_T(".ico")) != 0 &&
           strEnd.CompareNoCase(_T(".lnk")) != 0 && strEnd.CompareNoCase(_T(".pif")) != 0;
}

// Called on the UI thread for icons and on the worker for pictures.
BOOL CopyDiscEntry(const CThumbnailSource& source, LPCTSTR pszPath)
{
    CListData entry;
    entry.m_dwDiscSector = source.dwDiscSector;
    // The size is split into two 32-bit halves: 5 GB is 0x140000000, so high is 1 and low is
    // 0x40000000.
    entry.m_findData.nFileSizeHigh = (DWORD)(source.nSize >> 32);
    entry.m_findData.nFileSizeLow = (DWORD)source.nSize;
    return entry.ExtractFromDisc(pszPath, source.nRecorder);
}

// The stop event is manual-reset: once set it stays set until Start resets it.
CThumbnailImageList::CThumbnailImageList()
    : m_largeSize(32, 32), m_smallSize(16, 16), m_hThread(NULL), m_pThreadObject(NULL), m_hNotify(NULL),
      m_stopEvent(FALSE, TRUE)
{
}

CThumbnailImageList::~CThumbnailImageList()
{
    // The worker uses the lock and the event, so it must have ended before those members are
    // destroyed.
    Reset();
}

BOOL CThumbnailImageList::Create(CSize sizeLarge, CSize sizeSmall, const HICON* pLargeIcons, const HICON* pSmallIcons,
                                 int nIcons)
{
    // A second Create drops all earlier entries, so image indexes handed out before it no longer
    // hold.
    Reset();
    CSingleLock lock(&m_lock, TRUE);
    // Run sizes its bitmaps from these without the lock; they may change here because Reset has
    // ended the worker.
    m_largeSize = sizeLarge;
    m_smallSize = sizeSmall;
    HDC hScreen = ::GetDC(NULL);
    const int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(NULL, hScreen);
    const UINT nColour = (nBits == 16 || nBits == 24 || nBits == 32) ? ILC_COLOR32 : ILC_COLORDDB;
    // The lists grow in large steps: each growth copies every image made so far, and a folder
    // of a thousand pictures would otherwise copy them a hundred times over.
    if (!m_largeList.Create(sizeLarge.cx, sizeLarge.cy, nColour | ILC_MASK, 0, kGrowth) ||
        !m_smallList.Create(sizeSmall.cx, sizeSmall.cy, nColour | ILC_MASK, 0, kGrowth)) {
        // One list is no use without the other, since an index is meant for both.
        m_largeList.DeleteImageList();
        m_smallList.DeleteImageList();
        return FALSE;
    }
    // The position in the arrays becomes the image number: the first pair is kImageFolder, the
    // second kImageFile. So this runs before any other image is added.
    for (int i = 0; i < nIcons; ++i) {
        m_largeList.Add(pLargeIcons[i]);
        m_smallList.Add(pSmallIcons[i]);
    }
    return TRUE;
}

void CThumbnailImageList::Reset()
{
    // Must come before the lock is taken: the worker may need the lock to finish its picture, and
    // waiting for it while holding the lock would never end. It also still uses its entry's
    // pointer outside the lock.
    Stop();
    CSingleLock lock(&m_lock, TRUE);
    POSITION pos = m_cache.GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        void* pValue = NULL;
        m_cache.GetNextAssoc(pos, strKey, pValue);
        // The map holds bare pointers, and the entries belong to this class.
        delete static_cast<CThumbnailEntry*>(pValue);
    }
    m_cache.RemoveAll();
    m_largeIconMap.RemoveAll();
    m_smallIconMap.RemoveAll();
    m_largeList.DeleteImageList();
    m_smallList.DeleteImageList();
}

CImageList* CThumbnailImageList::GetImageList(BOOL bLarge)
{
    CImageList& list = bLarge ? m_largeList : m_smallList;
    // NULL before Create and after Reset.
    return list.m_hImageList != NULL ? &list : NULL;
}

int CThumbnailImageList::GetImage(const CThumbnailSource& source)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        void* pValue = NULL;
        // The path alone is the key, so a changed size or attribute of a known path goes unnoticed
        // until Reset.
        if (m_cache.Lookup(source.strLocalPath, pValue)) {
            const CThumbnailEntry* pEntry = static_cast<CThumbnailEntry*>(pValue);
            // Every negative state falls back to the icon, so a row has an image while its
            // thumbnail is being made.
            return pEntry->m_nThumbIndex >= 0 ? pEntry->m_nThumbIndex : pEntry->m_nIconIndex;
        }
    }
    // The shell is asked without the lock; only this thread adds entries to the cache.
    const int nIcon = MakeIcon(source);
    CSingleLock lock(&m_lock, TRUE);
    CThumbnailEntry* pEntry = new CThumbnailEntry;
    pEntry->m_nIconIndex = nIcon;
    pEntry->m_source = source;
    // Left at -1, the entry would be picked up by NextPending.
    if (GetThumbnailKind(source.strLocalPath) == 0 || source.strLocalPath.IsEmpty())
        pEntry->m_nThumbIndex = kThumbNone;
    m_cache.SetAt(source.strLocalPath, pEntry);
    return nIcon;
}

int CThumbnailImageList::MakeIcon(const CThumbnailSource& source)
{
    const BOOL bFolder = (source.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const int nGeneric = bFolder ? kImageFolder : kImageFile;
    if (source.strLocalPath.IsEmpty() || m_largeList.m_hImageList == NULL)
        return nGeneric;
    CString strAsk = source.strLocalPath;
    UINT nUseAttributes = 0;
    CString strCopy;
    if (source.dwDiscSector != 0) {
        // Of the disc in the drive: a type's icon by the name alone, else the icon inside a copy.
        if (bFolder)
            return kImageFolder;
        const CString strName = FileNameOf(source.strLocalPath);
        if (IsGenericTypeIcon(strName)) {
            // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the attributes passed
            // in, so nothing is read from the disc.
            strAsk = strName;
            nUseAttributes = SHGFI_USEFILEATTRIBUTES;
        } else {
            if ((source.nSize >> 32) != 0)
                return kImageFile;
            strCopy = MakeTempFilePath(strName);
            if (!CopyDiscEntry(source, strCopy))
                return kImageFile;
            strAsk = strCopy;
        }
    }
    SHFILEINFOA large = {}, small = {};
    BOOL bLarge = FALSE;
    {
        CQuietErrors quiet;
        bLarge = ::SHGetFileInfoA(strAsk, source.dwAttributes, &large, sizeof(large),
                                  SHGFI_ICON | SHGFI_LARGEICON | SHGFI_SYSICONINDEX | nUseAttributes) != 0 &&
                 large.hIcon != NULL;
    }
    // The small icon is asked for only when the large one came, because they are added only as a
    // pair.
    const BOOL bSmall = bLarge && ::SHGetFileInfoA(strAsk, source.dwAttributes, &small, sizeof(small),
                                                   SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX |
                                                       nUseAttributes) != 0 &&
                        small.hIcon != NULL;
    if (!strCopy.IsEmpty())
        ::DeleteFileA(strCopy);
    int nIcon = nGeneric;
    if (bLarge && bSmall) {
        CSingleLock lock(&m_lock, TRUE);
        // The system image list's index is the key, so files sharing an icon share one image here.
        const int nIndex = AddIconPair(large.iIcon, large.hIcon, small.hIcon);
        if (nIndex >= 0)
            nIcon = nIndex;
    }
    // SHGFI_ICON hands over handles the caller must destroy; the lists hold copies of their own.
    if (large.hIcon != NULL)
        ::DestroyIcon(large.hIcon);
    if (small.hIcon != NULL)
        ::DestroyIcon(small.hIcon);
    return nIcon;
}

// A pair that could not be added is remembered as well, so the same system index gives -1 again
// without another try.
int CThumbnailImageList::AddIconPair(int nSystemIndex, HICON hLarge, HICON hSmall)
{
    int nLarge = -1, nSmall = -1;
    const BOOL bKnown = m_largeIconMap.Lookup(nSystemIndex, nLarge) && m_smallIconMap.Lookup(nSystemIndex, nSmall);
    if (!bKnown) {
        // Both lists grow together, so that an image has the same index in both.
        nLarge = m_largeList.Add(hLarge);
        nSmall = m_smallList.Add(hSmall);
        m_largeIconMap.SetAt(nSystemIndex, nLarge);
        m_smallIconMap.SetAt(nSystemIndex, nSmall);
    }
    return nLarge >= 0 && nLarge == nSmall ? nLarge : -1;
}

int CThumbnailImageList::GetCacheCount()
{
    CSingleLock lock(&m_lock, TRUE);
    // Counts entries, not images: many entries can share one icon.
    return (int)m_cache.GetCount();
}

void CThumbnailImageList::Start(HWND hNotify)
{
    // A worker that ended by itself is cleaned up and started again for new entries.
    if (m_hThread != NULL && ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0)
        Stop();
    // A worker still running keeps the window it was started with; hNotify is taken only for a new
    // one.
    if (m_hThread != NULL || m_largeList.m_hImageList == NULL)
        return;
    m_hNotify = hNotify;
    // Still set from the last Stop, the event would end the new worker at its first check.
    m_stopEvent.ResetEvent();
    // Created suspended so that the thread cannot end, and its object delete itself, before
    // auto-delete is off and the handle is duplicated.
    CWinThread* pThread = AfxBeginThread(ThreadProc, this, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
        return;
    pThread->m_bAutoDelete = FALSE;
    // CWinThread closes its own handle when deleted, so this class waits on a duplicate that Stop
    // closes.
    HANDLE hThread = NULL;
    ::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    m_hThread = hThread;
    m_pThreadObject = pThread;
    pThread->ResumeThread();
}

void CThumbnailImageList::Stop()
{
    if (m_hThread == NULL)
        return;
    // Run looks at the event only between pictures, so the wait lasts as long as the current one
    // takes.
    m_stopEvent.SetEvent();
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = NULL;
    // Auto-delete was turned off in Start, so the object is deleted here, after the thread has
    // ended.
    delete m_pThreadObject;
    m_pThreadObject = NULL;
}

UINT AFX_CDECL CThumbnailImageList::ThreadProc(LPVOID pParam)
{
    return static_cast<CThumbnailImageList*>(pParam)->Run();
}

// Searches from the map's start each time, so thumbnails come in the map's order, not the list's.
// The source is copied out so that Run can use it after the lock is released.
CThumbnailEntry* CThumbnailImageList::NextPending(CThumbnailSource& source)
{
    POSITION pos = m_cache.GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        void* pValue = NULL;
        m_cache.GetNextAssoc(pos, strKey, pValue);
        CThumbnailEntry* pEntry = static_cast<CThumbnailEntry*>(pValue);
        if (pEntry->m_nThumbIndex == -1) {
            pEntry->m_nThumbIndex = kThumbInProgress;
            source = pEntry->m_source;
            return pEntry;
        }
    }
    return NULL;
}

namespace
{
// A 32-bit top-down DIB section of the size.
HBITMAP CreateImageBitmap(HDC hInfo, CSize size, DWORD** ppBits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes row 0 the top row, which SetCoverage relies on.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hInfo, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    *ppBits = static_cast<DWORD*>(pBits);
    return hBitmap;
}

// Opaque where the picture lies, transparent around it: the list draws 32-bit images by alpha.
void SetCoverage(DWORD* pBits, CSize size, const CRect& rcPicture)
{
    // The pointer stays NULL when CreateDIBSection fails.
    if (pBits == NULL)
        return;
    ::GdiFlush();
    // GDI batches its drawing, so the bits are touched only after the flush. At four bytes a pixel
    // rows have no padding: in an image 48 wide, x 5 and y 2 is pixel 2 * 48 + 5 = 101.
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            DWORD& pixel = pBits[y * size.cx + x];
            pixel = rcPicture.PtInRect(CPoint(x, y)) ? (pixel | 0xFF000000) : 0;
        }
    }
}
}

UINT CThumbnailImageList::Run()
{
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    HDC hMem = ::CreateCompatibleDC(hInfo);
    DWORD* pLargeBits = NULL;
    DWORD* pSmallBits = NULL;
    HBITMAP hLarge = CreateImageBitmap(hInfo, m_largeSize, &pLargeBits);
    HBITMAP hLargeMask = ::CreateCompatibleBitmap(hInfo, m_largeSize.cx, m_largeSize.cy);
    HBITMAP hSmall = CreateImageBitmap(hInfo, m_smallSize, &pSmallBits);
    HBITMAP hSmallMask = ::CreateCompatibleBitmap(hInfo, m_smallSize.cx, m_smallSize.cy);
    // The DC's first bitmap is kept so that ours can be taken out of the DC before they are added
    // or deleted.
    HGDIOBJ hFirst = ::SelectObject(hMem, hLarge);
    for (;;) {
        ::Sleep(0);
        if (::WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0)
            break;
        CThumbnailSource source;
        CThumbnailEntry* pEntry = NULL;
        {
            CSingleLock lock(&m_lock, TRUE);
            // Leaving the loop when nothing is pending ends the thread; a later Start makes a new
            // one.
            pEntry = NextPending(source);
            if (pEntry == NULL)
                break;
        }
        const CString strPath = source.strLocalPath;
        // The picture is read and drawn without the lock, so that the list never waits for a
        // decoding worker (which runs at the lowest priority); the entry lives until Stop. An
        // entry of the disc is read from a copy of it (none beyond 4 GB).
        CString strRead = strPath;
        BOOL bReadable = TRUE;
        if (source.dwDiscSector != 0) {
            strRead = (source.nSize >> 32) == 0 ? MakeTempFilePath(FileNameOf(strPath)) : CString();
            bReadable = !strRead.IsEmpty() && CopyDiscEntry(source, strRead);
        }
        CThumbnailDib dib;
        CQtPicture platformPicture;
        // The kind comes from the entry's own path, not from the temporary copy's.
        int nKind = GetThumbnailKind(strPath);
        BOOL bLoaded = bReadable && ((nKind == 1 && dib.LoadBmp(strRead)) || (nKind == 2 && dib.LoadJpeg(strRead)) ||
                                     (nKind == 3 && platformPicture.Load(strRead, 24)));
        auto drawScaled = [&](int cx, int cy) {
            return nKind == 3 ? platformPicture.DrawScaled(hMem, cx, cy) : dib.DrawScaled(hMem, cx, cy);
        };
        auto drawMask = [&](int cx, int cy) {
            if (nKind == 3)
                platformPicture.DrawMask(hMem, cx, cy);
            else
                dib.DrawMask(hMem, cx, cy);
        };
        // The copy goes whether or not the load worked; drawing uses the loaded picture, not the
        // file.
        if (source.dwDiscSector != 0 && bReadable)
            ::DeleteFileA(strRead);
        if (bLoaded) {
            ::SelectObject(hMem, hLarge);
            CRect rcLarge = drawScaled(m_largeSize.cx, m_largeSize.cy);
            ::SelectObject(hMem, hLargeMask);
            drawMask(m_largeSize.cx, m_largeSize.cy);
            ::SelectObject(hMem, hSmall);
            CRect rcSmall = drawScaled(m_smallSize.cx, m_smallSize.cy);
            ::SelectObject(hMem, hSmallMask);
            drawMask(m_smallSize.cx, m_smallSize.cy);
            ::SelectObject(hMem, hFirst);
            SetCoverage(pLargeBits, m_largeSize, rcLarge);
            SetCoverage(pSmallBits, m_smallSize, rcSmall);
        }
        // Icons and thumbnails are added under the lock, both lists together.
        int nIndex = kThumbNone;
        {
            CSingleLock lock(&m_lock, TRUE);
            if (bLoaded) {
                // ImageList_Add needs bitmaps that are not selected into a DC, which is why hFirst
                // was selected back above.
                int nLarge = ImageList_Add(m_largeList.m_hImageList, hLarge, hLargeMask);
                int nSmall = ImageList_Add(m_smallList.m_hImageList, hSmall, hSmallMask);
                if (nLarge >= 0 && nLarge == nSmall)
                    nIndex = nLarge;
            }
            // Set under the same lock as the adding, so GetImage cannot return an index the lists
            // do not hold yet.
            pEntry->m_nThumbIndex = nIndex;
        }
        if (nIndex >= 0) {
            // strPath ends with this round of the loop, so the message carries a heap copy. It
            // belongs to the receiver once posted and is freed here when posting fails.
            char* pszCopy = _strdup(strPath);
            if (pszCopy != NULL && !::PostMessage(m_hNotify, WM_THUMBNAIL_READY, (WPARAM)pszCopy, 0))
                free(pszCopy);
        }
    }
    ::SelectObject(hMem, hFirst);
    ::DeleteObject(hLarge);
    ::DeleteObject(hLargeMask);
    ::DeleteObject(hSmall);
    ::DeleteObject(hSmallMask);
    ::DeleteDC(hMem);
    ::DeleteDC(hInfo);
    return 0;
}
