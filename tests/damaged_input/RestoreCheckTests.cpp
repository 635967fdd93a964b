// What a restore does with a catalog that lies: a size that differs from the decoded data, a lost
// field, and a name that may not be written. Each such file is an error under the error policy, the
// existing file stays, the log names it and the job ends incomplete.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>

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
CString g_work;
CString Work()
{
    return g_work;
}

void LoadRestoreTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    for (const char* name : {"RestoreJob.txt", "BackupJob.txt", "Common.txt"})
    {
        CString path = CString("Z:") + source + "\\resources\\strings\\backup\\" + name;
        path.Replace('/', '\\');
        LoadStringMapFile(path, SingletonClass::GetInstance()->m_stringMap);
    }
}

// The texts of the restore log copies saved in the user's documents that name the folder.
std::string TakeLogCopy(const CString& folderNamed)
{
    std::string found;
    const CString folder = CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "Log *.txt", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do
    {
        const CString path = CombinePath(folder, data.cFileName, 0);
        const std::string text = ReadAll(path);
        if (text.find(std::string(folderNamed)) != std::string::npos)
        {
            found += text;
            ::DeleteFileA(path);
        }
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return found;
}

struct Restored
{
    int jobResult;
    std::vector<std::string> seen;
    std::string log;
};

class RestoreChecks : public testing::Test
{
protected:
    void SetUp() override
    {
        LoadRestoreTexts();
        m_root.reset(new TempFolder("dmg-checks"));
        m_work.reset(new TempFolder("dmg-checks-work"));
        g_work = m_work->Path();
        SetWorkingDirectoryProvider(Work);
        m_source = m_root->Path("src");
        WriteText(CombinePath(m_source, "keep\\alpha.txt", 0), "alpha alpha alpha alpha");
        WriteText(CombinePath(m_source, "keep\\beta.txt", 0), "beta beta");
        SetWriteTime(CombinePath(m_source, "keep\\alpha.txt", 0), 2024, 5, 1, 10);
        MakeDocument(m_document, m_root->Path("dst"), {m_source}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        const BackupRun run = RunBackup(m_document, m_host, {{"completed successfully", 610, false}});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);
        const CString data = m_root->Path("dst\\Test Set Data");
        const std::vector<std::string> catalogs = ListCatalogs(data);
        ASSERT_EQ(1u, catalogs.size());
        m_catalog = CombinePath(data, catalogs[0].c_str(), 0);
        m_catalogBytes = ReadFileBytes(m_catalog);
        m_out = m_root->Path("out");
        m_tree = CombinePath(m_out, ToStoredPath(m_source), 0);
    }
    void TearDown() override
    {
        SetWorkingDirectoryProvider(NULL);
        m_root.reset();
        m_work.reset();
    }

    // The catalog with bytes replaced at an offset from the first text found after the anchor.
    Bytes Changed(const char* anchor, const char* text, size_t offset, const Bytes& replacement)
    {
        Bytes bytes = m_catalogBytes;
        auto at = std::search(bytes.begin(), bytes.end(), anchor, anchor + strlen(anchor));
        EXPECT_NE(bytes.end(), at) << anchor;
        if (at == bytes.end())
            return bytes;
        at = std::search(at, bytes.end(), text, text + strlen(text));
        EXPECT_NE(bytes.end(), at) << text;
        if (at != bytes.end())
            std::copy(replacement.begin(), replacement.end(), at + offset);
        return bytes;
    }

    // The catalog with the flag bits of the object named changed: the last "OIFL" before the name.
    Bytes WithFlags(const char* name, DWORD set, DWORD clear)
    {
        Bytes bytes = m_catalogBytes;
        const char tag[] = "OIFL";
        auto at = std::search(bytes.begin(), bytes.end(), name, name + strlen(name));
        EXPECT_NE(bytes.end(), at) << name;
        auto flags = std::find_end(bytes.begin(), at, tag, tag + 4);
        EXPECT_NE(at, flags) << name;
        if (at == bytes.end() || flags == at)
            return bytes;
        const size_t value = (size_t)(flags - bytes.begin()) + 8;
        DWORD bits = ((DWORD)bytes[value] << 24) | ((DWORD)bytes[value + 1] << 16) | ((DWORD)bytes[value + 2] << 8) |
                     bytes[value + 3];
        bits = (bits | set) & ~clear;
        for (int i = 0; i < 4; ++i)
            bytes[value + i] = (BYTE)(bits >> (8 * (3 - i)));
        return bytes;
    }

    // The catalog with the first field of the tag given another tag.
    Bytes WithTag(const char* tag, const char* other)
    {
        Bytes bytes = m_catalogBytes;
        auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
        EXPECT_NE(bytes.end(), at) << tag;
        if (at != bytes.end())
            std::copy(other, other + 4, at);
        return bytes;
    }

    Restored Restore(const Bytes& catalog, const std::vector<ScriptedAnswer>& answers)
    {
        WriteFileBytes(m_catalog, catalog);
        RestoreJobParam param;
        param.document = &m_document;
        param.host = &m_host;
        param.historyIndex = 0;
        param.destinationFolder = m_out;
        Restored restored;
        {
            CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
            ScriptedAnswerer answerer(::GetCurrentThreadId(), answers);
            dialog.DoModal();
            answerer.Stop();
            restored.seen = answerer.Seen();
        }
        WriteFileBytes(m_catalog, m_catalogBytes);
        restored.jobResult = param.jobResult;
        restored.log = TakeLogCopy(m_out);
        return restored;
    }

    std::unique_ptr<TempFolder> m_root, m_work;
    CString m_source, m_catalog, m_out, m_tree;
    Bytes m_catalogBytes;
    CMarlowenDocData m_document;
    TestJobHost m_host;
};

const std::vector<ScriptedAnswer> kGoOn = {{"could not be restored", 611, false},
                                           {"is incomplete", 610, false},
                                           {"restore", 610, false}};
}

TEST_F(RestoreChecks, DecodedLengthOrLostFieldUnlikeTheCatalogFailsTheFileAndTheJob)
{
    const CString alpha = CombinePath(m_tree, "keep\\alpha.txt", 0);
    struct Case
    {
        const char* what;
        Bytes catalog;
    };
    // alpha.txt holds 23 bytes; its size is the last byte of the value of "FICS".
    const char kName[] = "alpha.txt";
    const Case cases[] = {
        {"size one larger", Changed(kName, "FICS", 15, {0x18})},
        {"size field lost (its tag damaged)", Changed(kName, "FICS", 0, {'X'})},
        {"compression kind lost (its tag damaged)", Changed(kName, "FICK", 0, {'X'})},
        {"start offset lost (its tag damaged)", Changed(kName, "DBSO", 0, {'X'})},
    };
    for (const Case& c : cases)
    {
        WriteText(alpha, "the file that was there");
        SetWriteTime(alpha, 2001, 1, 1, 1);
        const Restored restored = Restore(c.catalog, kGoOn);
        EXPECT_EQ(1, restored.jobResult) << c.what << "\n" << Join(restored.seen);
        EXPECT_EQ("the file that was there", ReadAll(alpha)) << c.what;
        const std::string seen = Join(restored.seen);
        EXPECT_NE(std::string::npos, seen.find("alpha.txt\" could not be restored")) << c.what << "\n" << seen;
        EXPECT_NE(std::string::npos, seen.find("The restore is incomplete: 1 files")) << c.what << "\n" << seen;
        EXPECT_NE(std::string::npos, restored.log.find("Not restored (error ignored): " + std::string(alpha)))
            << c.what << "\n" << restored.log;
        EXPECT_NE(std::string::npos, restored.log.find("Restore ended incomplete on")) << c.what << "\n" << restored.log;
        EXPECT_EQ("beta beta", ReadAll(CombinePath(m_tree, "keep\\beta.txt", 0))) << c.what;
    }
    // Untouched, the same restore succeeds.
    RemoveDirectoryTree(m_out);
    const Restored good = Restore(m_catalogBytes, {{"restore", 610, false}});
    EXPECT_EQ(0, good.jobResult) << Join(good.seen);
    EXPECT_EQ("alpha alpha alpha alpha", ReadAll(alpha));
}

TEST_F(RestoreChecks, UnsafeNameIsNeverWrittenButIsAnErrorUnderThePolicy)
{
    // "beta.txt" becomes "CON.txt" (a device name): never written.
    const Bytes catalog = Changed("FIFN", "beta.txt", 0, {'C', 'O', 'N', '.', 't', 'x', 't', 0});
    // Asked about, the user cancels: the job is cancelled.
    const Restored cancelled = Restore(catalog, {{"could not be restored", 610, false}, {"restore", 610, false}});
    EXPECT_EQ(2, cancelled.jobResult) << Join(cancelled.seen);
    EXPECT_NE(std::string::npos, Join(cancelled.seen).find("CON.txt\" could not be restored")) << Join(cancelled.seen);

    // Asked about, the user goes on: the rest is restored, the job ends incomplete.
    RemoveDirectoryTree(m_out);
    const Restored goOn = Restore(catalog, kGoOn);
    EXPECT_EQ(1, goOn.jobResult) << Join(goOn.seen);
    EXPECT_EQ("alpha alpha alpha alpha", ReadAll(CombinePath(m_tree, "keep\\alpha.txt", 0)));
    EXPECT_NE(std::string::npos, goOn.log.find("CON.txt")) << goOn.log;
    EXPECT_NE(std::string::npos, Join(goOn.seen).find("is incomplete")) << Join(goOn.seen);

    // Errors ignored by the policy: no question, but still incomplete.
    RemoveDirectoryTree(m_out);
    m_host.errorPolicy = 1;
    const Restored ignored = Restore(catalog, {{"is incomplete", 610, false}, {"restore", 610, false}});
    EXPECT_EQ(1, ignored.jobResult) << Join(ignored.seen);
    EXPECT_EQ(std::string::npos, Join(ignored.seen).find("could not be restored")) << Join(ignored.seen);
    EXPECT_NE(std::string::npos, ignored.log.find("Not restored (error ignored)")) << ignored.log;
}

// A catalog that lost files to damage (flag bits that drop a file's record or move a folder, a bit
// that turns the file set's tag into another so that no set holds the files) never restores as a
// success: the job ends incomplete and says how many entries were left out.
TEST_F(RestoreChecks, CatalogThatLostFilesToDamageEndsWithAnError)
{
    const DWORD kFile = 1, kRoot = 2, kExcluded = 4, kInfoFailed = 8;
    struct Case
    {
        const char* what;
        Bytes catalog;
        const char* leftOut;
        int unreached;   // entries that the log counts as unreached, none named
    };
    // Each tag change flips one bit of one letter.
    const Case cases[] = {
        {"a file marked excluded", WithFlags("alpha.txt", kExcluded, 0), "1 files"},
        {"a file marked as not backed up", WithFlags("alpha.txt", kInfoFailed, 0), "1 files"},
        {"a file marked as a folder", WithFlags("alpha.txt", 0, kFile), "1 files"},
        {"a folder below the top marked as a drive root", WithFlags("keep", kRoot, 0), "1 files"},
        {"the catalog's file set tag", WithTag("SCFA", "SCFC"), "1 files"},
        {"the file set list's tag", WithTag("FAFS", "FAFW"), "1 files"},
        {"the file set's in-use flag tag", WithTag("FSED", "FSEL"), "1 files"},
        {"the file set's source path tag", WithTag("FSPA", "FSPE"), "1 files"},
        // The top object of the lost entry and the three objects below it.
        {"the object set's tag", WithTag("OFIO", "OFIM"), "4 files", 3},
        {"the top folder named otherwise than its source path", Changed("DIDN", "src", 2, {'d'}), "1 files"},
        // A folder's list of entries (folder 0 is the top folder "src", 1 is "keep").
        {"the top folder's entry list tag renamed", WithDamagedChildren(m_catalogBytes, 0, kChildrenTagRenamed),
         "3 files", 3},
        {"a folder's entry list tag renamed", WithDamagedChildren(m_catalogBytes, 1, kChildrenTagRenamed), "2 files", 2},
        {"the top folder's entry list moved behind its end", WithDamagedChildren(m_catalogBytes, 0, kChildrenMoved),
         "3 files", 3},
        {"a folder's entry list moved behind its end", WithDamagedChildren(m_catalogBytes, 1, kChildrenMoved),
         "2 files", 2},
        {"a folder's entry count one less", WithDamagedChildren(m_catalogBytes, 1, kChildrenRecounted, 1), "1 files", 1},
        {"a folder's entry count 0", WithDamagedChildren(m_catalogBytes, 1, kChildrenRecounted, 0), "2 files", 2},
    };
    ASSERT_EQ(2u, ChildrenCount(m_catalogBytes, 1));
    for (const Case& c : cases)
    {
        ASSERT_FALSE(c.catalog.empty()) << c.what;
        RemoveDirectoryTree(m_out);
        const Restored restored = Restore(c.catalog, kGoOn);
        const std::string seen = Join(restored.seen);
        EXPECT_EQ(1, restored.jobResult) << c.what << "\n" << seen;
        EXPECT_NE(std::string::npos, seen.find(std::string("The restore is incomplete: ") + c.leftOut))
            << c.what << "\n" << seen;
        EXPECT_EQ(std::string::npos, seen.find("completed successfully")) << c.what << "\n" << seen;
        EXPECT_NE(std::string::npos, restored.log.find("Restore ended incomplete on")) << c.what << "\n" << restored.log;
        const size_t line = restored.log.find("The backup catalog is damaged: ");
        if (c.unreached == 0)
            EXPECT_EQ(std::string::npos, line) << c.what << "\n" << restored.log;
        else
            EXPECT_EQ(std::to_string(c.unreached) + " files",
                      line == std::string::npos ? std::string() : restored.log.substr(line + 31, 7))
                << c.what << "\n" << restored.log;
    }
    // A drive root's folder is the one object a bit may mark as a root: clearing that bit on a
    // folder that is no root changes nothing.
    RemoveDirectoryTree(m_out);
    const Restored good = Restore(WithFlags("keep", 0, kRoot), {{"restore", 610, false}});
    EXPECT_EQ(0, good.jobResult) << Join(good.seen);
    EXPECT_EQ("alpha alpha alpha alpha", ReadAll(CombinePath(m_tree, "keep\\alpha.txt", 0)));
    EXPECT_EQ("beta beta", ReadAll(CombinePath(m_tree, "keep\\beta.txt", 0)));
}
