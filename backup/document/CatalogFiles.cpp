#include "CatalogFiles.h"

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

#include <vector>

using E = TaggedRecordEncoding;

namespace
{
const UINT kArchiveBufferSize = 4096;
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

void RestorePosition(CFile& file, ULONGLONG position)
{
    try
    {
        file.Seek((LONGLONG)position, CFile::begin);
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

BOOL GetPosition(CFile& file, ULONGLONG& position)
{
    try
    {
        position = file.GetPosition();
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
}

// Signature and header record from the start of the file; the header end is the
// position behind the header record. Throws on damaged data.
int ReadSignatureAndHeader(CFile& file, CatalogHeaderClass& header, ULONGLONG& headerEnd)
{
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load, kArchiveBufferSize);
    char signature[64];
    UINT length = GetDocumentSignatureLength();
    if (length > sizeof(signature))
        length = sizeof(signature);
    UINT read = ar.Read(signature, length);
    int version = read == 0 ? 0 : CheckDocumentSignature(signature, read);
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
    ULONGLONG start;
    if (!GetPosition(file, start))
        return 0;
    int version = 0;
    try
    {
        ULONGLONG end = 0;
        version = ReadSignatureAndHeader(file, header, end);
    }
    catch (CException* e)
    {
        e->Delete();
        version = 0;
    }
    catch (...)
    {
        version = 0;
    }
    RestorePosition(file, start);
    return version;
}

int ReadCatalogHeaderEnd(CFile& file, DWORD& headerEnd)
{
    ULONGLONG start;
    if (!GetPosition(file, start))
        return 0;
    int version = 0;
    try
    {
        CatalogHeaderClass header;
        ULONGLONG end = 0;
        version = ReadSignatureAndHeader(file, header, end);
        headerEnd = (DWORD)end;
    }
    catch (CException* e)
    {
        e->Delete();
        version = 0;
    }
    catch (...)
    {
        version = 0;
    }
    RestorePosition(file, start);
    return version;
}

BOOL ReadCatalogChunks(CFile& file, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets,
                       CObjectSetArrayClass* objectSets)
{
    ULONGLONG start;
    if (!GetPosition(file, start))
        return FALSE;
    BOOL ok = FALSE;
    try
    {
        CatalogHeaderClass header;
        ULONGLONG headerEnd = 0;
        int version = ReadSignatureAndHeader(file, header, headerEnd);
        if (version != 0)
        {
            std::vector<BYTE> rest;
            ReadRestOfFile(file, headerEnd, rest);
            CMemFile memory(rest.empty() ? NULL : rest.data(), (UINT)rest.size(), 0);
            // Each record's frame gives the archive's unread bytes back to the file: a small
            // buffer keeps the refills that follow cheap.
            CArchive ar(&memory, CArchive::load, kMemoryArchiveBufferSize);
            if (version == 2)
            {
                for (;;)
                {
                    E::FieldHeader field = E::ReadFieldHeader(ar);
                    if (field.tag == RecordTag("SCEN"))
                        break;
                    if (field.tag == RecordTag("SCST"))
                        continue;
                    if (field.tag == RecordTag("SCBI") && backupInfo != NULL)
                        E::ReadNested(ar, field.size, *backupInfo);
                    else if (field.tag == RecordTag("SCFA") && fileSets != NULL)
                        E::ReadNested(ar, field.size, *fileSets);
                    else if (field.tag == RecordTag("SCOA") && objectSets != NULL)
                        E::ReadNested(ar, field.size, *objectSets);
                    else
                        E::SkipValue(ar, field.size);
                }
            }
            ar.Close();
            ok = TRUE;
        }
    }
    catch (CException* e)
    {
        e->Delete();
        ok = FALSE;
    }
    catch (...)
    {
        ok = FALSE;
    }
    RestorePosition(file, start);
    return ok;
}

BOOL WriteEmptyCatalogFile(const char* path)
{
    try
    {
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite
                                 | CFile::shareExclusive))
            return FALSE;
        CArchive ar(&file, CArchive::store, kArchiveBufferSize);
        ar.Write(GetDocumentSignature(), GetDocumentSignatureLength());
        ar.Flush();
        CatalogHeaderClass header;
        header.Serialize(ar);
        ar.Flush();
        // A longer file left at the path must not keep its old tail behind the header:
        // a later history update would carry it over as entries.
        file.SetLength(file.GetPosition());
        ar.Close();
        file.Close();
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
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
