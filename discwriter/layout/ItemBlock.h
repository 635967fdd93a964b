// The clipboard block of layout items ("CDR Item Data"): n records of 2688 bytes, one per
// entry, in pre-order (a folder is followed by its entries). A record's first-child and next
// links name other records of the same block by their byte offset from the block's start,
// 0 ending a chain; every link points forward. A block from the clipboard or a drop is outside
// input: it is checked whole before anything of it is used.
#pragma once

#include <afx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CListData;

#pragma pack(push, 1)
// One entry as it lies in a block (little-endian, the same on 32 and 64 bits).
struct ListDataRecord {
    uint32_t nObjectHeader;      // written 0, ignored when read
    char szPerformer[201];
    char szName[201];
    char szShortName[15];
    uint8_t padding1[3];
    int32_t nIndex;
    int32_t nParentId;
    int32_t nFolderId;
    int32_t nKind;
    uint32_t dwDiscSector;
    uint32_t dwAttributes;       // the source's find data, 320 bytes
    uint32_t ftCreation[2];
    uint32_t ftLastAccess[2];
    uint32_t ftLastWrite[2];
    uint32_t nSizeHigh;
    uint32_t nSizeLow;
    uint32_t dwFindReserved[2];
    char cFileName[260];
    char cAlternateFileName[14];
    uint8_t findPadding[2];
    char szSourcePath[261];
    uint8_t padding2[3];
    int32_t nImageFormat;
    int32_t bConverted;
    int32_t bFlagged;
    int32_t nNameError;
    int32_t nReserved[2];
    int32_t nListItem;
    uint32_t nFolderItem;        // written 0: a tree item means nothing outside its view
    uint32_t nNext;              // offset of the next record of the chain, 0 none
    uint32_t nFirstChild;        // offset of a folder's first entry, 0 none
    uint8_t trackHeader[692];
    uint32_t nImageHead;
    int32_t bHasAudioFormat;
    uint8_t audioFormat[660];
    char szLocalPath[260];
};
#pragma pack(pop)

const size_t kItemRecordSize = 2688;
static_assert(sizeof(ListDataRecord) == kItemRecordSize, "layout item record size");
static_assert(offsetof(ListDataRecord, szPerformer) == 4, "record offset");
static_assert(offsetof(ListDataRecord, szName) == 205, "record offset");
static_assert(offsetof(ListDataRecord, szShortName) == 406, "record offset");
static_assert(offsetof(ListDataRecord, nIndex) == 424, "record offset");
static_assert(offsetof(ListDataRecord, nParentId) == 428, "record offset");
static_assert(offsetof(ListDataRecord, nFolderId) == 432, "record offset");
static_assert(offsetof(ListDataRecord, nKind) == 436, "record offset");
static_assert(offsetof(ListDataRecord, dwDiscSector) == 440, "record offset");
static_assert(offsetof(ListDataRecord, dwAttributes) == 444, "record offset");
static_assert(offsetof(ListDataRecord, nSizeHigh) == 472, "record offset");
static_assert(offsetof(ListDataRecord, nSizeLow) == 476, "record offset");
static_assert(offsetof(ListDataRecord, cFileName) == 488, "record offset");
static_assert(offsetof(ListDataRecord, cAlternateFileName) == 748, "record offset");
static_assert(offsetof(ListDataRecord, szSourcePath) == 764, "record offset");
static_assert(offsetof(ListDataRecord, nImageFormat) == 1028, "record offset");
static_assert(offsetof(ListDataRecord, bConverted) == 1032, "record offset");
static_assert(offsetof(ListDataRecord, bFlagged) == 1036, "record offset");
static_assert(offsetof(ListDataRecord, nNameError) == 1040, "record offset");
static_assert(offsetof(ListDataRecord, nListItem) == 1052, "record offset");
static_assert(offsetof(ListDataRecord, nFolderItem) == 1056, "record offset");
static_assert(offsetof(ListDataRecord, nNext) == 1060, "record offset");
static_assert(offsetof(ListDataRecord, nFirstChild) == 1064, "record offset");
static_assert(offsetof(ListDataRecord, trackHeader) == 1068, "record offset");
static_assert(offsetof(ListDataRecord, nImageHead) == 1760, "record offset");
static_assert(offsetof(ListDataRecord, bHasAudioFormat) == 1764, "record offset");
static_assert(offsetof(ListDataRecord, audioFormat) == 1768, "record offset");
static_assert(offsetof(ListDataRecord, szLocalPath) == 2428, "record offset");

// Limits of an accepted block.
const size_t kMaxItemRecords = 200000;
const int kMaxItemDepth = 64;

// Why a block was refused.
enum ItemBlockFault {
    kBlockOk = 0,
    kBlockEmpty,           // no memory or fewer bytes than one record
    kBlockSize,            // not a whole number of records
    kBlockTooMany,         // more records than an accepted block holds
    kBlockBadLink,         // a link that is not a record of the block in pre-order
    kBlockUnreached,       // records that no chain reaches
    kBlockBadKind,         // an entry kind outside 0-4, or entries below a non-folder
    kBlockUnterminated,    // a text field without its end
    kBlockBadName,         // an empty name, or a file or folder name that is not one path component
    kBlockTooDeep          // folders nested deeper than an accepted block holds
};

// Checks a block whole without changing anything.
ItemBlockFault ValidateItemBlock(const void* pBlock, size_t cbBlock, size_t nMaxRecords = kMaxItemRecords,
                                 int nMaxDepth = kMaxItemDepth);

// Whether a name can be joined onto a folder: not empty, not "." or "..", no separator, no
// drive colon.
BOOL IsSinglePathComponent(const char* pszName);

void ListDataToRecord(const CListData& entry, ListDataRecord& record);
void RecordToListData(const ListDataRecord& record, CListData& entry);

// Entries of a checked block with their chains rebuilt as pointers (m_pNext, m_pFirstChild).
class CItemBlock
{
public:
    CItemBlock() {}
    ~CItemBlock() { Clear(); }
    // Checks and reads the block; on a fault it holds nothing.
    ItemBlockFault Load(const void* pBlock, size_t cbBlock);
    ItemBlockFault Load(HGLOBAL hBlock);
    void Clear();
    CListData* GetFirst() const { return m_entries.empty() ? NULL : m_entries.front(); }
    size_t GetCount() const { return m_entries.size(); }

    // A block of the entries, which stand in pre-order with their chains set as pointers
    // (each link names an entry at or after the one that holds it). NULL without memory.
    static HGLOBAL Build(const std::vector<const CListData*>& entries);

private:
    CItemBlock(const CItemBlock&) = delete;
    CItemBlock& operator=(const CItemBlock&) = delete;
    std::vector<CListData*> m_entries;
};
