/*
 * Fills the image tree from a UDF session. Parse starts the engine, which passes descriptors one
 * at a time through UdfParseCallback to OnDescriptor. A map from the block number of a file entry
 * to its tree node joins the two halves of an item: the identifier brings the name and creates the
 * node, and the file entry supplies times, size and place. This needs an order: the first file
 * entry becomes the root, and a folder's entry must come before the identifiers inside it.
 */
#include "UdfParseClass.h"

#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DiscReadMedium.h"
#include "OvEngineClass.h"
#include "RestorePathChecks.h"
#include "UdfIsoNameClass.h"

namespace {

const char kOwnImplementation[] = "*Orven UDF";
const int kTagLength = 16;
const int kLogicalBlockSize = 2048;

enum UdfTag
{
    kPartitionDescriptor = 5,
    kLogicalVolumeDescriptor = 6,
    kFileSetDescriptor = 256,
    kFileIdentifierDescriptor = 257,
    kFileEntry = 261
};

// The smallest descriptor the fields read need, by tag.
const int kMinimumPartitionDescriptor = 226;
const int kMinimumLogicalVolumeDescriptor = 242;
const int kMinimumFileSetDescriptor = 240;
const int kMinimumFileIdentifier = 38;
const int kMinimumFileEntry = 176;

// Descriptors store numbers with the low byte first: 05 01 is 261, the tag of a file entry.
WORD Get16(const unsigned char* p)
{
    return WORD(p[0] | (p[1] << 8));
}

DWORD Get32(const unsigned char* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// The descriptor's recorded length: the tag plus the bytes its checksum covers. The engine
// passes no length, so this bounds every field the callback reads.
int DescriptorLength(const unsigned char* d)
{
    // A recorded count of 160 gives 176, just enough for a file entry.
    return kTagLength + Get16(d + 10);
}

DateInfoClass ReadTimestamp(const unsigned char* p)
{
    // The first two bytes of the timestamp are skipped; the year takes two bytes and the other
    // parts one each.
    DateInfoClass date(short(Get16(p + 2)), p[4], p[5], p[6], p[7], p[8]);
    NormalizeDateTime(&date);
    return date;
}

CString ConvertName(const unsigned char* identifier, int length)
{
    CString text;
    if (length <= 0)
        return text;
    TemporaryMemoryClass<char*> buffer;
    if (buffer.Resize(length + 1) == NULL)
        return text;
    buffer.ZeroFill();
    OV_ENGINE(utlUdfNameToSystem)(identifier, length, buffer.m_buffer, length);
    // The engine may fill all the bytes it was offered, so the extra one is set to zero here.
    buffer.m_buffer[length] = 0;
    UdfIsoNameClass name(reinterpret_cast<const unsigned char*>(buffer.m_buffer), length, FALSE);
    name.GetName(text);
    return text;
}

} // namespace

UdfParseClass::UdfParseClass(DiscReadMedium* medium, DiscCallbackClass* callback)
    : ParseDatadiscClass(medium, callback), m_udfRevision(0), m_bOwnImplementation(FALSE), m_partitionStart(0),
      m_partitionLength(0), m_pRoot(NULL), m_fileEntries(10)
{
    m_fileEntries.InitHashTable(17);
}

UdfParseClass::~UdfParseClass()
{
    m_fileEntries.RemoveAll();
}

// Reads one session into the "Root" node. The cancel state of the callback is saved first and put
// back at the end.
BOOL UdfParseClass::Parse(int session, DiscDirectoryClass* top, int depthLimit)
{
    BOOL savedCancel = FALSE;
    if (m_callback != NULL) {
        savedCancel = m_callback->IsCancelEnabled();
        m_callback->ShowProgress(FALSE);
        m_callback->EnableCancel(TRUE);
    }
    BOOL result = FALSE;
    const _tagCdrTrackInfo* track = m_medium != NULL ? m_medium->FindFirstTrackOfSession(session) : NULL;
    m_pRoot = GetDiscTreeRoot(top);
    if (track != NULL && track->dwDataMode != 0xFFFFFFFF && m_pRoot != NULL) {
        // Entries left from an earlier run would keep the first file entry from being taken as the
        // root.
        m_fileEntries.RemoveAll();
        int r = OV_ENGINE(Udf102ParseExecEx)(m_medium->GetRecorderHandle(), int(track->dwStartSector) - 150, 0x100000,
                                             reinterpret_cast<void*>(&UdfParseCallback), this, depthLimit);
        result = r == 1;
        // A tree that was only partly read is emptied, so a caller never sees half a session.
        if (!result)
            m_pRoot->RemoveAllChildren();
    }
    m_pRoot = NULL;
    if (m_callback != NULL) {
        m_callback->SetStatusLines(CString(), CString());
        m_callback->SetReadPhase(0);
        m_callback->EnableCancel(savedCancel);
    }
    return result;
}

// Handles one descriptor and returns 1 to go on, or 0 for a requested stop or a descriptor that
// cannot be used. The length is checked against the minimum for its tag before any field of that
// kind is read.
int UdfParseClass::OnDescriptor(const unsigned char* d, const unsigned char* directoryEntry)
{
    if (WaitAndCheckStop())
        return 0;
    if (d == NULL || m_pRoot == NULL)
        return 0;
    int length = DescriptorLength(d);
    if (length > kLogicalBlockSize)
        return 0;
    switch (Get16(d)) {
    case kPartitionDescriptor:
        if (length < kMinimumPartitionDescriptor)
            return 0;
        // Kept for the file entries, whose block numbers count from the start of the partition.
        m_partitionStart = Get32(d + 188);
        m_partitionLength = Get32(d + 192);
        if (memcmp(d + 197, kOwnImplementation, 10) == 0 && Get16(d + 224) == 1)
            m_bOwnImplementation = TRUE;
        return 1;
    case kLogicalVolumeDescriptor:
        if (length < kMinimumLogicalVolumeDescriptor)
            return 0;
        m_udfRevision = Get16(d + 240);
        return 1;
    case kFileSetDescriptor: {
        if (length < kMinimumFileSetDescriptor)
            return 0;
        char text[129];
        memset(text, 0, sizeof(text));
        OV_ENGINE(utlUdfNameToSystem)(d + 112, 128, text, 128);
        text[128] = 0;
        SetIdentifier(text);
        return 1;
    }
    case kFileIdentifierDescriptor: {
        if (m_callback != NULL)
            m_callback->SetReadPhase(4);
        if (length < kMinimumFileIdentifier)
            return 0;
        int nameLength = d[19];
        // The entry that leads back to the parent folder has no name and needs no node.
        if (nameLength == 0)
            return 1;
        int useLength = Get16(d + 36);
        if (kMinimumFileIdentifier + useLength + nameLength > length)
            return 0;
        if (directoryEntry == NULL)
            return 0;
        DiscDirectoryClass* parent = NULL;
        // A folder missing from the map is an error, whereas one found with a NULL node was left
        // out on purpose.
        if (!m_fileEntries.Lookup(Get32(directoryEntry + 12), parent))
            return 0;
        CString name = ConvertName(d + kMinimumFileIdentifier + useLength, nameLength);
        // A name that may not be written on Windows leaves the item out, and with a folder
        // everything below it: its entry is known but has no node.
        if (parent != NULL && !IsSafeRestoreName(name))
            NoteLeftOut(parent->GetRelativePath(), name);
        if (parent == NULL || !IsSafeRestoreName(name)) {
            DiscDirectoryClass* none = NULL;
            // The NULL node passes the omission down: items below find a NULL parent, are left out
            // too and are not logged one by one.
            m_fileEntries.SetAt(Get32(d + 24), none);
            return 1;
        }
        BOOL isFolder = (d[18] & 0x02) != 0;
        DiscDirectoryClass* node = parent->AddVirtualChild(name, isFolder ? 0 : 1, 0, 0, 0);
        if (d[18] & 0x01)
            node->m_attributes |= FILE_ATTRIBUTE_HIDDEN;
        // The item's own file entry comes later and finds its node under this block number.
        m_fileEntries.SetAt(Get32(d + 24), node);
        if (m_callback != NULL)
            m_callback->SetStatusLines(node->GetRelativePath(), CString());
        return 1;
    }
    case kFileEntry: {
        if (m_callback != NULL)
            m_callback->SetReadPhase(5);
        if (length < kMinimumFileEntry)
            return 0;
        DWORD location = Get32(d + 12);
        if (m_fileEntries.IsEmpty()) {
            DiscDirectoryClass* root = m_pRoot;
            m_fileEntries.SetAt(location, root);
        }
        DiscDirectoryClass* node = NULL;
        if (!m_fileEntries.Lookup(location, node))
            return 0;
        // The item was left out by name, so its entry is passed over and reading continues.
        if (node == NULL)
            return 1;
        node->m_creationTime = ReadTimestamp(d + 96);
        node->m_lastAccessTime = ReadTimestamp(d + 72);
        node->m_lastWriteTime = ReadTimestamp(d + 84);
        node->m_size = ULONGLONG(Get32(d + 56)) | (ULONGLONG(Get32(d + 60)) << 32);
        if (d[27] == 5) {
            DWORD extendedLength = Get32(d + 168);
            DWORD descriptorsLength = Get32(d + 172);
            // Each length is tested alone first, because the sum of two large 32-bit values could
            // wrap round and pass the last test.
            if (extendedLength > DWORD(length) || descriptorsLength > DWORD(length) ||
                kMinimumFileEntry + extendedLength + descriptorsLength > DWORD(length))
                return 0;
            // An empty file has no allocation descriptor, and so no place.
            if (descriptorsLength >= 8)
                node->m_location = m_partitionStart + Get32(d + kMinimumFileEntry + extendedLength + 4);
        }
        if (m_callback != NULL)
            m_callback->SetStatusLines(node->GetRelativePath(), CString());
        return 1;
    }
    // Descriptors of other kinds are not needed for the tree and do not end the reading.
    default:
        return 1;
    }
}

// The engine calls a plain function, so the reader travels as the context pointer given in Parse.
int OVAPI UdfParseCallback(const void* descriptor, const void* directoryEntry, void* context)
{
    UdfParseClass* reader = static_cast<UdfParseClass*>(context);
    if (reader == NULL)
        return 0;
    return reader->OnDescriptor(static_cast<const unsigned char*>(descriptor),
                                static_cast<const unsigned char*>(directoryEntry));
}
