// Writes catalogs, documents and histories with the programs' writers and times reading them back
// with their readers:
//   catalog_bench.exe <work folder>
// 400,000 records of the smallest kind the writer makes (excluded objects of one folder, and of
// one object set), 100,000 files of ten folders with one piece each, 400,000 file sets of a
// document, 400,000 history entries, and a document and an 18 MB history whose backup record
// repeats one field 150,000 times. Prints seconds, CPU and the peak of private bytes against the
// file's size.
#include <afx.h>
#include <psapi.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DocumentSignature.h"
#include "FileSetInfoClass.h"
#include "TaggedRecordEncoding.h"
#include "DataBlockInfoClass.h"
#include "DirectoryInfoClass.h"
#include "FileInfoClass.h"
#include "FileSetArrayClass.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"

namespace
{
// The process's memory counters: peaks of its resident bytes and of its address space (which
// also catches an allocation that is never touched).
struct MemoryPeaks
{
    SIZE_T resident = 0;
    SIZE_T address = 0;
};

// Asks ntdll directly, through a pointer looked up once and kept in a static. When the lookup or
// the query fails, both peaks stay 0.
MemoryPeaks ReadPeaks()
{
    // The system fills this structure by position, so the order and the types of the fields must
    // stay as they are, including those that are not read here.
    struct Counters
    {
        SIZE_T peakVirtualSize;
        SIZE_T virtualSize;
        ULONG pageFaultCount;
        SIZE_T peakWorkingSetSize;
        SIZE_T workingSetSize;
        SIZE_T pool[4];
        SIZE_T pagefileUsage;
        SIZE_T peakPagefileUsage;
    };
    typedef LONG(WINAPI * QueryProcess)(HANDLE, int, void*, ULONG, ULONG*);
    // GetProcAddress returns a generic function pointer; the step through void* converts it to the
    // real signature without a compiler warning about mismatched function types.
    static const QueryProcess query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    MemoryPeaks peaks;
    Counters counters;
    memset(&counters, 0, sizeof(counters));
    const int kProcessVmCounters = 3;
    // The call returns an NTSTATUS, which is negative for errors, so zero and above count as
    // success.
    if (query != NULL && query(::GetCurrentProcess(), kProcessVmCounters, &counters, sizeof(counters), NULL) >= 0)
    {
        peaks.resident = counters.peakWorkingSetSize;
        peaks.address = counters.peakVirtualSize;
    }
    return peaks;
}

// The current working set rather than its peak: Measure takes it as the baseline just before a
// read.
SIZE_T Resident()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.WorkingSetSize;
}

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    // The two halves join into a count of 100 ns units since the process started. Measure
    // subtracts two such readings, so just their difference matters.
    const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (k + u) / 1e7;
}

// The new object is not deleted here; the callers add it to an object set or to another folder's
// children. The directory is created at once, so they can fill it right away.
CObjectInfoClass* Folder(const char* name, bool root)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = root ? CObjectInfoClass::OBJECT_IS_ROOT : 0;
    object->directory = new CDirectoryInfoClass;
    object->directory->name = name;
    return object;
}

// One set over C:\Data whose root folder holds what fill adds.
template <class Fill> bool WriteCatalog(const char* path, Fill fill)
{
    CMarlowenDocData document;
    document.ResetForNewSet();
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = "Everything";
    set->enabled = TRUE;
    set->sourcePaths.Add("C:\\Data");
    document.fileSets->sets.Add(set);
    CObjectSetInfoClass* objects = new CObjectSetInfoClass;
    CObjectInfoClass* root = Folder("Data", true);
    // The root is filled through a reference to its directory before it joins the object set, and
    // the whole tree is in place before the file is written.
    fill(*root->directory);
    objects->objects.Add(root);
    document.objectSets->Add(objects, TRUE);
    return document.WriteCatalogFile(path) != FALSE;
}

// Times read (which answers whether it read the file) on the file at the path.
void Measure(const char* what, const char* path, int records, const std::function<BOOL(CFile&)>& read)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
    {
        printf("%s: cannot open\n", what);
        return;
    }
    // Taken before the read, because ReadHistory closes the file it is given.
    const ULONGLONG size = file.GetLength();
    const SIZE_T before = Resident();
    const double cpu = CpuSeconds();
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    // The readers keep their records in locals, which are destroyed before they return. Both the
    // seconds and the CPU time therefore include releasing the records.
    const BOOL done = read(file);
    ::QueryPerformanceCounter(&end);
    const double seconds = (double)(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    const SIZE_T peak = ReadPeaks().resident;
    // The last figure is the growth divided by the file's size: with 50 MB before, a peak of 110
    // MB and a file of 20 MB, the growth is 60 MB, or 3.0 times the file. An empty file prints 0.0
    // instead of dividing by zero.
    printf("%-58s %7d records %6.1f MB: read %s in %.3f s (cpu with release %.3f s), resident peak %.1f MB "
           "above the %.1f MB resident before (%.1f times the file)\n",
           what, records, size / 1e6, done ? "ok" : "FAILED", seconds, CpuSeconds() - cpu, (peak - before) / 1e6,
           before / 1e6, size > 0 ? (double)(peak - before) / size : 0.0);
    // Flushed so that finished lines are visible while the next, possibly long, measurement runs.
    fflush(stdout);
}

// Reads into empty objects that last for this one call, so no records carry over to the next
// measurement.
BOOL ReadCatalog(CFile& file)
{
    CBackupInfoClass info;
    CFileSetArrayClass sets;
    CObjectSetArrayClass objects;
    return ReadCatalogChunks(file, &info, &sets, &objects);
}

BOOL ReadDocument(CFile& file)
{
    DocumentHeaderClass header;
    CBackupInfoClass info;
    CFileSetArrayClass sets;
    return ReadDocumentChunks(file, header, &info, &sets) != 0;
}

BOOL ReadHistory(CFile& file)
{
    // The document's reader takes a path, not an open file. The path is fetched before Close,
    // because CFile forgets its name when it closes; Measure does not read from the file
    // afterwards.
    const CString path = file.GetFilePath();
    file.Close();
    CMarlowenDocData document;
    return document.ReadHistoryFile(path);
}

// Gives the bytes a record's own Serialize writes, with no frame around them. WriteHistory and
// DestinationField add the tags and sizes.
std::vector<BYTE> Serialized(CObject& record)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, 4096);
        record.Serialize(ar);
        // Closing the archive flushes its 4,096-byte buffer. Without that, the length taken below
        // would miss the bytes still held there.
        ar.Close();
    }
    std::vector<BYTE> bytes((size_t)memory.GetLength());
    memory.SeekToBegin();
    memory.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// A history file of entries, each the record of history: signature, header with the count, then
// the entries framed by "RCST" and "RCEN".
BOOL WriteHistory(const char* path, int count, const std::vector<BYTE>& history)
{
    CatalogHeaderClass header;
    // Must equal the number of entries the loop below writes, since the header goes out ahead of
    // them.
    header.count = (DWORD)count;
    std::vector<BYTE> bytes(GetDocumentSignature(), GetDocumentSignature() + GetDocumentSignatureLength());
    const std::vector<BYTE> headerBytes = Serialized(header);
    bytes.insert(bytes.end(), headerBytes.begin(), headerBytes.end());
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, 4096);
        TaggedRecordEncoding::WriteMarker(ar, RecordTag("RCST"));
        // Pushes the marker out of the archive's buffer, so that the memory file's position is
        // already behind it when the sized value begins.
        ar.Flush();
        ULONGLONG at = TaggedRecordEncoding::BeginSizedValue(ar, RecordTag("RCHI"));
        ar.Write(history.data(), (UINT)history.size());
        // Needs the position BeginSizedValue returned; the pair encloses exactly the history
        // bytes, however long a padded record makes them.
        TaggedRecordEncoding::EndSizedValue(ar, at);
        TaggedRecordEncoding::WriteMarker(ar, RecordTag("RCEN"));
        ar.Close();
    }
    // The framed entry is built once and then written count times, so all entries are identical
    // and memory holds a single copy while the file grows.
    std::vector<BYTE> entry((size_t)memory.GetLength());
    memory.SeekToBegin();
    memory.Read(entry.data(), (UINT)entry.size());
    CFile file;
    // modeCreate empties an existing file, so a repeated run does not append to the old one.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    file.Write(bytes.data(), (UINT)bytes.size());
    for (int i = 0; i < count; ++i)
        file.Write(entry.data(), (UINT)entry.size());
    file.Close();
    return TRUE;
}

// The bytes of a record with copies of a field put right behind its backup record's start field.
std::vector<BYTE> WithRepeatedField(const std::vector<BYTE>& bytes, const std::vector<BYTE>& field, int copies)
{
    const char start[] = "BIST";
    // start + 4 leaves out the literal's terminating zero, so the search is for the four letters
    // alone. A record without them comes back unchanged.
    auto at = std::search(bytes.begin(), bytes.end(), start, start + 4);
    if (at == bytes.end())
        return bytes;
    // Steps over the tag and the four bytes behind it: a tag found at offset 20 puts the first
    // copy at offset 28. The bytes from there on follow after the last copy.
    const size_t offset = (size_t)(at - bytes.begin()) + 8;
    std::vector<BYTE> padded(bytes.begin(), bytes.begin() + offset);
    for (int i = 0; i < copies; ++i)
        padded.insert(padded.end(), field.begin(), field.end());
    padded.insert(padded.end(), bytes.begin() + offset, bytes.end());
    return padded;
}

// A nested destination record as a field of a backup record.
std::vector<BYTE> DestinationField()
{
    CDestinationClass destination;
    destination.kind = CDestinationClass::kHardDisk;
    destination.hardDiskPath = "D:\\Backups\\Weekly\\Documents and Pictures of the whole family\\2024";
    // Serialized first, because the field's size has to stand in front of its value.
    const std::vector<BYTE> value = Serialized(destination);
    std::vector<BYTE> field = {'B', 'I', 'D', 'E'};
    // Writes the size as four bytes, highest first: a value of 300 bytes gives 00 00 01 2C.
    for (int i = 3; i >= 0; --i)
        field.push_back((BYTE)(value.size() >> (8 * i)));
    field.insert(field.end(), value.begin(), value.end());
    return field;
}

BOOL WriteBytes(const char* path, const std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    file.Write(bytes.data(), (UINT)bytes.size());
    file.Close();
    return TRUE;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: catalog_bench work-folder\n");
        return 2;
    }
    ::CreateDirectoryA(argv[1], NULL);
    CString tiny = CString(argv[1]) + "\\tiny.fcb";
    CString files = CString(argv[1]) + "\\files.fcb";
    const int kTiny = 400000;
    const int kFolders = 10, kFiles = 10000;
    // The second catalog is written only if the first one succeeded. Either failure ends the
    // program, unlike the later write errors, which are printed while the run goes on.
    if (!WriteCatalog(tiny, [&](CDirectoryInfoClass& root) {
            for (int i = 0; i < kTiny; ++i)
            {
                // Gets flags but neither a name nor a piece, which keeps its record small.
                CObjectInfoClass* object = new CObjectInfoClass;
                object->flags = CObjectInfoClass::OBJECT_IS_FILE | CObjectInfoClass::OBJECT_EXCLUDED;
                root.children.Add(object, TRUE);
            }
        }) ||
        !WriteCatalog(files, [&](CDirectoryInfoClass& root) {
            for (int f = 0; f < kFolders; ++f)
            {
                CString name;
                name.Format("folder %02d", f);
                CObjectInfoClass* folder = Folder(name, false);
                for (int i = 0; i < kFiles; ++i)
                {
                    CObjectInfoClass* object = new CObjectInfoClass;
                    object->flags = CObjectInfoClass::OBJECT_IS_FILE;
                    object->file = new CFileInfoClass;
                    object->file->name.Format("file %06d.txt", i);
                    // Both sizes get the same value, from 100 in the first file of a folder to
                    // 10,099 in the last.
                    object->file->fileSize = object->file->realSize = 100 + i;
                    CDataBlockInfoClass* block = new CDataBlockInfoClass;
                    block->volumeNumber = 1;
                    block->backupNumber = 1;
                    // Pieces are 150 bytes long and start 200 apart: file 3 runs from 600 to 750.
                    // The numbering restarts in each folder, and the largest end, 1,999,950, fits
                    // a DWORD easily.
                    block->startOffset = (DWORD)i * 200;
                    block->endOffset = block->startOffset + 150;
                    object->file->dataBlocks.Add(block, TRUE);
                    folder->directory->children.Add(object, TRUE);
                }
                root.children.Add(folder, TRUE);
            }
        }))
    {
        fprintf(stderr, "cannot write the catalogs\n");
        return 1;
    }
    Measure("400,000 excluded objects in one folder", tiny, kTiny, ReadCatalog);
    // Counts an object and a piece for each file plus the ten folders: 10 * 10,000 * 2 + 10 =
    // 200,010. The root is left out.
    Measure("100,000 files in ten folders, one piece each", files, kFolders * kFiles * 2 + kFolders, ReadCatalog);

    const int kMany = 400000;
    CString objects = CString(argv[1]) + "\\objects.fcb";
    CString sets = CString(argv[1]) + "\\sets.fcd";
    CString history = CString(argv[1]) + "\\history.fcr";
    CString paddedDocument = CString(argv[1]) + "\\padded.fcd";
    CString paddedHistory = CString(argv[1]) + "\\padded.fcr";
    {
        // The block destroys this document before Measure takes its baseline, so the records built
        // for writing are not alive during the read.
        CMarlowenDocData document;
        document.ResetForNewSet();
        CFileSetInfoClass* set = new CFileSetInfoClass;
        set->sourcePaths.Add("C:\\Data");
        document.fileSets->sets.Add(set);
        CObjectSetInfoClass* objectSet = new CObjectSetInfoClass;
        for (int i = 0; i < kMany; ++i)
        {
            CObjectInfoClass* object = new CObjectInfoClass;
            object->flags = CObjectInfoClass::OBJECT_IS_FILE | CObjectInfoClass::OBJECT_EXCLUDED;
            // These objects go straight into the set, with no folder above them, whereas those in
            // tiny.fcb are children of the root folder.
            objectSet->objects.Add(object);
        }
        document.objectSets->Add(objectSet, TRUE);
        // A failure is only reported here; if no file was created, Measure prints that it cannot
        // open it.
        if (!document.WriteCatalogFile(objects))
            fprintf(stderr, "cannot write the catalog of one object set\n");
    }
    Measure("400,000 excluded objects of one object set", objects, kMany, ReadCatalog);
    {
        CMarlowenDocData document;
        document.ResetForNewSet();
        // The sets keep the values their constructor gives them, so the measurement is about their
        // number, not their content.
        for (int i = 0; i < kMany; ++i)
            document.fileSets->sets.Add(new CFileSetInfoClass);
        if (!document.WriteDocumentFile(sets))
            fprintf(stderr, "cannot write the document\n");
    }
    Measure("400,000 file sets of a document", sets, kMany, ReadDocument);
    CBackupHistoryInfoClass entry;
    entry.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    entry.backupInfo->destination.hardDiskPath = "D:\\Backups";
    entry.recordVersion = 2;
    // Serialized once and used twice: as the repeated entry of the large history, and as the
    // record that gets the repeated field further down.
    const std::vector<BYTE> entryBytes = Serialized(entry);
    if (!WriteHistory(history, kMany, entryBytes))
        fprintf(stderr, "cannot write the history\n");
    Measure("400,000 history entries", history, kMany, ReadHistory);

    const int kRepeats = 150000;
    {
        CMarlowenDocData document;
        document.ResetForNewSet();
        // Written in the normal way first; its bytes are then read back, padded and written over
        // the same file.
        if (!document.WriteDocumentFile(paddedDocument))
            fprintf(stderr, "cannot write the document\n");
        CFile file;
        std::vector<BYTE> bytes;
        if (file.Open(paddedDocument, CFile::modeRead))
        {
            bytes.resize((size_t)file.GetLength());
            file.Read(bytes.data(), (UINT)bytes.size());
            file.Close();
        }
        WriteBytes(paddedDocument, WithRepeatedField(bytes, DestinationField(), kRepeats));
    }
    Measure("document, a nested destination 150,000 times", paddedDocument, kRepeats, ReadDocument);
    // A single entry this time, so the time goes into the repeated field rather than into the
    // number of entries. WriteHistory frames the record after the padding, so the entry's size
    // covers the copies.
    if (!WriteHistory(paddedHistory, 1, WithRepeatedField(entryBytes, DestinationField(), kRepeats)))
        fprintf(stderr, "cannot write the history\n");
    Measure("history, a nested destination 150,000 times", paddedHistory, kRepeats, ReadHistory);
    return 0;
}
