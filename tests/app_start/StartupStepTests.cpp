// Start-up steps run alone on the test program's application object: the display rule, the
// result report to a pending hand-over record, the licence agreement and the document checks.
#include <gtest/gtest.h>

#include "AppFunctions.h"
#include "AppTestSupport.h"
#include "MarlowenDoc.h"
#include "MarlowenDocTemplate.h"
#include "resource.h"
#include "CommonThreadClass.h"
#include "StatusThreadRecord.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "TemporaryFolders.h"
#include "SingletonClass.h"

namespace
{
// The application in user mode or with a pending hand-over record.
class StartupTest : public ::testing::Test
{
protected:
    // All tests share one application object, so what an earlier test recorded or left pending is
    // cleared first. With an empty mapping name the application counts as started by a user; a
    // test that wants a pending record sets the name itself. The message text is set here with its
    // placeholders, so a test can compare the filled-in result.
    void SetUp() override
    {
        TestApp& app = GetTestApp();
        app.m_messages.RemoveAll();
        app.m_licencePaths.RemoveAll();
        app.m_mappingName = "";
        app.m_handOver.m_resultCode = 0;
        SetMapEntry("IDS_MESSAGEBOX_DISPLAY_RESOLUTION_TOO_LOW",
                    "At least --HORIZONTAL RESOLUTION-- x --VERTICAL RESOLUTION--.");
    }
    // The screen size goes back to one that passes, because a too small size would stay on the
    // shared object for later tests. The mapping name is cleared because the records are locals of
    // the test bodies and are gone by now.
    void TearDown() override
    {
        GetTestApp().m_screenWidth = 1280;
        GetTestApp().m_screenHeight = 1024;
        GetTestApp().m_mappingName = "";
    }
};
}

// The minimum is inclusive. 799x600 and 800x599 each miss it on one side only, so a check that
// left out either side would fail here.
TEST_F(StartupTest, DisplayOf800By600PassesAndSmallerFailsWithCode28)
{
    TestApp& app = GetTestApp();
    struct Case
    {
        int width, height;
        bool passes;
    } cases[] = {{800, 600, true}, {1920, 1080, true}, {799, 600, false}, {800, 599, false}, {640, 480, false}};
    for (const Case& c : cases) {
        // Each case needs its own record: a record keeps its first code, so a 28 from one case
        // would still be there in the next.
        TestHandOver handOver;
        app.m_mappingName = handOver.m_name;
        app.m_messages.RemoveAll();
        app.m_screenWidth = c.width;
        app.m_screenHeight = c.height;
        EXPECT_EQ(c.passes, app.CheckDisplayResolution() != FALSE) << c.width << "x" << c.height;
        if (c.passes) {
            EXPECT_EQ(0, app.m_messages.GetSize());
            EXPECT_EQ(0, handOver.ReadResult());
        } else {
            ASSERT_EQ(1, app.m_messages.GetSize());
            // The message names the required minimum, not the actual size.
            EXPECT_STREQ("At least 800 x 600.", app.m_messages[0]);
            EXPECT_EQ(28, handOver.ReadResult());
        }
    }
}

// The return value tells whether a record could be reached, not whether the code was stored: a
// second report returns TRUE while the first code stays.
TEST_F(StartupTest, ReportKeepsTheFirstReasonAndNeedsAMapping)
{
    TestApp& app = GetTestApp();
    EXPECT_FALSE(app.ReportToDaemon(28));   // started by a user: nothing to write

    TestHandOver handOver;
    app.m_mappingName = handOver.m_name;
    EXPECT_TRUE(app.ReportToDaemon(14));
    // The whole record is read here because a report must also set the taken and finished flags,
    // not just the code.
    CDaemonFileMappingClass record;
    ASSERT_TRUE(handOver.ReadRecord(record));
    EXPECT_EQ(14, record.m_resultCode);
    EXPECT_TRUE(record.m_taken);
    EXPECT_TRUE(record.m_finished);
    EXPECT_TRUE(app.ReportToDaemon(26));
    EXPECT_EQ(14, handOver.ReadResult());

    // A refused document's code stays too.
    TestHandOver refused;
    // The 9 is already in the record before the application reports, so the later 13 must not
    // replace it.
    CDaemonFileMappingClass withResult;
    withResult.m_resultCode = 9;
    refused.Write(withResult);
    app.m_mappingName = refused.m_name;
    EXPECT_TRUE(app.ReportToDaemon(13));
    EXPECT_EQ(9, refused.ReadResult());

    // The daemon closed its mapping.
    CString closedName;
    {
        // Only the name is carried out of this scope. The record object ends with it, so the
        // report below has a name with no mapping behind it.
        TestHandOver closed;
        closedName = closed.m_name;
    }
    app.m_mappingName = closedName;
    EXPECT_FALSE(app.ReportToDaemon(13));
}

// The steps build on each other: no text, refusal, acceptance, flag already set, flag back at 0.
// The application's key is deleted first, since a flag left by an earlier run would keep the
// agreement from being shown.
TEST_F(StartupTest, LicenceIsShownOnceAndRefusalReportsCode2)
{
    TestApp& app = GetTestApp();
    const CString appKey = CString("Software\\Orven\\") + app.m_pszAppName;
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, appKey);
    TempFolder root("eula");
    CStringArray paths, names;
    paths.Add(root.m_path);
    names.Add("ENU");
    SetContextLanguages(paths, names);

    // No agreement text in the preferred folder: nothing shown, no flag.
    EXPECT_TRUE(app.CheckLicenceAgreement());
    EXPECT_EQ(0, app.m_licencePaths.GetSize());
    // Starts at a value other than the expected 1, so the comparison further down can't pass on
    // the initial value.
    DWORD flag = 5;
    EXPECT_FALSE(ReadMachineFlag(HKEY_LOCAL_MACHINE, "Software", "Orven", app.m_pszAppName, "", "EulaShown", 0, flag));

    WriteTextFile(root.Path("Eula.txt"), "terms");
    TestHandOver handOver;
    app.m_mappingName = handOver.m_name;
    // The answer is scripted. A refusal must return FALSE, store code 2 and leave the flag unset,
    // so that the next call asks again.
    app.m_licenceAnswer = IDCANCEL;
    EXPECT_FALSE(app.CheckLicenceAgreement());
    EXPECT_EQ(2, handOver.ReadResult());
    EXPECT_FALSE(ReadMachineFlag(HKEY_LOCAL_MACHINE, "Software", "Orven", app.m_pszAppName, "", "EulaShown", 0, flag));

    app.m_licenceAnswer = IDOK;
    EXPECT_TRUE(app.CheckLicenceAgreement());
    // The second call finds the flag set and returns TRUE without showing anything; otherwise
    // three paths would be recorded below instead of two.
    EXPECT_TRUE(app.CheckLicenceAgreement());
    ASSERT_EQ(2, app.m_licencePaths.GetSize());   // the refusal and the acceptance
    EXPECT_STREQ(root.Path("Eula.txt"), app.m_licencePaths[1]);
    EXPECT_TRUE(ReadMachineFlag(HKEY_LOCAL_MACHINE, "Software", "Orven", app.m_pszAppName, "", "EulaShown", 0, flag));
    EXPECT_EQ(1u, flag);

    // A flag set back to 0 shows the agreement again.
    WriteMachineFlag(HKEY_LOCAL_MACHINE, "Software", "Orven", app.m_pszAppName, NULL, "EulaShown", 0);
    EXPECT_TRUE(app.CheckLicenceAgreement());
    EXPECT_EQ(3, app.m_licencePaths.GetSize());
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, appKey);
}

TEST_F(StartupTest, RefusedDocumentsStoreCode9AndShowMessagesOnlyWhenAllowed)
{
    TestApp& app = GetTestApp();
    // The framework splits this string at the line breaks. The fifth part, ".kfb", is the filter
    // extension, and it is expected back without its dot.
    app.m_documentStrings = "Title\nSet\nSet\nSets (*.kfb)\n.kfb\nTest.Set\nTest Set";
    SetMapEntry("IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT", "Not a set: --FILE NAME--");
    SetMapEntry("IDS_MESSAGEBOX_DOC_PATH_NAME_TOO_LONG", "Too long: --FILE NAME--");
    EXPECT_STREQ("kfb", CMarlowenApp::GetDocumentFileExtension());

    // Refusal gives NULL, and the message shows the bare file name, not the full path.
    EXPECT_TRUE(app.OpenDocumentFile("C:\\Sets\\notes.txt") == NULL);
    EXPECT_EQ(9, app.GetPendingJobResult());
    ASSERT_EQ(1, app.m_messages.GetSize());
    EXPECT_STREQ("Not a set: notes.txt", app.m_messages[0]);

    // The first refusal left 9 here. Without the reset, the check below would pass even if the
    // second refusal stored nothing.
    app.m_handOver.m_resultCode = 0;
    app.m_showMessages = FALSE;
    const CString longPath = "C:\\" + CString('a', 241) + ".kfb";   // 248 characters
    EXPECT_TRUE(app.OpenDocumentFile(longPath) == NULL);
    EXPECT_EQ(9, app.GetPendingJobResult());
    // Still the one message of the first refusal: with messages off the code is stored silently.
    EXPECT_EQ(1, app.m_messages.GetSize());
    // SetUp doesn't restore this switch, so it must be turned on again here for the tests that
    // follow.
    app.m_showMessages = TRUE;
    app.m_handOver.m_resultCode = 0;
}

// CheckChosenPath returns NULL for an acceptable path, otherwise the name of the message to show,
// with the text for its placeholder in value.
TEST(DocumentPrompt, RefusalsAndCorrectedProposal)
{
    CString value;
    // 3 + 240 + 4 = 247 characters, the longest path accepted; one more is refused below.
    const CString at247 = "C:\\" + CString('a', 240) + ".kfb";
    ASSERT_EQ(247, at247.GetLength());
    EXPECT_TRUE(CMarlowenDocManager::CheckChosenPath(at247, "kfb", value) == NULL);
    EXPECT_STREQ("IDS_MESSAGEBOX_DOC_PATH_NAME_TOO_LONG",
                 CMarlowenDocManager::CheckChosenPath(at247 + "x", "kfb", value));
    EXPECT_STREQ("IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT",
                 CMarlowenDocManager::CheckChosenPath("C:\\Sets\\a.txt", "kfb", value));
    EXPECT_STREQ("a.txt", value);
    // The extension is compared without regard to case.
    EXPECT_TRUE(CMarlowenDocManager::CheckChosenPath("C:\\SETS\\A.KFB", "kfb", value) == NULL);

    // The proposal has 247 + 5 = 252 characters and the wrong extension, so it must be shortened
    // as well as given the new extension. The result has to pass the same check that refuses a
    // typed path.
    const CString corrected = CMarlowenDocManager::CorrectProposal(at247 + "x.txt", "kfb");
    EXPECT_LE(corrected.GetLength(), 247);
    EXPECT_STREQ("kfb", corrected.Right(3));
    EXPECT_TRUE(CMarlowenDocManager::CheckChosenPath(corrected, "kfb", value) == NULL);
    EXPECT_STREQ("C:\\Sets\\a.kfb", CMarlowenDocManager::CorrectProposal("C:\\Sets\\a.txt", "kfb"));
}

namespace
{
// Filled in by the worker and read by the test once RunJob has returned.
struct JobProbe
{
    BOOL ran = FALSE;
    BOOL dialogKept = FALSE;
};

UINT ProbeJob(LPVOID record)
{
    StatusThreadRecord* status = static_cast<StatusThreadRecord*>(record);
    JobProbe* probe = static_cast<JobProbe*>(status->parameter);
    // This local is destroyed when the worker returns, after the probe has been filled in.
    CommonThreadClass thread(status);
    probe->ran = TRUE;
    // While the job runs, the application must point to the same dialog as the worker's record;
    // after RunJob the pointer is NULL again.
    probe->dialogKept = GetTestApp().m_pStatusDialog == status->dialog;
    return 0;
}
}

TEST(RunJob, RunsTheWorkerBehindTheStatusDialog)
{
    TestApp& app = GetTestApp();
    JobProbe probe;
    EXPECT_EQ(IDOK, app.RunJob(ProbeJob, &probe));
    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.dialogKept);
    EXPECT_TRUE(app.m_pStatusDialog == NULL);
}

TEST(DocumentTemplate, RecognisesAnOpenSetByItsHeader)
{
    TempFolder root("template");
    CMarlowenDocData data;
    data.ResetForNewSet();
    // The open document below gets the same two numbers, which makes it the same backup as this
    // file.
    data.header.setId = 4711;
    data.header.backupNumber = 3;
    const CString path = root.Path("Weekly.kfb");
    ASSERT_TRUE(data.WriteDocumentFile(path));
    WriteTextFile(root.Path("Other.kfb"), "not a document");

    CMarlowenSingleDocTemplate docTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CMarlowenDoc), NULL, NULL);
    docTemplate.SetDocStrings("Title\nSet\nSet\nSets (*.kfb)\n.kfb\nTest.Set\nTest Set");
    // The template lives on the stack, so the framework must not delete it.
    docTemplate.m_bAutoDelete = FALSE;
    CDocument* match = NULL;
    EXPECT_EQ(CDocTemplate::yesAttemptNative, docTemplate.MatchDocType(path, match));
    EXPECT_TRUE(match == NULL);

    CMarlowenDoc* open = new CMarlowenDoc;
    // The name differs from the file on disk in case only, and the match must still succeed.
    open->fileName = "WEEKLY.KFB";
    open->header.setId = 4711;
    open->header.backupNumber = 3;
    docTemplate.AddDocument(open);
    EXPECT_EQ(CDocTemplate::yesAlreadyOpen, docTemplate.MatchDocType(path, match));
    EXPECT_EQ(open, match);
    // Another backup number of the same set is not the open document.
    open->header.backupNumber = 2;
    // match still holds the open document from the call before, so the call has to set it back to
    // NULL itself.
    EXPECT_EQ(CDocTemplate::yesAttemptNative, docTemplate.MatchDocType(path, match));
    EXPECT_TRUE(match == NULL);
    // A file without a document header gets the framework's answer by extension.
    CDocument* baseMatch = NULL;
    const CDocTemplate::Confidence base =
        docTemplate.CSingleDocTemplate::MatchDocType(root.Path("Other.kfb"), baseMatch);
    EXPECT_EQ(base, docTemplate.MatchDocType(root.Path("Other.kfb"), match));
    // The test owns the document: it is taken out of the template before it is deleted, so the
    // template keeps no pointer to it.
    docTemplate.RemoveDocument(open);
    delete open;
}

TEST(WorkingFolder, LeftOversOfEarlierRunsAreRemoved)
{
    TestApp& app = GetTestApp();
    // SetRegistryKey may be called only once per application object. Without a key, the profile
    // functions would write to an INI file instead of the registry.
    if (app.m_pszRegistryKey == NULL)
        app.SetRegistryKey("Orven AppStart Tests");
    TempFolder work("work");
    const CString prefix = GetDefaultWorkingFolderName();   // "<program base name> TMP"
    // A folder with contents and a read-only file are the harder cases: a plain folder or file
    // delete fails on them. The file without the prefix must survive.
    CreateDirectoryTree(work.Path(prefix + "1\\inner"));
    WriteTextFile(work.Path(prefix + "1\\inner\\file.txt"), "x");
    WriteTextFile(work.Path(prefix + "2.dat"), "x");
    ::SetFileAttributesA(work.Path(prefix + "2.dat"), FILE_ATTRIBUTE_READONLY);
    WriteTextFile(work.Path("keep.txt"), "x");
    app.WriteProfileString("Settings", "PreferenceWorkingDirectory", work.m_path);

    app.EmptyWorkingFolder();
    EXPECT_FALSE(PathExists(work.Path(prefix + "1"), NULL));
    EXPECT_FALSE(PathExists(work.Path(prefix + "2.dat"), NULL));
    EXPECT_TRUE(PathExists(work.Path("keep.txt"), NULL));

    // A setting that names a missing folder empties the system's temporary folder instead.
    const CString inTemp = CombinePath(GetSystemTempFolder(), prefix + "9.tmp", kTrailingAsIs);
    WriteTextFile(inTemp, "x");
    app.WriteProfileString("Settings", "PreferenceWorkingDirectory", work.Path("missing"));
    // This run works on the user's real temporary folder, because "missing" was never created.
    app.EmptyWorkingFolder();
    EXPECT_FALSE(PathExists(inTemp, NULL));
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orven AppStart Tests");
}

TEST(BackupJobHost, ReportsTheApplicationState)
{
    TestApp& app = GetTestApp();
    BackupJobHost& host = app.GetBackupJobHost();
    app.m_handOver.m_resultCode = 0;
    host.SetPendingJobResult(19);
    // The first result wins: 19 stays although 24 is reported after it.
    host.SetPendingJobResult(24);
    EXPECT_EQ(19, host.GetPendingJobResult());
    app.m_showMessages = FALSE;
    app.m_scheduledJob = 1;
    EXPECT_FALSE(host.ShowsMessages());
    EXPECT_TRUE(host.IsScheduledJob());
    // Questions stay allowed although messages are off and the job is scheduled, so neither
    // setting turns them off.
    EXPECT_TRUE(host.AsksQuestions());
    // This test has no fixture to clean up after it, so the shared application object is put back
    // by hand.
    app.m_showMessages = TRUE;
    app.m_scheduledJob = 0;
    app.m_handOver.m_resultCode = 0;
}
