#pragma once

#include "BaseObject.h"
#include "TemporaryMemoryClass.h"

// The header record of a backup set document: identity, comment, converter kinds,
// password check data and hint, and the number of the set's current medium.
class DocumentHeaderClass : public CBaseObject
{
    DECLARE_SERIAL(DocumentHeaderClass)
public:
    DocumentHeaderClass();
    virtual ~DocumentHeaderClass();
    DocumentHeaderClass& operator=(const DocumentHeaderClass& other);
    virtual void Serialize(CArchive& ar);

    DWORD count;
    int setId;
    CString comment;
    TemporaryMemoryClass<unsigned char*> passwordCheck;
    TemporaryMemoryClass<unsigned char*> passwordCheckInfo;
    int compressionKind;
    int encryptionKind;
    int backupNumber;
    BOOL isBackupCopy;
    CString passwordHint;
};
