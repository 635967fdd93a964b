// Damaged copies of every stored format, made from seeds the programs' own writers produce, fed to
// the programs' own readers: no crash, no escaping exception, no read beyond the time budget and
// no heap beyond a small multiple of the input.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <algorithm>

#include "BackupInfoClass.h"
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "DaemonFileMappingClass.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "HandOverMapping.h"
#include "MarlowenDocData.h"
#include "Mutants.h"
#include "ObjectSetArrayClass.h"
#include "ScheduleInfoClass.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"

namespace
{
const DWORD kBudgetMs = 2000;
const int kMutantsPerFormat = 2000;

// What a read may add to the peak: a fixed part for the reader's own buffers and a multiple of
// the seed for the records read.
SIZE_T Allowance(const Bytes& seed)
{
    return 32 * 1024 * 1024 + 64 * seed.size();
}

// The first file below the folder (not its sub-folders) matching the pattern.
CString FindFile(const CString& folder, const char* pattern)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, pattern, 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return CString();
    ::FindClose(find);
    return CombinePath(folder, data.cFileName, 0);
}

// A saved password of 32 bytes, as the schedule wizard stores key material.
void GivePassword(ScheduleInfoClass& schedule)
{
    schedule.m_name = "Nightly";
    schedule.m_backupName = "Documents";
    schedule.m_hardDiskPath = "C:\\Backups";
    schedule.m_savePassword = 1;
    schedule.m_password.Resize(32);
    for (int i = 0; i < 32; ++i)
        schedule.m_password.m_buffer[i] = (char)(i * 7 + 1);
    schedule.m_passwordCheckA.Resize(16);
    schedule.m_passwordCheckA.ZeroFill();
}

// The backup set document, one catalog and the history, written by a real backup.
class StoredFiles : public testing::Test
{
protected:
    static CString Working() { return s_working->Path(); }
    static void SetUpTestSuite()
    {
        s_working = new TempFolder("dmg-files-work");
        SetWorkingDirectoryProvider(Working);
        s_folder = new TempFolder("dmg-files");
        const CString source = s_folder->Path("src");
        WriteBytes(CombinePath(source, "docs\\report.txt", 0), 7000, 3, true);
        WriteBytes(CombinePath(source, "docs\\deep\\image.bin", 0), 3000, 4, false);
        WriteText(CombinePath(source, "top.txt", 0), "top");
        WriteText(CombinePath(source, "empty.txt", 0), "");
        CMarlowenDocData document;
        MakeDocument(document, s_folder->Path("dst"), {source}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        TestJobHost host;
        const BackupRun run = RunBackup(document, host, {{"completed successfully", 610, false}});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);
        const CString data = s_folder->Path("dst\\Test Set Data");
        s_document = FindFile(s_folder->Path("dst"), "*.fc?");
        s_catalog = FindFile(data, "*.fcb");
        s_history = FindFile(data, "*.fcr");
    }
    static void TearDownTestSuite()
    {
        SetWorkingDirectoryProvider(NULL);
        delete s_folder;
        s_folder = NULL;
        delete s_working;
        s_working = NULL;
    }

    static Bytes Seed(const CString& path)
    {
        Bytes bytes = ReadFileBytes(path);
        EXPECT_FALSE(bytes.empty()) << (LPCTSTR)path;
        return bytes;
    }

    static TempFolder* s_folder;
    static TempFolder* s_working;
    static CString s_document, s_catalog, s_history;
};

TempFolder* StoredFiles::s_folder = NULL;
TempFolder* StoredFiles::s_working = NULL;
CString StoredFiles::s_document, StoredFiles::s_catalog, StoredFiles::s_history;

// Reads bytes through a file of the scratch folder, as the programs read their files.
class FileReader
{
public:
    explicit FileReader(const CString& path) : m_path(path) {}
    CFile* Open(const Bytes& bytes)
    {
        WriteFileBytes(m_path, bytes);
        if (!m_file.Open(m_path, CFile::modeRead | CFile::shareDenyWrite))
            return NULL;
        return &m_file;
    }
    void Close() { m_file.Close(); }

private:
    CString m_path;
    CFile m_file;
};
}

TEST_F(StoredFiles, DocumentCatalogAndHistory)
{
    const Bytes document = Seed(s_document);
    const Bytes catalog = Seed(s_catalog);
    const Bytes history = Seed(s_history);
    FileReader reader(s_folder->Path("mutant.fcb"));

    auto readDocument = [&](const Bytes& bytes) {
        CFile* file = reader.Open(bytes);
        DocumentHeaderClass header;
        CBackupInfoClass info;
        CFileSetArrayClass sets;
        const bool read = file != NULL && ReadDocumentChunks(*file, header, &info, &sets) != 0;
        reader.Close();
        return read;
    };
    ASSERT_TRUE(readDocument(document));
    RunMutants("document", MakeMutants(document, kMutantsPerFormat, 1, true), kBudgetMs, Allowance(document),
               readDocument);

    auto readCatalog = [&](const Bytes& bytes) {
        CFile* file = reader.Open(bytes);
        CBackupInfoClass info;
        CFileSetArrayClass sets;
        CObjectSetArrayClass objects;
        const bool read = file != NULL && ReadCatalogChunks(*file, &info, &sets, &objects) != FALSE;
        reader.Close();
        return read;
    };
    ASSERT_TRUE(readCatalog(catalog));
    RunMutants("catalog", MakeMutants(catalog, kMutantsPerFormat, 2, true), kBudgetMs, Allowance(catalog),
               readCatalog);

    const CString historyPath = s_folder->Path("mutant.fcr");
    auto readHistory = [&](const Bytes& bytes) {
        WriteFileBytes(historyPath, bytes);
        CMarlowenDocData data;
        return data.ReadHistoryFile(historyPath) != FALSE;
    };
    ASSERT_TRUE(readHistory(history));
    RunMutants("history", MakeMutants(history, kMutantsPerFormat, 3, true), kBudgetMs, Allowance(history),
               readHistory);
}

TEST(StoredRecords, ScheduleImageAndHandOverRecord)
{
    // The schedule image with its sealed password, as the schedule store writes it.
    ScheduleInfoClass schedule;
    GivePassword(schedule);
    CMemFile stored(1024);
    {
        CArchive ar(&stored, CArchive::store, 4096);
        schedule.Serialize(ar);
        ar.Close();
    }
    Bytes image((size_t)stored.GetLength());
    stored.SeekToBegin();
    stored.Read(image.data(), (UINT)image.size());
    auto readImage = [](const Bytes& bytes) {
        Bytes copy = bytes;
        CMemFile file(copy.empty() ? NULL : copy.data(), (UINT)copy.size(), 0);
        ScheduleInfoClass read;
        try
        {
            CArchive ar(&file, CArchive::load, 4096);
            read.Serialize(ar);
            ar.Close();
            return true;
        }
        catch (CException* e)
        {
            e->Delete();
            return false;
        }
    };
    ASSERT_TRUE(readImage(image));
    RunMutants("schedule image", MakeMutants(image, kMutantsPerFormat, 4, true), kBudgetMs, Allowance(image),
               readImage);

    // The hand-over record in its mapping block.
    BYTE* view = static_cast<BYTE*>(::VirtualAlloc(NULL, kHandOverBlockSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(nullptr, view);
    CDaemonFileMappingClass mapping;
    GivePassword(mapping.m_schedule);
    mapping.m_resultCode = 3;
    mapping.m_texts.SetAt("--FILE NAME--", "C:\\data\\a.txt");
    const UINT written = mapping.WriteToView(view);
    ASSERT_GT(written, 0u);
    const Bytes record(view, view + written);
    auto readRecord = [view](const Bytes& bytes) {
        memset(view, 0, kHandOverBlockSize);
        memcpy(view, bytes.data(), bytes.size() < kHandOverBlockSize ? bytes.size() : kHandOverBlockSize);
        CDaemonFileMappingClass read;
        return read.ReadFromView(view) != 0;
    };
    ASSERT_TRUE(readRecord(record));
    RunMutants("hand-over record", MakeMutants(record, kMutantsPerFormat, 5, true), kBudgetMs, Allowance(record),
               readRecord);
    ::VirtualFree(view, 0, MEM_RELEASE);
}

// A sealed password whose own length fields point far past its end is refused before the system
// sees it, and the schedule that carries it counts as damaged.
TEST(StoredRecords, SealedPasswordWithHugeInnerLengthIsADamagedSchedule)
{
    ScheduleInfoClass schedule;
    GivePassword(schedule);
    CMemFile stored(1024);
    {
        CArchive ar(&stored, CArchive::store, 4096);
        schedule.Serialize(ar);
        ar.Close();
    }
    Bytes image((size_t)stored.GetLength());
    stored.SeekToBegin();
    stored.Read(image.data(), (UINT)image.size());
    // The sealed bytes follow "SIPW", their field size and their block length.
    const BYTE tag[] = {'S', 'I', 'P', 'W'};
    auto at = std::search(image.begin(), image.end(), tag, tag + 4);
    ASSERT_NE(image.end(), at);
    const size_t field = (size_t)(at - image.begin());
    const size_t sealed = field + 12;
    const size_t length = ((size_t)image[field + 8] << 24) | ((size_t)image[field + 9] << 16) |
                          ((size_t)image[field + 10] << 8) | image[field + 11];
    ASSERT_GT(length, 60u);
    ASSERT_LE(sealed + length, image.size());
    // Every 4-aligned place from the description's length on set to a huge value, one at a time:
    // those that are lengths make the sealed bytes malformed.
    int refused = 0;
    for (size_t offset = 44; offset + 4 <= length; offset += 4)
    {
        Bytes damaged = image;
        damaged[sealed + offset] = 0xF0;
        damaged[sealed + offset + 1] = 0xFF;
        damaged[sealed + offset + 2] = 0xFF;
        damaged[sealed + offset + 3] = 0x7F;
        CMemFile file(damaged.data(), (UINT)damaged.size(), 0);
        ScheduleInfoClass read;
        try
        {
            CArchive ar(&file, CArchive::load, 4096);
            read.Serialize(ar);
        }
        catch (CException* e)
        {
            e->Delete();
            ++refused;
        }
    }
    EXPECT_GT(refused, 5);
}

TEST(StoredRecords, StringMap)
{
    const char* source = getenv("FC_SOURCE_DIR");
    ASSERT_NE(nullptr, source);
    CString path = CString("Z:") + source + "\\resources\\strings\\backup\\RestoreJob.txt";
    path.Replace('/', '\\');
    const Bytes map = ReadFileBytes(path);
    ASSERT_FALSE(map.empty());
    TempFolder folder("dmg-map");
    const CString copy = folder.Path("map.txt");
    auto readMap = [&](const Bytes& bytes) {
        WriteFileBytes(copy, bytes);
        CMapStringToString read;
        return LoadStringMapFile(copy, read) == 0;
    };
    ASSERT_TRUE(readMap(map));
    RunMutants("string map", MakeMutants(map, kMutantsPerFormat, 6, false), kBudgetMs, Allowance(map), readMap);
}
