#include "DiscCopyProgramTest.h"
#include "MediumFile.h"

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

    WriteMediumFile((LPCTSTR)m_folder.Path(_T("Medium1\\Medium.ini")),
                    "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=DVD+RW\r\nState=Blank\r\n");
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
