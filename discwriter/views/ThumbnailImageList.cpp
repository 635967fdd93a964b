#include "ThumbnailImageList.h"

#include "LayoutViewMessages.h"
#include "ThumbnailDib.h"

namespace
{
// The worker is making this entry's thumbnail.
const int kThumbInProgress = -3;
const int kGrowth = 256;
}

int GetThumbnailKind(LPCTSTR pszPath)
{
    CString strPath = pszPath;
    if (strPath.GetLength() < 4)
        return 0;
    CString strExtension = strPath.Mid(strPath.ReverseFind(_T('.')) + 1);
    if (strPath.ReverseFind(_T('.')) < 0)
        return 0;
    if (strExtension.CompareNoCase(_T("bmp")) == 0)
        return 1;
    if (strExtension.CompareNoCase(_T("jpg")) == 0 || strExtension.CompareNoCase(_T("jpeg")) == 0)
        return 2;
    return 0;
}

CThumbnailImageList::CThumbnailImageList()
    : m_largeSize(32, 32), m_smallSize(16, 16), m_hThread(NULL), m_pThreadObject(NULL), m_hNotify(NULL),
      m_stopEvent(FALSE, TRUE)
{
}

CThumbnailImageList::~CThumbnailImageList()
{
    Reset();
}

BOOL CThumbnailImageList::Create(CSize sizeLarge, CSize sizeSmall, const HICON* pLargeIcons, const HICON* pSmallIcons,
                                 int nIcons)
{
    Reset();
    CSingleLock lock(&m_lock, TRUE);
    m_largeSize = sizeLarge;
    m_smallSize = sizeSmall;
    // The lists grow in large steps: each growth copies every image made so far, and a folder
    // of a thousand pictures would otherwise copy them a hundred times over.
    if (!m_largeList.Create(sizeLarge.cx, sizeLarge.cy, ILC_COLOR32 | ILC_MASK, 0, kGrowth) ||
        !m_smallList.Create(sizeSmall.cx, sizeSmall.cy, ILC_COLOR32 | ILC_MASK, 0, kGrowth)) {
        m_largeList.DeleteImageList();
        m_smallList.DeleteImageList();
        return FALSE;
    }
    for (int i = 0; i < nIcons; ++i) {
        m_largeList.Add(pLargeIcons[i]);
        m_smallList.Add(pSmallIcons[i]);
    }
    return TRUE;
}

void CThumbnailImageList::Reset()
{
    Stop();
    CSingleLock lock(&m_lock, TRUE);
    POSITION pos = m_cache.GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        void* pValue = NULL;
        m_cache.GetNextAssoc(pos, strKey, pValue);
        delete static_cast<CThumbnailEntry*>(pValue);
    }
    m_cache.RemoveAll();
    m_largeList.DeleteImageList();
    m_smallList.DeleteImageList();
}

CImageList* CThumbnailImageList::GetImageList(BOOL bLarge)
{
    CImageList& list = bLarge ? m_largeList : m_smallList;
    return list.m_hImageList != NULL ? &list : NULL;
}

int CThumbnailImageList::GetImage(LPCTSTR pszLocalPath, int nIconIndex)
{
    CSingleLock lock(&m_lock, TRUE);
    void* pValue = NULL;
    CThumbnailEntry* pEntry = NULL;
    if (m_cache.Lookup(pszLocalPath, pValue)) {
        pEntry = static_cast<CThumbnailEntry*>(pValue);
    } else {
        pEntry = new CThumbnailEntry;
        pEntry->m_nIconIndex = nIconIndex;
        if (GetThumbnailKind(pszLocalPath) == 0 || pszLocalPath[0] == 0)
            pEntry->m_nThumbIndex = -2;
        m_cache.SetAt(pszLocalPath, pEntry);
    }
    return pEntry->m_nThumbIndex >= 0 ? pEntry->m_nThumbIndex : pEntry->m_nIconIndex;
}

int CThumbnailImageList::GetCacheCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return (int)m_cache.GetCount();
}

void CThumbnailImageList::Start(HWND hNotify)
{
    // A worker that ended by itself is cleaned up and started again for new entries.
    if (m_hThread != NULL && ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0)
        Stop();
    if (m_hThread != NULL || m_largeList.m_hImageList == NULL)
        return;
    m_hNotify = hNotify;
    m_stopEvent.ResetEvent();
    CWinThread* pThread = AfxBeginThread(ThreadProc, this, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
        return;
    pThread->m_bAutoDelete = FALSE;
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
    m_stopEvent.SetEvent();
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = NULL;
    delete m_pThreadObject;
    m_pThreadObject = NULL;
}

UINT AFX_CDECL CThumbnailImageList::ThreadProc(LPVOID pParam)
{
    return static_cast<CThumbnailImageList*>(pParam)->Run();
}

CThumbnailEntry* CThumbnailImageList::NextPending(CString& strPath)
{
    POSITION pos = m_cache.GetStartPosition();
    while (pos != NULL) {
        void* pValue = NULL;
        m_cache.GetNextAssoc(pos, strPath, pValue);
        CThumbnailEntry* pEntry = static_cast<CThumbnailEntry*>(pValue);
        if (pEntry->m_nThumbIndex == -1)
            return pEntry;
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
    if (pBits == NULL)
        return;
    ::GdiFlush();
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
    HGDIOBJ hFirst = ::SelectObject(hMem, hLarge);
    for (;;) {
        ::Sleep(0);
        if (::WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0)
            break;
        CString strPath;
        CThumbnailEntry* pEntry = NULL;
        {
            CSingleLock lock(&m_lock, TRUE);
            pEntry = NextPending(strPath);
            if (pEntry == NULL)
                break;
            pEntry->m_nThumbIndex = kThumbInProgress;
        }
        // The picture is read and drawn without the lock, so that the list never waits for a
        // decoding worker (which runs at the lowest priority); the entry lives until Stop.
        CThumbnailDib dib;
        int nKind = GetThumbnailKind(strPath);
        BOOL bLoaded = (nKind == 1 && dib.LoadBmp(strPath)) || (nKind == 2 && dib.LoadJpeg(strPath));
        if (bLoaded) {
            ::SelectObject(hMem, hLarge);
            CRect rcLarge = dib.DrawScaled(hMem, m_largeSize.cx, m_largeSize.cy);
            ::SelectObject(hMem, hLargeMask);
            dib.DrawMask(hMem, m_largeSize.cx, m_largeSize.cy);
            ::SelectObject(hMem, hSmall);
            CRect rcSmall = dib.DrawScaled(hMem, m_smallSize.cx, m_smallSize.cy);
            ::SelectObject(hMem, hSmallMask);
            dib.DrawMask(hMem, m_smallSize.cx, m_smallSize.cy);
            ::SelectObject(hMem, hFirst);
            SetCoverage(pLargeBits, m_largeSize, rcLarge);
            SetCoverage(pSmallBits, m_smallSize, rcSmall);
        }
        // Only the worker adds images once the lists exist, and the list control draws from
        // them without the lock: the lock guards the cache alone.
        int nIndex = -2;
        if (bLoaded) {
            int nLarge = ImageList_Add(m_largeList.m_hImageList, hLarge, hLargeMask);
            int nSmall = ImageList_Add(m_smallList.m_hImageList, hSmall, hSmallMask);
            if (nLarge >= 0 && nLarge == nSmall)
                nIndex = nLarge;
        }
        {
            CSingleLock lock(&m_lock, TRUE);
            pEntry->m_nThumbIndex = nIndex;
        }
        if (nIndex >= 0) {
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
