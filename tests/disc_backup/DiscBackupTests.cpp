// Disc backups end to end: the backup worker behind the status dialog records on the virtual
// recorder while a scripted person answers the questions and changes the media.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BackupStartMedium.h"
#include "BackupVolumeRequest.h"
#include "CommonThreadClass.h"
#include "OVEngineFunctionClass.h"
#include "StatusDialog.h"
#include "DriveClass.h"
#include "DiscBackupSupport.h"
#include "CdUserImage.h"
#include "DiscImageFile.h"
#include "DiscProgram.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "OvEngineClass.h"

namespace
{
const int kPassThroughCompression = 1000;
const int kPassThroughEncryption = 2000;
const int kZlib = 1001;
const int kBlowfish = 2001;
const int kYes = IDYES;
const int kNo = IDNO;

const char kSucceeded[] = "completed successfully";
const char kInsertNextBlank[] = "Insert a blank disc into";
const char kShortOfSpace[] = "More discs will be requested";   // the disc is smaller than the backup

// The copy flag and backup number of a document file.
struct HeaderFacts
{
    BOOL isBackupCopy = -1;
    int backupNumber = -1;
};
HeaderFacts HeaderOf(const CString& path)
{
    HeaderFacts facts;
    DocumentHeaderClass header;
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite) && ReadDocumentHeader(file, header) != 0)
    {
        facts.isBackupCopy = header.isBackupCopy;
        facts.backupNumber = header.backupNumber;
    }
    return facts;
}

std::vector<std::string> Catalogs(const CString& dataFolder)
{
    return ListCatalogs(dataFolder);
}

bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string Stamp(const std::string& catalog)
{
    return catalog.substr(0, 14);
}

// The unexpected dialogs the answerer met, for a failure message.
std::string Unexpected(const BackupRun& run)
{
    std::string texts;
    for (const std::string& text : run.seen)
    {
        if (text.compare(0, 11, "UNEXPECTED:") == 0)
            texts += "\n" + text;
    }
    return texts;
}

// A small tree: one file larger than the room of a small first disc.
void SmallTree(const CString& root)
{
    WriteBytes(CombinePath(root, "video.bin", 0), 6 * 1024 * 1024 + 77, 11, false);
    WriteBytes(CombinePath(root, "docs\\letter.doc", 0), 150000, 12, true);
    WriteText(CombinePath(root, "docs\\note.txt", 0), "note");
}

// A first disc that takes the document, the history, the README and about 3 MiB of volumes.
const char kSmallCd[] = "insert CD-R 9728";
const char kLargeCd[] = "insert CD-R 51200";

// The set's files as another recording program carries them into the session it appends: the
// files copied from the disc into a local folder, as a tree for the engine.
TreeNode CarriedTree(const CString& folder, const std::vector<std::string>& files)
{
    TreeNode root;
    for (const std::string& path : files)
    {
        TreeNode* at = &root;
        size_t begin = 0;
        for (size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', begin))
        {
            const std::string name = path.substr(begin, end - begin);
            auto found = std::find_if(at->children.begin(), at->children.end(),
                                      [&](const TreeNode& child) { return child.folder && child.name == name; });
            at = found != at->children.end() ? &*found : &at->AddFolder(name);
            begin = end + 1;
        }
        const std::string local = CombinePath(folder, path.c_str(), 0).GetString();
        at->AddFile(path.substr(begin), local, FileBytes(local).size());
    }
    return root;
}
}

class DiscBackup : public DiscTest
{
};

TEST_F(DiscBackup, GeneratedTreeSpansTwoBlankCdRwMedia)
{
    TempFolder source("disc-span-src");
    GenerateTree(source.Path());
    // The first disc holds about 14 MiB of volumes, the second the rest and the closing files.
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-RW 15360"));
    const std::string spare = SpareMedium("spare", "insert CD-RW 51200");
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);

    const BackupRun run = Run(document, {
        {kShortOfSpace, 611, nullptr},
        {kInsertNextBlank, 0, [&] { SwapIn(spare); }},
        {kSucceeded, 610, nullptr},
    });
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_EQ(0, m_host.pending);
    EXPECT_EQ("", Unexpected(run));
    EXPECT_TRUE(SawText(run.seen, "for disc 2 of the backup set Test Set"));
    EXPECT_EQ(1, document.header.backupNumber) << "the set counts its second disc";
    ASSERT_EQ(1, document.history->GetCount());

    // The second disc closes the backup: document, catalog, history, README, log and volumes.
    TempFolder second("disc-span-second");
    const std::vector<std::string> onSecond = CopyDisc(0, second.Path());
    EXPECT_EQ(1, MediumValue("Sessions", 0));
    const CString data2 = second.Path("Test Set Data");
    const std::vector<std::string> catalogs = Catalogs(data2);
    ASSERT_EQ(1u, catalogs.size()) << Join(onSecond);
    const std::string stamp = Stamp(catalogs[0]);
    EXPECT_TRUE(Has(onSecond, "Test Set.fcd"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\Test Set.fcr"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\README.TXT"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\" + stamp + "\\BUP00001.DAT"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\" + stamp + "\\Log " + stamp + ".txt"));
    const HeaderFacts last = HeaderOf(second.Path("Test Set.fcd"));
    EXPECT_EQ(FALSE, last.isBackupCopy);
    EXPECT_EQ(1, last.backupNumber);

    // The first disc holds the copy of the document marked as a copy, and the first volumes.
    SwapIn(spare);
    TempFolder first("disc-span-first");
    const std::vector<std::string> onFirst = CopyDisc(0, first.Path());
    EXPECT_TRUE(Has(onFirst, "Test Set.fcd")) << Join(onFirst);
    EXPECT_TRUE(Has(onFirst, "Test Set Data\\Test Set.fcr"));
    EXPECT_TRUE(Has(onFirst, "Test Set Data\\README.TXT"));
    EXPECT_TRUE(Has(onFirst, "Test Set Data\\" + stamp + "\\BUP00001.DAT"));
    EXPECT_TRUE(Catalogs(first.Path("Test Set Data")).empty()) << "the catalog lies on the last disc only";
    const HeaderFacts copy = HeaderOf(first.Path("Test Set.fcd"));
    EXPECT_EQ(TRUE, copy.isBackupCopy);
    EXPECT_EQ(0, copy.backupNumber);

    // Every file of the tree is put together from the pieces on both discs.
    const std::map<std::string, std::string> tree = ReadTree(source.Path());
    const std::map<std::string, std::string> joined =
        JoinPieces(CombinePath(data2, catalogs[0].c_str(), 0), {{0, first.Path("Test Set Data")}, {1, data2}});
    ASSERT_EQ(tree.size(), joined.size());
    for (const auto& file : tree)
    {
        auto found = joined.find(file.first);
        ASSERT_TRUE(found != joined.end()) << file.first;
        EXPECT_TRUE(found->second == file.second) << file.first << " does not join from the discs";
    }
}

TEST_F(DiscBackup, IncrementalBackupAppendsASessionToTheDvdPlusR)
{
    TempFolder source("disc-append-src");
    WriteBytes(source.Path("docs\\report.doc"), 300000, 1, true);
    WriteText(source.Path("docs\\notes.txt"), "first notes");
    WriteBytes(source.Path("pictures\\photo.jpg"), 200000, 2, false);
    ASSERT_TRUE(Medium(m_driveFolder, "insert DVD+R"));
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kBlowfish, "disc secret");
    m_host.backupMode = 0;

    const BackupRun full = Run(document, {{kSucceeded, 610, nullptr}}, "disc secret");
    ASSERT_EQ(0, full.jobResult) << Join(full.seen);
    EXPECT_EQ(1, MediumValue("Sessions", 0));
    const std::map<std::string, std::string> firstTree = ReadTree(source.Path());

    ::Sleep(1100);
    WriteText(source.Path("docs\\notes.txt"), "rewritten notes");
    WriteText(source.Path("docs\\added.txt"), "added");
    m_host.backupMode = 1;
    ASSERT_TRUE(Medium(m_driveFolder, "close"));
    const BackupRun incremental = Run(document, {{kSucceeded, 610, nullptr}}, "disc secret");
    ASSERT_EQ(0, incremental.jobResult) << Join(incremental.seen);
    EXPECT_EQ("", Unexpected(incremental));
    EXPECT_EQ(0, m_host.pending);
    EXPECT_EQ(2, MediumValue("Sessions", 0)) << "the incremental backup is a second session";
    EXPECT_EQ(0, document.header.backupNumber) << "still the first disc";
    EXPECT_EQ(2, document.history->GetCount());

    // The newest session carries both backups; its catalog describes the changed tree.
    TempFolder newest("disc-append-newest");
    const std::vector<std::string> copied = CopyDisc(0, newest.Path());
    const std::vector<std::string> catalogs = Catalogs(newest.Path("Test Set Data"));
    ASSERT_EQ(2u, catalogs.size()) << Join(copied);
    const CatalogContents catalog = ReadNewestCatalog(newest.Path("Test Set Data"), source.Path(), "disc secret");

    // It also carries the new history and document, not the first session's copies: the history
    // lists both backups, each with its catalog, and the document has the second backup's date.
    CMarlowenDocData reader;
    ASSERT_TRUE(reader.ReadHistoryFile(newest.Path("Test Set Data\\Test Set.fcr")));
    ASSERT_EQ(2, reader.history->GetCount());
    for (int i = 0; i < reader.history->GetCount(); ++i)
    {
        const CBackupHistoryInfoClass* entry = reader.history->GetAt(i);
        ASSERT_TRUE(entry->backupInfo != NULL);
        EXPECT_EQ(Stamp(catalogs[i]), std::string(FormatDateInfoAsTimestamp(entry->backupInfo->date, TRUE)))
            << "history entry " << i;
    }
    CMarlowenDocData onDisc;
    {
        CFile file;
        ASSERT_TRUE(file.Open(newest.Path("Test Set.fcd"), CFile::modeRead | CFile::shareDenyWrite));
        CArchive archive(&file, CArchive::load);
        onDisc.SerializeDocument(archive);
    }
    EXPECT_EQ(Stamp(catalogs[1]), std::string(FormatDateInfoAsTimestamp(onDisc.backupInfo->date, TRUE)));

    const std::map<std::string, std::string> tree = ReadTree(source.Path());
    ASSERT_EQ(tree.size(), catalog.files.size());
    for (const auto& file : tree)
    {
        auto found = catalog.files.find(file.first);
        ASSERT_TRUE(found != catalog.files.end()) << file.first;
        EXPECT_TRUE(found->second.data == file.second) << file.first;
    }

    // The earlier session still reads as the first backup alone.
    TempFolder earlier("disc-append-earlier");
    CopyDisc(1, earlier.Path());
    const std::vector<std::string> firstCatalogs = Catalogs(earlier.Path("Test Set Data"));
    ASSERT_EQ(1u, firstCatalogs.size());
    EXPECT_EQ(catalogs[0], firstCatalogs[0]);
    const CatalogContents before = ReadNewestCatalog(earlier.Path("Test Set Data"), source.Path(), "disc secret");
    EXPECT_EQ(firstTree.size(), before.files.size());
    EXPECT_EQ(firstTree.at("docs\\notes.txt"), before.files.at("docs\\notes.txt").data);
}

// A CD-R whose first session left about 41 MiB: a 3 MB incremental backup and its closing files
// fit, and go onto the disc as its second session without asking for another disc (the room the
// sessions' lead-in and lead-out take is counted once, by the recorder).
TEST_F(DiscBackup, IncrementalBackupFillsANearlyFullCdR)
{
    for (const BOOL unattended : {FALSE, TRUE})
    {
        SCOPED_TRACE(unattended ? "unattended" : "attended");
        TempFolder source(unattended ? "disc-nearly-full-src-u" : "disc-nearly-full-src-a");
        WriteBytes(source.Path("docs\\report.doc"), 200000, 1, false);
        WriteText(source.Path("docs\\notes.txt"), "first notes");
        if (unattended)
        {
            ASSERT_TRUE(Medium(m_driveFolder, "remove"));
        }
        // 33,000 sectors: after a small first session and the 11,400 sectors the recorder counts
        // behind it, about 21,000 sectors (41 MiB) are free.
        ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R 33000"));
        CMarlowenDocData document;
        MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
        m_host.backupMode = 0;
        m_host.showMessages = TRUE;
        m_host.askQuestions = TRUE;
        const BackupRun full = Run(document, {{kSucceeded, 610, nullptr}});
        ASSERT_EQ(0, full.jobResult) << Join(full.seen);
        EXPECT_EQ(1, MediumValue("Sessions", 0));

        ::Sleep(1100);
        WriteBytes(source.Path("docs\\added.bin"), 3 * 1000 * 1000, 3, false);
        m_host.backupMode = 1;
        m_host.showMessages = !unattended;
        m_host.askQuestions = !unattended;
        ASSERT_TRUE(Medium(m_driveFolder, "close"));
        const BackupRun incremental = Run(document, {{kSucceeded, 610, nullptr}});
        m_host.showMessages = TRUE;
        m_host.askQuestions = TRUE;
        ASSERT_EQ(0, incremental.jobResult) << Join(incremental.seen);
        EXPECT_EQ("", Unexpected(incremental));
        EXPECT_EQ(2, MediumValue("Sessions", 0)) << "the incremental backup is the disc's second session";
        EXPECT_EQ(0, document.header.backupNumber) << "still the first disc";
        EXPECT_EQ(2, document.history->GetCount());

        TempFolder newest(unattended ? "disc-nearly-full-newest-u" : "disc-nearly-full-newest-a");
        CopyDisc(0, newest.Path());
        const std::map<std::string, std::string> tree = ReadTree(source.Path());
        const CatalogContents catalog = ReadNewestCatalog(newest.Path("Test Set Data"), source.Path(), NULL);
        ASSERT_EQ(tree.size(), catalog.files.size());
        for (const auto& file : tree)
        {
            auto found = catalog.files.find(file.first);
            ASSERT_TRUE(found != catalog.files.end()) << file.first;
            EXPECT_TRUE(found->second.data == file.second) << file.first;
        }
    }
}

// A DVD+R holds a backup and, above it, a UDF session that carries the set's files: our own
// UDF 1.02 session is taken as the disc's contents; one of another program, or of another UDF
// revision, refuses the disc as a failure of the engine, and nothing is recorded on it.
TEST_F(DiscBackup, UdfSessionIsTakenOnlyWhenItIsOurOwnUdf102)
{
    struct Case
    {
        const char* name;
        const char* implementation;   // of the partition descriptors
        unsigned revision;            // of the logical volume descriptors
        const char* message;          // the refusal, or none
    };
    const Case cases[] = {
        {"another program", "*Other UDF", 0x0102, "written by another program"},
        {"another revision", "*Orven UDF", 0x0150, "cannot be read"},
        {"another program and revision", "*Other UDF", 0x0201, "written by another program"},
        {"our own UDF 1.02", "*Orven UDF", 0x0102, NULL},
    };
    TempFolder source("disc-udf-src");
    WriteText(source.Path("docs\\notes.txt"), "notes");
    WriteBytes(source.Path("pictures\\photo.jpg"), 200000, 3, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.pending = 0;
        ASSERT_TRUE(Medium(m_driveFolder, "insert DVD+R"));
        CMarlowenDocData document;
        MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
        m_host.backupMode = 0;
        const BackupRun full = Run(document, {{kSucceeded, 610, nullptr}});
        ASSERT_EQ(0, full.jobResult) << Join(full.seen);

        TempFolder carried("disc-udf-carried");
        const std::vector<std::string> files = CopyDisc(0, carried.Path());
        ASSERT_TRUE(Has(files, "Test Set.fcd")) << Join(files);
        TreeNode root = CarriedTree(carried.Path(), files);
        SessionRequest request;
        request.udf = true;
        ASSERT_TRUE(RecordSession(Handle(), root, request));
        ASSERT_EQ(2, MediumValue("Sessions", 0));

        std::string image = Image(m_driveFolder);
        const std::vector<size_t> partitions = FindTags(image, 5);
        const std::vector<size_t> volumes = FindTags(image, 6);
        ASSERT_FALSE(partitions.empty());
        ASSERT_FALSE(volumes.empty());
        for (size_t at : partitions)
        {
            ASSERT_EQ("*Orven UDF", image.substr(at + 197, 10));
            image.replace(at + 197, 10, c.implementation);
        }
        for (size_t at : volumes)
        {
            ASSERT_EQ(0x0102, (unsigned char)image[at + 240] | ((unsigned char)image[at + 241] << 8));
            image[at + 240] = char(c.revision & 0xFF);
            image[at + 241] = char(c.revision >> 8);
        }
        SetImage(m_driveFolder, image);

        ::Sleep(1100);
        WriteText(source.Path("docs\\notes.txt"), c.name);
        m_host.backupMode = 1;
        if (c.message == NULL)
        {
            const BackupRun run = Run(document, {{kSucceeded, 610, nullptr}});
            EXPECT_EQ(0, run.jobResult) << Join(run.seen);
            EXPECT_EQ("", Unexpected(run));
            EXPECT_EQ(3, MediumValue("Sessions", 0));
            EXPECT_EQ(2, document.history->GetCount());
            // The new session goes on from the UDF session's files.
            TempFolder newest("disc-udf-newest");
            CopyDisc(0, newest.Path());
            EXPECT_EQ(2u, Catalogs(newest.Path("Test Set Data")).size());
        }
        else
        {
            const BackupRun run = Run(document, {{c.message, IDOK, nullptr}});
            // The refused open ends the job as stopped; the engine failure is the result handed on.
            EXPECT_EQ(2, run.jobResult) << Join(run.seen);
            EXPECT_EQ(13, m_host.pending);
            EXPECT_TRUE(SawText(run.seen, c.message)) << Join(run.seen);
            EXPECT_EQ("", Unexpected(run));
            EXPECT_EQ(1, document.history->GetCount());
            EXPECT_EQ(2, MediumValue("Sessions", 0));
            EXPECT_TRUE(Image(m_driveFolder) == image) << "the refused disc is left as it was";
        }
        EXPECT_EQ(0, MediumValue("Locked", 1));
        ASSERT_TRUE(Medium(m_driveFolder, "remove"));
    }
}

// How a disc backup ends when the disc or the recorder is not as it should be. Every case starts
// from a CD-R that already holds one backup of the set, which must stay readable.
TEST_F(DiscBackup, EndingsKeepTheEarlierSessionReadable)
{
    struct Case
    {
        const char* name;
        std::function<void(DiscTest&, DiscJobHost&, const std::string&)> arrange;
        std::vector<DiscAnswer> answers;
        int jobResult;
        int pending;
        const char* message;   // a text the person must have seen
        int sessions;          // sessions on the disc afterwards
        bool historyGrows;
    };
    const std::vector<Case> cases = {
        {"test write",
         [](DiscTest&, DiscJobHost& host, const std::string&) { host.drive.m_nTestWrite = 2; },
         {{kSucceeded, 610, nullptr}}, 0, 0, kSucceeded, 1, false},
        {"verified write",
         [](DiscTest&, DiscJobHost& host, const std::string&) { host.verifyData = 1; },
         {{kSucceeded, 610, nullptr}}, 0, 0, kSucceeded, 2, true},
        {"recorder fails while writing",
         [](DiscTest&, DiscJobHost&, const std::string& ini) {
             // The write breaks off a little way into the new session.
             const UINT used = ::GetPrivateProfileIntA("Session1", "Start", 0, ini.c_str())
                               + ::GetPrivateProfileIntA("Session1", "Length", 0, ini.c_str());
             char sector[16];
             sprintf(sector, "%u", ((used + 15) & ~15u) + 18);
             ::WritePrivateProfileStringA("Faults", "FailAtSector", sector, ini.c_str());
         },
         {{"recorder reported an error", 610, nullptr}, {"log was saved", 610, nullptr}},
         // The broken-off session stays on the disc, unfinished.
         1, 1, "recorder reported an error", 2, false},
        {"verification finds a difference",
         [](DiscTest&, DiscJobHost& host, const std::string& ini) {
             host.verifyData = 1;
             ::WritePrivateProfileStringA("Faults", "Verify", "1", ini.c_str());
         },
         {{"recorder reported an error", 610, nullptr}, {"log was saved", 610, nullptr}},
         1, 1, "log was saved", -1, false},
        {"full medium, no other disc",
         [](DiscTest&, DiscJobHost&, const std::string& ini) {
             ::WritePrivateProfileStringA("Faults", "Full", "1", ini.c_str());
         },
         {{"The disc has no free space", kNo, nullptr}}, 2, 2, "The disc has no free space", 1, false},
        {"closed medium",
         [](DiscTest&, DiscJobHost&, const std::string& ini) {
             ::WritePrivateProfileStringA("Medium", "State", "Closed", ini.c_str());
         },
         {{"cannot be written", IDCANCEL, nullptr}}, 2, 2, "cannot be written", 1, false},
    };
    TempFolder source("disc-endings-src");
    SmallTree(source.Path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.pending = 0;
        m_host.verifyData = 0;
        m_host.drive.m_nTestWrite = 1;
        ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
        ::WritePrivateProfileStringA("Faults", NULL, NULL, (m_driveFolder + "\\Medium.ini").c_str());
        CMarlowenDocData document;
        MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
        m_host.backupMode = 0;
        const BackupRun first = Run(document, {{kSucceeded, 610, nullptr}});
        ASSERT_EQ(0, first.jobResult) << Join(first.seen);
        ASSERT_TRUE(Medium(m_driveFolder, "close"));
        const int numberBefore = document.header.backupNumber;
        const DateInfoClass dateBefore = document.backupInfo->date;

        ::Sleep(1100);
        WriteText(source.Path("docs\\note.txt"), c.name);
        m_host.backupMode = 1;
        c.arrange(*this, m_host, m_driveFolder + "\\Medium.ini");
        const BackupRun run = Run(document, c.answers);
        ::WritePrivateProfileStringA("Faults", NULL, NULL, (m_driveFolder + "\\Medium.ini").c_str());
        ::WritePrivateProfileStringA("Medium", "State", MediumValue("Sessions", 0) > 0 ? "Appendable" : "Blank",
                                     (m_driveFolder + "\\Medium.ini").c_str());

        EXPECT_EQ(c.jobResult, run.jobResult) << Join(run.seen);
        EXPECT_EQ(c.pending, m_host.pending);
        EXPECT_TRUE(SawText(run.seen, c.message)) << Join(run.seen);
        if (c.sessions >= 0)
        {
            EXPECT_EQ(c.sessions, MediumValue("Sessions", 0));
        }
        EXPECT_EQ(c.historyGrows ? 2 : 1, document.history->GetCount());
        if (!c.historyGrows && c.jobResult == 0)
        {
            // A test write leaves nothing the next backup would build on: the set's number and
            // date are as before.
            EXPECT_EQ(numberBefore, document.header.backupNumber);
            EXPECT_EQ(0, CompareDates(dateBefore, document.backupInfo->date));
        }

        // The first backup's session still reads back whole.
        TempFolder copy("disc-endings-copy");
        const int session = c.historyGrows ? 0 : 1;
        CopyDisc(session, copy.Path());
        const std::vector<std::string> catalogs = Catalogs(copy.Path("Test Set Data"));
        ASSERT_FALSE(catalogs.empty());
        const CatalogContents catalog = ReadNewestCatalog(copy.Path("Test Set Data"), source.Path(), NULL);
        EXPECT_EQ(3u, catalog.files.size());
        EXPECT_EQ(ReadAll(source.Path("video.bin")), catalog.files.at("video.bin").data);
        ASSERT_TRUE(Medium(m_driveFolder, "remove"));
    }
}

// At the change of disc the person first puts back the disc just written, then a blank one.
TEST_F(DiscBackup, AWrongDiscAtTheChangeIsRefusedAndTheNextOneTaken)
{
    TempFolder source("disc-wrong-src");
    SmallTree(source.Path());
    ASSERT_TRUE(Medium(m_driveFolder, kSmallCd));
    const std::string spare = SpareMedium("spare", kLargeCd);
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
    int prompts = 0;
    const BackupRun run = Run(document, {
        {kShortOfSpace, 611, nullptr},
        {kInsertNextBlank, 0,
         [&] {
             if (prompts++ == 0)
                 Medium(m_driveFolder, "close");
             else
                 SwapIn(spare);
         }},
        {"already holds the backup set", IDOK, nullptr},
        {kSucceeded, 610, nullptr},
    });
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_EQ("", Unexpected(run));
    EXPECT_EQ(2, prompts);
    EXPECT_TRUE(SawText(run.seen, "already holds the backup set Test Set"));
    EXPECT_EQ(1, document.header.backupNumber);
}

// A disc that cannot be read at the change of disc fails the job; it is not the user's cancel.
TEST_F(DiscBackup, AnUnreadableDiscAtTheChangeFailsTheJob)
{
    TempFolder source("disc-unreadable-src");
    SmallTree(source.Path());
    ASSERT_TRUE(Medium(m_driveFolder, kSmallCd));
    // A spare disc with a session whose sectors hold no file system.
    const std::string spare = SpareMedium("spare", kLargeCd);
    const std::string ini = spare + "\\Medium.ini";
    ::WritePrivateProfileStringA("Medium", "State", "Appendable", ini.c_str());
    ::WritePrivateProfileStringA("Medium", "Sessions", "1", ini.c_str());
    ::WritePrivateProfileStringA("Session1", "Start", "0", ini.c_str());
    ::WritePrivateProfileStringA("Session1", "Length", "400", ini.c_str());
    WriteFileBytes(spare + "\\Disc.bin", CdWithUserData(std::string(), std::string(400 * 2048, 'x')));
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
    const BackupRun run = Run(document, {
        {kShortOfSpace, 611, nullptr},
        {kInsertNextBlank, 0, [&] { SwapIn(spare); }},
        {"cannot be read", IDOK, nullptr},
        {"log was saved", 610, nullptr},
    });
    EXPECT_EQ(1, run.jobResult) << Join(run.seen);
    EXPECT_EQ(13, m_host.pending) << "a failure in the recording engine, not a cancel";
    EXPECT_TRUE(SawText(run.seen, "cannot be read"));
}

// A file that cannot be put on the full disc at the change of disc fails the job with the
// document's reason, and the message names that file; nothing is recorded.
TEST_F(DiscBackup, FailuresAtTheChangeOfDiscNameTheFileThatFailed)
{
    const struct
    {
        const char* what;
        const char* firstDisc;
        const char* failing;   // targets whose write fails
    } cases[] = {
        {"history during the copy", kSmallCd, "Test Set.fcr"},
        {"volume during the copy", kSmallCd, "BUP00001.DAT"},
        {"history at the closing", "insert CD-R 15360", "Test Set.fcr"},
    };
    TempFolder source("disc-change-fail-src");
    SmallTree(source.Path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_host.pending = 0;
        ASSERT_TRUE(Medium(m_driveFolder, c.firstDisc));
        m_host.failDiscWriteContaining = c.failing;
        CMarlowenDocData document;
        MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
        const BackupRun run = Run(document, {
            {kShortOfSpace, 611, nullptr},
            {"could not be written", IDOK, nullptr},
            {"log was saved", 610, nullptr},
        });
        m_host.failDiscWriteContaining.clear();
        EXPECT_EQ(1, run.jobResult) << Join(run.seen);
        EXPECT_EQ(10, m_host.pending) << "the document's reason";
        EXPECT_EQ("", Unexpected(run));
        EXPECT_TRUE(SawText(run.seen, c.failing)) << Join(run.seen);
        EXPECT_EQ(0, MediumValue("Sessions", 0)) << "the full disc was recorded";
        ASSERT_TRUE(Medium(m_driveFolder, "remove"));
    }
}

// A recording that breaks off is logged as a failed recording, and the backup's own failure line
// follows it in the log saved for the user.
TEST_F(DiscBackup, FailedRecordingEndsTheLogWithTheBurnAndTheBackupFailure)
{
    // Other programs of the test run save their logs in the same folder: this job's is the new one
    // that tells of the failed recording.
    const CString logs = CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
    const auto logNames = [&] {
        std::set<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA(CombinePath(logs, "Log *.txt", 0), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do
                names.insert(entry.cFileName);
            while (::FindNextFileA(find, &entry));
            ::FindClose(find);
        }
        return names;
    };
    const std::set<std::string> before = logNames();
    TempFolder source("disc-burnfail-src");
    SmallTree(source.Path());
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    ::WritePrivateProfileStringA("Faults", "FailAtSector", "40", (m_driveFolder + "\\Medium.ini").c_str());
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
    const BackupRun run = Run(document, {{"recorder reported an error", 610, nullptr}, {"log was saved", 610, nullptr}});
    ::WritePrivateProfileStringA("Faults", NULL, NULL, (m_driveFolder + "\\Medium.ini").c_str());
    EXPECT_EQ(1, run.jobResult) << Join(run.seen);

    std::string log;
    for (const std::string& name : logNames()) {
        const CString path = CombinePath(logs, name.c_str(), 0);
        const std::string text = before.count(name) ? std::string() : ReadAll(path);
        if (text.find("Recording the disc failed") != std::string::npos) {
            log = text;
            ::DeleteFileA(path);
        }
    }
    ASSERT_FALSE(log.empty()) << "no log was saved";
    const size_t started = log.find("Recording the disc started");
    const size_t burnFailed = log.find("Recording the disc failed");
    const size_t backupFailed = log.find("The backup failed");
    ASSERT_NE(std::string::npos, started) << log;
    ASSERT_NE(std::string::npos, burnFailed) << log;
    ASSERT_NE(std::string::npos, backupFailed) << log;
    EXPECT_LT(started, burnFailed) << log;
    EXPECT_LT(burnFailed, backupFailed) << log;
}

TEST_F(DiscBackup, VolumeLabelOfThePreferencesIsFittedIntoTheDisc)
{
    TempFolder source("disc-label-src");
    WriteText(source.Path("a.txt"), "label");
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    m_host.volumeName = "Weekly backup of the accounts: 2024/25 and more";
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
    const BackupRun run = Run(document, {{kSucceeded, 610, nullptr}});
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    ASSERT_TRUE(Medium(m_driveFolder, "close"));
    uint32_t descriptor[8] = {};
    uint32_t value1 = 0, value2 = 0;
    char identifier[64] = {};
    ASSERT_NE(0, OV_ENGINE(IsofGetPVDParam)(Handle(), 0, descriptor, &value1, &value2, identifier));
    CString label = identifier;
    label.TrimRight();
    EXPECT_STREQ("WEEKLY_BACKUP_OF_THE_ACCOUNTS__2", label);
}

// The data fits on the first disc but the closing files do not: that disc is recorded with a
// copy of the document, and the catalog, history and document go to the next one.
TEST_F(DiscBackup, ClosingFilesGoToTheNextDiscWhenTheFirstHasNoRoomLeft)
{
    TempFolder source("disc-closing-src");
    SmallTree(source.Path());
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R 15360"));
    const std::string spare = SpareMedium("spare", kLargeCd);
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kPassThroughCompression, kPassThroughEncryption, NULL);
    const BackupRun run = Run(document, {
        {kShortOfSpace, 611, nullptr},
        {kInsertNextBlank, 0, [&] { SwapIn(spare); }},
        {kSucceeded, 610, nullptr},
    });
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_EQ("", Unexpected(run));
    EXPECT_EQ(1, document.header.backupNumber);

    TempFolder second("disc-closing-second");
    const std::vector<std::string> onSecond = CopyDisc(0, second.Path());
    const std::vector<std::string> catalogs = Catalogs(second.Path("Test Set Data"));
    ASSERT_EQ(1u, catalogs.size()) << Join(onSecond);
    const std::string stamp = Stamp(catalogs[0]);
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\README.TXT"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\Test Set.fcr"));
    EXPECT_TRUE(Has(onSecond, "Test Set Data\\" + stamp + "\\Log " + stamp + ".txt"));
    EXPECT_FALSE(Has(onSecond, "Test Set Data\\" + stamp + "\\BUP00001.DAT")) << "the volumes stay on the first disc";
    EXPECT_EQ(1, HeaderOf(second.Path("Test Set.fcd")).backupNumber);

    SwapIn(spare);
    TempFolder first("disc-closing-first");
    const std::vector<std::string> onFirst = CopyDisc(0, first.Path());
    EXPECT_TRUE(Catalogs(first.Path("Test Set Data")).empty()) << Join(onFirst);
    EXPECT_EQ(TRUE, HeaderOf(first.Path("Test Set.fcd")).isBackupCopy);
    const std::map<std::string, std::string> joined = JoinPieces(
        CombinePath(second.Path("Test Set Data"), catalogs[0].c_str(), 0), {{0, first.Path("Test Set Data")}});
    EXPECT_TRUE(joined == ReadTree(source.Path()));
}

// On a DVD the recorder is asked for the verification's outcome; differences raise the engine's
// question, and the job fails with the recording.
TEST_F(DiscBackup, DvdVerificationDifferencesAskAndFailTheJob)
{
    TempFolder source("disc-dvdverify-src");
    SmallTree(source.Path());
    ASSERT_TRUE(Medium(m_driveFolder, "insert DVD+R"));
    ::WritePrivateProfileStringA("Faults", "Verify", "1", (m_driveFolder + "\\Medium.ini").c_str());
    m_host.verifyData = 1;
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
    const BackupRun run = Run(document, {
        {"differs from the data that was written", IDOK, nullptr},
        {"log was saved", 610, nullptr},
    });
    EXPECT_EQ(1, run.jobResult) << Join(run.seen);
    EXPECT_EQ(1, m_host.pending);
    EXPECT_EQ("", Unexpected(run));
    EXPECT_TRUE(SawText(run.seen, "differs from the data that was written"));
    EXPECT_EQ(0, document.history->GetCount()) << "a backup whose verification failed is not recorded as done";
}

// An interactive backup ejects the disc it recorded; a scheduled one leaves it in the closed tray
// and asks nothing.
TEST_F(DiscBackup, OnlyAnInteractiveBackupEjectsTheRecordedDisc)
{
    TempFolder source("disc-eject-src");
    WriteText(source.Path("a.txt"), "eject");
    for (BOOL scheduled : {FALSE, TRUE})
    {
        SCOPED_TRACE(scheduled ? "scheduled" : "interactive");
        ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
        ASSERT_TRUE(Medium(m_driveFolder, "close"));
        m_host.scheduled = scheduled;
        m_host.showMessages = !scheduled;
        m_host.askQuestions = !scheduled;
        CMarlowenDocData document;
        MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
        const BackupRun run = Run(document, {{kSucceeded, 610, nullptr}});
        EXPECT_EQ(0, run.jobResult) << Join(run.seen);
        EXPECT_EQ(1, MediumValue("Sessions", 0));
        char tray[16] = "";
        ::GetPrivateProfileStringA("Medium", "Tray", "", tray, sizeof(tray), (m_driveFolder + "\\Medium.ini").c_str());
        EXPECT_STREQ(scheduled ? "Closed" : "Open", tray);
        EXPECT_EQ(0, MediumValue("Locked", 1));
        EXPECT_EQ(scheduled ? 0u : 1u, run.seen.size()) << Join(run.seen);
        ASSERT_TRUE(Medium(m_driveFolder, "remove"));
    }
}

// What the backup start settles before the job: the recorder, the set's documents on the disc,
// and the medium locked for the job; the recorder is given back afterwards.
TEST_F(DiscBackup, BackupStartFindsTheRecorderAndTheSetOnTheDisc)
{
    m_host.showMessages = FALSE;
    m_host.drive.m_nDriveNumber = 99;
    {
        BackupStartMedium missing(m_host);
        EXPECT_EQ(7, missing.FindRecorder());
    }
    m_host.drive.m_nDriveNumber = kDriveNumber;

    TempFolder source("disc-start-src");
    WriteText(source.Path("a.txt"), "start");
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
    m_host.showMessages = TRUE;
    ASSERT_EQ(0, Run(document, {{kSucceeded, 610, nullptr}}).jobResult);
    ASSERT_TRUE(Medium(m_driveFolder, "close"));
    Recorder()->DeselectRecorder();

    {
        BackupStartMedium start(m_host);
        ASSERT_EQ(0, start.FindRecorder());
        ASSERT_TRUE(start.recorder != NULL);
        EXPECT_TRUE(start.recorder->IsSelected());
        struct Case
        {
            int setId;
            int backupNumber;
            BOOL found;
        };
        const Case cases[] = {
            {document.header.setId, document.header.backupNumber, TRUE},
            {document.header.setId + 1, document.header.backupNumber, FALSE},
            {document.header.setId, document.header.backupNumber + 1, FALSE},
        };
        for (const Case& c : cases)
        {
            CStringArray names;
            BOOL found = -1;
            EXPECT_TRUE(start.ReadDocuments("fcd", c.setId, c.backupNumber, names, found));
            ASSERT_EQ(c.found, found);
            ASSERT_EQ(1, names.GetSize());
            EXPECT_STREQ("Test Set.fcd", names[0]);
        }
        // Found on the disc: no box is shown.
        ASSERT_EQ(BackupStartMedium::kSetFound,
                  start.FindSet(document.header.setId, document.header.backupNumber, document.fileName));
        start.LockMedium();
        EXPECT_EQ(1, MediumValue("Locked", 0));
        EXPECT_EQ(0, start.recorder->m_bMediumLocked) << "the disc back-end takes the medium over";
    }
    EXPECT_FALSE(Recorder()->IsSelected());
}

namespace
{
struct VolumeRequest
{
    CMarlowenDocData* document;
    DiscJobHost* host;
    int setId;
    int backupNumber;
    int outcome;
};

UINT RequestSpecifiedDisc(LPVOID argument)
{
    StatusThreadRecord* record = static_cast<StatusThreadRecord*>(argument);
    VolumeRequest* request = static_cast<VolumeRequest*>(record->parameter);
    CommonThreadClass thread(record);
    OVEngineFunctionClass backEnd(request->host);
    BackupRestoreCallbackClass context;
    context.thread = &thread;
    backEnd.callbackContext = &context;
    request->outcome = RequestBackupVolumeEx(thread, TRUE, request->document, &backEnd,
                                             &request->document->backupInfo->destination, request->setId,
                                             request->backupNumber, request->document->fileName);
    return 0;
}
}

// A restore asks for the disc that holds a given backup: the right one is taken as soon as it is
// in the drive; a disc of another set or another number is named and the prompt comes back.
TEST_F(DiscBackup, SpecifiedDiscIsCheckedForTheSetAndItsNumber)
{
    TempFolder source("disc-specified-src");
    WriteText(source.Path("a.txt"), "specified");
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kZlib, kPassThroughEncryption, NULL);
    ASSERT_EQ(0, Run(document, {{kSucceeded, 610, nullptr}}).jobResult);
    ASSERT_TRUE(Medium(m_driveFolder, "close"));

    struct Case
    {
        const char* name;
        int setIdOffset;
        int numberOffset;
        const char* message;
        int outcome;
    };
    const Case cases[] = {
        {"the right disc", 0, 0, NULL, kVolumeReady},
        {"another set", 1, 0, "holds another backup set named Test Set", kVolumeCancelled},
        {"another disc of the set", 0, 1, "holds another disc of the backup set Test Set", kVolumeCancelled},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Medium(m_driveFolder, "close"));
        VolumeRequest request = {&document, &m_host, document.header.setId + c.setIdOffset,
                                 document.header.backupNumber + c.numberOffset, -1};
        int prompts = 0;
        std::vector<std::string> seen;
        {
            CStatusDialog dialog(RequestSpecifiedDisc, &request, NULL, 1);
            // The prompt ends by itself while a disc is in the drive; the second time the person
            // gives up.
            DiscAnswerer answerer(::GetCurrentThreadId(), {
                {"Insert disc", 0, [&] {
                     if (++prompts == 1)
                         Medium(m_driveFolder, "close");
                 }, [&] { return prompts == 1 ? 0 : 610; }},
                {"cancel the running job", 611, nullptr},
                {"Insert", IDOK, nullptr},
                {"Test Set", IDOK, nullptr},
            });
            dialog.DoModal();
            answerer.Stop();
            seen = answerer.Seen();
        }
        EXPECT_EQ(c.outcome, request.outcome) << Join(seen);
        if (c.message != NULL)
        {
            EXPECT_TRUE(SawText(seen, c.message)) << Join(seen);
        }
        EXPECT_EQ(0, Recorder()->m_bMediumLocked);
    }
}
