// Large and padded stored files: every record array the readers fill grows linearly with its
// count, and a field repeated many times costs in documents and histories what it costs in
// catalogs. Times are measured here, at n and 4n records, the least of a few runs each.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BackupJobTestSupport.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DocumentSignature.h"
#include "ExtensionInfoClass.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "MarlowenDocData.h"
#include "Mutants.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "ScheduleInfoClass.h"
#include "TaggedRecordEncoding.h"

namespace
{
using E = TaggedRecordEncoding;

// Only the flags are set; the name and the rest stay as the constructor leaves them. The object
// comes from new, and the callers hand it straight to an Add without keeping a pointer to it.
CObjectInfoClass* ExcludedFile()
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = CObjectInfoClass::OBJECT_IS_FILE | CObjectInfoClass::OBJECT_EXCLUDED;
    return object;
}

CFileSetInfoClass* FileSet(const char* name)
{
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = name;
    set->enabled = TRUE;
    return set;
}

// A set over C:\Data whose one object set the filler fills.
template <class Fill> bool WriteCatalog(const CString& path, Fill fill)
{
    CMarlowenDocData document;
    CFileSetInfoClass* set = FileSet("Everything");
    set->sourcePaths.Add("C:\\Data");
    document.fileSets->sets.Add(set);
    CObjectSetInfoClass* objects = new CObjectSetInfoClass;
    // The filler runs before the object set is handed to the document, so it works on a set that
    // nothing else refers to yet.
    fill(*objects);
    document.objectSets->Add(objects, TRUE);
    return document.WriteCatalogFile(path) != FALSE;
}

// The records of a catalog, a document or a history as the readers leave them.
struct CatalogRecords
{
    // A reader fills these members in place through their addresses. Keeping them in one struct
    // lets a single shared pointer hold the whole result, so the records are destroyed only when
    // the caller lets the returned handle go.
    CBackupInfoClass info;
    CFileSetArrayClass sets;
    CObjectSetArrayClass objects;
};

struct DocumentRecords
{
    DocumentHeaderClass header;
    CBackupInfoClass info;
    CFileSetArrayClass sets;
};

// The catalog read back; empty when refused or when its one object set does not hold the count.
ReadRecords ReadCatalog(const CString& path, int objectSetSize = -1)
{
    CFile file;
    // Other processes may still read the file meanwhile, but not write it. A file that cannot be
    // opened gives the same empty result as one that is refused.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    std::shared_ptr<CatalogRecords> read(new CatalogRecords);
    if (!ReadCatalogChunks(file, &read->info, &read->sets, &read->objects))
        return nullptr;
    // The default of -1 skips this check. Otherwise the set count is tested first, so GetAt(0) is
    // reached only when there is exactly one set.
    if (objectSetSize >= 0 &&
        (read->objects.GetCount() != 1 || read->objects.GetAt(0)->objects.GetCount() != objectSetSize))
        return nullptr;
    return read;
}

ReadRecords ReadDocument(const CString& path, int setCount = -1)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    std::shared_ptr<DocumentRecords> read(new DocumentRecords);
    // Only a return value of 2 counts as read; every other value is treated as a refusal. The set
    // count is compared after that, and only when the caller gave one that is not negative.
    if (ReadDocumentChunks(file, read->header, &read->info, &read->sets) != 2 ||
        (setCount >= 0 && read->sets.GetCount() != setCount))
        return nullptr;
    return read;
}

// The document as the framework's open reads it: an archive on the file.
ReadRecords OpenDocument(const CString& path, int setCount)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    std::shared_ptr<CMarlowenDocData> document(new CMarlowenDocData);
    try
    {
        // The archive is declared inside the try block, so it is gone before the handler runs,
        // while the file outlives both.
        CArchive ar(&file, CArchive::load, 4096);
        document->SerializeDocument(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        // MFC throws its exceptions as pointers, so the handler has to release the object itself.
        // The failure then becomes an empty result, like a refusal in the other readers.
        e->Delete();
        return nullptr;
    }
    return document->fileSets->GetCount() == setCount ? document : nullptr;
}

// Gives the bytes that the record's own Serialize writes. The tests use them as building material:
// a history header, a history entry, a field value or a whole schedule image.
Bytes Serialized(CObject& record)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, 4096);
        record.Serialize(ar);
        // The archive holds back up to 4096 bytes in its buffer. It must be closed before the
        // length is taken below, or the tail of the record would be missing.
        ar.Close();
    }
    Bytes bytes((size_t)memory.GetLength());
    // Writing leaves the file position at the end, so without this step the read would deliver
    // nothing.
    memory.SeekToBegin();
    memory.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// A history file of n entries: signature, header with the count, then each entry framed by "RCST"
// and "RCEN" around its record (none when the record is empty).
Bytes HistoryOf(int count, const Bytes& entryRecord)
{
    CatalogHeaderClass header;
    // The header states the same count as the number of entries appended below, so the file agrees
    // with itself.
    header.count = (DWORD)count;
    Bytes bytes(GetDocumentSignature(), GetDocumentSignature() + GetDocumentSignatureLength());
    const Bytes headerBytes = Serialized(header);
    bytes.insert(bytes.end(), headerBytes.begin(), headerBytes.end());
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, 4096);
        E::WriteMarker(ar, RecordTag("RCST"));
        if (!entryRecord.empty())
        {
            // The "RCST" marker leaves the archive's buffer before the sized value begins.
            // BeginSizedValue returns a value that EndSizedValue needs to finish the same field,
            // so the two calls must stay paired around the write.
            ar.Flush();
            ULONGLONG at = E::BeginSizedValue(ar, RecordTag("RCHI"));
            ar.Write(entryRecord.data(), (UINT)entryRecord.size());
            E::EndSizedValue(ar, at);
        }
        E::WriteMarker(ar, RecordTag("RCEN"));
        ar.Close();
    }
    Bytes entry((size_t)memory.GetLength());
    memory.SeekToBegin();
    memory.Read(entry.data(), (UINT)entry.size());
    // One entry is encoded once and then copied count times. Reserving the full size first means
    // the copies cause no reallocation, even for the 400,000 entries of the larger history input.
    bytes.reserve(bytes.size() + entry.size() * (size_t)count);
    for (int i = 0; i < count; ++i)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

Bytes HistoryEntryRecord()
{
    CBackupHistoryInfoClass entry;
    // The entry's constructor already supplies backupInfo, so it is filled here without being
    // created.
    entry.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    entry.backupInfo->destination.hardDiskPath = "D:\\Backups";
    entry.recordVersion = 2;
    return Serialized(entry);
}

ReadRecords ReadHistory(const CString& path, int count = -1)
{
    std::shared_ptr<CMarlowenDocData> document(new CMarlowenDocData);
    // Every call reads into a new document, so no entries from an earlier run are in the history
    // when the count is compared. A negative count accepts whatever number was read.
    if (!document->ReadHistoryFile(path) || (count >= 0 && document->history->GetCount() != count))
        return nullptr;
    return document;
}

// The path of one copy of an input of count records.
CString PathFor(const CString& path, int count, int copy)
{
    CString counted;
    // For "objects.fcb", 400000 records and copy 1 the name ends in "objects.fcb.400000.1", so
    // sizes and copies do not overwrite one another. The cast is there because Format takes
    // variable arguments and "%s" needs a plain character pointer.
    counted.Format("%s.%d.%d", (LPCTSTR)path, count, copy);
    return counted;
}

// The path of a copy of an input: the first is written, the others copied from it. Empty when the
// writer fails.
template <class Write> CString MadeInput(const CString& path, int count, int copy, Write write)
{
    const CString made = PathFor(path, count, copy);
    // Copy 0 has to be made before the others, since they are duplicated from its path; if it is
    // missing, the copy fails and the result is empty. FALSE lets CopyFileA replace an existing
    // file, which happens when two measurements share a base name, as the two on "sets.fcd" do.
    const bool done = copy == 0 ? write(made) : ::CopyFileA(PathFor(path, count, 0), made, FALSE) != FALSE;
    return done ? made : CString();
}

// The bytes with copies of a field put right behind the first start field of the backup record.
Bytes WithRepeatedField(const Bytes& bytes, const Bytes& field, int copies)
{
    const char start[] = "BIST";
    // The search covers four characters and leaves out the terminating zero of the literal. If the
    // tag is absent, the expectation records a failure and the bytes go back unchanged, so the
    // code below does not compute an offset from the end.
    auto at = std::search(bytes.begin(), bytes.end(), start, start + 4);
    EXPECT_NE(bytes.end(), at);
    if (at == bytes.end())
        return bytes;
    // The 8 bytes skipped are the tag (4) and the size (4) of the start field, which is taken to
    // have no value. The copies therefore land ahead of the record's own fields, and those still
    // follow them.
    const size_t offset = (size_t)(at - bytes.begin()) + 8;
    Bytes padded;
    padded.reserve(bytes.size() + field.size() * (size_t)copies);
    padded.insert(padded.end(), bytes.begin(), bytes.begin() + offset);
    for (int i = 0; i < copies; ++i)
        padded.insert(padded.end(), field.begin(), field.end());
    padded.insert(padded.end(), bytes.begin() + offset, bytes.end());
    return padded;
}

// Builds one field: four tag characters, the size of the value as four bytes with the highest
// first, then the value. The 10 date bytes under "BIDT" become "BIDT", 00 00 00 0A and the 10
// bytes, 18 in all. The tag must have at least four characters.
Bytes Field(const char* tag, const Bytes& value)
{
    Bytes field(tag, tag + 4);
    const DWORD size = (DWORD)value.size();
    for (int i = 3; i >= 0; --i)
        field.push_back((BYTE)(size >> (8 * i)));
    field.insert(field.end(), value.begin(), value.end());
    return field;
}

// The folder exists only between SetUp and TearDown, so Path may be called only from within a test
// body; outside it the pointer is null.
class ReaderGrowth : public testing::Test
{
protected:
    void SetUp() override { m_folder.reset(new TempFolder("dmg-growth")); }
    void TearDown() override { m_folder.reset(); }
    CString Path(const char* name) const { return m_folder->Path(name); }

    std::unique_ptr<TempFolder> m_folder;
};
}

// Each measurement passes a maker that prepares the input file for a given count and copy and
// returns a closure that only reads it. Writing the input thus stays outside the reader, and a
// maker that cannot produce its file returns an empty reader instead.
TEST_F(ReaderGrowth, RecordArraysAreReadInTimeLinearInTheirCount)
{
    const CString catalog = Path("objects.fcb");
    ExpectLinearGrowth("catalog: objects of one set", 100000, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(catalog, n, copy, [&](const CString& made) {
            return WriteCatalog(made, [&](CObjectSetInfoClass& set) {
                for (int i = 0; i < n; ++i)
                    set.objects.Add(ExcludedFile());
            });
        });
        if (path.IsEmpty())
            return nullptr;
        // The path and the count are captured by value, because the closure is used after the
        // maker has returned and its locals are gone.
        return [=]() { return ReadCatalog(path, n); };
    });

    ExpectLinearGrowth("catalog: children of one folder", 100000, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(Path("children.fcb"), n, copy, [&](const CString& made) {
            return WriteCatalog(made, [&](CObjectSetInfoClass& set) {
                CObjectInfoClass* root = new CObjectInfoClass;
                root->flags = CObjectInfoClass::OBJECT_IS_ROOT;
                root->directory = new CDirectoryInfoClass;
                root->directory->name = "C";
                // Here the growing array is the folder's list of children, while the object set
                // itself holds nothing but the root.
                for (int i = 0; i < n; ++i)
                    root->directory->children.Add(ExcludedFile(), TRUE);
                set.objects.Add(root);
            });
        });
        if (path.IsEmpty())
            return nullptr;
        // The 1 is the number of objects in the set, which is the root alone. The n children are
        // read but not counted here.
        return [=]() { return ReadCatalog(path, 1); };
    });

    const CString document = Path("sets.fcd");
    // The returned writer outlives this call, so it holds its own copy of n. Both document
    // measurements below use it on the same base name, and the second writes the files anew before
    // reading them through the archive.
    auto writeSets = [](int n) {
        return [n](const CString& made) {
            CMarlowenDocData data;
            for (int i = 0; i < n; ++i)
                data.fileSets->sets.Add(FileSet("Set"));
            return data.WriteDocumentFile(made) != FALSE;
        };
    };
    // Starts at 12,500 sets and so reaches 50,000 at the fourfold size, fewer than the 400,000
    // records of the object and child arrays.
    ExpectLinearGrowth("document: file sets", 12500, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(document, n, copy, writeSets(n));
        if (path.IsEmpty())
            return nullptr;
        return [=]() { return ReadDocument(path, n); };
    });
    ExpectLinearGrowth("document opened: file sets", 12500, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(document, n, copy, writeSets(n));
        if (path.IsEmpty())
            return nullptr;
        return [=]() { return OpenDocument(path, n); };
    });

    ExpectLinearGrowth("document: source paths of a set", 100000, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(Path("paths.fcd"), n, copy, [&](const CString& made) {
            CMarlowenDocData data;
            CFileSetInfoClass* set = FileSet("Paths");
            for (int i = 0; i < n; ++i)
                set->sourcePaths.Add("C:\\Data\\folder");
            data.fileSets->sets.Add(set);
            return data.WriteDocumentFile(made) != FALSE;
        });
        if (path.IsEmpty())
            return nullptr;
        // One set holds all the paths, so the expected set count stays 1 whatever n is.
        return [=]() { return ReadDocument(path, 1); };
    });

    ExpectLinearGrowth("document: extension groups of a filter", 50000, [&](int n, int copy) -> RecordsReader {
        const CString path = MadeInput(Path("groups.fcd"), n, copy, [&](const CString& made) {
            CMarlowenDocData data;
            CFileSetInfoClass* set = FileSet("Groups");
            for (int i = 0; i < n; ++i)
            {
                CExtensionInfoClass* group = new CExtensionInfoClass;
                group->name = "Pictures";
                set->filter.AddGroup(group);
            }
            data.fileSets->sets.Add(set);
            return data.WriteDocumentFile(made) != FALSE;
        });
        if (path.IsEmpty())
            return nullptr;
        return [=]() { return ReadDocument(path, 1); };
    });

    // Entries without their record: the array's own growth shows from small counts on.
    const CString history = Path("entries.fcr");
    ExpectLinearGrowth("history: entries", 100000, [&](int n, int copy) -> RecordsReader {
        const CString path = PathFor(history, n, copy);
        // An empty record makes HistoryOf leave out the sized field, so an entry is just its two
        // markers. Every copy is built and written directly here, without MadeInput, so no copy
        // depends on copy 0.
        WriteFileBytes(path, HistoryOf(n, Bytes()));
        return [=]() { return ReadHistory(path, n); };
    });
}

TEST_F(ReaderGrowth, FieldRepeatedInDocumentsAndHistoriesCostsWhatItCostsInCatalogs)
{
    // The writers' own files, each with one backup record.
    const CString catalogPath = Path("seed.fcb");
    // The filler adds nothing: the seed needs its backup record, not objects.
    ASSERT_TRUE(WriteCatalog(catalogPath, [](CObjectSetInfoClass&) {}));
    CMarlowenDocData data;
    data.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    data.backupInfo->destination.hardDiskPath = "D:\\Backups";
    const CString documentPath = Path("seed.fcd");
    ASSERT_TRUE(data.WriteDocumentFile(documentPath));
    struct Container
    {
        const char* name;
        Bytes seed;
        std::function<ReadRecords(const CString&)> read;
    };
    // The catalog must stay first, because its cost per field becomes the yardstick for the
    // containers after it.
    const Container containers[] = {
        {"catalog", ReadFileBytes(catalogPath), [](const CString& path) { return ReadCatalog(path); }},
        {"document", ReadFileBytes(documentPath), [](const CString& path) { return ReadDocument(path); }},
        {"history", HistoryOf(1, HistoryEntryRecord()), [](const CString& path) { return ReadHistory(path, 1); }},
    };
    CDestinationClass destination;
    destination.kind = CDestinationClass::kHardDisk;
    destination.hardDiskPath = "D:\\Backups\\Weekly";
    const Bytes date = {0, 1, 0x07, 0xE8, 5, 1, 10, 30, 0, 0};
    struct Repeated
    {
        const char* name;
        Bytes field;
    };
    const Repeated fields[] = {
        {"date", Field("BIDT", date)},
        {"nested destination", Field("BIDE", Serialized(destination))},
    };
    const CString padded = Path("padded.bin");
    for (const Repeated& field : fields)
    {
        double catalogField = 0;
        for (const Container& container : containers)
        {
            ASSERT_FALSE(container.seed.empty()) << container.name;
            const GrowthReport report = ExpectLinearGrowth(
                std::string(container.name) + ": " + field.name + " repeated", 37500, [&](int count, int copy) -> RecordsReader {
                    // All containers and fields reuse these file names, so each measurement must
                    // be finished before the next one writes. ExpectLinearGrowth returns a
                    // finished report, which keeps that order.
                    const CString path = PathFor(padded, count, copy);
                    WriteFileBytes(path, WithRepeatedField(container.seed, field.field, count));
                    // The closure below captures by value. Taking out the function first means it
                    // copies only that and not the whole container with its seed bytes.
                    const std::function<ReadRecords(const CString&)> read = container.read;
                    return [=]() { return read(path); };
                });
            // The larger input holds 4n copies: with n = 37,500, a time of 0.15 s spread over
            // 150,000 copies is 1 us a field. A report without a count gives 0 and avoids a
            // division by zero.
            const double perField = report.n > 0 ? report.at4N / (4 * report.n) : 0;
            // Zero stands for "no yardstick yet". Later containers may cost three times the
            // yardstick plus 1 us: at 1 us a field in the catalog the limit is 4 us. The fixed
            // part keeps very small readings from failing on timer noise.
            if (catalogField == 0)
                catalogField = perField;
            else
                EXPECT_LT(perField, 3 * catalogField + 1e-6)
                    << container.name << ", " << field.name << ": " << perField * 1e6 << " us a field against "
                    << catalogField * 1e6 << " us in a catalog";
        }
    }
}


namespace
{
// A schedule image as the schedule store writes it, with a saved password.
Bytes StoredScheduleImage()
{
    ScheduleInfoClass schedule;
    schedule.m_name = "Nightly";
    schedule.m_backupName = "Documents";
    schedule.m_hardDiskPath = "C:\\Backups";
    schedule.m_kind = SCHEDULE_KIND_WEEKLY;
    schedule.m_savePassword = 1;
    // The buffer must have its 32 bytes before the loop writes into it. The values run from 1 to
    // 218 in steps of 7, so they are all different and none is zero.
    schedule.m_password.Resize(32);
    for (int i = 0; i < 32; ++i)
        schedule.m_password.m_buffer[i] = (char)(i * 7 + 1);
    return Serialized(schedule);
}

// The image's own fields between its start and end fields, each whole (tag, size, value).
std::vector<Bytes> ScheduleImageFields(const Bytes& image, size_t& firstField)
{
    std::vector<Bytes> fields;
    const char start[] = "SIST";
    auto at = std::search(image.begin(), image.end(), start, start + 4);
    if (at == image.end())
        return fields;
    // The walk starts behind the 8 bytes of tag and size of the start field. firstField is set
    // only once that field is found; otherwise the caller's value stays and the list is empty.
    size_t offset = (size_t)(at - image.begin()) + 8;
    firstField = offset;
    // Stops at the end field, or when fewer than 8 bytes remain and no further tag and size can be
    // read.
    while (offset + 8 <= image.size() && !std::equal(image.begin() + offset, image.begin() + offset + 4, "SIEN"))
    {
        // The size is stored with its highest byte first: 00 00 00 20 gives 32, and the whole
        // field then takes 40 bytes.
        const size_t size = ((size_t)image[offset + 4] << 24) | ((size_t)image[offset + 5] << 16) |
                            ((size_t)image[offset + 6] << 8) | image[offset + 7];
        // A size that reaches past the image discards everything collected so far. The caller's
        // check on the number of fields then fails, so a partial list is not used.
        if (offset + 8 + size > image.size())
            return std::vector<Bytes>();
        fields.emplace_back(image.begin() + offset, image.begin() + offset + 8 + size);
        offset += 8 + size;
    }
    return fields;
}

ReadRecords ReadScheduleImage(const std::shared_ptr<Bytes>& image)
{
    std::shared_ptr<ScheduleInfoClass> schedule(new ScheduleInfoClass);
    // The memory file works directly on the caller's bytes without copying or owning them, so the
    // image must outlive it. A grow size of 0 makes the attached bytes count as the file's
    // contents and keeps the buffer from growing.
    CMemFile file(image->data(), (UINT)image->size(), 0);
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        schedule->Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return nullptr;
    }
    return schedule;
}
}

// Every field of a schedule image repeated: 1,000 repeats of any field take a small part of a second
// (the saved password, whose opening is dear, is opened once, for the last of its fields), and the
// time grows linearly with the repeats.
TEST(ReaderGrowthOfSchedules, FieldRepeatedInAScheduleImageIsReadInLinearTime)
{
    const Bytes image = StoredScheduleImage();
    size_t firstField = 0;
    const std::vector<Bytes> fields = ScheduleImageFields(image, firstField);
    // Without this minimum, an image that could not be split would leave the loop below with
    // nothing to do and the test would pass empty.
    ASSERT_GE(fields.size(), 20u);
    bool password = false;
    for (const Bytes& field : fields)
    {
        const std::string tag(field.begin(), field.begin() + 4);
        password = password || tag == "SIPW";
        auto repeated = [&](int count) {
            // The copies go in front of the image's own fields, so the original still comes after
            // them: a count of 1,000 gives 1,001 occurrences, the last of them in its usual place.
            std::shared_ptr<Bytes> bytes(new Bytes(image.begin(), image.begin() + firstField));
            for (int i = 0; i < count; ++i)
                bytes->insert(bytes->end(), field.begin(), field.end());
            bytes->insert(bytes->end(), image.begin() + firstField, image.end());
            return bytes;
        };
        // The least processor time of three reads of the image with the field repeated.
        auto seconds = [&](int count) {
            // The image is built before the clock is read, so the cost of assembling up to 64,000
            // copies is not part of the measured time.
            const std::shared_ptr<Bytes> bytes = repeated(count);
            double least = 1e9;
            for (int round = 0; round < 3; ++round)
            {
                const double start = ThreadSeconds();
                // The returned schedule is a temporary that dies at the end of this statement, so
                // its destruction is included in the time taken on the next line.
                EXPECT_TRUE(ReadScheduleImage(bytes) != nullptr) << tag << " repeated " << count << " times";
                least = std::min(least, ThreadSeconds() - start);
            }
            return least;
        };
        const double thousand = seconds(1000);
        EXPECT_LT(thousand, 0.25) << tag << " repeated 1,000 times: " << thousand << " s of processor time";
        // Where the reads take long enough to measure, 4 times the repeats take about 4 times as long.
        const double atN = seconds(16000), at4N = seconds(64000);
        printf("[ growth   ] schedule image: %s repeated 1000: %6.1f ms, 16000: %6.1f ms, 64000: %6.1f ms\n",
               tag.c_str(), thousand * 1000, atN * 1000, at4N * 1000);
        // Below 50 ms at the larger count the ratio is not judged. Above it, 0.02 s at 16,000
        // allows up to 0.12 s at 64,000, where quadratic growth would need about 0.32 s. The floor
        // of 0.01 s keeps a tiny first reading from making the limit too strict.
        if (at4N >= 0.05)
            EXPECT_LT(at4N, 6 * std::max(atN, 0.01)) << tag;
    }
    // Makes sure the loop really covered the password field; if the image stopped carrying it, the
    // costliest case would otherwise drop out unnoticed.
    EXPECT_TRUE(password) << "the image holds no saved password";
}
