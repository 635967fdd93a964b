// A restore killed hard while it writes a large file: no file under a user's name is left half
// written, and the next restore removes the temporary file the killed one left, and nothing else.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupHistoryArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HostCommand.h"
#include "InterruptedJobSupport.h"
#include "RestoreTemporaryFiles.h"
#include "TemporaryFolders.h"

namespace
{
// A folder of the user's that only looks like a restore's temporary folder.
const char kDecoyFolder[] = "~FR0BADCAFE.TMP";

// The files in restores' temporary folders (~FR<tag>.TMP) of the folder, but for the user's one.
std::vector<CString> TemporaryFilesIn(const CString& folder)
{
    std::vector<CString> files;
    for (const std::string& name : ListNames(folder, "~FR*.TMP"))
    {
        const CString inner = CombinePath(folder, name.c_str(), 0);
        BOOL isFolder = FALSE;
        if (name == kDecoyFolder || !PathExists(inner, &isFolder) || !isFolder)
            continue;
        // The restore's mark beside its temporary files.
        for (const std::string& file : ListNames(inner))
            if (file.compare(file.size() - 4, 4, ".MRK") != 0)
                files.push_back(CombinePath(inner, file.c_str(), 0));
    }
    return files;
}
}

TEST(KilledRestore, LeavesNoHalfWrittenFileAndTheNextRestoreRemovesOnlyItsTemporaryFile)
{
    TempFolder work("ij-restore-work"), source("ij-restore-source"), destination("ij-restore-destination"),
        target("ij-restore-target");
    UseWorkingDirectory(work.Path());
    // Encrypted and large: decoding the big file takes long enough to be caught midway.
    WriteBytes(source.Path("big.bin"), 48 * 1024 * 1024, 3, false);
    WriteText(source.Path("a.txt"), "first file");
    WriteBytes(source.Path("dir\\b.txt"), 50000, 4, true);
    {
        CMarlowenDocData document;
        MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish,
                     kSetPassword);
        UnattendedHost host;
        ASSERT_EQ(0, RunBackup(document, host, {}, kSetPassword).jobResult);
    }
    const CString restored = CombinePath(target.Path(), ToStoredPath(source.Path()), 0);
    // The user's own file of the big file's name, which the restore replaces, and files whose names
    // look like temporary files but are the user's.
    WriteText(CombinePath(restored, "big.bin", 0), "the user's own big.bin");
    const char* decoys[] = {"~FR0BADCAFE.TMP\\1.TMP", "~RS1A2B.tmp", "~FRNOTMINE.TMP"};
    for (const char* decoy : decoys)
        WriteText(CombinePath(restored, decoy, 0), decoy);

    CString arguments;
    arguments.Format("--child-restore \"%s\" \"%s\" \"%s\" %s",
                     static_cast<const char*>(destination.Path(kDocumentName)), static_cast<const char*>(work.Path()),
                     static_cast<const char*>(target.Path()), kSetPassword);
    std::vector<CString> temporary;
    {
        ChildJob child;
        ASSERT_TRUE(child.Start(arguments));
        ASSERT_TRUE(child.WaitForPoint(60000));
        BOOL midway = FALSE;
        for (int i = 0; i < 120000 / 2 && !midway && child.WaitForExit(0) == -1; ++i)
        {
            temporary = TemporaryFilesIn(restored);
            midway = temporary.size() == 1 && GetFileSizeByPath(temporary[0]) > 4 * 1024 * 1024;
            if (!midway)
                ::Sleep(2);
        }
        ASSERT_TRUE(midway) << "the restore was not caught while it wrote the big file";
        // Another restore starts meanwhile: the running one's journal and temporary folder are
        // not its to touch.
        RestoreTemporaryFiles::Leftovers others;
        RestoreTemporaryFiles(CombinePath(work.Path(), GetFileBaseName(GetModulePath()) + " Restore Files", 0))
            .RemoveLeftovers(others);
        EXPECT_EQ(0, static_cast<int>(others.removed.GetSize() + others.refused.GetSize()) + others.droppedCount);
        EXPECT_TRUE(PathExists(temporary[0], NULL));
        EXPECT_EQ(1u, ListNames(work.Path(), "* Restore Files *.txt").size());
        child.Kill();
    }
    temporary = TemporaryFilesIn(restored);
    ASSERT_EQ(1u, temporary.size());
    const CString left = temporary[0];

    // Under the user's names only whole files: restored ones, and the user's own one untouched.
    const std::map<std::string, std::string> sourceFiles = ReadTree(source.Path());
    for (const auto& file : ReadTree(restored))
    {
        if (file.first == "big.bin") {
            EXPECT_EQ("the user's own big.bin", file.second);
        } else if (sourceFiles.count(file.first) != 0) {
            EXPECT_TRUE(file.second == sourceFiles.at(file.first)) << file.first << " is half written";
        }
    }

    // The next restore removes the killed one's temporary file, says so, and restores everything.
    CMarlowenDocData set;
    ASSERT_TRUE(OpenSet(set, destination.Path(kDocumentName)));
    UnattendedHost host;
    const RestoreRun run = RestoreNewest(set, host, target.Path(), kSetPassword);
    EXPECT_EQ(0, run.jobResult) << run.log << Join(run.seen);
    EXPECT_TRUE(run.seen.empty()) << Join(run.seen);
    EXPECT_NE(std::string::npos, run.log.find("Removed " + std::string(left))) << run.log;
    EXPECT_FALSE(PathExists(left, NULL));
    EXPECT_FALSE(PathExists(GetParentFolder(left), NULL));
    EXPECT_TRUE(TemporaryFilesIn(restored).empty());
    for (const char* decoy : decoys)
        EXPECT_EQ(decoy, ReadAll(CombinePath(restored, decoy, 0))) << decoy;
    std::map<std::string, std::string> after = ReadTree(restored);
    for (const char* decoy : decoys)
        after.erase(decoy);
    EXPECT_TRUE(after == sourceFiles);
    // The journal of temporary files goes with the restores that needed it.
    EXPECT_TRUE(ListNames(work.Path(), "* Restore Files*.txt").empty());
    UseWorkingDirectory(CString());
}

// Restores that start with damaged or hostile journals in the working directory: each restores the
// set, says in its log what it refused, removes no file or folder outside what a restore made and
// marked, and leaves no journal; the next backup goes on as well.
TEST(KilledRestore, DamagedJournalsChangeNothingButWhatARestoreMade)
{
    TempFolder work("ij-journal-work"), source("ij-journal-source"), destination("ij-journal-destination"),
        target("ij-journal-target"), canaries("ij-journal-canaries");
    UseWorkingDirectory(work.Path());
    WriteText(source.Path("a.txt"), "first file");
    WriteBytes(source.Path("dir\\b.bin"), 70000, 7, false);
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    {
        UnattendedHost host;
        ASSERT_EQ(0, RunBackup(document, host, {}).jobResult);
    }
    const CString base = CombinePath(work.Path(), GetFileBaseName(GetModulePath()) + " Restore Files", 0);
    const CString restored = CombinePath(target.Path(), ToStoredPath(source.Path()), 0);
    const CString restoredFolder = CombinePath(restored, "", kTrailingEnsure);
    const CString canaryFolder = CombinePath(canaries.Path(), "", kTrailingEnsure);
    // A folder on another drive letter, holding the mark a restore would write, and a link to it
    // under a temporary folder's name beside the canaries.
    CString otherDrive;
    otherDrive.Format("Z:\\tmp\\ij-journal-other-%lu", ::GetCurrentProcessId());
    WriteText(CombinePath(otherDrive, "~FR0C0FFEE0.MRK", 0), "0C0FFEE0\t" + canaryFolder + "\r\n");
    WriteText(CombinePath(otherDrive, "other.txt", 0), "on another drive");
    RunHost("ln -s " + QuotedUnixPath(otherDrive.GetString()) + " " +
                QuotedUnixPath(canaries.Path("~FR0C0FFEE0.TMP").GetString()),
            std::string(work.Path("ln.txt")));
    const DWORD linkAttributes = ::GetFileAttributesA(canaries.Path("~FR0C0FFEE0.TMP"));
    ASSERT_TRUE(linkAttributes != INVALID_FILE_ATTRIBUTES && (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    const struct
    {
        const char* what;
        std::string journal;
        const char* logged;   // a line the restore's log holds
    } cases[] = {
        {"a tag that climbs out of the target",
         "\\..\\..\\ij-journal-canaries\\victim\t" + std::string(restoredFolder) + "\r\n",
         "was removed from the list of temporary folders"},
        {"a NUL in the folder", std::string("0A1B2C3D\t") + std::string(canaryFolder) + std::string("\0\\x", 3) + "\r\n",
         "was removed from the list of temporary folders"},
        {"a valid line whose folder holds a user's folder of the name",
         "0BADCAFE\t" + std::string(canaryFolder) + "\r\n", "it was left as it is"},
        {"a valid line whose temporary folder is a link to a marked folder on another drive",
         "0C0FFEE0\t" + std::string(canaryFolder) + "\r\n", "it is a link or does not carry the mark"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText(canaries.Path("victim.TMP\\v.txt"), "victim");
        WriteText(canaries.Path("~FR0BADCAFE.TMP\\1.TMP"), "the user's");
        WriteText(CombinePath(restored, "beside.txt", 0), "beside the target");
        const std::map<std::string, std::string> before = ReadTree(canaries.Path());
        const std::map<std::string, std::string> beforeOther = ReadTree(otherDrive);
        {
            FILE* file = fopen(base + " 0A1B2C3D.txt", "wb");
            ASSERT_TRUE(file != NULL);
            fwrite(c.journal.data(), 1, c.journal.size(), file);
            fclose(file);
        }
        CMarlowenDocData set;
        ASSERT_TRUE(OpenSet(set, destination.Path(kDocumentName)));
        UnattendedHost host;
        const RestoreRun run = RestoreNewest(set, host, target.Path(), NULL);
        EXPECT_EQ(0, run.jobResult) << run.log << Join(run.seen);
        EXPECT_NE(std::string::npos, run.log.find(c.logged)) << run.log;
        EXPECT_TRUE(ReadTree(canaries.Path()) == before);
        EXPECT_TRUE(ReadTree(otherDrive) == beforeOther);
        EXPECT_EQ(2u, beforeOther.size());
        EXPECT_EQ("beside the target", ReadAll(CombinePath(restored, "beside.txt", 0)));
        std::map<std::string, std::string> after = ReadTree(restored);
        after.erase("beside.txt");
        EXPECT_TRUE(after == ReadTree(source.Path()));
        EXPECT_TRUE(ListNames(work.Path(), "* Restore Files*.txt").empty());
        EXPECT_TRUE(TemporaryFilesIn(restored).empty());
        UnattendedHost next;
        next.backupMode = 1;
        ::Sleep(1100);
        EXPECT_EQ(0, RunBackup(set, next, {}).jobResult);
    }
    RunHost("rm -rf " + QuotedUnixPath(canaries.Path("~FR0C0FFEE0.TMP").GetString()) + " " +
                QuotedUnixPath(otherDrive.GetString()),
            std::string(work.Path("rm.txt")));
    UseWorkingDirectory(CString());
}
