// The disc writer started as a program with one virtual CD recorder holding a blank CD-R, its
// main window found, and the helpers of the tests that drive it from outside by messages.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "PlenarAppTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "JpegEncode.h"

const TCHAR kUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
const UINT kCmdInsertDataFiles = 192;
const UINT kCmdWrite = 188;
const UINT kCmdNewFolder = 32815;
const UINT kCmdEject = 32796;
const UINT kCmdDataView = 33340;
const UINT kCmdStartView = 33342;
const int kFileNameEdit = 1152;
const int kFileNameCombo = 1148;
const int kFolderTree = 1099;
const int kPromptFirst = 1021;
const int kPromptSecond = 1362;
const int kPromptTray = 2514;
const UINT kCmdDeviceList = 33324;
const UINT kCmdDiscInformation = 32814;
const UINT kCmdDriveCapabilities = 33322;
const UINT kCmdSelectRecorder = 32791;
const UINT kCmdErase = 32830;
const UINT kMsgEngineReport = 1030;
const int kWriteDoneAnother = 1171;
const UINT kCmdOptionsWrite = 33325;
const UINT kCmdOptionsGeneral = 33326;
const UINT kCmdOptionsTracks = 33327;
const UINT kCmdVolumeInformation = 32775;
const UINT kCmdFileSystem = 32774;
const int kNamingIsoLevel1 = 1065;
const int kFolderPath = 1098;
const int kNewProjectData = 1073;
const UINT kCmdMakeImage = 32769;
const UINT kCmdAbout = 57664;
const int kAboutLibraries = 2350;
const char kFileText[] = "Frame test payload 7f3a9c: the layout's only file.";

// The staged program with its library and the engine, one virtual CD recorder holding a
// blank CD-R, and a source file to put on the disc.
class FrameProgram
{
public:
    FrameProgram() : m_folder(_T("frame"))
    {
        m_bReady = CopyStagedProgram(m_folder);
        ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nMediumFolder=Medium1\r\n"));
        ::CreateDirectory(m_folder.Path(_T("src")), NULL);
        WriteTextFile(SourceFile(), kFileText);
    }
    CString Program() const { return m_folder.Path(_T("PlenarLite.exe")); }
    CString SourceFile() const { return m_folder.Path(_T("src\\README.TXT")); }
    CString Path(LPCTSTR pszName) const { return m_folder.Path(pszName); }
    BOOL m_bReady = TRUE;

private:
    CTestFolder m_folder;
};

inline CString ReadFileBytes(const CString& strPath)
{
    const std::string bytes = ReadBytes(strPath);
    return CString(bytes.data(), (int)bytes.size());
}

// Whether the text occurs in a block that may hold NUL bytes.
inline bool Contains(const CString& strBlock, const char* pszText)
{
    size_t cch = strlen(pszText);
    const char* p = strBlock;
    for (int i = 0; i + (int)cch <= strBlock.GetLength(); ++i) {
        if (memcmp(p + i, pszText, cch) == 0)
            return true;
    }
    return false;
}

// Answers the open or save dialog with a full path (the busy dialog of a name pass may show
// for a moment before it).
inline bool AnswerFileDialog(HANDLE hProcess, const CString& strPath)
{
    // The file name is an edit in the old-style dialog and a combo box in the new one.
    HWND hDialog = NULL;
    for (int i = 0; i < 100 && hDialog == NULL; ++i) {
        hDialog = WaitForDialogWith(hProcess, kFileNameCombo, 100);
        if (hDialog == NULL)
            hDialog = WaitForDialogWith(hProcess, kFileNameEdit, 100);
    }
    if (hDialog == NULL)
        return false;
    ::SetDlgItemText(hDialog, kFileNameEdit, strPath);
    ::SetDlgItemText(hDialog, kFileNameCombo, strPath);
    PressButton(hDialog, IDOK);
    return WaitUntil("the file dialog to close", [&] { return !::IsWindow(hDialog); });
}

inline int ListCount(HWND hList)
{
    return (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
}

inline testing::AssertionResult WaitForListCount(HWND hList, int nCount)
{
    return WaitUntil(std::to_string(nCount) + " rows in the list", [&] { return ListCount(hList) == nCount; },
                     10000, [&] { return std::to_string(ListCount(hList)) + " rows"; });
}

inline int TreeCount(HWND hTree)
{
    return (int)::SendMessage(hTree, TVM_GETCOUNT, 0, 0);
}

inline testing::AssertionResult WaitForTreeCount(HWND hTree, int nCount)
{
    return WaitUntil(std::to_string(nCount) + " items in the tree", [&] { return TreeCount(hTree) == nCount; },
                     10000, [&] { return std::to_string(TreeCount(hTree)) + " items"; });
}

inline std::string Path(const CString& strPath)
{
    return (LPCTSTR)strPath;
}

inline CString WindowTitle(HWND hWnd)
{
    TCHAR szText[256] = {0};
    ::GetWindowText(hWnd, szText, 256);
    return szText;
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
        BeforeStart();
        ASSERT_TRUE(m_program.m_bReady);
        m_hProcess = StartProgram(m_program.Program(), NULL);
        ASSERT_TRUE(m_hProcess != NULL);
        m_hMain = WaitForMainWindow(m_hProcess, 30000);
        ASSERT_TRUE(m_hMain != NULL) << "no main window";
        m_hTree = FindDescendant(m_hMain, _T("SysTreeView32"));
        m_hList = FindDescendant(m_hMain, _T("SysListView32"));
        ASSERT_TRUE(m_hTree != NULL && m_hList != NULL) << "the layout views are missing";
        // The data disc task of the start view shows the tree beside the list.
        if (!StartsInTheStartView()) {
            ::PostMessage(m_hMain, WM_COMMAND, kCmdDataView, 0);
            // The view shows the tree first, then the list, and lays them out side by side.
            ASSERT_TRUE(WaitUntil("the data view with the list beside the tree", [&] {
                RECT rcTree, rcList;
                return ::IsWindowVisible(m_hTree) && ::IsWindowVisible(m_hList) && ::GetWindowRect(m_hTree, &rcTree) &&
                       ::GetWindowRect(m_hList, &rcList) && rcTree.right <= rcList.left;
            }));
        }
    }
    void TearDown() override
    {
        CloseProgram(m_hProcess, m_hMain);
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    }
    // Profile values the program reads at its start.
    virtual void BeforeStart() {}
    virtual bool StartsInTheStartView() { return false; }
    // Command 192 takes the source folder through the folder chooser.
    void AddSourceFolder(LPCTSTR pszFolder = _T("src"), int nListCount = 1)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdInsertDataFiles, 0);
        HWND hChooser = WaitForDialog(m_hProcess, NULL);
        ASSERT_TRUE(hChooser != NULL && ::GetDlgItem(hChooser, kFolderTree) != NULL) << "no folder chooser";
        ::SetDlgItemText(hChooser, kFolderPath, m_program.Path(pszFolder));
        PressButton(hChooser, IDOK);
        ASSERT_TRUE(WaitForListCount(m_hList, nListCount)) << "the added folder is not in the list";
    }

    FrameProgram m_program;
    HANDLE m_hProcess = NULL;
    HWND m_hMain = NULL;
    HWND m_hTree = NULL;
    HWND m_hList = NULL;
};


// A number of the program's profile; dwMissing where it has none.
inline DWORD ProfileNumber(LPCTSTR pszName, DWORD dwMissing = 0xFFFFFFFF)
{
    HKEY hKey = NULL;
    DWORD dwValue = dwMissing, cb = sizeof(DWORD);
    if (::RegOpenKey(HKEY_CURRENT_USER, kUserKey, &hKey) != ERROR_SUCCESS)
        return dwMissing;
    if (::RegQueryValueEx(hKey, pszName, NULL, NULL, (BYTE*)&dwValue, &cb) != ERROR_SUCCESS)
        dwValue = dwMissing;
    ::RegCloseKey(hKey);
    return dwValue;
}

// Puts a number into the program's profile (before it starts).
inline void SetProfileNumber(LPCTSTR pszName, DWORD dwValue)
{
    HKEY hKey = NULL;
    if (::RegCreateKey(HKEY_CURRENT_USER, kUserKey, &hKey) != ERROR_SUCCESS)
        return;
    ::RegSetValueEx(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(DWORD));
    ::RegCloseKey(hKey);
}

// A 24-bit picture (rows top to bottom, B, G, R) as a BMP file.
inline std::string EncodeBmp(const std::vector<BYTE>& pixels, int cx, int cy)
{
    const size_t nStride = ((size_t)cx * 3 + 3) / 4 * 4;
    std::string file(54 + nStride * cy, '\0');
    BITMAPFILEHEADER* pFile = (BITMAPFILEHEADER*)&file[0];
    BITMAPINFOHEADER* pInfo = (BITMAPINFOHEADER*)&file[14];
    pFile->bfType = 0x4D42;
    pFile->bfSize = (DWORD)file.size();
    pFile->bfOffBits = 54;
    pInfo->biSize = 40;
    pInfo->biWidth = cx;
    pInfo->biHeight = cy;
    pInfo->biPlanes = 1;
    pInfo->biBitCount = 24;
    // Bottom-up rows.
    for (int y = 0; y < cy; ++y)
        memcpy(&file[54 + (cy - 1 - y) * nStride], &pixels[(size_t)y * cx * 3], (size_t)cx * 3);
    return file;
}

// A 24-bit picture (rows top to bottom, B, G, R) as a JPEG file.
inline std::string EncodeJpeg(const std::vector<BYTE>& pixels, int cx, int cy)
{
    return EncodeJpegRows(cx, cy, 3, 0, false, [&](int y, unsigned char* row) {
        const BYTE* pIn = &pixels[(size_t)y * cx * 3];
        for (int x = 0; x < cx; ++x) {
            row[x * 3] = pIn[x * 3 + 2];
            row[x * 3 + 1] = pIn[x * 3 + 1];
            row[x * 3 + 2] = pIn[x * 3];
        }
    });
}
