// Restores of damaged backups: the catalog, the volume or the set document of a real compressed
// backup is damaged, and the restore worker runs behind the status dialog with errors ignored.
// Nothing may be written outside the restore folder, and a run whose restored tree differs from
// the source never ends as a success.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "Mutants.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"

namespace
{
// Shared out among the three targets by tenths: 24 for the catalog, 12 for the volume and 4 for
// the set document. The catalog's damaged entry lists come on top.
const int kRestoreMutants = 40;
const DWORD kRestoreBudgetMs = 30000;

// The provider is a plain function without arguments, so the folder it returns has to be kept at
// file level.
CString g_working;
CString Working()
{
    return g_working;
}

void LoadTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    // Without the variable no texts are loaded and the string map stays as it is.
    if (source == NULL)
        return;
    for (const char* name : {"RestoreJob.txt", "BackupJob.txt", "Common.txt"})
    {
        // The variable holds a host path, which Wine shows below Z:. For example, /src gives
        // Z:\src\resources\strings\backup\Common.txt once the slashes are turned.
        CString path = CString("Z:") + source + "\\resources\\strings\\backup\\" + name;
        path.Replace('/', '\\');
        LoadStringMapFile(path, SingletonClass::GetInstance()->m_stringMap);
    }
}

// Every file below root with its size, as relative path -> size.
void ListAll(const CString& root, const CString& relative, std::map<std::string, ULONGLONG>& files)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(CombinePath(root, relative, 0), "*", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // Without this the recursion would enter the same folder again and again.
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        const CString name = relative.IsEmpty() ? CString(data.cFileName) : CombinePath(relative, data.cFileName, 0);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Folders are listed too, with a closing backslash and size 0, so a stray empty folder
            // shows up and a folder is never taken for a file of the same name.
            files[std::string(name) + "\\"] = 0;
            ListAll(root, name, files);
        }
        else
        {
            // The high half is widened before the shift, as shifting a 32-bit value by 32 is
            // undefined.
            files[std::string(name)] = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
        }
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// Damage to each folder's list of entries: its tag renamed, the list moved behind the folder
// record's end, its count set to 0, one less and one more.
void AddChildrenMutants(const Bytes& catalog, std::vector<Mutant>& mutants)
{
    // An empty result means there is no folder with this number, which ends the loop.
    for (int folder = 0; !WithDamagedChildren(catalog, folder, kChildrenTagRenamed).empty(); ++folder)
    {
        const DWORD count = ChildrenCount(catalog, folder);
        const struct
        {
            const char* what;
            ChildrenDamage damage;
            DWORD count;
        } kinds[] = {{"entry list tag renamed", kChildrenTagRenamed, 0},
                     {"entry list moved behind the folder's end", kChildrenMoved, 0},
                     {"entry count 0", kChildrenRecounted, 0},
                     {"entry count one less", kChildrenRecounted, count - 1},
                     {"entry count one more", kChildrenRecounted, count + 1}};
        for (const auto& kind : kinds)
        {
            // Leaves out recounts that change nothing or wrap. With a count of 0, "count 0" equals
            // the original and "one less" becomes 0xFFFFFFFF, so three kinds remain. With a count
            // of 3 all five are used.
            if (kind.damage == kChildrenRecounted && (kind.count == count || (count == 0 && kind.count > count + 1)))
                continue;
            Mutant mutant;
            mutant.what = "folder " + std::to_string(folder) + ": " + kind.what;
            mutant.bytes = WithDamagedChildren(catalog, folder, kind.damage, kind.count);
            mutants.push_back(mutant);
        }
    }
}
}

// One real backup is made once. Each mutant then replaces one of its files, a restore runs into a
// folder of its own, and the undamaged bytes are put back before the next, so every run meets
// exactly one damaged file.
TEST(DamagedBackups, RestoreNeverReportsSuccessForAWrongTreeNorWritesOutsideItsFolder)
{
    LoadTexts();
    TempFolder root("dmg-restore");
    // Kept apart from the first root, so working files the jobs write here do not appear in the
    // listings that look for stray output.
    TempFolder work("dmg-restore-work");
    g_working = work.Path();
    SetWorkingDirectoryProvider(Working);

    const CString source = root.Path("src");
    WriteBytes(CombinePath(source, "docs\\report.txt", 0), 9000, 3, true);
    WriteBytes(CombinePath(source, "docs\\deep\\image.bin", 0), 2500, 4, false);
    WriteText(CombinePath(source, "top.txt", 0), "top of the tree");
    WriteText(CombinePath(source, "empty.txt", 0), "");
    CMarlowenDocData document;
    MakeDocument(document, root.Path("dst"), {source}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    const BackupRun backup = RunBackup(document, host, {{"completed successfully", 610, false}});
    ASSERT_EQ(0, backup.jobResult) << Join(backup.seen);
    // Taken from the source itself, not from a first restore, so it is independent of the code
    // under test.
    const std::map<std::string, std::string> expected = Snapshot(source);

    const CString data = root.Path("dst\\Test Set Data");
    const std::vector<std::string> catalogs = ListCatalogs(data);
    ASSERT_EQ(1u, catalogs.size());
    const CString catalog = CombinePath(data, catalogs[0].c_str(), 0);
    // The volume lies in a folder named like the catalog without the last four characters, its
    // extension.
    const CString volume = CombinePath(CombinePath(data, catalogs[0].substr(0, catalogs[0].size() - 4).c_str(), 0),
                                       "BUP00001.DAT", 0);
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA(root.Path("dst\\*.fc?"), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    ::FindClose(find);
    const CString documentPath = root.Path(CString("dst\\") + found.cFileName);
    struct Target
    {
        const char* name;
        CString path;
        bool tagged;
        // The shares 6, 3 and 1 add up to ten, so together the targets use all of kRestoreMutants.
        int share;   // of each ten mutants
        Bytes seed;
    };
    Target targets[] = {{"catalog", catalog, true, 6, Bytes()},
                        {"volume", volume, false, 3, Bytes()},
                        {"set document", documentPath, true, 1, Bytes()}};
    for (Target& target : targets)
    {
        // The undamaged bytes are read before any mutant is written. They are the base of all
        // mutants and what is written back after each run.
        target.seed = ReadFileBytes(target.path);
        ASSERT_FALSE(target.seed.empty()) << target.name;
    }

    host.errorPolicy = 1;   // errors ignored: the run goes on to its end
    host.showMessages = FALSE;
    const std::vector<ScriptedAnswer> answers = {{"were not found", IDOK, false}};
    std::map<std::string, ULONGLONG> before;
    // Taken after the backup and before the first restore, so it holds the source and the backup
    // but no output folder.
    ListAll(root.Path(), "", before);

    int runs = 0, succeeded = 0, incomplete = 0, stopped = 0, succeededWithLoss = 0;
    DWORD slowest = 0;
    for (const Target& target : targets)
    {
        std::vector<Mutant> mutants =
            MakeMutants(target.seed, kRestoreMutants * target.share / 10, 11 + target.share, target.tagged);
        if (&target == &targets[0])
        {
            const size_t before = mutants.size();
            AddChildrenMutants(target.seed, mutants);
            // Even a folder with an empty list gives three mutants: tag renamed, list moved and
            // count one more. The source has three folders, its top, docs and deep, hence 3 x 3 =
            // 9.
            EXPECT_LE(before + 9, mutants.size());   // the three folders' lists at least
        }
        for (size_t n = 0; n < mutants.size(); ++n)
        {
            const Mutant& mutant = mutants[n];
            WriteFileBytes(target.path, mutant.bytes);
            CString outName;
            // The number runs on across all targets, so no two restores share an output folder.
            outName.Format("out%d", runs);
            const CString out = root.Path(outName);

            RestoreJobParam param;
            param.document = &document;
            param.host = &host;
            param.historyIndex = 0;
            param.destinationFolder = out;
            const DWORD start = ::GetTickCount();
            {
                CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
                // The answerer has to exist before DoModal, which does not return until the dialog
                // closes. It is stopped before the dialog goes out of scope and before the job's
                // result is read.
                ScriptedAnswerer answerer(::GetCurrentThreadId(), answers);
                dialog.DoModal();
                answerer.Stop();
            }
            const DWORD elapsed = ::GetTickCount() - start;
            slowest = elapsed > slowest ? elapsed : slowest;
            EXPECT_LT(elapsed, kRestoreBudgetMs) << target.name << ", " << mutant.what;
            // Must come before the listing below: a mutant of another length would otherwise show
            // there as a changed file.
            WriteFileBytes(target.path, target.seed);
            ++runs;

            // Nothing written outside the restore folder.
            std::map<std::string, ULONGLONG> after;
            ListAll(root.Path(), "", after);
            for (auto it = after.begin(); it != after.end();)
            {
                // The backslash is part of the comparison, so out1 does not also match out10. The
                // folder's own entry, "out1\", is dropped as well.
                if (it->first.compare(0, outName.GetLength() + 1, std::string(outName) + "\\") == 0)
                    it = after.erase(it);
                else
                    ++it;
            }
            EXPECT_EQ(before, after) << target.name << ", " << mutant.what;

            // The restore puts the tree below the output folder under the source's stored path, so
            // the comparison starts there.
            const CString restored = CombinePath(out, ToStoredPath(source), 0);
            const bool same = Snapshot(restored) == expected;
            // 0 is a success, 1 an incomplete restore, and any other value a run that stopped.
            // Only a success has to match the source; the other two may leave a different tree.
            if (param.jobResult == 0)
            {
                ++succeeded;
                EXPECT_TRUE(same) << target.name << ", " << mutant.what << ": a different tree restored as a success";
                if (!same)
                    ++succeededWithLoss;
            }
            else if (param.jobResult == 1)
            {
                ++incomplete;
            }
            else
            {
                ++stopped;
            }
            // The next run takes only its own output folder out of the listing, so this one has to
            // be gone by then.
            RemoveDirectoryTree(out);
        }
    }
    printf("[ mutants  ] %-22s %5d restores: %d succeeded with the source's tree, %d with another, %d incomplete, "
           "%d stopped; slowest %lu ms\n",
           "damaged backup", runs, succeeded - succeededWithLoss, succeededWithLoss, incomplete, stopped,
           (unsigned long)slowest);
    EXPECT_EQ(0, succeededWithLoss);
    // Reset while the working folder still exists, so later tests do not get a path that is
    // removed when this one ends.
    SetWorkingDirectoryProvider(NULL);

    // The log copies the runs left in the user's documents.
    const CString logs = CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
    WIN32_FIND_DATAA data2;
    HANDLE logFind = ::FindFirstFileA(CombinePath(logs, "Log *.txt", 0), &data2);
    if (logFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const CString path = CombinePath(logs, data2.cFileName, 0);
            // Only logs that mention this test's root are deleted; other logs in the user's folder
            // stay.
            if (ReadAll(path).find(std::string(root.Path())) != std::string::npos)
                ::DeleteFileA(path);
        } while (::FindNextFileA(logFind, &data2));
        ::FindClose(logFind);
    }
}
