#pragma once

class CConvertDataBaseClass;

// Converter kinds, stored in backup sets and used as preference values.
enum ConvertKind
{
    kConvertKindNoCompression = 1000,
    kConvertKindZlib = 1001,
    kConvertKindNoEncryption = 2000,
    kConvertKindBlowfish = 2001
};

// One link of a converter chain: a kind and the converter made for it (owned).
class CConvertDataInstanceEntryClass
{
public:
    // Throws StatusError::Error -1 for an unknown kind or when the converter cannot be made.
    explicit CConvertDataInstanceEntryClass(int kind);
    virtual ~CConvertDataInstanceEntryClass();

    int m_nKind;
    CConvertDataBaseClass* m_pConverter;

private:
    CConvertDataInstanceEntryClass(const CConvertDataInstanceEntryClass&);
    CConvertDataInstanceEntryClass& operator=(const CConvertDataInstanceEntryClass&);
};
