/*
 * Checks how a CPlenarCommandLineInfo turns program arguments into its public members, without
 * starting the program. Parse passes a list of arguments to a fresh object one at a time and in
 * order, since a switch decides where the values after it go. A table of cases drives one
 * parameterized test that compares the members after the last argument, and a separate test covers
 * two switches that wait for the same value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlenarCommandLineInfo.h"

namespace
{
// Feeds the arguments as the framework does: a leading '/' or '-' marks a switch.
void Parse(CPlenarCommandLineInfo& info, const std::vector<const char*>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const char* arg = args[i];
        BOOL bFlag = arg[0] == '/' || arg[0] == '-';
        // The switch mark is cut off, so "/backup" arrives as "backup" with the flag set. The last
        // parameter is true for the final argument only; an empty list makes no call, so the
        // "empty" case checks what the constructor leaves.
        info.ParseParam(bFlag ? arg + 1 : arg, bFlag, i + 1 == args.size());
    }
}

// Texts that stay unset are expected as "", not NULL, because EXPECT_STREQ tells the two apart.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;
    int shellCommand;
    const char* fileName;
    BOOL backup;
    const char* backup1;
    const char* backup2;
    BOOL addOn;
    const char* addOn1;
    const char* addOn2;
    BOOL fileLoad;
    const char* fileLoadValue;
};

// Rows are filled by position, so a new field must be added at the same place in each. In the
// "c.iso" row, "a" and "b" use up the two backup names and the third value becomes the file to
// open; after "-add-on" the third value, "z", leaves the file name empty.
const CommandLineCase kCases[] = {
    {"empty", {}, CCommandLineInfo::FileNew, "", FALSE, "", "", FALSE, "", "", FALSE, ""},
    {"plain file opens", {"C:\\data\\a.iso"}, CCommandLineInfo::FileOpen, "C:\\data\\a.iso", FALSE, "", "", FALSE, "",
     "", FALSE, ""},
    {"project file starts empty", {"C:\\p\\Disc.PFL"}, CCommandLineInfo::FileNew, "", FALSE, "", "", FALSE, "", "",
     FALSE, ""},
    {"backup with two names", {"/BACKUP", "Set", "Disc"}, CCommandLineInfo::FileNew, "", TRUE, "Set", "Disc", FALSE,
     "", "", FALSE, ""},
    {"backup with one name", {"/backup", "Set"}, CCommandLineInfo::FileNew, "", TRUE, "Set", "", FALSE, "", "", FALSE,
     ""},
    {"backup third value is a file", {"/backup", "a", "b", "c.iso"}, CCommandLineInfo::FileOpen, "c.iso", TRUE, "a",
     "b", FALSE, "", "", FALSE, ""},
    {"add-on takes every value", {"-add-on", "x", "y", "z"}, CCommandLineInfo::FileNew, "", FALSE, "", "", TRUE, "x",
     "y", FALSE, ""},
    {"addon-iso counts as add-on", {"/addon-iso", "img.iso"}, CCommandLineInfo::FileNew, "", FALSE, "", "", TRUE,
     "img.iso", "", FALSE, ""},
    {"fileload of a project", {"/fileload", "C:\\p\\x.pfl"}, CCommandLineInfo::FileNew, "", FALSE, "", "", FALSE, "",
     "", TRUE, "C:\\p\\x.pfl"},
    {"unknown switch goes to the framework", {"/Embedding"}, CCommandLineInfo::FileNew, "", FALSE, "", "", FALSE, "",
     "", FALSE, ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, ParsesSwitchesAndValues)
{
    const CommandLineCase& c = GetParam();
    CPlenarCommandLineInfo info;
    Parse(info, c.args);
    EXPECT_EQ(c.shellCommand, info.m_nShellCommand);
    EXPECT_STREQ(c.fileName, info.m_strFileName);
    EXPECT_EQ(c.backup, info.m_bBackup);
    EXPECT_STREQ(c.backup1, info.m_strBackupName1);
    EXPECT_STREQ(c.backup2, info.m_strBackupName2);
    EXPECT_EQ(c.addOn, info.m_bAddOn);
    EXPECT_STREQ(c.addOn1, info.m_strAddOn1);
    EXPECT_STREQ(c.addOn2, info.m_strAddOn2);
    EXPECT_EQ(c.fileLoad, info.m_bFileLoad);
    EXPECT_STREQ(c.fileLoadValue, info.m_strFileLoad);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique: "add-on takes every value" becomes
                             // "add_on_takes_every_value", so two names differing only in
                             // punctuation would collide.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return name;
                         });

TEST(CommandLine, OneValueFeedsEverySwitchThatWantsIt)
{
    CPlenarCommandLineInfo info;
    // Both switches are still waiting when "shared" arrives; it fills both and is not also taken
    // as a file name.
    Parse(info, {"/AppName", "/fileload", "shared"});
    EXPECT_STREQ("shared", info.m_strAppName);
    EXPECT_STREQ("shared", info.m_strFileLoad);
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
}
}
