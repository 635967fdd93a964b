#include "CatalogFiles.h"

#include "ArchiveFileRuns.h"
#include "BackupInfoClass.h"
#include "CatalogHeaderClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DocumentSignature.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FileSetArrayClass.h"
#include "ObjectSetArrayClass.h"
#include "TaggedRecordEncoding.h"
#include "WindowedFile.h"

#include <vector>

using E = TaggedRecordEncoding;

namespace
{
const UINT kMemoryArchiveBufferSize = 256;

// The file from the position to its end, in memory: each record's frame asks its file where it
// stands, which a memory file answers without a system call. Costs the file's own size.
void ReadRestOfFile(CFile& file, ULONGLONG position, std::vector<BYTE>& bytes)
{
    const ULONGLONG length = file.GetLength();
    if (position > length || length - position > 0x7FFFFFFFull)
        E::ThrowDamaged();
    bytes.resize((size_t)(length - position));
    file.Seek((LONGLONG)position, CFile::begin);
    size_t done = 0;
    while (done < bytes.size())
    {
        const UINT step = bytes.size() - done > 0x1000000 ? 0x1000000u : (UINT)(bytes.size() - done);
        const UINT read = file.Read(bytes.data() + done, step);
        if (read == 0)
            E::ThrowDamaged();
        done += read;
    }
}

// Signature and header record from the start of the file; the header end is the
// position behind the header record. Throws on damaged data.
int ReadSignatureAndHeader(CFile& file, CatalogHeaderClass& header, ULONGLONG& headerEnd)
{
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load, kArchiveFileBufferSize);
    int version = ReadDocumentSignatureVersion(ar);
    if (version != 0)
    {
        header.Serialize(ar);
        ar.Flush();
        headerEnd = file.GetPosition();
    }
    ar.Close();
    return version;
}
}

int ReadCatalogHeader(CFile& file, CatalogHeaderClass& header)
{
    return RunKeepingPosition(file, 0, [&]() {
        ULONGLONG end = 0;
        return ReadSignatureAndHeader(file, header, end);
    });
}

int ReadCatalogHeaderEnd(CFile& file, DWORD& headerEnd)
{
    return RunKeepingPosition(file, 0, [&]() {
        CatalogHeaderClass header;
        ULONGLONG end = 0;
        int version = ReadSignatureAndHeader(file, header, end);
        headerEnd = (DWORD)end;
        return version;
    });
}

BOOL ReadCatalogChunks(CFile& file, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets,
                       CObjectSetArrayClass* objectSets)
{
    return RunKeepingPosition(file, FALSE, [&]() -> BOOL {
        CatalogHeaderClass header;
        ULONGLONG headerEnd = 0;
        int version = ReadSignatureAndHeader(file, header, headerEnd);
        if (version == 0)
            return FALSE;
        // A windowed file answers the frames' position queries from memory as it is; any other
        // file is read into memory whole first.
        CWindowedFile* windowed = dynamic_cast<CWindowedFile*>(&file);
        std::vector<BYTE> rest;
        if (windowed != NULL)
            windowed->Seek((LONGLONG)headerEnd, CFile::begin);
        else
            ReadRestOfFile(file, headerEnd, rest);
        CMemFile memory(rest.empty() ? NULL : rest.data(), (UINT)rest.size(), 0);
        // Each record's frame gives the archive's unread bytes back to the file: a small
        // buffer keeps the refills that follow cheap.
        CArchive ar(windowed != NULL ? static_cast<CFile*>(windowed) : &memory, CArchive::load,
                    kMemoryArchiveBufferSize);
        if (version == 2)
        {
            E::ReadFieldsUntil(ar, RecordTag("SCST"), RecordTag("SCEN"), [&](const E::FieldHeader& field) {
                return E::ReadNestedIf(ar, field, RecordTag("SCBI"), backupInfo)
                    || E::ReadNestedIf(ar, field, RecordTag("SCFA"), fileSets)
                    || E::ReadNestedIf(ar, field, RecordTag("SCOA"), objectSets);
            });
        }
        ar.Close();
        return TRUE;
    });
}

BOOL WriteEmptyCatalogFile(const char* path)
{
    const UINT flags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive;
    return RunOnArchiveFile<CFile>(path, flags, CArchive::store, [&](CFile& file, CArchive& ar) -> BOOL {
        ar.Write(GetDocumentSignature(), GetDocumentSignatureLength());
        ar.Flush();
        CatalogHeaderClass header;
        header.Serialize(ar);
        ar.Flush();
        // A longer file left at the path must not keep its old tail behind the header:
        // a later history update would carry it over as entries.
        file.SetLength(file.GetPosition());
        return TRUE;
    });
}

CString FindBackupDocumentInFolder(BOOL search, int setId, const char* folder, const char* name,
                                   int backupNumber)
{
    CString path;
    FindBackupDocumentInFolder(path, search, setId, folder, name, backupNumber);
    return path;
}

void FindBackupDocumentInFolder(CString& result, BOOL search, int setId, const char* folder,
                                const char* name, int backupNumber)
{
    result.Empty();
    if (!search)
    {
        CString path = CombinePath(folder, name, 0);
        CDocumentFilePathConverter converter(path);
        if (!PathExists(path, NULL) && !PathExists(converter.GetDataFolderPath(), NULL))
            result = path;
        return;
    }

    CString pattern = (name == NULL || *name == '\0') ? CString("*.*") : CString(name);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(CombinePath(folder, pattern, 0), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        CString path = CombinePath(folder, entry.cFileName, 0);
        BOOL isFolder = FALSE;
        if (!PathExists(path, &isFolder) || isFolder)
            continue;
        CDocumentFilePathConverter converter(path);
        BOOL dataIsFolder = FALSE;
        if (!PathExists(converter.GetDataFolderPath(), &dataIsFolder) || !dataIsFolder)
            continue;
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            continue;
        DocumentHeaderClass header;
        int version = ReadDocumentHeader(file, header);
        file.Close();
        if (version != 0 && header.setId == setId
            && (backupNumber < 0 || backupNumber == header.backupNumber))
        {
            result = path;
            break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}
