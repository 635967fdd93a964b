// A restore killed hard while it writes a large file: no file under a user's name is left half
// written, and the next restore removes the temporary file the killed one left, and nothing else.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupHistoryArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "InterruptedJobSupport.h"
#include "TemporaryFolders.h"

namespace
{
// A folder of the user's that only looks like a restore's temporary folder.
const char kDecoyFolder[] = "~FR0BADCAFE.TMP";

// The files in restores' temporary folders (~FR<tag>.TMP) of the folder, but for the user's one.
std::vector<CString> RestoreTemporaryFiles(const CString& folder)
{
    std::vector<CString> files;
    for (const std::string& name : ListNames(folder, "~FR*.TMP"))
    {
        const CString inner = CombinePath(folder, name.c_str(), 0);
        BOOL isFolder = FALSE;
        if (name == kDecoyFolder || !PathExists(inner, &isFolder) || !isFolder)
            continue;
        for (const std::string& file : ListNames(inner))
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
            temporary = RestoreTemporaryFiles(restored);
            midway = temporary.size() == 1 && GetFileSizeByPath(temporary[0]) > 4 * 1024 * 1024;
            if (!midway)
                ::Sleep(2);
        }
        ASSERT_TRUE(midway) << "the restore was not caught while it wrote the big file";
        child.Kill();
    }
    temporary = RestoreTemporaryFiles(restored);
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
    EXPECT_TRUE(RestoreTemporaryFiles(restored).empty());
    for (const char* decoy : decoys)
        EXPECT_EQ(decoy, ReadAll(CombinePath(restored, decoy, 0))) << decoy;
    std::map<std::string, std::string> after = ReadTree(restored);
    for (const char* decoy : decoys)
        after.erase(decoy);
    EXPECT_TRUE(after == sourceFiles);
    // The journal of temporary files goes with the restores that needed it.
    EXPECT_TRUE(ListNames(work.Path(), "* Restore Files.txt").empty());
    UseWorkingDirectory(CString());
}
