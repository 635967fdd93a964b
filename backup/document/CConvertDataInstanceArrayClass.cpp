/*
 * Holds the converter entries of one job in an untyped pointer array and owns them, so an entry
 * given to Add is deleted by the destructor at the latest. FindOrAddKind joins the lookup and Add,
 * and it alone keeps a kind from appearing twice, since Add takes an entry without looking at its
 * kind.
 */
#include <afx.h>
#include <afxcoll.h>

#include "CConvertDataInstanceArrayClass.h"

#include "CConvertDataInstanceEntryClass.h"

CConvertDataInstanceArrayClass::CConvertDataInstanceArrayClass()
    : m_pEntries(new CPtrArray)
{
}

CConvertDataInstanceArrayClass::~CConvertDataInstanceArrayClass()
{
    for (INT_PTR i = 0; i < m_pEntries->GetSize(); ++i)
        delete static_cast<CConvertDataInstanceEntryClass*>(m_pEntries->GetAt(i));
    m_pEntries->RemoveAll();
    delete m_pEntries;
}

int CConvertDataInstanceArrayClass::FindKind(int kind) const
{
    const int count = (int)m_pEntries->GetSize();
    for (int i = 0; i < count; ++i) {
        const CConvertDataInstanceEntryClass* entry =
            static_cast<const CConvertDataInstanceEntryClass*>(m_pEntries->GetAt(i));
        if (entry != NULL && entry->m_nKind == kind)
            return i;
    }
    return -1;
}

int CConvertDataInstanceArrayClass::GetSize() const
{
    return (int)m_pEntries->GetSize();
}

// An index outside 0 to GetSize() - 1 gives NULL, so the -1 of FindKind may be passed straight in.
CConvertDataInstanceEntryClass* CConvertDataInstanceArrayClass::GetAt(int index) const
{
    if (index < 0 || index >= (int)m_pEntries->GetSize())
        return NULL;
    return static_cast<CConvertDataInstanceEntryClass*>(m_pEntries->GetAt(index));
}

int CConvertDataInstanceArrayClass::Add(CConvertDataInstanceEntryClass* entry)
{
    try {
        return (int)m_pEntries->Add(entry);
    } catch (...) {
        delete entry;   // taken over even when the array cannot grow
        throw;
    }
}

CConvertDataInstanceEntryClass* CConvertDataInstanceArrayClass::FindOrAddKind(int kind)
{
    const int index = FindKind(kind);
    if (index >= 0)
        return GetAt(index);
    CConvertDataInstanceEntryClass* entry = new CConvertDataInstanceEntryClass(kind);
    Add(entry);
    // The array owns the entry by now; the caller gets a borrowed pointer that is good as long as
    // the array lives.
    return entry;
}
