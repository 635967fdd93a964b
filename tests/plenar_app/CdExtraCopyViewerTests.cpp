// The copy window's CD-TEXT viewer over a CD-Extra source: an audio session, then a data
// session whose ISO 9660 volume (made by the host's ISO tool) holds the "CDPLUS" folder and
// names the album; the viewer lists what the engine read from it.
#include "DiscCopyProgramTest.h"

namespace
{
const int kCopyCdTextButton = 1327;
const int kViewerAlbumTitle = 1392;
const int kViewerAlbumPerformer = 1299;
const int kViewerStatus = 1382;
const int kViewerList = 1078;
const int kAudioSectors = 300;
const int kDataStart = (kAudioSectors + 15) & ~15;

} // namespace

class CdExtraCopyViewerTest : public DiscCopyProgramTest
{
protected:
    // Medium2 becomes a closed CD-Extra disc; FALSE when the host tool made no volume.
    bool MakeCdExtraSource(bool bCdPlus)
    {
        const CString strTree = m_folder.Path(bCdPlus ? _T("extra") : _T("plain"));
        ::CreateDirectory(strTree, NULL);
        WriteTextFile(strTree + _T("\\NOTES.TXT"), _T("notes of the album"));
        if (bCdPlus) {
            ::CreateDirectory(strTree + _T("\\CDPLUS"), NULL);
            WriteTextFile(strTree + _T("\\CDPLUS\\README.TXT"), _T("extra"));
        }
        const CString strIso = strTree + _T(".iso");
        CString strScript;
        strScript.Format(_T("/usr/bin/xorriso -as mkisofs -quiet -V CDX -volset 'Viewer Extra Album' ")
                         _T("-publisher 'Extra Band' -C 0,%d -o '%s' '%s'"),
                         kDataStart, UnixPath((LPCTSTR)strIso).c_str(), UnixPath((LPCTSTR)strTree).c_str());
        RunHost((LPCTSTR)strScript, (LPCTSTR)(strIso + _T(".log")));
        const std::string iso = ReadBytes(strIso);
        if (iso.size() < 20 * 2048)
            return false;
        const int nDataSectors = (int)(iso.size() / 2048);
        std::string raw(size_t(kDataStart) * 2352, '\0');
        for (size_t i = 0; i < size_t(kAudioSectors) * 2352; ++i)
            raw[i] = (char)(i * 7 + i / 2352);
        const std::string image = std::string(size_t(kDataStart) * 2048, '\0') + iso;
        WriteBytes(m_folder.Path(_T("Medium2\\Disc.bin")), CdWithUserData(raw, image));
        CString strMedium;
        strMedium.Format(_T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Closed\r\nSessions=2\r\n")
                         _T("[Session1]\r\nStart=0\r\nLength=%d\r\nComplete=1\r\nTracks=1\r\nTrack1=0 0 %d 0 0 -\r\n")
                         _T("[Session2]\r\nStart=%d\r\nLength=%d\r\nComplete=1\r\nTracks=1\r\nTrack1=1 %d %d %d 4 -\r\n"),
                         kAudioSectors, kAudioSectors, kDataStart, nDataSectors, kDataStart, nDataSectors,
                         kDataStart - kAudioSectors);
        WriteTextFile(m_folder.Path(_T("Medium2\\Medium.ini")), strMedium);
        CString strCue;
        strCue.Format(_T("FILE \"Disc.bin\" BINARY\r\nREM SESSION 01\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n")
                      _T("REM SESSION 02\r\n  TRACK 02 MODE1/2352\r\n    INDEX 01 %02d:%02d:%02d\r\n"),
                      kDataStart / 4500, kDataStart / 75 % 60, kDataStart % 75);
        WriteTextFile(m_folder.Path(_T("Medium2\\Disc.cue")), strCue);
        return true;
    }

    // Opens the copy dialog on the second recorder and its CD-TEXT viewer; the viewer's window.
    HWND OpenViewer(HWND& hCopy)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
        hCopy = WaitForDialog(m_hProcess, "Source drive");
        if (hCopy == NULL)
            return NULL;
        HWND hSources = ::GetDlgItem(hCopy, kCopySource);
        ::SendMessage(hSources, CB_SETCURSEL, 1, 0);
        ::SendMessage(hCopy, WM_COMMAND, MAKEWPARAM(kCopySource, CBN_SELCHANGE), (LPARAM)hSources);
        PressButton(hCopy, kCopyCdTextButton);
        return WaitForDialogWith(m_hProcess, kViewerAlbumTitle);
    }
};

// The album of the data session shows above one row per audio track; a data session without
// the CDPLUS folder is no CD-Extra disc and the viewer says the disc has nothing to show.
TEST_F(CdExtraCopyViewerTest, ViewerShowsTheCdExtraInformationOfTheSource)
{
    struct Case {
        const char* pszName;
        bool bCdPlus;
        const char* pszStatus;
        const char* pszTitle;
        const char* pszPerformer;
        int nRows;
    } const kCases[] = {
        {"CD-Extra", true, "The CD-Extra information of the disc was read.", "Viewer Extra Album", "EXTRA BAND", 1},
        {"no CDPLUS folder", false, "The disc has no CD-TEXT.", "", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(MakeCdExtraSource(c.bCdPlus)) << "the host tool made no volume";
        HWND hCopy = NULL;
        HWND hViewer = OpenViewer(hCopy);
        ASSERT_TRUE(hViewer != NULL) << "no CD-TEXT viewer";
        EXPECT_TRUE(WaitUntil("the viewer's read", [&] { return ControlText(hViewer, kViewerStatus) == c.pszStatus; }))
            << ControlText(hViewer, kViewerStatus);
        EXPECT_EQ(c.pszTitle, ControlText(hViewer, kViewerAlbumTitle));
        EXPECT_EQ(c.pszPerformer, ControlText(hViewer, kViewerAlbumPerformer));
        EXPECT_EQ(c.nRows, (int)::SendMessage(::GetDlgItem(hViewer, kViewerList), LVM_GETITEMCOUNT, 0, 0));
        if (c.bCdPlus)
            SaveScreenshot(hViewer, _T("cd-extra-viewer"));
        PressButton(hViewer, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hViewer));
        PressButton(hCopy, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hCopy));
        EXPECT_TRUE(WaitForShown(m_hMain));
    }
}
