#pragma once

#include "DiscWriteTest.h"

const UINT kCmdCopyDisc = 32771;
const int kCopySource = 1080;
const int kCopyTestWrite = 1038;
const int kCopyStart = 1326;

// The same text with every occurrence of a folder's host path replaced.
inline std::string WithoutFolder(std::string text, const std::string& folder)
{
    std::string bare = folder.size() > 2 ? folder.substr(1, folder.size() - 2) : folder;
    for (size_t at; !bare.empty() && (at = text.find(bare)) != std::string::npos;)
        text.replace(at, bare.size(), "<medium>");
    return text;
}

// Two virtual CD recorders: the program's recorder (R:, "Medium1", a blank CD-R) and a second
// one (S:, "Medium2") holding a mixed-mode CD with CD-TEXT, ISRCs and a catalog number.
class DiscCopyProgramTest : public RunningProgramTest
{
protected:
    DiscCopyProgramTest() : RunningProgramTest(_T("disccopy")) {}

    void SetUp() override
    {
        RunningProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteMedium();
        if (m_bDvd) {
            MakeDvdMedia();
        } else {
            MakeSource();
            WriteRecorders();
        }
        Start();
    }

    void WriteRecorders()
    {
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=2\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nWriteModes=Incremental, DiscAtOnce\r\n")
                      _T("CD-R Speeds=8, 16\r\nMaxReadSpeed=24\r\nMediumFolder=Medium1\r\n")
                      _T("[Recorder2]\r\nVendor=ORVEN\r\nProduct=Second CD-RW\r\nRevision=1.0\r\nDriveLetter=S\r\n")
                      _T("Media=CD-R, CD-RW\r\nWriteModes=Incremental, DiscAtOnce\r\nMaxReadSpeed=32\r\n")
                      _T("MediumFolder=Medium2\r\n"));
    }

    // Two DVD recorders: a blank DVD+R in the program's recorder, a DVD+R of one 300-sector
    // data session in the second.
    void MakeDvdMedia()
    {
        WriteMedium(_T("DVD+R"));
        ::CreateDirectory(m_folder.Path(_T("Medium2")), NULL);
        WriteTextFile(m_folder.Path(_T("Medium2\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=DVD+R\r\nState=Closed\r\nSessions=1\r\n")
                      _T("[Session1]\r\nStart=0\r\nLength=300\r\nComplete=1\r\nTracks=1\r\nTrack1=1 0 300 0 4 -\r\n"));
        std::string data;
        for (int i = 0; i < 300 * 2048; ++i)
            data += (char)(i * 31 + i / 2048);
        WriteBytes(m_folder.Path(_T("Medium2\\Disc.img")), data);
        const CString strRecorder = _T("Revision=1.0\r\nMedia=CD-R, DVD-R, DVD+R, DVD+RW\r\n")
                                    _T("WriteModes=Incremental, DiscAtOnce\r\n")
                                    _T("CD-R Speeds=16\r\nDVD-R Speeds=4, 8\r\nDVD+R Speeds=8\r\nDVD+RW Speeds=4\r\n")
                                    _T("MaxReadSpeed=16\r\n");
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=2\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual DVD\r\n")
                      _T("DriveLetter=R\r\nMediumFolder=Medium1\r\n") + strRecorder +
                      _T("[Recorder2]\r\nVendor=ORVEN\r\nProduct=Second DVD\r\nDriveLetter=S\r\n")
                      _T("MediumFolder=Medium2\r\n") + strRecorder);
    }

    // Data track of 300 sectors, then an audio track of 600 sectors behind a 150-sector pause.
    void MakeSource()
    {
        ::CreateDirectory(m_folder.Path(_T("Medium2")), NULL);
        WriteTextFile(m_folder.Path(_T("Medium2\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Closed\r\nSessions=1\r\n")
                      _T("Mcn=4006381333931\r\n[Session1]\r\nStart=0\r\nLength=1050\r\nComplete=1\r\nTracks=2\r\n")
                      _T("Track1=1 0 300 0 4 -\r\nTrack2=0 450 600 150 2 DEA123456789\r\n"));
        std::string raw, data;
        for (int sector = 0; sector < 1050; ++sector)
            for (int i = 0; i < 2352; ++i)
                raw += (char)(sector * 7 + i * 13 + (i >> 8));
        for (int i = 0; i < 300 * 2048; ++i)
            data += (char)(i * 29 + i / 2048);
        // The data track's sectors are mode 1 sectors around the data.
        WriteBytes(m_folder.Path(_T("Medium2\\Disc.bin")), CdWithUserData(raw, data));
        WriteBytes(m_folder.Path(_T("Medium2\\Disc.cue")),
                   "REM Virtual recorder medium\r\nCATALOG 4006381333931\r\nPERFORMER \"The Copy Band\"\r\n"
                   "TITLE \"Copied Album\"\r\nFILE \"Disc.bin\" BINARY\r\nREM SESSION 01\r\n"
                   "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                   "    TITLE \"Only Song\"\r\n    PERFORMER \"The Singer\"\r\n    FLAGS DCP\r\n"
                   "    ISRC DEA123456789\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n");
    }

    std::string CdInfo(LPCTSTR pszMedium)
    {
        CString strCue = m_folder.Path(CString(pszMedium) + _T("\\Disc.cue"));
        return WithoutFolder(RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                                         QuotedUnixPath(strCue),
                                     m_folder.Path(_T("cd-info.txt"))),
                             QuotedUnixPath(m_folder.Path(pszMedium)));
    }

    // Opens the copy dialog, picks the second recorder and the test-write choice, starts the
    // copy and confirms it; the dialog closes at the end of the copy.
    void CopyFromSecondRecorder(int nTestWriteChoice)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
        HWND hDialog = WaitForDialog(m_hProcess, "Source drive");
        ASSERT_TRUE(hDialog != NULL) << "no copy dialog";
        EXPECT_TRUE(WaitForGone(m_hMain)) << "the main window hides behind the copy dialog";
        HWND hSources = ::GetDlgItem(hDialog, kCopySource);
        ASSERT_EQ(2, (int)::SendMessage(hSources, CB_GETCOUNT, 0, 0)) << (LPCTSTR)DialogTexts(hDialog);
        ::SendMessage(hSources, CB_SETCURSEL, 1, 0);
        char szLine[128] = {0};
        ::SendMessageA(hSources, WM_GETTEXT, sizeof(szLine), (LPARAM)szLine);
        EXPECT_EQ(0, strncmp(szLine, "(S:", 3)) << szLine;
        ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(kCopySource, CBN_SELCHANGE), (LPARAM)hSources);
        HWND hTest = ::GetDlgItem(hDialog, kCopyTestWrite);
        ::SendMessage(hTest, CB_SETCURSEL, nTestWriteChoice, 0);
        ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(kCopyTestWrite, CBN_SELCHANGE), (LPARAM)hTest);
        SaveScreenshot(hDialog, _T("disc-copy"));
        PressButton(hDialog, kCopyStart);
        ASSERT_TRUE(Answer("copied now", IDOK));
        ASSERT_TRUE(WaitUntil("the end of the copy", [&] { return !::IsWindow(hDialog); }, 60000));
        EXPECT_TRUE(WaitForShown(m_hMain));
        // The engine reports a copy it writes: the log window shows its lines. A test write
        // reports while it runs, before the copy's end, if at all: its log is looked at now.
        if (nTestWriteChoice == 1) {
            HWND hLog = WaitForDialogWith(m_hProcess, kReportText, 0);
            if (hLog != NULL)
                EXPECT_NE(-1, DialogTexts(hLog).Find(_T("Recorder:"))) << (LPCTSTR)DialogTexts(hLog);
            return;
        }
        CString strTexts;
        EXPECT_TRUE(WaitUntil("the log window with the copy's lines", [&] {
            HWND hLog = WaitForDialogWith(m_hProcess, kReportText, 0);
            strTexts = hLog != NULL ? DialogTexts(hLog) : CString();
            return strTexts.Find(_T("sectors copied")) != -1;
        }, kStateWaitMs, [&] { return std::string(strTexts); }));
    }

    bool m_bDvd = false;
};
