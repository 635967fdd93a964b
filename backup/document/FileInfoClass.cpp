/*
 * Describes one stored file and moves that description to and from an archive as tagged fields
 * between FIST and FIEN. Loading also keeps account of what it found: it first marks six fields as
 * missing, then clears the bit of each one that arrives. Code that needs the complete description
 * can test missingFields afterwards instead of guessing from default values.
 */
#include "FileInfoClass.h"

#include "CConvertDataInstanceEntryClass.h"
#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CFileInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CFileInfoClass::CFileInfoClass()
    : attributes(0), compressionState(0), fileSize(0), realSize(0), compressionKind(kConvertKindNoCompression),
      encryptionKind(kConvertKindNoEncryption), missingFields(0)
{
}

CFileInfoClass::~CFileInfoClass()
{
}

CFileInfoClass& CFileInfoClass::operator=(const CFileInfoClass& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    attributes = other.attributes;
    compressionState = other.compressionState;
    creationTime = other.creationTime;
    lastAccessTime = other.lastAccessTime;
    lastWriteTime = other.lastWriteTime;
    fileSize = other.fileSize;
    realSize = other.realSize;
    compressionKind = other.compressionKind;
    encryptionKind = other.encryptionKind;
    compressionInfo = other.compressionInfo;
    encryptionInfo = other.encryptionInfo;
    dataBlocks = other.dataBlocks;
    // The copy carries the marks too, so an incompletely loaded record stays recognizable after
    // being copied.
    missingFields = other.missingFields;
    return *this;
}

void CFileInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("FIST"));
        E::WriteText(ar, RecordTag("FIFN"), name);
        E::WriteInt32(ar, RecordTag("FIFA"), attributes);
        E::WriteInt16(ar, RecordTag("FIFC"), compressionState);
        E::WriteDate(ar, RecordTag("FICD"), creationTime);
        E::WriteDate(ar, RecordTag("FIAD"), lastAccessTime);
        E::WriteDate(ar, RecordTag("FIMD"), lastWriteTime);
        E::WriteInt64(ar, RecordTag("FICS"), fileSize);
        E::WriteInt64(ar, RecordTag("FIRS"), realSize);
        E::WriteInt32(ar, RecordTag("FICK"), (DWORD)compressionKind);
        E::WriteInt32(ar, RecordTag("FIEK"), (DWORD)encryptionKind);
        E::WriteBytes(ar, RecordTag("FICB"), compressionInfo.m_buffer, compressionInfo.m_size);
        E::WriteBytes(ar, RecordTag("FIEB"), encryptionInfo.m_buffer, encryptionInfo.m_size);
        E::WriteRecordArray(ar, RecordTag("FIAB"), dataBlocks);
        E::WriteMarker(ar, RecordTag("FIEN"));
        return;
    }
    // A record without kinds stands for data stored as it was.
    compressionKind = kConvertKindNoCompression;
    encryptionKind = kConvertKindNoEncryption;
    // All six bits together make 63. A record that brings everything except FIAB ends with
    // missingFields at 32, which is kFieldBlocks.
    missingFields = kFieldSize | kFieldCompression | kFieldEncryption | kFieldCompressionInfo | kFieldEncryptionInfo |
                    kFieldBlocks;
    // Name, attributes, compression state, times and realSize are neither reset nor tracked: when
    // their tags are absent, they keep their earlier values and no bit tells of it.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("FIST"): break;
        case RecordTag("FIEN"): return;
        case RecordTag("FIFN"): name = E::ReadText(ar, field.size); break;
        case RecordTag("FIFA"): E::ReadInteger(ar, field.size, attributes); break;
        case RecordTag("FIFC"): E::ReadInteger(ar, field.size, compressionState); break;
        case RecordTag("FICD"): E::ReadDate(ar, field.size, creationTime); break;
        case RecordTag("FIAD"): E::ReadDate(ar, field.size, lastAccessTime); break;
        case RecordTag("FIMD"): E::ReadDate(ar, field.size, lastWriteTime); break;
        // The bit is cleared only if ReadInteger reports success, so a size field with an unusable
        // length still counts as missing.
        case RecordTag("FICS"): if (E::ReadInteger(ar, field.size, fileSize)) missingFields &= ~kFieldSize; break;
        case RecordTag("FIRS"): E::ReadInteger(ar, field.size, realSize); break;
        // A kind that could not be read leaves its bit set; that bit tells a kind taken from the
        // record from the default set above.
        case RecordTag("FICK"):
            if (E::ReadInteger(ar, field.size, compressionKind))
                missingFields &= ~kFieldCompression;
            break;
        case RecordTag("FIEK"):
            if (E::ReadInteger(ar, field.size, encryptionKind))
                missingFields &= ~kFieldEncryption;
            break;
        // For byte data the presence of the tag is enough: the bit is cleared whatever the length,
        // since ReadBytes gives no result that is tested here.
        case RecordTag("FICB"):
            E::ReadBytes(ar, field.size, compressionInfo);
            missingFields &= ~kFieldCompressionInfo;
            break;
        case RecordTag("FIEB"):
            E::ReadBytes(ar, field.size, encryptionInfo);
            missingFields &= ~kFieldEncryptionInfo;
            break;
        // Presence counts here as well, so a file recorded with an empty block list is not marked
        // as lacking one.
        case RecordTag("FIAB"):
            E::ReadRecordArray(ar, field.size, dataBlocks);
            missingFields &= ~kFieldBlocks;
            break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
