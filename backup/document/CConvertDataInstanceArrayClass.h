#pragma once

class CPtrArray;
class CConvertDataInstanceEntryClass;

// The converters of one job, at most one per kind. Callers find a kind and add it when it is
// missing, so two kinds served by the same converter class still get a converter each.
class CConvertDataInstanceArrayClass
{
public:
    CConvertDataInstanceArrayClass();
    virtual ~CConvertDataInstanceArrayClass();

    int FindKind(int kind) const;   // index of the entry, -1 when none
    int GetSize() const;
    CConvertDataInstanceEntryClass* GetAt(int index) const;

    // Takes the entry over; returns its index.
    int Add(CConvertDataInstanceEntryClass* entry);
    // The entry of the kind, made and added when missing. Throws StatusError::Error -1 for an
    // unknown kind (nothing is added then); the framework's memory exception passes too.
    CConvertDataInstanceEntryClass* FindOrAddKind(int kind);

private:
    CConvertDataInstanceArrayClass(const CConvertDataInstanceArrayClass&);
    CConvertDataInstanceArrayClass& operator=(const CConvertDataInstanceArrayClass&);

    CPtrArray* m_pEntries;
};
