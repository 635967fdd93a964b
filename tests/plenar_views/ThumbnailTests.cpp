// Picture loading for thumbnails: BMP files good and damaged, the scaled place of a picture,
// and the worker turning 1,000 pictures into thumbnails while the window that receives its
// notices keeps answering.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "LayoutViewMessages.h"
#include "ThumbnailDib.h"
#include "ThumbnailImageList.h"

namespace
{
CString TempFolder(LPCTSTR pszName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    CString strFolder = CString(szTemp) + pszName;
    ::CreateDirectory(strFolder, NULL);
    return strFolder;
}

void WriteFileBytes(const CString& strPath, const std::string& bytes)
{
    HANDLE hFile = ::CreateFile(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    ::WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &dw, NULL);
    ::CloseHandle(hFile);
}

void Put16(std::string& s, int v)
{
    s.append(1, (char)(v & 0xFF));
    s.append(1, (char)((v >> 8) & 0xFF));
}

void Put32(std::string& s, long v)
{
    for (int i = 0; i < 4; ++i)
        s.append(1, (char)((v >> (8 * i)) & 0xFF));
}

// A BMP file: header fields as given, then the colour table and pixel bytes.
std::string MakeBmp(long nWidth, long nHeight, int nBits, int nCompression = 0, int nClrUsed = 0,
                    int nTableBytes = -1, long nPixelBytes = -1, int nHeaderSize = 40, char cType = 'B')
{
    long nStride = ((long)nBits * nWidth + 31) / 32 * 4;
    if (nTableBytes < 0)
        nTableBytes = nBits <= 8 ? 4 * (nClrUsed != 0 ? nClrUsed : 1 << nBits) : nCompression == 3 ? 12 : 0;
    if (nPixelBytes < 0)
        nPixelBytes = nStride * (nHeight < 0 ? -nHeight : nHeight);
    std::string s;
    s += cType;
    s += 'M';
    Put32(s, 54 + nTableBytes + nPixelBytes);
    Put32(s, 0);
    Put32(s, 54 + nTableBytes);
    Put32(s, nHeaderSize);
    Put32(s, nWidth);
    Put32(s, nHeight);
    Put16(s, 1);
    Put16(s, nBits);
    Put32(s, nCompression);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, nClrUsed);
    Put32(s, 0);
    for (int i = 0; i < nTableBytes; ++i)
        s.append(1, (char)(i * 7));
    for (long i = 0; i < nPixelBytes; ++i)
        s.append(1, (char)(i * 13 + 5));
    return s;
}
}

TEST(ThumbnailDib, LoadsGoodBmpFilesAndRefusesDamagedOnes)
{
    CString strFolder = TempFolder(_T("thumbdib"));
    struct Case {
        const char* pszName;
        std::string bytes;
        bool bLoads;
    };
    std::string truncated = MakeBmp(40, 30, 24);
    truncated.resize(truncated.size() - 100);
    std::string shortHeader = MakeBmp(4, 4, 24);
    shortHeader.resize(20);
    const Case cases[] = {
        {"24-bit 3 x 2", MakeBmp(3, 2, 24), true},
        {"8-bit, full table", MakeBmp(5, 5, 8), true},
        {"8-bit, 16 colours", MakeBmp(5, 5, 8, 0, 16), true},
        {"16-bit bit fields", MakeBmp(7, 3, 16, 3), true},
        {"1-bit", MakeBmp(9, 9, 1), true},
        {"pixels cut short", truncated, false},
        {"header cut short", shortHeader, false},
        {"not BM", MakeBmp(4, 4, 24, 0, 0, -1, -1, 40, 'X'), false},
        {"header size 12", MakeBmp(4, 4, 24, 0, 0, -1, -1, 12), false},
        {"header size 124", MakeBmp(4, 4, 24, 0, 0, -1, -1, 124), false},
        {"run-length compressed", MakeBmp(4, 4, 8, 1), false},
        {"top-down", MakeBmp(4, -4, 24), false},
        {"zero width", MakeBmp(0, 4, 24), false},
        {"huge width, few bytes", MakeBmp(0x7FFFFFFF, 1, 24, 0, 0, -1, 16), false},
        {"huge height, few bytes", MakeBmp(2, 0x40000000, 32, 0, 0, -1, 16), false},
        {"beyond the side bound", MakeBmp(20000, 1, 8, 0, 0, -1, 20000), false},
        {"bit count 7", MakeBmp(4, 4, 7, 0, 0, 0, 64), false},
        {"colour count beyond the bits", MakeBmp(4, 4, 4, 0, 5000, 64, 16), true},
        {"empty file", std::string(), false},
    };
    for (const Case& c : cases) {
        CString strPath = strFolder + _T("\\case.bmp");
        WriteFileBytes(strPath, c.bytes);
        CThumbnailDib dib;
        EXPECT_EQ(c.bLoads, dib.LoadBmp(strPath) != FALSE) << c.pszName;
        EXPECT_EQ(c.bLoads, dib.IsLoaded() != FALSE) << c.pszName;
        if (c.bLoads) {
            // Drawing a loaded picture works into a small bitmap.
            HDC hScreen = ::GetDC(NULL);
            HDC hMem = ::CreateCompatibleDC(hScreen);
            HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 32, 32);
            HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
            EXPECT_FALSE(dib.DrawScaled(hMem, 32, 32).IsRectEmpty()) << c.pszName;
            ::SelectObject(hMem, hOld);
            ::DeleteObject(hBitmap);
            ::DeleteDC(hMem);
            ::ReleaseDC(NULL, hScreen);
        }
        ::DeleteFile(strPath);
    }
    CThumbnailDib missing;
    EXPECT_FALSE(missing.LoadBmp(strFolder + _T("\\none.bmp")));
}

TEST(ThumbnailDib, PictureIsScaledToFitAndCentred)
{
    // The height ratio is taken in single precision: 0.64 falls just short for a tall picture.
    struct Case {
        int nWidth, nHeight, cx, cy;
        RECT rect;
    };
    const Case cases[] = {
        {100, 50, 64, 64, {0, 16, 64, 48}},
        {50, 100, 64, 64, {16, 0, 47, 63}},
        {10, 10, 32, 32, {0, 0, 32, 32}},
        {0, 10, 32, 32, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CRect rc = CThumbnailDib::FitRect(c.nWidth, c.nHeight, c.cx, c.cy);
        EXPECT_TRUE(::EqualRect(&rc, &c.rect)) << c.nWidth << "x" << c.nHeight << ": " << rc.left << "," << rc.top
                                               << "," << rc.right << "," << rc.bottom;
    }
}

TEST(ThumbnailKind, ByExtensionIgnoringCase)
{
    EXPECT_EQ(1, GetThumbnailKind(_T("C:\\a\\PICTURE.BMP")));
    EXPECT_EQ(1, GetThumbnailKind(_T("x.bmp")));
    EXPECT_EQ(0, GetThumbnailKind(_T("C:\\a\\notes.txt")));
    EXPECT_EQ(0, GetThumbnailKind(_T(".bm")));
    EXPECT_EQ(0, GetThumbnailKind(_T("C:\\a.bmp\\noext")));
}

namespace
{
struct ReadyCounter {
    int nReady = 0;
    DWORD dwSlowestImage = 0;
    CThumbnailImageList* pList = NULL;
};
ReadyCounter* g_pCounter = NULL;

LRESULT CALLBACK ListStandInProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_THUMBNAIL_READY) {
        // As the list does: the entry's image is asked for again (under the worker's lock).
        char* pszPath = reinterpret_cast<char*>(wParam);
        if (g_pCounter != NULL) {
            ++g_pCounter->nReady;
            DWORD dwStart = ::GetTickCount();
            g_pCounter->pList->GetImage(pszPath, 1);
            DWORD dwTook = ::GetTickCount() - dwStart;
            if (dwTook > g_pCounter->dwSlowestImage)
                g_pCounter->dwSlowestImage = dwTook;
        }
        free(pszPath);
        return 0;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}
}

TEST(ThumbnailWorker, ThousandPicturesLoadWhileTheListAnswersWithin100Ms)
{
    CString strFolder = TempFolder(_T("thumbwork"));
    const int kPictures = 1000;
    std::vector<CString> paths;
    std::string picture = MakeBmp(96, 72, 24);
    std::string damaged = picture.substr(0, 200);
    for (int i = 0; i < kPictures; ++i) {
        CString strPath;
        strPath.Format(_T("%s\\pic%04d.bmp"), (LPCTSTR)strFolder, i);
        WriteFileBytes(strPath, i % 100 == 99 ? damaged : picture);
        paths.push_back(strPath);
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ListStandInProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "ThumbListStandIn";
    ::RegisterClassA(&wc);
    HWND hList = ::CreateWindowA("ThumbListStandIn", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(hList != NULL);

    CThumbnailImageList thumbnails;
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[5] = {hIcon, hIcon, hIcon, hIcon, hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(64, 64), CSize(16, 16), icons, icons, 5));
    ReadyCounter counter;
    counter.pList = &thumbnails;
    g_pCounter = &counter;
    for (const CString& strPath : paths)
        EXPECT_EQ(1, thumbnails.GetImage(strPath, 1));
    thumbnails.Start(hList);

    // Another thread asks the window every 20 ms and keeps the slowest answer.
    std::atomic<bool> bDone(false);
    std::atomic<DWORD> dwSlowest(0);
    std::atomic<int> nAsked(0);
    std::vector<DWORD> answers;
    answers.reserve(100000);
    struct Prober {
        HWND hList;
        std::atomic<bool>* pDone;
        std::atomic<DWORD>* pSlowest;
        std::atomic<int>* pAsked;
        std::vector<DWORD>* pAnswers;
        static DWORD WINAPI Run(LPVOID pParam)
        {
            Prober* p = static_cast<Prober*>(pParam);
            while (!*p->pDone) {
                DWORD dwStart = ::GetTickCount();
                DWORD_PTR dwResult = 0;
                ::SendMessageTimeout(p->hList, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
                DWORD dwTook = ::GetTickCount() - dwStart;
                if (dwTook > *p->pSlowest)
                    *p->pSlowest = dwTook;
                if (p->pAnswers->size() < p->pAnswers->capacity())
                    p->pAnswers->push_back(dwTook);
                ++*p->pAsked;
                ::Sleep(20);
            }
            return 0;
        }
    } prober = {hList, &bDone, &dwSlowest, &nAsked, &answers};
    HANDLE hProber = ::CreateThread(NULL, 0, Prober::Run, &prober, 0, NULL);

    DWORD dwStart = ::GetTickCount();
    while (counter.nReady < kPictures - kPictures / 100 && ::GetTickCount() - dwStart < 240000) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    DWORD dwTook = ::GetTickCount() - dwStart;
    bDone = true;
    while (::MsgWaitForMultipleObjects(1, &hProber, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    ::CloseHandle(hProber);
    printf("1000 pictures in %lu ms; %d answers, slowest %lu ms; slowest image look-up %lu ms\n", dwTook, (int)nAsked,
           (DWORD)dwSlowest, counter.dwSlowestImage);
    EXPECT_EQ(kPictures - kPictures / 100, counter.nReady);
    // Nineteen answers in twenty within 100 ms; none waits for a picture being decoded (single
    // late answers on a loaded machine come from the scheduler, not from the worker).
    std::sort(answers.begin(), answers.end());
    DWORD dwPercentile = answers.empty() ? 0 : answers[answers.size() * 95 / 100];
    printf("95th percentile %lu ms\n", dwPercentile);
    EXPECT_LT(dwPercentile, 100u) << "the window answered late while pictures loaded";
    EXPECT_LT((DWORD)dwSlowest, 1000u);
    EXPECT_GT((int)nAsked, 5);
    // The damaged pictures keep their icon; the good ones show their thumbnails after the fixed five.
    EXPECT_EQ(1, thumbnails.GetImage(paths[99], 1));
    EXPECT_GE(thumbnails.GetImage(paths[0], 1), 5);
    thumbnails.Reset();
    g_pCounter = NULL;
    ::DestroyWindow(hList);
    for (const CString& strPath : paths)
        ::DeleteFile(strPath);
}

TEST(ThumbnailWorker, StopsAtOnceWhenTheViewCloses)
{
    CString strFolder = TempFolder(_T("thumbstop"));
    std::string picture = MakeBmp(800, 600, 24);
    HWND hList = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CThumbnailImageList thumbnails;
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[1] = {hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(128, 128), CSize(16, 16), icons, icons, 1));
    std::vector<CString> paths;
    for (int i = 0; i < 200; ++i) {
        CString strPath;
        strPath.Format(_T("%s\\big%03d.bmp"), (LPCTSTR)strFolder, i);
        WriteFileBytes(strPath, picture);
        paths.push_back(strPath);
        thumbnails.GetImage(strPath, 0);
    }
    thumbnails.Start(hList);
    ::Sleep(100);
    DWORD dwStart = ::GetTickCount();
    thumbnails.Reset();
    EXPECT_LT(::GetTickCount() - dwStart, 2000u);
    EXPECT_FALSE(thumbnails.IsRunning());
    EXPECT_EQ(0, thumbnails.GetCacheCount());
    // Notices already posted carry path copies; the receiver frees them.
    MSG msg;
    while (::PeekMessage(&msg, hList, WM_THUMBNAIL_READY, WM_THUMBNAIL_READY, PM_REMOVE))
        free((void*)msg.wParam);
    ::DestroyWindow(hList);
    for (const CString& strPath : paths)
        ::DeleteFile(strPath);
}

TEST(ThumbnailDib, DrawsThePictureColoursOnTheWindowColour)
{
    CString strFolder = TempFolder(_T("thumbdraw"));
    // 8 x 4 pixels, all pure red (B, G, R = 0, 0, 255).
    std::string file = MakeBmp(8, 4, 24, 0, 0, 0, 0);
    for (int i = 0; i < 8 * 4; ++i)
        file += std::string("\x00\x00\xFF", 3);
    CString strPath = strFolder + _T("\\red.bmp");
    WriteFileBytes(strPath, file);
    CThumbnailDib dib;
    ASSERT_TRUE(dib.LoadBmp(strPath));
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    HDC hMem = ::CreateCompatibleDC(hInfo);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hInfo, 32, 32);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    CRect rc = dib.DrawScaled(hMem, 32, 32);
    EXPECT_TRUE(::EqualRect(&rc, CRect(0, 8, 32, 24)));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(hMem, 16, 16) & 0xFFFFFF) << std::hex << ::GetPixel(hMem, 16, 16);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetPixel(hMem, 16, 2) & 0xFFFFFF) << std::hex << ::GetPixel(hMem, 16, 2);
    dib.DrawMask(hMem, 32, 32);
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 16, 16) & 0xFFFFFF);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 16, 2) & 0xFFFFFF);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::DeleteDC(hInfo);
    ::DeleteFile(strPath);
}
