// Layout document: blocks of layout items ("CDR Item Data") built from entries and inserted
// at a node, for copy, cut and paste and for drag and drop between views and programs.
#include <afxole.h>
#include <afxwin.h>

#include "PlenarDoc.h"

#include "ItemBlock.h"
#include "LayoutTexts.h"

#include <vector>

namespace {

// The insert loop compares with > and not >=, so with 97 tracks one more video goes in, and with
// 98 the paste stops.
const int kMaxVideoTracks = 97;
static_assert(kAudioFormatSize == OV_AUDIO_FORMAT_SIZE, "audio format record");

BOOL IsTrackKind(int nKind)
{
    return nKind == kEntryAudio || nKind == kEntryTrackImage || nKind == kEntryVideo;
}

// Any kind other than audio and track image comes out as video, so callers must have checked
// IsTrackKind first.
int ElementTypeOf(int nKind)
{
    return nKind == kEntryAudio ? DMNODE_AUDIO : (nKind == kEntryTrackImage ? DMNODE_TRACKIMG : DMNODE_VIDEO);
}

// Tells a record without a stored track header (all bytes zero) from one that has settings to hand
// on.
BOOL IsZero(const BYTE* p, size_t cb)
{
    for (size_t i = 0; i < cb; ++i) {
        if (p[i] != 0)
            return FALSE;
    }
    return TRUE;
}

} // namespace

// Copies of the entries and, after each folder, its contents; links as the block has them.
BOOL CPlenarDoc::CopyEntriesForBlock(const CListDataList& entries, CListData* pParentCopy,
                                     std::vector<CListData*>& copies, int nDepth)
{
    // The top level is depth 0. Going past the limit fails the whole copy rather than cutting the
    // tree short, and it also bounds the recursion.
    if (nDepth > kMaxItemDepth)
        return FALSE;
    // Starts afresh in each call, so it chains the entries of one folder only. With folder A
    // holding x and y, followed by file b, copies gets A, x, y, b; A's first child is x, x leads
    // to y, and A leads to b.
    CListData* pPrevious = NULL;
    for (POSITION pos = entries.GetHeadPosition(); pos != NULL;) {
        const CListData* pEntry = entries.GetNext(pos);
        CListData* pCopy = NULL;
        // If push_back throws, the new copy is not yet in the vector and the caller could not free
        // it, so it is deleted here. If new itself throws, pCopy is still NULL and the delete does
        // nothing.
        try {
            pCopy = new CListData(*pEntry);
            copies.push_back(pCopy);
        } catch (...) {
            delete pCopy;
            return FALSE;
        }
        if (pPrevious != NULL)
            pPrevious->m_pNext = pCopy;
        else if (pParentCopy != NULL)
            pParentCopy->m_pFirstChild = pCopy;
        pPrevious = pCopy;
        if (IsTrackKind(pEntry->m_nKind)) {
            // The track's engine settings travel with it.
            OvElement pElement = FindTrackElement(pEntry->m_nKind, pEntry->m_nIndex);
            // The settings are read into the copy; the entry in the layout stays as it is. A track
            // without an engine element is still copied, just without fresh settings.
            if (pElement != NULL)
                DiscMgrGetElementTrackHdr(pElement, pCopy->m_trackHeader);
            if (pElement != NULL && pEntry->m_nKind == kEntryAudio)
                pCopy->m_bHasAudioFormat = AudioGetElementFormat(pElement, pCopy->m_audioFormat) ? 1 : 0;
        }
        // A folder's contents hang on its tree node, not on the entry, and m_nFolderId leads
        // there. If no node is found, the folder is copied without children and the walk goes on.
        if (pEntry->IsFolder()) {
            const CTreeData* pNode = FindNode(pEntry->m_nFolderId);
            if (pNode != NULL && !CopyEntriesForBlock(pNode->m_entries, pCopy, copies, nDepth + 1))
                return FALSE;
        }
    }
    return TRUE;
}

// Returns NULL both for an empty list and on failure, but shows a message only when there was
// something to copy.
HGLOBAL CPlenarDoc::BuildItemBlock(const CListDataList& entries)
{
    std::vector<CListData*> copies;
    HGLOBAL hBlock = NULL;
    if (CopyEntriesForBlock(entries, NULL, copies, 0) && !copies.empty()) {
        std::vector<const CListData*> records(copies.begin(), copies.end());
        hBlock = CItemBlock::Build(records);
    }
    // The vector holds the copies of all levels, so a flat loop frees them without following the
    // links, also after a walk that broke off halfway.
    for (CListData* pCopy : copies)
        delete pCopy;
    if (hBlock == NULL && !entries.IsEmpty())
        m_pHost->ShowMessage(kTxtBlockNoMemory, MB_ICONEXCLAMATION);
    return hBlock;
}

// Returns -1 without a message when the clipboard has no item block; otherwise the result is that
// of InsertItemBlock.
int CPlenarDoc::PasteFromClipboard(int nTarget)
{
    COleDataObject dataObject;
    if (!dataObject.AttachClipboard())
        return -1;
    const CLIPFORMAT cf = (CLIPFORMAT)GetItemClipboardFormat();
    if (!dataObject.IsDataAvailable(cf))
        return -1;
    // GetGlobalData hands over a handle that the caller must free, so from here on each way out
    // has to release it.
    HGLOBAL hBlock = dataObject.GetGlobalData(cf);
    if (hBlock == NULL)
        return -1;
    // Inserting folders sends kHintSelectNode for each new node, so the selection is saved first
    // and put back once the track and usage displays are up to date.
    SaveSelection();
    int nResult = InsertItemBlock(nTarget, hBlock);
    UpdateTrackInfo();
    UpdateDiscUsage();
    RestoreSelection();
    ::GlobalFree(hBlock);
    return nResult;
}

int CPlenarDoc::InsertItemBlock(int nTarget, HGLOBAL hBlock)
{
    // The records are reached through this object, so it has to live until the other overload has
    // walked the whole chain.
    CItemBlock block;
    if (block.Load(hBlock) != kBlockOk) {
        // Outside data that does not hold together changes nothing.
        m_pHost->ShowMessage(kTxtBlockDamaged, MB_ICONEXCLAMATION);
        return -1;
    }
    return InsertItemBlock(nTarget, block.GetFirst());
}

// Both -1 and an id that no longer has a node lead to the selected node. Returns -1 when there is
// no target or an entry could not be added; skipped records and a reached track limit still give
// 0. What was inserted before a stop stays in the layout. The records are changed on the way, as
// AddEntryCopy writes names back into them.
int CPlenarDoc::InsertItemBlock(int nTarget, CListData* pFirst)
{
    CTreeData* pTarget = FindNode(nTarget == -1 ? m_nSelNodeId : nTarget);
    if (pTarget == NULL)
        pTarget = FindNode(m_nSelNodeId);
    if (pTarget == NULL) {
        m_pHost->ShowMessage(kTxtNoTargetNode, MB_ICONEXCLAMATION);
        return -1;
    }
    // Stays set for the whole loop. The loop is left with break and never with return, so that the
    // reset at the end is reached.
    m_bPasting = 1;
    BOOL bSkipped = FALSE;
    int nResult = 0;
    const BOOL bDataTarget = pTarget->m_nLevel > 0 && pTarget->m_nKind == kNodeData && !IsTrackNode(pTarget->m_nId);
    for (CListData* pRecord = pFirst; pRecord != NULL; pRecord = pRecord->m_pNext) {
        BOOL bFits;
        if (pRecord->m_nKind == kEntryFolder || pRecord->m_nKind == kEntryFile) {
            // Files and folders share one ISO 9660 element, so they count against the track limit
            // only while that element is missing. It is looked up again for each record, because
            // the first fitting one creates it.
            const BOOL bNoIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1;
            if (bNoIso && CountTracks() >= GetMaxTrackCount()) {
                m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
                break;
            }
            bFits = bDataTarget;
            // The element is made only for a record that fits; otherwise a refused file would
            // leave a data track with nothing in it.
            if (bFits && bNoIso) {
                CTreeData* pData = FindNode(m_nDataNodeId);
                AddIsoElement(pData != NULL ? pData->m_szName : m_pState->m_szVolumeLabel);
            }
        } else if (pRecord->m_nKind == kEntryVideo) {
            if (CountTracks() > kMaxVideoTracks) {
                m_pHost->ShowMessage(kTxtVideoTrackLimit, MB_ICONEXCLAMATION);
                break;
            }
            bFits = pTarget->m_nId == m_nVideoNodeId;
        } else {
            if (CountTracks() >= GetMaxTrackCount()) {
                m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
                break;
            }
            // Tracks go only into the node of their own kind. The limit is tested before this, so
            // at a full layout even a track that would not fit ends the paste.
            bFits = pTarget->m_nId == (pRecord->m_nKind == kEntryAudio ? m_nAudioNodeId : m_nImageNodeId);
        }
        // A record in the wrong place is passed over and the rest still get their turn; the
        // message comes once, after the loop.
        if (!bFits) {
            ::MessageBeep(MB_OK);
            bSkipped = TRUE;
            continue;
        }
        // The entry has to come before the folder node: AddEntryCopy writes the final name into
        // the record, and CopyFolderNode takes its label from there.
        CListData* pEntry = AddEntryCopy(pTarget, pRecord);
        if (pEntry == NULL) {
            nResult = -1;
            break;
        }
        if (pEntry->IsFolder()) {
            CTreeData* pNode = CopyFolderNode(pTarget, pRecord);
            if (pNode == NULL) {
                nResult = -1;
                break;
            }
            pEntry->m_nFolderId = pNode->m_nId;
        }
    }
    if (bSkipped)
        m_pHost->ShowMessage(kTxtItemsSkipped, MB_ICONINFORMATION);
    m_bPasting = 0;
    return nResult;
}

// Adds one record to the end of the node's tracks or, for files and folders, to its sorted
// entries. On NULL the new entry is no longer in the node's list. Contents of a folder are not
// handled here; the caller follows up with CopyFolderNode.
CListData* CPlenarDoc::AddEntryCopy(CTreeData* pNode, CListData* pRecord)
{
    pRecord->ResolveLocalPath(*this);
    CListData* pEntry = AddEntry(pNode->m_nId, pNode->m_nEntryCount, &pRecord->m_findData, pRecord->m_nKind,
                                 pRecord->m_szSourcePath, pRecord->m_dwDiscSector, pRecord->m_szLocalPath);
    if (pEntry == NULL)
        return NULL;
    pEntry->m_nImageFormat = pRecord->m_nImageFormat;
    if (pRecord->m_bConverted) {
        memcpy(pEntry->m_szName, pRecord->m_szName, kEntryNameSize);
        pEntry->m_bConverted = 1;
    }
    if (IsTrackKind(pRecord->m_nKind))
        memcpy(pEntry->m_szPerformer, pRecord->m_szPerformer, kEntryNameSize);
    SetAddedFlag(pRecord->m_nKind);

    // The flag decides here, not the list: the first entry goes in directly with index 0, without
    // any sorting.
    if (!pNode->m_bHasEntries) {
        pNode->m_entries.AddHead(pEntry);
        pNode->m_bHasEntries = 1;
        pEntry->m_nIndex = 0;
    } else if (IsTrackKind(pRecord->m_nKind)) {
        // The count is read before the entry is added, so with three tracks present the new one
        // gets index 3.
        pEntry->m_nIndex = (int)pNode->m_entries.GetCount();
        pNode->m_entries.AddTail(pEntry);
    } else if (InsertEntrySorted(pNode, pEntry, 1) < 0) {
        // The entry went with the refusal (a file named like a folder).
        return NULL;
    }
    // The folder node made from the record bears the name the entry got.
    memcpy(pRecord->m_szName, pEntry->m_szName, kEntryNameSize);

    // The element's position is worked out from m_nIndex, so the entry must be in the list and
    // numbered by now.
    if (IsTrackKind(pRecord->m_nKind) && !AddCopiedTrackElement(pEntry, pRecord, -1)) {
        RemoveEntryFromNode(pNode, pEntry);
        return NULL;
    }
    ++pNode->m_nEntryCount;
    return pEntry;
}

void CPlenarDoc::SetAddedFlag(int nKind)
{
    switch (nKind) {
    case kEntryAudio:
        m_bAudioAdded = 1;
        break;
    case kEntryTrackImage:
        m_bImageAdded = 1;
        break;
    case kEntryVideo:
        m_bVideoAdded = 1;
        break;
    default:
        m_bDataAdded = 1;
        break;
    }
}

// Leaves m_nEntryCount alone, since both callers raise it only after the engine element was made.
// Clearing m_bHasEntries on an empty list sends the next entry through the first-entry branch
// again.
void CPlenarDoc::RemoveEntryFromNode(CTreeData* pNode, CListData* pEntry)
{
    POSITION pos = pNode->m_entries.Find(pEntry);
    if (pos != NULL)
        pNode->m_entries.RemoveAt(pos);
    if (pNode->m_entries.IsEmpty())
        pNode->m_bHasEntries = 0;
    DeleteEntry(pEntry);
    RenumberEntries(pNode);
}

// The engine element of a pasted track with the record's track settings.
BOOL CPlenarDoc::AddCopiedTrackElement(CListData* pEntry, const CListData* pRecord, int nIndexShift)
{
    const int nType = ElementTypeOf(pRecord->m_nKind);
    // List indexes include the tracks counted in m_nDiscTrackCount, element positions do not: list
    // index 5 with 2 such tracks gives position 3, and a shift of 1 makes it 4. A shift of -1 or 0
    // changes nothing.
    int nIndex = pEntry->m_nIndex - m_pState->m_nDiscTrackCount;
    if (nIndexShift > 0)
        nIndex += nIndexShift;
    const int nElementIndex =
        nType == DMNODE_AUDIO && pRecord->m_bHasAudioFormat
            ? AddAudioElementWithFormat(nType, nIndex, pRecord->m_szSourcePath, pRecord)
            : AddTrackElement(nType, nIndex, pRecord->m_szSourcePath,
                              nType == DMNODE_TRACKIMG ? pRecord->m_nImageFormat : -1);
    if (nElementIndex < 0)
        return FALSE;
    OvElement pElement = DiscMgrGetNthElement(m_hLayout, nElementIndex);
    // An all-zero header means the record brought no settings, so the new element keeps the ones
    // it was created with.
    if (pElement != NULL && !IsZero(pRecord->m_trackHeader, sizeof(pRecord->m_trackHeader)))
        DiscMgrSetElementTrackHdr(pElement, pRecord->m_trackHeader);
    SendHint(kHintEntryAdded, pEntry);
    return TRUE;
}

// Builds the tree node for a folder record and, by recursion, those of its subfolders. It returns
// the node so that the caller can store its id in the folder's entry; NULL from any level ends the
// whole copy.
CTreeData* CPlenarDoc::CopyFolderNode(CTreeData* pParent, const CListData* pRecord)
{
    UseNamingState();
    CTreeData* pNode = new CTreeData(pParent->m_nId, ++m_nLastNodeId, kNodeData, pParent->m_nLevel + 1,
                                     &pRecord->m_findData);
    pNode->SetLabel(pRecord->m_szName);
    // The node is listed before its children are copied, so parents stand ahead of their
    // subfolders in m_nodeList.
    m_nodeList.AddTail(pNode);
    ++pParent->m_nChildCount;
    SendHint(kHintNodeAdded);
    SendHintValue(kHintSelectNode, pNode->m_nId);
    for (CListData* pChild = pRecord->m_pFirstChild; pChild != NULL; pChild = pChild->m_pNext) {
        CListData* pEntry = AddEntryCopy(pNode, pChild);
        if (pEntry == NULL)
            return NULL;
        if (pEntry->IsFolder()) {
            CTreeData* pSub = CopyFolderNode(pNode, pChild);
            if (pSub == NULL)
                return NULL;
            pEntry->m_nFolderId = pSub->m_nId;
        }
    }
    m_bDataAdded = 1;
    return pNode;
}

// Inserts a track before a given place, or at the end when posBefore is NULL; other kinds are
// refused with NULL. A posBefore that is not NULL must be a position in this node's own m_entries.
CListData* CPlenarDoc::AddEntryCopyAt(CTreeData* pNode, POSITION posBefore, CListData* pRecord)
{
    if (!IsTrackKind(pRecord->m_nKind))
        return NULL;
    CListData* pEntry = AddEntry(pNode->m_nId, pNode->m_nEntryCount, &pRecord->m_findData, pRecord->m_nKind,
                                 pRecord->m_szSourcePath, pRecord->m_dwDiscSector, "");
    if (pEntry == NULL)
        return NULL;
    pEntry->m_nImageFormat = pRecord->m_nImageFormat;
    if (pRecord->m_bConverted) {
        memcpy(pEntry->m_szName, pRecord->m_szName, kEntryNameSize);
        pEntry->m_bConverted = 1;
    }
    memcpy(pEntry->m_szPerformer, pRecord->m_szPerformer, kEntryNameSize);
    SetAddedFlag(pRecord->m_nKind);
    if (posBefore != NULL && pNode->m_bHasEntries)
        pNode->m_entries.InsertBefore(posBefore, pEntry);
    else
        pNode->m_entries.AddTail(pEntry);
    pNode->m_bHasEntries = 1;
    // An insertion in the middle moves the tracks behind it, so the numbering is renewed before
    // AddCopiedTrackElement reads the entry's index.
    RenumberEntries(pNode);
    // In a mixed project that already has its ISO 9660 element, audio elements sit one place
    // further on than their list index says: index 0 goes to position 1 when no disc tracks are
    // counted.
    const BOOL bMixedWithData = m_pState->GetProjectType() == kProjectMixed &&
                                DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) != -1 &&
                                pRecord->m_nKind == kEntryAudio;
    if (!AddCopiedTrackElement(pEntry, pRecord, bMixedWithData ? 1 : 0)) {
        RemoveEntryFromNode(pNode, pEntry);
        return NULL;
    }
    ++pNode->m_nEntryCount;
    return pEntry;
}

// The file name a copy of the entry gets: the last part of its source path, or of its local
// path for an entry of the disc; empty when that is not a plain name.
CString CPlenarDoc::GetCopyName(const CListData& entry)
{
    const char* pszPath = entry.m_dwDiscSector != 0 && entry.m_szLocalPath[0] != 0 ? entry.m_szLocalPath
                                                                                    : entry.m_szSourcePath;
    // A disc entry without a local path would otherwise fall through to its source path; its own
    // name is used instead.
    if (entry.m_dwDiscSector != 0 && entry.m_szLocalPath[0] == 0)
        pszPath = entry.m_szName;
    CString strPath = pszPath;
    // "C:\Music\a.wav" gives "a.wav"; a path without a backslash is taken whole.
    const int nSlash = strPath.ReverseFind('\\');
    CString strName = nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
    return IsSinglePathComponent(strName) ? strName : CString();
}

// The path of a name inside the folder; empty when the result would lie anywhere else.
CString CPlenarDoc::JoinInFolder(LPCSTR pszFolder, LPCSTR pszName)
{
    CString strFolder = pszFolder;
    if (strFolder.IsEmpty() || !IsSinglePathComponent(pszName))
        return CString();
    // The closing backslash matters for the comparison below: "C:\Out" is also the start of
    // "C:\Outer\a.txt", while "C:\Out\" is not.
    if (strFolder.Right(1) != "\\")
        strFolder += "\\";
    char szFull[MAX_PATH * 2] = "";
    char szFolder[MAX_PATH * 2] = "";
    char* pFilePart = NULL;
    const CString strPath = strFolder + pszName;
    // Both paths are resolved by the system, so that parts such as ".." are gone before they are
    // compared. pFilePart stays NULL when the path ends in a folder instead of a file name.
    if (::GetFullPathNameA(strPath, sizeof(szFull), szFull, &pFilePart) == 0 || pFilePart == NULL ||
        ::GetFullPathNameA(strFolder, sizeof(szFolder), szFolder, NULL) == 0)
        return CString();
    // The full path must begin with the folder, ignoring case, and what follows may hold no
    // further backslash: for "C:\Out\a.txt" the rest is "a.txt" and passes.
    if (_strnicmp(szFull, szFolder, strlen(szFolder)) != 0 || strchr(szFull + strlen(szFolder), '\\') != NULL)
        return CString();
    return strPath;
}

// Returns the number of files copied, or -1 when the user cancels the folder choice or a replace
// question; files copied before that stay. Folders are passed over, and a file that fails to copy
// is merely not counted.
int CPlenarDoc::CopyEntriesToFolder(const CPtrArray& entries)
{
    CString strFolder;
    BOOL bAsked = FALSE;
    BOOL bYesToAll = FALSE;
    int nCopied = 0;
    int nResult = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CListData* pEntry = static_cast<CListData*>(entries[i]);
        if (pEntry == NULL || pEntry->IsFolder())
            continue;
        // The folder is asked for at the first file and not before the loop, so a list with
        // nothing to copy brings up no dialog.
        if (!bAsked) {
            if (m_pHost->AskTargetFolder(strFolder) != IDOK)
                return -1;
            bAsked = TRUE;
            m_pHost->ShowBusy(kTxtCopyingFiles);
        }
        // Must come before GetCopyName, which takes the name of a disc entry from its local path.
        pEntry->ResolveLocalPath(*this);
        const BOOL bFromDisc = pEntry->m_dwDiscSector != 0;
        // A name from the layout or a disc never leaves the chosen folder.
        const CString strName = GetCopyName(*pEntry);
        const CString strTarget = JoinInFolder(strFolder, strName);
        if (strTarget.IsEmpty())
            continue;
        WIN32_FIND_DATAA existingData;
        HANDLE hFind = ::FindFirstFileA(strTarget, &existingData);
        if (hFind != INVALID_HANDLE_VALUE) {
            ::FindClose(hFind);
            if (!bYesToAll) {
                CListData existing;
                existing.m_findData = existingData;
                lstrcpynA(existing.m_szName, strName, kEntryNameSize);
                // A copy, so that the source file's present size and dates can be shown in the
                // question without changing the layout's entry. Disc entries have no source file
                // to look up and keep their recorded data.
                CListData incoming(*pEntry);
                WIN32_FIND_DATAA sourceData;
                HANDLE hSource = bFromDisc ? INVALID_HANDLE_VALUE : ::FindFirstFileA(pEntry->m_szSourcePath, &sourceData);
                if (hSource != INVALID_HANDLE_VALUE) {
                    ::FindClose(hSource);
                    incoming.m_findData = sourceData;
                }
                // The stored setting is off while the question is open and is put back before the
                // answer is examined, so that neither the break nor the continue below can leave
                // it changed. "Replace all" is remembered in bYesToAll for this run only.
                const BOOL bSavedReplaceAll = m_pState->m_bReplaceAll;
                m_pState->m_bReplaceAll = FALSE;
                const int nAnswer = m_pHost->AskReplaceFile(existing, incoming);
                m_pState->m_bReplaceAll = bSavedReplaceAll;
                if (nAnswer == IDCANCEL) {
                    nResult = -1;
                    break;
                }
                if (nAnswer == kAnswerReplaceAll)
                    bYesToAll = TRUE;
                else if (nAnswer != IDOK)
                    continue;
            }
        }
        m_pHost->SetBusyName(strName);
        CWaitCursor wait;
        // Overwriting is allowed because an existing file has already been agreed to above, singly
        // or for all.
        const BOOL bCopied = bFromDisc ? pEntry->ExtractFromDisc(strTarget, m_pState->m_nRecorder)
                                       : ::CopyFileA(pEntry->m_szSourcePath, strTarget, FALSE);
        if (bCopied)
            ++nCopied;
    }
    // A cancelled replace question leaves the loop by break and so passes here too, which closes
    // the busy display.
    if (bAsked)
        m_pHost->CloseBusy();
    return nResult < 0 ? -1 : nCopied;
}
