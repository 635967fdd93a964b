#include <gtest/gtest.h>

#include "PlenarAppTestSupport.h"

namespace
{
const TCHAR kUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");

// The staged program with its library and the stand-in engine with one virtual recorder,
// copied into a folder of its own.
class ProgramFolder
{
public:
    ProgramFolder() : m_folder(_T("program"))
    {
        const TCHAR* files[] = {_T("PlenarLite.exe"), _T("ResOpal.dll"), _T("OVENGINE.dll"), _T("OVDEVICE.dll")};
        for (const TCHAR* name : files)
            m_bReady = ::CopyFile(StageFolder() + _T("\\") + name, m_folder.Path(name), FALSE) && m_bReady;
        ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nMediumFolder=Medium1\r\n"));
    }
    CString Program() const { return m_folder.Path(_T("PlenarLite.exe")); }
    BOOL m_bReady = TRUE;

private:
    CTestFolder m_folder;
};

int CountMainWindows()
{
    int nCount = 0;
    for (HWND hWnd = ::FindWindow(_T("Plenar"), NULL); hWnd != NULL;
         hWnd = ::FindWindowEx(NULL, hWnd, _T("Plenar"), NULL))
        ++nCount;
    return nCount;
}

CString ReadUserValue(LPCTSTR pszName)
{
    HKEY hKey = NULL;
    char szValue[1024] = {0};
    DWORD cb = sizeof(szValue) - 1;
    if (::RegOpenKey(HKEY_CURRENT_USER, kUserKey, &hKey) == ERROR_SUCCESS) {
        DWORD dwType = 0;
        if (::RegQueryValueEx(hKey, pszName, NULL, &dwType, (BYTE*)szValue, &cb) == ERROR_SUCCESS &&
            dwType == REG_DWORD)
            sprintf(szValue, "%lu", *(DWORD*)szValue);
        ::RegCloseKey(hKey);
    }
    return szValue;
}

TEST(Program, StartsHandsOverASecondStartAndEndsCleanly)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);

    HANDLE hFirst = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hFirst != NULL);
    HWND hMain = WaitForMainWindow(hFirst, 30000);
    ASSERT_TRUE(hMain != NULL) << "no main window";
    ::Sleep(500);
    CString strTitle;
    ::GetWindowText(hMain, strTitle.GetBuffer(256), 256);
    strTitle.ReleaseBuffer();
    EXPECT_NE(-1, strTitle.Find(_T("Kelto Glimmerton Lite"))) << (LPCTSTR)strTitle;
    EXPECT_TRUE(::GetMenu(hMain) != NULL);
    EXPECT_TRUE(::FindWindowEx(hMain, NULL, _T("SysTreeView32"), NULL) != NULL) << "no layout tree";
    CString strShot = SaveScreenshot(hMain, _T("plenarlite_main"));
    printf("screenshot: %s\n", (LPCTSTR)strShot);

    // A second start hands its line over and ends without a window of its own.
    HANDLE hSecond = StartProgram(folder.Program(), _T("/fileload C:\\p\\x.pfl"));
    ASSERT_TRUE(hSecond != NULL);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hSecond, 20000));
    ::CloseHandle(hSecond);
    EXPECT_EQ(1, CountMainWindows());
    EXPECT_STREQ("/fileload C:\\p\\x.pfl", ReadUserValue(_T("TempCmdLineStr")));
    EXPECT_STREQ("/fileload C:\\p\\x.pfl", ReadUserValue(_T("CallFileLoad")));

    // A complete run writes its settings on the way out.
    ::PostMessage(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hFirst, 20000));
    DWORD dwExit = 99;
    ::GetExitCodeProcess(hFirst, &dwExit);
    ::CloseHandle(hFirst);
    EXPECT_EQ(0u, dwExit);
    EXPECT_STREQ("1", ReadUserValue(_T("RecDrive")));
    EXPECT_STREQ("MYDATA", ReadUserValue(_T("DefVolumID")));
    EXPECT_EQ(0, CountMainWindows());
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}

struct ProcessWindowSearch {
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindProcessDialog(HWND hWnd, LPARAM lParam)
{
    ProcessWindowSearch* pSearch = (ProcessWindowSearch*)lParam;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    TCHAR szClass[64] = {0};
    ::GetClassName(hWnd, szClass, 64);
    if (dwProcessId == pSearch->dwProcessId && strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd)) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectTexts(HWND hWnd, LPARAM lParam)
{
    TCHAR szText[512] = {0};
    ::GetWindowText(hWnd, szText, 512);
    *(CString*)lParam += szText;
    *(CString*)lParam += _T("|");
    return TRUE;
}

TEST(Program, BackupSwitchWithOneNameStopsTheStartWithoutSavingSettings)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);
    HANDLE hProcess = StartProgram(folder.Program(), _T("/backup OnlySet"));
    ASSERT_TRUE(hProcess != NULL);

    ProcessWindowSearch search = {::GetProcessId(hProcess), NULL};
    for (int i = 0; i < 300 && search.hFound == NULL; ++i) {
        if (::WaitForSingleObject(hProcess, 100) == WAIT_OBJECT_0)
            break;
        ::EnumWindows(FindProcessDialog, (LPARAM)&search);
    }
    ASSERT_TRUE(search.hFound != NULL) << "no message box";
    CString strTexts;
    ::EnumChildWindows(search.hFound, CollectTexts, (LPARAM)&strTexts);
    EXPECT_NE(-1, strTexts.Find(_T("The backup command needs the name of the disc"))) << (LPCTSTR)strTexts;
    ::PostMessage(search.hFound, WM_COMMAND, IDOK, 0);

    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hProcess, 20000));
    ::CloseHandle(hProcess);
    EXPECT_EQ(0, CountMainWindows());
    EXPECT_STREQ("", ReadUserValue(_T("RecDrive")));
    EXPECT_STREQ("", ReadUserValue(_T("DefVolumID")));
}
}
