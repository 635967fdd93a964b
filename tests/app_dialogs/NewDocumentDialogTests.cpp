/*
 * Tests the rules for the name and password of a new document, and the dialog that applies them.
 * The rule tests pass an Input and a fixed date to CheckInput and compare the first problem found,
 * if there is one. The dialog tests queue steps on a DialogDriver, run DoModal and then compare
 * the recorded boxes and the dialog's public members. A refused OK keeps the dialog open, so the
 * next step can correct the field and try again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DateInfoClass.h"
#include "DialogDriver.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "NewDocumentDialog.h"
#include "resource.h"

namespace
{
// Stands for no problem in the table; the loop turns a NULL key into an empty string to match it.
const char kOk[] = "";
// The loop recognises the weak password rows by the address of this array, so they must use kWeak
// itself and not a literal of the same text.
const char kWeak[] = "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ASK_WEAK_PASSWORD";

// One row of the rule table: the entered values, then the expected message key and the control it
// concerns, 0 for accepted input.
struct InputCase
{
    const char* what;
    CString name;
    BOOL encrypt;
    CString password;
    CString repeated;
    CString hint;
    CString folder;
    const char* key;
    int controlId;
};

// A fixed time for CheckInput. The path of the log file is made from a date, so the same one must
// serve both the check and the length calculation below.
SYSTEMTIME Noon()
{
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 16;
    time.wHour = 12;
    return time;
}

// A folder that makes the longer derived path of "<folder>\\<name>.kfb" exactly 'length' long.
CString FolderForDerivedLength(const CString& name, int length)
{
    // A sample folder for measuring; its own length is subtracted again, so it does not affect the
    // result.
    const CString folder = "C:\\aaaaaaaaaa";
    CDocumentFilePathConverter paths(folder + "\\" + name + ".kfb");
    CString history, log;
    paths.GetHistoryFilePath(history);
    paths.GetLogFilePath(log, MakeDateInfoFromSystemTime(Noon()));
    // What the longer of the two derived paths adds to the folder, including the separator and the
    // document name.
    const int extra = std::max(history.GetLength(), log.GetLength()) - folder.GetLength();
    // The 3 stands for the characters of \"C:\\\". If the addition were 40 and the wanted length
    // 247, this gives 204 letters, a folder of 207 characters and a path of 247.
    return "C:\\" + CString('a', length - extra - 3);
}
}

TEST(NewDocumentInput, RulesInOrder)
{
    CStringArray inUse;
    inUse.Add("Weekly.kfb");
    const CString sixty('n', 60);
    const CString eight = "abcd12+-";
    const CString hundred = CString('f', 100);
    // The rows follow the order of the checks: name, path, password. A name may have 60
    // characters, and a typed extension counts: 57 plus \".kfb\" is 61. Passwords take 8 to 56
    // bytes, measured as UTF-8, so 29 accented characters make 58 and fail on length before their
    // characters are judged. The hint is searched with regard to case. A password lacking digits
    // or other characters leads to a question, not a refusal.
    const InputCase cases[] = {
        {"empty name", "", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_NO_CHARACTER", IDC_ND_NAME_EDIT},
        {"60 characters", sixty, FALSE, "", "", "", "", kOk, 0},
        {"61 characters", sixty + "x", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_TOO_LONG", IDC_ND_NAME_EDIT},
        {"extension counts toward 60", CString('n', 57) + ".kfb", FALSE, "", "", "", "",
         "IDS_MESSAGEBOX_ND_DIALOG_NAME_TOO_LONG", IDC_ND_NAME_EDIT},
        {"forbidden character", "Set?", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_ILLEGAL_CHARACTER",
         IDC_ND_NAME_EDIT},
        {"path separator", "a\\b", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_ILLEGAL_CHARACTER",
         IDC_ND_NAME_EDIT},
        {"leading blank", " Set", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_ILLEGAL_CHARACTER",
         IDC_ND_NAME_EDIT},
        {"duplicate in other case", "WEEKLY", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_DUPLICATES",
         IDC_ND_NAME_EDIT},
        {"duplicate with extension", "weekly.KFB", FALSE, "", "", "", "", "IDS_MESSAGEBOX_ND_DIALOG_NAME_DUPLICATES",
         IDC_ND_NAME_EDIT},
        {"long folder", "Daily", FALSE, "", "", "", "C:\\" + hundred + "\\" + hundred,
         "IDS_MESSAGEBOX_ND_DIALOG_NAME_PATH_TOO_LONG", IDC_ND_NAME_EDIT},
        {"short folder", "Daily", FALSE, "", "", "", "C:\\Backups", kOk, 0},
        {"encryption off ignores passwords", "Daily", FALSE, "x", "y", "x", "", kOk, 0},
        {"empty password", "Daily", TRUE, "", "", "", "", "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH",
         IDC_ND_PASSWORD_EDIT},
        {"7 bytes", "Daily", TRUE, "abc12+-", "abc12+-", "", "", "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH",
         IDC_ND_PASSWORD_EDIT},
        {"8 bytes", "Daily", TRUE, eight, eight, "", "", kOk, 0},
        {"56 bytes", "Daily", TRUE, CString('a', 54) + "1+", CString('a', 54) + "1+", "", "", kOk, 0},
        {"57 bytes", "Daily", TRUE, CString('a', 55) + "1+", CString('a', 55) + "1+", "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH", IDC_ND_PASSWORD_EDIT},
        {"29 characters, 58 UTF-8 bytes", "Daily", TRUE, CString('\xE9', 29), CString('\xE9', 29), "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH", IDC_ND_PASSWORD_EDIT},
        {"repetition differs", "Daily", TRUE, eight, "abcd12+_", "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_TYPED_2_PASSWORDS_DIFFER", IDC_ND_PASSWORD_EDIT},
        {"repetition longer", "Daily", TRUE, eight, eight + "x", "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_TYPED_2_PASSWORDS_DIFFER", IDC_ND_PASSWORD_EDIT},
        {"byte above 0x7F", "Daily", TRUE, "abcd12+\xE9", "abcd12+\xE9", "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_CHARACTER", IDC_ND_PASSWORD_EDIT},
        {"control character", "Daily", TRUE, "abcd12+\t", "abcd12+\t", "", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_CHARACTER", IDC_ND_PASSWORD_EDIT},
        {"password inside the hint", "Daily", TRUE, eight, eight, "it is abcd12+- you know", "",
         "IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_IN_THE_HINT_STRING", IDC_ND_PASSWORD_EDIT},
        {"hint in other case", "Daily", TRUE, eight, eight, "ABCD12+-", "", kOk, 0},
        {"letters only", "Daily", TRUE, "abcdefgh", "abcdefgh", "", "", kWeak, IDC_ND_PASSWORD_EDIT},
        {"no other character", "Daily", TRUE, "abcd1234", "abcd1234", "", "", kWeak, IDC_ND_PASSWORD_EDIT},
    };
    for (const InputCase& c : cases) {
        CNewDocumentDialog::Input input;
        input.name = c.name;
        input.encrypt = c.encrypt;
        input.password = c.password;
        input.repeated = c.repeated;
        input.hint = c.hint;
        input.documentFolder = c.folder;
        input.extension = "kfb";
        // The input holds just a pointer, so the array must live until CheckInput returns.
        input.namesInUse = &inUse;
        const CNewDocumentDialog::Problem problem = CNewDocumentDialog::CheckInput(input, Noon());
        EXPECT_STREQ(c.key, problem.key != NULL ? problem.key : "") << c.what;
        EXPECT_EQ(c.controlId, problem.controlId) << c.what;
        // The question flag separates a problem the user may override from a refusal; it must be
        // set for the weak password rows and no others.
        EXPECT_EQ(c.key == kWeak, problem.question != FALSE) << c.what;
    }
}

TEST(NewDocumentInput, DerivedPathOf247IsAcceptedAnd248Refused)
{
    CNewDocumentDialog::Input input;
    input.name = "Daily";
    input.extension = "kfb";
    input.encrypt = FALSE;
    // Without a list of names in use, no duplicate can be found and the path length decides alone.
    input.namesInUse = NULL;
    input.documentFolder = FolderForDerivedLength("Daily", 247);
    ASSERT_FALSE(input.documentFolder.IsEmpty());
    EXPECT_TRUE(CNewDocumentDialog::CheckInput(input, Noon()).key == NULL);
    // One more letter in the folder lengthens the derived paths by one, from 247 to 248.
    input.documentFolder += "a";
    EXPECT_STREQ("IDS_MESSAGEBOX_ND_DIALOG_NAME_PATH_TOO_LONG", CNewDocumentDialog::CheckInput(input, Noon()).key);
}

TEST(NewDocumentInput, ExtensionIsAppendedOnlyWhenItDiffers)
{
    // An extension that matches apart from case stays as typed. Another one is kept as part of the
    // name, and a trailing dot counts as an empty extension, which gives two dots.
    EXPECT_STREQ("Daily.kfb", CNewDocumentDialog::AppendExtension("Daily", "kfb"));
    EXPECT_STREQ("Daily.KFB", CNewDocumentDialog::AppendExtension("Daily.KFB", "kfb"));
    EXPECT_STREQ("Daily.txt.kfb", CNewDocumentDialog::AppendExtension("Daily.txt", "kfb"));
    EXPECT_STREQ("Daily..kfb", CNewDocumentDialog::AppendExtension("Daily.", "kfb"));
}

namespace
{
// Returns NULL while the dialog is not shown, so it is called inside the steps and not before
// DoModal.
HWND NewSetDialog()
{
    return FindThreadDialog("IDS_NEW_DOCUMENT_WINDOW_TITLE");
}
}

TEST(NewDocumentDialog, ShowsTheProposalAndReturnsTheEnteredData)
{
    CStringArray inUse;
    inUse.Add("Weekly.kfb");
    CNewDocumentDialog dialog("Backup Set 2", &inUse, 1001, 2000, "", NULL);
    DialogDriver driver;
    // Set in the first step and checked after DoModal. Its start value of false also makes the
    // test fail if that step did not run.
    bool disabledAtStart = false;
    driver.Step([&] {
        HWND w = NewSetDialog();
        EXPECT_STREQ("Backup Set 2", ItemText(w, IDC_ND_NAME_EDIT));
        EXPECT_EQ(1, ComboSelection(w, IDC_ND_COMPRESSION_COMBO));
        EXPECT_EQ(0, ComboSelection(w, IDC_ND_ENCODE_COMBO));
        disabledAtStart = !IsEnabled(w, IDC_ND_PASSWORD_EDIT) && !IsEnabled(w, IDC_ND_REPEAT_EDIT) &&
                          !IsEnabled(w, IDC_ND_HINT_EDIT);
        EXPECT_STREQ("IDS_NEW_DOCUMENT_CAUTION_TEXT", ItemText(w, IDC_ND_CAUTION_TEXT));
        // Becomes the same name as \"Weekly.kfb\" once the extension is added and case is ignored,
        // so OK raises the first box.
        SetItemText(w, IDC_ND_NAME_EDIT, "weekly");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = NewSetDialog();
        EXPECT_EQ(IDC_ND_NAME_EDIT, FocusedId(w));
        SetItemText(w, IDC_ND_NAME_EDIT, "Monthly.KFB");
        SetItemText(w, IDC_ND_COMMENT_EDIT, "Photos");
        SelectCombo(w, IDC_ND_COMPRESSION_COMBO, 0);
        // SelectCombo also sends the change notification, which enables the password fields before
        // the next line looks at them.
        SelectCombo(w, IDC_ND_ENCODE_COMBO, 1);
        EXPECT_TRUE(IsEnabled(w, IDC_ND_PASSWORD_EDIT));
        EXPECT_TRUE(IsEnabled(w, IDC_ND_HINT_EDIT));
        // Seven bytes, one too few, so the second OK raises the length message.
        SetItemText(w, IDC_ND_PASSWORD_EDIT, "short1+");
        SetItemText(w, IDC_ND_REPEAT_EDIT, "short1+");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = NewSetDialog();
        EXPECT_EQ(IDC_ND_PASSWORD_EDIT, FocusedId(w));
        // Nine bytes with letters, digits and another character: long enough, and strong enough
        // that no question about a weak password appears.
        SetItemText(w, IDC_ND_PASSWORD_EDIT, "longer12+");
        SetItemText(w, IDC_ND_REPEAT_EDIT, "longer12+");
        SetItemText(w, IDC_ND_HINT_EDIT, "usual one");
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(disabledAtStart);
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_ND_DIALOG_NAME_DUPLICATES", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH", driver.m_boxes[1]);
    // The typed extension differs from \"kfb\" in case alone, so it is kept and nothing is
    // appended.
    EXPECT_STREQ("Monthly.KFB", dialog.m_name);
    EXPECT_STREQ("Photos", dialog.m_comment);
    EXPECT_EQ(1000, dialog.m_compressionKind);
    EXPECT_EQ(2001, dialog.m_encryptionKind);
    EXPECT_STREQ("longer12+", dialog.m_password);
    EXPECT_STREQ("usual one", dialog.m_hint);
}

TEST(NewDocumentDialog, WeakPasswordQuestionCancelReturnsToThePassword)
{
    CNewDocumentDialog dialog("Daily", NULL, 1000, 2001, "", NULL);
    DialogDriver driver;
    // Answers are used in the order they are queued: Cancel for the first question, OK for the
    // second.
    driver.Answer(IDCANCEL);
    driver.Answer(IDOK);
    driver.Step([&] {
        HWND w = NewSetDialog();
        EXPECT_EQ(0, ComboSelection(w, IDC_ND_COMPRESSION_COMBO));
        EXPECT_EQ(1, ComboSelection(w, IDC_ND_ENCODE_COMBO));
        // Eleven letters satisfy the length rule but contain no digit or other character, which
        // brings up the question.
        SetItemText(w, IDC_ND_PASSWORD_EDIT, "lettersonly");
        SetItemText(w, IDC_ND_REPEAT_EDIT, "lettersonly");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = NewSetDialog();
        EXPECT_EQ(IDC_ND_PASSWORD_EDIT, FocusedId(w));
        // The fields are not filled again. Cancel must have left both passwords in place, so the
        // same question returns and is accepted this time.
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ(kWeak, driver.m_boxes[0]);
    EXPECT_STREQ(kWeak, driver.m_boxes[1]);
    EXPECT_STREQ("Daily.kfb", dialog.m_name);
    EXPECT_STREQ("lettersonly", dialog.m_password);
}

TEST(NewDocumentDialog, EncryptionOffAcceptsEmptyPasswords)
{
    // Kind 2000 is the one without encryption, so the empty password fields must not be checked.
    CNewDocumentDialog dialog("Daily", NULL, 1001, 2000, "", NULL);
    DialogDriver driver;
    driver.Step([&] { PostClick(NewSetDialog(), IDOK); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // An empty list shows that OK was accepted at once, without a refusal or a question.
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
    EXPECT_EQ(2000, dialog.m_encryptionKind);
    EXPECT_STREQ("", dialog.m_password);
}
