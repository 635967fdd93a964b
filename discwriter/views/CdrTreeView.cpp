/*
 * Shows the document's layout as a tree and turns the user's actions on it into changes of the
 * document. The nodes belong to the document's list; an item carries its node's pointer as item
 * data and the node keeps the item's handle, so both must change together. News from the document
 * comes in through OnUpdate, which first tries AnswerViewRequest and then ApplyHint. A selection
 * goes the other way: it sets the document's node ids and sends a refresh to the views. The
 * document's m_bLayoutBuilt tells finished trees from half-built ones, and m_hMenuItem names the
 * target of a menu command.
 */
#include <afxcview.h>
#include <afxwin.h>

#include "CdrTreeView.h"

#include <mbstring.h>
#include <shellapi.h>

#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"
#include "OvLayout.h"

HWND CLayoutViewShared::s_hInvalidNameWnd = NULL;
// Written by OnCommand on kCmdSetEditState, as the tree's answer to whether its current item can
// be deleted.
BOOL CLayoutViewShared::s_bEditCommandState = FALSE;
BOOL CLayoutViewShared::s_bHasSelection = FALSE;
BOOL CLayoutViewShared::s_bCdTextFirstBlock = TRUE;

namespace {

// Node pictures come in pairs, the plain one and right after it the selected one, so 4 goes with 5
// and 20 with 21. GetNodeImages relies on this.
const int kTreeImageFolder = 0;
const int kTreeImageFolderOpen = 1;
const int kImageAudio = 4;
const int kImageRoot = 8;
const int kImageTrackImage = 14;
const int kImageTooDeep = 20;
// One more than the highest index in use, the selected picture 21 of the too-deep pair.
const int kImageCount = 22;
const UINT kBitmapNodeImages = 171;
const UINT kIconFolder = 176;
const UINT kIconFolderOpen = 540;
// Limits in characters, set on the label editor; the track limit is tested again for a video
// label, and the Joliet limit is applied by cutting the text after the edit.
const int kFolderLabelLimit = 200;
const int kTrackLabelLimit = 32;
const int kJolietLabelLimit = 16;

// Orders folders by the byte values of their names, so case counts and "B" comes before "a". Nodes
// above level 2, the root and the tracks, compare as equal and get no order from here.
int CALLBACK CompareNodes(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CTreeData* p1 = reinterpret_cast<const CTreeData*>(lParam1);
    const CTreeData* p2 = reinterpret_cast<const CTreeData*>(lParam2);
    if (p1 == NULL || p2 == NULL || p1->m_nLevel < 2 || p2->m_nLevel < 2)
        return 0;
    return _mbscmp((const unsigned char*)p1->m_szName, (const unsigned char*)p2->m_szName);
}

// The layout may be edited in these three states; other values block editing, deleting and pasting
// in this view.
BOOL IsWritableDiscStatus(int nStatus)
{
    return nStatus == 2 || nStatus == 3 || nStatus == 4;
}

} // namespace

// Lets the framework create the view from its runtime class, which needs the constructor without
// arguments.
IMPLEMENT_DYNCREATE(CCdrTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CCdrTreeView, CTreeView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_CHAR()
    ON_WM_KEYUP()
    ON_WM_KEYDOWN()
    ON_WM_DROPFILES()
    ON_WM_CONTEXTMENU()
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelChanging)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
    ON_MESSAGE(WM_TREE_GET_ITEM_PATH, OnGetItemPath)
    ON_MESSAGE(WM_TREE_SELECT_FOLDER, OnSelectFolder)
    ON_MESSAGE(WM_TREE_FIND_AUDIO_ITEM, OnFindAudioItem)
    ON_MESSAGE(WM_TREE_SET_ITEM_TEXT, OnSetItemText)
    ON_MESSAGE(WM_TREE_CAN_DROP, OnCanDrop)
    ON_COMMAND(kCmdDelete, OnDelete)
    ON_COMMAND(kCmdRename, OnRename)
    ON_COMMAND(kCmdNewFolder, OnNewFolder)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(32821, OnNothing)
    ON_COMMAND(kCmdDiscCdText, OnDiscCdText)
END_MESSAGE_MAP()

CCdrTreeView::CCdrTreeView()
    : m_hDropItem(NULL), m_hDragItem(NULL), m_hMenuItem(NULL), m_bAcceptDropFiles(1), m_bEditTitle(1),
      m_bEndingLabelEdit(FALSE)
{
}

CCdrTreeView::~CCdrTreeView()
{
}

BOOL CCdrTreeView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // The pictures need no window, so they are made first and are ready when RebuildTree attaches
    // them.
    BuildImageList();
    return CTreeView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

// Images 0 and 1 are the shell's folder icons, 2 to 21 the node pictures of bitmap 171.
void CCdrTreeView::BuildImageList()
{
    // A list that exists already is kept, so a second call adds no pictures twice.
    if (m_imageList.GetSafeHandle() != NULL)
        return;
    HDC hScreen = ::GetDC(NULL);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(NULL, hScreen);
    // At other colour depths, such as 8 bits, the list takes the format of the screen's own
    // bitmaps.
    UINT nColor = (nBits == 16 || nBits == 24 || nBits == 32) ? ILC_COLOR32 : ILC_COLORDDB;
    m_imageList.Create(16, 16, nColor | ILC_MASK, 0, 8);

    // The shell is asked about a real path, since the call below doesn't pass
    // SHGFI_USEFILEATTRIBUTES; the temporary folder serves as an ordinary folder.
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    HICON hFolder[2] = {NULL, NULL};
    for (int i = 0; i < 2; ++i) {
        SHFILEINFOA info = {};
        UINT nFlags = SHGFI_ICON | SHGFI_SMALLICON | (i == 1 ? SHGFI_OPENICON : 0);
        // If the shell gives no icon, the resource icon is tried and after that the system's
        // application icon, so that the first two places are filled.
        if (::SHGetFileInfoA(szTemp, 0, &info, sizeof(info), nFlags) != 0 && info.hIcon != NULL)
            hFolder[i] = info.hIcon;
        else
            hFolder[i] = (HICON)::LoadImageA(AfxGetResourceHandle(),
                                             MAKEINTRESOURCEA(i == 0 ? kIconFolder : kIconFolderOpen),
                                             IMAGE_ICON, 16, 16, 0);
        if (hFolder[i] == NULL)
            hFolder[i] = ::LoadIcon(NULL, IDI_APPLICATION);
        m_imageList.Add(hFolder[i]);
    }
    CBitmap bitmap;
    // Magenta is the transparent colour of the strip. A picture has the same index in the strip
    // and in the final list, because the loop starts at 2, behind the two folder icons.
    if (bitmap.LoadBitmap(kBitmapNodeImages)) {
        CImageList strip;
        strip.Create(16, 16, nColor | ILC_MASK, 0, 8);
        strip.Add(&bitmap, RGB(255, 0, 255));
        // A short strip ends the loop early. The filling loop below then alternates the folder
        // icons by index: 8 gets the closed folder and 9 the open one, which keeps the pairs
        // right.
        for (int i = 2; i < kImageCount && i < strip.GetImageCount(); ++i) {
            // ExtractIcon makes a new icon that the caller owns; the image list takes a copy, so
            // the icon is destroyed at once.
            HICON hIcon = strip.ExtractIcon(i);
            m_imageList.Add(hIcon);
            ::DestroyIcon(hIcon);
        }
    }
    // Without the library's bitmap every node still shows a folder picture.
    while (m_imageList.GetImageCount() < kImageCount)
        m_imageList.Add(hFolder[m_imageList.GetImageCount() % 2]);
    for (int i = 0; i < 2; ++i)
        ::DestroyIcon(hFolder[i]);
}

int CCdrTreeView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base class goes first because the styles and both kinds of drop registration need a
    // working window. Returning -1 stops the creation of the view.
    if (CTreeView::OnCreate(lpcs) == -1)
        return -1;
    ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS);
    // Two ways in for drops: the OLE target here, and WM_DROPFILES through DragAcceptFiles, which
    // ends in OnDropFiles.
    m_dropTarget.Register(this);
    DragAcceptFiles(TRUE);
    return 0;
}

// The pointer is borrowed from the document's node list and is good only while the node lives. It
// has to be read before the item is deleted, because the item data goes with the item. A NULL item
// gives NULL.
CTreeData* CCdrTreeView::GetItemNode(HTREEITEM hItem) const
{
    if (hItem == NULL)
        return NULL;
    return reinterpret_cast<CTreeData*>(GetTreeCtrl().GetItemData(hItem));
}

// Tells whether the user may change the layout now. The recorder's abilities count only with a
// medium loaded and a recorder chosen; the busy, recording and disc states count in any case.
BOOL CCdrTreeView::CanEditLayout() const
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc == NULL)
        return FALSE;
    const CLayoutAppState& app = pDoc->State();
    if (app.m_bMediumLoaded && app.m_nRecorder != OV_NO_RECORDER) {
        // DVD profiles start at 0x10: a DVD needs a DVD write bit of the recorder, a CD bit 0.
        const int nCaps = CdrGetWriteMediumCap(app.m_nRecorder);
        // The mask 0x1FC covers bits 2 to 8. With nCaps 0x1, a profile of 0x1B gives 0x1 & 0x1FC =
        // 0 and is refused, while a profile of 0x09 passes on bit 0.
        if ((app.m_nMediumProfile >= 0x10 && !(nCaps & 0x1FC)) || (app.m_nMediumProfile < 0x10 && !(nCaps & 0x1)))
            return FALSE;
    }
    return !app.m_bBusy && !app.m_bRecording && IsWritableDiscStatus(app.GetDiscStatus());
}

// Chooses the pictures by level first: the root, then the track by its kind, then folders. The
// choice is made when InsertNode adds the item, so a later change of the depth limit shows after
// the next rebuild.
void CCdrTreeView::GetNodeImages(const CTreeData* pNode, int& nImage, int& nSelected) const
{
    if (pNode->m_nLevel == 0) {
        nImage = kImageRoot;
    } else if (pNode->m_nLevel == 1) {
        switch (pNode->m_nKind) {
        case kNodeAudio:
            nImage = kImageAudio;
            break;
        case kNodeTrackImage:
            nImage = kImageTrackImage;
            break;
        default:
            nImage = kTreeImageFolder;
            break;
        }
    } else {
        // With a limit of 8, a folder at level 8 gets the normal picture and one at level 9 the
        // too-deep pair 20 and 21.
        nImage = pNode->m_nLevel > GetDocument()->State().m_nMaxFolderDepth ? kImageTooDeep : kTreeImageFolder;
    }
    nSelected = nImage + 1;
}

// Adds the item and ties both sides together: the node pointer goes into the item data and the
// handle into the node. The node isn't copied, so it must outlive the item.
HTREEITEM CCdrTreeView::InsertNode(CTreeData* pNode, HTREEITEM hParent, HTREEITEM hAfter)
{
    int nImage, nSelected;
    GetNodeImages(pNode, nImage, nSelected);
    HTREEITEM hItem = GetTreeCtrl().InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                               pNode->m_szName, nImage, nSelected, 0, 0, (LPARAM)pNode,
                                               hParent, hAfter);
    // Other methods read a NULL m_hItem as a node that has no place in the tree and skip it.
    pNode->m_hItem = hItem;
    return hItem;
}

// Gives a node's entries the handle and id of their folder, so that an entry can find its folder
// without a search. Handles change with each rebuild, so this must run again after the items are
// inserted.
void CCdrTreeView::LinkNodeEntries(CTreeData* pNode)
{
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        pEntry->m_hFolderItem = pNode->m_hItem;
        pEntry->m_nParentId = pNode->m_nId;
    }
}

// Compares the deepest folder with the limit, stores the result in the shared state and also
// returns it. It has to run after each change that can add or remove levels.
int CCdrTreeView::UpdateTooDeep()
{
    CPlenarDoc* pDoc = GetDocument();
    CLayoutAppState& app = pDoc->State();
    app.m_bTooDeep = pDoc->GetMaxFolderDepth() > app.m_nMaxFolderDepth ? 1 : 0;
    return app.m_bTooDeep;
}

void CCdrTreeView::ClearTree()
{
    CPlenarDoc* pDoc = GetDocument();
    // This goes first: with the flag down, OnSelChanged ignores the selection changes that
    // deleting the items causes, and no list refresh is sent for a tree that is being taken down.
    pDoc->m_bLayoutBuilt = 0;
    // The handle would point to a deleted item.
    m_hMenuItem = NULL;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM hRoot = tree.GetRootItem();
    if (hRoot != NULL)
        tree.Expand(hRoot, TVE_COLLAPSE);
    // Deletes the items alone; the nodes stay in the document's list.
    tree.DeleteAllItems();
}

// Builds all items from the document's node list, then links the entries, raises the built flag
// and selects the first track. An empty list leaves an empty tree with no selection made.
void CCdrTreeView::RebuildTree()
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    if (tree.GetRootItem() != NULL)
        ClearTree();
    tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    if (pDoc->m_nodeList.IsEmpty())
        return;
    // The head of the list must be the root node; the other items hang below it.
    CTreeData* pRoot = pDoc->m_nodeList.GetHead();
    HTREEITEM hRoot = InsertNode(pRoot, TVI_ROOT, TVI_LAST);
    const int nMaxLevel = pDoc->GetMaxFolderDepth();
    // A child needs its parent's item, and the list may hold nodes in another order. One pass per
    // level makes sure that level 1 is complete before level 2 asks for its parents.
    for (int nLevel = 1; nLevel <= nMaxLevel; ++nLevel) {
        for (POSITION pos = pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = pDoc->m_nodeList.GetNext(pos);
            if (pNode->m_nLevel != nLevel)
                continue;
            CTreeData* pParent = pDoc->FindNode(pNode->m_nParentId);
            if (pParent == NULL || pParent->m_hItem == NULL) {
                // Clears a handle left from an earlier tree. Children of this node then find a
                // parent without an item and are skipped too.
                pNode->m_hItem = NULL;
                continue;
            }
            InsertNode(pNode, pParent->m_hItem, TVI_LAST);
        }
    }
    // A separate pass, because the entries store the handles that the passes above have just made.
    for (POSITION pos = pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = pDoc->m_nodeList.GetNext(pos);
        if (pNode->m_bHasEntries)
            LinkNodeEntries(pNode);
    }
    // Raised only when the items are in place. The selection below then reaches OnSelChanged as a
    // real one, which sets the document's node ids and refreshes the list.
    pDoc->m_bLayoutBuilt = 1;
    tree.Expand(hRoot, TVE_EXPAND);
    HTREEITEM hFirst = tree.GetChildItem(hRoot);
    if (hFirst != NULL)
        tree.SelectItem(hFirst);
    if (UpdateTooDeep())
        pDoc->Host().ShowMessage(kVtxTooDeep, MB_ICONINFORMATION);
}

// Sorts the direct children only, by CompareNodes. It reads m_szName from the nodes and not the
// item text, so a new name must be in the node before the call.
void CCdrTreeView::SortChildren(HTREEITEM hParent)
{
    if (hParent == NULL)
        return;
    TVSORTCB sort = {};
    sort.hParent = hParent;
    sort.lpfnCompare = CompareNodes;
    GetTreeCtrl().SortChildrenCB(&sort);
}

// Sorts a level before walking it; the sorting of deeper levels doesn't disturb the sibling order
// that the loop follows.
void CCdrTreeView::SortRecursive(HTREEITEM hItem)
{
    SortChildren(hItem);
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM hChild = tree.GetChildItem(hItem); hChild != NULL; hChild = tree.GetNextSiblingItem(hChild))
        SortRecursive(hChild);
}

// Looks at direct children and returns the first match, or NULL for none or for a missing
// argument. The flag selects the engine's comparison instead of the runtime's, which ignores case.
HTREEITEM CCdrTreeView::FindChildByLabel(HTREEITEM hParent, LPCSTR pszName, BOOL bEngineCompare) const
{
    if (hParent == NULL || pszName == NULL)
        return NULL;
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM hChild = tree.GetChildItem(hParent); hChild != NULL; hChild = tree.GetNextSiblingItem(hChild)) {
        const CTreeData* pNode = GetItemNode(hChild);
        if (pNode == NULL)
            continue;
        int nCompare = bEngineCompare ? Libmbsicmp(pNode->m_szName, pszName)
                                      : _mbsicmp((const unsigned char*)pNode->m_szName,
                                                 (const unsigned char*)pszName);
        if (nCompare == 0)
            return hChild;
    }
    return NULL;
}

// The text ids don't run in the order of the cases: mixed takes 3451 and CD Extra 3450. A type
// without its own case gets 3452.
CString CCdrTreeView::GetProjectTypeLabel() const
{
    UINT nId;
    switch (GetDocument()->State().GetProjectType()) {
    case kProjectData:
        nId = 3447;
        break;
    case kProjectAudio:
        nId = 3449;
        break;
    case kProjectMixed:
        nId = 3451;
        break;
    case kProjectCdExtra:
        nId = 3450;
        break;
    case kProjectVideoCd:
        nId = 3508;
        break;
    default:
        nId = 3452;
        break;
    }
    return GetDocument()->Host().LoadText(nId);
}

// Builds the path from the node upwards, putting each name in front. For folder B at level 3 in A
// at level 2 it makes "\B" and then "\A\B". The root and track names are left out, so a track node
// gives an empty path.
CString CCdrTreeView::GetNodePath(const CTreeData* pNode, BOOL bShortNames) const
{
    CString strPath;
    const CPlenarDoc* pDoc = GetDocument();
    for (const CTreeData* p = pNode; p != NULL && p->m_nLevel >= 2; p = pDoc->FindNode(p->m_nParentId)) {
        CString strPart = "\\";
        strPart += bShortNames ? p->m_szShortName : p->m_szName;
        strPath = strPart + strPath;
    }
    return strPath;
}

// Handles hints that ask the tree for something or give it a direct order. TRUE means the hint is
// done, so OnUpdate neither passes it to ApplyHint nor repaints. These hints don't wait for
// m_bLayoutBuilt. What pHint really points to, or holds as a number, depends on the hint.
BOOL CCdrTreeView::AnswerViewRequest(LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kHintFocusTree:
        SetFocus();
        return TRUE;
    case kHintSelectFolder:
        OnSelectFolder(reinterpret_cast<WPARAM>(pHint), 0);
        return TRUE;
    case kHintItemPath: {
        CItemPathRequest* pRequest = reinterpret_cast<CItemPathRequest*>(pHint);
        // The caller's buffer gets a terminated text, cut if too long, and an empty one if the
        // item has no node.
        if (pRequest != NULL && pRequest->pszBuffer != NULL && pRequest->nBufferSize > 0) {
            const CTreeData* pNode = GetItemNode(pRequest->hItem);
            lstrcpynA(pRequest->pszBuffer, pNode != NULL ? (LPCSTR)GetNodePath(pNode, FALSE) : "",
                      pRequest->nBufferSize);
        }
        return TRUE;
    }
    case kHintCanDrop:
        OnCanDrop(0, reinterpret_cast<LPARAM>(pHint));
        return TRUE;
    // The answer is the id of the node being dragged, or -1 when no drag from the tree is under
    // way. The sender must pass the address of an int.
    case kHintDragNode:
        if (pHint != NULL) {
            const CTreeData* pNode = GetItemNode(m_hDragItem);
            *reinterpret_cast<int*>(pHint) = pNode != NULL ? pNode->m_nId : -1;
        }
        return TRUE;
    case kHintEndTreeDrag:
        m_hDragItem = NULL;
        return TRUE;
    case kHintFolderEntryRemoved:
        RemoveFolderOfEntry(reinterpret_cast<CListData*>(pHint));
        return TRUE;
    case kHintRemoveNodes:
        RemoveNodes(reinterpret_cast<const CArray<int, int>*>(pHint));
        return TRUE;
    default:
        return FALSE;
    }
}

// Removes the folder node that belongs to an entry, found by id among the children of the entry's
// parent. The entry itself isn't deleted here.
void CCdrTreeView::RemoveFolderOfEntry(const CListData* pEntry)
{
    CTreeData* pParent = pEntry != NULL ? GetDocument()->FindNode(pEntry->m_nParentId) : NULL;
    if (pParent == NULL || pParent->m_hItem == NULL)
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(pParent->m_hItem); h != NULL; h = tree.GetNextSiblingItem(h)) {
        const CTreeData* pNode = GetItemNode(h);
        // pEntry can't be NULL here, because a parent was found through it.
        if (pNode != NULL && pNode->m_nId == pEntry->m_nFolderId) {
            DeleteSubtree(h, TRUE);
            break;
        }
    }
    UpdateTooDeep();
}

// Takes ids and not pointers, and looks each one up afresh. If 7 lies inside 5 and both are
// listed, deleting 5 also frees 7, and a pointer kept for 7 would be dead.
void CCdrTreeView::RemoveNodes(const CArray<int, int>* pIds)
{
    if (pIds == NULL)
        return;
    CPlenarDoc* pDoc = GetDocument();
    for (INT_PTR i = 0; i < pIds->GetSize(); ++i) {
        CTreeData* pNode = pDoc->FindNode(pIds->GetAt(i));
        if (pNode != NULL && pNode->m_hItem != NULL)
            DeleteSubtree(pNode->m_hItem, TRUE);
    }
    UpdateTooDeep();
}

void CCdrTreeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CPlenarDoc* pDoc = GetDocument();
    // A hint can arrive while the view has no window, and the tree calls below need one.
    if (pDoc == NULL || m_hWnd == NULL)
        return;
    if (AnswerViewRequest(lHint, pHint))
        return;
    ApplyHint(lHint, pHint);
    // Whatever changed in the layout may change how the tree's items are drawn.
    Invalidate();
}

void CCdrTreeView::ApplyHint(LPARAM lHint, CObject* pHint)
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    // Clearing and rebuilding come before the test of m_bLayoutBuilt, as they are the two hints
    // that make sense without a built tree.
    if (lHint == kHintClear) {
        ClearTree();
        Invalidate();
        UpdateWindow();
        UpdateTooDeep();
        return;
    }
    if (lHint == kHintNewLayout) {
        RebuildTree();
        return;
    }
    // From here on the hints use item handles of nodes, which are reliable only in a finished
    // tree.
    if (!pDoc->m_bLayoutBuilt)
        return;
    switch (lHint) {
    case kHintNodeAdded: {
        if (pDoc->m_nodeList.IsEmpty())
            break;
        // The new node is taken from the tail of the list, so the sender must append it before it
        // sends the hint, and send one hint per node.
        CTreeData* pNode = pDoc->m_nodeList.GetTail();
        CTreeData* pParent = pDoc->FindNode(pNode->m_nParentId);
        if (pParent == NULL || pParent->m_hItem == NULL)
            break;
        // Tracks go to the end. TVI_SORT places a folder by the control's own text order; the sort
        // after it then sets the order of CompareNodes.
        InsertNode(pNode, pParent->m_hItem, pNode->m_nLevel < 2 ? TVI_LAST : TVI_SORT);
        SortChildren(pParent->m_hItem);
        UpdateTooDeep();
        break;
    }
    case kHintSelectNode: {
        // The hint carries the node's id itself in place of a pointer.
        CTreeData* pNode = pDoc->FindNode((int)(INT_PTR)pHint);
        if (pNode != NULL && pNode->m_hItem != NULL) {
            tree.Expand(pNode->m_hItem, TVE_EXPAND);
            tree.SelectItem(pNode->m_hItem);
        }
        break;
    }
    case kHintNamesConverted: {
        for (POSITION pos = pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = pDoc->m_nodeList.GetNext(pos);
            // Track and root labels stay as they are; folder items take the converted names from
            // their nodes.
            if (pNode->m_nLevel >= 2 && pNode->m_hItem != NULL)
                tree.SetItemText(pNode->m_hItem, pNode->m_szName);
        }
        HTREEITEM hRoot = tree.GetRootItem();
        for (HTREEITEM h = tree.GetChildItem(hRoot); h != NULL; h = tree.GetNextSiblingItem(h)) {
            const CTreeData* pNode = GetItemNode(h);
            if (pNode != NULL && pNode->m_nKind == kNodeData) {
                // New names can change the order at any depth, so the data track is sorted all the
                // way down.
                SortRecursive(h);
                break;
            }
        }
        break;
    }
    case 108: {
        // The hint is the name of a folder directly below the selected item, compared without
        // regard to case. Without a match just the depth is checked again.
        HTREEITEM hChild = FindChildByLabel(tree.GetSelectedItem(), reinterpret_cast<LPCSTR>(pHint), FALSE);
        if (hChild != NULL)
            DeleteSubtree(hChild, TRUE);
        UpdateTooDeep();
        break;
    }
    case kHintProjectTypeChanged: {
        HTREEITEM hRoot = tree.GetRootItem();
        CTreeData* pRoot = GetItemNode(hRoot);
        if (pRoot != NULL) {
            CString strLabel = GetProjectTypeLabel();
            pRoot->SetLabel(strLabel);
            tree.SetItemText(hRoot, strLabel);
        }
        break;
    }
    case kHintFolderRenamed: {
        CListData* pEntry = reinterpret_cast<CListData*>(pHint);
        if (pEntry == NULL || pEntry->m_hFolderItem == NULL)
            break;
        // The entry's m_hFolderItem is the folder that holds it, so the renamed folder is the
        // child there whose id equals m_nFolderId.
        for (HTREEITEM h = tree.GetChildItem(pEntry->m_hFolderItem); h != NULL; h = tree.GetNextSiblingItem(h)) {
            CTreeData* pNode = GetItemNode(h);
            if (pNode == NULL || pNode->m_nId != pEntry->m_nFolderId)
                continue;
            // The node takes the name before the sort, which compares node names.
            lstrcpynA(pNode->m_szName, pEntry->m_szName, sizeof(pNode->m_szName));
            pNode->m_findData = pEntry->m_findData;
            tree.SetItemText(h, pNode->m_szName);
            break;
        }
        SortChildren(pEntry->m_hFolderItem);
        break;
    }
    case kHintRemoveNode:
        DeleteFolderItem(reinterpret_cast<HTREEITEM>(pHint));
        break;
    case kHintOpenChildFolder: {
        HTREEITEM hChild = FindChildByLabel(tree.GetSelectedItem(), reinterpret_cast<LPCSTR>(pHint), TRUE);
        if (hChild != NULL) {
            tree.Expand(hChild, TVE_EXPAND);
            tree.SelectItem(hChild);
        }
        break;
    }
    case kHintBuildPath: {
        CNodePathRequest* pRequest = reinterpret_cast<CNodePathRequest*>(pHint);
        if (pRequest != NULL && pRequest->pszBuffer != NULL && pRequest->nBufferSize > 0)
            lstrcpynA(pRequest->pszBuffer, GetNodePath(pRequest->pNode, pRequest->bShortNames),
                      pRequest->nBufferSize);
        break;
    }
    // The asker gets 1 if a folder is too deep and otherwise 0, from a fresh check.
    case kHintAskViews:
        if (pHint != NULL)
            *reinterpret_cast<int*>(pHint) = UpdateTooDeep();
        break;
    // Selects the node like kHintSelectNode, but doesn't expand it.
    case 118: {
        CTreeData* pNode = pDoc->FindNode((int)(INT_PTR)pHint);
        if (pNode != NULL && pNode->m_hItem != NULL)
            tree.SelectItem(pNode->m_hItem);
        break;
    }
    case kHintRelabelNode: {
        CTreeData* pNode = reinterpret_cast<CTreeData*>(pHint);
        if (pNode != NULL && pNode->m_hItem != NULL)
            tree.SetItemText(pNode->m_hItem, pNode->m_szName);
        break;
    }
    case kHintTrackData:
        UpdateAudioLabel();
        break;
    // Drops a single folder node with its item and leaves entries alone, unlike DeleteSubtree. The
    // node pointer was read above, before the item and its data go.
    case kHintFolderRefused: {
        HTREEITEM hItem = reinterpret_cast<HTREEITEM>(pHint);
        CTreeData* pNode = GetItemNode(hItem);
        if (hItem == NULL || pNode == NULL)
            break;
        if (m_hMenuItem == hItem)
            m_hMenuItem = NULL;
        tree.DeleteItem(hItem);
        // The node leaves the document's list before it is deleted, so that no lookup can return a
        // dead pointer.
        POSITION pos = pDoc->m_nodeList.Find(pNode);
        if (pos != NULL)
            pDoc->m_nodeList.RemoveAt(pos);
        delete pNode;
        break;
    }
    default:
        break;
    }
}

// Finds the entry that stands for a folder in its parent's list. The id is the sure link and is
// tried over the whole list first; the name, without regard to case, is the second way. NULL
// arguments give NULL.
CListData* CCdrTreeView::FindFolderEntry(const CTreeData* pParent, const CTreeData* pNode) const
{
    if (pParent == NULL || pNode == NULL)
        return NULL;
    for (POSITION pos = pParent->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pParent->m_entries.GetNext(pos);
        if (pEntry->IsFolder() && pEntry->m_nFolderId == pNode->m_nId)
            return pEntry;
    }
    for (POSITION pos = pParent->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pParent->m_entries.GetNext(pos);
        if (_mbsicmp((const unsigned char*)pEntry->m_szName, (const unsigned char*)pNode->m_szName) == 0)
            return pEntry;
    }
    return NULL;
}

// Deletes the item with everything below it; each node goes after its entries.
void CCdrTreeView::DeleteSubtree(HTREEITEM hItem, BOOL bDeleteEntries)
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    // The list must not go on showing entries of a node that goes: the selection leaves first.
    for (HTREEITEM h = tree.GetSelectedItem(); h != NULL; h = tree.GetParentItem(h)) {
        // Going up from the selection meets hItem exactly when the selection is that item or lies
        // below it. The parent is then selected while the item still exists.
        if (h == hItem) {
            SelectNodeItem(tree.GetParentItem(hItem));
            break;
        }
    }
    HTREEITEM hChild = tree.GetChildItem(hItem);
    while (hChild != NULL) {
        // The next sibling is fetched first, because the child's handle is gone after the call.
        HTREEITEM hNext = tree.GetNextSiblingItem(hChild);
        DeleteSubtree(hChild, bDeleteEntries);
        hChild = hNext;
    }
    // Read before DeleteItem, which takes the item data away.
    CTreeData* pNode = GetItemNode(hItem);
    if (m_hMenuItem == hItem)
        m_hMenuItem = NULL;
    tree.DeleteItem(hItem);
    if (pNode == NULL)
        return;
    // The entries go while the node that holds them still exists.
    if (bDeleteEntries)
        pDoc->DeleteNodeEntries(pNode);
    // Taken out of the list before the delete, so that FindNode can't come upon freed memory.
    POSITION pos = pDoc->m_nodeList.Find(pNode);
    if (pos != NULL)
        pDoc->m_nodeList.RemoveAt(pos);
    delete pNode;
}

// A folder exists twice, as a node and as an entry in its parent's list. This removes the entry
// first, then the node with everything below it, and marks the document as changed.
void CCdrTreeView::DeleteFolderItem(HTREEITEM hItem)
{
    CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL)
        return;
    CPlenarDoc* pDoc = GetDocument();
    CTreeData* pParent = pDoc->FindNode(pNode->m_nParentId);
    CListData* pEntry = FindFolderEntry(pParent, pNode);
    if (pEntry != NULL) {
        // pParent is valid here: FindFolderEntry returns NULL for a missing parent.
        POSITION pos = pParent->m_entries.Find(pEntry);
        pParent->m_entries.RemoveAt(pos);
        // The count and m_bHasEntries must follow the list; RebuildTree links entries only where
        // the flag is set.
        --pParent->m_nEntryCount;
        if (pParent->m_entries.IsEmpty())
            pParent->m_bHasEntries = 0;
        pDoc->DeleteEntry(pEntry);
        pDoc->RenumberEntries(pParent);
    }
    DeleteSubtree(hItem, TRUE);
    pDoc->SetModifiedFlag();
}

// Selects an item and refreshes the list in any case. The control sends no TVN_SELCHANGED for an
// item that is selected already, so OnSelChanged alone wouldn't be enough.
void CCdrTreeView::SelectNodeItem(HTREEITEM hItem)
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    tree.SelectItem(hItem);
    CTreeData* pNode = GetItemNode(hItem);
    if (pNode != NULL && pDoc->m_bLayoutBuilt) {
        pDoc->m_nSelNodeId = pDoc->m_nDropNodeId = pNode->m_nId;
        pDoc->UpdateAllViews(NULL, kHintRefreshList);
    }
}

// Answers for the menu's target if there is one, otherwise for the selection. Only folders, level
// 2 and below, qualify. The disc status isn't part of this answer; DeleteCommand tests it itself.
BOOL CCdrTreeView::CanDeleteItem()
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (app.m_bLabelEditing || app.m_bBusy || app.m_bRecording || !pDoc->m_bLayoutBuilt)
        return FALSE;
    HTREEITEM hItem = m_hMenuItem != NULL ? m_hMenuItem : GetTreeCtrl().GetSelectedItem();
    const CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL || pNode->m_nLevel < 2) {
        // Forgets a menu target that can't be deleted, so that the next question is about the
        // selection.
        m_hMenuItem = NULL;
        return FALSE;
    }
    return TRUE;
}

void CCdrTreeView::DeleteCommand()
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (app.m_bRecording || app.m_bLabelEditing || app.m_bBusy || !IsWritableDiscStatus(app.GetDiscStatus()))
        return;
    HTREEITEM hItem = m_hMenuItem != NULL ? m_hMenuItem : GetTreeCtrl().GetSelectedItem();
    // The target counts for one command; a later key press must work on the selection again.
    m_hMenuItem = NULL;
    const CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL)
        return;
    if (pNode->m_nLevel < 2) {
        pDoc->Host().ShowMessage(kVtxCannotDeleteTrackNode, MB_ICONEXCLAMATION);
        return;
    }
    // Taken before the deletion, after which hItem no longer names an item.
    HTREEITEM hParent = GetTreeCtrl().GetParentItem(hItem);
    DeleteFolderItem(hItem);
    SelectNodeItem(hParent);
    // Depth, track information and disc usage depend on what is left, so they are updated after
    // the deletion.
    UpdateTooDeep();
    pDoc->UpdateTrackInfo();
    pDoc->UpdateDiscUsage();
}

// Catches two commands before the message map. For kCmdRemoveNodes, lParam points to an array of
// ids, while the base class would take a nonzero lParam for a control's window handle.
BOOL CCdrTreeView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kCmdRemoveNodes:
        RemoveNodes(reinterpret_cast<const CArray<int, int>*>(lParam));
        return TRUE;
    case kCmdSetEditState:
        CLayoutViewShared::s_bEditCommandState = GetTreeCtrl().GetSelectedItem() != NULL && CanDeleteItem();
        return TRUE;
    default:
        return CTreeView::OnCommand(wParam, lParam);
    }
}

void CCdrTreeView::OnDelete()
{
    DeleteCommand();
}

void CCdrTreeView::OnRename()
{
    HTREEITEM hItem = m_hMenuItem != NULL ? m_hMenuItem : GetTreeCtrl().GetSelectedItem();
    m_hMenuItem = NULL;
    // This only starts the editor; OnBeginLabelEdit decides whether the label may be edited.
    if (hItem != NULL)
        GetTreeCtrl().EditLabel(hItem);
}

// Creates a folder below the menu's target or the selection, selects it and opens its label for
// editing. The target must be the data track or a folder in it.
void CCdrTreeView::OnNewFolder()
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (app.m_bLabelEditing || app.m_bBusy || app.m_bRecording)
        return;
    HTREEITEM hItem = m_hMenuItem != NULL ? m_hMenuItem : GetTreeCtrl().GetSelectedItem();
    CTreeData* pParent = GetItemNode(hItem);
    // Folders live in the data track only.
    if (pParent == NULL || pParent->m_nLevel < 1 || pParent->m_nKind != kNodeData)
        return;
    // A changed last id is the sign that NewFolder made a node. That node also needs its item by
    // then, which the kHintNodeAdded branch of ApplyHint provides.
    const int nLastId = pDoc->m_nLastNodeId;
    pDoc->NewFolder(pParent);
    CTreeData* pNode = pDoc->m_nLastNodeId != nLastId ? pDoc->FindNode(pDoc->m_nLastNodeId) : NULL;
    if (pNode == NULL || pNode->m_hItem == NULL)
        return;
    m_hMenuItem = NULL;
    CTreeCtrl& tree = GetTreeCtrl();
    SelectNodeItem(pNode->m_hItem);
    tree.Expand(pNode->m_hItem, TVE_EXPAND);
    tree.EditLabel(pNode->m_hItem);
}

// The caller's buffer must have room for kTreePathSize characters, as no size comes with the
// message. An item without a node gives an empty text.
LRESULT CCdrTreeView::OnGetItemPath(WPARAM wParam, LPARAM lParam)
{
    const CTreeData* pNode = GetItemNode(reinterpret_cast<HTREEITEM>(wParam));
    if (lParam != 0)
        lstrcpynA(reinterpret_cast<char*>(lParam), pNode != NULL ? (LPCSTR)GetNodePath(pNode, FALSE) : "",
                  kTreePathSize);
    return 0;
}

// Serves both the message and kHintSelectFolder. A handle without a node is ignored.
LRESULT CCdrTreeView::OnSelectFolder(WPARAM wParam, LPARAM)
{
    HTREEITEM hItem = reinterpret_cast<HTREEITEM>(wParam);
    if (GetItemNode(hItem) == NULL)
        return 0;
    GetTreeCtrl().Expand(hItem, TVE_EXPAND);
    SelectNodeItem(hItem);
    return 0;
}

// Returns the pointer of the audio track's node, not its item handle, or 0 if there is no such
// track.
LRESULT CCdrTreeView::OnFindAudioItem(WPARAM, LPARAM)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h != NULL; h = tree.GetNextSiblingItem(h)) {
        CTreeData* pNode = GetItemNode(h);
        if (pNode != NULL && pNode->m_nKind == kNodeAudio)
            return reinterpret_cast<LRESULT>(pNode);
    }
    return 0;
}

LRESULT CCdrTreeView::OnSetItemText(WPARAM, LPARAM lParam)
{
    const CTreeData* pNode = reinterpret_cast<const CTreeData*>(lParam);
    if (pNode != NULL && pNode->m_hItem != NULL)
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
    return 0;
}

// A result of 1 refuses the selection. The root can't be selected in a finished tree; while the
// tree is built or cleared the flag is down and nothing is refused.
void CCdrTreeView::OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTREEVIEWA* pTree = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    HTREEITEM hRoot = GetTreeCtrl().GetRootItem();
    *pResult = (pTree->itemNew.hItem != NULL && pTree->itemNew.hItem == hRoot && GetDocument()->m_bLayoutBuilt) ? 1 : 0;
}

void CCdrTreeView::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CPlenarDoc* pDoc = GetDocument();
    // Selections that the control makes during a rebuild or clearing aren't the user's and mustn't
    // reach the document.
    if (!pDoc->m_bLayoutBuilt)
        return;
    const NMTREEVIEWA* pTree = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    const CTreeData* pNode = GetItemNode(pTree->itemNew.hItem);
    if (pNode == NULL)
        return;
    CWaitCursor wait;
    // Both ids move together, so drops go to the node that the list shows.
    pDoc->m_nSelNodeId = pDoc->m_nDropNodeId = pNode->m_nId;
    pDoc->UpdateAllViews(NULL, kHintRefreshList);
}

// Refuses to collapse the root of a finished tree, which would hide all tracks.
void CCdrTreeView::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTREEVIEWA* pTree = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    *pResult = ((pTree->action & TVE_COLLAPSE) && pTree->itemNew.hItem == GetTreeCtrl().GetRootItem() &&
                GetDocument()->m_bLayoutBuilt) ? 1 : 0;
}

void CCdrTreeView::OnItemExpanded(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    Invalidate();
}

// The result starts as 1, which cancels the edit, so each early return refuses it. Only the last
// line allows it, after the editor has its text and limits.
void CCdrTreeView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 1;
    const NMTVDISPINFOA* pInfo = reinterpret_cast<const NMTVDISPINFOA*>(pNMHDR);
    CTreeData* pNode = GetItemNode(pInfo->item.hItem);
    if (pNode == NULL || !CanEditLayout())
        return;
    CEdit* pEdit = GetTreeCtrl().GetEditControl();
    const int nFs = GetDocument()->State().GetFileSystemType();
    // BeginDiscCdTextEdit runs for the audio node alone, and its FALSE refuses the edit just like
    // the fixed labels do.
    if (pNode->m_nLevel == 0 || pNode->m_nKind == kNodeTrackImage ||
        (pNode->m_nKind == kNodeAudio && !BeginDiscCdTextEdit(pInfo->item.hItem, pEdit))) {
        // The root and the track-image node keep their labels.
        MessageBeep(MB_OK);
        return;
    }
    if (pNode->m_nKind == kNodeAudio) {
        // The editor holds the CD-TEXT text (BeginDiscCdTextEdit).
    } else if (pNode->m_nLevel == 1) {
        // Only the part in brackets is edited. In "Data [MYDISC]" the brackets are at 5 and 12, so
        // Mid(6, 6) gives "MYDISC". A label without brackets is edited whole.
        CString strLabel = pNode->m_szName;
        int nOpen = strLabel.Find('[');
        int nClose = strLabel.ReverseFind(']');
        if (nOpen >= 0 && nClose > nOpen)
            strLabel = strLabel.Mid(nOpen + 1, nClose - nOpen - 1);
        // The item shows the short text during the edit; ending it, even by cancelling, puts
        // m_szName back.
        GetTreeCtrl().SetItemText(pInfo->item.hItem, strLabel);
        if (pEdit != NULL) {
            pEdit->SetWindowText(strLabel);
            pEdit->SendMessage(EM_LIMITTEXT, kTrackLabelLimit);
        }
    } else if (pEdit != NULL) {
        pEdit->SendMessage(EM_LIMITTEXT, kFolderLabelLimit);
        // For file systems other than these three, the editor turns letters into capitals while
        // the user types.
        if (nFs != kFsWindows && nFs != kFsJoliet && nFs != kFsUdf)
            pEdit->ModifyStyle(0, ES_UPPERCASE);
    }
    // Blocks deleting and new folders until OnEndLabelEdit clears it.
    GetDocument()->State().m_bLabelEditing = TRUE;
    *pResult = 0;
}

// Takes a new volume label for the video or data track. A label that fails the check is reported
// and replaced by a default one, so the document gets a usable label either way.
void CCdrTreeView::RenameTrackLabel(CTreeData* pNode, CString strText)
{
    CPlenarDoc* pDoc = GetDocument();
    const int nFs = pDoc->State().GetFileSystemType();
    if (pNode->m_nKind == kNodeVideo) {
        strText.MakeUpper();
        // A video label needs 1 to 32 characters and must pass the engine's check of ISO
        // characters.
        if (strText.IsEmpty() || strText.GetLength() > kTrackLabelLimit || !IsoCheckNameIsoChar(strText, 1, 1)) {
            pDoc->Host().ShowMessage(kVtxInvalidVolumeLabel, MB_ICONEXCLAMATION);
            strText = "VIDEO_CD";
        }
        pDoc->SetVideoCdVolumeLabel(strText);
    } else {
        if (nFs != kFsWindows && nFs != kFsUdf)
            strText.MakeUpper();
        if (nFs == kFsJoliet && strText.GetLength() > kJolietLabelLimit) {
            pDoc->Host().ShowMessage(kVtxJolietLabelCut, MB_ICONEXCLAMATION);
            // "HOLIDAYPICTURES2004" has 19 characters and becomes "HOLIDAYPICTURES2". The cut
            // comes before the validity check, which therefore sees the final text.
            strText = strText.Left(kJolietLabelLimit);
        }
        if (!pDoc->IsValidVolumeLabel(strText)) {
            pDoc->Host().ShowMessage(kVtxInvalidVolumeLabel, MB_ICONEXCLAMATION);
            strText = "MYDATA";
        }
        pDoc->SetDataVolumeLabel(strText);
        // If the layout already has an ISO 9660 element, its header holds a label of its own. The
        // header is read, changed in the label field alone and written back, so that both labels
        // agree.
        int nIso = DiscMgrGetNthFirst(pDoc->GetLayout(), DMNODE_ISO9660);
        OvElement pIso = nIso >= 0 ? DiscMgrGetNthElement(pDoc->GetLayout(), nIso) : NULL;
        BYTE header[OV_ISO_HEADER_SIZE];
        if (pIso != NULL && Iso9660GetHeader(pIso, header)) {
            // Cleared first, so that no tail of a longer old label stays behind a shorter new one.
            memset(header + OV_ISO_HEADER_LABEL, 0, kVolumeLabelSize - 1);
            lstrcpynA((char*)header + OV_ISO_HEADER_LABEL, pDoc->State().m_szVolumeLabel, kVolumeLabelSize);
            Iso9660SetHeader(pIso, header);
        }
    }
    // Shows the node's full label again, in place of the bare text that OnBeginLabelEdit put
    // there.
    if (pNode->m_hItem != NULL)
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
    pNode->m_bEdited = 1;
    pDoc->SetModifiedFlag();
}

// Renames a folder in both of its records, the parent's entry and the node. All refusals come
// before the first change, and each of them puts the old name back on the item.
void CCdrTreeView::RenameFolder(CTreeData* pNode, CString strText)
{
    CPlenarDoc* pDoc = GetDocument();
    const int nFs = pDoc->State().GetFileSystemType();
    // Leading spaces stay for these three file systems; trailing ones are removed for all.
    if (nFs != kFsWinNt35 && nFs != kFsWindows && nFs != kFsUdf)
        strText.TrimLeft();
    strText.TrimRight();
    if (strText.IsEmpty() || strText == pNode->m_szName) {
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
        return;
    }
    CTreeData* pParent = pDoc->FindNode(pNode->m_nParentId);
    CListData* pEntry = FindFolderEntry(pParent, pNode);
    // An empty text after this call means that no new name was settled on, and the rename is
    // dropped.
    pDoc->AskNewNameOnClash(pParent, strText, pEntry);
    if (strText.IsEmpty()) {
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
        return;
    }
    if (pEntry != NULL) {
        // The name is tried on a copy, so a refused one leaves the real entry as it was. The
        // copy's m_nNameError then selects the message.
        CListData trial(*pEntry);
        lstrcpynA(trial.m_szName, strText, sizeof(trial.m_szName));
        if (!trial.IsNameValid()) {
            UINT nText = NameFaultText(trial.m_nNameError);
            if (nText != 0)
                pDoc->Host().ShowMessage(nText, MB_ICONEXCLAMATION, " (" + strText + ")");
            GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
            return;
        }
        // The name is held in m_szName and in the find data; both are kept the same, here and in
        // the node below.
        lstrcpynA(pEntry->m_szName, strText, sizeof(pEntry->m_szName));
        lstrcpynA(pEntry->m_findData.cFileName, strText, sizeof(pEntry->m_findData.cFileName));
        pDoc->ResortEntry(pParent, pEntry);
        // The list needs a refresh only if it is showing the folder that holds this entry.
        if (pParent->m_nId == pDoc->m_nSelNodeId)
            pDoc->UpdateAllViews(NULL, kHintRefreshList);
    }
    lstrcpynA(pNode->m_szName, strText, sizeof(pNode->m_szName));
    lstrcpynA(pNode->m_findData.cFileName, strText, sizeof(pNode->m_findData.cFileName));
    GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
    // Sorted after the node has its new name, because CompareNodes reads it from there.
    SortChildren(GetTreeCtrl().GetParentItem(pNode->m_hItem));
    pNode->m_bEdited = 1;
    pDoc->SetModifiedFlag();
}

// Sends the typed text to the method for the node's kind and level. The result stays 0, so the
// control doesn't take the text itself; these methods set the item's label.
void CCdrTreeView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // A message below takes the focus from the editor, and the tree ends the same edit again
    // under it: that second end is dropped, so the user gets one message and the first end,
    // which waits for it, is not left running on a window that may be gone by then.
    if (m_bEndingLabelEdit)
        return;
    m_bEndingLabelEdit = TRUE;
    SetCapture();
    ReleaseCapture();
    CPlenarDoc* pDoc = GetDocument();
    const NMTVDISPINFOA* pInfo = reinterpret_cast<const NMTVDISPINFOA*>(pNMHDR);
    CTreeData* pNode = GetItemNode(pInfo->item.hItem);
    if (pNode != NULL) {
        // The control passes NULL when the edit was cancelled. An empty text counts the same, and
        // the old label returns.
        if (pInfo->item.pszText == NULL || pInfo->item.pszText[0] == 0)
            GetTreeCtrl().SetItemText(pInfo->item.hItem, pNode->m_szName);
        else if (pNode->m_nKind == kNodeAudio)
            EndDiscCdTextEdit(pNode, pInfo->item.pszText);
        else if (pNode->m_nLevel == 1)
            RenameTrackLabel(pNode, pInfo->item.pszText);
        else if (pNode->m_nLevel >= 2)
            RenameFolder(pNode, pInfo->item.pszText);
    }
    // Cleared after the rename, so deleting stays blocked while a message of the rename is open.
    pDoc->State().m_bLabelEditing = FALSE;
    m_bEndingLabelEdit = FALSE;
}

void CCdrTreeView::OnSize(UINT nType, int cx, int cy)
{
    CTreeView::OnSize(nType, cx, cy);
    Invalidate();
}

void CCdrTreeView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB) {
        CPlenarDoc* pDoc = GetDocument();
        // A result of 0 or more means that Shift is up: Tab then moves on to the list, and
        // Shift+Tab to the menu control of the pane.
        if (GetKeyState(VK_SHIFT) >= 0) {
            pDoc->UpdateAllViews(this, kHintFocusList);
        } else if (HWND hControl = FindPaneControl(::GetAncestor(m_hWnd, GA_ROOT), kPaneMenuControl)) {
            ::SetFocus(hControl);
        }
        return;
    }
    if (IsEditCommandChar(nChar))
        return;
    CTreeView::OnChar(nChar, nRepCnt, nFlags);
}

void CCdrTreeView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Sent and not posted, so the command has finished before the next key is handled. The key
    // doesn't reach the tree control.
    if (UINT nCommand = EditCommandOfKey(nChar)) {
        SendMessage(WM_COMMAND, nCommand, 0);
        return;
    }
    CTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCdrTreeView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Delete acts when the key is released. DeleteCommand makes all the tests itself and ignores
    // the key during a label edit.
    if (nChar == VK_DELETE)
        DeleteCommand();
    CTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CCdrTreeView::OnDropFiles(HDROP hDropInfo)
{
    // The handle is released below whether the files were taken or not, so the document must be
    // done with it when its call returns.
    if (m_bAcceptDropFiles == 1)
        GetDocument()->OnDropFiles(hDropInfo);
    ::DragFinish(hDropInfo);
}

// Enables the commands that fit the node. FALSE means that no menu is to be shown, which is so for
// the root and for an item without a node.
BOOL CCdrTreeView::PrepareContextMenu(HTREEITEM hItem, CMenu& popup)
{
    const CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL || pNode->m_nLevel == 0)
        return FALSE;
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    const BOOL bClipboard = ::IsClipboardFormatAvailable(CPlenarDoc::GetItemClipboardFormat());
    auto set = [&popup](UINT nId, BOOL bEnable) { popup.EnableMenuItem(nId, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED)); };
    // In a folder all edit commands depend on the same test; pasting also needs the program's own
    // format on the clipboard.
    if (pNode->m_nLevel >= 2) {
        const BOOL bEdit = CanEditLayout();
        set(kCmdDiscCdText, FALSE);
        static const UINT kEditCommands[] = {ID_EDIT_CUT, ID_EDIT_COPY, kCmdDelete, kCmdRename, kCmdNewFolder};
        for (UINT nId : kEditCommands)
            set(nId, bEdit);
        set(ID_EDIT_PASTE, bEdit && bClipboard);
        return TRUE;
    }
    // On a track, disc CD-TEXT needs the audio node, a CD-TEXT ability of 1 and the disc status 2
    // exactly, while pasting is open to statuses 2, 3 and 4.
    const int nStatus = app.GetDiscStatus();
    const BOOL bBusy = app.m_bBusy || app.m_bRecording;
    set(kCmdDiscCdText, pNode->m_nKind == kNodeAudio && app.m_nCdTextCap == 1 && nStatus == 2 && !bBusy);
    const BOOL bEdit = IsWritableDiscStatus(nStatus) && !bBusy;
    set(ID_EDIT_PASTE, bEdit && bClipboard);
    set(kCmdRename, bEdit && (pNode->m_nId == pDoc->m_nDataNodeId || pNode->m_nKind == kNodeVideo));
    set(kCmdNewFolder, bEdit && pNode->m_nId == pDoc->m_nDataNodeId);
    set(ID_EDIT_CUT, FALSE);
    set(ID_EDIT_COPY, FALSE);
    set(kCmdDelete, FALSE);
    return TRUE;
}

void CCdrTreeView::ShowContextMenu(HTREEITEM hItem, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuTree))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL || !PrepareContextMenu(hItem, *pPopup))
        return;
    // The view owns the menu, so the commands come back to it. m_hMenuItem stays set after this
    // call, because the command handlers take their target from it.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CCdrTreeView::OnRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    CPoint point;
    ::GetCursorPos(&point);
    // The hit test needs client coordinates, while the menu opens at the screen position; hence
    // two points.
    CPoint client = point;
    ScreenToClient(&client);
    // The item under the pointer becomes the target without being selected, so the list goes on
    // showing the current folder.
    m_hMenuItem = GetTreeCtrl().HitTest(client);
    if (m_hMenuItem != NULL)
        ShowContextMenu(m_hMenuItem, point);
}

void CCdrTreeView::OnContextMenu(CWnd*, CPoint point)
{
    // From the keyboard: at the centre of the selected item's label.
    HTREEITEM hItem = GetTreeCtrl().GetSelectedItem();
    CRect rect;
    // Without a selection, or with the selected item out of sight below a collapsed one, there is
    // no place for the menu.
    if (hItem == NULL || !GetTreeCtrl().GetItemRect(hItem, &rect, TRUE))
        return;
    // Windows sends (-1, -1) when the menu was asked for by keyboard. The rectangle is in client
    // coordinates and is converted.
    if (point.x == -1 && point.y == -1) {
        point = rect.CenterPoint();
        ClientToScreen(&point);
    }
    m_hMenuItem = hItem;
    ShowContextMenu(hItem, point);
}

// Makes the audio track's label from the disc's title and performer. It does nothing without a
// CD-TEXT ability of 1, an audio node or a layout.
void CCdrTreeView::UpdateAudioLabel()
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    CTreeData* pAudio = pDoc->FindNode(pDoc->m_nAudioNodeId);
    if (app.m_nCdTextCap != 1 || pAudio == NULL || pDoc->GetLayout() == NULL)
        return;
    const CCdTextBlock texts = pDoc->GetDiscCdText();
    // The title and performer come from the second text block when the English setting is 0.
    const BOOL bSecondBlock = app.m_bCdTextEnglish == 0;
    m_strDiscTitle = texts.GetText(CCdTextBlock::Title(bSecondBlock));
    m_strDiscPerformer = texts.GetText(CCdTextBlock::Performer(bSecondBlock));
    CString strLabel;
    // A disc without CD-TEXT keeps the node's plain name rather than a lone separator.
    if (m_strDiscTitle.IsEmpty() && m_strDiscPerformer.IsEmpty())
        strLabel = "Audio";
    else
        strLabel.Format("%s / %s", (LPCSTR)m_strDiscTitle, (LPCSTR)m_strDiscPerformer);
    // The label goes through the node, and the item then shows m_szName as SetLabel left it.
    pAudio->SetLabel(strLabel);
    if (pAudio->m_hItem != NULL)
        GetTreeCtrl().SetItemText(pAudio->m_hItem, pAudio->m_szName);
    pAudio->m_bEdited = 1;
    pDoc->SetModifiedFlag();
}

// Checks a chain of records linked by m_pNext against one target. A single record that doesn't fit
// refuses the whole block with a beep; an empty block passes.
BOOL CCdrTreeView::CanDropBlock(HTREEITEM hTarget, const CListData* pBlock, int nEffect)
{
    CPlenarDoc* pDoc = GetDocument();
    const CTreeData* pTarget = GetItemNode(hTarget);
    if (pTarget == NULL) {
        MessageBeep(MB_OK);
        return FALSE;
    }
    const int nTarget = pTarget->m_nId;
    const BOOL bTrackNode =
        nTarget == pDoc->m_nAudioNodeId || nTarget == pDoc->m_nImageNodeId || nTarget == pDoc->m_nVideoNodeId;
    for (const CListData* pRecord = pBlock; pRecord != NULL; pRecord = pRecord->m_pNext) {
        BOOL bAllowed = TRUE;
        switch (pRecord->m_nKind) {
        case kEntryAudio:
            // Tracks can go only to the node of their own kind.
            bAllowed = nTarget == pDoc->m_nAudioNodeId;
            break;
        case kEntryTrackImage:
            bAllowed = nTarget == pDoc->m_nImageNodeId;
            break;
        case kEntryVideo:
            bAllowed = nTarget == pDoc->m_nVideoNodeId;
            break;
        case kEntryFile:
            // A file can go to the data track or a folder in it, but not to the folder it is in
            // already, whether moved or copied.
            bAllowed = pTarget->m_nLevel > 0 && !bTrackNode && nTarget != pRecord->m_nParentId;
            break;
        case kEntryFolder: {
            bAllowed = pTarget->m_nLevel > 0 && !bTrackNode;
            // An effect of 2 is a move. A copy skips these tests, so a folder may be copied into
            // the folder where it lies.
            if (bAllowed && nEffect == 2) {
                // A folder cannot move into itself, below itself or where it already lies.
                if (nTarget == pRecord->m_nParentId)
                    bAllowed = FALSE;
                // Climbs from the target to the top. If folder 5 is dragged onto 7, which lies in
                // 5, the first step compares 7 and the second finds 5 and refuses. A parent id of
                // 0 ends the climb.
                for (const CTreeData* p = pTarget; bAllowed && p != NULL; p = pDoc->FindNode(p->m_nParentId)) {
                    if (p->m_nId == pRecord->m_nFolderId)
                        bAllowed = FALSE;
                    if (p->m_nParentId == 0)
                        break;
                }
            }
            break;
        }
        default:
            bAllowed = FALSE;
            break;
        }
        if (!bAllowed) {
            MessageBeep(MB_OK);
            return FALSE;
        }
    }
    return TRUE;
}

// The result goes into the structure as well as the return value, because a caller that comes
// through kHintCanDrop gets no return value.
LRESULT CCdrTreeView::OnCanDrop(WPARAM, LPARAM lParam)
{
    CTreeDropCheck* pCheck = reinterpret_cast<CTreeDropCheck*>(lParam);
    if (pCheck == NULL)
        return 0;
    pCheck->nResult = CanDropBlock(pCheck->hTarget, pCheck->pBlock, pCheck->nEffect) ? 1 : 0;
    return pCheck->nResult;
}
