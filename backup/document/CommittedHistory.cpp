/*
 * Decides which history entries belong to the document's committed state and drops or cuts off the
 * later ones, in memory or in a file. An entry counts as uncommitted when its backup date lies
 * after the document's date, and the entries are expected oldest first. ReadHistoryEntries loads a
 * whole file, while WriteHistoryPrefix parses the source only to measure the first entries and
 * then copies their bytes unchanged behind a new header.
 */
#include "CommittedHistory.h"

#include <memory>
#include <vector>

#include "ArchiveFileRuns.h"
#include "BackupHistoryArrayClass.h"
#include "BackupInfoClass.h"
#include "CatalogHeaderClass.h"
#include "DateInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentSignature.h"
#include "TaggedRecordEncoding.h"

using E = TaggedRecordEncoding;

namespace
{
const UINT kCopyPieceSize = 65536;

// An entry without backup info gives an empty stamp, which sorts before other text and so is never
// taken as later than the document.
CString StampOf(const CBackupHistoryInfoClass& entry)
{
    return entry.backupInfo != NULL ? FormatDateInfoAsTimestamp(entry.backupInfo->date, TRUE) : CString();
}

// Reads the signature and header of a history file; FALSE when it is none.
BOOL ReadHistoryHeader(CArchive& ar, CatalogHeaderClass& header)
{
    char signature[64];
    const UINT read = ReadDocumentSignature(ar, signature);
    ar.Flush();
    if (CheckDocumentSignature(signature, read) == 0)
        return FALSE;
    header.Serialize(ar);
    return TRUE;
}

void ReadEntry(CArchive& ar, CBackupHistoryInfoClass& entry)
{
    E::ReadFieldsUntil(ar, RecordTag("RCST"), RecordTag("RCEN"), [&](const E::FieldHeader& field) {
        return E::ReadNestedIf(ar, field, RecordTag("RCHI"), &entry);
    });
}
}

int CountCommittedHistoryEntries(const CBackupHistoryArrayClass& history, const DateInfoClass& documentDate)
{
    int count = history.GetCount();
    // Without a document date there is nothing to compare with, and all entries count as
    // committed.
    if (!documentDate.IsSet())
        return count;
    const CString committed = FormatDateInfoAsTimestamp(documentDate, TRUE);
    // Walks back from the end and stops at the first entry that is not later: stamps of 10:00,
    // 11:00 and 12:00 on one day with a document date of 11:00 give 2. The stamps are compared as
    // text, so their format must sort in time order.
    while (count > 0 && StampOf(*history.GetAt(count - 1)) > committed)
        --count;
    return count;
}

void DropUncommittedHistoryEntries(CBackupHistoryArrayClass& history, const DateInfoClass& documentDate)
{
    const int committed = CountCommittedHistoryEntries(history, documentDate);
    if (committed == history.GetCount())
        return;
    CBackupHistoryArrayClass kept;
    for (int i = 0; i < committed; ++i)
        kept.entries.AddCopy(*history.GetAt(i));
    history.entries.CopyFrom(kept.entries);
}

BOOL ReadHistoryEntries(const char* path, CBackupHistoryArrayClass& history)
{
    // Emptied before the file is opened, so no old entries survive a failed open. Entries are
    // added as they are read, and damage part way can leave the earlier ones in the array.
    history.entries.RemoveAll();
    return RunOnArchiveFile<CFile>(path, CFile::modeRead | CFile::shareDenyWrite, CArchive::load,
                                   [&](CFile&, CArchive& ar) -> BOOL {
                                       CatalogHeaderClass header;
                                       if (!ReadHistoryHeader(ar, header))
                                           return FALSE;
                                       for (DWORD i = 0; i < header.count; ++i)
                                       {
                                           // Frees the entry if reading it throws; the array gets
                                           // it only when it is complete.
                                           std::unique_ptr<CBackupHistoryInfoClass> entry(new CBackupHistoryInfoClass);
                                           ReadEntry(ar, *entry);
                                           history.entries.Add(entry.release());
                                       }
                                       return TRUE;
                                   });
}

BOOL WriteHistoryPrefix(const char* source, const char* target, DWORD count)
{
    // Where the entries start and where the last one kept ends.
    ULONGLONG entriesStart = 0, entriesEnd = 0;
    const BOOL measured = RunOnArchiveFile<CFile>(source, CFile::modeRead | CFile::shareDenyWrite, CArchive::load,
                                                  [&](CFile& file, CArchive& ar) -> BOOL {
                                                      CatalogHeaderClass header;
                                                      // A prefix longer than the history cannot be made,
                                                      // so the call ends before the target is touched.
                                                      if (!ReadHistoryHeader(ar, header) || header.count < count)
                                                          return FALSE;
                                                      ar.Flush();
                                                      entriesStart = file.GetPosition();
                                                      // Entries differ in length and the file holds no
                                                      // table of their positions here, so each one is
                                                      // parsed just to learn where the last one ends. A
                                                      // count of 0 leaves start and end equal, and the
                                                      // target gets a header alone.
                                                      for (DWORD i = 0; i < count; ++i)
                                                      {
                                                          CBackupHistoryInfoClass entry;
                                                          ReadEntry(ar, entry);
                                                      }
                                                      ar.Flush();
                                                      entriesEnd = file.GetPosition();
                                                      return TRUE;
                                                  });
    if (!measured)
        return FALSE;
    return RunCatching(FALSE, [&]() -> BOOL {
        CFile from;
        if (!from.Open(source, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        CFile to;
        // Empties an existing target. The source is still open and denies writing, so giving the
        // same path twice fails here and leaves the source whole.
        if (!to.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return FALSE;
        {
            CArchive ar(&to, CArchive::store, kArchiveFileBufferSize);
            ar.Write(GetDocumentSignature(), GetDocumentSignatureLength());
            CatalogHeaderClass header;
            header.count = count;
            header.Serialize(ar);
            // Closing the archive writes out its buffer, which puts the header in the file before
            // the direct writes below follow it.
            ar.Close();
        }
        from.Seek(static_cast<LONGLONG>(entriesStart), CFile::begin);
        std::vector<char> piece(kCopyPieceSize);
        for (ULONGLONG left = entriesEnd - entriesStart; left > 0;)
        {
            // 150000 bytes go over in pieces of 65536, 65536 and 18928.
            const UINT want = left < kCopyPieceSize ? static_cast<UINT>(left) : kCopyPieceSize;
            const UINT got = from.Read(piece.data(), want);
            // The source ended before the measured end. FALSE is answered, and the target keeps
            // the part written so far.
            if (got == 0)
                return FALSE;
            to.Write(piece.data(), got);
            left -= got;
        }
        // Closed explicitly, so that an error in closing throws inside RunCatching and does not
        // pass for success.
        to.Close();
        return TRUE;
    });
}
