// Damaged and hostile journals of restore temporary folders: the clean-up removes a temporary folder
// only when its restore's mark is in it, never goes through a link, drops every line that names no
// temporary folder of its own form, and leaves the files and folders around it byte for byte.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include "BackupJobTestSupport.h"
#include "FilePath.h"
#include "FileEx.h"
#include "FileSystem.h"
#include "HDDFunctionClass.h"
#include "HostCommand.h"
#include "RestoreTemporaryFiles.h"

namespace
{
// The tag in the name of the journal most cases write. Leftovers carry other tags, such as
// 12345678, so a line's tag need not be that of the journal it stands in.
const char kTag[] = "0A1B2C3D";

// Files and folders no clean-up may touch: beside the target, above it, on another drive letter,
// and the folder the links point to.
class JournalFixture
{
public:
    // Each case builds its own fixture, so every path here is made anew and no case sees what
    // another left behind.
    JournalFixture()
        : m_root("dj-journal"), m_base(m_root.Path("work\\Test Restore Files")), m_target(m_root.Path("target\\restored\\"))
    {
        CString other;
        // This folder lies outside the test's root, and the process id keeps two test processes
        // running at once from sharing it.
        other.Format("Z:\\tmp\\dj-journal-canary-%lu", ::GetCurrentProcessId());
        m_otherDrive = other;
        CreateDirectoryTree(m_root.Path("work"));
        const CString canaries[] = {m_root.Path("target\\restored\\beside.txt"),
                                    m_root.Path("target\\restored\\own folder\\file.txt"),
                                    m_root.Path("target\\restored\\~FRNOTMINE.TMP\\1.TMP"),
                                    m_root.Path("above.txt"),
                                    m_root.Path("victim\\v.txt"),
                                    m_root.Path("victim.TMP\\v.txt"),
                                    m_root.Path("~FR0000ABCD.TMP\\user.txt"),
                                    m_root.Path("linked\\l.txt"),
                                    CombinePath(m_otherDrive, "c.txt", 0)};
        for (const CString& canary : canaries)
        {
            // Each file holds its own path, so no two have the same content and one overwritten
            // with another's text shows up.
            WriteText(canary, canary);
            m_canaries[canary.GetString()] = canary.GetString();
        }
    }
    // rm -rf unlinks a symbolic link without entering it. The other drive's folder is named on its
    // own because it is not below the root, and the file handed to RunHost lies beside the root
    // because the command deletes the root itself.
    ~JournalFixture()
    {
        // Links the clean-up left (a system may not remove a link without its target) go here.
        RunHost("rm -rf " + QuotedUnixPath(m_root.Path().GetString()) + " " + QuotedUnixPath(m_otherDrive.GetString()),
                std::string(m_root.Path("..\\dj-journal-rm.txt")));
    }

    CString Base() const { return m_base; }
    CString Target() const { return m_target; }
    CString Path(const char* relative) const { return m_root.Path(relative); }
    CString OtherDrive() const { return m_otherDrive; }

    // With a tag the name is the base, a space and the tag, as in "Test Restore Files
    // 0A1B2C3D.txt". NULL gives the shared journal "Test Restore Files.txt".
    void WriteJournal(const char* tagged, const std::string& text) const
    {
        const CString path = tagged ? m_base + " " + tagged + ".txt" : m_base + ".txt";
        // Binary mode keeps the bytes as the case built them: text mode would turn each CR LF into
        // CR CR LF.
        FILE* file = fopen(path, "wb");
        // A failed ASSERT leaves only this method, so the case still runs on, already marked as
        // failed.
        ASSERT_TRUE(file != NULL);
        // The length comes from the string, not from a terminator, so NUL bytes inside the text
        // reach the file.
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }

    // A temporary folder of the tag in the folder, with its files and, when asked, the mark the
    // restore writes.
    CString MakeLeftover(const CString& folder, const char* tag, bool marked, const char* markFor = NULL) const
    {
        const CString temporary = CombinePath(folder, RestoreTemporaryFiles::MakeFolderName(tag), 0);
        // These two files are what the cases count: a marked leftover is expected to give 2
        // removed files, so its mark is not among them.
        WriteText(CombinePath(temporary, "1.TMP", 0), "half a file");
        WriteText(CombinePath(temporary, "2.TMP", 0), "another");
        // The mark has the form of a journal line: tag, tab, folder. By default it names the
        // folder the leftover lies in, and markFor makes it name another or spell the same one
        // differently.
        if (marked)
            WriteText(CombinePath(temporary, RestoreTemporaryFiles::MakeMarkName(tag), 0),
                      CString(tag) + "\t" + (markFor ? CString(markFor) : folder) + "\r\n");
        return temporary;
    }

    // A link at the path to the folder: made by the system's call when it shows as a link, else a
    // host link, which Wine shows as one.
    bool MakeLink(const CString& link, const CString& to) const
    {
        CreateDirectoryTree(GetParentFolder(link));
        // Success of the call is not enough, as the result must also read back as a link. If it
        // does not, the directory it may have left is removed first, because ln -s given an
        // existing directory as the link's name would put the link inside it.
        if (!::CreateSymbolicLinkA(link, to, SYMBOLIC_LINK_FLAG_DIRECTORY | 2) || !IsLink(link))
        {
            ::RemoveDirectoryA(link);
            RunHost("ln -s " + QuotedUnixPath(to.GetString()) + " " + QuotedUnixPath(link.GetString()),
                    std::string(m_root.Path("ln.txt")));
        }
        // Checked again after the host's attempt, so callers learn when neither way gave a link
        // and can fail the case instead of testing a plain folder.
        return IsLink(link);
    }
    // A host link to a file, which Wine shows as the file itself.
    void MakeFileLink(const CString& link, const CString& to) const
    {
        CreateDirectoryTree(GetParentFolder(link));
        RunHost("ln -s " + QuotedUnixPath(to.GetString()) + " " + QuotedUnixPath(link.GetString()),
                std::string(m_root.Path("ln.txt")));
        // The link shows as an ordinary file, so IsLink cannot confirm it. That the path exists is
        // what can be checked.
        EXPECT_TRUE(PathExists(link, NULL)) << link.GetString();
    }
    static bool IsLink(const CString& path)
    {
        // The attributes are the link's own, not its target's. The failure value has all bits set,
        // the reparse bit too, so without the first test a missing path would count as a link.
        const DWORD attributes = ::GetFileAttributesA(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    void ExpectCanariesKept() const
    {
        for (const auto& canary : m_canaries)
            EXPECT_EQ(canary.second, ReadAll(canary.first.c_str())) << canary.first;
    }

    // What of the program's own is left: journals, and temporary folders of the restore tags.
    std::vector<std::string> OwnLeft() const
    {
        std::vector<std::string> left;
        WIN32_FIND_DATAA entry;
        // The wildcard takes in the shared journal, the tagged ones and names that only resemble
        // them, since all start with the base.
        HANDLE find = ::FindFirstFileA(m_base + "*", &entry);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
                left.push_back(entry.cFileName);
            while (::FindNextFileA(find, &entry));
            ::FindClose(find);
        }
        // Only the target folder is searched. Leftovers a case puts in the root or on the other
        // drive do not show up here.
        find = ::FindFirstFileA(CombinePath(m_target, "~FR*.TMP", 0), &entry);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                const CString name = entry.cFileName;
                // Links are passed over because a clean-up may rightly leave one in place, and
                // ~FRNOTMINE.TMP is a canary that must stay.
                if (name != "~FRNOTMINE.TMP" && !IsLink(CombinePath(m_target, name, 0)))
                    left.push_back(entry.cFileName);
            } while (::FindNextFileA(find, &entry));
            ::FindClose(find);
        }
        return left;
    }

private:
    // Must stay the first field: fields are initialized in the order of their declaration, and
    // m_base and m_target are built from this one.
    TempFolder m_root;
    // The journals' path without the tag and the extension, in the form RestoreTemporaryFiles
    // takes it.
    CString m_base;
    CString m_target;
    CString m_otherDrive;
    // Path to expected content, filled once by the constructor and compared after each clean-up.
    std::map<std::string, std::string> m_canaries;
};

// Builds one journal line: tag, tab, folder, CR LF. The tag ends at its first NUL, so the case
// with NUL bytes puts its lines together by hand.
std::string Line(const char* tag, const CString& folder)
{
    return std::string(tag) + "\t" + folder.GetString() + "\r\n";
}
}

TEST(RestoreJournal, OnlyMarkedTemporaryFoldersOfValidLinesAreRemoved)
{
    struct Case
    {
        // Also compared as text further down to pick out one case, so that case's wording must
        // change in both places.
        const char* what;
        // Writes the journals and leftovers; returns the folder expected gone, if any.
        std::function<CString(const JournalFixture&)> setUp;
        // A negative number means the count is printed but not checked. Marks are not counted.
        int removed;   // files removed
        int refused;   // folders left alone
        int dropped;   // lines dropped
    };
    const Case cases[] = {
        {"a tag holding ..",
         [](const JournalFixture& f) {
             // Put into the folder name, the first tag would give
             // target\restored\~FR\..\..\..\victim.TMP, which is the canary folder victim.TMP in
             // the root.
             f.WriteJournal(kTag, Line("\\..\\..\\..\\victim", f.Target()) + Line("..", f.Target()));
             return CString();
         },
         0, 0, 2},
        {"an absolute path, a drive or a share as the tag",
         [](const JournalFixture& f) {
             f.WriteJournal(kTag, Line("C:\\victim", f.Target()) + Line("Z:", f.Target()) +
                                      Line("\\\\server\\share", f.Target()));
             return CString();
         },
         0, 0, 3},
        {"folders with .., relative, drive-relative, device and wildcard forms",
         [](const JournalFixture& f) {
             // The leftover is real, and its mark repeats the folder exactly as the first line
             // spells it. Only the .. in that spelling is left as a ground for dropping the line,
             // and the canary user.txt lies in the same folder.
             f.MakeLeftover(f.Path(""), "0000ABCD", true, f.Path("target\\restored\\..\\..\\"));
             f.WriteJournal(kTag, Line("0000ABCD", f.Path("target\\restored\\..\\..\\")) +
                                      Line("0000ABCD", "target\\restored\\") + Line("0000ABCD", "C:victim\\") +
                                      Line("0000ABCD", "\\\\?\\" + f.Path("")) + Line("0000ABCD", "\\\\.\\C:\\") +
                                      Line("0000ABCD", f.Path("target\\CON\\")) + Line("0000ABCD", f.Path("*\\")) +
                                      Line("0000ABCD", f.Path("target\\restored\\/..\\")));
             return CString();
         },
         0, 0, 8},
        {"device names, wildcards and lower case as the tag",
         [](const JournalFixture& f) {
             // The last two are near misses: the journal's own tag in lower case, and the same tag
             // with a ninth digit.
             f.WriteJournal(kTag, Line("NUL", f.Target()) + Line("COM1", f.Target()) + Line("*", f.Target()) +
                                      Line("0a1b2c3d", f.Target()) + Line("0A1B2C3D0", f.Target()));
             return CString();
         },
         0, 0, 5},
        {"NUL in the tag and in the folder",
         [](const JournalFixture& f) {
             const CString leftover = f.MakeLeftover(f.Target(), "12345678", true);
             // An octal escape takes at most three digits, so \000 is the NUL and 2C3D follows as
             // text: 4 + 1 + 4 = 9 bytes. Without the explicit length the string would end after
             // 0A1B.
             std::string text = std::string("0A1B\0002C3D", 9) + "\t" + f.Target().GetString() + "\r\n";
             // Cut at its NUL, this line would equal the valid one below. It must still count as
             // dropped, which makes three with the line before and the one after.
             text += std::string("12345678\t") + f.Target().GetString() + std::string("\0\\x\\", 4) + "\r\n";
             text += std::string("12345678\t") + std::string("\0", 1) + "\r\n";
             f.WriteJournal(kTag, text + Line("12345678", f.Target()));
             return leftover;
         },
         2, 0, 3},
        {"a 1 MB line before a valid one",
         [](const JournalFixture& f) {
             const CString leftover = f.MakeLeftover(f.Target(), "12345678", true);
             // The long line has no tab and counts as one dropped line. The valid line after it
             // must still be found and acted on.
             f.WriteJournal(kTag, std::string(1024 * 1024, 'A') + "\r\n" + Line("12345678", f.Target()));
             return leftover;
         },
         2, 0, 1},
        {"100,000 lines",
         [](const JournalFixture& f) {
             const CString leftover = f.MakeLeftover(f.Target(), "12345678", true);
             std::string text = Line("12345678", f.Target());
             char tag[16];
             for (int i = 0; i < 100000; ++i)
             {
                 // The tags run from 00000000 to 0001869F, so none equals 12345678. They are well
                 // formed but name folders that do not exist, and the case expects a dropped count
                 // of 1 for the whole text, not one per line.
                 sprintf(tag, "%08X", i);
                 text += Line(tag, f.Target());
             }
             f.WriteJournal(kTag, text);
             return leftover;
         },
         2, 0, 1},
        {"a leftover that is a link to a folder holding a mark",
         [](const JournalFixture& f) {
             // The mark behind the link has the right tag and folder. A clean-up that looked
             // through the link would find it in order and delete in the canary's folder, so the
             // link itself has to be the ground for refusing.
             WriteText(f.Path("linked\\~FR12345678.MRK"), CString("12345678\t") + f.Target() + "\r\n");
             EXPECT_TRUE(f.MakeLink(CombinePath(f.Target(), "~FR12345678.TMP", 0), f.Path("linked")));
             f.WriteJournal(kTag, Line("12345678", f.Target()));
             return CString();
         },
         0, 1, 0},
        {"a link inside a marked leftover",
         [](const JournalFixture& f) {
             const CString leftover = f.MakeLeftover(f.Target(), "12345678", true);
             EXPECT_TRUE(f.MakeLink(CombinePath(leftover, "inner", 0), f.Path("linked")));
             EXPECT_TRUE(f.MakeLink(CombinePath(leftover, "other drive", 0), f.OtherDrive()));
             // This link shows as a plain file and is named like a restore's temporary file.
             // Deleting it must take the link and leave the canary v.txt.
             f.MakeFileLink(CombinePath(leftover, "3.TMP", 0), f.Path("victim\\v.txt"));
             f.WriteJournal(kTag, Line("12345678", f.Target()));
             // No folder is returned as gone and the removed count is -1, because a link that the
             // system does not remove keeps its folder in place.
             return CString();
         },
         -1, 0, 0},
        {"a leftover on another drive letter and one above the target",
         [](const JournalFixture& f) {
             // Both folders are absolute and well formed, and both leftovers are marked, so lying
             // outside the target is no ground for refusal. Two files from each give the 4
             // expected.
             const CString there = f.MakeLeftover(f.OtherDrive() + "\\", "12345678", true);
             const CString above = f.MakeLeftover(f.Path("") + "\\", "12345678", true);
             f.WriteJournal(kTag, Line("12345678", f.OtherDrive() + "\\") + Line("12345678", f.Path("") + "\\"));
             // Confirms that both leftovers exist before the clean-up, so that their absence
             // afterwards means something. Only the first is returned; the count of 4 covers the
             // second.
             EXPECT_TRUE(PathExists(there, NULL) && PathExists(above, NULL));
             return there;
         },
         4, 0, 0},
        {"leftovers of an earlier version, without a mark, in its shared journal",
         [](const JournalFixture& f) {
             // Without a mark, the folder with files is refused, while the empty one made next may
             // go. Since that one held nothing, the removed count stays 0.
             f.MakeLeftover(f.Target(), "12345678", false);
             ::CreateDirectoryA(CombinePath(f.Target(), "~FR87654321.TMP", 0), NULL);
             f.WriteJournal(NULL, Line("12345678", f.Target()) + Line("87654321", f.Target()));
             return CombinePath(f.Target(), "~FR87654321.TMP", 0);
         },
         0, 1, 0},
        {"a mark that names another folder",
         [](const JournalFixture& f) {
             // Tag, folder name and journal line all agree here. Only the folder written inside
             // the mark differs, and that alone must lead to a refusal.
             f.MakeLeftover(f.Target(), "12345678", true, "C:\\elsewhere\\");
             f.WriteJournal(kTag, Line("12345678", f.Target()));
             return CString();
         },
         0, 1, 0},
        {"names that only look like journals",
         [](const JournalFixture& f) {
             const CString leftover = f.MakeLeftover(f.Target(), "12345678", true);
             const std::string line = Line("12345678", f.Target());
             // One digit short of a tag. Neither this journal nor the next may be read, though the
             // line in both is valid and its leftover is marked.
             f.WriteJournal("0A1B2C3", line);
             f.WriteJournal("notmine", line);
             return CString();
         },
         0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JournalFixture fixture;
        // The journals and leftovers must be in place before the cleaner is created below.
        const CString gone = c.setUp(fixture);
        RestoreTemporaryFiles::Leftovers result;
        const DWORD started = ::GetTickCount();
        {
            // The inner block ends the cleaner before the folders are looked at, so whatever its
            // destructor does is part of the result.
            RestoreTemporaryFiles cleaner(fixture.Base());
            cleaner.RemoveLeftovers(result);
        }
        // Unsigned subtraction stays right when the tick counter wraps. The time is only printed,
        // never checked.
        const DWORD took = ::GetTickCount() - started;
        std::cout << "[ case ] " << c.what << ": removed " << result.removed.GetSize() << ", kept " << result.kept.GetSize()
                  << ", refused " << result.refused.GetSize() << ", dropped " << result.droppedCount << " ("
                  << took << " ms)\n";
        if (c.removed >= 0)
        {
            EXPECT_EQ(c.removed, static_cast<int>(result.removed.GetSize()));
        }
        EXPECT_EQ(c.refused, static_cast<int>(result.refused.GetSize()));
        EXPECT_EQ(c.dropped, result.droppedCount);
        // The list of dropped lines holds ten at most, while droppedCount counts them all.
        EXPECT_LE(static_cast<int>(result.dropped.GetSize()), 10);
        // The texts kept of dropped lines must be free of CR, LF and tab, the characters that
        // divide a journal.
        for (INT_PTR i = 0; i < result.dropped.GetSize(); ++i)
            EXPECT_EQ(-1, result.dropped[i].FindOneOf("\r\n\t"));
        if (!gone.IsEmpty())
        {
            EXPECT_FALSE(PathExists(gone, NULL)) << gone.GetString();
        }
        fixture.ExpectCanariesKept();
        // A journal is acted on once: what stays names only what could not be removed.
        const std::vector<std::string> left = fixture.OwnLeft();
        if (std::string(c.what) == "names that only look like journals")
        {
            // The three are the two misnamed journals and the untouched leftover.
            EXPECT_EQ(3u, left.size()) << Join(left);
        }
        else if (result.kept.GetSize() == 0)
        {
            // With nothing kept, something may remain only if a folder was refused. Kept entries
            // are left out of this check, as their journal may stay.
            EXPECT_TRUE(left.empty() || result.refused.GetSize() != 0) << Join(left);
        }
        // Every restore after goes on: a journal read again costs nothing and removes nothing more.
        RestoreTemporaryFiles::Leftovers again;
        RestoreTemporaryFiles(fixture.Base()).RemoveLeftovers(again);
        // Both numbers are zero or more, so a sum of 0 means both are 0. Refusals are not
        // compared, because a refused folder may be met and refused again.
        EXPECT_EQ(0, static_cast<int>(again.removed.GetSize()) + again.droppedCount);
        fixture.ExpectCanariesKept();
    }
}

// The restore's own folders: recorded before they are made, marked, left alone by another restore
// while it runs, and gone with their journal when it ends; none without a journal to record it.
TEST(RestoreJournal, ARunningRestoresFoldersAreItsOwnAndNoneIsMadeUnrecorded)
{
    JournalFixture fixture;
    const CString target = CombinePath(fixture.Target(), "a.txt", 0);
    {
        RestoreTemporaryFiles running(fixture.Base());
        // The journal is opened before any folder is prepared, and the folder before a file is
        // created in it. The second half of this test shows what PrepareFolder does when opening
        // failed.
        ASSERT_TRUE(running.OpenJournal());
        const RestoreTemporaryFiles::Folder folder = running.PrepareFolder(target);
        ASSERT_FALSE(folder.IsEmpty());
        CFileEx file;
        const CString temporary = running.CreateIn(folder, file);
        ASSERT_FALSE(temporary.IsEmpty());
        // Windows may refuse to delete a file that is still open, and the folder has to be gone
        // when the block ends.
        file.Close();
        EXPECT_TRUE(PathExists(CombinePath(folder.temporaryPath, RestoreTemporaryFiles::MakeMarkName(running.GetTag()), 0),
                               NULL));
        // The journal is read while the restore still runs, so the line must already be in the
        // file and not only in a buffer.
        EXPECT_NE(std::string::npos, ReadAll(running.GetJournalPath()).find(std::string(running.GetTag()) + "\t" +
                                                                            fixture.Target().GetString()));

        // A second restore starts while the first runs: the first one's folder and journal stay.
        RestoreTemporaryFiles::Leftovers result;
        // Declared after the first, so it is destroyed before it: the second restore ends while
        // the first is still alive.
        RestoreTemporaryFiles second(fixture.Base());
        second.RemoveLeftovers(result);
        // The first restore's folder is marked and validly recorded, yet it may not even count as
        // refused while its owner runs.
        EXPECT_EQ(0, static_cast<int>(result.removed.GetSize() + result.refused.GetSize()) + result.droppedCount);
        EXPECT_TRUE(PathExists(temporary, NULL));
        EXPECT_TRUE(PathExists(running.GetJournalPath(), NULL));
    }
    // Both ended: nothing of either is left.
    EXPECT_TRUE(fixture.OwnLeft().empty()) << Join(fixture.OwnLeft());

    // A journal that cannot be written: no temporary folder is made, and the error says why.
    const struct
    {
        const char* what;
        CString base;
    } unwritable[] = {
        {"a journal folder that is not there", fixture.Path("missing\\Test Restore Files")},
        {"a journal folder that is a file", fixture.Path("above.txt\\Test Restore Files")},
    };
    for (const auto& u : unwritable)
    {
        SCOPED_TRACE(u.what);
        RestoreTemporaryFiles restore(u.base);
        const BOOL opened = restore.OpenJournal();
        // Read at once and kept, since the test macros and later calls may change the thread's
        // last error.
        const DWORD openError = ::GetLastError();
        EXPECT_FALSE(opened);
        EXPECT_NE(0u, openError);
        const BOOL prepared = !restore.PrepareFolder(target).IsEmpty();
        const DWORD prepareError = ::GetLastError();
        EXPECT_FALSE(prepared);
        // PrepareFolder has to report the error that stopped OpenJournal, not one of its own.
        EXPECT_EQ(openError, prepareError);
        EXPECT_TRUE(fixture.OwnLeft().empty()) << Join(fixture.OwnLeft());
    }
    fixture.ExpectCanariesKept();

    // Folders a journal line could not name back are not made either.
    const struct
    {
        const char* folder;
        bool valid;
    } folders[] = {
        {"C:\\", true}, {"C:\\a\\b\\", true}, {"\\\\server\\share\\dir\\", true}, {"C:\\a\\..\\b\\", false},
        {"C:\\a\\.\\", false}, {"C:a\\", false}, {"a\\b\\", false}, {"\\\\?\\C:\\a\\", false},
        {"\\\\.\\C:\\", false}, {"\\\\server\\", false}, {"C:\\LPT1\\", false}, {"C:\\con.txt\\", false},
        {"C:\\a*\\", false}, {"C:\\a\\\\b\\", false}, {"C:\\a /\\", false}, {"C:\\dir.\\", false},
    };
    // The function returns a BOOL, so it is compared with FALSE first to get a bool that can be
    // matched with the table.
    for (const auto& f : folders)
        EXPECT_EQ(f.valid, RestoreTemporaryFiles::IsJournalFolder(f.folder) != FALSE) << f.folder;
    // The folder has 3 + 240 + 1 = 244 characters, which is below MAX_PATH. With a 15-character
    // name such as ~FR12345678.TMP it reaches 259, and \1.TMP brings it to 265, past the limit of
    // 260.
    EXPECT_FALSE(RestoreTemporaryFiles::IsJournalFolder("C:\\" + CString('a', MAX_PATH - 20) + "\\"));
}

// The one recursive delete removes a link met on the way, or given, as a link, or leaves it: what
// the link points to stays whole.
TEST(RestoreJournal, TheRecursiveDeleteNeverGoesThroughALink)
{
    JournalFixture fixture;
    const CString tree = fixture.Path("tree");
    WriteText(CombinePath(tree, "own\\a.txt", 0), "a");
    ASSERT_TRUE(fixture.MakeLink(CombinePath(tree, "own\\to linked", 0), fixture.Path("linked")));
    ASSERT_TRUE(fixture.MakeLink(CombinePath(tree, "to other drive", 0), fixture.OtherDrive()));
    fixture.MakeFileLink(CombinePath(tree, "own\\v.txt", 0), fixture.Path("victim\\v.txt"));
    fixture.MakeFileLink(CombinePath(tree, "to above.txt", 0), fixture.Path("above.txt"));
    ASSERT_TRUE(fixture.MakeLink(fixture.Path("link to victim"), fixture.Path("victim")));
    // An empty folder behind a link: a system may take it for the link.
    ::CreateDirectoryA(fixture.Path("empty"), NULL);
    ASSERT_TRUE(fixture.MakeLink(fixture.Path("link to empty"), fixture.Path("empty")));
    RemoveDirectoryTree(tree);
    // Only the plain file has to be gone. The tree itself may remain if the system leaves a link
    // in it.
    EXPECT_FALSE(PathExists(CombinePath(tree, "own\\a.txt", 0), NULL));
    // The destination's back-end removes a backup folder the same way.
    WriteText(fixture.Path("backup\\20240101120000\\BUP00001.DAT"), "volume");
    ASSERT_TRUE(fixture.MakeLink(fixture.Path("backup\\20240101120000\\to linked"), fixture.Path("linked")));
    HDDFunctionClass backEnd;
    ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
    backEnd.SetBasePath(fixture.Path("backup"));
    try
    {
        // An exception does not fail the test. What counts is that the volume file is gone and
        // that the canaries are whole at the end.
        backEnd.RemoveFolderTree("20240101120000");
    }
    catch (...)
    {
    }
    EXPECT_FALSE(PathExists(fixture.Path("backup\\20240101120000\\BUP00001.DAT"), NULL));
    // One target has content and one is empty. Removing a directory that has content fails anyway,
    // so only the empty one shows a call that took the target for the link.
    const CString links[] = {fixture.Path("link to victim"), fixture.Path("link to empty")};
    for (const CString& link : links)
    {
        SCOPED_TRACE(link.GetString());
        // Given a link, this call must report failure instead of emptying the folder behind it.
        EXPECT_FALSE(DeleteDirectoryContents(link));
        EXPECT_TRUE(PathExists(fixture.Path("empty"), NULL)) << "contents";
        RemoveDirectoryTree(link);
        // Checked after each call, with the call's kind as the message, so a failure tells which
        // one reached the target. Once a call has removed the link, the later ones get a path that
        // no longer exists.
        EXPECT_TRUE(PathExists(fixture.Path("empty"), NULL)) << "tree";
        ForceRemoveDirectory(link);
        EXPECT_TRUE(PathExists(fixture.Path("empty"), NULL)) << "dir";
        ForceDeleteFile(link);
        EXPECT_TRUE(PathExists(fixture.Path("empty"), NULL)) << "file";
    }
    // Covers the folders behind the links with content: linked, victim and the other drive's.
    fixture.ExpectCanariesKept();
}
