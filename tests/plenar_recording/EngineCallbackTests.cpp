// The engine callbacks: progress events to messages, queries to message boxes, error reports
// to report lines, special queries to the main window.
#include <gtest/gtest.h>

#include <string.h>

#include "BuilderScope.h"
#include "EngineCallbacks.h"
#include "OvRecording.h"
#include "PlenarMessages.h"
#include "RecordingTestSupport.h"

namespace {

// Calls the engine callbacks directly and observes where each call ends up. CMessageLog windows
// play the main frame and the progress dialog and record the messages they get, while ScriptedBox
// takes the place of the message box and answers from a queue. The fixture registers all three
// before each test, and its helpers build zeroed records, so fields a test does not name are 0.
// The environment keeps the engine initialised around the whole run.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(0, OveInit()); }
    void TearDown() override { OveEnd(); }
};

::testing::Environment* const g_engine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// A new fixture object exists for each test, but the callbacks keep their windows and message box
// outside it. SetUp must therefore point them at this object's windows every time.
class EngineCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptedBox::Reset();
        SetEngineMessageBox(ScriptedBox::Show);
        RegisterEngineCallbacks(m_main.Handle());
        SetProgressWindow(m_progress.Handle());
    }
    // Takes the scripted box out again, so that it does not stay installed for tests outside this
    // fixture.
    void TearDown() override { SetEngineMessageBox(NULL); }

    int Progress(uint32_t nEvent, uint32_t nValue = 0, const char* pszText = NULL)
    {
        _tagOvProgressEvent event;
        // Zeroing also supplies the terminator: strncpy below copies at most one byte less than
        // szText holds and leaves its last byte alone.
        memset(&event, 0, sizeof(event));
        event.dwCode = nEvent;
        event.dwValue = nValue;
        if (pszText != NULL)
            strncpy(event.szText, pszText, sizeof(event.szText) - 1);
        int nResult = EngineProgressCallback(&event);
        // Pumped before returning, so that messages the callback posted instead of sending are in
        // the logs when a test looks at them.
        m_main.Pump();
        return nResult;
    }
    int ErrorReport(uint32_t nKind, uint32_t nCode, uint32_t nSerial)
    {
        // Sense key 05 sits in byte 2, the additional code 24 in byte 12 and its qualifier 01 in
        // byte 13. The 0xEE bytes that follow are markers which must not appear in the printed
        // dump.
        static const uint8_t sense[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x01, 0xEE, 0xEE};
        static const uint8_t cdb[10] = {0x2A, 0, 0, 0, 0, 0x10, 0, 0, 1, 0};
        _tagOvErrorReport report;
        memset(&report, 0, sizeof(report));
        report.dwKind = nKind;
        report.dwCode = nCode;
        report.pSense = sense;
        report.pCdb = cdb;
        report.dwCdbLength = sizeof(cdb);
        // Printed as the last line of a report: 42 becomes "#0042".
        report.dwSector = nSerial;
        return EngineErrorReportCallback(&report);
    }

    // Both windows are declared before m_run and so outlive it, as members are destroyed in
    // reverse order.
    CMessageLog m_main;
    CMessageLog m_progress;
    // The engine run whose progress window the callbacks write to.
    CBuilderScope m_run{NULL, NULL};
};

// The first fourteen of the eighteen sense bytes, ending with the qualifier, each followed by a
// blank.
const char kSenseHex[] = "70 00 05 00 00 00 00 0A 00 00 00 00 24 01 ";
const char kCommandHex[] = "2A 00 00 00 00 10 00 00 01 00 ";

TEST_F(EngineCallbackTest, ProgressEventsBecomeMessagesOfTheFrameAndTheProgressDialog)
{
    // Show, enable and hide events carry no value of their own and turn into wParam 1 or 0.
    // Position, gauge and time events pass their value on, and the phase is the event less 97, so
    // 100 gives 3. Events 36 and 0 are unknown: no message and result 0.
    struct {
        uint32_t nEvent;
        uint32_t nValue;
        bool bToMain;
        UINT nMessage;   // 0: nothing
        WPARAM wParam;
        int nResult;
    } cases[] = {
        {1, 0, true, WM_PROGRESS_OPEN, 0, 1},
        {2, 0, true, WM_PROGRESS_CLOSE, 0, 1},
        {33, 0, false, WM_PROGRESS_SHOWBAR, 1, 1},
        {34, 0, false, WM_PROGRESS_SHOWBAR, 0, 1},
        {35, 500, false, WM_PROGRESS_SETPOS, 500, 1},
        {36, 500, false, 0, 0, 0},
        {49, 0, false, WM_PROGRESS_SHOWGAUGE, 1, 1},
        {50, 0, false, WM_PROGRESS_SHOWGAUGE, 0, 1},
        {51, 70, false, WM_PROGRESS_SETGAUGE, 70, 1},
        {65, 0, false, WM_PROGRESS_SHOWTIME, 1, 1},
        {66, 0, false, WM_PROGRESS_SHOWTIME, 0, 1},
        {67, 95, false, WM_PROGRESS_SETTIME, 95, 1},
        {81, 0, false, WM_PROGRESS_ENABLECANCEL, 1, 1},
        {82, 0, false, WM_PROGRESS_ENABLECANCEL, 0, 1},
        {84, 0, false, WM_PROGRESS_RESETTIME, 0, 1},
        {97, 0, false, WM_PROGRESS_SETPHASE, 0, 1},
        {100, 0, false, WM_PROGRESS_SETPHASE, 3, 1},
        {0, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        m_main.Clear();
        m_progress.Clear();
        EXPECT_EQ(c.nResult, Progress(c.nEvent, c.nValue)) << "event " << c.nEvent;
        CMessageLog& target = c.bToMain ? m_main : m_progress;
        // The window that is not addressed must stay empty, which catches a message sent to the
        // wrong one.
        CMessageLog& other = c.bToMain ? m_progress : m_main;
        EXPECT_TRUE(other.m_messages.empty()) << "event " << c.nEvent;
        if (c.nMessage == 0) {
            EXPECT_TRUE(target.m_messages.empty()) << "event " << c.nEvent;
            continue;
        }
        ASSERT_EQ(1u, target.m_messages.size()) << "event " << c.nEvent;
        EXPECT_EQ(c.nMessage, target.m_messages[0].nMessage) << "event " << c.nEvent;
        EXPECT_EQ(c.wParam, target.m_messages[0].wParam) << "event " << c.nEvent;
    }
}

TEST_F(EngineCallbackTest, TextEventsHandTheTextInAGlobalBlockCutTo255Characters)
{
    // The line number in wParam is the event less 16: 17, 19 and 18 arrive as 1, 3 and 2.
    EXPECT_EQ(1, Progress(17, 0, "Writing the session"));
    EXPECT_EQ(1, Progress(19, 0, "DOCS\\A.TXT"));
    // Progress already shortens the text to what szText can hold; 255 characters have to arrive at
    // the dialog.
    std::string longText(300, 'x');
    EXPECT_EQ(1, Progress(18, 0, longText.c_str()));
    EXPECT_EQ(1, Progress(85, 0, "Stop"));
    ASSERT_EQ(4u, m_progress.m_messages.size());
    EXPECT_EQ(WM_PROGRESS_SETTEXT, m_progress.m_messages[0].nMessage);
    EXPECT_EQ(1u, m_progress.m_messages[0].wParam);
    EXPECT_EQ("Writing the session", m_progress.m_messages[0].text);
    EXPECT_EQ(3u, m_progress.m_messages[1].wParam);
    EXPECT_EQ("DOCS\\A.TXT", m_progress.m_messages[1].text);
    EXPECT_EQ(2u, m_progress.m_messages[2].wParam);
    EXPECT_EQ(std::string(255, 'x'), m_progress.m_messages[2].text);
    EXPECT_EQ(WM_PROGRESS_SETCANCELTEXT, m_progress.m_messages[3].nMessage);
    EXPECT_EQ("Stop", m_progress.m_messages[3].text);
}

TEST_F(EngineCallbackTest, ContinueQuestionIsTheDialogsAnswerAndStopsOnceTheDialogIsGone)
{
    // The result is the dialog's own answer, 1 at first and 0 after the change below; both
    // questions must reach the window.
    EXPECT_EQ(1, Progress(83));
    m_progress.m_continueAnswer = 0;
    EXPECT_EQ(0, Progress(83));
    EXPECT_EQ(2, m_progress.Count(WM_PROGRESS_QUERYCONTINUE));
    {
        // Destroyed at the closing brace while its handle stays registered. From then on the
        // continue question yields 0, which stops the engine, but a text event still reports 1.
        CMessageLog gone;
        SetProgressWindow(gone.Handle());
    }
    EXPECT_EQ(0, Progress(83));
    EXPECT_EQ(1, Progress(17, 0, "lost")) << "a text for a window that is gone is dropped";
}

TEST_F(EngineCallbackTest, QueriesShowTheirBoxAndAnswerByTheButton)
{
    // Kinds 0, 1 and 2 differ in their buttons, and OK or Yes gives 1, Cancel or No 0. Kind 7 is
    // unknown: it shows no box and answers 1, whatever the script holds.
    struct {
        uint32_t nKind;
        int nAnswer;
        bool bBox;
        UINT nButtons;
        int nResult;
    } cases[] = {
        {0, IDOK, true, MB_OK, 1},
        {1, IDOK, true, MB_OKCANCEL, 1},
        {1, IDCANCEL, true, MB_OKCANCEL, 0},
        {2, IDYES, true, MB_YESNO, 1},
        {2, IDNO, true, MB_YESNO, 0},
        {7, IDNO, false, 0, 1},
    };
    for (const auto& c : cases) {
        // Also drops an answer that was not used, as in the row without a box, before the next row
        // queues its own.
        ScriptedBox::Reset();
        ScriptedBox::s_answers.push_back(c.nAnswer);
        _tagOvQuery query;
        memset(&query, 0, sizeof(query));
        query.dwKind = c.nKind;
        query.pszText = "Insert a blank disc.";
        EXPECT_EQ(c.nResult, EngineQueryCallback(&query)) << "kind " << c.nKind;
        if (!c.bBox) {
            EXPECT_TRUE(ScriptedBox::s_texts.empty()) << "kind " << c.nKind;
            continue;
        }
        ASSERT_EQ(1u, ScriptedBox::s_texts.size()) << "kind " << c.nKind;
        EXPECT_EQ("Insert a blank disc.", ScriptedBox::s_texts[0]);
        EXPECT_EQ(c.nButtons, ScriptedBox::s_types[0] & MB_TYPEMASK) << "kind " << c.nKind;
        if (c.nKind == 0) {
            EXPECT_EQ(MB_ICONEXCLAMATION, ScriptedBox::s_types[0] & MB_ICONMASK);
        }
    }
}

TEST_F(EngineCallbackTest, ScsiErrorReportsPrintTheirLinesIntoTheReport)
{
    // Every report that prints anything ends with the command bytes and a line feed, followed by
    // the serial line.
    const std::string tail = std::string(kCommandHex) + "\n";
    struct {
        uint32_t nKind;
        uint32_t nCode;
        uint32_t nSerial;
        std::string expected;
        // Message boxes are counted apart from the text: 0x0400 shows one besides the usual lines,
        // while kind 0 with code 1 shows one and prints nothing.
        size_t nBoxes;
    } cases[] = {
        {1, 0x0201, 42,
         "\n\n\n\n\nSense Key [05]\nAdditional Sense Code [24]\nAdditional Sense Code Qualifier [01]\n" +
             std::string(kSenseHex) + tail + "#0042\n",
         0},
        {1, 0x0000, 7, tail + "#0007\n", 0},
        {1, 0x0304, 12345, "\nSCSI I/O STATUS [0304]\n" + tail + "#12345\n", 0},
        {1, 0x1234, 3, "SCSI I/O STATUS [1234]\n" + tail + "#0003\n", 0},
        {1, 0x0400, 5, tail + "#0005\n", 1},
        {0, 7, 1, "", 0},
        {0, 1, 1, "", 1},
        {0, 6, 9, "Detail information :\n" + std::string(kSenseHex) + tail + "#0009\n", 1},
        {2, 0x0201, 1, "", 0},
    };
    // The serial is padded to four digits but not cut, so 7 prints as #0007 and 12345 as #12345.
    // For kind 0 just code 6 prints text here, and kind 2 neither prints nor shows a box.
    for (const auto& c : cases) {
        m_main.Clear();
        ScriptedBox::Reset();
        ErrorReport(c.nKind, c.nCode, c.nSerial);
        EXPECT_EQ(c.expected, m_main.Reports()) << "kind " << c.nKind << " code " << c.nCode;
        EXPECT_EQ(c.nBoxes, ScriptedBox::s_texts.size()) << "kind " << c.nKind << " code " << c.nCode;
    }
}

TEST_F(EngineCallbackTest, ErrorReportWithoutSenseOrWithAnOverlongCommandStaysInItsBuffers)
{
    uint8_t cdb[64];
    memset(cdb, 0xAB, sizeof(cdb));
    _tagOvErrorReport report;
    // Leaves pSense NULL. The sense lines are still printed for code 0x0200, with key 00.
    memset(&report, 0, sizeof(report));
    report.dwKind = 1;
    report.dwCode = 0x0200;
    report.pCdb = cdb;
    // Far more than the 64 bytes of cdb. The callback must not follow this length; the text is
    // expected to have sixteen bytes of AB right before the line end and the serial.
    report.dwCdbLength = 0xFFFFFFFFu;
    report.dwSector = 1;
    EngineErrorReportCallback(&report);
    std::string text = m_main.Reports();
    EXPECT_NE(std::string::npos, text.find("Sense Key [00]\n"));
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "AB ";
    EXPECT_NE(std::string::npos, text.find(sixteen + "\n#0001\n")) << text;
}

TEST_F(EngineCallbackTest, SpecialQueriesGoToTheMainWindowWithTheRecord)
{
    struct {
        uint32_t nKind;
        UINT nMessage;
    } cases[] = {
        {1, WM_ENGINE_QUERY_SPEED},
        {2, WM_ENGINE_QUERY_SUPPORTED_SPEED},
        {3, WM_ENGINE_QUERY_ERASE},
        {6, 0},
    };
    // The window's answer must come back as the callback's result. Kind 6 reaches no window and
    // gives 0 although the answer is set to 1.
    m_main.m_queryAnswer = 1;
    for (const auto& c : cases) {
        m_main.Clear();
        EngineQueryRecord record = {};
        record.dwKind = c.nKind;
        int nResult = EngineSpecialQueryCallback(&record);
        if (c.nMessage == 0) {
            EXPECT_EQ(0, nResult);
            EXPECT_TRUE(m_main.m_messages.empty());
            continue;
        }
        EXPECT_EQ(1, nResult) << "kind " << c.nKind;
        // No pump precedes this check, so the message must have arrived by the time the callback
        // returned. That matters because it carries the address of a local record.
        ASSERT_EQ(1u, m_main.m_messages.size());
        EXPECT_EQ(c.nMessage, m_main.m_messages[0].nMessage);
        EXPECT_EQ(reinterpret_cast<WPARAM>(&record), m_main.m_lastQueryRecord);
    }
}

TEST_F(EngineCallbackTest, CopyQuestionsAnswerThroughTheEnginesQuery)
{
    // The result tells whether the kind is handled, and the button goes into dwAnswer. Yes and No
    // for kind 5 both return 1 but store 1 and 0; kind 8 returns 0 and leaves the answer at 0.
    struct {
        uint32_t nKind;
        int nButton;
        int nResult;
        uint32_t nAnswer;
    } cases[] = {
        {5, IDYES, 1, 1},
        {5, IDNO, 1, 0},
        {4, IDOK, 1, 0},
        {8, IDYES, 0, 0},
    };
    for (const auto& c : cases) {
        ScriptedBox::Reset();
        ScriptedBox::s_answers.push_back(c.nButton);
        EngineQueryRecord record = {};
        record.dwKind = c.nKind;
        EXPECT_EQ(c.nResult, EngineSpecialQueryCallbackEx(&record)) << "kind " << c.nKind;
        EXPECT_EQ(c.nAnswer, record.dwAnswer) << "kind " << c.nKind;
    }
}

TEST_F(EngineCallbackTest, ProgressOwnerIsClearedByRegistration)
{
    // An address that is only compared, never followed.
    CWnd* pOwner = reinterpret_cast<CWnd*>(0x1000);
    SetProgressParent(pOwner);
    EXPECT_EQ(pOwner, GetProgressParent());
    // SetUp has registered once already; registering again must forget the owner set in between.
    RegisterEngineCallbacks(m_main.Handle());
    EXPECT_EQ(NULL, GetProgressParent());
}

} // namespace
