/*
 * Turns the document's layout tree into what the disc engine needs: one manager element per track,
 * and the ISO 9660 and UDF file trees of the data node. The engine calls the two parse-tree
 * callbacks without arguments, so they take the document from the current CBuilderScope, which
 * must be alive while they run. Each callback builds a LayoutIndex for its walk and starts at the
 * data node. The ISO walk finishes a directory before descending and leaves the verdict to the
 * engine's bad-tree state; the UDF walk descends at once and stops at the first failure.
 */
#include "DiscMgrBuilder.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "BuilderScope.h"
#include "OvRecording.h"
#include "PlenarDoc.h"

namespace {

// A folder: readable and searchable by everyone.
const uint32_t kFolderMode = OV_MODE_DIRECTORY | 0555;
const uint32_t kBlockSize = 2048;
const size_t kMaxPath = 259;
const int kMessagePathTooLong = 2254;
const int kMessageNameExists = 2205;
// ISO 9660 sizes are 32-bit: a file of 4 GiB or more would be cut; it refuses the tree instead.
const int kMessageFileTooLarge = 2256;

// A node of kind 1 makes a data track as a data node does.
bool IsDataKind(int nKind)
{
    return nKind == kNodeData || nKind == kNodeData + 1;
}

// The document of the write or image under way, NULL outside one.
CPlenarDoc* ScopeDocument()
{
    const CBuilderScope* pScope = CBuilderScope::Current();
    return pScope != NULL ? pScope->GetDocument() : NULL;
}

// Needs a scope with a document, since the pointer is not tested here; the callbacks test it
// before they start a walk. A setting of zero or less means 8 levels.
int DepthLimit()
{
    int nLimit = ScopeDocument()->State().m_nMaxFolderDepth;
    return nLimit > 0 ? nLimit : 8;
}

// The layout tree's nodes by parent, built once per walk: the document keeps its nodes in one
// list, and a walk asks for the children of every folder.
class LayoutIndex
{
public:
    // The first node with parent id 0 becomes the root. The index holds pointers into the
    // document's list, so it must not outlive the document or a change to its nodes.
    explicit LayoutIndex(const CPlenarDoc& doc) : m_pRoot(NULL)
    {
        for (POSITION pos = doc.m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = doc.m_nodeList.GetNext(pos);
            if (pNode->m_nParentId == 0 && m_pRoot == NULL)
                m_pRoot = pNode;
            else if (pNode->m_nParentId != pNode->m_nId)   // a node below itself would never end
                m_children[pNode->m_nParentId].push_back(pNode);
        }
    }
    // The nodes directly below the node, in layout order.
    const std::vector<CTreeData*>& Children(const CTreeData* pParent) const
    {
        // An empty list with static lifetime lets the function return a reference even when the
        // node has no children or is NULL.
        static const std::vector<CTreeData*> s_none;
        if (pParent == NULL)
            return s_none;
        auto found = m_children.find(pParent->m_nId);
        return found != m_children.end() ? found->second : s_none;
    }
    const std::vector<CTreeData*>& TrackNodes() const { return Children(m_pRoot); }
    bool IsTrackNode(const CTreeData* pNode) const
    {
        return m_pRoot != NULL && pNode->m_nParentId == m_pRoot->m_nId;
    }
    // The first data node.
    const CTreeData* DataNode() const
    {
        for (const CTreeData* pNode : TrackNodes()) {
            if (pNode->m_nKind == kNodeData)
                return pNode;
        }
        return NULL;
    }
    // A folder exists twice, as an entry in its parent's list and as a tree node holding its
    // contents; the entry's m_nFolderId equals the node's m_nId. NULL when no child of pParent has
    // that id.
    const CTreeData* FolderNodeOf(const CTreeData* pParent, const CListData* pEntry) const
    {
        for (const CTreeData* pNode : Children(pParent)) {
            if (pNode->m_nId == pEntry->m_nFolderId)
                return pNode;
        }
        return NULL;
    }

private:
    const CTreeData* m_pRoot;
    std::map<int, std::vector<CTreeData*>> m_children;
};

// Paths are relative to the data node: an empty parent gives "A", not "\A", and the next level
// gives "A\b.txt".
std::string JoinPath(const std::string& parent, const char* pszName)
{
    return parent.empty() ? std::string(pszName) : parent + "\\" + pszName;
}

// An entry without a short name goes under its long name in the primary tree too.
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

// A path table record takes 8 bytes plus the name, padded to an even length. Joliet names use two
// bytes a character and need no padding, while the primary table is counted separately. For "ABC"
// without a short name that is 2 * 3 + 8 = 14 bytes for Joliet and 3 + 8 + 1 = 12 for the primary
// table.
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
    if (pEntry->m_findData.nFileSizeHigh != 0) {
        IsofErrorFile(kMessageFileTooLarge, 0, path.c_str());
        return;
    }
    // A bad name is reported but does not end the function; the file is still added.
    if (!IsoCheckFileName(pEntry->m_szName))
        BadFileName(0, path.c_str());
    const _tagOvStat stat = StatOf(pEntry->m_findData);
    const DWORD nSize = pEntry->m_findData.nFileSizeLow;
    int nFile;
    // An entry with no source path but a disc sector has its data on the disc already: it keeps
    // that sector as its address and is registered with an empty source of size 0.
    if (pEntry->m_szSourcePath[0] == 0 && pEntry->m_dwDiscSector != 0) {
        IsofSrcAddPath("", 0);
        nFile = DBFileAdd(nDir, pEntry->m_szName, pEntry->m_dwDiscSector, nSize, stat.dwTime, stat.dwMode,
                          PrimaryName(pEntry));
    } else {
        // The start address is the volume origin plus the file blocks counted so far, so it has to
        // be read before this file's own blocks are added: origin 1000 with 20 blocks counted
        // gives 1020.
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
void AddIsoDirectory(const LayoutIndex& index, const CTreeData* pNode, const std::string& parentPath, int nDir,
                     int nDepth)
{
    IsofPathMessage(0, parentPath.c_str());
    // The data node comes in with 0 and is level 1. With a limit of 8, a folder found while
    // walking level 7 becomes level 8, and one found in level 8 is refused below.
    ++nDepth;
    DBFileCreate(nDir);
    struct Pending {
        const CListData* pEntry;
        int nDir;
    };
    std::vector<Pending> folders;
    bool bEntries = true;
    // Subfolders got their time and mode from the parent's walk when they were added; the track
    // node has no such parent, so its directory is set here.
    if (index.IsTrackNode(pNode)) {
        if (IsDataKind(pNode->m_nKind)) {
            const _tagOvStat stat = StatOf(pNode->m_findData);
            DBDirSetInfo(nDir, stat.dwTime, pNode->m_nKind == kNodeData ? kFolderMode : stat.dwMode);
        } else {
            bEntries = false;
        }
    }
    for (POSITION pos = bEntries ? pNode->m_entries.GetHeadPosition() : NULL; pos != NULL;) {
        const CListData* pEntry = pNode->m_entries.GetNext(pos);
        const std::string path = JoinPath(parentPath, pEntry->m_szName);
        // A path of 256 characters passes (256 + 3 = 259) and one of 257 is reported. The walk
        // goes on with the entry either way.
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
        // When appending, a folder at the top level may meet a name already in directory 0. The
        // test has to come before the DBFileAdd below, which enters this very name there.
        if (DiscMgrGetAppendMode() && nDir == 0 && DBFileExist(0, pEntry->m_szName) == 1)
            IsofErrorFile(kMessageNameExists, 0, pEntry->m_szName);
        AddPathTableSize(pEntry);
        const _tagOvStat stat = StatOf(pEntry->m_findData);
        // The result is the new directory's number; a negative one drops the folder together with
        // all below it.
        int nNew = DBDirAdd(nDir, pEntry->m_szName, nDepth & 0xFF, PrimaryName(pEntry));
        if (nNew < 0)
            continue;
        DBDirSetInfo(nNew, stat.dwTime, stat.dwMode);
        DBDirSetOwner(nNew, stat.dwOwner1, stat.dwOwner2);
        // The folder is also listed among its parent's files, with its directory number in the
        // place where a file has its start address.
        DBFileAdd(nDir, pEntry->m_szName, static_cast<uint32_t>(nNew), 0, 0, kFolderMode, PrimaryName(pEntry));
        folders.push_back({pEntry, nNew});
    }
    DBFileSave(nDir);
    for (const Pending& folder : folders) {
        // An entry without a tree node stays listed in its parent, but nothing is walked below it.
        const CTreeData* pChild = index.FolderNodeOf(pNode, folder.pEntry);
        if (pChild != NULL)
            AddIsoDirectory(index, pChild, JoinPath(parentPath, folder.pEntry->m_szName), folder.nDir, nDepth);
    }
}

// Adds files and folders alike as elements under pParentElement, and passes a folder's element
// down as the parent for its contents. FALSE from any level ends the whole walk.
BOOL AddUdfDirectory(const LayoutIndex& index, const CTreeData* pNode, void* pParentElement,
                     const std::string& parentPath, int nDepth)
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
        // Unlike the ISO walk, which reports a folder that is too deep and carries on, this one
        // fails, even if the folder is empty.
        if (nDepth >= DepthLimit()) {
            bResult = FALSE;
            break;
        }
        const CTreeData* pChild = index.FolderNodeOf(pNode, pEntry);
        if (pChild == NULL)
            continue;
        bResult = AddUdfDirectory(index, pChild, pElement, path, nDepth);
        if (!bResult)
            break;
        // The walk below has shown its own paths, so this folder's path is shown again.
        if (!parentPath.empty())
            ProgressShowWhere(parentPath.c_str());
    }
    return bResult;
}

// Counts the folder entries on all levels below the node: two folders, one of them holding a
// third, give 3. The guard ends the recursion if parent ids form a loop, as the index leaves out
// just those nodes that are their own parent.
int CountFolders(const LayoutIndex& index, const CTreeData* pNode, int nGuard)
{
    if (pNode == NULL || nGuard > 1024)
        return 0;
    int nCount = 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        const CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (!pEntry->IsFolder())
            continue;
        ++nCount;
        nCount += CountFolders(index, index.FolderNodeOf(pNode, pEntry), nGuard + 1);
    }
    return nCount;
}

} // namespace

// An empty file still takes one block; 2048 bytes take 1 and 2049 take 2. Dividing first avoids
// the overflow that rounding up by addition would hit near 4 GiB.
DWORD FileBlocksOf(DWORD nSize)
{
    if (nSize == 0)
        return 1;
    return nSize / kBlockSize + (nSize % kBlockSize != 0 ? 1 : 0);
}

// A data node gives one element however many entries it has, the other track kinds one per entry:
// a data node followed by an audio node with 12 entries gives 13, in layout order. An audio node
// without entries gives none.
void AddDiscMgrElements()
{
    const CBuilderScope* pScope = CBuilderScope::Current();
    if (pScope == NULL || pScope->GetDocument() == NULL || pScope->GetLayout() == NULL)
        return;
    const LayoutIndex index(*pScope->GetDocument());
    for (const CTreeData* pNode : index.TrackNodes()) {
        int nKind;
        bool bPerEntry = true;
        if (IsDataKind(pNode->m_nKind)) {
            nKind = DMNODE_ISO9660;
            bPerEntry = false;
        } else if (pNode->m_nKind == kNodeAudio) {
            nKind = DMNODE_AUDIO;
        } else if (pNode->m_nKind == kNodeTrackImage) {
            nKind = DMNODE_TRACKIMG;
        } else if (pNode->m_nKind == kNodeVideo) {
            nKind = DMNODE_VIDEO;
        } else {
            continue;
        }
        if (!bPerEntry) {
            DiscMgrAddElement(pScope->GetLayout(), nKind);
            continue;
        }
        for (INT_PTR i = 0; i < pNode->m_entries.GetCount(); ++i)
            DiscMgrAddElement(pScope->GetLayout(), nKind);
    }
}

// No scope is needed yet at this point; the callbacks look it up when the engine calls them.
void SetParseTreeCallbacks()
{
    Iso9660SetParseTreeFn(IsoParseTreeCallback);
    Udf102SetParseTreeFn(UdfParseTreeCallback);
}

int __cdecl IsoParseTreeCallback()
{
    // No exception may pass into the engine that called, so a failed allocation, for example,
    // becomes FALSE.
    try {
        const CPlenarDoc* pDoc = ScopeDocument();
        if (pDoc == NULL)
            return FALSE;
        const LayoutIndex index(*pDoc);
        const CTreeData* pData = index.DataNode();
        if (pData == NULL)
            return FALSE;
        // Directory 0 is the root of the engine's ISO tree. The walk returns nothing, and problems
        // it reports do not stop it, so the result is read from the engine afterwards.
        AddIsoDirectory(index, pData, std::string(), 0, 0);
        return IsofTreeGetBadTree() == 0 ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

int __cdecl UdfParseTreeCallback()
{
    try {
        const CPlenarDoc* pDoc = ScopeDocument();
        if (pDoc == NULL)
            return FALSE;
        const LayoutIndex index(*pDoc);
        const CTreeData* pData = index.DataNode();
        if (pData == NULL)
            return FALSE;
        // The engine's file list serves as the parent of the top-level elements, and the walk's
        // own result is the answer.
        return AddUdfDirectory(index, pData, Udf102GetFileList(), std::string(), 0);
    } catch (...) {
        return FALSE;
    }
}

// The node must belong to the current scope's document, because its folders are looked up there by
// id. Each call indexes the whole document anew; outside a write or image the answer is 0.
int CountSubfolders(const CTreeData* pNode)
{
    const CPlenarDoc* pDoc = ScopeDocument();
    if (pDoc == NULL)
        return 0;
    return CountFolders(LayoutIndex(*pDoc), pNode, 0);
}
