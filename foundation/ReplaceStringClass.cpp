/*
 * Keeps a string table behind a critical section. Each method locks for its whole access, and
 * entries leave only as copies, so no caller holds a reference into the map.
 */
#include "ReplaceStringClass.h"

CReplaceStringClass::CReplaceStringClass() : m_pMap(new CMapStringToString(10)) {}

CReplaceStringClass::~CReplaceStringClass()
{
    m_lock.Lock();
    delete m_pMap;
    m_pMap = NULL;
    m_lock.Unlock();
}

int CReplaceStringClass::GetCount()
{
    m_lock.Lock();
    int count = m_pMap != NULL ? (int)m_pMap->GetCount() : 0;
    m_lock.Unlock();
    return count;
}

BOOL CReplaceStringClass::GetEntry(int index, CString& placeholder, CString& value)
{
    BOOL found = FALSE;
    m_lock.Lock();
    if (m_pMap != NULL) {
        // The map has no access by index, so each call walks from the start. An index is only
        // meaningful until the next SetEntry, which may change the order.
        POSITION position = m_pMap->GetStartPosition();
        for (int i = 0; position != NULL; i++) {
            CString key, text;
            m_pMap->GetNextAssoc(position, key, text);
            if (i == index) {
                placeholder = key;
                value = text;
                found = TRUE;
                break;
            }
        }
    }
    m_lock.Unlock();
    return found;
}

void CReplaceStringClass::SetEntry(const CString& placeholder, const CString& value)
{
    m_lock.Lock();
    if (m_pMap != NULL)
        m_pMap->SetAt(placeholder, value);
    m_lock.Unlock();
}
