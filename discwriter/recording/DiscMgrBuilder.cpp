#include "DiscMgrBuilder.h"

#include <string.h>

#include <string>
#include <vector>

#include "OvRecording.h"
#include "PlenarDoc.h"

namespace {

OvDiscLayout g_hLayout = NULL;
CPlenarDoc* g_pDoc = NULL;

const uint32_t kFolderMode = 0x416D;
const uint32_t kBlockSize = 2048;
const size_t kMaxPath = 259;
const int kMessagePathTooLong = 2254;
const int kMessageNameExists = 2205;

int DepthLimit()
{
    int nLimit = g_pDoc->State().m_nMaxFolderDepth;
    return nLimit > 0 ? nLimit : 8;
}

const CTreeData* RootNode()
{
    for (POSITION pos = g_pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
        const CTreeData* pNode = g_pDoc->m_nodeList.GetNext(pos);
        if (pNode->m_nParentId == 0)
            return pNode;
    }
    return NULL;
}

// The nodes directly below the node, in layout order.
std::vector<CTreeData*> ChildNodes(const CTreeData* pParent)
{
    std::vector<CTreeData*> children;
    if (pParent == NULL)
        return children;
    for (POSITION pos = g_pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = g_pDoc->m_nodeList.GetNext(pos);
        if (pNode != pParent && pNode->m_nParentId == pParent->m_nId)
            children.push_back(pNode);
    }
    return children;
}

bool IsTrackNode(const CTreeData* pNode)
{
    const CTreeData* pRoot = RootNode();
    return pRoot != NULL && pNode->m_nParentId == pRoot->m_nId;
}

// The first track node of type 0.
CTreeData* DataNode()
{
    if (g_pDoc == NULL)
        return NULL;
    for (CTreeData* pNode : ChildNodes(RootNode())) {
        if (pNode->m_nKind == 0)
            return pNode;
    }
    return NULL;
}

CTreeData* FolderNodeOf(const CTreeData* pParent, const CListData* pEntry)
{
    for (CTreeData* pNode : ChildNodes(pParent)) {
        if (pNode->m_nId == pEntry->m_nFolderId)
            return pNode;
    }
    return NULL;
}

std::string JoinPath(const std::string& parent, const char* pszName)
{
    return parent.empty() ? std::string(pszName) : parent + "\\" + pszName;
}

const char* PrimaryName(const CListData* pEntry)
{
    return pEntry->m_szShortName[0] != 0 ? pEntry->m_szShortName : pEntry->m_szName;
}

_tagOvStat StatOf(const WIN32_FIND_DATAA& findData)
{
    _tagOvStat stat;
    memset(&stat, 0, sizeof(stat));
    LibConvertFindDataToStat(&findData, &stat);
    return stat;
}

void AddPathTableSize(const CListData* pEntry)
{
    if (IsoGetExtention(OV_ISO_EXTENSION_JOLIET) == 1) {
        IsofAddPathTblSize(2 * LibMbSlen(pEntry->m_szName) + 8);
        int nPrimary = static_cast<int>(strlen(PrimaryName(pEntry)));
        IsofAddPathTblSizePD(nPrimary + 8);
        if (nPrimary % 2 != 0)
            IsofAddPathTblSizePD(1);
    } else {
        int nLength = static_cast<int>(strlen(pEntry->m_szName));
        IsofAddPathTblSize(nLength + 8);
        if (nLength % 2 != 0)
            IsofAddPathTblSize(1);
    }
}

void AddIsoFile(int nDir, const CListData* pEntry, const std::string& path)
{
    if (!IsoCheckFileName(pEntry->m_szName))
        BadFileName(0, path.c_str());
    const _tagOvStat stat = StatOf(pEntry->m_findData);
    const DWORD nSize = pEntry->m_findData.nFileSizeLow;
    int nFile;
    if (pEntry->m_szSourcePath[0] == 0 && pEntry->m_dwDiscSector != 0) {
        IsofSrcAddPath("", 0);
        nFile = DBFileAdd(nDir, pEntry->m_szName, pEntry->m_dwDiscSector, nSize, stat.dwTime, stat.dwMode,
                          PrimaryName(pEntry));
    } else {
        IsofSrcAddPath(pEntry->m_szSourcePath, nSize);
        nFile = DBFileAdd(nDir, pEntry->m_szName,
                          static_cast<uint32_t>(IsofVolumeGetOrigin() + IsofGetFileBlocks()), nSize, stat.dwTime,
                          stat.dwMode, PrimaryName(pEntry));
    }
    DBFileSetOwner(nDir, nFile, stat.dwOwner1, stat.dwOwner2);
    if (pEntry->m_dwDiscSector == 0)
        IsofAddFileBlocks(static_cast<int>(FileBlocksOf(nSize)));
}

// Fills directory nDir from the node; its folders become directories of their own, walked
// after the node's own entries are saved.
void AddIsoDirectory(const CTreeData* pNode, const std::string& parentPath, int nDir, int nDepth)
{
    IsofPathMessage(0, parentPath.c_str());
    ++nDepth;
    DBFileCreate(nDir);
    struct Pending {
        const CListData* pEntry;
        int nDir;
    };
    std::vector<Pending> folders;
    bool bEntries = true;
    if (IsTrackNode(pNode)) {
        if (pNode->m_nKind == 0 || pNode->m_nKind == 1) {
            const _tagOvStat stat = StatOf(pNode->m_findData);
            DBDirSetInfo(nDir, stat.dwTime, pNode->m_nKind == 0 ? kFolderMode : stat.dwMode);
        } else {
            bEntries = false;
        }
    }
    for (POSITION pos = bEntries ? pNode->m_entries.GetHeadPosition() : NULL; pos != NULL;) {
        const CListData* pEntry = pNode->m_entries.GetNext(pos);
        const std::string path = JoinPath(parentPath, pEntry->m_szName);
        if (path.size() + 3 > kMaxPath)
            IsofErrorFile(kMessagePathTooLong, 0, path.c_str());
        if (!pEntry->IsFolder()) {
            AddIsoFile(nDir, pEntry, path);
            continue;
        }
        if (nDepth >= DepthLimit()) {
            TooDeepPath(0, path.c_str());
            continue;
        }
        if (!IsoCheckDirName(pEntry->m_szName))
            BadDirName(0, path.c_str());
        if (DiscMgrGetAppendMode() && nDir == 0 && DBFileExist(0, pEntry->m_szName) == 1)
            IsofErrorFile(kMessageNameExists, 0, pEntry->m_szName);
        AddPathTableSize(pEntry);
        const _tagOvStat stat = StatOf(pEntry->m_findData);
        int nNew = DBDirAdd(nDir, pEntry->m_szName, nDepth & 0xFF, PrimaryName(pEntry));
        if (nNew < 0)
            continue;
        DBDirSetInfo(nNew, stat.dwTime, stat.dwMode);
        DBDirSetOwner(nNew, stat.dwOwner1, stat.dwOwner2);
        DBFileAdd(nDir, pEntry->m_szName, static_cast<uint32_t>(nNew), 0, 0, kFolderMode, PrimaryName(pEntry));
        folders.push_back({pEntry, nNew});
    }
    DBFileSave(nDir);
    for (const Pending& folder : folders) {
        const CTreeData* pChild = FolderNodeOf(pNode, folder.pEntry);
        if (pChild != NULL)
            AddIsoDirectory(pChild, JoinPath(parentPath, folder.pEntry->m_szName), folder.nDir, nDepth);
    }
}

BOOL AddUdfDirectory(const CTreeData* pNode, void* pParentElement, const std::string& parentPath, int nDepth)
{
    ++nDepth;
    if (!parentPath.empty())
        ProgressShowWhere(parentPath.c_str());
    BOOL bResult = TRUE;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        const CListData* pEntry = pNode->m_entries.GetNext(pos);
        _tagOvStat stat = StatOf(pEntry->m_findData);
        const std::string path = JoinPath(parentPath, pEntry->m_szName);
        if (path.size() + 3 > kMaxPath)
            IsofErrorFile(kMessagePathTooLong, 0, path.c_str());
        BYTE work[264];
        LibInvalid(work, 0);
        void* pElement = Udf102AddElement(pParentElement, work, pEntry->m_szSourcePath, pEntry->m_szName, &stat,
                                          pEntry->m_dwDiscSector);
        if (pElement == NULL) {
            bResult = FALSE;
            break;
        }
        if (!pEntry->IsFolder())
            continue;
        if (nDepth >= DepthLimit()) {
            bResult = FALSE;
            break;
        }
        const CTreeData* pChild = FolderNodeOf(pNode, pEntry);
        if (pChild == NULL)
            continue;
        bResult = AddUdfDirectory(pChild, pElement, path, nDepth);
        if (!bResult)
            break;
        if (!parentPath.empty())
            ProgressShowWhere(parentPath.c_str());
    }
    return bResult;
}

int CountFolders(const CTreeData* pNode, int nGuard)
{
    if (pNode == NULL || nGuard > 1024)
        return 0;
    int nCount = 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        const CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (!pEntry->IsFolder())
            continue;
        ++nCount;
        nCount += CountFolders(FolderNodeOf(pNode, pEntry), nGuard + 1);
    }
    return nCount;
}

} // namespace

DWORD FileBlocksOf(DWORD nSize)
{
    if (nSize == 0)
        return 1;
    return nSize / kBlockSize + (nSize % kBlockSize != 0 ? 1 : 0);
}

OvDiscLayout* GetDiscMgrHandlePtr()
{
    return &g_hLayout;
}

void SetDiscMgrHandle(OvDiscLayout hLayout)
{
    g_hLayout = hLayout;
}

void CloseDiscMgrHandle()
{
    if (g_hLayout != NULL) {
        DiscMgrClose(g_hLayout);
        g_hLayout = NULL;
    }
}

void NewDiscMgrHandle()
{
    CloseDiscMgrHandle();
    g_hLayout = DiscMgrNew();
}

void SetBuilderDocument(CPlenarDoc* pDoc)
{
    g_pDoc = pDoc;
}

CPlenarDoc* GetBuilderDocument()
{
    return g_pDoc;
}

void AddDiscMgrElements()
{
    if (g_pDoc == NULL)
        return;
    for (const CTreeData* pNode : ChildNodes(RootNode())) {
        int nKind;
        bool bPerEntry = true;
        switch (pNode->m_nKind) {
        case 0:
        case 1:
            nKind = 4;
            bPerEntry = false;
            break;
        case 2:
            nKind = 8;
            break;
        case 3:
            nKind = 9;
            break;
        case 4:
            nKind = 11;
            break;
        default:
            continue;
        }
        if (!bPerEntry) {
            DiscMgrAddElement(g_hLayout, nKind);
            continue;
        }
        for (INT_PTR i = 0; i < pNode->m_entries.GetCount(); ++i)
            DiscMgrAddElement(g_hLayout, nKind);
    }
}

void SetParseTreeCallbacks()
{
    Iso9660SetParseTreeFn(IsoParseTreeCallback);
    Udf102SetParseTreeFn(UdfParseTreeCallback);
}

int __cdecl IsoParseTreeCallback()
{
    try {
        const CTreeData* pData = DataNode();
        if (pData == NULL)
            return FALSE;
        AddIsoDirectory(pData, std::string(), 0, 0);
        return IsofTreeGetBadTree() == 0 ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

int __cdecl UdfParseTreeCallback()
{
    try {
        const CTreeData* pData = DataNode();
        if (pData == NULL)
            return FALSE;
        return AddUdfDirectory(pData, Udf102GetFileList(), std::string(), 0);
    } catch (...) {
        return FALSE;
    }
}

int CountSubfolders(const CTreeData* pNode)
{
    if (g_pDoc == NULL)
        return 0;
    return CountFolders(pNode, 0);
}
