/*
 * Holds the header fields of a document and moves them to and from an archive as tagged values
 * between DHST and DHEN. Storing writes a fixed order, while loading goes by tag, accepts any
 * order and skips unknown tags. A new field therefore needs a place in the constructor, the
 * assignment and both halves of Serialize.
 */
#include "DocumentHeaderClass.h"

#include "CConvertDataInstanceEntryClass.h"
#include "TaggedRecordEncoding.h"

#include <time.h>

IMPLEMENT_SERIAL(DocumentHeaderClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

// The set id is the current time in seconds, so two headers created within the same second get the
// same id until a load or an assignment replaces it.
DocumentHeaderClass::DocumentHeaderClass()
    : count(0), setId((int)time(NULL)), compressionKind(0), encryptionKind(0), backupNumber(0),
      isBackupCopy(FALSE)
{
}

DocumentHeaderClass::~DocumentHeaderClass()
{
}

DocumentHeaderClass& DocumentHeaderClass::operator=(const DocumentHeaderClass& other)
{
    if (this == &other)
        return *this;
    count = other.count;
    setId = other.setId;
    comment = other.comment;
    passwordCheck = other.passwordCheck;
    passwordCheckInfo = other.passwordCheckInfo;
    compressionKind = other.compressionKind;
    encryptionKind = other.encryptionKind;
    backupNumber = other.backupNumber;
    isBackupCopy = other.isBackupCopy;
    passwordHint = other.passwordHint;
    return *this;
}

void DocumentHeaderClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DHST"));
        E::WriteInt32(ar, RecordTag("DHDC"), count);
        // The cast keeps the bit pattern: an id of -1 is stored as 0xFFFFFFFF.
        E::WriteInt32(ar, RecordTag("DHUI"), (DWORD)setId);
        E::WriteText(ar, RecordTag("DHCM"), comment);
        E::WriteBytes(ar, RecordTag("DHEC"), passwordCheck.m_buffer, passwordCheck.m_size);
        E::WriteBytes(ar, RecordTag("DHEB"), passwordCheckInfo.m_buffer, passwordCheckInfo.m_size);
        E::WriteInt32(ar, RecordTag("DHCK"), (DWORD)compressionKind);
        E::WriteInt32(ar, RecordTag("DHEK"), (DWORD)encryptionKind);
        E::WriteInt32(ar, RecordTag("DHSN"), (DWORD)backupNumber);
        E::WriteBool(ar, RecordTag("DHHD"), isBackupCopy);
        E::WriteText(ar, RecordTag("DHHI"), passwordHint);
        E::WriteMarker(ar, RecordTag("DHEN"));
        return;
    }
    // Fields a document lacks mean no password and no conversion.
    passwordCheck.Resize(0);
    passwordCheckInfo.Resize(0);
    passwordHint.Empty();
    compressionKind = kConvertKindNoCompression;
    encryptionKind = kConvertKindNoEncryption;
    // The count, set id, comment, backup number and copy flag are not reset above. If their tags
    // are absent they keep what the object already held, for instance the id the constructor took
    // from the clock.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        // Case labels must be compile-time constants and distinct, so giving two fields the same
        // tag here fails to compile.
        switch (field.tag)
        {
        case RecordTag("DHST"): break;
        case RecordTag("DHEN"): return;
        case RecordTag("DHDC"): E::ReadInteger(ar, field.size, count); break;
        case RecordTag("DHUI"): E::ReadInteger(ar, field.size, setId); break;
        case RecordTag("DHCM"): comment = E::ReadText(ar, field.size); break;
        case RecordTag("DHEC"): E::ReadBytes(ar, field.size, passwordCheck); break;
        case RecordTag("DHEB"): E::ReadBytes(ar, field.size, passwordCheckInfo); break;
        case RecordTag("DHCK"): E::ReadInteger(ar, field.size, compressionKind); break;
        case RecordTag("DHEK"): E::ReadInteger(ar, field.size, encryptionKind); break;
        case RecordTag("DHSN"): E::ReadInteger(ar, field.size, backupNumber); break;
        case RecordTag("DHHD"): isBackupCopy = E::ReadBool(ar); break;
        case RecordTag("DHHI"): passwordHint = E::ReadText(ar, field.size); break;
        default: E::SkipValue(ar, field.size); break;   // also the obsolete DHTD, DHTV
        }
    }
}
