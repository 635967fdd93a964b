// Every kind of project written by the running program onto a virtual CD recorder: the layout
// is built through the program's insertion commands (data folder, WAV files, track image),
// written through the write command, and the disc is then read with outside tools: cd-info
// lists the tracks of the cue sheet the medium leaves, cd-read gives back the audio samples
// and the image's sectors, isoinfo lists the data track's files.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <map>
#include <string>
#include <vector>

#include "CdUserImage.h"
#include "PlenarAppTestSupport.h"
#include "UdfVolumeCheck.h"

namespace
{
const TCHAR kUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
const UINT kCmdInsertDataFiles = 192;
const UINT kCmdInsertWavFiles = 193;
const UINT kCmdInsertTrackImage = 194;
const UINT kCmdWrite = 188;
const int kPaneWrite = 1023;
const int kPaneAdd = 2297;
const int kFileNameEdit = 1152;
const int kFileNameCombo = 1148;
const int kBusyItemName = 1194;
const int kFolderPath = 1098;
const int kPromptFirst = 1021;
const char kFileText[] = "Disc write test payload 51c0: the data track's file.";

// A 16-bit WAVE file of the given channels and rate; returns its samples as CD audio
// (16-bit stereo: mono samples doubled).
std::string MakeWave(const CString& strPath, WORD wChannels, DWORD dwFrames, unsigned nSeed)
{
    std::string data, cd;
    for (DWORD f = 0; f < dwFrames; ++f) {
        for (WORD c = 0; c < wChannels; ++c) {
            WORD v = (WORD)(f * (31 + nSeed) + c * 7777 + (f >> 5) * nSeed);
            data.append((const char*)&v, 2);
        }
        cd.append(data, data.size() - 2 * wChannels, 2);
        cd.append(data, data.size() - 2, 2);
    }
    auto put32 = [](std::string& s, DWORD v) { s.append((const char*)&v, 4); };
    auto put16 = [](std::string& s, WORD v) { s.append((const char*)&v, 2); };
    std::string file = "RIFF";
    put32(file, (DWORD)(36 + data.size()));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);
    put16(file, wChannels);
    put32(file, 44100);
    put32(file, 44100 * 2 * wChannels);
    put16(file, (WORD)(2 * wChannels));
    put16(file, 16);
    file += "data";
    put32(file, (DWORD)data.size());
    file += data;
    WriteBytes(strPath, file);
    cd.resize((cd.size() + 2351) / 2352 * 2352, '\0');
    return cd;
}

struct ListedTrack {
    unsigned nLsn;
    std::string type;
};

std::vector<ListedTrack> TrackList(const std::string& text)
{
    std::vector<ListedTrack> tracks;
    size_t pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        int nNumber = 0;
        unsigned m = 0, s = 0, f = 0, nLsn = 0;
        char szType[32] = {0};
        if (sscanf(text.c_str() + pos, "%d: %u:%u:%u %u %31s", &nNumber, &m, &s, &f, &nLsn, szType) == 6 &&
            nNumber >= 1 && nNumber <= 99)
            tracks.push_back(ListedTrack{nLsn, szType});
    }
    return tracks;
}

// The staged program with one virtual CD recorder (track at once and disc at once) holding a
// blank CD-R, and the sources: a folder with one file, two WAV files and a track image.
class DiscWriteTest : public ::testing::Test
{
protected:
    DiscWriteTest() : m_folder(_T("discwrite")) {}

    void SetUp() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
        ASSERT_TRUE(CopyStagedProgram(m_folder));
        WriteRecorder(RecorderExtra());
        ::CreateDirectory(m_folder.Path(_T("src")), NULL);
        WriteTextFile(m_folder.Path(_T("src\\README.TXT")), kFileText);
        m_first = MakeWave(m_folder.Path(_T("first.wav")), 2, 44100 + 300, 3);
        m_second = MakeWave(m_folder.Path(_T("second.wav")), 1, 22050, 5);
        std::string image;
        for (int i = 0; i < 40 * 2048; ++i)
            image += (char)(i * 13 + i / 2048);
        m_image = image;
        WriteBytes(m_folder.Path(_T("track.img")), image);
        BeforeStart();
        Start();
    }

    void TearDown() override
    {
        Stop();
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    }

    // More lines of the recorder's section, and profile values read at the start.
    virtual CString RecorderExtra() { return CString(); }

    // The recorder with the further lines of its section, and a blank CD-R in its tray.
    void WriteRecorder(const CString& strExtra, LPCTSTR pszMedia = _T("CD-R, CD-RW"), LPCTSTR pszKind = _T("CD-R"))
    {
        ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=") + CString(pszKind) + _T("\r\nState=Blank\r\n"));
        ::DeleteFile(m_folder.Path(_T("Medium1\\Disc.img")));
        ::DeleteFile(m_folder.Path(_T("Medium1\\Disc.bin")));
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=") + CString(pszMedia) +
                          _T("\r\nWriteModes=Incremental, DiscAtOnce\r\nMediumFolder=Medium1\r\n") + strExtra);
    }

    void SetProfileValue(LPCTSTR pszName, DWORD dwValue)
    {
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        ::RegSetValueEx(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hKey);
    }
    virtual void BeforeStart() {}

    void Start()
    {
        m_hProcess = StartProgram(m_folder.Path(_T("PlenarLite.exe")), NULL);
        ASSERT_TRUE(m_hProcess != NULL);
        m_hMain = WaitForMainWindow(m_hProcess, 30000);
        ASSERT_TRUE(m_hMain != NULL) << "no main window";
    }

    void Stop()
    {
        CloseProgram(m_hProcess, m_hMain);
    }

    int LayoutItems() { return ::LayoutItems(m_hMain); }
    void WaitForAddition(int nItemsBefore, LPCTSTR pszName)
    {
        EXPECT_TRUE(WaitForLayoutChange(m_hProcess, m_hMain, nItemsBefore, pszName));
    }

    void AddDataFolder()
    {
        const int nItems = LayoutItems();
        ::PostMessage(m_hMain, WM_COMMAND, kCmdInsertDataFiles, 0);
        HWND hChooser = WaitForDialog(m_hProcess, NULL);
        ASSERT_TRUE(hChooser != NULL) << "no folder chooser";
        ::SetDlgItemText(hChooser, kFolderPath, m_folder.Path(_T("src")));
        PressButton(hChooser, IDOK);
        ASSERT_TRUE(WaitUntilGone(hChooser));
        WaitForAddition(nItems, _T("src"));
    }

    void AddFile(UINT nCommand, LPCTSTR pszName)
    {
        const int nItems = LayoutItems();
        AnswerFileCommand(nCommand, pszName);
        if (HasFatalFailure())
            return;
        WaitForAddition(nItems, pszName);
        HWND hMessage = WaitForDialog(m_hProcess, NULL, 300);
        // The busy dialog shows before its controls exist: known by its item or its caption.
        TCHAR szCaption[64] = {0};
        if (hMessage != NULL)
            ::GetWindowText(hMessage, szCaption, 64);
        if (hMessage != NULL && (::GetDlgItem(hMessage, kBusyItemName) != NULL || lstrcmp(szCaption, _T("Please Wait")) == 0)) {
            WaitUntilGone(hMessage);
            hMessage = WaitForDialog(m_hProcess, NULL, 300);
        }
        // A window that goes by itself (a busy box caught while it is built) is no message.
        if (hMessage != NULL)
            WaitForGone(hMessage, 3000);
        if (hMessage != NULL && !::IsWindowVisible(hMessage))
            hMessage = WaitForDialog(m_hProcess, NULL, 300);
        ASSERT_TRUE(hMessage == NULL) << "message after adding " << pszName << ": " << (LPCTSTR)DialogTexts(hMessage);
    }

    // Posts a command that asks for a file and answers its file dialog with the file of the folder.
    void AnswerFileCommand(UINT nCommand, LPCTSTR pszName)
    {
        ::PostMessage(m_hMain, WM_COMMAND, nCommand, 0);
        // The busy dialog of an insertion may still be up for a moment: wait for the file dialog.
        HWND hDialog = NULL;
        for (int nTry = 0; nTry < 10 && hDialog == NULL; ++nTry) {
            HWND hFound = WaitForDialog(m_hProcess, NULL);
            if (hFound != NULL && (::GetDlgItem(hFound, kFileNameEdit) != NULL || ::GetDlgItem(hFound, kFileNameCombo) != NULL))
                hDialog = hFound;
            else if (hFound != NULL)
                WaitUntilGone(hFound);
        }
        ASSERT_TRUE(hDialog != NULL) << "no file dialog for " << pszName;
        ::SetDlgItemText(hDialog, kFileNameEdit, m_folder.Path(pszName));
        ::SetDlgItemText(hDialog, kFileNameCombo, m_folder.Path(pszName));
        PressButton(hDialog, IDOK);
        ASSERT_TRUE(WaitUntilGone(hDialog)) << pszName;
    }

    // Writes the layout and waits for the end of the write.
    void Write()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
        HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
        ASSERT_TRUE(hConfirm != NULL) << "no confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        PressButton(hConfirm, kPromptFirst);
        HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
        ASSERT_TRUE(hDone != NULL) << "the write did not end";
        PressButton(hDone, IDOK);
        ASSERT_TRUE(WaitUntilGone(hDone));
    }

    std::string CdInfo()
    {
        return RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --no-analyze --cue-file " +
                           QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                       m_folder.Path(_T("cd-info.txt")));
    }

    std::string CdRead(const char* pszMode, unsigned nLsn, size_t nBytes, unsigned nUnit)
    {
        CString strOut = m_folder.Path(_T("read.bin"));
        ::DeleteFile(strOut);
        char szArgs[96];
        sprintf(szArgs, " --mode %s --start %u --number %u --no-hexdump --output-file ", pszMode, nLsn,
                (unsigned)(nBytes / nUnit));
        RunHost("/usr/bin/cd-read --cue-file " + QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))) + szArgs +
                    QuotedUnixPath(strOut),
                m_folder.Path(_T("cd-read.txt")));
        return ReadBytes(strOut);
    }

    std::string IsoInfo(unsigned nSession)
    {
        char szArgs[48];
        sprintf(szArgs, " -l -J -T %u -i ", nSession);
        CdUserImage image((LPCTSTR)m_folder.Path(_T("Medium1")));
        return RunHost("/usr/bin/isoinfo" + std::string(szArgs) + QuotedUnixPath(image.Path().c_str()),
                       m_folder.Path(_T("isoinfo.txt")));
    }

    CTestFolder m_folder;
    HANDLE m_hProcess = NULL;
    HWND m_hMain = NULL;
    std::string m_first, m_second, m_image;
};

bool SameBytes(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && a == b;
}

TEST_F(DiscWriteTest, AudioDiscHoldsTheSamplesOfItsWavFiles)
{
    // Tracks extracted earlier into the work folder go after the write; a read-only one stays.
    ::CreateDirectory(m_folder.Path(_T("ImageTmp")), NULL);
    WriteTextFile(m_folder.Path(_T("ImageTmp\\CD01_01.WAV")), _T("extracted"));
    WriteTextFile(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), _T("kept"));
    ::SetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), FILE_ATTRIBUTE_READONLY);
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddFile(kCmdInsertWavFiles, _T("second.wav"));
    Write();
    EXPECT_TRUE(WaitUntil("the first track's temporary file removed", [&] {
        return ::GetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_01.WAV"))) == INVALID_FILE_ATTRIBUTES;
    }));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV"))));
    ::SetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), FILE_ATTRIBUTE_NORMAL);
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[0].type);
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].nLsn, m_first.size(), 2352)));
    EXPECT_TRUE(SameBytes(m_second, CdRead("audio", tracks[1].nLsn, m_second.size(), 2352)));
    // Disc at once closes the disc.
    EXPECT_NE(std::string::npos, ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini"))).find("State=Closed"));
}

TEST_F(DiscWriteTest, MixedModeDiscHasItsDataTrackFirstAndTheAudioBehind)
{
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    Write();
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("data", tracks[0].type);
    EXPECT_EQ(0u, tracks[0].nLsn);
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].nLsn, m_first.size(), 2352)));
    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
    // tools/run-disc keeps the written disc (its cue sheet and raw image) in this folder.
    TCHAR szKeep[MAX_PATH] = {0};
    if (::GetEnvironmentVariable(_T("FC_DISC_OUT"), szKeep, MAX_PATH) > 0) {
        const TCHAR* files[] = {_T("Disc.cue"), _T("Disc.bin")};
        for (const TCHAR* name : files)
            ::CopyFile(m_folder.Path(CString(_T("Medium1\\")) + name), CString(szKeep) + _T("\\") + name, FALSE);
    }
}

TEST_F(DiscWriteTest, CdExtraDiscPutsTheDataIntoASecondSession)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddDataFolder();
    Write();
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[0].type);
    EXPECT_NE("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].nLsn, m_first.size(), 2352)));
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("Sessions=2")) << medium;
    std::string listing = IsoInfo(tracks[1].nLsn);
    EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
}

TEST_F(DiscWriteTest, TrackImageIsWrittenSectorForSector)
{
    AddFile(kCmdInsertTrackImage, _T("track.img"));
    Write();
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(1u, tracks.size()) << info;
    EXPECT_EQ("data", tracks[0].type);
    EXPECT_TRUE(SameBytes(m_image, CdRead("m1f1", tracks[0].nLsn, m_image.size(), 2048)));
}

const UINT kCmdCopyDisc = 32771;
const int kCopySource = 1080;
const int kCopyTestWrite = 1038;
const int kCopyStart = 1326;

// The same text with every occurrence of a folder's host path replaced.
std::string WithoutFolder(std::string text, const std::string& folder)
{
    std::string bare = folder.size() > 2 ? folder.substr(1, folder.size() - 2) : folder;
    for (size_t at; !bare.empty() && (at = text.find(bare)) != std::string::npos;)
        text.replace(at, bare.size(), "<medium>");
    return text;
}

// Two virtual CD recorders: the program's recorder (R:, "Medium1", a blank CD-R) and a second
// one (S:, "Medium2") holding a mixed-mode CD with CD-TEXT, ISRCs and a catalog number.
class DiscCopyProgramTest : public ::testing::Test
{
protected:
    DiscCopyProgramTest() : m_folder(_T("disccopy")) {}

    void SetUp() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
        ASSERT_TRUE(CopyStagedProgram(m_folder));
        ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
        if (m_bDvd) {
            MakeDvdMedia();
        } else {
            MakeSource();
            WriteRecorders();
        }
        m_hProcess = StartProgram(m_folder.Path(_T("PlenarLite.exe")), NULL);
        ASSERT_TRUE(m_hProcess != NULL);
        m_hMain = WaitForMainWindow(m_hProcess, 30000);
        ASSERT_TRUE(m_hMain != NULL) << "no main window";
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
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=DVD+R\r\nState=Blank\r\n"));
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

    void TearDown() override
    {
        CloseProgram(m_hProcess, m_hMain);
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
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
        HWND hConfirm = WaitForDialog(m_hProcess, "copied now");
        ASSERT_TRUE(hConfirm != NULL) << "no confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        PressButton(hConfirm, IDOK);
        ASSERT_TRUE(WaitUntil("the end of the copy", [&] { return !::IsWindow(hDialog); }, 60000));
        EXPECT_TRUE(WaitForShown(m_hMain));
        // The log window shows the engine's lines of the copy; nothing else is left open.
        HWND hLeft = WaitForDialog(m_hProcess, NULL, 300);
        if (hLeft != NULL) {
            CString strTexts = DialogTexts(hLeft);
            EXPECT_NE(-1, strTexts.Find(nTestWriteChoice == 1 ? _T("Recorder:") : _T("sectors copied"))) << (LPCTSTR)strTexts;
        }
    }

    CTestFolder m_folder;
    HANDLE m_hProcess = NULL;
    HWND m_hMain = NULL;
    bool m_bDvd = false;
};

TEST_F(DiscCopyProgramTest, CopyFromTheSecondRecorderEqualsTheSourceInCdInfoAndBytes)
{
    CopyFromSecondRecorder(2);
    std::string source = CdInfo(_T("Medium2")), copy = CdInfo(_T("Medium1"));
    ASSERT_EQ(2u, TrackList(source).size()) << source;
    EXPECT_EQ(source, copy);
    EXPECT_NE(std::string::npos, copy.find("Copied Album")) << copy;
    EXPECT_NE(std::string::npos, copy.find("Only Song")) << copy;
    EXPECT_NE(std::string::npos, copy.find("4006381333931")) << copy;
    EXPECT_TRUE(SameBytes(ReadBytes(m_folder.Path(_T("Medium2\\Disc.bin"))), ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin")))));
    EXPECT_TRUE(SameBytes(CdUserData(ReadBytes(m_folder.Path(_T("Medium2\\Disc.bin")))),
                          CdUserData(ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin"))))));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("Medium1\\Disc.img"))));
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_NE(std::string::npos, cue.find("ISRC DEA123456789")) << cue;
}

TEST_F(DiscCopyProgramTest, TestWriteCopyWritesNothing)
{
    CopyFromSecondRecorder(1);
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("State=Blank")) << medium;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("Medium1\\Disc.bin"))));
}
class DvdCopyProgramTest : public DiscCopyProgramTest
{
protected:
    DvdCopyProgramTest() { m_bDvd = true; }

    // The write speeds the copy dialog offers, each followed by "|".
    CString WriteSpeeds(HWND hDialog)
    {
        // Each entry selected in turn: the selection's text crosses processes.
        HWND hSpeeds = ::GetDlgItem(hDialog, 1108);
        CString strAll;
        for (int i = 0; i < (int)::SendMessage(hSpeeds, CB_GETCOUNT, 0, 0); ++i) {
            ::SendMessage(hSpeeds, CB_SETCURSEL, i, 0);
            char szText[128] = {0};
            ::SendMessageA(hSpeeds, WM_GETTEXT, sizeof(szText), (LPARAM)szText);
            strAll += CString(szText) + _T("|");
        }
        return strAll;
    }
};

// A DVD+R copies onto the blank DVD+R of the program's recorder; a blank DVD+RW, which takes
// no further session, is refused before anything is written and the dialog stays open.
TEST_F(DvdCopyProgramTest, DvdCopiesOntoADvdPlusRAndARewritableDvdIsRefused)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
    HWND hDialog = WaitForDialog(m_hProcess, "Source drive");
    ASSERT_TRUE(hDialog != NULL) << "no copy dialog";
    // The fastest speed of the blank DVD+R in the recorder is chosen at first.
    char szChosen[64] = {0};
    ::SendMessageA(::GetDlgItem(hDialog, 1108), WM_GETTEXT, sizeof(szChosen), (LPARAM)szChosen);
    EXPECT_STREQ(" X 8 (DVD-R)", szChosen);
    EXPECT_EQ(CString(" X 4 (DVD-R/+RW)| X 8 (DVD-R)| X 16 (CD-R)|"), WriteSpeeds(hDialog));
    PressButton(hDialog, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hDialog));

    CopyFromSecondRecorder(2);
    EXPECT_TRUE(SameBytes(ReadBytes(m_folder.Path(_T("Medium2\\Disc.img"))),
                          ReadBytes(m_folder.Path(_T("Medium1\\Disc.img")))));
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("Kind=DVD+R")) << medium;
    EXPECT_NE(std::string::npos, medium.find("Sessions=1")) << medium;
    EXPECT_NE(std::string::npos, medium.find("Length=300")) << medium;

    WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                  _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=DVD+RW\r\nState=Blank\r\n"));
    ::DeleteFile(m_folder.Path(_T("Medium1\\Disc.img")));
    // The program sees the new disc at its next look at the drive.
    HWND hCapacity = FindDescendantById(m_hMain, 2293);
    EXPECT_TRUE(WaitForWindowText(hCapacity, "0.0GB / 4.7GB [0%]", true)) << "the blank DVD+RW is seen";
    ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
    // The copy's log window stays open beside it: the dialog is the one with the copy button.
    hDialog = WaitForDialogWith(m_hProcess, kCopyStart, 20000);
    ASSERT_TRUE(hDialog != NULL) << "no copy dialog";
    HWND hSources = ::GetDlgItem(hDialog, kCopySource);
    ASSERT_EQ(2, (int)::SendMessage(hSources, CB_GETCOUNT, 0, 0)) << (LPCTSTR)DialogTexts(hDialog);
    ::SendMessage(hSources, CB_SETCURSEL, 1, 0);
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(kCopySource, CBN_SELCHANGE), (LPARAM)hSources);
    char szKind[160] = {0};
    ::SendMessageA(::GetDlgItem(hDialog, 1349), WM_GETTEXT, sizeof(szKind), (LPARAM)szKind);
    EXPECT_NE(nullptr, strstr(szKind, "copied from this recorder")) << szKind;
    SaveScreenshot(hDialog, _T("disc-copy-dvd"));
    PressButton(hDialog, kCopyStart);
    HWND hRefusal = WaitForDialog(m_hProcess, "cannot write the disc");
    ASSERT_TRUE(hRefusal != NULL) << "no refusal: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hRefusal, IDOK);
    ASSERT_TRUE(WaitUntilGone(hRefusal));
    EXPECT_TRUE(HoldsFor("the copy dialog shown", [&] { return ::IsWindowVisible(hDialog) != FALSE; }, 300))
        << "the refusal closed the copy dialog";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("Medium1\\Disc.img"))));
    medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("State=Blank")) << medium;
    PressButton(hDialog, IDCANCEL);
    EXPECT_TRUE(WaitUntilGone(hDialog));
}

// The copy dialog is a skinned window of the main window's size: no system caption, its
// picture buttons where its background shows their places, the hover picture under the mouse,
// its top rows drag it, and its close box ends the program.
TEST_F(DiscCopyProgramTest, SkinnedWindowWithPictureButtonsWhoseCloseBoxEndsTheProgram)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
    HWND hDialog = WaitForDialog(m_hProcess, "Source drive");
    ASSERT_TRUE(hDialog != NULL) << "no copy dialog";
    EXPECT_EQ(0, ::GetWindowLong(hDialog, GWL_STYLE) & WS_CAPTION);
    CRect rcWindow;
    ::GetWindowRect(hDialog, &rcWindow);
    EXPECT_EQ(CSize(510, 380), rcWindow.Size()) << "the size of the background picture";
    struct Place {
        int nId;
        CRect rect;
    };
    const Place places[] = {
        {IDCANCEL, CRect(22, 33, 22 + 44, 33 + 26)},  {1326, CRect(421, 298, 421 + 46, 298 + 25)},
        {2298, CRect(332, 298, 332 + 46, 298 + 25)},   {5, CRect(452, 7, 452 + 16, 7 + 16)},
        {4, CRect(470, 7, 470 + 16, 7 + 16)},          {3, CRect(488, 7, 488 + 16, 7 + 16)},
    };
    for (const Place& place : places) {
        HWND hButton = ::GetDlgItem(hDialog, place.nId);
        ASSERT_TRUE(hButton != NULL) << place.nId;
        CRect rect;
        ::GetWindowRect(hButton, &rect);
        ::MapWindowPoints(NULL, hDialog, (LPPOINT)&rect, 2);
        EXPECT_EQ(place.rect, rect) << "button " << place.nId;
        EXPECT_EQ(BS_OWNERDRAW, ::GetWindowLong(hButton, GWL_STYLE) & BS_TYPEMASK) << place.nId;
    }
    CPoint caption(200, 12), panel(200, 40);
    ::ClientToScreen(hDialog, &caption);
    ::ClientToScreen(hDialog, &panel);
    EXPECT_EQ(HTCAPTION, (int)::SendMessage(hDialog, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
    EXPECT_NE(HTCAPTION, (int)::SendMessage(hDialog, WM_NCHITTEST, 0, MAKELPARAM(panel.x, panel.y)));

    // The copy button's face: 0x47 grey, 0x66 with the mouse resting over it.
    CPoint face(421 + 3, 298 + 3);
    ::ClientToScreen(hDialog, &face);
    // The screen and the mouse pointer are shared with other programs of the test run, which may
    // cover the dialog or move the pointer: each read waits for its colour, and the whole hover is
    // tried again (at most three times) until the three colours are seen in turn.
    HDC hScreen = ::GetDC(NULL);
    auto waitFor = [&](COLORREF wanted, int nTries) {
        COLORREF seen = 0;
        WaitUntil("the colour", [&] { return (seen = ::GetPixel(hScreen, face.x, face.y)) == wanted; }, nTries * 50);
        return seen;
    };
    COLORREF before = 0, hovered = 0, after = 0;
    for (int nAttempt = 0; nAttempt < 3; ++nAttempt) {
        ::SetWindowPos(hDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetCursorPos(face.x - 200, face.y - 200);
        before = waitFor(RGB(0x47, 0x47, 0x47), 100);
        ::SetForegroundWindow(hDialog);
        ::SetCursorPos(face.x + 8, face.y + 8);
        ::Sleep(100);
        ::SetCursorPos(face.x + 10, face.y + 9);
        hovered = waitFor(RGB(0x66, 0x66, 0x66), 40);
        if (nAttempt == 0)
            SaveScreenshot(hDialog, _T("disc-copy-hover"));
        ::SetCursorPos(face.x - 200, face.y - 200);
        after = waitFor(RGB(0x47, 0x47, 0x47), 40);
        if (before == RGB(0x47, 0x47, 0x47) && hovered == RGB(0x66, 0x66, 0x66) && after == before)
            break;
    }
    ::ReleaseDC(NULL, hScreen);
    EXPECT_EQ(RGB(0x47, 0x47, 0x47), before);
    EXPECT_EQ(RGB(0x66, 0x66, 0x66), hovered);
    EXPECT_EQ(RGB(0x47, 0x47, 0x47), after);

    PressButton(hDialog, 3);
    EXPECT_TRUE(WaitUntilGone(hDialog));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_hProcess, 20000)) << "the program did not close";
}

// CD-TEXT and track properties typed in the running program's dialogs reach the disc.
const UINT kCmdOptionsWrite = 33325;
const UINT kCmdTrackProperties = 32811;
const UINT kCmdDiscCdText = 32848;
const int kCdTextTitle = 1385;
const int kCdTextPerformer = 1386;
const int kCopyPermitted = 1052;
const int kPreEmphasis = 1053;
const int kIsrc = 1155;

// "CD-TEXT for Disc:" / "CD-TEXT for Track  n:" blocks of cd-info's analysis; key "0 TITLE"
// is the disc's title, "2 PERFORMER" the second track's performer.
std::map<std::string, std::string> CdTextOf(const std::string& text)
{
    std::map<std::string, std::string> fields;
    std::string item;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        int nNumber = 0;
        if (line == "CD-TEXT for Disc:")
            item = "0";
        else if (sscanf(line.c_str(), "CD-TEXT for Track %d:", &nNumber) == 1)
            item = std::to_string(nNumber);
        else if (!item.empty() && line.size() > 1 && line[0] == '\t' && line.find(": ") != std::string::npos)
            fields[item + " " + line.substr(1, line.find(": ") - 1)] = line.substr(line.find(": ") + 2);
        else
            item.clear();
    }
    return fields;
}

class CdTextWriteTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        // Flags and ISRC can be edited with the detail option.
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        DWORD dwOne = 1;
        ::RegSetValueEx(hKey, _T("DetailOption"), 0, REG_DWORD, (const BYTE*)&dwOne, sizeof(dwOne));
        ::RegCloseKey(hKey);
    }

    HWND Tree() const { return FindDescendant(m_hMain, _T("SysTreeView32")); }
    HWND List() const { return FindDescendant(m_hMain, _T("SysListView32")); }

    // The options sheet accepted as it opens: disc at once on this recorder.
    void AcceptOptions()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
        HWND hSheet = WaitForDialog(m_hProcess, NULL);
        ASSERT_TRUE(hSheet != NULL) << "no options sheet";
        // Drawn once its pages have handled what they posted themselves at their start.
        ASSERT_TRUE(WaitForPainted(hSheet));
        PressButton(hSheet, IDOK);
        ASSERT_TRUE(WaitUntilGone(hSheet));
    }

    // Selects the first (VK_HOME) or last (VK_END) row of the track list by key.
    void SelectRow(UINT nKey)
    {
        HWND hList = List();
        ::PostMessage(hList, WM_KEYDOWN, nKey, 0);
        EXPECT_TRUE(WaitUntil("the row selected", [&] {
            const int nRow = nKey == VK_HOME ? 0 : (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0) - 1;
            return (int)::SendMessage(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == nRow;
        }));
    }

    // Selects a row of the track list by key and opens its property dialog.
    HWND OpenTrackProperties(UINT nKey)
    {
        SelectRow(nKey);
        ::PostMessage(List(), WM_COMMAND, kCmdTrackProperties, 0);
        return WaitForDialog(m_hProcess, "Pre-emphasis", 5000);
    }

    // Presses OK on a dialog that must refuse its input with a message holding the text.
    void ExpectRefusal(HWND hDialog, const char* pszMessage)
    {
        PressButton(hDialog, IDOK);
        HWND hMessage = WaitForDialog(m_hProcess, pszMessage, 5000);
        ASSERT_TRUE(hMessage != NULL) << "no message \"" << pszMessage << "\"";
        PressButton(hMessage, IDOK);
        ASSERT_TRUE(WaitUntilGone(hMessage));
        EXPECT_TRUE(HoldsFor("the dialog shown", [&] { return ::IsWindowVisible(hDialog) != FALSE; }, 300))
            << "the dialog closed on a refused text";
    }

    std::string CdInfoWithText()
    {
        return RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                           QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                       m_folder.Path(_T("cd-info.txt")));
    }
};

TEST_F(CdTextWriteTest, TextsAndFlagsTypedInTheDialogsAreOnTheDiscAndStayInTheSavedProject)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddFile(kCmdInsertWavFiles, _T("second.wav"));
    AcceptOptions();

    // The disc's texts; a title longer than a field is refused, not cut.
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc", 5000);
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, CString('T', 161));
    ExpectRefusal(hDisc, "longer than the 160 bytes");
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Songs of the Coast"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("The Harbour Band"));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDisc, _T("cdtext_disc")));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));

    // First track: texts, ISRC (an 11-character one is refused), pre-emphasis without copy.
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextTitle)));
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("Low Tide (Live)"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("Ann O'Neill & Co."));
    ::SetDlgItemText(hTrack, kIsrc, _T("USABC123456"));
    ExpectRefusal(hTrack, "ISRC must be 12 characters");
    ::SetDlgItemText(hTrack, kIsrc, _T("USABC1234567"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_CHECKED, 0);
    ::SendDlgItemMessage(hTrack, kCopyPermitted, BM_SETCHECK, BST_UNCHECKED, 0);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hTrack, _T("cdtext_track")));
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));

    // Second track: copy permitted, no pre-emphasis.
    hTrack = OpenTrackProperties(VK_END);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog for the second track";
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("High Water"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("The Harbour Band"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessage(hTrack, kCopyPermitted, BM_SETCHECK, BST_CHECKED, 0);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));

    // Saved, and opened again by a new start of the program.
    AnswerFileCommand(ID_FILE_SAVE_AS, _T("songs.pfl"));
    // Saved whole once the title names it.
    ASSERT_TRUE(WaitForWindowText(m_hMain, "songs"));
    Stop();
    Start();
    const int nItems = LayoutItems();
    AnswerFileCommand(ID_FILE_OPEN, _T("songs.pfl"));
    WaitForAddition(nItems, _T("songs.pfl"));
    ASSERT_TRUE(WaitForWindowText(m_hMain, "songs"));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = CdTextOf(info);
    EXPECT_EQ("Songs of the Coast", text["0 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["0 PERFORMER"]) << info;
    EXPECT_EQ("Low Tide (Live)", text["1 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill & Co.", text["1 PERFORMER"]) << info;
    EXPECT_EQ("High Water", text["2 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["2 PERFORMER"]) << info;
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_NE(std::string::npos, cue.find("ISRC USABC1234567")) << cue;
    // "  1: 00:02:00  000000 audio  false  no    2        yes": copy, channels, pre-emphasis.
    std::vector<std::string> flags;
    for (size_t pos = info.find("\n  1:"); pos != std::string::npos && flags.size() < 2; pos = info.find("\n  2:", pos + 1)) {
        char szType[16] = {0}, szGreen[16] = {0}, szCopy[16] = {0}, szChannels[16] = {0}, szPre[16] = {0};
        unsigned m, sec, f, lsn;
        int n;
        if (sscanf(info.c_str() + pos + 1, "%d: %u:%u:%u %u %15s %15s %15s %15s %15s", &n, &m, &sec, &f, &lsn, szType,
                   szGreen, szCopy, szChannels, szPre) == 10)
            flags.push_back(std::string(szCopy) + "/" + szPre);
        else
            break;
    }
    ASSERT_EQ(2u, flags.size()) << info;
    EXPECT_EQ("no/yes", flags[0]) << info;
    EXPECT_EQ("yes/no", flags[1]) << info;
}

// The disc's title and performer typed on the audio node's label in the tree: the part of the
// label under the mouse is edited.
TEST_F(CdTextWriteTest, DiscTitleAndPerformerEditedOnTheTreeLabelAreOnTheDisc)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    const HWND hTree = Tree();
    const HTREEITEM hRoot = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    const HTREEITEM hAudio = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hRoot);
    ASSERT_TRUE(hAudio != NULL);
    // Edits the label with the mouse at the screen's left (the title) or right (the performer)
    // edge; returns the text the editor offered.
    auto editLabel = [&](bool bRight, LPCTSTR pszText) -> CString {
        // Another program of the run that takes the shared desktop's focus ends the edit before
        // the text is in: then the program is brought to the front and the edit begun again.
        for (int nAttempt = 0; nAttempt < 10; ++nAttempt) {
            ::SetForegroundWindow(m_hMain);
            // The program reads where the pointer is once the edit begins: it is there first.
            const POINT edge = {bRight ? ::GetSystemMetrics(SM_CXSCREEN) - 1 : 0, 0};
            ::SetCursorPos(edge.x, edge.y);
            WaitUntil("the pointer at the screen's edge", [&] {
                POINT now;
                return ::GetCursorPos(&now) && now.x == edge.x && now.y == edge.y;
            }, 5000);
            // The program refuses an edit while it still settles the disc and the layout after
            // the last step: it is asked again until it takes it.
            HWND hEdit = NULL;
            WaitUntil("the label editor", [&] {
                return (hEdit = (HWND)::SendMessage(hTree, TVM_EDITLABEL, 0, (LPARAM)hAudio)) != NULL;
            }, 10000);
            if (hEdit == NULL)
                return _T("<no editor>");
            // The pointer moved back by a late event of the last move: the program read the wrong
            // place; the edit is cancelled and begun again.
            POINT now;
            if (!::GetCursorPos(&now) || now.x != edge.x || now.y != edge.y) {
                DWORD_PTR dwCancelled = 0;
                ::SendMessageTimeout(hTree, TVM_ENDEDITLABELNOW, TRUE, 0, SMTO_NORMAL, 3000, &dwCancelled);
                continue;
            }
            // The editor belongs to the program: its text is asked for, not read from the window.
            TCHAR szOffered[200] = {0};
            ::SendMessage(hEdit, WM_GETTEXT, 200, (LPARAM)szOffered);
            ::SetWindowText(hEdit, pszText);
            TCHAR szTaken[200] = {0};
            ::SendMessage(hEdit, WM_GETTEXT, 200, (LPARAM)szTaken);
            if (!::IsWindow(hEdit) || lstrcmp(szTaken, pszText) != 0)
                continue;
            // Sent, not posted: a later edit's sent message would otherwise overtake it on a busy
            // machine and cancel this edit. A refused text keeps the program in its message, so
            // the wait is bounded.
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeout(hTree, TVM_ENDEDITLABELNOW, FALSE, 0, SMTO_NORMAL, 3000, &dwResult);
            return szOffered;
        }
        return _T("<edit ended early>");
    };
    EXPECT_EQ(CString(), editLabel(false, _T("Northern Lights")));
    EXPECT_EQ(CString(), editLabel(true, _T("Aurora Quartet")));
    // A title longer than a field is refused with a message and the label stays.
    EXPECT_EQ(CString(_T("Northern Lights")), editLabel(false, CString('N', 170)));
    HWND hMessage = WaitForDialog(m_hProcess, "longer than the 160 bytes", 5000);
    ASSERT_TRUE(hMessage != NULL) << "no message for the long title";
    PressButton(hMessage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hMessage));
    // The message takes the focus from the editor; the edit still ends once, with one message.
    HWND hAgain = WaitForDialog(m_hProcess, "longer than the 160 bytes", 1000);
    EXPECT_TRUE(hAgain == NULL) << "the refusal was shown twice";
    if (hAgain != NULL) {
        PressButton(hAgain, IDOK);
        WaitUntilGone(hAgain);
    }
    EXPECT_EQ(CString(_T("Aurora Quartet")), editLabel(true, _T("Aurora Quartet")));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("cdtext_tree_label")));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = CdTextOf(info);
    EXPECT_EQ("Northern Lights", text["0 TITLE"]) << info;
    EXPECT_EQ("Aurora Quartet", text["0 PERFORMER"]) << info;
}

// An audio track copied and pasted in the track list takes its texts and flags along.
TEST_F(CdTextWriteTest, PastedAudioTrackKeepsItsTextsAndFlagsOnTheDisc)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("Low Tide"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("Ann O'Neill"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_CHECKED, 0);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    SelectRow(VK_HOME);
    // Handled in turn: the copy before the paste.
    ::PostMessage(List(), WM_COMMAND, ID_EDIT_COPY, 0);
    ::PostMessage(List(), WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_TRUE(WaitUntil("the pasted track", [&] { return ::SendMessage(List(), LVM_GETITEMCOUNT, 0, 0) == 2; }));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc", 5000);
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Tides"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("Ann O'Neill"));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = CdTextOf(info);
    ASSERT_EQ(2u, TrackList(info).size()) << info;
    EXPECT_EQ("Low Tide", text["1 TITLE"]) << info;
    EXPECT_EQ("Low Tide", text["2 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill", text["2 PERFORMER"]) << info;
    // Pre-emphasis, the last column of cd-info's track list, on both tracks.
    for (const char* pszTrack : {"\n  1:", "\n  2:"}) {
        size_t pos = info.find(pszTrack);
        ASSERT_NE(std::string::npos, pos) << info;
        std::string line = info.substr(pos + 1, info.find('\n', pos + 1) - pos - 1);
        EXPECT_EQ("yes", line.substr(line.find_last_not_of(" \r") - 2, 3)) << line;
    }
}

// The window's new audio disc command starts an audio project written at once: the disc's
// CD-TEXT can be typed without the options sheet.
TEST_F(CdTextWriteTest, NewAudioDiscTakesCdTextWithoutTheOptionsSheet)
{
    const UINT kCmdNewAudioDisc = 33339;
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    // The blank CD-R in the drive is taken without a question (a busy window may pass by).
    HWND hQuestion = WaitForDialog(m_hProcess, NULL, 1500);
    for (int nTry = 0; nTry < 3 && hQuestion != NULL && DialogTexts(hQuestion).Find(_T('?')) < 0; ++nTry) {
        WaitUntilGone(hQuestion);
        hQuestion = WaitForDialog(m_hProcess, NULL, 1000);
    }
    ASSERT_TRUE(hQuestion == NULL) << (LPCTSTR)DialogTexts(hQuestion);
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc", 5000);
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Evening Tunes"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("Night Shift"));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    Write();
    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = CdTextOf(info);
    EXPECT_EQ("Evening Tunes", text["0 TITLE"]) << info;
    EXPECT_EQ("Night Shift", text["0 PERFORMER"]) << info;
    EXPECT_EQ("first", text["1 TITLE"]) << info;
}

// A blank CD-RW in the drive: the new audio disc command asks whether to take another disc.
class RewritableAudioDiscTest : public CdTextWriteTest
{
protected:
    void BeforeStart() override
    {
        CdTextWriteTest::BeforeStart();
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Blank\r\n"));
    }
};

TEST_F(RewritableAudioDiscTest, NewAudioDiscAsksAboutTheRewritableDisc)
{
    const UINT kCmdNewAudioDisc = 33339;
    const int kPromptSecond = 1362;
    // Yes: the disc comes out and another one is asked for; giving up starts no project.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, "rewritable", 5000);
    ASSERT_TRUE(hQuestion != NULL) << "no question about the rewritable disc";
    PressButton(hQuestion, IDYES);
    HWND hPrompt = WaitForDialog(m_hProcess, "for the audio disc", 5000);
    ASSERT_TRUE(hPrompt != NULL) << "no prompt for another disc";
    EXPECT_TRUE(WaitForFileText((LPCTSTR)m_folder.Path(_T("Medium1\\Medium.ini")), "Tray=Open"));
    PressButton(hPrompt, kPromptSecond);
    ASSERT_TRUE(WaitUntilGone(hPrompt));

    // No: the disc stays and the audio project takes CD-TEXT at once.
    WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                  _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Blank\r\n"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    hQuestion = WaitForDialog(m_hProcess, "rewritable", 5000);
    ASSERT_TRUE(hQuestion != NULL) << "no question the second time";
    PressButton(hQuestion, IDNO);
    ASSERT_TRUE(WaitUntilGone(hQuestion));
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc", 5000);
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    PressButton(hDisc, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hDisc));
}

// A recorder that cannot write CD-TEXT: no disc dialog, no CD-TEXT fields, no texts on the disc.
class NoCdTextRecorderTest : public CdTextWriteTest
{
protected:
    CString RecorderExtra() override { return _T("CdText=0\r\n"); }
};

TEST_F(NoCdTextRecorderTest, CommandsOfferNoCdTextAndTheDiscCarriesNone)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    EXPECT_TRUE(WaitForDialog(m_hProcess, NULL, 1500) == NULL) << "a disc CD-TEXT dialog opened";
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextTitle)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextPerformer)));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hTrack, _T("cdtext_track_no_cdtext")));
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    Write();
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_EQ(std::string::npos, cue.find("TITLE")) << cue;
    EXPECT_TRUE(CdTextOf(CdInfoWithText()).empty());
}

// Japanese CD-TEXT: the program runs in code page 932 with the CD-TEXT type of the second
// language block only. The ctest entry plenar_app_japanese_tests runs these cases with
// LC_ALL=ja_JP.UTF-8, which Wine turns into code page 932; elsewhere they are skipped.
class JapaneseCdTextTest : public CdTextWriteTest
{
protected:
    void SetUp() override
    {
        if (::GetACP() != 932)
            GTEST_SKIP() << "needs code page 932 (LC_ALL=ja_JP.UTF-8)";
        CdTextWriteTest::SetUp();
    }
    void BeforeStart() override
    {
        CdTextWriteTest::BeforeStart();
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        DWORD dwType = 2;
        ::RegSetValueEx(hKey, _T("CdTextType"), 0, REG_DWORD, (const BYTE*)&dwType, sizeof(dwType));
        ::RegCloseKey(hKey);
    }
};

TEST_F(JapaneseCdTextTest, DoubleByteTextsAreReadBackUnderAJapaneseLocale)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    const wchar_t kDiscTitle[] = L"\u65e5\u672c\u306e\u6b4c";     // "Songs of Japan"
    const wchar_t kPerformer[] = L"\u5c71\u7530\u592a\u90ce";     // a name
    const wchar_t kTrackTitle[] = L"\u3055\u304f\u3089";          // "cherry blossom"
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc", 5000);
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hDisc, kCdTextTitle + 2))) << "no double-byte fields";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDisc, kCdTextTitle))) << "type 2 leaves the first block out";
    // Plain text is refused in the double-byte block.
    ::SetDlgItemTextW(hDisc, kCdTextTitle + 2, L"Plain");
    ExpectRefusal(hDisc, "second language block");
    ::SetDlgItemTextW(hDisc, kCdTextTitle + 2, kDiscTitle);
    ::SetDlgItemTextW(hDisc, kCdTextPerformer + 2, kPerformer);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDisc, _T("cdtext_disc_japanese")));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ::SetDlgItemTextW(hTrack, kCdTextTitle + 2, kTrackTitle);
    ::SetDlgItemTextW(hTrack, kCdTextPerformer + 2, kPerformer);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    Write();

    auto utf8 = [](const wchar_t* pszText) {
        char szText[256] = {0};
        ::WideCharToMultiByte(CP_UTF8, 0, pszText, -1, szText, sizeof(szText), NULL, NULL);
        return std::string(szText);
    };
    std::string info = RunHost("/usr/bin/env LC_ALL=ja_JP.UTF-8 /usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                                   QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                               m_folder.Path(_T("cd-info.txt")));
    std::map<std::string, std::string> text = CdTextOf(info);
    EXPECT_EQ(utf8(kDiscTitle), text["0 TITLE"]) << info;
    EXPECT_EQ(utf8(kPerformer), text["0 PERFORMER"]) << info;
    EXPECT_EQ(utf8(kTrackTitle), text["1 TITLE"]) << info;
    EXPECT_EQ(utf8(kPerformer), text["1 PERFORMER"]) << info;
}
}

// The file information sheet (the list's command 32816) of a WAV track, a data file and an MPEG
// video track: its pages and what they show.
const UINT kCmdInsertVideoFile = 306;
const UINT kCmdSelectListRow = 32799;
const UINT kCmdEntryInfo = 32816;

class FileInfoTest : public DiscWriteTest
{
protected:
    // Selects the row and opens the sheet; the sheet's window.
    HWND OpenSheet(int nRow, const char* pszText)
    {
        m_hList = FindDescendant(m_hMain, _T("SysListView32"));
        EXPECT_TRUE(WaitUntil("the row in the list", [&] { return (int)::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0) > nRow; }));
        ::PostMessage(m_hList, WM_COMMAND, kCmdSelectListRow, nRow);
        ::PostMessage(m_hList, WM_COMMAND, kCmdEntryInfo, 0);
        return WaitForDialog(m_hProcess, pszText);
    }
    // Shows the sheet's page and returns the texts of the sheet then.
    CString ShowPage(HWND hSheet, int nPage, const char* pszWaitFor, LPCTSTR pszShot)
    {
        ::PostMessage(hSheet, PSM_SETCURSEL, nPage, 0);
        CString strTexts;
        EXPECT_TRUE(WaitUntil(std::string("the page showing ") + pszWaitFor,
                              [&] { return (strTexts = DialogTexts(hSheet)).Find(pszWaitFor) != -1; }));
        printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSheet, pszShot));
        return strTexts;
    }
    void CloseSheet(HWND hSheet)
    {
        PressButton(hSheet, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hSheet));
    }
    HWND m_hList = NULL;
};

TEST_F(FileInfoTest, WavTrackShowsItsFormatAndPlayingTime)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    HWND hSheet = OpenSheet(0, "Audio track");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    EXPECT_EQ(2, (int)::SendMessage((HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0));
    CString strGeneral = ShowPage(hSheet, 0, "first.wav", _T("fileinfo_wav_general"));
    EXPECT_NE(-1, strGeneral.Find(_T("first.wav"))) << (LPCTSTR)strGeneral;
    CString strAudio = ShowPage(hSheet, 1, "PCM", _T("fileinfo_wav_audio"));
    EXPECT_NE(-1, strAudio.Find(_T("PCM, 44.100kHz, 16-bit, stereo"))) << (LPCTSTR)strAudio;
    EXPECT_NE(-1, strAudio.Find(_T("|1 s|"))) << (LPCTSTR)strAudio;
    CloseSheet(hSheet);
}

TEST_F(FileInfoTest, DataFileShowsItsTypeSizeAndAttributes)
{
    AddDataFolder();
    HWND hTree = FindDescendant(m_hMain, _T("SysTreeView32"));
    // Data Disc, its data track, then the added folder.
    HTREEITEM hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < 2 && hItem != NULL; ++i) {
        ::SendMessage(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hItem);
        hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
    }
    ASSERT_TRUE(hItem != NULL);
    ::SendMessage(hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
    HWND hSheet = OpenSheet(0, "README.TXT");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    EXPECT_EQ(1, (int)::SendMessage((HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0));
    CString strGeneral = ShowPage(hSheet, 0, "README.TXT", _T("fileinfo_data_general"));
    CString strSize;
    strSize.Format(_T("|%d bytes|"), (int)strlen(kFileText));
    EXPECT_NE(-1, strGeneral.Find(_T("|File|"))) << (LPCTSTR)strGeneral;
    EXPECT_NE(-1, strGeneral.Find(strSize)) << (LPCTSTR)strGeneral;
    CloseSheet(hSheet);
}

TEST_F(FileInfoTest, MpegTrackShowsItsStreamFacts)
{
    // A Video CD stream of three and a half seconds, 352 x 240 pictures at 29.97 a second, made at
    // build time.
    const CString strMade = StageFolder() + _T("\\..\\tests\\plenar_app\\vcd-ntsc.mpg");
    ASSERT_TRUE(::CopyFile(strMade, m_folder.Path(_T("clip.mpg")), FALSE)) << (LPCTSTR)strMade;
    AddFile(kCmdInsertVideoFile, _T("clip.mpg"));
    HWND hSheet = OpenSheet(0, "clip.mpg");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    CString strVideo = ShowPage(hSheet, 1, "Picture size", _T("fileinfo_mpeg_video"));
    EXPECT_NE(-1, strVideo.Find(_T("Picture size: 352 x 240 (NTSC)"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("Frame rate: 29.97Hz"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("Clock: 90kHz"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("|3 s|"))) << (LPCTSTR)strVideo;
    // The preview page plays the stream in its picture area (a 352 x 240 picture is larger than
    // the area, so it is scaled down and centred); Play is off while it plays.
    HWND hTabs = (HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0);
    ASSERT_EQ(3, (int)::SendMessage(hTabs, TCM_GETITEMCOUNT, 0, 0)) << "no preview page";
    ShowPage(hSheet, 2, "Play", _T("fileinfo_mpeg_preview_start"));
    HWND hPage = NULL;
    ASSERT_TRUE(WaitUntil("the preview page as the sheet's current page", [&] {
        hPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && ::GetDlgItem(hPage, 1369) != NULL;
    }));
    HWND hArea = ::GetDlgItem(hPage, 1369);
    HWND hMovie = NULL;
    ASSERT_TRUE(WaitUntil("the picture window in the area", [&] { return (hMovie = ::GetWindow(hArea, GW_CHILD)) != NULL; }));
    CRect rcArea, rcMovie;
    ::GetClientRect(hArea, &rcArea);
    ::GetWindowRect(hMovie, &rcMovie);
    ::MapWindowPoints(NULL, hArea, (LPPOINT)&rcMovie, 2);
    EXPECT_TRUE(rcMovie.left == 0 || rcMovie.top == 0) << rcMovie.left << "," << rcMovie.top;
    EXPECT_NEAR(rcArea.Width() - rcMovie.right, rcMovie.left, 1);
    EXPECT_NEAR(rcArea.Height() - rcMovie.bottom, rcMovie.top, 1);
    EXPECT_TRUE(WaitUntil("Play off while the stream plays", [&] { return !::IsWindowEnabled(::GetDlgItem(hPage, 1021)); }));
    // The picture a second and a half into the stream.
    ::Sleep(1500);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSheet, _T("fileinfo_mpeg_preview_playing")));
    CloseSheet(hSheet);
}

const UINT kCmdOptionsTracks = 33327;
const int kWriteTestBox = 2504;
const int kDataDepth = 1134;
const int kDataMode = 1061;
const int kDataVolumeId = 1375;
const int kTrackCopyPermit = 1052;
const int kPause2Min = 1055;
const int kPause2Sec = 1056;
const int kPause2Frame = 1057;

// The cue sheet's "INDEX nn mm:ss:ff" of a track as a sector number, -1 when it is missing.
long CueIndex(const std::string& cue, int nTrack, int nIndex)
{
    char szTrack[16], szIndex[16];
    sprintf(szTrack, "TRACK %02d", nTrack);
    sprintf(szIndex, "INDEX %02d ", nIndex);
    size_t at = cue.find(szTrack);
    if (at == std::string::npos)
        return -1;
    size_t next = cue.find("TRACK ", at + 8);
    size_t index = cue.find(szIndex, at);
    unsigned m = 0, s = 0, f = 0;
    if (index == std::string::npos || (next != std::string::npos && index > next) ||
        sscanf(cue.c_str() + index + 9, "%u:%u:%u", &m, &s, &f) != 3)
        return -1;
    return (long)((m * 60 + s) * 75 + f);
}

// The track rows of cd-info's listing whose first field is the track number, as text.
std::string TrackRow(const std::string& info, int nTrack)
{
    char szStart[8];
    sprintf(szStart, "%3d: ", nTrack);
    size_t at = info.find(szStart);
    if (at == std::string::npos)
        return std::string();
    return info.substr(at, info.find('\n', at) - at);
}

// Options changed in the running program's options sheets and then seen on the written disc:
// the write page gives disc at once on this recorder (the disc is closed and the audio track
// takes the second pause), the data page the depth limit, data mode 2, copy permission and
// the volume label of new layouts, the audio page copy permission and the pause.
class WriteOptionsTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        // Copy permission and the depth limit are edited with the detail option.
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        DWORD dwOne = 1;
        ::RegSetValueEx(hKey, _T("DetailOption"), 0, REG_DWORD, (const BYTE*)&dwOne, sizeof(dwOne));
        ::RegCloseKey(hKey);
        // Three folder levels below the chosen folder.
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1")), NULL);
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1\\LEVEL2")), NULL);
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1\\LEVEL2\\LEVEL3")), NULL);
        WriteTextFile(m_folder.Path(_T("src\\LEVEL1\\LEVEL2\\LEVEL3\\DEEP.TXT")), _T("deep"));
    }

    HWND CurrentPage(HWND hSheet) { return (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

    // The medium's state file, read again while the recorder rewrites it.
    std::string MediumState()
    {
        std::string medium;
        WaitUntil("the medium's state", [&] { return !(medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")))).empty(); },
                  2000);
        return medium;
    }

    HWND OpenTrackOptions()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsTracks, 0);
        HWND hSheet = WaitForDialogWith(m_hProcess, kDataDepth);
        if (hSheet != NULL)
            WaitForPainted(hSheet);
        return hSheet;
    }

    void CloseSheet(HWND hSheet, LPCTSTR pszShot)
    {
        SaveScreenshot(hSheet, pszShot);
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        ASSERT_TRUE(WaitUntilGone(hSheet)) << "the sheet stayed: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        // The main window is drawn again once the program has taken the sheet's settings.
        WaitForPainted(m_hMain);
    }

    void SetText(HWND hPage, int nId, LPCTSTR pszText)
    {
        ASSERT_TRUE(::GetDlgItem(hPage, nId) != NULL) << nId;
        ::SetDlgItemText(hPage, nId, pszText);
    }

    void Check(HWND hPage, int nId)
    {
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, nId))) << "control " << nId << " is disabled";
        ::SendDlgItemMessage(hPage, nId, BM_SETCHECK, BST_CHECKED, 0);
    }
};

TEST_F(WriteOptionsTest, OptionsOfTheSheetsAreOnTheWrittenDisc)
{
    // The write page decides the write mode from the recorder: disc at once.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
    HWND hWritePage = WaitForDialogWith(m_hProcess, kWriteTestBox);
    ASSERT_TRUE(hWritePage != NULL) << "no write options";
    ASSERT_TRUE(WaitForPainted(hWritePage));
    PressButton(hWritePage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hWritePage));

    // The volume label of new layouts; new audio tracks with copy permission behind a pause of
    // three seconds.
    HWND hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    SetText(CurrentPage(hSheet), kDataVolumeId, _T("OPTIONS_DISC"));
    ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
    HWND hPage = CurrentPage(hSheet);
    Check(hPage, kTrackCopyPermit);
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hPage, kPause2Sec))) << "no second pause at disc at once";
    SetText(hPage, kPause2Min, _T("0"));
    SetText(hPage, kPause2Sec, _T("3"));
    SetText(hPage, kPause2Frame, _T("0"));
    CloseSheet(hSheet, _T("write_options_tracks"));
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));

    // A depth limit the folders exceed: the layout marks them and the write is refused.
    hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    SetText(CurrentPage(hSheet), kDataDepth, _T("2"));
    CloseSheet(hSheet, _T("write_options_depth"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    // The marks come with the same message as the refusal; nothing else may follow.
    int nDepthMessages = 0;
    for (HWND hMessage; (hMessage = WaitForDialog(m_hProcess, NULL, 3000)) != NULL;) {
        CString strTexts = DialogTexts(hMessage);
        ASSERT_NE(-1, strTexts.Find(_T("lie deeper"))) << "the write went on: " << (LPCTSTR)strTexts;
        PressButton(hMessage, IDOK);
        ASSERT_TRUE(WaitUntilGone(hMessage));
        ++nDepthMessages;
    }
    EXPECT_GE(nDepthMessages, 1);
    EXPECT_NE(std::string::npos, MediumState().find("State=Blank"));

    // The data track in mode 2 with copy permission and room for the folders.
    hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    hPage = CurrentPage(hSheet);
    SetText(hPage, kDataDepth, _T("8"));
    Check(hPage, kTrackCopyPermit);
    ::SendDlgItemMessage(hPage, kDataMode, CB_SETCURSEL, 1, 0);
    ::SendMessage(hPage, WM_COMMAND, MAKEWPARAM(kDataMode, CBN_SELCHANGE), (LPARAM)::GetDlgItem(hPage, kDataMode));
    CloseSheet(hSheet, _T("write_options_data"));
    Write();
    if (HasFatalFailure())
        return;

    // Disc at once closed the disc.
    std::string medium = MediumState();
    EXPECT_NE(std::string::npos, medium.find("State=Closed")) << medium;
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("XA", tracks[0].type) << info;
    EXPECT_EQ("audio", tracks[1].type) << info;
    EXPECT_NE(std::string::npos, TrackRow(info, 1).find("yes")) << info;
    EXPECT_NE(std::string::npos, TrackRow(info, 2).find("yes")) << info;
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_EQ(225, CueIndex(cue, 2, 1) - CueIndex(cue, 2, 0)) << cue;
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].nLsn, m_first.size(), 2352)));

    std::string header;
    {
        CdUserImage image((LPCTSTR)m_folder.Path(_T("Medium1")));
        header = RunHost("/usr/bin/isoinfo -d -i " + QuotedUnixPath(image.Path().c_str()), m_folder.Path(_T("isoinfo-d.txt")));
    }
    EXPECT_NE(std::string::npos, header.find("Volume id: OPTIONS_DISC")) << header;
    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("DEEP.TXT")) << listing;
}

// A portable recorder discharging at 30 %, with the recording panel switched off: the engine
// asks before writing and the battery warning comes before anything is written.
class WriteStepsTest : public DiscWriteTest
{
protected:
    CString RecorderExtra() override { return _T("Battery=2 30 100\r\n"); }
    void BeforeStart() override
    {
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        DWORD dwZero = 0;
        ::RegSetValueEx(hKey, _T("RecordingPnl"), 0, REG_DWORD, (const BYTE*)&dwZero, sizeof(dwZero));
        ::RegCloseKey(hKey);
    }

    std::string Medium() { return ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini"))); }
};

TEST_F(WriteStepsTest, EngineQuestionAndBatteryWarningComeBeforeAnythingIsWritten)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    // No to the engine's question: no confirmation follows.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, "start writing");
    ASSERT_TRUE(hQuestion != NULL) << "no question: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hQuestion, IDNO);
    ASSERT_TRUE(WaitUntilGone(hQuestion));
    HWND hNext = WaitForDialog(m_hProcess, NULL, 1500);
    EXPECT_TRUE(hNext == NULL) << (LPCTSTR)DialogTexts(hNext);

    // Yes, then the confirmation, then the battery warning; Cancel leaves the disc blank.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    hQuestion = WaitForDialog(m_hProcess, "start writing");
    ASSERT_TRUE(hQuestion != NULL) << "no question the second time";
    PressButton(hQuestion, IDYES);
    HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hConfirm != NULL) << "no confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hConfirm, kPromptFirst);
    HWND hBattery = WaitForDialog(m_hProcess, "battery may run out");
    ASSERT_TRUE(hBattery != NULL) << "no battery warning: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hBattery, _T("write_battery_warning")));
    PressButton(hBattery, 1362);
    ASSERT_TRUE(WaitUntilGone(hBattery));
    hNext = WaitForDialog(m_hProcess, NULL, 1500);
    EXPECT_TRUE(hNext == NULL) << (LPCTSTR)DialogTexts(hNext);
    EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << Medium();
    EXPECT_TRUE(::IsWindowEnabled(m_hMain));

    // The layout stayed: going on despite the warning writes it.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    hQuestion = WaitForDialog(m_hProcess, "start writing");
    ASSERT_TRUE(hQuestion != NULL) << "no question the third time";
    PressButton(hQuestion, IDYES);
    hConfirm = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hConfirm != NULL);
    PressButton(hConfirm, kPromptFirst);
    hBattery = WaitForDialog(m_hProcess, "battery may run out");
    ASSERT_TRUE(hBattery != NULL);
    PressButton(hBattery, kPromptFirst);
    HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
    ASSERT_TRUE(hDone != NULL) << "the write did not end";
    PressButton(hDone, IDOK);
    std::vector<ListedTrack> tracks = TrackList(CdInfo());
    ASSERT_EQ(1u, tracks.size());
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].nLsn, m_first.size(), 2352)));
}

// Test write chosen on the write page: the test pass, then the write with the same cue sheet.
TEST_F(WriteOptionsTest, TestWriteIsFollowedByTheWriteOfTheSameLayout)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
    HWND hWritePage = WaitForDialogWith(m_hProcess, kWriteTestBox);
    ASSERT_TRUE(hWritePage != NULL) << "no write options";
    ASSERT_TRUE(WaitForPainted(hWritePage));
    HWND hPage = CurrentPage(hWritePage);
    Check(hPage, kWriteTestBox);
    PressButton(hWritePage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hWritePage));
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hConfirm = WaitForDialog(m_hProcess, "only simulates");
    ASSERT_TRUE(hConfirm != NULL) << "no test-write confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hConfirm, kPromptFirst);
    HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
    ASSERT_TRUE(hDone != NULL) << "the write did not end";
    PressButton(hDone, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDone));
    std::string info = CdInfo();
    std::vector<ListedTrack> tracks = TrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].nLsn, m_first.size(), 2352)));
    EXPECT_NE(std::string::npos, MediumState().find("State=Closed"));
}

namespace
{
const UINT kMsgUpdateBattery = WM_USER + 59;
const UINT kCmdDeviceList = 33324;
const int kReportText = 1145;
}

// The battery of the portable recorder is asked for at most every five seconds, and not while a
// dialog that talks to the drive is open; the answer shows nowhere.
TEST_F(WriteStepsTest, BatteryIsAskedAtMostEveryFiveSecondsAndNotUnderARecorderDialog)
{
    const CString strCount = m_folder.Path(_T("Medium1\\Battery.ini"));
    auto queries = [&]() { return (int)::GetPrivateProfileInt(_T("Battery"), _T("Queries"), 0, strCount); };
    EXPECT_EQ(0, queries());
    EXPECT_EQ(0, (int)::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0));
    EXPECT_EQ(1, queries());
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(1, queries()) << "asked again at once";

    ::PostMessage(m_hMain, WM_COMMAND, kCmdDeviceList, 0);
    HWND hList = WaitForDialog(m_hProcess, NULL);
    ASSERT_TRUE(hList != NULL) << "no device list";
    // Past the five seconds: only the open dialog keeps the battery from being asked.
    ::Sleep(5500);
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(1, queries()) << "asked while the device list was open";
    PressButton(hList, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hList));
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(2, queries());
    HWND hShown = WaitForDialog(m_hProcess, NULL, 1000);
    EXPECT_TRUE(hShown == NULL) << (LPCTSTR)DialogTexts(hShown);
}

// Test write on the portable recorder: the battery is checked again after the test passed.
// Dropping the write there ends it as written by the test alone: the disc stays blank and the
// same layout can be written at once.
class TestWriteBatteryTest : public WriteStepsTest
{
protected:
    void BeforeStart() override
    {
        WriteStepsTest::BeforeStart();
        SetProfileValue(_T("TestWrite"), 1);
    }

    // Write question, test confirmation and the battery warning before the test; then the
    // battery warning after it, answered with the button.
    void TestAndAnswerBattery(int nAnswer)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
        HWND hQuestion = WaitForDialog(m_hProcess, "start writing");
        ASSERT_TRUE(hQuestion != NULL) << "no question: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        PressButton(hQuestion, IDYES);
        HWND hConfirm = WaitForDialog(m_hProcess, "only simulates");
        ASSERT_TRUE(hConfirm != NULL) << "no test confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        PressButton(hConfirm, kPromptFirst);
        HWND hBattery = WaitForDialog(m_hProcess, "battery may run out");
        ASSERT_TRUE(hBattery != NULL) << "no battery warning before the test";
        PressButton(hBattery, kPromptFirst);
        ASSERT_TRUE(WaitUntilGone(hBattery));
        hBattery = WaitForDialog(m_hProcess, "battery may run out", 60000);
        ASSERT_TRUE(hBattery != NULL) << "no battery warning after the test: "
                                      << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << "written before the test ended";
        PressButton(hBattery, nAnswer);
        ASSERT_TRUE(WaitUntilGone(hBattery));
        HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
        ASSERT_TRUE(hDone != NULL) << "the write did not end";
        PressButton(hDone, IDOK);
        ASSERT_TRUE(WaitUntilGone(hDone));
    }
};

TEST_F(TestWriteBatteryTest, WriteDroppedAfterThePassedTestLeavesTheDiscBlankAndTheLayout)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    TestAndAnswerBattery(1362);
    if (HasFatalFailure())
        return;
    EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << Medium();
    EXPECT_NE(std::string::npos, Medium().find("Tray=Closed")) << "ejected after a test";
    // A closing dialog hides itself before it gives its owner back.
    EXPECT_TRUE(WaitUntil("the main window enabled", [&] { return ::IsWindowEnabled(m_hMain) != FALSE; }))
        << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    // Nothing was written: the layout stays on screen, no question to give it up.
    HWND hDiscard = WaitForDialog(m_hProcess, "discard", 1500);
    ASSERT_TRUE(hDiscard == NULL) << (LPCTSTR)DialogTexts(hDiscard);
    // The button pane gives its write and add buttons back.
    const int kPaneButtons[] = {kPaneWrite, kPaneAdd};
    for (int nId : kPaneButtons) {
        HWND hButton = FindDescendantById(m_hMain, nId);
        ASSERT_TRUE(hButton != NULL) << nId;
        EXPECT_TRUE(WaitUntil("the button enabled", [&] { return ::IsWindowEnabled(hButton) != FALSE; })) << nId;
    }
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("write_dropped_layout_kept")));

    // Going on despite the warning writes the same layout after its test.
    TestAndAnswerBattery(kPromptFirst);
    if (HasFatalFailure())
        return;
    EXPECT_NE(std::string::npos, Medium().find("State=Closed")) << Medium();
    std::vector<ListedTrack> tracks = TrackList(CdInfo());
    ASSERT_EQ(1u, tracks.size());
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].nLsn, m_first.size(), 2352)));
}

// A data disc written fast: the engine reads the data track on the fly only when the recorder
// protects against buffer under-runs; slower writes always read on the fly.
class OnTheFlyWriteTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        SetProfileValue(_T("DetailOption"), 1);
        SetProfileValue(_T("OnTheFly"), 1);
    }

    // The log window's whole text.
    std::string LogText()
    {
        HWND hLog = WaitForDialogWith(m_hProcess, kReportText, 5000);
        if (hLog == NULL)
            return std::string();
        std::vector<TCHAR> text(65536, 0);
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(FindDescendantById(hLog, kReportText), WM_GETTEXT, text.size(), (LPARAM)text.data(),
                             SMTO_ABORTIFHUNG, 5000, &dwResult);
        return std::string(text.data());
    }
};

TEST_F(OnTheFlyWriteTest, FastWritesReadOnTheFlyOnlyUnderBufferUnderRunProtection)
{
    struct Case {
        LPCTSTR pszProtection;
        DWORD dwSpeed;
        const char* pszHow;
    } cases[] = {
        {_T("BufferUnderrun=0\r\n"), 16, "written from its image"},
        {_T("BufferUnderrun=1\r\n"), 16, "written on the fly"},
        {_T("BufferUnderrun=0\r\n"), 8, "written on the fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHow);
        Stop();
        WriteRecorder(CString(_T("CD-R Speeds=8, 16\r\n")) + c.pszProtection);
        SetProfileValue(_T("WriteSpeed"), c.dwSpeed);
        Start();
        if (HasFatalFailure())
            return;
        AddDataFolder();
        Write();
        if (HasFatalFailure())
            return;
        std::string log = LogText();
        EXPECT_NE(std::string::npos, log.find(c.pszHow)) << log;
        std::string listing = IsoInfo(0);
        EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
    }
}

// A data layout written onto DVDs: the write mode the profile and the DVD options choose leaves
// the disc as that kind of recording does; isoinfo and xorriso read the data from the image.
class DvdWriteModeTest : public DiscWriteTest
{
};

TEST_F(DvdWriteModeTest, WriteModeOfTheDvdDecidesHowTheDiscIsLeft)
{
    struct Case {
        LPCTSTR pszKind;
        DWORD dwDvdrAppendable;
        DWORD dwRestrictedOverwrite;
        const char* pszState;
        const char* pszProfile;  // "" for the kind's own
    } cases[] = {
        {_T("DVD-R"), 0, 0, "State=Closed", ""},              // disc at once
        {_T("DVD-R"), 1, 0, "State=Appendable", ""},          // incremental, another session can follow
        {_T("DVD-RW"), 0, 1, "State=Appendable", "Profile=19"},  // formatted for restricted overwrite
        {_T("DVD-RAM"), 0, 0, "State=Appendable", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((LPCSTR)CString(c.pszKind));
        Stop();
        WriteRecorder(_T("ReadsDvd=1\r\n"), _T("CD-R, DVD-R, DVD-RW, DVD-RAM"), c.pszKind);
        SetProfileValue(_T("DvdrAppendable"), c.dwDvdrAppendable);
        SetProfileValue(_T("DvdrwAppendable"), c.dwRestrictedOverwrite);
        SetProfileValue(_T("RestrictedOverwrite"), c.dwRestrictedOverwrite);
        Start();
        if (HasFatalFailure())
            return;
        AddDataFolder();
        Write();
        if (HasFatalFailure())
            return;
        std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
        EXPECT_NE(std::string::npos, medium.find(c.pszState)) << medium;
        EXPECT_EQ(*c.pszProfile != 0, medium.find("Profile=") != std::string::npos) << medium;
        if (*c.pszProfile != 0) {
            EXPECT_NE(std::string::npos, medium.find(c.pszProfile)) << medium;
        }
        CdUserImage userImage((LPCTSTR)m_folder.Path(_T("Medium1")));
        const std::string image = QuotedUnixPath(userImage.Path().c_str());
        std::string listing = RunHost("/usr/bin/isoinfo -l -i " + image, m_folder.Path(_T("isoinfo.txt")));
        EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
        std::string toc = RunHost("/usr/bin/xorriso -indev " + image + " -toc -find / -name README.TXT",
                                  m_folder.Path(_T("xorriso.txt")));
        EXPECT_NE(std::string::npos, toc.find("ISO session")) << toc;
        EXPECT_NE(std::string::npos, toc.find("/README.TXT")) << toc;
    }
}

// A data layout on a DVD, which the program switches to UDF: the disc holds UDF 1.02 with the
// long and accented names (udfinfo, 7z and a check of every descriptor tag read it, 7z extracts
// the files as they were), and an ISO 9660 part of conforming names for readers without UDF.
TEST_F(DvdWriteModeTest, UdfDvdHoldsTheLongNamesThatOutsideReadersTake)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    Stop();
    const CString strAccented = _T("caf\xE9 r\xE9sum\xE9.txt");
    const CString strLong = _T("Quarterly report of the second half of the year, with all figures.pdf");
    ::CreateDirectory(m_folder.Path(_T("src\\Reports 2024")), NULL);
    std::string accented, report;
    for (int i = 0; i < 5000; ++i)
        accented += (char)(i * 7 + 1);
    for (int i = 0; i < 70000; ++i)
        report += (char)(i * 11 + i / 4096);
    WriteBytes(m_folder.Path(_T("src\\") + strAccented), accented);
    WriteBytes(m_folder.Path(_T("src\\Reports 2024\\") + strLong), report);
    WriteRecorder(_T("ReadsDvd=1\r\n"), _T("CD-R, DVD+R"), _T("DVD+R"));
    Start();
    if (HasFatalFailure())
        return;
    AddDataFolder();
    Write();
    if (HasFatalFailure())
        return;

    const std::string image = ReadBytes(m_folder.Path(_T("Medium1\\Disc.img")));
    UdfVolumeFacts facts = CheckUdfVolume(image);
    std::string faults;
    for (const std::string& fault : facts.faults)
        faults += fault + "\n";
    EXPECT_TRUE(facts.faults.empty()) << faults;
    EXPECT_EQ(0x0102, facts.revision);
    EXPECT_EQ("MYDATA", facts.logicalVolume);
    const std::string accentedPath = "/src/caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9.txt";
    const std::string reportPath = "/src/Reports 2024/" + std::string((LPCSTR)strLong);
    EXPECT_TRUE(facts.files[accentedPath] == accented) << accentedPath;
    EXPECT_TRUE(facts.files[reportPath] == report) << reportPath;
    EXPECT_EQ(kFileText, facts.files["/src/README.TXT"]);

    const std::string quoted = QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.img")));
    const std::string udfinfo = RunHost("LC_ALL=C.UTF-8 /usr/bin/udfinfo " + quoted, m_folder.Path(_T("udfinfo.txt")));
    EXPECT_NE(std::string::npos, udfinfo.find("udfrev=1.02")) << udfinfo;
    EXPECT_NE(std::string::npos, udfinfo.find("numfiles=3")) << udfinfo;
    const std::string listing = RunHost("LC_ALL=C.UTF-8 /usr/bin/7z l " + quoted, m_folder.Path(_T("7z.txt")));
    EXPECT_NE(std::string::npos, listing.find(accentedPath.substr(1))) << listing;
    EXPECT_NE(std::string::npos, listing.find(reportPath.substr(1))) << listing;
    RunHost("LC_ALL=C.UTF-8 /usr/bin/7z x -y -o" + QuotedUnixPath(m_folder.Path(_T("extracted"))) + " " + quoted,
            m_folder.Path(_T("7z-x.txt")));
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("extracted\\src\\") + strAccented)) == accented);
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("extracted\\src\\Reports 2024\\") + strLong)) == report);

    const std::string primary = RunHost("/usr/bin/isoinfo -l -i " + quoted, m_folder.Path(_T("isoinfo.txt")));
    for (const char* pszName : {"README.TXT;1", "CAF__R_S.TXT;1", "QUARTERL.PDF;1", "REPORTS_"})
        EXPECT_NE(std::string::npos, primary.find(std::string("]  ") + pszName + " ")) << pszName << "\n" << primary;
    EXPECT_EQ(std::string::npos, primary.find("Reports")) << primary;
}
