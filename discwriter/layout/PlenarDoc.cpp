// Layout document: construction, new layouts per project type, nodes and entries with their
// sector counts and engine elements.
#include <afxwin.h>

#include "PlenarDoc.h"

#include <algorithm>

#include "LayoutTexts.h"

IMPLEMENT_DYNCREATE(CPlenarDoc, COleServerDoc)

CLayoutAppState* CPlenarDoc::s_pDefaultState = NULL;
CLayoutHost* CPlenarDoc::s_pDefaultHost = NULL;

namespace {

// The first DeleteContents of the run only does the base work.
bool g_bFirstDeleteContents = true;

// Used when no application state was given. The local static is built on the first call and lasts
// until the program ends, so all documents without a state of their own share this one.
CLayoutAppState& DefaultState()
{
    static CLayoutAppState state;
    return state;
}

CLayoutHost& DefaultHost()
{
    static CLayoutHost host;
    return host;
}

// Everything except the attributes and the name is zero, so a made-up folder or track has size 0.
// A NULL name leaves the name empty; a longer one is cut to 259 characters plus the terminator.
void ZeroFindData(WIN32_FIND_DATAA& fd, LPCSTR pszName, DWORD dwAttributes)
{
    memset(&fd, 0, sizeof(fd));
    fd.dwFileAttributes = dwAttributes;
    if (pszName != NULL)
        lstrcpynA(fd.cFileName, pszName, MAX_PATH);
}

// System time is UTC, the same base as the times in find data of real files, so made-up entries
// and files can be compared and shown alike.
void StampNow(WIN32_FIND_DATAA& fd)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    fd.ftCreationTime = fd.ftLastAccessTime = fd.ftLastWriteTime = now;
}

} // namespace

// Dynamic creation calls the constructor without arguments, so the state and host have to be set
// here before the framework creates a document. Documents that exist already keep their pointers.
// Nothing here takes ownership: both objects must outlive the documents that use them.
void CPlenarDoc::SetAppContext(CLayoutAppState* pState, CLayoutHost* pHost)
{
    s_pDefaultState = pState;
    s_pDefaultHost = pHost;
}

CPlenarDoc::CPlenarDoc() : m_nodeList(10)
{
    m_pState = s_pDefaultState != NULL ? s_pDefaultState : &DefaultState();
    m_pHost = s_pDefaultHost != NULL ? s_pDefaultHost : &DefaultHost();
    Construct();
}

CPlenarDoc::CPlenarDoc(CLayoutAppState* pState, CLayoutHost* pHost) : m_nodeList(10)
{
    m_pState = pState != NULL ? pState : &DefaultState();
    m_pHost = pHost != NULL ? pHost : &DefaultHost();
    Construct();
}

// Shared by both constructors, which must have set m_pState and m_pHost first, as the naming state
// and the recorder are taken from them.
void CPlenarDoc::Construct()
{
    GetItemClipboardFormat();
    // The naming state is static in the entry and node classes, so the document constructed last
    // decides the rules for all of them until the state is set again.
    CListData::SetNamingState(m_pState);
    CTreeData::SetNamingState(m_pState);
    m_nImportDirSectors = 0;
    m_bPasting = 0;
    m_bLayoutBuilt = 0;
    m_bDataAdded = m_bAudioAdded = m_bImageAdded = m_bVideoAdded = 0;
    // Node ids start at 1 with the root, so -1 can stand for "no such node".
    m_nDataNodeId = m_nAudioNodeId = m_nImageNodeId = m_nVideoNodeId = -1;
    m_nLastNodeId = 0;
    m_nSelNodeId = m_nDropNodeId = -1;
    m_nDropEffect = 0;
    m_pDataSource = NULL;
    m_nSavedSelNodeId = -1;
    m_pClashEntry = NULL;
    m_nClashAnswer = 0;
    m_pWalkElement = NULL;
    m_nWalkIndex = -1;
    m_bDiscEntryRemoved = 0;
    m_nAddedEntries = 0;
    m_nImportDirSectors = 0;
    m_nUdfItemCount = 0;
    m_dwPartitionStart = m_dwPartitionLength = 0;
    m_pImportEntry = NULL;
    m_bImportAborted = m_nUdfRevision = m_bOwnUdf = m_bBootWarned = 0;
    m_nImportSector = 0;
    m_pNameIndex = NULL;
    m_hLayout = DiscMgrNew();
    if (m_pState->m_nRecorder != OV_NO_RECORDER)
        CdrLoadEject(m_pState->m_nRecorder, 1);
}

CPlenarDoc::~CPlenarDoc()
{
    // FreeAllNodes doesn't touch the engine; the layout handle is closed separately and may
    // already be NULL after DeleteContents.
    FreeAllNodes();
    if (m_hLayout != NULL)
        DiscMgrClose(m_hLayout);
}

void CPlenarDoc::SendHint(LPARAM lHint, CObject* pHint)
{
    UpdateAllViews(NULL, lHint, pHint);
}

// The number travels in the pointer parameter of the hint. A view has to cast it back to an
// integer for these hints and must not dereference it.
void CPlenarDoc::SendHintValue(LPARAM lHint, INT_PTR nValue)
{
    UpdateAllViews(NULL, lHint, reinterpret_cast<CObject*>(nValue));
}

void CPlenarDoc::ApplyThumbnailSettings()
{
    UpdateAllViews(NULL, kHintThumbnails);
}

void CPlenarDoc::StopThumbnail()
{
    UpdateAllViews(NULL, kHintStopThumbnails);
}

// Returns 0 when the document has no tree view, 1 when the tree has no window or no items, and 2
// when it has a root item. The view is found by its class name as text, so renaming that class
// without changing the string would make this return 0.
int CPlenarDoc::GetTreeViewState()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        if (strcmp(pView->GetRuntimeClass()->m_lpszClassName, "CCdrTreeView") == 0) {
            HWND hTree = pView->GetSafeHwnd();
            if (hTree == NULL)
                return 1;
            return ::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0 ? 2 : 1;
        }
    }
    return 0;
}

// Frees memory only: sector counters, engine elements and views stay as they are, so a caller that
// goes on using the document has to reset these itself. DeleteContents goes through
// DeleteNodeEntries instead, which takes each entry out of the counters.
void CPlenarDoc::FreeAllNodes()
{
    while (!m_nodeList.IsEmpty()) {
        CTreeData* pNode = m_nodeList.RemoveHead();
        if (pNode->m_bHasEntries) {
            while (!pNode->m_entries.IsEmpty())
                delete pNode->m_entries.RemoveHead();
        }
        delete pNode;
    }
}

void CPlenarDoc::DeleteContents()
{
    // The flag belongs to the whole run, not to a document. On this first call the layout handle
    // opened by the constructor stays open; later calls close it and leave m_hLayout NULL until a
    // new layout is opened.
    if (g_bFirstDeleteContents) {
        g_bFirstDeleteContents = false;
        CDocument::DeleteContents();
        return;
    }
    // The entries go while the engine layout is still open, because deleting tracks also deletes
    // their elements in it. Closing the handle first would skip that step.
    while (!m_nodeList.IsEmpty()) {
        CTreeData* pNode = m_nodeList.RemoveHead();
        if (pNode->m_bHasEntries)
            DeleteNodeEntries(pNode);
        delete pNode;
    }
    m_bLayoutBuilt = 0;
    if (m_hLayout != NULL) {
        DiscMgrClose(m_hLayout);
        m_hLayout = NULL;
    }
    CDocument::DeleteContents();
}

void CPlenarDoc::ResetMediumInfo()
{
    m_pState->ResetMediumState();
    m_pState->ResetDiscInfo();
    m_pState->ClearTrackInfo();
    UpdateTrackInfo();
    UpdateDiscUsage();
}

// The base call runs DeleteContents, so the old nodes are normally gone when the rest starts. The
// steps after it open a fresh engine layout, zero the counters, restore the saved disc data and
// build the nodes for the current project type.
BOOL CPlenarDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(m_pHost->LoadText(kTxtDiscModified));
    CLayoutAppState& app = *m_pState;
    app.m_nLayoutTrackKind = 0;
    app.m_bAddOnData = FALSE;
    // The handle is still set here when DeleteContents did only its base work; closing it keeps
    // the constructor's layout from leaking.
    if (m_hLayout != NULL)
        DiscMgrClose(m_hLayout);
    m_hLayout = DiscMgrNew();
    if (m_bLayoutBuilt) {
        m_bLayoutBuilt = 0;
        FreeAllNodes();
    }
    app.m_bImportedSession = 0;
    memset(app.m_layoutCounters, 0, sizeof(app.m_layoutCounters));
    app.m_nLayoutSectors = app.m_nDataSectors = app.m_nAudioSectors = app.m_nImageSectors = 0;
    SetModifiedFlag(FALSE);
    if (app.m_bVirtualRecorder) {
        app.ResetDiscInfo();
        app.m_nDiscTrackCount = 0;
    }
    app.m_discInfo = app.m_savedDiscInfo;
    memcpy(app.m_trackInfo, app.m_savedTrackInfo, sizeof(app.m_trackInfo));
    const int nType = app.GetProjectType();
    if (m_pHost->HasFrame()) {
        if (nType == kProjectNone)
            m_pHost->OnProjectTypeChanged(0);
        else if (nType >= kProjectAudio && nType <= kProjectCdExtra && app.m_nCdTextCap == 1) {
            // Mixed projects and discs that aren't blank get 0 whatever m_nWriteCdText says; the
            // other project types in this range pass the stored value on.
            int x = (nType == kProjectMixed || app.GetDiscStatus() != OV_DISC_BLANK) ? 0 : app.m_nWriteCdText;
            DiscMgrSetbCdText(x, app.m_nCdTextFlag1, app.m_nCdTextFlag2);
        }
        UpdateDiscUsage();
    }
    BuildNewLayout();
    ConvertShortNames();
    NormalizeVolumeLabel();
    ValidateVolumeLabel();
    if (app.m_nCdTextCap == 1 && app.GetDiscStatus() == OV_DISC_BLANK)
        TrackTextsChanged();
    // Deleting the old entries may have set the flag and changed the count through DeleteEntry, so
    // both are cleared once the new layout stands.
    m_bDiscEntryRemoved = 0;
    m_nAddedEntries = 0;
    return TRUE;
}

CString CPlenarDoc::MakeTrackLabel(LPCSTR pszVolumeLabel) const
{
    return m_pHost->LoadText(kTxtDataTrack) + " [" + pszVolumeLabel + "]";
}

// Creates the root (id 1, level 0) and one or two track nodes below it. With no project type or
// one out of range it returns early, leaving an empty layout with m_bLayoutBuilt 0 and all node
// ids -1.
void CPlenarDoc::BuildNewLayout()
{
    UseNamingState();
    CLayoutAppState& app = *m_pState;
    m_nDataNodeId = m_nAudioNodeId = m_nImageNodeId = m_nVideoNodeId = -1;
    m_nSelNodeId = m_nDropNodeId = -1;
    DiscMgrSetbEnhancedCD(0);
    m_bLayoutBuilt = 0;
    app.m_nLayoutTrackKind = -1;
    const int nType = app.GetProjectType();
    if (nType == kProjectNone)
        return;

    static const UINT kRootText[] = {0, kTxtRootData, kTxtRootAudio, kTxtRootMixed, kTxtRootCdExtra, kTxtRootVideoCd,
                                     kTxtRootTrackImage};
    // Both tables are indexed by project type, so their order must follow the type values, and the
    // range check below must come before the first use. The -1 entries for the two-track projects
    // mean that no single track kind applies.
    static const int kTrackKind[] = {-1, 0, 1, -1, -1, 3, 2};
    if (nType < 0 || nType > kProjectTrackImage)
        return;
    WIN32_FIND_DATAA fd;
    ZeroFindData(fd, m_pHost->LoadText(kRootText[nType]), 0);
    CTreeData* pRoot = new CTreeData(0, 1, kNodeData, 0, &fd);
    pRoot->m_nChildCount = (nType == kProjectMixed || nType == kProjectCdExtra) ? 2 : 1;
    m_nodeList.AddHead(pRoot);

    // The volume label is set back to the default first, since the node's name is made from it.
    // The node carries the directory attribute because files and folders are put below it.
    auto addData = [&](int nId) {
        lstrcpynA(app.m_szVolumeLabel, app.m_strDefaultVolumeId, kVolumeLabelSize);
        WIN32_FIND_DATAA data;
        ZeroFindData(data, MakeTrackLabel(app.m_szVolumeLabel), FILE_ATTRIBUTE_DIRECTORY);
        StampNow(data);
        m_nodeList.AddTail(new CTreeData(1, nId, kNodeData, 1, &data));
        m_nDataNodeId = nId;
    };
    // Audio, video and track image nodes have neither the directory attribute nor times. The id is
    // also stored in the member passed by reference, so that the track can be found later.
    auto addPlain = [&](int nId, int nKind, LPCSTR pszName, int& nIdOut) {
        WIN32_FIND_DATAA data;
        ZeroFindData(data, pszName, 0);
        m_nodeList.AddTail(new CTreeData(1, nId, nKind, 1, &data));
        nIdOut = nId;
    };
    switch (nType) {
    case kProjectData:
        addData(2);
        break;
    case kProjectAudio:
        addPlain(2, kNodeAudio, "Audio", m_nAudioNodeId);
        break;
    case kProjectMixed:
        addData(2);
        addPlain(3, kNodeAudio, "Audio", m_nAudioNodeId);
        break;
    // The order is the reverse of the mixed project: audio is node 2 and data is node 3.
    case kProjectCdExtra:
        addPlain(2, kNodeAudio, "Audio", m_nAudioNodeId);
        addData(3);
        break;
    case kProjectVideoCd: {
        lstrcpynA(app.m_szVolumeLabel, "VIDEO_CD", kVolumeLabelSize);
        CString strLabel = MakeTrackLabel("VIDEO_CD");
        addPlain(2, kNodeVideo, strLabel, m_nVideoNodeId);
        break;
    }
    case kProjectTrackImage:
        addPlain(2, kNodeTrackImage, "Track Image", m_nImageNodeId);
        break;
    }
    // Node 2 is the first track in every project type, so a mixed project starts with the data
    // track selected and a CD Extra project with the audio track.
    m_nSelNodeId = m_nDropNodeId = 2;
    // This must be the highest id in use, because CreateFolderNode counts up from it: the first
    // folder gets id 3 in a data project and 4 in a mixed one.
    m_nLastNodeId = (nType == kProjectMixed || nType == kProjectCdExtra) ? 3 : 2;
    app.m_nLayoutTrackKind = kTrackKind[nType];
    if (nType == kProjectCdExtra) {
        // A recorder whose capability value lacks bit 4 is switched to write mode 0 for this
        // project type.
        if (app.m_nRecorder != OV_NO_RECORDER && !(CdrGetWriteModeCap(app.m_nRecorder) & 4))
            app.SetWriteMode(0, m_hLayout);
        DiscMgrSetbEnhancedCD(1);
    }
    if (nType == kProjectData || nType == kProjectMixed || nType == kProjectCdExtra) {
        int nStatus = app.GetDiscStatus();
        // The element is added only when the layout has none yet, so the data track isn't entered
        // twice. Three disc status values leave it out here altogether.
        if (nStatus != 3 && nStatus != 5 && nStatus != 6 && DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1) {
            CTreeData* pData = FindNode(m_nDataNodeId);
            AddIsoElement(pData != NULL ? pData->m_szName : app.m_szVolumeLabel);
        }
    }
    // Set only after all nodes are in the list, and before the views are told to read them.
    m_bLayoutBuilt = 1;
    SendHint(kHintNewLayout);
    if (m_pHost->HasFrame())
        m_pHost->OnProjectTypeChanged(nType);
    // Building an empty layout isn't an edit, so closing it straight away shouldn't ask to save.
    SetModifiedFlag(FALSE);
}

// The file is checked before anything is cleared, so a refused file leaves the current layout as
// it was. The base call then empties the document again and reads the file.
BOOL CPlenarDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (!CheckProjectFileBeforeOpen(lpszPathName))
        return FALSE;
    if (m_bLayoutBuilt) {
        m_bLayoutBuilt = 0;
        FreeAllNodes();
        if (m_hLayout != NULL) {
            DiscMgrClose(m_hLayout);
            m_hLayout = NULL;
        }
        // The nodes are already deleted, so the views must drop what they still show of them
        // before loading begins.
        SendHint(kHintClear);
    }
    return CDocument::OnOpenDocument(lpszPathName);
}

// Leaves the document with no nodes, zero counters and an open engine layout. Unlike OnNewDocument
// it builds no nodes: CreateRootNode and AddTrackNode supply the root and the tracks afterwards.
BOOL CPlenarDoc::ResetLayoutForLoad()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(m_pHost->LoadText(kTxtDiscModified));
    CLayoutAppState& app = *m_pState;
    app.m_nLayoutTrackKind = 0;
    if (m_hLayout != NULL)
        DiscMgrClose(m_hLayout);
    m_hLayout = DiscMgrNew();
    if (m_bLayoutBuilt) {
        m_bLayoutBuilt = 0;
        while (!m_nodeList.IsEmpty()) {
            CTreeData* pNode = m_nodeList.RemoveHead();
            if (pNode->m_bHasEntries)
                DeleteNodeEntries(pNode);
            delete pNode;
        }
    }
    FreeAllNodes();
    app.m_nLayoutSectors = app.m_nDataSectors = app.m_nAudioSectors = app.m_nImageSectors = 0;
    app.m_bTooDeep = 0;
    SetModifiedFlag(FALSE);
    if (app.m_bVirtualRecorder) {
        app.ResetDiscInfo();
        app.m_nDiscTrackCount = 0;
    }
    app.m_savedDiscInfo = app.m_discInfo;
    memcpy(app.m_trackInfo, app.m_savedTrackInfo, sizeof(app.m_trackInfo));
    m_nDataNodeId = m_nAudioNodeId = m_nImageNodeId = m_nVideoNodeId = -1;
    m_nSelNodeId = m_nDropNodeId = -1;
    m_nLastNodeId = 0;
    return TRUE;
}

// Makes the root alone, for a layout whose tracks are added one by one with AddTrackNode;
// BuildNewLayout makes both at once. The result is 1 in all cases.
int CPlenarDoc::CreateRootNode()
{
    CLayoutAppState& app = *m_pState;
    const int nType = app.GetProjectType();
    if (m_pHost->HasFrame()) {
        if (nType == kProjectNone)
            m_pHost->OnProjectTypeChanged(0);
        m_pHost->UpdateDiscUsage(app.m_nLayoutSectors, app.m_nCapacitySectors);
    }
    m_nDataNodeId = m_nAudioNodeId = m_nImageNodeId = m_nVideoNodeId = -1;
    m_nSelNodeId = m_nDropNodeId = -1;
    DiscMgrSetbEnhancedCD(0);
    m_bLayoutBuilt = 0;
    CString strLabel;
    switch (nType) {
    case kProjectData:
        app.m_nLayoutTrackKind = 0;
        strLabel = m_pHost->LoadText(kTxtRootData);
        break;
    case kProjectAudio:
        app.m_nLayoutTrackKind = 1;
        strLabel = m_pHost->LoadText(kTxtRootAudio);
        break;
    case kProjectMixed:
        app.m_nLayoutTrackKind = -1;
        strLabel = m_pHost->LoadText(kTxtRootMixed);
        break;
    case kProjectCdExtra:
        app.m_nLayoutTrackKind = -1;
        strLabel = m_pHost->LoadText(kTxtRootCdExtra);
        if (app.m_nRecorder != OV_NO_RECORDER && !(CdrGetWriteModeCap(app.m_nRecorder) & 4))
            app.SetWriteMode(0, m_hLayout);
        DiscMgrSetbEnhancedCD(1);
        break;
    case kProjectVideoCd:
        app.m_nLayoutTrackKind = 3;
        strLabel = m_pHost->LoadText(kTxtRootVideoCd);
        break;
    case kProjectTrackImage:
        app.m_nLayoutTrackKind = 2;
        strLabel = m_pHost->LoadText(kTxtRootTrackImage);
        break;
    default:
        break;
    }
    WIN32_FIND_DATAA fd;
    ZeroFindData(fd, strLabel, 0);
    CTreeData* pRoot = new CTreeData(0, 1, kNodeData, 0, &fd);
    pRoot->m_nChildCount = 1;
    m_nodeList.AddHead(pRoot);
    m_bLayoutBuilt = 1;
    SendHint(kHintNewLayout);
    if (nType != kProjectNone && m_pHost->HasFrame())
        m_pHost->OnProjectTypeChanged(nType);
    SetModifiedFlag(FALSE);
    return 1;
}

// The id is chosen by the caller and remembered as the track of its kind, replacing an earlier
// one. The new node also becomes the selected node and the drop target.
CTreeData* CPlenarDoc::AddTrackNode(int nParentId, int nId, int nKind)
{
    UseNamingState();
    CLayoutAppState& app = *m_pState;
    WIN32_FIND_DATAA fd;
    switch (nKind) {
    case kNodeData:
        app.m_nLayoutTrackKind = 0;
        m_nDataNodeId = nId;
        ZeroFindData(fd, MakeTrackLabel(app.m_szVolumeLabel), FILE_ATTRIBUTE_DIRECTORY);
        StampNow(fd);
        break;
    case kNodeAudio:
        app.m_nLayoutTrackKind = 1;
        m_nAudioNodeId = nId;
        ZeroFindData(fd, "Audio", 0);
        break;
    case kNodeTrackImage:
        app.m_nLayoutTrackKind = 2;
        m_nImageNodeId = nId;
        ZeroFindData(fd, "Track Image", 0);
        break;
    // Any kind other than data, audio and track image ends up here as a video track.
    default:
        app.m_nLayoutTrackKind = 3;
        m_nVideoNodeId = nId;
        ZeroFindData(fd, "Video", 0);
        break;
    }
    CTreeData* pNode = new CTreeData(nParentId, nId, nKind, 1, &fd);
    m_nSelNodeId = m_nDropNodeId = nId;
    m_nodeList.AddTail(pNode);
    ++m_nLastNodeId;
    SendHint(kHintNewLayout);
    SetModifiedFlag();
    return pNode;
}

// Data already on the disc needs no new space and counts 0. Otherwise the size is rounded up to
// whole blocks: with a block of 2048 bytes, 5000 bytes give (5000 + 2047) / 2048 = 3 sectors, and
// an empty file gives 0.
int CPlenarDoc::EntrySectors(const CListData* pEntry, int nBlockKind) const
{
    if (pEntry->m_dwDiscSector != 0)
        return 0;
    ULONGLONG nSize = pEntry->GetSize();
    ULONGLONG nBlock = (ULONGLONG)CLayoutAppState::GetBlockSize(nBlockKind);
    return (int)((nSize + nBlock - 1) / nBlock);
}

// Adds (nSign 1) or takes off (-1) an entry's sectors, with the block size of the kind given.
void CPlenarDoc::CountEntry(const CListData* pEntry, int nSign, int nBlockKindOf)
{
    CLayoutAppState& app = *m_pState;
    // The block size follows the kind passed in, while the counter changed further down follows
    // the entry's own kind.
    int nBlockKind = nBlockKindOf == kEntryAudio ? 1 : (nBlockKindOf == kEntryVideo ? 2 : 0);
    int nSectors = EntrySectors(pEntry, nBlockKind);
    if (pEntry->m_nKind == kEntryVideo) {
        int nVideo = pEntry->m_dwDiscSector != 0 ? 0 : (int)((pEntry->m_findData.nFileSizeLow + 2323ull) / 2324);
        // Outside VCD mode the video count is rounded up to a multiple of 150. A file of 500000
        // bytes takes 216 blocks of 2324 bytes, which become (216 + 149) / 150 * 150 = 300.
        if (!VideoGetVCDMode())
            nVideo = (nVideo + 149) / 150 * 150;
        // A video entry feeds two different figures: the general sector count goes into the layout
        // total, the video count into the image counter. Adding and removing must both come
        // through here so that they cancel out.
        app.m_nLayoutSectors += nSign * nSectors;
        app.m_nImageSectors += nSign * nVideo;
        return;
    }
    app.m_nLayoutSectors += nSign * nSectors;
    switch (pEntry->m_nKind) {
    case kEntryFile:
        app.m_nDataSectors += nSign * nSectors;
        break;
    case kEntryAudio:
        app.m_nAudioSectors += nSign * nSectors;
        break;
    case kEntryTrackImage:
        app.m_nImageSectors += nSign * nSectors;
        break;
    default:
        break;
    }
}

// Creates the entry and counts it, but doesn't put it into the node's list or raise m_nEntryCount;
// the caller does both, usually with PutEntryIntoNode. Returns NULL when memory runs out, with
// nothing counted.
CListData* CPlenarDoc::AddEntry(int nNodeId, int nPosition, const WIN32_FIND_DATAA* pFindData, int nKind,
                                LPCSTR pszSourcePath, DWORD dwDiscSector, LPCSTR pszLocalPath)
{
    UseNamingState();
    CListData* pEntry = NULL;
    try {
        pEntry = new CListData(nNodeId, nPosition, pFindData, nKind, dwDiscSector, pszLocalPath);
    } catch (CMemoryException* e) {
        // MFC throws its exceptions as pointers, and the handler that ends one has to delete it.
        e->Delete();
        return NULL;
    } catch (const std::bad_alloc&) {
        return NULL;
    }
    if (pszSourcePath != NULL)
        lstrcpynA(pEntry->m_szSourcePath, pszSourcePath, kEntrySourceSize);
    CTreeData* pNode = FindNode(nNodeId);
    pEntry->m_hFolderItem = pNode != NULL ? pNode->m_hItem : NULL;
    CountEntry(pEntry, 1, nKind);
    UpdateDiscUsage();
    SetModifiedFlag();
    // Sector 0 marks data that is still to be written. DeleteEntry applies the same test when it
    // counts down.
    if (dwDiscSector == 0)
        ++m_nAddedEntries;
    return pEntry;
}

// Both entries are measured with the block size of the old one's kind. Only the counters change;
// the lists and both objects stay with the caller.
void CPlenarDoc::SwapEntrySectors(CListData* pOld, CListData* pNew)
{
    CountEntry(pOld, -1, pOld->m_nKind);
    CountEntry(pNew, 1, pOld->m_nKind);
    UpdateDiscUsage();
    SetModifiedFlag();
}

OvElement CPlenarDoc::FindTrackElement(int nKind, int nPosition) const
{
    int nIndex = GetElementIndex(nKind, nPosition);
    return nIndex < 0 ? NULL : DiscMgrGetNthElement(m_hLayout, nIndex);
}

// Turns an entry's position in its node into an index in the engine's layout, which doesn't hold
// the tracks already on the disc. With 2 disc tracks and the first audio element at index 1,
// position 3 gives 3 - (2 - 1) = 2. Callers must treat a negative result as "no element".
int CPlenarDoc::GetElementIndex(int nKind, int nPosition) const
{
    int nType = nKind == kEntryAudio ? DMNODE_AUDIO
                                     : (nKind == kEntryTrackImage ? DMNODE_TRACKIMG
                                                                  : (nKind == kEntryVideo ? DMNODE_VIDEO : -1));
    if (nType < 0 || m_hLayout == NULL)
        return -1;
    int nFirst = DiscMgrGetNthFirst(m_hLayout, nType);
    if (nFirst < 0)
        return -1;
    int nIndex = nPosition - (m_pState->m_nDiscTrackCount - nFirst);
    return nIndex;
}

// The caller must have taken the entry out of its node's list already, since the object is freed
// here. NULL is ignored.
void CPlenarDoc::DeleteEntry(CListData* pEntry)
{
    if (pEntry == NULL)
        return;
    // The counters are kept with or without a frame; only the display needs one.
    // An entry takes off exactly what it added: nothing for one whose data is on the disc.
    if (pEntry->m_dwDiscSector != 0)
        m_bDiscEntryRemoved = 1;
    else
        --m_nAddedEntries;
    CountEntry(pEntry, -1, pEntry->m_nKind);
    UpdateDiscUsage();
    if (m_hLayout != NULL && pEntry->m_nKind >= kEntryAudio) {
        // The element is found through m_nIndex, so the entry's index must still match its place
        // among the tracks.
        int nIndex = GetElementIndex(pEntry->m_nKind, pEntry->m_nIndex);
        if (nIndex >= 0)
            DiscMgrDeleteElement(m_hLayout, nIndex);
    }
    // Goes backwards, so that removing an item doesn't shift those still to be tested. An entry
    // left in this list would be a dangling pointer after the delete.
    for (INT_PTR i = m_invalidEntries.GetSize() - 1; i >= 0; --i) {
        if (m_invalidEntries[i] == pEntry)
            m_invalidEntries.RemoveAt(i);
    }
    delete pEntry;
    UpdateTrackInfo();
    SetModifiedFlag();
}

void CPlenarDoc::DeleteNodeEntries(CTreeData* pNode)
{
    if (m_hLayout != NULL && (pNode->m_nKind == kNodeAudio || pNode->m_nKind == kNodeVideo)) {
        int nType = pNode->m_nKind == kNodeAudio ? DMNODE_AUDIO : DMNODE_VIDEO;
        int nIndex;
        // Removing an element moves the later ones, so the first of the type is looked up afresh
        // each time. With all of them gone, GetElementIndex returns -1 for these entries and
        // DeleteEntry leaves the engine alone.
        while ((nIndex = DiscMgrGetNthFirst(m_hLayout, nType)) >= 0) {
            if (nType == DMNODE_VIDEO)
                m_pHost->CleanupTempFiles();
            DiscMgrDeleteElement(m_hLayout, nIndex);
        }
    }
    while (!pNode->m_entries.IsEmpty())
        DeleteEntry(pNode->m_entries.RemoveHead());
    pNode->m_nEntryCount = 0;
}

// Makes each index equal to the place in the list, counted from 0. GetElementIndex relies on this
// for tracks, so the list has to be renumbered after entries are removed or moved.
void CPlenarDoc::RenumberEntries(CTreeData* pNode)
{
    int nIndex = 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;)
        pNode->m_entries.GetNext(pos)->m_nIndex = nIndex++;
}

CTreeData* CPlenarDoc::FindNode(int nId) const
{
    POSITION pos = FindNodePos(nId);
    return pos != NULL ? m_nodeList.GetAt(pos) : NULL;
}

POSITION CPlenarDoc::FindNodePos(int nId) const
{
    // The node just added first: a project or session read adds each node's entries right after it.
    POSITION tail = m_nodeList.GetTailPosition();
    if (tail != NULL && m_nodeList.GetAt(tail)->m_nId == nId)
        return tail;
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        POSITION cur = pos;
        if (m_nodeList.GetNext(pos)->m_nId == nId)
            return cur;
    }
    return NULL;
}

CTreeData* CPlenarDoc::FindNodeByDiscLocation(DWORD dwSector) const
{
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (pNode->m_dwDiscLocation == dwSector)
            return pNode;
    }
    return NULL;
}

// Compares with Libmbsicmp alone and shows no messages, unlike EntryNameExists, so it can be used
// for quiet lookups.
CListData* CPlenarDoc::FindEntryByName(CTreeData* pNode, LPCSTR pszName) const
{
    if (pNode == NULL)
        return NULL;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (Libmbsicmp(pEntry->m_szName, pszName) == 0)
            return pEntry;
    }
    return NULL;
}

int CPlenarDoc::GetTargetNodeKind() const
{
    CTreeData* pNode = FindNode(m_nDropNodeId);
    return pNode != NULL ? pNode->m_nKind : -1;
}

// Adds up the data track itself and every node from level 2 down. Level 1 nodes of other kinds are
// left out, so audio, video and image tracks don't count.
int CPlenarDoc::CountDataEntries() const
{
    int nCount = 0;
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (pNode->m_nId == m_nDataNodeId || pNode->m_nLevel >= 2)
            nCount += pNode->m_nEntryCount;
    }
    return nCount;
}

int CPlenarDoc::GetMaxFolderDepth() const
{
    int nLevel = 0;
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;)
        nLevel = std::max(nLevel, m_nodeList.GetNext(pos)->m_nLevel);
    return nLevel;
}

// Returns 1 on a clash and keeps the entry in m_pClashEntry, where CreateFolder reads it. A
// missing or empty node gives 0.
int CPlenarDoc::EntryNameExists(CTreeData* pNode, LPCSTR pszName, int* pKindOut)
{
    if (pNode == NULL || !pNode->m_bHasEntries)
        return 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (_mbsicmp((const unsigned char*)pEntry->m_szName, (const unsigned char*)pszName) != 0)
            continue;
        // The two comparisons can disagree on some names. Such a pair is reported to the user but
        // not treated as a clash, and the search goes on.
        if (Libmbsicmp(pEntry->m_szName, pszName) != 0) {
            m_pHost->ShowMessage(kTxtNameCompareDiffers, MB_ICONEXCLAMATION);
            continue;
        }
        // While pasting, a match is reported as no clash and m_pClashEntry isn't changed.
        if (m_bPasting)
            return 0;
        m_pClashEntry = pEntry;
        if (pKindOut != NULL)
            *pKindOut = pEntry->m_nKind;
        return 1;
    }
    return 0;
}

// Puts an entry into a node: the first at the head, later tracks appended, data sorted.
void CPlenarDoc::PutEntryIntoNode(CTreeData* pNode, CListData* pEntry, int nMode, BOOL bAppendTracks)
{
    // m_nEntryCount isn't touched here; callers raise it themselves after this call.
    if (!pNode->m_bHasEntries) {
        pNode->m_entries.AddHead(pEntry);
        pNode->m_bHasEntries = 1;
        pEntry->m_nIndex = 0;
    } else if (bAppendTracks) {
        pEntry->m_nIndex = pNode->m_entries.GetCount();
        pNode->m_entries.AddTail(pEntry);
    } else {
        InsertEntrySorted(pNode, pEntry, nMode);
    }
}

// Ties the two halves of a folder together: the node in the tree and the entry in its parent's
// list. Selecting an existing folder in CreateFolder depends on m_nFolderId being set.
void CPlenarDoc::LinkFolderEntry(CTreeData* pNode, CListData* pEntry)
{
    pEntry->m_nFolderId = pNode->m_nId;
    if (pNode->m_szName[0] == 0)
        lstrcpynA(pNode->m_szName, pEntry->m_szName, kEntryNameSize);
}

UINT CPlenarDoc::GetItemClipboardFormat()
{
    // Registered once per run. Windows returns the same number to every process that registers
    // this name.
    static UINT s_nFormat = ::RegisterClipboardFormatA("CDR Item Data");
    return s_nFormat;
}

void CPlenarDoc::ClearItemClipboard(HWND hMainWnd)
{
    // Empties the clipboard only when it holds layout items, so that text or files copied from
    // other programs survive.
    if (!::IsClipboardFormatAvailable(GetItemClipboardFormat()))
        return;
    if (::OpenClipboard(hMainWnd)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

// Makes only the tree half of a folder; the entry in the parent's list is added by the caller. The
// id counter is raised before use, so ids aren't handed out twice.
CTreeData* CPlenarDoc::CreateFolderNode(CTreeData* pParent, const WIN32_FIND_DATAA& findData)
{
    UseNamingState();
    CTreeData* pNode = new CTreeData(pParent->m_nId, ++m_nLastNodeId, kNodeData, pParent->m_nLevel + 1, &findData);
    m_nodeList.AddTail(pNode);
    ++pParent->m_nChildCount;
    SendHint(kHintNodeAdded);
    return pNode;
}

int CPlenarDoc::NewFolder(CTreeData* pParent)
{
    CString strBase = m_pHost->LoadText(kTxtNewFolder);
    CString strName = strBase;
    // Tries the plain name first, then the name with 1, 2 and so on appended until one is free.
    for (int n = 1; EntryNameExists(pParent, strName, NULL); ++n)
        strName.Format("%s%d", (LPCTSTR)strBase, n);
    WIN32_FIND_DATAA fd;
    ZeroFindData(fd, strName, FILE_ATTRIBUTE_DIRECTORY);
    StampNow(fd);
    CTreeData* pNode = CreateFolderNode(pParent, fd);
    CListData* pEntry = AddEntry(pParent->m_nId, pParent->m_nEntryCount, &fd, kEntryFolder, "", 0, "");
    if (pEntry == NULL)
        return 0;
    LinkFolderEntry(pNode, pEntry);
    SendHint(kHintFolderRenamed, pEntry);
    PutEntryIntoNode(pParent, pEntry, 0, FALSE);
    ++pParent->m_nEntryCount;
    SendHintValue(kHintSelectNode, pParent->m_nId);
    SendHint(kHintEntryAdded, pEntry);
    SendHint(kHintRefreshList);
    SetModifiedFlag();
    return 0;
}

int CPlenarDoc::CreateFolder(CTreeData* pParent, LPCSTR pszName, BOOL bSelectExisting)
{
    if (EntryNameExists(pParent, pszName, NULL)) {
        if (!bSelectExisting)
            return -1;
        // m_pClashEntry was set by the EntryNameExists call just above, so it is valid only on
        // this path.
        SendHintValue(kHintSelectNode, m_pClashEntry->m_nFolderId);
        return 0;
    }
    WIN32_FIND_DATAA fd;
    ZeroFindData(fd, pszName, FILE_ATTRIBUTE_DIRECTORY);
    StampNow(fd);
    CTreeData* pNode = CreateFolderNode(pParent, fd);
    CListData* pEntry = AddEntry(pParent->m_nId, pParent->m_nEntryCount, &fd, kEntryFolder, "", 0, "");
    if (pEntry == NULL)
        return -1;
    LinkFolderEntry(pNode, pEntry);
    SendHint(kHintFolderRenamed, pEntry);
    PutEntryIntoNode(pParent, pEntry, 0, FALSE);
    ++pParent->m_nEntryCount;
    SendHintValue(kHintSelectNode, pNode->m_nId);
    SetModifiedFlag();
    return 0;
}

// Returns 0 for no clash, 1 to go on and 2 to leave the folder out. After 1 the caller must look
// at pNewName: if it was filled, the folder gets that name, otherwise its contents go into
// *ppClash. pSkip keeps an entry from clashing with itself.
int CPlenarDoc::CheckFolderNameClash(CTreeData* pNode, LPCSTR pszName, CListData* pSkip, CListData** ppClash,
                                     CString* pNewName)
{
    if (pNode == NULL || !pNode->m_bHasEntries)
        return 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (pEntry == pSkip ||
            _mbsicmp((const unsigned char*)pEntry->m_szName, (const unsigned char*)pszName) != 0)
            continue;
        if (Libmbsicmp(pEntry->m_szName, pszName) != 0) {
            m_pHost->ShowMessage(kTxtNameCompareDiffers, MB_ICONEXCLAMATION);
            continue;
        }
        // A folder can't be merged into a file, so this case ends without asking for a name.
        if (pEntry->m_nKind != kEntryFolder) {
            m_pHost->ShowMessage(kTxtFileFolderClash, MB_OK);
            return 2;
        }
        if (ppClash != NULL)
            *ppClash = pEntry;
        if (m_pState->m_bReplaceAll)
            return 1;
        // The name dialog: the same name goes into the existing folder, another one is the
        // folder's new name, Cancel leaves the folder out.
        MessageBeep(MB_OK);
        CString strAsked = pszName;
        if (m_pHost->AskNewName(strAsked, kEntryFolder) != IDOK)
            return 2;
        // A change of letter case alone counts as the same name, and an empty answer does too;
        // both lead into the existing folder.
        if (pNewName != NULL && !strAsked.IsEmpty() && strAsked.CompareNoCase(pszName) != 0)
            *pNewName = strAsked;
        return 1;
    }
    return 0;
}

// Moves an entry to its sorted place, for instance after its name changed. It is taken out first
// so that it isn't compared with itself or listed twice; an entry not yet in the list is simply
// inserted.
int CPlenarDoc::ResortEntry(CTreeData* pNode, CListData* pEntry)
{
    POSITION pos = pNode->m_entries.Find(pEntry);
    if (pos != NULL)
        pNode->m_entries.RemoveAt(pos);
    // A sole entry needs no sorting and gets index 0.
    if (pNode->m_entries.IsEmpty()) {
        pNode->m_entries.AddHead(pEntry);
        pNode->m_bHasEntries = 1;
        pEntry->m_nIndex = 0;
        return 0;
    }
    return InsertEntrySorted(pNode, pEntry, 0);
}

// The views are notified before the base class deals with the border space of the in-place window.
void CPlenarDoc::OnResizeBorder(LPCRECT lpRectBorder, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL bFrame)
{
    UpdateAllViews(NULL, kHintNone);
    COleServerDoc::OnResizeBorder(lpRectBorder, lpUIWindow, bFrame);
}
