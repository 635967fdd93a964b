// Collection templates: CArray, CList, CMap (hash table of 17 buckets by default).
#pragma once

#include "afx.h"

// Three header-only containers: a growable array, a doubly linked list and a chained hash map. The
// array keeps its elements in one raw block and moves them when capacity changes, while the list
// and the map allocate each entry separately, so their entries stay put until removed. List
// searches and map lookups compare through CompareElements, and the map picks its bucket through
// HashKey, so a key type needs both to agree: keys that compare equal must hash alike. Iteration
// over the list and the map runs on an opaque POSITION that the Next and Prev calls advance, with
// NULL marking the end.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Hash of a key; the bucket is the hash modulo the table size, as MFC computes it, so that
// iteration (and what is stored from it) comes out in the same order.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    return ((UINT)(UINT_PTR)key) >> 4;
}
UINT AFXAPI AfxHashString(LPCTSTR key);
// Text keys go through AfxHashString instead of having their pointer value hashed. The CString
// specialization below uses the same function, so the same text selects the same bucket for either
// argument type.
template <>
inline UINT AFXAPI HashKey<LPCTSTR>(LPCTSTR key) { return AfxHashString(key); }
template <>
inline UINT AFXAPI HashKey<const CString&>(const CString& key) { return AfxHashString(key); }

// Array over one raw memory block. Slots below m_nSize hold constructed objects and slots from
// there to m_nMaxSize are unconstructed memory, so every size change must pair construction with
// destruction. Pointers and references into the array become invalid when the block is
// reallocated.
template <class TYPE, class ARG_TYPE>
class CArray : public CObject
{
public:
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~CArray() { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // Gives -1 for an empty array, so a loop running up to and including this bound does not
    // execute.
    int GetUpperBound() const { return m_nSize - 1; }
    void SetSize(int nNewSize, int nGrowBy = -1);

    void FreeExtra() { Reallocate(m_nSize); }
    // The order matters: SetSize(0) destroys the elements, and Reallocate(0) then only has raw
    // memory to release.
    void RemoveAll() { SetSize(0); Reallocate(0); }

    TYPE GetAt(int nIndex) const { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { ASSERT(nIndex >= 0 && nIndex < m_nSize); m_pData[nIndex] = newElement; }
    TYPE& ElementAt(int nIndex) { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    const TYPE& ElementAt(int nIndex) const { ASSERT(nIndex >= 0 && nIndex < m_nSize); return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    // The new element's index equals the size before the call, so it is saved before SetAtGrow
    // changes m_nSize.
    int Add(ARG_TYPE newElement) { int nIndex = m_nSize; SetAtGrow(nIndex, newElement); return nIndex; }
    int Append(const CArray& src);
    void Copy(const CArray& src);

    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);
    void InsertAt(int nStartIndex, CArray* pNewArray);

protected:
    TYPE* m_pData;
    int m_nSize;
    int m_nMaxSize;
    // Minimum number of slots to add when growing; 0 selects the size-based step in SetSize.
    int m_nGrowBy;

    void Reallocate(int nNewMax);
};

// Changes capacity only and leaves m_nSize alone. The new capacity must cover the live elements,
// and 0 leaves m_pData NULL.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(int nNewMax)
{
    ASSERT(nNewMax >= m_nSize);
    if (nNewMax == m_nMaxSize)
        return;
    TYPE* pNewData = NULL;
    if (nNewMax > 0) {
        pNewData = static_cast<TYPE*>(::operator new(sizeof(TYPE) * (size_t)nNewMax));
        for (int i = 0; i < m_nSize; i++) {
            // Each element is move-constructed into the new block and its old object destroyed,
            // because a raw byte copy would break types that own resources or point into
            // themselves.
            new (pNewData + i) TYPE(static_cast<TYPE&&>(m_pData[i]));
            m_pData[i].~TYPE();
        }
    }
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

// Growing value-initializes the new slots, so plain numbers and pointers start at zero. Shrinking
// destroys the tail but keeps the capacity. A negative nGrowBy, the default, leaves the stored
// growth step unchanged.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize > m_nMaxSize) {
        int nGrow = m_nGrowBy;
        if (nGrow == 0) {
            // The automatic step is an eighth of the size, held between 4 and 1024. A full array
            // of 100 that needs 101 slots gets a step of 12 and a capacity of 112.
            nGrow = m_nSize / 8;
            nGrow = (nGrow < 4) ? 4 : ((nGrow > 1024) ? 1024 : nGrow);
        }
        // A request larger than one growth step gets exactly the size asked for.
        int nNewMax = (nNewSize < m_nMaxSize + nGrow) ? m_nMaxSize + nGrow : nNewSize;
        Reallocate(nNewMax);
    }
    for (int i = m_nSize; i < nNewSize; i++)
        new (m_pData + i) TYPE();
    for (int i = nNewSize; i < m_nSize; i++)
        m_pData[i].~TYPE();
    m_nSize = nNewSize;
}

// Writing past the end extends the array, and slots between the old end and nIndex are
// value-initialized. Growing can free the old block, which would leave a reference argument
// dangling if it were read afterwards.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex >= m_nSize) {
        TYPE copy(newElement);  // the argument may live in this array
        SetSize(nIndex + 1);
        m_pData[nIndex] = static_cast<TYPE&&>(copy);
        return;
    }
    m_pData[nIndex] = newElement;
}

// Returns the index of the first appended element, which is the old size even when src is empty.
template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    ASSERT(this != &src);
    int nOldSize = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    for (int i = 0; i < src.m_nSize; i++)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    for (int i = 0; i < src.m_nSize; i++)
        m_pData[i] = src.m_pData[i];
}

// Inserts nCount copies of one value. An index beyond the end first extends the array, with
// value-initialized elements filling the gap.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    TYPE copy(newElement);  // the argument may live in this array
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        // Runs from the back so that no element is overwritten before it has moved. Inserting 2
        // items at index 1 of [a, b, c] moves c to 4, then b to 2 + 1 = 3, freeing slots 1 and 2.
        for (int i = nOldSize - 1; i >= nIndex; i--)
            m_pData[i + nCount] = static_cast<TYPE&&>(m_pData[i]);
    }
    for (int i = 0; i < nCount; i++)
        m_pData[nIndex + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    // Repeats the range check so that a bad range leaves the array untouched where ASSERT does not
    // stop the call. A count of zero also ends here.
    if (nIndex < 0 || nCount <= 0 || nIndex + nCount > m_nSize)
        return;
    // Closes the gap from the front. Removing 2 at index 1 from [a, b, c, d, e] moves d to 1 and e
    // to 2, and SetSize(3) then destroys the leftover slots 3 and 4.
    for (int i = nIndex + nCount; i < m_nSize; i++)
        m_pData[i - nCount] = static_cast<TYPE&&>(m_pData[i]);
    SetSize(m_nSize - nCount);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, CArray* pNewArray)
{
    ASSERT(pNewArray != NULL && pNewArray != this);
    if (pNewArray->GetSize() > 0) {
        // Opens the whole gap in one shift by inserting copies of the first element; the loop then
        // overwrites them with the real values. Inserting one by one would shift the tail each
        // time.
        InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
        for (int i = 0; i < pNewArray->GetSize(); i++)
            SetAt(nStartIndex + i, pNewArray->GetAt(i));
    }
}

// Doubly linked list in which a POSITION is simply the node's address. It stays valid while other
// nodes come and go, and ends with the removal of its own node. Head and tail are either both NULL
// or both set.
template <class TYPE, class ARG_TYPE>
class CList : public CObject
{
protected:
    // NewNode fills this struct by member order, so reordering the fields would swap the links.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // nBlockSize is accepted but ignored, since nodes are allocated one at a time.
    explicit CList(int nBlockSize = 10) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0) { (void)nBlockSize; }
    ~CList() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { ASSERT(m_pNodeHead != NULL); return m_pNodeHead->data; }
    TYPE GetHead() const { ASSERT(m_pNodeHead != NULL); return m_pNodeHead->data; }
    TYPE& GetTail() { ASSERT(m_pNodeTail != NULL); return m_pNodeTail->data; }
    TYPE GetTail() const { ASSERT(m_pNodeTail != NULL); return m_pNodeTail->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement);
    POSITION AddTail(ARG_TYPE newElement);
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // Advances rPosition before returning the current element, so a caller that saved the old
    // position may remove that node and carry on iterating.
    TYPE& GetNext(POSITION& rPosition) { CNode* p = (CNode*)rPosition; rPosition = (POSITION)p->pNext; return p->data; }
    TYPE GetNext(POSITION& rPosition) const { CNode* p = (CNode*)rPosition; rPosition = (POSITION)p->pNext; return p->data; }
    TYPE& GetPrev(POSITION& rPosition) { CNode* p = (CNode*)rPosition; rPosition = (POSITION)p->pPrev; return p->data; }
    TYPE GetPrev(POSITION& rPosition) const { CNode* p = (CNode*)rPosition; rPosition = (POSITION)p->pPrev; return p->data; }
    TYPE& GetAt(POSITION position) { return ((CNode*)position)->data; }
    TYPE GetAt(POSITION position) const { return ((CNode*)position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ((CNode*)pos)->data = newElement; }
    void RemoveAt(POSITION position);

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    POSITION FindIndex(int nIndex) const;

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;

    CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value)
    {
        CNode* p = new CNode{pNext, pPrev, TYPE(value)};
        m_nCount++;
        return p;
    }
    void FreeNode(CNode* p) { delete p; m_nCount--; }
};

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    ASSERT(m_pNodeHead != NULL);
    CNode* pOld = m_pNodeHead;
    // The value is copied out before FreeNode destroys the node that holds it.
    TYPE ret = pOld->data;
    m_pNodeHead = pOld->pNext;
    if (m_pNodeHead != NULL) m_pNodeHead->pPrev = NULL; else m_pNodeTail = NULL;
    FreeNode(pOld);
    return ret;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    ASSERT(m_pNodeTail != NULL);
    CNode* pOld = m_pNodeTail;
    TYPE ret = pOld->data;
    m_pNodeTail = pOld->pPrev;
    if (m_pNodeTail != NULL) m_pNodeTail->pNext = NULL; else m_pNodeHead = NULL;
    FreeNode(pOld);
    return ret;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement)
{
    CNode* pNew = NewNode(NULL, m_pNodeHead, newElement);
    if (m_pNodeHead != NULL) m_pNodeHead->pPrev = pNew; else m_pNodeTail = pNew;
    m_pNodeHead = pNew;
    return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement)
{
    CNode* pNew = NewNode(m_pNodeTail, NULL, newElement);
    if (m_pNodeTail != NULL) m_pNodeTail->pNext = pNew; else m_pNodeHead = pNew;
    m_pNodeTail = pNew;
    return (POSITION)pNew;
}

// Walks the other list from its tail so that its order survives: putting [1, 2] before [3, 4] adds
// 2, then 1, giving [1, 2, 3, 4]. The elements are copied and pNewList keeps its own.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    POSITION pos = pNewList->GetTailPosition();
    while (pos != NULL)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    POSITION pos = pNewList->GetHeadPosition();
    while (pos != NULL)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    CNode* p = m_pNodeHead;
    while (p != NULL) {
        CNode* pNext = p->pNext;
        delete p;
        p = pNext;
    }
    m_pNodeHead = m_pNodeTail = NULL;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOld = (CNode*)position;
    ASSERT(pOld != NULL);
    // An end node has no neighbour on that side, so the list's own head or tail pointer is updated
    // instead. Removing the sole node takes both branches and leaves both pointers NULL.
    if (pOld == m_pNodeHead) m_pNodeHead = pOld->pNext; else pOld->pPrev->pNext = pOld->pNext;
    if (pOld == m_pNodeTail) m_pNodeTail = pOld->pPrev; else pOld->pNext->pPrev = pOld->pPrev;
    FreeNode(pOld);
}

// A NULL position inserts at the head; InsertAfter treats NULL as the tail.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddHead(newElement);
    CNode* pOld = (CNode*)position;
    CNode* pNew = NewNode(pOld->pPrev, pOld, newElement);
    if (pOld->pPrev != NULL) pOld->pPrev->pNext = pNew; else m_pNodeHead = pNew;
    pOld->pPrev = pNew;
    return (POSITION)pNew;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddTail(newElement);
    CNode* pOld = (CNode*)position;
    CNode* pNew = NewNode(pOld, pOld->pNext, newElement);
    if (pOld->pNext != NULL) pOld->pNext->pPrev = pNew; else m_pNodeTail = pNew;
    pOld->pNext = pNew;
    return (POSITION)pNew;
}

// Linear search that begins after startAfter, so passing back the previous result finds the next
// match. NULL starts at the head.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* p = (startAfter == NULL) ? m_pNodeHead : ((CNode*)startAfter)->pNext;
    for (; p != NULL; p = p->pNext)
        if (CompareElements(&p->data, &searchValue))
            return (POSITION)p;
    return NULL;
}

// Walks from the head, so the cost grows with nIndex. An index out of range returns NULL.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    CNode* p = m_pNodeHead;
    while (nIndex-- > 0)
        p = p->pNext;
    return (POSITION)p;
}

// Hash map with one singly linked chain per bucket. The table is allocated on first insertion and
// does not grow by itself, so for many entries call InitHashTable with a larger size while the map
// is still empty.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
protected:
    struct CAssoc
    {
        CAssoc* pNext;
        // Holds the bucket index, already reduced modulo the table size, not the full hash.
        // GetNextAssoc uses it to resume the bucket scan without hashing the key again.
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10)
        : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0) { (void)nBlockSize; }
    ~CMap() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // When the key is absent, rValue is left untouched and nothing is inserted.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc == NULL)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // The marker stands for "before the first entry"; GetNextAssoc finds the real first entry when
    // it meets it. An empty map gives NULL, so a loop testing for NULL never starts.
    POSITION GetStartPosition() const { return (m_nCount == 0) ? NULL : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    int m_nCount;

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow)
{
    // The map must be empty, because entries hang off the old table and store bucket indexes
    // computed for its size.
    ASSERT(m_nCount == 0 && nHashSize > 0);
    delete[] m_pHashTable;
    m_pHashTable = NULL;
    if (bAllocNow)
        m_pHashTable = new CAssoc*[nHashSize]();
    m_nHashTableSize = nHashSize;
}

// Frees the table along with the entries but keeps m_nHashTableSize, so the next insertion
// allocates a table of the same size.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable != NULL) {
        for (UINT n = 0; n < m_nHashTableSize; n++) {
            CAssoc* p = m_pHashTable[n];
            while (p != NULL) {
                CAssoc* pNext = p->pNext;
                delete p;
                p = pNext;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = NULL;
    }
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHash) const
{
    // The bucket is set even when there is no table or no match, because operator[] needs it to
    // insert.
    nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
    if (m_pHashTable == NULL)
        return NULL;
    for (CAssoc* p = m_pHashTable[nHash]; p != NULL; p = p->pNext)
        if (CompareElements(&p->key, &key))
            return p;
    return NULL;
}

// Inserts a value-initialized entry when the key is missing, so merely reading through it can add
// to the map; Lookup does not. The returned reference holds until that entry is removed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nHash;
    CAssoc* pAssoc = GetAssocAt(key, nHash);
    if (pAssoc == NULL) {
        // Allocating with the current size keeps the nHash computed above valid.
        if (m_pHashTable == NULL)
            InitHashTable(m_nHashTableSize);
        // New entries go to the head of their bucket, which fixes the iteration order.
        pAssoc = new CAssoc{m_pHashTable[nHash], nHash, KEY(key), VALUE()};
        m_pHashTable[nHash] = pAssoc;
        m_nCount++;
    }
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == NULL)
        return FALSE;
    // ppAssocPrev addresses the link that leads to p, either the bucket slot or the previous
    // entry's pNext, so removing the first entry of a chain needs no special case.
    CAssoc** ppAssocPrev = &m_pHashTable[HashKey<ARG_KEY>(key) % m_nHashTableSize];
    for (CAssoc* p = *ppAssocPrev; p != NULL; p = p->pNext) {
        if (CompareElements(&p->key, &key)) {
            *ppAssocPrev = p->pNext;
            delete p;
            m_nCount--;
            return TRUE;
        }
        ppAssocPrev = &p->pNext;
    }
    return FALSE;
}

// Copies out the current entry and moves the position to its successor, which becomes NULL after
// the last one. The successor is found beforehand, so the returned entry may be removed during
// iteration. Order is by bucket, newest first within each.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    ASSERT(m_pHashTable != NULL && rNextPosition != NULL);
    CAssoc* pAssocRet = (CAssoc*)rNextPosition;
    if (pAssocRet == (CAssoc*)BEFORE_START_POSITION) {
        pAssocRet = NULL;
        for (UINT n = 0; n < m_nHashTableSize && pAssocRet == NULL; n++)
            pAssocRet = m_pHashTable[n];
        ASSERT(pAssocRet != NULL);
    }
    CAssoc* pAssocNext = pAssocRet->pNext;
    if (pAssocNext == NULL) {
        // At the end of a chain the scan goes on with the following buckets: after the last entry
        // of bucket 2 it tries 3, 4 and so on until one is not empty.
        for (UINT n = pAssocRet->nHashValue + 1; n < m_nHashTableSize && pAssocNext == NULL; n++)
            pAssocNext = m_pHashTable[n];
    }
    rNextPosition = (POSITION)pAssocNext;
    rKey = pAssocRet->key;
    rValue = pAssocRet->value;
}
