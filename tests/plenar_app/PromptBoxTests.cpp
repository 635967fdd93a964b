// The prompt box and the insert-disc prompt run in the test program with the staged resource
// library; the insert-disc prompt waits on a virtual recorder of the stand-in engine.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "DialogDriver.h"
#include "OvEngine.h"
#include "PlenarAppTestSupport.h"
#include "PromptBox.h"

namespace
{
const char kPromptCaption[] = "Kelto Glimmerton Lite";

// Each step looks the box up again by its caption, because the window exists only while DoModal or
// PromptInsertDisc is running.
HWND Prompt()
{
    return FindThreadDialog(kPromptCaption);
}

// Height of the whole window with caption and frame; the tests compare two heights of the same
// box, so the fixed part cancels out.
int WindowHeight(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return rc.bottom - rc.top;
}

// IsWindowVisible also needs the dialog itself to be shown, and it gives FALSE for a NULL handle.
// A control that is missing from the template therefore counts as hidden here.
bool Visible(HWND hDialog, int nId)
{
    return ::IsWindowVisible(::GetDlgItem(hDialog, nId)) != FALSE;
}

// The staged resource library for the dialogs' templates and texts.
class PromptBoxTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no box is opened without its
    // templates.
    void SetUp() override { ASSERT_TRUE(m_resources.m_hLibrary != NULL); }
    CResourceLibrary m_resources;
};

// One press on a two-button box: the style, the button clicked, the DoModal result it has to give
// and the text expected on the first button.
struct ButtonCase {
    BOOL bYesNo;
    int nButton;
    int nResult;
    const char* pszFirstText;
};

TEST_F(PromptBoxTest, TwoButtonsEndWithOkCancelOrYesNo)
{
    const ButtonCase cases[] = {
        {TRUE, IDC_PROMPT_FIRST, IDYES, "&Yes"},
        {TRUE, IDC_PROMPT_SECOND, IDNO, "&Yes"},
        {FALSE, IDC_PROMPT_FIRST, IDOK, "OK"},
        {FALSE, IDC_PROMPT_SECOND, IDCANCEL, "OK"},
    };
    for (const ButtonCase& c : cases) {
        CString strFirst;
        // Starts as true, so that the test also fails when the step never ran and nothing was
        // looked at.
        bool bOkShown = true;
        DialogDriver driver;
        // The step is queued before DoModal, which blocks until the box ends. It reads the
        // controls first and clicks last, since the click closes the box and the texts could not
        // be read afterwards.
        driver.Step([&] {
            strFirst = ItemText(Prompt(), IDC_PROMPT_FIRST);
            bOkShown = Visible(Prompt(), IDOK) || Visible(Prompt(), IDC_PROMPT_DETAILS_BUTTON);
            PostClick(Prompt(), c.nButton);
        });
        CPromptBox box;
        box.m_bTwoButtons = TRUE;
        box.m_bYesNo = c.bYesNo;
        box.m_strMessage = _T("Two buttons");
        EXPECT_EQ(c.nResult, (int)box.DoModal()) << c.nButton;
        EXPECT_EQ(CString(c.pszFirstText), strFirst);
        EXPECT_FALSE(bOkShown);
    }
}

TEST_F(PromptBoxTest, DetailsButtonGrowsAndShrinksTheBox)
{
    int nCollapsed = 0, nOpen = 0, nClosedAgain = 0;
    CString strMessage, strDetails, strOpenButton, strClosedButton;
    bool bDetailsShown = false, bDetailsHiddenAtStart = false;
    int nStage = 0;
    // The same lambda is queued three times and nStage picks the part to run. Each stage ends with
    // a click whose effect is measured by the next stage, when the box has had time to handle it;
    // the last click is OK and lets DoModal return.
    auto run = [&] {
        HWND hBox = Prompt();
        switch (nStage++) {
        case 0:
            nCollapsed = WindowHeight(hBox);
            strMessage = ItemText(hBox, IDC_PROMPT_MESSAGE);
            bDetailsHiddenAtStart = !Visible(hBox, IDC_PROMPT_DETAILS);
            PostClick(hBox, IDC_PROMPT_DETAILS_BUTTON);
            break;
        case 1:
            nOpen = WindowHeight(hBox);
            bDetailsShown = Visible(hBox, IDC_PROMPT_DETAILS);
            strDetails = ItemText(hBox, IDC_PROMPT_DETAILS);
            strOpenButton = ItemText(hBox, IDC_PROMPT_DETAILS_BUTTON);
            ::RedrawWindow(hBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Screenshot(hBox, "plenar_prompt_details");
            PostClick(hBox, IDC_PROMPT_DETAILS_BUTTON);
            break;
        case 2:
            nClosedAgain = WindowHeight(hBox);
            strClosedButton = ItemText(hBox, IDC_PROMPT_DETAILS_BUTTON);
            PostClick(hBox, IDOK);
            break;
        default:
            break;
        }
    };
    DialogDriver driver;
    for (int i = 0; i < 3; ++i)
        driver.Step(run);
    CPromptBox box;
    box.m_strMessage = _T("The message");
    box.m_strDetails = _T("The details");
    EXPECT_EQ(IDOK, (int)box.DoModal());
    EXPECT_EQ(CString(_T("The message")), strMessage);
    EXPECT_TRUE(bDetailsHiddenAtStart);
    // The margin of 20 pixels asks for a real details area, not a change of a pixel or two.
    EXPECT_GT(nOpen, nCollapsed + 20);
    EXPECT_TRUE(bDetailsShown);
    EXPECT_EQ(CString(_T("The details")), strDetails);
    EXPECT_EQ(CString(_T("<< &Details")), strOpenButton);
    // Closing has to give back exactly the first height, so opening and closing may not add up an
    // error.
    EXPECT_EQ(nCollapsed, nClosedAgain);
    EXPECT_EQ(CString(_T("&Details >>")), strClosedButton);
}

// A window's rectangle in its dialog's client coordinates.
RECT ItemRect(HWND hDialog, int nId)
{
    // MapWindowPoints takes the RECT as two points, hence the count of 2. Client coordinates keep
    // the positions comparable between two boxes that may open at different places on the screen.
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(::GetDlgItem(hDialog, nId), &rc);
    ::MapWindowPoints(NULL, hDialog, (LPPOINT)&rc, 2);
    return rc;
}

// The message takes the height of its text: a short one leaves no empty band above the
// buttons, a long one is shown whole and pushes the buttons down.
TEST_F(PromptBoxTest, MessageTakesItsTextsHeightAndTheButtonsFollowIt)
{
    const CString strLong = _T("The first line of a long message that the box has to show whole, ")
                            _T("a second sentence that wraps onto further lines, a third one, a fourth one and ")
                            _T("a fifth one, so that five or six lines are needed, and then a last sentence that ")
                            _T("makes sure of it.");
    // The measurements are copied out of each box, because both boxes are gone by the time they
    // are compared. Index 0 is the short message, index 1 the long one.
    struct Seen {
        int nHeight;
        RECT rcMessage, rcIcon, rcFirst;
    } seen[2] = {};
    const CString strMessages[2] = {_T("One short line."), strLong};
    for (int i = 0; i < 2; ++i) {
        DialogDriver driver;
        // Capturing i by reference works because DoModal runs the steps within the same turn of
        // the loop.
        driver.Step([&] {
            HWND hBox = Prompt();
            seen[i].nHeight = WindowHeight(hBox);
            seen[i].rcMessage = ItemRect(hBox, IDC_PROMPT_MESSAGE);
            seen[i].rcIcon = ItemRect(hBox, IDC_PROMPT_ICON);
            seen[i].rcFirst = ItemRect(hBox, IDC_PROMPT_FIRST);
        });
        // A tick later the box has shown and painted.
        driver.Step([&] {
            HWND hBox = Prompt();
            ::RedrawWindow(hBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Screenshot(hBox, i == 0 ? "plenar_prompt_short" : "plenar_prompt_long");
            PostClick(hBox, IDC_PROMPT_FIRST);
        });
        CPromptBox box;
        box.m_bTwoButtons = TRUE;
        box.m_strMessage = strMessages[i];
        EXPECT_EQ(IDOK, (int)box.DoModal());
    }
    // The short message reaches down to the icon, the buttons follow a small gap below.
    EXPECT_EQ(seen[0].rcIcon.bottom, seen[0].rcMessage.bottom);
    // Together with the next check this bounds the gap between message and buttons to 0 to 16
    // pixels.
    EXPECT_GE(seen[0].rcFirst.top, seen[0].rcMessage.bottom);
    EXPECT_LE(seen[0].rcFirst.top - seen[0].rcMessage.bottom, 16) << "an empty band above the buttons";
    // The long one holds its five lines or more; the box grows by as much as the message.
    EXPECT_GE(seen[1].rcMessage.bottom - seen[1].rcMessage.top, 5 * 12);
    // Both messages are compared by their lower edge: if it moves from 60 down to 110, the window
    // has to be exactly 50 pixels higher.
    EXPECT_EQ(seen[1].rcMessage.bottom - seen[0].rcMessage.bottom, seen[1].nHeight - seen[0].nHeight);
    // The gap between message and buttons has to be the same for both texts, so the buttons move
    // by the same distance as the message's lower edge.
    EXPECT_EQ(seen[1].rcFirst.top - seen[1].rcMessage.bottom, seen[0].rcFirst.top - seen[0].rcMessage.bottom);
}

// One virtual CD recorder beside the test program's engine, its tray closed and empty.
class InsertDiscTest : public PromptBoxTest
{
protected:
    // The medium and recorder files are written first and the engine is restarted after them, so
    // that it starts with the one virtual recorder in place. The recorder selected here goes into
    // the application's state, where TearDown resets it.
    void SetUp() override
    {
        PromptBoxTest::SetUp();
        TCHAR szPath[MAX_PATH] = {0};
        ::GetModuleFileName(::GetModuleHandle(_T("OVENGINE.dll")), szPath, MAX_PATH);
        m_strEngineFolder = szPath;
        // Cuts behind the last backslash and keeps it: "C:\t\OVENGINE.dll" becomes "C:\t\", to
        // which file names are appended directly.
        m_strEngineFolder = m_strEngineFolder.Left(m_strEngineFolder.ReverseFind('\\') + 1);
        ::CreateDirectory(m_strEngineFolder + _T("promptmedium"), NULL);
        SetMedium(_T("Tray=Closed\r\nLoaded=0\r\n"));
        // MediumFolder has to name the folder created above, because SetMedium changes the disc
        // through the Medium.ini in it.
        WriteTextFile(m_strEngineFolder + _T("VirtualRecorders.ini"),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nMediumFolder=promptmedium\r\n"));
        OveEnd();
        ASSERT_EQ(0, OveInit());
        int nCount = 0;
        _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
        // The two calls report success differently: OveInit with 0, the search with a value other
        // than 0.
        ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
        ASSERT_EQ(1, nCount);
        TestApp().m_state.m_nRecorder = OveSelectRecorder(&records[0]);
        ASSERT_NE(OV_NO_RECORDER, TestApp().m_state.m_nRecorder);
    }
    // Drops the recorder number before the engine ends. The files go before their folder, as
    // RemoveDirectory takes only an empty one.
    void TearDown() override
    {
        TestApp().m_state.m_nRecorder = OV_NO_RECORDER;
        OveEnd();
        ::DeleteFile(m_strEngineFolder + _T("VirtualRecorders.ini"));
        ::DeleteFile(MediumFile());
        ::RemoveDirectory(m_strEngineFolder + _T("promptmedium"));
        PromptBoxTest::TearDown();
    }
    CString MediumFile() const { return m_strEngineFolder + _T("promptmedium\\Medium.ini"); }
    // Puts the section header in front, so callers pass only the key lines, each with its line
    // end.
    void SetMedium(LPCTSTR pszState) { WriteTextFile(MediumFile(), CString(_T("[Medium]\r\n")) + pszState); }

    CString m_strEngineFolder;
};

TEST_F(InsertDiscTest, EndsByItselfWhenADiscArrives)
{
    bool bEjectInPlace = false, bFirstHidden = false, bSecondShown = false, bCancelLast = false;
    int nStage = 0;
    DWORD dwInserted = 0, dwEnded = 0;
    auto run = [&] {
        HWND hBox = Prompt();
        // The counter runs from 0, so the ninth step does the work and the others return at once.
        // During the first eight the drive stays empty and the prompt has to stay open.
        if (nStage++ != 8)
            return;
        RECT rcEject, rcDetails;
        ::GetWindowRect(::GetDlgItem(hBox, IDC_PROMPT_EJECT), &rcEject);
        ::GetWindowRect(::GetDlgItem(hBox, IDC_PROMPT_DETAILS_BUTTON2), &rcDetails);
        // The two buttons share one place: the tray button is visible, the details button hidden,
        // and their screen rectangles are equal.
        bEjectInPlace = Visible(hBox, IDC_PROMPT_EJECT) && !Visible(hBox, IDC_PROMPT_DETAILS_BUTTON2) &&
                        ::EqualRect(&rcEject, &rcDetails);
        bFirstHidden = !Visible(hBox, IDC_PROMPT_FIRST);
        bSecondShown = Visible(hBox, IDC_PROMPT_SECOND);
        // The tray button first, Cancel last and rightmost.
        bCancelLast = ItemRect(hBox, IDC_PROMPT_EJECT).right < ItemRect(hBox, IDC_PROMPT_SECOND).left &&
                      ItemRect(hBox, IDC_PROMPT_SECOND).right > ItemRect(hBox, IDC_PROMPT_DETAILS_BUTTON2).right;
        ::RedrawWindow(hBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Screenshot(hBox, "plenar_insert_disc");
        // The disc is "inserted" by rewriting the medium file. No step clicks a button, so only
        // the prompt's own watch on the drive can end it.
        SetMedium(_T("Tray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
        dwInserted = ::GetTickCount();
    };
    DialogDriver driver;
    // Far more steps than the nine that are needed; the later ones only count on.
    for (int i = 0; i < 400; ++i)
        driver.Step(run);
    EXPECT_EQ(1, PromptInsertDisc(_T("Insert a blank disc."), 0, 0, NULL, FALSE, TRUE));
    dwEnded = ::GetTickCount();
    EXPECT_TRUE(bEjectInPlace) << "the tray button takes the details button's place";
    EXPECT_TRUE(bFirstHidden);
    EXPECT_TRUE(bSecondShown);
    EXPECT_TRUE(bCancelLast);
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, or 512 ms.
    EXPECT_LT(dwEnded - dwInserted, 3000u);
}

TEST_F(InsertDiscTest, GivingUpEndsWithTwoAndEmptyDetailsStayCollapsed)
{
    int nHeightEmpty = 0, nHeightWithDetails = 0;
    CString strDetails;
    DialogDriver driver;
    driver.Step([&] {
        nHeightEmpty = WindowHeight(Prompt());
        PostClick(Prompt(), IDC_PROMPT_SECOND);
    });
    // Result 2 stands for giving up through the second button. The empty details text gives the
    // height of the collapsed box, the reference for the second prompt.
    EXPECT_EQ(2, PromptInsertDisc(_T("Insert a disc."), 0x30, 0, _T(""), TRUE, TRUE));
    DialogDriver second;
    second.Step([&] {
        nHeightWithDetails = WindowHeight(Prompt());
        strDetails = ItemText(Prompt(), IDC_PROMPT_DETAILS_MULTI);
        PostClick(Prompt(), IDC_PROMPT_SECOND);
    });
    EXPECT_EQ(2, PromptInsertDisc(_T("Insert a disc."), 0x30, 0, _T("Why"), TRUE, TRUE));
    EXPECT_GT(nHeightEmpty, 0);
    // No step clicks the details button, so the extra height can only come from details that were
    // open from the start.
    EXPECT_GT(nHeightWithDetails, nHeightEmpty + 20) << "details open at start";
    EXPECT_EQ(CString(_T("Why")), strDetails);
}

TEST_F(InsertDiscTest, ADiscInTheDriveEndsAtOnceWithoutAWindow)
{
    // Replaces the empty drive that SetUp prepared, before the prompt is called.
    SetMedium(_T("Tray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
    bool bShown = false;
    DialogDriver driver;
    // Runs only if a window comes up against expectation: it records that and closes the prompt,
    // so the test fails instead of waiting for a click.
    driver.Step([&] {
        bShown = true;
        PostClick(Prompt(), IDC_PROMPT_SECOND);
    });
    EXPECT_EQ(1, PromptInsertDisc(_T("Insert a disc."), 0, 0, NULL, FALSE, FALSE));
    EXPECT_FALSE(bShown);
}

TEST_F(InsertDiscTest, TrayButtonOpensAndClosesTheTray)
{
    CString strAfterFirst, strAfterSecond;
    CString strLabels[3];
    int nStage = 0;
    auto run = [&] {
        HWND hBox = Prompt();
        // The stages that act are ten steps apart; the nine idle ones between them leave time for
        // the tray to move and the label to change.
        switch (nStage++) {
        case 0:
            strLabels[0] = ItemText(hBox, IDC_PROMPT_EJECT);
            PostClick(hBox, IDC_PROMPT_EJECT);
            break;
        case 10:
            // The medium file is read back because the tray's state is kept there, which shows
            // that the recorder was really moved and not just the label.
            strAfterFirst = ReadText(MediumFile());
            strLabels[1] = ItemText(hBox, IDC_PROMPT_EJECT);
            PostClick(hBox, IDC_PROMPT_EJECT);
            break;
        case 20:
            strAfterSecond = ReadText(MediumFile());
            strLabels[2] = ItemText(hBox, IDC_PROMPT_EJECT);
            PostClick(hBox, IDC_PROMPT_SECOND);
            break;
        default:
            break;
        }
    };
    DialogDriver driver;
    // 21 steps cover the stages 0 to 20; the last one presses the second button and ends the
    // prompt with 2.
    for (int i = 0; i < 21; ++i)
        driver.Step(run);
    EXPECT_EQ(2, PromptInsertDisc(_T("Insert a disc."), 0, 0, NULL, FALSE, FALSE));
    EXPECT_NE(-1, strAfterFirst.Find(_T("Tray=Open"))) << (LPCTSTR)strAfterFirst;
    EXPECT_NE(-1, strAfterSecond.Find(_T("Tray=Closed"))) << (LPCTSTR)strAfterSecond;
    // The button says what it does next.
    EXPECT_EQ(CString(_T("Open &Tray")), strLabels[0]);
    EXPECT_EQ(CString(_T("Close &Tray")), strLabels[1]);
    EXPECT_EQ(CString(_T("Open &Tray")), strLabels[2]);
}
}
