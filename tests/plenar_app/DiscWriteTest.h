// Projects written by the running program onto a virtual CD recorder: the layout is built
// through the program's insertion commands (data folder, WAV files, track image), written
// through the write command, and the disc is then read with outside tools: cd-info lists the
// tracks of the cue sheet the medium leaves, cd-read gives back the audio samples and the
// image's sectors, isoinfo lists the data track's files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <map>
#include <string>
#include <vector>

#include "CdInfoText.h"
#include "CdUserImage.h"

#include "RunningProgramTest.h"

const UINT kCmdInsertWavFiles = 193;
const UINT kCmdInsertTrackImage = 194;
const UINT kCmdInsertVideoFile = 306;
const UINT kCmdOptionsWrite = 33325;
const UINT kCmdOptionsTracks = 33327;
const int kPaneWrite = 1023;
const int kPaneAdd = 2297;
const int kBusyItemName = 1194;
const int kReportText = 1145;
const char kFileText[] = "Disc write test payload 51c0: the data track's file.";

// A 16-bit WAVE file of the given channels and rate; returns its samples as CD audio
// (16-bit stereo: mono samples doubled).
std::string MakeWave(const CString& strPath, WORD wChannels, DWORD dwFrames, unsigned nSeed);

bool SameBytes(const std::string& a, const std::string& b);

// The report of the project's sector checker on a cue sheet; ok: every data sector right.
inline std::string CheckSectors(const CString& strCue, const CString& strOutput, bool* pOk)
{
    const char* pszSource = getenv("FC_SOURCE_DIR");
    std::string report = RunHost(std::string("python3 '") + (pszSource != NULL ? pszSource : "") +
                                     "/tools/check-cd-sectors' " + QuotedUnixPath(strCue) + "; echo \"exit $?\"",
                                 strOutput);
    *pOk = report.find("exit 0") != std::string::npos;
    return report;
}

// The staged program with one virtual CD recorder (track at once and disc at once) holding a
// blank CD-R, and the sources: a folder with one file, two WAV files and a track image.
class DiscWriteTest : public RunningProgramTest
{
protected:
    DiscWriteTest() : RunningProgramTest(_T("discwrite")) {}

    void SetUp() override
    {
        RunningProgramTest::SetUp();
        if (HasFatalFailure())
            return;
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

    // More lines of the recorder's section, and profile values read at the start.
    virtual CString RecorderExtra() { return CString(); }

    // The recorder with the further lines of its section, and a blank disc of the kind in its tray.
    void WriteRecorder(const CString& strExtra, LPCTSTR pszMedia = _T("CD-R, CD-RW"), LPCTSTR pszKind = _T("CD-R"))
    {
        WriteMedium(pszKind);
        ::DeleteFile(m_folder.Path(_T("Medium1\\Disc.img")));
        ::DeleteFile(m_folder.Path(_T("Medium1\\Disc.bin")));
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=") + CString(pszMedia) +
                          _T("\r\nWriteModes=Incremental, DiscAtOnce\r\nMediumFolder=Medium1\r\n") + strExtra);
    }

    virtual void BeforeStart() {}

    int LayoutItems() { return ::LayoutItems(m_hMain); }
    void WaitForAddition(int nItemsBefore, LPCTSTR pszName)
    {
        EXPECT_TRUE(WaitForLayoutChange(m_hProcess, m_hMain, nItemsBefore, pszName));
    }

    void AddFile(UINT nCommand, LPCTSTR pszName)
    {
        const int nItems = LayoutItems();
        AnswerFileCommand(nCommand, pszName);
        if (HasFatalFailure())
            return;
        WaitForAddition(nItems, pszName);
        HWND hMessage = WaitForCommandEnd(m_hProcess, m_hMain);
        ASSERT_TRUE(hMessage == NULL) << "message after adding " << pszName << ": " << (LPCTSTR)DialogTexts(hMessage);
    }

    // Starts the program, adds the data folder and writes it.
    void StartAndWriteDataFolder()
    {
        Start();
        if (HasFatalFailure())
            return;
        AddDataFolder();
        Write();
    }

    // Writes the layout and waits for the end of the write.
    void Write()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
        ASSERT_TRUE(Answer("write the disc now", kPromptFirst));
        ASSERT_TRUE(AwaitWrittenDisc());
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

    std::string m_first, m_second, m_image;
};
