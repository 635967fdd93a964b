/*
 * Runs whole backups over a generated source tree and checks the bytes they leave in the
 * destination folder. The fixture installs hooks for the work folder, the clock and the time zone,
 * which read the globals g_goldenWork and g_now. Each test builds the tree, stamps its times, sets
 * the clock and then calls RunBackup; Collect reads the result into a map from relative path to
 * contents. One test compares that map with stored files, the other compares runs that differ in
 * their number of threads. Both run once per Scenario.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DateInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "SystemTimeText.h"
#include "TemporaryFolders.h"

// The files a backup writes (catalogs, history, volumes, document) depend only on the tree, the
// settings and the clock: a fixed clock over a generated tree gives the same bytes as the stored
// ones. FC_GOLDEN_WRITE=1 stores the bytes of a run instead of comparing with them.
namespace
{
// Fixed places: the catalogs name the source and destination folders.
const char kRoot[] = "C:\\fc-golden";

// The time FixedClock hands out. The clock hook takes nothing but the result pointer, so the value
// has to live outside it. Call SetClock before each backup, or the run sees the time an earlier
// step left here.
SYSTEMTIME g_now;

void FixedClock(SYSTEMTIME* now)
{
    *now = g_now;
}

// Picks a moment in May 2025, with the seconds fixed at 7: SetClock(6, 7, 8) gives 2025-05-06
// 07:08:07.
void SetClock(int day, int hour, int minute)
{
    // Clearing the whole structure keeps the weekday and the milliseconds at zero, so they cannot
    // differ between runs.
    g_now = SYSTEMTIME();
    g_now.wYear = 2025;
    g_now.wMonth = 5;
    g_now.wDay = static_cast<WORD>(day);
    g_now.wHour = static_cast<WORD>(hour);
    g_now.wMinute = static_cast<WORD>(minute);
    g_now.wSecond = 7;
}

// Local time is universal time here, whatever the machine's zone.
BOOL SameTime(const FILETIME* in, FILETIME* out)
{
    *out = *in;
    return TRUE;
}

// The folder WorkFolder returns. SetUp fills it before it installs the provider, so the hook does
// not hand out an empty path.
CString g_goldenWork;

CString WorkFolder()
{
    return g_goldenWork;
}

// Gives one file or folder times in March 2024 on the given day: created at 10:00, written at
// 11:00, accessed at 12:00. A file's attributes are reset to normal while the times are set and
// put back afterwards; a folder keeps its own throughout.
void SetTimes(const CString& path, int day)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    ::SetFileAttributesA(path, attributes & FILE_ATTRIBUTE_DIRECTORY ? attributes : FILE_ATTRIBUTE_NORMAL);
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFile cannot open a folder, and folders are stamped
    // through here too.
    HANDLE file = ::CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    // A fatal assertion leaves only this function: the caller goes on, with the test already
    // marked as failed.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path.GetString();
    SYSTEMTIME time = {};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = static_cast<WORD>(day);
    time.wHour = 10;
    FILETIME created, accessed, written;
    ::SystemTimeToFileTime(&time, &created);
    // Each time gets its own hour, so a backup that mixed up two of them would write different
    // bytes.
    time.wHour = 11;
    ::SystemTimeToFileTime(&time, &written);
    time.wHour = 12;
    ::SystemTimeToFileTime(&time, &accessed);
    ::SetFileTime(file, &created, &accessed, &written);
    ::CloseHandle(file);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        ::SetFileAttributesA(path, attributes);
}

// All three times of every file and folder below root (reading a tree may move access times).
void StampTree(const CString& root, const std::map<std::string, int>& days)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(root, "*", 0), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do
    {
        const CString name = data.cFileName;
        // Following ".." would climb out of the tree, and "." would recurse without end.
        if (name == "." || name == "..")
            continue;
        const CString path = CombinePath(root, name, 0);
        // A folder's contents are stamped before the folder itself, since listing it may move its
        // access time.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            StampTree(path, days);
        // The map is keyed by bare name, not by path, so an entry applies in whichever folder the
        // name turns up. Names not listed get day 1. The root itself is not stamped here; callers
        // do that with SetTimes.
        const auto day = days.find(name.GetString());
        SetTimes(path, day != days.end() ? day->second : 1);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// Many small files in a few folders, a file past the copy buffer, an empty file and folder,
// attributes, and a file named as a source of its own.
void MakeTree(const CString& source)
{
    // Sizes, seeds and kinds all follow from i. For i = 10 the file is folder 2\file010.txt with
    // 100 + 370 = 470 bytes, compressible because 10 % 3 is 1; for i = 9 it is folder
    // 1\file009.txt with 433 random bytes.
    for (int i = 0; i < 60; ++i)
    {
        CString name;
        name.Format("folder %d\\file%03d.txt", i % 4, i);
        WriteBytes(CombinePath(source, name, 0), 100 + i * 37, i, i % 3 != 0);
    }
    WriteBytes(CombinePath(source, "large\\big.bin", 0), 90000, 99, true);
    WriteBytes(CombinePath(source, "large\\random.bin", 0), 20000, 98, false);
    WriteText(CombinePath(source, "folder 1\\empty.txt", 0), "");
    CreateDirectoryTree(CombinePath(source, "folder 2\\empty folder", 0));
    const CString readOnly = CombinePath(source, "folder 3\\read only.txt", 0);
    WriteText(readOnly, "read-only");
    ::SetFileAttributesA(readOnly, FILE_ATTRIBUTE_READONLY);
    const CString hidden = CombinePath(source, "folder 3\\hidden.txt", 0);
    WriteText(hidden, "hidden");
    ::SetFileAttributesA(hidden, FILE_ATTRIBUTE_HIDDEN);
    WriteText(CombinePath(source, "single.txt", 0), "a file backed up on its own");
}

// Every file below root, by relative path.
void Collect(const CString& root, const CString& relative, std::map<std::string, std::string>& files)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(CombinePath(root, relative, 0), "*", 0), &data);
    // A missing folder adds nothing and is not an error here; the caller checks for an empty map.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const CString name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        // Keys have no leading backslash: a file directly below the root is stored under its bare
        // name. Empty folders leave no trace in the map.
        const CString child = relative.IsEmpty() ? name : CombinePath(relative, name, 0);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Collect(root, child, files);
        else
            files[child.GetString()] = ReadAll(CombinePath(root, child, 0));
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// Finds the stored files of a scenario below FC_SOURCE_DIR, or below a default folder when that is
// not set. A path that starts with a slash is turned into one on drive Z:, so /work/main/tests
// becomes Z:\work\main\tests.
CString GoldenFolder(const char* scenario)
{
    const char* source = getenv("FC_SOURCE_DIR");
    CString path = CString(source != NULL ? source : "/work/main") + "/tests/backup_jobs/golden/" + scenario;
    if (path[0] == '/')
    {
        path.Replace('/', '\\');
        path = "Z:" + path;
    }
    return path;
}

// Shows up to 32 bytes from the given offset as hex digits for a failure message. An offset at or
// past the end gives an empty text.
std::string Hex(const std::string& bytes, size_t from)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = from; i < bytes.size() && i < from + 32; ++i)
    {
        // The cast matters for bytes from 0x80 up: 0xE9 as a signed char is -23, and shifting that
        // would give a negative index. As unsigned it gives 14 and then 9, printed as e9.
        text += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// One combination of compression and encryption. The name serves both as the folder of stored
// files and as the test's suffix, so it may hold only letters, digits and underscores. A NULL
// password means no key.
struct Scenario
{
    const char* name;
    int compression;
    int encryption;
    const char* password;
};

class BackupGolden : public testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        // A run that was cut short may have left its folders here, and old backups in the
        // destination would change what the next one does.
        RemoveDirectoryTree(kRoot);
        g_goldenWork = CombinePath(kRoot, "work", 0);
        CreateDirectoryTree(g_goldenWork);
        SetWorkingDirectoryProvider(WorkFolder);
        SetBackupClock(FixedClock);
        const TimeZoneConverters converters = {SameTime, SameTime};
        SetTimeZoneConverters(&converters);
    }
    void TearDown() override
    {
        // The hooks are withdrawn in reverse order, before the folder that WorkFolder names is
        // deleted.
        SetTimeZoneConverters(NULL);
        SetBackupClock(NULL);
        SetWorkingDirectoryProvider(NULL);
        RemoveDirectoryTree(kRoot);
    }
};

TEST_P(BackupGolden, FullThenIncrementalWriteTheStoredBytes)
{
    const Scenario& scenario = GetParam();
    const CString source = CombinePath(kRoot, "source", 0);
    const CString destination = CombinePath(kRoot, "destination", 0);
    MakeTree(source);
    CMarlowenDocData document;
    // single.txt is reached twice: through the folder source and as a source path of its own.
    MakeDocument(document, destination, {source, CombinePath(source, "single.txt", 0)}, scenario.compression,
                 scenario.encryption, scenario.password);
    // A constant replaces whatever number MakeDocument left, so the run does not depend on it.
    document.header.setId = 20250506;
    // A new filter's date bounds are the day it was made: the fixed clock's day here.
    SetClock(6, 0, 0);
    const DateInfoClass day = CombineDateAndTime(MakeDateInfoFromSystemTime(g_now), 0, 0, 0);
    for (int i = 0; i < document.fileSets->sets.GetCount(); ++i)
    {
        CFilterInfoClass& filter = document.fileSets->sets.GetAt(i)->filter;
        filter.createdFrom = filter.createdTo = filter.modifiedFrom = filter.modifiedTo = day;
    }
    TestJobHost host;
    host.showMessages = FALSE;
    host.askQuestions = FALSE;

    // A full backup, then an incremental one after a change, an addition and a removal.
    std::map<std::string, int> days;
    StampTree(source, days);
    // StampTree leaves out the root, so the source folder is stamped separately.
    SetTimes(source, 1);
    SetClock(6, 7, 8);
    BackupRun run = RunBackup(document, host, {}, scenario.password);
    ASSERT_EQ(0, run.jobResult) << host.pending;
    // The file grows from 470 to 500 bytes and gets other contents; its later date is set through
    // the map below.
    WriteBytes(CombinePath(source, "folder 2\\file010.txt", 0), 500, 7, true);
    WriteText(CombinePath(source, "folder 0\\added.txt", 0), "added later");
    ASSERT_TRUE(::DeleteFileA(CombinePath(source, "folder 1\\file009.txt", 0)));
    days["file010.txt"] = 2;
    days["added.txt"] = 2;
    // Writing and deleting files moved the times of their folders, so the whole tree is stamped
    // again, not just the two files.
    StampTree(source, days);
    SetTimes(source, 1);
    SetClock(6, 9, 10);
    run = RunBackup(document, host, {}, scenario.password);
    ASSERT_EQ(0, run.jobResult) << host.pending;

    // Everything but the logs, whose lines name the machine's time zone.
    std::map<std::string, std::string> written;
    Collect(destination, "", written);
    const CString logTemplate = GetLogFileNameTemplate();
    // If the template lacked the mark, Find would give -1 and the prefix would be empty. An empty
    // prefix matches every name, so the loop below would drop all the files; the assertion stops
    // that.
    const std::string logPrefix = logTemplate.Left(logTemplate.Find("--DATE--")).GetString();
    ASSERT_FALSE(logPrefix.empty());
    for (auto file = written.begin(); file != written.end();)
    {
        const size_t slash = file->first.rfind('\\');
        const std::string name = slash == std::string::npos ? file->first : file->first.substr(slash + 1);
        // erase returns the entry after the removed one, so the loop stays valid without a step of
        // its own. The comparison uses the bare name, as logs may lie in a subfolder.
        file = name.compare(0, logPrefix.size(), logPrefix) == 0 ? written.erase(file) : std::next(file);
    }
    // Catches a run that reports success but leaves hardly anything to compare.
    ASSERT_GE(written.size(), 6u);

    const CString golden = GoldenFolder(scenario.name);
    const char* store = getenv("FC_GOLDEN_WRITE");
    if (store != NULL && strcmp(store, "1") == 0)
    {
        // The old folder goes first, so files that a backup no longer writes do not stay among the
        // stored ones.
        RemoveDirectoryTree(golden);
        for (const auto& file : written)
        {
            const CString path = CombinePath(golden, file.first.c_str(), 0);
            CreateDirectoryTree(GetParentFolder(path));
            FILE* out = fopen(path, "wb");
            ASSERT_TRUE(out != NULL) << path.GetString();
            fwrite(file.second.data(), 1, file.second.size(), out);
            fclose(out);
        }
        return;
    }
    std::map<std::string, std::string> expected;
    Collect(golden, "", expected);
    // With nothing stored, the loop over the expected files would check nothing.
    ASSERT_FALSE(expected.empty()) << "no stored bytes in " << golden.GetString();
    std::string names, expectedNames;
    for (const auto& file : written)
        names += file.first + "\n";
    for (const auto& file : expected)
        expectedNames += file.first + "\n";
    // Both maps are sorted, so equal sets of names give equal texts. This check does not stop the
    // test: the contents of the files present on both sides are still compared, and a missing one
    // is skipped below because it is reported here.
    EXPECT_EQ(expectedNames, names);
    for (const auto& file : expected)
    {
        const auto found = written.find(file.first);
        if (found == written.end())
            continue;
        // Finds the offset of the first difference. When one file is merely a shorter copy of the
        // other, that is the shorter length, and its hex text in the message is empty.
        size_t first = 0;
        while (first < file.second.size() && first < found->second.size() && file.second[first] == found->second[first])
            ++first;
        EXPECT_TRUE(file.second == found->second)
            << file.first << ": " << found->second.size() << " bytes where " << file.second.size()
            << " are stored; first difference at " << first << ": " << Hex(found->second, first) << " where "
            << Hex(file.second, first) << " is stored";
    }
}

// The converting threads change when each file's stream is made, never what is written: with 1, 2
// and 8 threads the volumes, catalog, history, document and log are the same bytes, also for a file
// that spans two volumes and one that cannot be read.
TEST_P(BackupGolden, AnyNumberOfThreadsWritesTheSameBytes)
{
    const Scenario& scenario = GetParam();
    const CString source = CombinePath(kRoot, "source", 0);
    const CString destination = CombinePath(kRoot, "destination", 0);
    MakeTree(source);
    // Random bytes do not shrink under zlib, so the file still fills more than one volume in the
    // compressed scenario.
    WriteBytes(CombinePath(source, "large\\spans.bin", 0), 20 * 1024 * 1024, 97, false);
    const CString locked = CombinePath(source, "folder 1\\locked.txt", 0);
    WriteText(locked, "held by another program");
    // Holds the files of the single-threaded run, the reference for the runs with 2 and 8 threads.
    std::map<std::string, std::string> first;
    for (int threads : {1, 2, 8})
    {
        SCOPED_TRACE(threads);
        // Reading a tree may move its access times, which the catalog keeps.
        StampTree(source, {});
        SetTimes(source, 1);
        // Share mode 0 makes every other attempt to open the file for reading fail while the
        // handle is open, even from this process.
        HANDLE held = ::CreateFileA(locked, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        // Each round starts with an empty destination and a new document, so nothing carries over
        // from the round before.
        RemoveDirectoryTree(destination);
        CMarlowenDocData document;
        MakeDocument(document, destination, {source}, scenario.compression, scenario.encryption, scenario.password);
        document.header.setId = 20250507;
        SetClock(6, 0, 0);
        const DateInfoClass day = CombineDateAndTime(MakeDateInfoFromSystemTime(g_now), 0, 0, 0);
        CFilterInfoClass& filter = document.fileSets->sets.GetAt(0)->filter;
        filter.createdFrom = filter.createdTo = filter.modifiedFrom = filter.modifiedTo = day;
        SetClock(6, 7, 8);
        TestJobHost host;
        host.showMessages = FALSE;
        host.askQuestions = FALSE;
        host.threads = threads;
        const BackupRun run = RunBackup(document, host, {}, scenario.password);
        ::CloseHandle(held);
        // The job is expected to report 0 even though locked.txt could not be read. The handle is
        // already closed here, so a failed assertion does not leave the file locked for TearDown.
        ASSERT_EQ(0, run.jobResult) << host.pending;
        std::map<std::string, std::string> written;
        Collect(destination, "", written);
        if (first.empty())
        {
            first = written;
            // The large file lies in two volumes; the locked one is named in the log.
            size_t volumes = 0, logs = 0;
            for (const auto& file : written)
            {
                // The comparison adds 1 for each path that contains the text and 0 for the others.
                volumes += file.first.find("BUP0000") != std::string::npos;
                if (file.first.find("Log ") != std::string::npos)
                {
                    ++logs;
                    EXPECT_NE(std::string::npos, file.second.find("locked.txt")) << file.second;
                }
            }
            EXPECT_EQ(2u, volumes);
            EXPECT_EQ(1u, logs);
            continue;
        }
        // Equal counts, together with each reference name being found below, prove that both runs
        // wrote the same set of files.
        ASSERT_EQ(first.size(), written.size());
        for (const auto& file : first)
        {
            ASSERT_EQ(1u, written.count(file.first)) << file.first;
            EXPECT_TRUE(file.second == written.at(file.first)) << file.first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, BackupGolden,
                         testing::Values(Scenario{"plain", kConvertKindNoCompression, kConvertKindNoEncryption, NULL},
                                         Scenario{"zlib_blowfish", kConvertKindZlib, kConvertKindBlowfish,
                                                  "Golden-Password-1"}),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });
}
