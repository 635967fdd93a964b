/*
 * Turns one session of an ISO 9660 disc into a DiscDirectoryClass tree. Parse gets the volume
 * descriptor from the engine and then tries up to four path tables in turn. For a table, ParseTree
 * first creates the folders it lists and then fills them from their directory records.
 * ReadVolumeDescriptor sets m_bJoliet, which decides how identifiers are decoded later, so it has
 * to run before the other readers. Malformed data ends an attempt with FALSE and an emptied root,
 * while a stop request travels as kStopped through the inner handlers up to Parse.
 */
#include "IsoParseClass.h"

#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DiscReadMedium.h"
#include "DiscSectorReader.h"
#include "FilePath.h"
#include "OvEngineClass.h"
#include "RestorePathChecks.h"
#include "StatusError.h"
#include "UdfIsoNameClass.h"

namespace {

// Thrown by CheckStop. The handlers compare against it to tell a stop, which has to leave all the
// loops, from bad disc data, which fails just the table being read.
const StatusError::Error kStopped = StatusError::Error(1);
// What ReadDirectory consumes before an identifier: 1 byte record length, 1 skipped, 16 for extent
// and size in two byte orders, 7 for the date, 1 for flags, 6 skipped and 1 identifier length make
// 33.
const int kDirectoryRecordFixedSize = 33;

void EmptyRoot(DiscDirectoryClass* top)
{
    // The root node itself stays, so the next path table can be tried on the same tree without
    // leftovers of the failed one.
    DiscDirectoryClass* root = GetDiscTreeRoot(top);
    if (root != NULL)
        root->RemoveAllChildren();
}

// Reads n identifier bytes into a buffer of at least one byte.
TemporaryMemoryClass<unsigned char*> ReadIdentifier(DiscSectorReader& reader, int count)
{
    TemporaryMemoryClass<unsigned char*> bytes = reader.Read(count);
    // A short read is an error here, so callers can decode count bytes without checking the size
    // again.
    if (int(bytes.m_size) != count)
        throw StatusError::FileError;
    return bytes;
}

} // namespace

IsoParseClass::IsoParseClass(DiscReadMedium* medium, DiscCallbackClass* callback)
    : ParseDatadiscClass(medium, callback), m_bJoliet(FALSE)
{
}

IsoParseClass::~IsoParseClass()
{
}

// Turns a stop request into an exception, which leaves nested loops at once. The read loops call
// it once per record.
void IsoParseClass::CheckStop()
{
    if (WaitAndCheckStop())
        throw kStopped;
}

BOOL IsoParseClass::Parse(int session, DiscDirectoryClass* top, int depthLimit)
{
    BOOL savedCancel = FALSE;
    if (m_callback != NULL) {
        // Cancelling has to be possible during the read whatever the state was before, so the old
        // state is kept and put back at the end.
        savedCancel = m_callback->IsCancelEnabled();
        m_callback->ShowProgress(FALSE);
        m_callback->EnableCancel(TRUE);
    }
    BOOL result = FALSE;
    try {
        DWORD d[8];
        if (ReadVolumeDescriptor(session, d)) {
            DWORD size = d[3];
            // Type L is tried before type M, and the optional copies come last; a sector of 0
            // means there is no such copy. A failed ParseTree has emptied the root, so the next
            // attempt starts without children.
            if (ParseTree(d[4], size, FALSE, top, depthLimit))
                result = TRUE;
            else if (ParseTree(d[6], size, TRUE, top, depthLimit))
                result = TRUE;
            else if (d[5] != 0 && ParseTree(d[5], size, FALSE, top, depthLimit))
                result = TRUE;
            else if (d[7] != 0 && ParseTree(d[7], size, TRUE, top, depthLimit))
                result = TRUE;
        }
    } catch (...) {
        // A stop ends here too: the partial tree goes and the caller gets FALSE, just as for an
        // unreadable session.
        EmptyRoot(top);
        result = FALSE;
    }
    if (m_callback != NULL) {
        m_callback->SetStatusLines(CString(), CString());
        m_callback->SetReadPhase(0);
        m_callback->EnableCancel(savedCancel);
    }
    return result;
}

// Fills descriptor with the eight words the engine returns and stores the volume identifier.
// Returns FALSE if the session has no usable first track or neither kind of descriptor can be
// read.
BOOL IsoParseClass::ReadVolumeDescriptor(int session, DWORD descriptor[8])
{
    CheckStop();
    if (m_callback != NULL)
        m_callback->SetReadPhase(1);
    const _tagCdrTrackInfo* track = m_medium != NULL ? m_medium->FindFirstTrackOfSession(session) : NULL;
    if (track == NULL || track->dwDataMode == 0xFFFFFFFF)
        return FALSE;
    // The track table counts 150 sectors more than the engine calls expect: a track listed at 150
    // is passed as 0.
    int start = int(track->dwStartSector) - 150;
    char identifier[33];
    memset(identifier, 0, sizeof(identifier));
    uint32_t words[8];
    memset(words, 0, sizeof(words));
    uint32_t value1 = 0, value2 = 0;
    int handle = m_medium->GetRecorderHandle();
    m_bJoliet = FALSE;
    // The supplementary descriptor goes first so that a disc with Joliet names is read through
    // them; the primary one is the fallback. Both calls fill the same buffers.
    if (OV_ENGINE(IsofGetSVDParam)(handle, start, words, &value1, &value2, identifier)) {
        m_bJoliet = TRUE;
    } else if (!OV_ENGINE(IsofGetPVDParam)(handle, start, words, &value1, &value2, identifier)) {
        return FALSE;
    }
    for (int i = 0; i < 8; i++)
        descriptor[i] = words[i];
    UdfIsoNameClass name(reinterpret_cast<const unsigned char*>(identifier), 32, m_bJoliet);
    CString text;
    name.GetName(text);
    SetIdentifier(text);
    return TRUE;
}

// All or nothing: a failure in the table or in one directory empties the root and returns FALSE,
// and a stop empties it and is thrown on.
BOOL IsoParseClass::ParseTree(DWORD tableSector, DWORD tableSize, BOOL bigEndian, DiscDirectoryClass* top,
                              int depthLimit)
{
    CPtrArrayAutoRelease<IsoPathTableInfo> entries;
    BOOL ok = FALSE;
    try {
        ok = ReadPathTable(tableSector, tableSize, bigEndian, "Root", entries, depthLimit);
        // Entry 0 is the root, so it is not added here. The second loop does start at 0, because
        // the root's own records must be read as well.
        for (INT_PTR i = 1; ok && i < entries.GetSize(); i++) {
            if (!entries.GetItem(i)->refused)
                top->AddVirtualPath(entries.GetItem(i)->path, 0, 0, 0, 0);
        }
        for (INT_PTR i = 0; ok && i < entries.GetSize(); i++) {
            IsoPathTableInfo* entry = entries.GetItem(i);
            if (entry->refused)
                continue;
            // The first loop must have finished by now: an accepted entry without a node fails the
            // whole table.
            DiscDirectoryClass* folder = top->FindNode(entry->path);
            if (folder == NULL || !ReadDirectory(*entry, bigEndian, folder))
                ok = FALSE;
        }
    } catch (StatusError::Error error) {
        if (error == kStopped) {
            EmptyRoot(top);
            throw;
        }
        ok = FALSE;
    } catch (...) {
        ok = FALSE;
    }
    if (!ok)
        EmptyRoot(top);
    return ok;
}

// Collects the folders in disc order. A record holds identifier length, a skipped byte, extent,
// parent number and the identifier. Parent numbers count from 1 on the disc, so number 1 becomes
// index 0, and a parent must already be in entries for its path to be extended.
BOOL IsoParseClass::ReadPathTable(DWORD tableSector, DWORD tableSize, BOOL bigEndian, const CString& rootName,
                                  CPtrArrayAutoRelease<IsoPathTableInfo>& entries, int depthLimit)
{
    if (m_callback != NULL)
        m_callback->SetReadPhase(2);
    try {
        if (tableSize == 0)
            return FALSE;
        DiscSectorReader reader(m_medium, tableSector, tableSize, 1, bigEndian);
        while (reader.GetPosition() < tableSize) {
            CheckStop();
            int n = reader.ReadUInt8();
            reader.ReadUInt8();
            DWORD extent = reader.ReadUInt32();
            int parentIndex = int(reader.ReadUInt16()) - 1;
            BOOL first = entries.GetSize() == 0;
            // The root comes first and names itself as parent.
            if (first && parentIndex != 0)
                throw StatusError::Failure;
            if (parentIndex < 0)
                throw StatusError::Failure;
            // Identifiers occupy an even number of bytes: n = 5 reads 6, n = 4 reads 4. The name
            // is decoded from n bytes, without the padding.
            int padded = (n + 1) / 2 * 2;
            // Under a depth limit, children of a dropped folder point past the end of entries;
            // their identifier is read just to reach the next record. Without a limit such a
            // number means a damaged table.
            if (!first && parentIndex >= entries.GetSize()) {
                if (depthLimit < 0)
                    throw StatusError::Failure;
                ReadIdentifier(reader, padded);
                continue;
            }
            if (n == 0)
                throw StatusError::Failure;
            TemporaryMemoryClass<unsigned char*> bytes = ReadIdentifier(reader, padded);
            UdfIsoNameClass name(bytes.m_buffer, n, m_bJoliet);
            CString text;
            name.GetName(text);
            // Until entries.Add the entry has no owner, so the exits before it delete it
            // themselves.
            IsoPathTableInfo* entry = new IsoPathTableInfo;
            entry->index = int(entries.GetSize());
            entry->parentIndex = parentIndex;
            entry->extent = extent;
            entry->refused = FALSE;
            if (first) {
                if (!name.IsCurrentMark()) {
                    delete entry;
                    throw StatusError::Failure;
                }
                entry->path = rootName;
            } else {
                if (text.IsEmpty() || name.IsParentMark() || name.IsCurrentMark()) {
                    delete entry;
                    throw StatusError::Failure;
                }
                // A name that may not be written on Windows leaves the folder and everything below
                // it out; the numbering stays.
                const BOOL parentRefused = entries.GetItem(parentIndex)->refused;
                entry->refused = parentRefused || !IsSafeRestoreName(text);
                entry->path = entries.GetItem(parentIndex)->path;
                // Noted once, for the topmost refused folder. The path is still the parent's here;
                // the name is appended afterwards.
                if (entry->refused && !parentRefused)
                    NoteLeftOut(entry->path, text);
                AppendPath(entry->path, text, kTrailingAsIs);
                // A negative limit means none. Path tables are sorted by level, so dropping deep
                // folders does not shift the numbers of the kept ones.
                if (depthLimit >= 0 && CountPathComponents(entry->path) > depthLimit) {
                    delete entry;
                    continue;
                }
            }
            entries.Add(entry);
            if (m_callback != NULL)
                m_callback->SetStatusLines(text, CString());
        }
    } catch (StatusError::Error error) {
        // A stop must not become FALSE, or Parse would go on to the next table.
        if (error == kStopped)
            throw;
        return FALSE;
    } catch (...) {
        return FALSE;
    }
    return entries.GetSize() > 0;
}

// Adds the records of one directory extent to folder. The path table gives no length, so the
// reader starts with 0 for unknown until the directory's own record supplies it.
BOOL IsoParseClass::ReadDirectory(const IsoPathTableInfo& entry, BOOL bigEndian, DiscDirectoryClass* folder)
{
    if (m_callback != NULL)
        m_callback->SetReadPhase(3);
    try {
        DiscSectorReader reader(m_medium, entry.extent, 0, 1, bigEndian);
        while (reader.GetLength() == 0 || reader.GetPosition() < reader.GetLength()) {
            CheckStop();
            ULONGLONG start = reader.GetPosition();
            int length = reader.ReadUInt8();
            if (length == 0) {
                // A directory's first record is its own; nothing else says where it ends.
                if (reader.GetLength() == 0)
                    throw StatusError::Failure;
                // Zero bytes fill the rest of a sector. With 2048-byte sectors, a zero at offset
                // 2000 gives next = 2048, and 47 bytes are skipped because one has been read.
                ULONGLONG next = (start / DiscSectorReader::kSectorSize + 1) * DiscSectorReader::kSectorSize;
                reader.Skip(next - reader.GetPosition());
                continue;
            }
            // Records do not cross sectors and hold at least their fixed part and identifier.
            if (length < kDirectoryRecordFixedSize + 1 ||
                start % DiscSectorReader::kSectorSize + length > DiscSectorReader::kSectorSize)
                throw StatusError::Failure;
            if (reader.GetLength() != 0 && start + length > reader.GetLength())
                throw StatusError::Failure;
            reader.ReadUInt8();
            // Both copies are read in the reader's single byte order, so just the one matching
            // bigEndian comes out right; the other is stepped over.
            DWORD extentLE = reader.ReadUInt32();
            DWORD extentBE = reader.ReadUInt32();
            DWORD sizeLE = reader.ReadUInt32();
            DWORD sizeBE = reader.ReadUInt32();
            DWORD extent = bigEndian ? extentBE : extentLE;
            DWORD size = bigEndian ? sizeBE : sizeLE;
            // The byte counts from 1900: 124 means 2024.
            int year = reader.ReadUInt8() + 1900;
            int month = reader.ReadUInt8();
            int day = reader.ReadUInt8();
            int hour = reader.ReadUInt8();
            int minute = reader.ReadUInt8();
            int second = reader.ReadUInt8();
            reader.ReadUInt8();
            if (month > 12 || day > 31 || hour > 23 || minute > 59 || second > 59)
                throw StatusError::Failure;
            DateInfoClass date(year, month, day, hour, minute, second);
            NormalizeDateTime(&date);
            BYTE flags = reader.ReadUInt8();
            DWORD attributes = 0;
            if (flags & 0x01)
                attributes |= FILE_ATTRIBUTE_HIDDEN;
            BOOL isFolder = (flags & 0x02) != 0;
            if (isFolder)
                attributes |= FILE_ATTRIBUTE_DIRECTORY;
            // Steps over unit size, interleave gap and volume sequence number.
            reader.Skip(6);
            int n = reader.ReadUInt8();
            if (n == 0 || kDirectoryRecordFixedSize + n > length)
                throw StatusError::Failure;
            TemporaryMemoryClass<unsigned char*> bytes = ReadIdentifier(reader, n);
            UdfIsoNameClass name(bytes.m_buffer, n, m_bJoliet);
            CString text;
            name.GetName(text);
            // Cuts the version off: "README.TXT;1" becomes "README.TXT".
            int semicolon = text.Find(';');
            if (semicolon >= 0) {
                text = text.Left(semicolon);
                // "NAME.;1": the separator a file name without extension keeps is no part of it.
                if (!isFolder && text.GetLength() > 1 && text.Right(1) == ".")
                    text = text.Left(text.GetLength() - 1);
            }
            // Skipping the record's tail before the tests below lets each continue resume at the
            // next record.
            ULONGLONG end = start + length;
            if (end > reader.GetPosition())
                reader.Skip(end - reader.GetPosition());
            if (name.IsParentMark())
                continue;
            if (name.IsCurrentMark()) {
                if (reader.GetLength() == 0) {
                    // A size of 0 would read on without end; the directory then holds nothing.
                    if (size == 0)
                        break;
                    reader.SetLength(size);
                }
                // Deeper folders also have a record in their parent's directory, which carries
                // these values; at depth 1 this record is the source.
                if (folder->m_depth == 1) {
                    folder->m_attributes = attributes;
                    folder->m_compression = 0;
                    folder->m_creationTime = date;
                    folder->m_lastAccessTime = date;
                    folder->m_lastWriteTime = date;
                }
                continue;
            }
            // An item ahead of the directory's own record, or one without a name, marks the extent
            // as malformed.
            if (reader.GetLength() == 0 || text.IsEmpty())
                throw StatusError::Failure;
            if (!IsSafeRestoreName(text)) {
                NoteLeftOut(folder->GetRelativePath(), text);
                continue;
            }
            // Kind 0 is a folder, 1 a file. A folder gets size 0, since its record holds the
            // length of the directory data.
            DiscDirectoryClass* node =
                folder->AddVirtualChild(text, isFolder ? 0 : 1, isFolder ? 0 : size, 0, extent);
            node->m_attributes = attributes;
            node->m_compression = 0;
            node->m_creationTime = date;
            node->m_lastAccessTime = date;
            node->m_lastWriteTime = date;
            if (m_callback != NULL)
                m_callback->SetStatusLines(node->GetRelativePath(), CString());
        }
    } catch (StatusError::Error error) {
        if (error == kStopped)
            throw;
        return FALSE;
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}
