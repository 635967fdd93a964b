/*
 * Reads catalog and history files at three depths, writes an empty one and finds a backup document
 * in a folder. The header and chunk readers share ReadCatalogFile, which checks the signature,
 * loads the header record and hands the archive on for the chunks; RunKeepingPosition wraps them
 * and supplies the failure value. CountCatalogObjectRecords goes around the record structure and
 * scans raw bytes, so its count does not depend on the nesting being intact. The folder search
 * opens candidates one by one and compares their document headers.
 */
#include "CatalogFiles.h"

#include <string.h>
#include <vector>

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
#include "RecordFileSource.h"
#include "TaggedRecordEncoding.h"

using E = TaggedRecordEncoding;

namespace
{
// Signature and header record from the start of the file, then, for a version 2 file, the
// chunks through readChunks; the header end is the position behind the header record. Reads
// through a record source; throws on damaged data.
template <class ReadChunks>
int ReadCatalogFile(CFile& file, CatalogHeaderClass& header, ULONGLONG& headerEnd, ReadChunks readChunks)
{
    file.Seek(0, CFile::begin);
    CRecordFileSource source(file);
    CArchive ar(&source.GetFile(), CArchive::load, CRecordFileSource::kArchiveBufferSize);
    int version = ReadDocumentSignatureVersion(ar);
    if (version != 0)
    {
        header.Serialize(ar);
        // The archive reads ahead in blocks. Flushing a loading archive moves its file back over
        // the bytes not yet consumed, so the position taken next is the end of the header and not
        // the end of the block.
        ar.Flush();
        headerEnd = source.GetFile().GetPosition();
        if (version == 2)
            readChunks(ar);
    }
    ar.Close();
    return version;
}

void ReadNoChunks(CArchive&)
{
}
}

int ReadCatalogHeader(CFile& file, CatalogHeaderClass& header)
{
    return RunKeepingPosition(file, 0, [&]() {
        ULONGLONG end = 0;
        return ReadCatalogFile(file, header, end, ReadNoChunks);
    });
}

int ReadCatalogHeaderEnd(CFile& file, DWORD& headerEnd)
{
    return RunKeepingPosition(file, 0, [&]() {
        CatalogHeaderClass header;
        ULONGLONG end = 0;
        int version = ReadCatalogFile(file, header, end, ReadNoChunks);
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
        // TRUE says that the signature gave a version and nothing threw. For a version other than
        // 2 the chunks are not read, and the records passed in stay as they were.
        return ReadCatalogFile(file, header, headerEnd, [&](CArchive& ar) {
            E::ReadFieldsUntil(ar, RecordTag("SCST"), RecordTag("SCEN"), [&](const E::FieldHeader& field) {
                return E::ReadNestedIf(ar, field, RecordTag("SCBI"), backupInfo)
                    || E::ReadNestedIf(ar, field, RecordTag("SCFA"), fileSets)
                    || E::ReadNestedIf(ar, field, RecordTag("SCOA"), objectSets);
            });
        }) != 0;
    });
}

DWORD CountCatalogObjectRecords(CFile& file)
{
    // An object record's start field: its tag and the size 0. No other value holds these bytes:
    // names hold no zero bytes, and other fields are followed by a tag.
    static const BYTE kStart[] = {'O', 'I', 'S', 'T', 0, 0, 0, 0};
    const size_t kLength = sizeof(kStart);
    const ULONGLONG kept = file.GetPosition();
    DWORD count = 0;
    // Room for one full read behind the carried bytes, which number 7 at most.
    std::vector<BYTE> buffer(0x10000 + kLength);
    size_t carried = 0;
    try
    {
        file.Seek(0, CFile::begin);
        for (;;)
        {
            const UINT read = file.Read(buffer.data() + carried, 0x10000);
            if (read == 0)
                break;
            const size_t filled = carried + read;
            const BYTE* at = buffer.data();
            const BYTE* end = buffer.data() + filled;
            while (static_cast<size_t>(end - at) >= kLength)
            {
                // Searches only the places where a whole start field still fits: with 20 bytes
                // left it looks at offsets 0 to 12, and 12 + 8 is exactly 20. The comparison below
                // therefore stays inside the filled bytes.
                at = static_cast<const BYTE*>(memchr(at, 'O', end - at - kLength + 1));
                if (at == NULL)
                    break;
                if (memcmp(at, kStart, kLength) == 0)
                {
                    ++count;
                    at += kLength;
                }
                else
                    ++at;
            }
            // The last bytes may begin a start field that the next read completes.
            carried = filled < kLength - 1 ? filled : kLength - 1;
            // After a match near the end, at stands behind the counted field, and only the bytes
            // from there on are kept. Otherwise 7 bytes are kept: if a read ends in O, I, S, these
            // come to lie at offsets 4 to 6 and the next read completes the field.
            if (at != NULL && static_cast<size_t>(end - at) < carried)
                carried = static_cast<size_t>(end - at);
            // The two ranges can overlap when little was read, for example 7 bytes kept out of 10,
            // so memcpy would not do.
            memmove(buffer.data(), end - carried, carried);
        }
    }
    catch (CFileException* e)
    {
        e->Delete();
    }
    // A separate try, so that a failing seek does not lose the count already made.
    try
    {
        file.Seek(static_cast<LONGLONG>(kept), CFile::begin);
    }
    catch (CFileException* e)
    {
        e->Delete();
    }
    return count;
}

BOOL WriteEmptyCatalogFile(const char* path)
{
    // modeCreate with modeNoTruncate makes a missing file but opens an existing one with its bytes
    // in place; the length is cut only after the new header is written.
    const UINT flags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive;
    return RunOnArchiveFile<CFile>(path, flags, CArchive::store, [&](CFile& file, CArchive& ar) -> BOOL {
        ar.Write(GetDocumentSignature(), GetDocumentSignatureLength());
        ar.Flush();
        CatalogHeaderClass header;
        header.Serialize(ar);
        // Brings the buffered header into the file first; without it the position below would fall
        // short and SetLength would cut in the wrong place.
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
    // Entries come in the order the file system lists them, so with several matches the first one
    // found wins, not the lowest or the newest backup number.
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
        // A document that cannot be opened, for instance because another process is writing to it,
        // is passed over and the search goes on.
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            continue;
        DocumentHeaderClass header;
        int version = ReadDocumentHeader(file, header);
        file.Close();
        // A backup number of -1 accepts the first readable document of the set; 3 accepts only one
        // whose header says 3.
        if (version != 0 && header.setId == setId
            && (backupNumber < 0 || backupNumber == header.backupNumber))
        {
            result = path;
            break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}
