/*
 * Converts layout entries to a flat block of records and back. Build writes each entry with
 * ListDataToRecord and turns its pointers into byte offsets. Load goes the other way:
 * ValidateItemBlock walks the entire block first, then the entries are created, and last the
 * offsets become pointers. Load uses links as vector indexes without further checks, so it depends
 * on that validation. CItemBlock owns the entries it creates and deletes them in Clear.
 */
#include <afx.h>

#include "ItemBlock.h"

#include "ListData.h"

namespace {

static_assert(sizeof(WIN32_FIND_DATAA) == 320, "find data size");

template <size_t N>
bool Terminated(const char (&text)[N])
{
    return memchr(text, 0, N) != NULL;
}

// Where a link points: the record number, or SIZE_MAX when it names no record of the block.
size_t LinkTarget(uint32_t nLink, size_t nCount)
{
    // Only a multiple of the record size can be a record start: 5376 is record 2, while 5377 is
    // refused.
    if (nLink % kItemRecordSize != 0)
        return SIZE_MAX;
    size_t nIndex = nLink / kItemRecordSize;
    return nIndex < nCount ? nIndex : SIZE_MAX;
}

ItemBlockFault CheckRecord(const ListDataRecord& r)
{
    // Termination comes first because the name checks below read these arrays as C strings.
    if (!Terminated(r.szPerformer) || !Terminated(r.szName) || !Terminated(r.szShortName) ||
        !Terminated(r.cFileName) || !Terminated(r.cAlternateFileName) || !Terminated(r.szSourcePath) ||
        !Terminated(r.szLocalPath))
        return kBlockUnterminated;
    if (r.nKind < kEntryFolder || r.nKind > kEntryVideo)
        return kBlockBadKind;
    if (r.nFirstChild != 0 && r.nKind != kEntryFolder)
        return kBlockBadKind;
    // Every kind needs a name; the stricter path check below applies to files and folders, and
    // cFileName may be empty.
    if (r.szName[0] == 0)
        return kBlockBadName;
    // Files and folders end up as names of the disc and of copies on this machine.
    if ((r.nKind == kEntryFolder || r.nKind == kEntryFile) &&
        (!IsSinglePathComponent(r.szName) || (r.cFileName[0] != 0 && !IsSinglePathComponent(r.cFileName))))
        return kBlockBadName;
    return kBlockOk;
}

// Walks a chain and the chains below it; every record must be the next one in pre-order.
ItemBlockFault WalkChain(const ListDataRecord* pRecords, size_t nCount, size_t nFirst, int nDepth, int nMaxDepth,
                         size_t& nNext)
{
    size_t nIndex = nFirst;
    for (;;) {
        // nNext is the lowest record not yet visited. Demanding exactly that one means no record
        // is visited twice, so loops, shared children and backward links all end here and the walk
        // must finish.
        if (nIndex != nNext)
            return kBlockBadLink;
        ++nNext;
        const ListDataRecord& r = pRecords[nIndex];
        ItemBlockFault fault = CheckRecord(r);
        if (fault != kBlockOk)
            return fault;
        // Children are walked before the next sibling, which is what pre-order requires. For a
        // folder in record 0 with two entries and a sibling after them, the folder has first child
        // 2688 and next 8064, and record 1 has next 5376.
        if (r.nFirstChild != 0) {
            // The top chain has depth 0, so a limit of 64 allows 64 levels below it. Siblings are
            // handled by the loop, so recursion, and with it stack use, grows with depth and not
            // with the number of records.
            if (nDepth + 1 > nMaxDepth)
                return kBlockTooDeep;
            size_t nChild = LinkTarget(r.nFirstChild, nCount);
            if (nChild == SIZE_MAX)
                return kBlockBadLink;
            fault = WalkChain(pRecords, nCount, nChild, nDepth + 1, nMaxDepth, nNext);
            if (fault != kBlockOk)
                return fault;
        }
        if (r.nNext == 0)
            return kBlockOk;
        nIndex = LinkTarget(r.nNext, nCount);
        if (nIndex == SIZE_MAX)
            return kBlockBadLink;
    }
}

} // namespace

BOOL IsSinglePathComponent(const char* pszName)
{
    if (pszName == NULL || pszName[0] == 0 || strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0)
        return FALSE;
    // CharNextA steps over whole double-byte characters. In some code pages the second byte of a
    // character can equal a backslash, and a bytewise scan would refuse such a name.
    for (const char* p = pszName; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/' || *p == ':')
            return FALSE;
    }
    return TRUE;
}

ItemBlockFault ValidateItemBlock(const void* pBlock, size_t cbBlock, size_t nMaxRecords, int nMaxDepth)
{
    if (pBlock == NULL || cbBlock < kItemRecordSize)
        return kBlockEmpty;
    if (cbBlock % kItemRecordSize != 0)
        return kBlockSize;
    const size_t nCount = cbBlock / kItemRecordSize;
    if (nCount > nMaxRecords)
        return kBlockTooMany;
    size_t nNext = 0;
    ItemBlockFault fault =
        WalkChain(static_cast<const ListDataRecord*>(pBlock), nCount, 0, 0, nMaxDepth, nNext);
    if (fault != kBlockOk)
        return fault;
    // The walk may end cleanly before the last record; the leftover records would belong to no
    // chain, so the block is refused.
    return nNext == nCount ? kBlockOk : kBlockUnreached;
}

void ListDataToRecord(const CListData& e, ListDataRecord& r)
{
    // Clears padding, the object header and both links, so no stray memory contents reach the
    // block. The links stay 0 until Build fills them.
    memset(&r, 0, sizeof(r));
    memcpy(r.szPerformer, e.m_szPerformer, sizeof(r.szPerformer));
    memcpy(r.szName, e.m_szName, sizeof(r.szName));
    memcpy(r.szShortName, e.m_szShortName, sizeof(r.szShortName));
    r.nIndex = e.m_nIndex;
    r.nParentId = e.m_nParentId;
    r.nFolderId = e.m_nFolderId;
    r.nKind = e.m_nKind;
    r.dwDiscSector = e.m_dwDiscSector;
    static_assert(sizeof(e.m_findData) == 320, "find data size");
    // One copy fills every field from dwAttributes up to szSourcePath: offset 444 plus 320 bytes
    // is 764. Reordering the record's fields in between would break it.
    memcpy(&r.dwAttributes, &e.m_findData, sizeof(e.m_findData));
    memcpy(r.szSourcePath, e.m_szSourcePath, sizeof(r.szSourcePath));
    r.nImageFormat = e.m_nImageFormat;
    r.bConverted = e.m_bConverted;
    r.bFlagged = e.m_bFlagged;
    r.nNameError = e.m_nNameError;
    r.nReserved[0] = e.m_nReserved[0];
    r.nReserved[1] = e.m_nReserved[1];
    r.nListItem = e.m_nListItem;
    memcpy(r.trackHeader, e.m_trackHeader, sizeof(r.trackHeader));
    r.nImageHead = e.m_nImageHead;
    r.bHasAudioFormat = e.m_bHasAudioFormat;
    memcpy(r.audioFormat, e.m_audioFormat, sizeof(r.audioFormat));
    memcpy(r.szLocalPath, e.m_szLocalPath, sizeof(r.szLocalPath));
}

// Restores the entry's data but not its ties to the source view: the flag, reserved values, list
// item, tree item and both pointers are reset. The chains have to be rebuilt afterwards, as Load
// does.
void RecordToListData(const ListDataRecord& r, CListData& e)
{
    memcpy(e.m_szPerformer, r.szPerformer, sizeof(r.szPerformer));
    memcpy(e.m_szName, r.szName, sizeof(r.szName));
    memcpy(e.m_szShortName, r.szShortName, sizeof(r.szShortName));
    e.m_nIndex = r.nIndex;
    e.m_nParentId = r.nParentId;
    e.m_nFolderId = r.nFolderId;
    e.m_nKind = r.nKind;
    e.m_dwDiscSector = r.dwDiscSector;
    memcpy(&e.m_findData, &r.dwAttributes, sizeof(e.m_findData));
    memcpy(e.m_szSourcePath, r.szSourcePath, sizeof(r.szSourcePath));
    e.m_nImageFormat = r.nImageFormat;
    e.m_bConverted = r.bConverted;
    e.m_bFlagged = 0;
    e.m_nNameError = r.nNameError;
    e.m_nReserved[0] = e.m_nReserved[1] = 0;
    e.m_nListItem = -1;
    e.m_hFolderItem = NULL;
    e.m_pNext = NULL;
    e.m_pFirstChild = NULL;
    memcpy(e.m_trackHeader, r.trackHeader, sizeof(r.trackHeader));
    e.m_nImageHead = r.nImageHead;
    e.m_bHasAudioFormat = r.bHasAudioFormat;
    memcpy(e.m_audioFormat, r.audioFormat, sizeof(r.audioFormat));
    memcpy(e.m_szLocalPath, r.szLocalPath, sizeof(r.szLocalPath));
}

void CItemBlock::Clear()
{
    for (CListData* pEntry : m_entries)
        delete pEntry;
    m_entries.clear();
}

ItemBlockFault CItemBlock::Load(const void* pBlock, size_t cbBlock)
{
    Clear();
    ItemBlockFault fault = ValidateItemBlock(pBlock, cbBlock);
    if (fault != kBlockOk)
        return fault;
    const ListDataRecord* pRecords = static_cast<const ListDataRecord*>(pBlock);
    const size_t nCount = cbBlock / kItemRecordSize;
    try {
        m_entries.reserve(nCount);
        for (size_t i = 0; i < nCount; ++i) {
            // The capacity is already reserved, so push_back cannot throw and lose the new entry;
            // an exception from new leaves the earlier ones in m_entries for Clear.
            m_entries.push_back(new CListData());
            RecordToListData(pRecords[i], *m_entries.back());
        }
    } catch (...) {
        Clear();
        // Running out of memory is reported with the same code as an empty block.
        return kBlockEmpty;
    }
    // A second pass, because links point forward to entries that the first pass has not created
    // yet.
    for (size_t i = 0; i < nCount; ++i) {
        if (pRecords[i].nNext != 0)
            m_entries[i]->m_pNext = m_entries[pRecords[i].nNext / kItemRecordSize];
        if (pRecords[i].nFirstChild != 0)
            m_entries[i]->m_pFirstChild = m_entries[pRecords[i].nFirstChild / kItemRecordSize];
    }
    return kBlockOk;
}

ItemBlockFault CItemBlock::Load(HGLOBAL hBlock)
{
    // Needed here too, as the early returns below never reach the other Load, and a fault must
    // leave the object empty.
    Clear();
    if (hBlock == NULL)
        return kBlockEmpty;
    const size_t cbBlock = ::GlobalSize(hBlock);
    const void* p = ::GlobalLock(hBlock);
    if (p == NULL)
        return kBlockEmpty;
    ItemBlockFault fault = Load(p, cbBlock);
    ::GlobalUnlock(hBlock);
    return fault;
}

HGLOBAL CItemBlock::Build(const std::vector<const CListData*>& entries)
{
    const size_t nCount = entries.size();
    // The limit also keeps sizes and offsets within 32 bits: 200000 records of 2688 bytes are
    // 537,600,000 bytes.
    if (nCount == 0 || nCount > kMaxItemRecords)
        return NULL;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_DDESHARE | GMEM_FIXED | GMEM_ZEROINIT, nCount * kItemRecordSize);
    if (hBlock == NULL)
        return NULL;
    ListDataRecord* pRecords = static_cast<ListDataRecord*>(::GlobalLock(hBlock));
    // A link becomes the offset of the record it names, searched from the record that holds it.
    auto offsetOf = [&entries, nCount](const CListData* pLinked, size_t nFrom) -> uint32_t {
        // The search starts after the holding entry, so a written link points forward. A pointer
        // to an entry missing from the list becomes 0 and ends the chain there.
        for (size_t j = nFrom; pLinked != NULL && j < nCount; ++j) {
            if (entries[j] == pLinked)
                return (uint32_t)(j * kItemRecordSize);
        }
        return 0;
    };
    for (size_t i = 0; i < nCount; ++i) {
        // Must come before the links are set, since it zeroes the whole record.
        ListDataToRecord(*entries[i], pRecords[i]);
        pRecords[i].nNext = offsetOf(entries[i]->m_pNext, i + 1);
        pRecords[i].nFirstChild = offsetOf(entries[i]->m_pFirstChild, i + 1);
    }
    ::GlobalUnlock(hBlock);
    // The caller receives the handle and with it the duty to free the memory or pass it on.
    return hBlock;
}
