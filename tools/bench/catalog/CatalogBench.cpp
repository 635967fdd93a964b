// Writes catalogs with the catalog writer and times reading them back with the restore's reader:
//   catalog_bench.exe <work folder>
// 400,000 records of the smallest kind the writer makes (excluded objects of one folder), and
// 100,000 files of ten folders with one piece each. Prints seconds, CPU and the peak of private
// bytes against the file's size.
#include <afx.h>
#include <psapi.h>
#include <stdio.h>

#include "BackupInfoClass.h"
#include "CatalogFiles.h"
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

MemoryPeaks ReadPeaks()
{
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
    static const QueryProcess query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    MemoryPeaks peaks;
    Counters counters;
    memset(&counters, 0, sizeof(counters));
    const int kProcessVmCounters = 3;
    if (query != NULL && query(::GetCurrentProcess(), kProcessVmCounters, &counters, sizeof(counters), NULL) >= 0)
    {
        peaks.resident = counters.peakWorkingSetSize;
        peaks.address = counters.peakVirtualSize;
    }
    return peaks;
}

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
    const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (k + u) / 1e7;
}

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
    fill(*root->directory);
    objects->objects.Add(root);
    document.objectSets->Add(objects, TRUE);
    return document.WriteCatalogFile(path) != FALSE;
}

void Measure(const char* what, const char* path, int records)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
    {
        printf("%s: cannot open\n", what);
        return;
    }
    const ULONGLONG size = file.GetLength();
    const SIZE_T before = Resident();
    const double cpu = CpuSeconds();
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    BOOL read;
    {
        CBackupInfoClass info;
        CFileSetArrayClass sets;
        CObjectSetArrayClass objects;
        read = ReadCatalogChunks(file, &info, &sets, &objects);
        ::QueryPerformanceCounter(&end);
    }
    const double seconds = (double)(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    const SIZE_T peak = ReadPeaks().resident;
    printf("%-46s %7d records %6.1f MB: read %s in %.3f s (cpu with release %.3f s), resident peak %.1f MB "
           "above the %.1f MB resident before (%.1f times the file)\n",
           what, records, size / 1e6, read ? "ok" : "FAILED", seconds, CpuSeconds() - cpu, (peak - before) / 1e6,
           before / 1e6, size > 0 ? (double)(peak - before) / size : 0.0);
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
    if (!WriteCatalog(tiny, [&](CDirectoryInfoClass& root) {
            for (int i = 0; i < kTiny; ++i)
            {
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
                    object->file->fileSize = object->file->realSize = 100 + i;
                    CDataBlockInfoClass* block = new CDataBlockInfoClass;
                    block->volumeNumber = 1;
                    block->backupNumber = 1;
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
    Measure("400,000 excluded objects in one folder", tiny, kTiny);
    Measure("100,000 files in ten folders, one piece each", files, kFolders * kFiles * 2 + kFolders);
    return 0;
}
