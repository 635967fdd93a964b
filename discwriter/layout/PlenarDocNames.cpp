// Layout document: project-type changes, the name passes of the file-system types, volume
// labels and the small document services.
#include <afxwin.h>

#include "PlenarDoc.h"

#include <algorithm>

#include "LayoutTexts.h"
#include "OvRecordField.h"

#include <map>
#include <string>

namespace {

const size_t kIsoHeaderDepth = 2408;
const size_t kIsoHeaderTexts = 533;
// Lengths are compared with "less than", so a path of 64 characters passes and one of 65 is
// reported.
const int kLongPathLimit = 65;
// Last number tried through ConvertName before MakeEntryUnique turns to plain hexadecimal names.
const int kMaxTilde = 999999;

} // namespace

// The root has id 1 and sits at the head of the list. With bAfterRoot the node lands directly
// behind it, ahead of the other track node; otherwise it goes to the end. List order is what tells
// the audio-first layout from the data-first one, so callers choose the flag by project type.
CTreeData* CPlenarDoc::AddAudioNode(BOOL bAfterRoot)
{
    WIN32_FIND_DATAA fd;
    memset(&fd, 0, sizeof(fd));
    lstrcpynA(fd.cFileName, "Audio", MAX_PATH);
    CTreeData* pNode = new CTreeData(1, ++m_nLastNodeId, kNodeAudio, 1, &fd);
    if (bAfterRoot && !m_nodeList.IsEmpty())
        m_nodeList.InsertAfter(m_nodeList.GetHeadPosition(), pNode);
    else
        m_nodeList.AddTail(pNode);
    m_nAudioNodeId = pNode->m_nId;
    if (CTreeData* pRoot = FindNode(1))
        ++pRoot->m_nChildCount;
    return pNode;
}

// Works like AddAudioNode, but takes its name from the current volume label, so the label has to
// be set before the node is made.
CTreeData* CPlenarDoc::AddDataNode(BOOL bAfterRoot)
{
    WIN32_FIND_DATAA fd;
    memset(&fd, 0, sizeof(fd));
    lstrcpynA(fd.cFileName, MakeTrackLabel(m_pState->m_szVolumeLabel), MAX_PATH);
    CTreeData* pNode = new CTreeData(1, ++m_nLastNodeId, kNodeData, 1, &fd);
    if (bAfterRoot && !m_nodeList.IsEmpty())
        m_nodeList.InsertAfter(m_nodeList.GetHeadPosition(), pNode);
    else
        m_nodeList.AddTail(pNode);
    m_nDataNodeId = pNode->m_nId;
    if (CTreeData* pRoot = FindNode(1))
        ++pRoot->m_nChildCount;
    return pNode;
}

// Removes a track node with every node below it, their entries and elements.
void CPlenarDoc::RemoveTrackNode(int& nNodeId)
{
    // The id comes in by reference, and callers pass m_nAudioNodeId or m_nDataNodeId itself. The
    // lookup therefore has to happen before the reset, and the member ends at -1 even if no node
    // was found.
    CTreeData* pTrack = FindNode(nNodeId);
    nNodeId = -1;
    if (pTrack == NULL)
        return;
    // The hint needs the tree item stored in the node, so it goes out before anything is deleted.
    SendHint(kHintRemoveNode, reinterpret_cast<CObject*>(pTrack->m_hItem));
    CMap<int, int, int, int> removed;
    removed.SetAt(pTrack->m_nId, 1);
    BOOL bMore = TRUE;
    // A child may stand before its parent in the list, so passes repeat until one adds nothing.
    // Say track 2 holds folder 7, folder 7 holds folder 5, and 5 is listed first: pass one marks
    // 7, pass two marks 5, pass three ends the loop.
    while (bMore) {
        bMore = FALSE;
        for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = m_nodeList.GetNext(pos);
            int nDummy;
            if (!removed.Lookup(pNode->m_nId, nDummy) && removed.Lookup(pNode->m_nParentId, nDummy)) {
                removed.SetAt(pNode->m_nId, 1);
                bMore = TRUE;
            }
        }
    }
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on, so the current position is kept for RemoveAt and the walk
        // continues from a node that still exists.
        POSITION cur = pos;
        CTreeData* pNode = m_nodeList.GetNext(pos);
        int nDummy;
        if (removed.Lookup(pNode->m_nId, nDummy)) {
            if (pNode->m_bHasEntries)
                DeleteNodeEntries(pNode);
            m_nodeList.RemoveAt(cur);
            delete pNode;
        }
    }
    if (CTreeData* pRoot = FindNode(1))
        --pRoot->m_nChildCount;
}

// Data, audio, mixed and CD Extra projects turn into one another in place where the switch has a
// branch for it; other pairs start a new document. Nothing is asked here. ConfirmProjectTypeChange
// does the checks and questions and then calls this.
int CPlenarDoc::ChangeProjectType(int nNewType)
{
    CLayoutAppState& app = *m_pState;
    const int nOld = app.GetProjectType();
    if (nNewType == nOld)
        return 0;
    // The flag is cleared for every change, and only the branches that build a CD Extra layout in
    // place set it again.
    DiscMgrSetbEnhancedCD(0);
    // Falls back to write mode 0 when a recorder is present and its capability mask lacks bit 4.
    // Without a recorder the chosen mode stays.
    auto writeModeRule = [&]() {
        if (app.m_nRecorder != OV_NO_RECORDER && !(CdrGetWriteModeCap(app.m_nRecorder) & 4))
            app.SetWriteMode(0, m_hLayout);
    };
    auto newDocument = [&]() {
        app.SetProjectType(nNewType);
        if (nNewType == kProjectCdExtra)
            writeModeRule();
        OnNewDocument();
    };
    // Only the list position changes. The node object and its id survive, so the stored track ids
    // and the children's parent ids stay valid.
    auto moveAfterRoot = [&](int nId) {
        POSITION pos = FindNodePos(nId);
        if (pos == NULL || m_nodeList.IsEmpty())
            return;
        CTreeData* pNode = m_nodeList.GetAt(pos);
        m_nodeList.RemoveAt(pos);
        m_nodeList.InsertAfter(m_nodeList.GetHeadPosition(), pNode);
    };
    // An audio layout has no ISO element, so one is added when a data track joins it. An existing
    // element is kept, which avoids a second one.
    auto ensureIso = [&]() {
        if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1) {
            CTreeData* pData = FindNode(m_nDataNodeId);
            AddIsoElement(pData != NULL ? pData->m_szName : app.m_szVolumeLabel);
        }
    };
    auto deleteIso = [&]() {
        int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
        if (nIso != -1)
            DiscMgrDeleteElement(m_hLayout, nIso);
    };
    switch (nOld) {
    case kProjectData:
        if (nNewType == kProjectMixed) {
            AddAudioNode(FALSE);
            SendHint(kHintNodeAdded);
            app.SetProjectType(kProjectMixed);
        } else if (nNewType == kProjectCdExtra) {
            // CD Extra lists audio ahead of data, so the new node goes right behind the root,
            // while the mixed branch above appends it.
            AddAudioNode(TRUE);
            SendHint(kHintNewLayout);
            DiscMgrSetbEnhancedCD(1);
            app.SetProjectType(kProjectCdExtra);
            writeModeRule();
        } else {
            newDocument();
        }
        break;
    case kProjectAudio:
        if (nNewType == kProjectMixed) {
            // The mirror of the data case: a mixed layout wants data first, so here the data node
            // goes behind the root, and CD Extra appends it.
            AddDataNode(TRUE);
            SendHint(kHintNewLayout);
            app.SetProjectType(kProjectMixed);
            ensureIso();
        } else if (nNewType == kProjectCdExtra) {
            AddDataNode(FALSE);
            SendHint(kHintNodeAdded);
            DiscMgrSetbEnhancedCD(1);
            app.SetProjectType(kProjectCdExtra);
            writeModeRule();
            ensureIso();
        } else {
            newDocument();
        }
        break;
    case kProjectMixed:
        if (nNewType == kProjectData) {
            RemoveTrackNode(m_nAudioNodeId);
            SendHintValue(kHintSelectNode, m_nDataNodeId);
            m_nSelNodeId = m_nDataNodeId;
            app.SetProjectType(kProjectData);
        } else if (nNewType == kProjectAudio) {
            RemoveTrackNode(m_nDataNodeId);
            // RemoveTrackNode clears only the document's tree, so the ISO element in the layout
            // has to be deleted separately.
            deleteIso();
            SendHintValue(kHintSelectNode, m_nAudioNodeId);
            m_nSelNodeId = m_nAudioNodeId;
            app.SetProjectType(kProjectAudio);
        } else if (nNewType == kProjectCdExtra) {
            moveAfterRoot(m_nAudioNodeId);
            SendHint(kHintNewLayout);
            app.SetProjectType(kProjectCdExtra);
            if (RecreateDataTrack() != 0)
                app.SetProjectType(kProjectMixed);
            DiscMgrSetbEnhancedCD(1);
            writeModeRule();
        } else {
            newDocument();
        }
        break;
    case kProjectCdExtra:
        if (nNewType == kProjectData) {
            RemoveTrackNode(m_nAudioNodeId);
            SendHintValue(kHintSelectNode, m_nDataNodeId);
            m_nSelNodeId = m_nDataNodeId;
            app.SetProjectType(kProjectData);
            // The project type is already the new one when the session is rebuilt; the branch to
            // mixed keeps the same order.
            RecreateDataSession();
        } else if (nNewType == kProjectAudio) {
            RemoveTrackNode(m_nDataNodeId);
            if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) != -1) {
                // The data session's header goes; the first session's stays.
                OvDmNode* pFirstSession = NULL;
                OvDmNode* pLastSession = NULL;
                for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
                    if (pNode->nType == DMNODE_SESSIONHDR) {
                        if (pFirstSession == NULL)
                            pFirstSession = pNode;
                        pLastSession = pNode;
                    }
                }
                // With a single session header both pointers name the same node, and it stays.
                // With two, the second is deleted.
                if (pLastSession != NULL && pLastSession != pFirstSession)
                    DiscMgrDeleteNode(m_hLayout, pLastSession);
                deleteIso();
            }
            m_nSelNodeId = m_nAudioNodeId;
            app.SetProjectType(kProjectAudio);
        } else if (nNewType == kProjectMixed) {
            moveAfterRoot(m_nDataNodeId);
            SendHint(kHintNewLayout);
            app.SetProjectType(kProjectMixed);
            RecreateDataSession();
        } else {
            newDocument();
        }
        break;
    default:
        newDocument();
        break;
    }
    UpdateTrackInfo();
    UpdateDiscUsage();
    SendHint(kHintProjectTypeChanged);
    SendHint(kHintRefreshList);
    return 0;
}

// Brings the folder depth, the ISO header and the converter rules in line with the current
// file-system type. It has to run before names are converted, because ConvertShortNames and
// MakeUniqueEntryName rely on the rules it sets.
void CPlenarDoc::ApplyConverterSettings(BOOL bSingleEntry)
{
    CLayoutAppState& app = *m_pState;
    const int nType = app.GetFileSystemType();
    int nDepth = app.m_nDataMaxDepth;
    // The limit is taken against the stored depth, so a smaller value is kept. A stored 1024
    // becomes 9 under Joliet and 8 under ISO level 1.
    if (nType == kFsIsoLevel1 || nType == kFsIsoLevel2)
        nDepth = std::min(nDepth, 8);
    else if (nType == kFsMsDos || nType == kFsJoliet)
        nDepth = std::min(nDepth, 9);
    else
        nDepth = 1024;
    if (nDepth != app.m_nDataMaxDepth) {
        app.m_nDataMaxDepth = nDepth;
        app.m_nMaxFolderDepth = nDepth;
        SendHint(kHintNewLayout);
    }
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nIso != -1) {
        OvElement pIso = DiscMgrGetNthElement(m_hLayout, nIso);
        BYTE header[OV_ISO_HEADER_SIZE];
        if (Iso9660GetHeader(pIso, header)) {
            // Indexed by the numeric file-system type, so the order of those constants matters
            // here. Types outside 0 to 6 get 1.
            static const int kNaming[] = {0, 0, 4, 2, 1, 1, 1};
            PutRecordDword(header, OV_ISO_HEADER_NAMES, nType >= 0 && nType <= 6 ? kNaming[nType] : 1);
            // The level is written for the two ISO types only; the others leave the header's
            // present value.
            if (nType == kFsIsoLevel1 || nType == kFsIsoLevel2)
                PutRecordDword(header, OV_ISO_HEADER_LEVEL, nType == kFsIsoLevel1 ? 1 : 2);
            // The field is a single byte, so a depth of 1024 is stored as 255 instead of wrapping
            // to 0.
            header[kIsoHeaderDepth] = (BYTE)std::min(nDepth, 255);
            Iso9660SetHeader(pIso, header);
        }
    }
    SetConverterRules(bSingleEntry);
}

void CPlenarDoc::SetConverterRules(BOOL bSingleEntry)
{
    const CLayoutAppState& app = *m_pState;
    const int nType = app.GetFileSystemType();
    // The converter keeps its settings between calls, so the magic character, character mode and
    // Joliet extension go back to defaults before the switch. A case then states only what
    // differs.
    SetCvtShortMagic('~');
    CvtShortSetCharMode(0);
    IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 0);
    // Used by the two Windows types: 31 with the Windows 3.1 naming option, 200 without it.
    const int L = app.m_bWindowsNaming31 ? 31 : 200;
    switch (nType) {
    case kFsIsoLevel1:
        SetCvtShortMagic('_');
        CvtShortSetLen(8, 3, 8);
        break;
    case kFsIsoLevel2:
        SetCvtShortMagic('_');
        CvtShortSetLen(27, 3, 31);
        break;
    case kFsMsDos:
        CvtShortSetLen(8, 3, 0);
        break;
    case kFsWinNt35:
        // The last length is 31 only for a single entry under the 3.1 option; a pass over the
        // whole layout gets 37 even with the option on.
        CvtShortSetLen(L, 0, bSingleEntry && app.m_bWindowsNaming31 ? 31 : 37);
        break;
    case kFsWindows:
        CvtShortSetLen(L, 0, 0);
        break;
    case kFsJoliet:
        IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 1);
        CvtShortSetCharMode(1);
        CvtShortSetLen(64, 0, 0);
        break;
    default:
        CvtShortSetLen(200, 0, 0);
        break;
    }
}

// Numbers an invalid or clashing entry until its name is valid and free in the node, then puts it
// back.
void CPlenarDoc::MakeEntryUnique(CTreeData* pNode, CListData* pEntry)
{
    int nCounter = 1;
    // The lookup runs over the node's placed entries, so the entry itself must not be in that list
    // yet, or it would clash with its own name.
    auto unusable = [&]() { return !pEntry->IsNameValid() || FindEntryByName(pNode, pEntry->m_szName) != NULL; };
    while (unusable() && nCounter <= kMaxTilde)
        pEntry->ConvertName(nCounter++, TRUE);
    // Reached only when all 999999 numbered forms are taken or invalid. The counter then stands at
    // 1000000, so the first name tried is 000F4240.
    while (unusable() && nCounter > 0) {
        sprintf(pEntry->m_szName, "%08X", (unsigned)nCounter);
        ++nCounter;
    }
    // The sorted insert is used only on a list that has entries. The first entry is placed by
    // hand, gets index 0 and marks the node as filled.
    if (pNode->m_entries.IsEmpty()) {
        pNode->m_entries.AddHead(pEntry);
        pNode->m_bHasEntries = 1;
        pEntry->m_nIndex = 0;
    } else {
        InsertEntrySorted(pNode, pEntry, 0);
    }
}

// Empties the node's list and refills it under the new names. Each converted name is compared only
// with entries already placed, so of two that convert alike the earlier one keeps the plain form
// and the later one is numbered.
void CPlenarDoc::RenameEntriesOfNode(CTreeData* pNode)
{
    pNode->m_workList.RemoveAll();
    pNode->m_workList.AddTail(&pNode->m_entries);
    pNode->m_entries.RemoveAll();
    // A folder's name is held twice, in its entry and in its tree node. Both have to change
    // together, or paths built from the nodes would show the old name.
    auto relabelFolder = [&](CListData* pEntry) {
        if (pEntry->m_nKind != kEntryFolder)
            return;
        if (CTreeData* pFolder = FindNode(pEntry->m_nFolderId))
            lstrcpynA(pFolder->m_szName, pEntry->m_szName, kEntryNameSize);
        SendHint(kHintFolderRenamed, pEntry);
    };
    for (POSITION pos = pNode->m_workList.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_workList.GetNext(pos);
        pEntry->ConvertName(1, FALSE);
        if (!pEntry->IsNameValid() || FindEntryByName(pNode, pEntry->m_szName) != NULL) {
            // Set aside rather than numbered at once, so that a numbered name cannot take one that
            // a later entry converts to by itself.
            pNode->m_clashList.AddTail(pEntry);
            continue;
        }
        m_pHost->SetBusyName(pEntry->m_szName);
        if (pNode->m_entries.IsEmpty()) {
            pNode->m_entries.AddHead(pEntry);
            pEntry->m_nIndex = 0;
        } else {
            InsertEntrySorted(pNode, pEntry, 0);
        }
        relabelFolder(pEntry);
    }
    for (POSITION pos = pNode->m_clashList.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_clashList.GetNext(pos);
        pEntry->m_bFlagged = 1;
        // This list decides the result of ConvertShortNames, which empties it before the first
        // node.
        m_invalidEntries.Add(pEntry);
        MakeEntryUnique(pNode, pEntry);
        relabelFolder(pEntry);
    }
    pNode->m_workList.RemoveAll();
    pNode->m_clashList.RemoveAll();
}

// Renames the entries of every node except the track nodes. Returns 1 if each name converted
// cleanly and 0 if at least one was invalid or clashed; by then those entries have been numbered
// and placed as well.
int CPlenarDoc::ConvertShortNames()
{
    UseNamingState();
    const BOOL bBusy = !m_nodeList.IsEmpty();
    if (bBusy)
        m_pHost->ShowBusy(kTxtBusyConvertingNames);
    ApplyConverterSettings(FALSE);
    m_invalidEntries.RemoveAll();
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (pNode->m_bHasEntries && !IsTrackNode(pNode->m_nId))
            RenameEntriesOfNode(pNode);
    }
    SendHint(kHintNamesConverted);
    if (bBusy)
        m_pHost->CloseBusy();
    return m_invalidEntries.IsEmpty() ? 1 : 0;
}

// Names an entry that is not yet in its parent's list and puts it there. It returns 1 in either
// case, so the result does not tell a caller that the parent was missing and the entry was left
// out.
int CPlenarDoc::MakeUniqueEntryName(int nFlag, CListData* pEntry)
{
    UseNamingState();
    (void)nFlag;
    ApplyConverterSettings(TRUE);
    CTreeData* pNode = FindNode(pEntry->m_nParentId);
    if (pNode == NULL)
        return 1;
    pEntry->ConvertName(1, FALSE);
    // The flag records a clash only; a name that is merely invalid is still renumbered by
    // MakeEntryUnique, but without the mark.
    if (FindEntryByName(pNode, pEntry->m_szName) != NULL)
        pEntry->m_bFlagged = 1;
    MakeEntryUnique(pNode, pEntry);
    return 1;
}

// Only tests and marks; no name is changed. The collected pointers refer to entries the nodes
// still hold, so the list is good only until entries are deleted.
BOOL CPlenarDoc::CheckEntryNames()
{
    UseNamingState();
    m_pHost->ShowBusy(kTxtBusyCheckingNames);
    m_invalidEntries.RemoveAll();
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (!pNode->m_bHasEntries || IsTrackNode(pNode->m_nId))
            continue;
        for (POSITION e = pNode->m_entries.GetHeadPosition(); e != NULL;) {
            CListData* pEntry = pNode->m_entries.GetNext(e);
            if (!pEntry->IsNameValid()) {
                pEntry->m_bFlagged = 1;
                m_invalidEntries.Add(pEntry);
            }
        }
    }
    m_pHost->CloseBusy();
    m_pHost->ReportInvalidNames(m_invalidEntries);
    return m_invalidEntries.IsEmpty();
}

// Unlike CheckEntryNames this does not test the names itself. It gathers entries whose
// m_nNameError was set earlier, so ClearNameCheckResults belongs before the step that sets them,
// not after.
BOOL CPlenarDoc::CollectNameErrors()
{
    m_invalidEntries.RemoveAll();
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (!pNode->m_bHasEntries || IsTrackNode(pNode->m_nId))
            continue;
        for (POSITION e = pNode->m_entries.GetHeadPosition(); e != NULL;) {
            CListData* pEntry = pNode->m_entries.GetNext(e);
            if (pEntry->m_nNameError != 0) {
                pEntry->m_bFlagged = 1;
                m_invalidEntries.Add(pEntry);
            }
        }
    }
    m_pHost->ReportInvalidNames(m_invalidEntries);
    return m_invalidEntries.IsEmpty();
}

int CPlenarDoc::ClearNameCheckResults()
{
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (!pNode->m_bHasEntries || IsTrackNode(pNode->m_nId))
            continue;
        // Only the error code is reset; m_bFlagged keeps its value.
        for (POSITION e = pNode->m_entries.GetHeadPosition(); e != NULL;)
            pNode->m_entries.GetNext(e)->m_nNameError = 0;
    }
    return 1;
}

// Keeps the stored label and the tree node in step. A null or empty label is ignored, so the old
// one stays. The ISO header is not touched, and callers that need it changed write it themselves.
void CPlenarDoc::SetDataVolumeLabel(LPCSTR pszLabel)
{
    CTreeData* pNode = FindNode(m_nDataNodeId);
    if (pNode == NULL || pszLabel == NULL || *pszLabel == 0)
        return;
    lstrcpynA(m_pState->m_szVolumeLabel, pszLabel, kVolumeLabelSize);
    pNode->SetLabel(MakeTrackLabel(m_pState->m_szVolumeLabel));
    SendHint(kHintRelabelNode, pNode);
}

void CPlenarDoc::SetVideoCdVolumeLabel(LPCSTR pszLabel)
{
    CTreeData* pNode = FindNode(m_nVideoNodeId);
    if (pNode == NULL || pszLabel == NULL || *pszLabel == 0)
        return;
    lstrcpynA(m_pState->m_szVolumeLabel, pszLabel, kVolumeLabelSize);
    // The video library holds its own volume ID, so it is given the label as stored, after any cut
    // to the buffer size.
    VideoSetVolumeID(m_pState->m_szVolumeLabel);
    pNode->SetLabel(MakeTrackLabel(m_pState->m_szVolumeLabel));
    SendHint(kHintRelabelNode, pNode);
}

// A layout without a data node has no label to judge and counts as valid. The check functions
// return 0 for an acceptable name, and types without a case here accept every label.
BOOL CPlenarDoc::IsValidVolumeLabel(LPCSTR pszLabel) const
{
    if (FindNode(m_nDataNodeId) == NULL)
        return TRUE;
    switch (m_pState->GetFileSystemType()) {
    case kFsIsoLevel1:
    case kFsIsoLevel2:
        return IsoCheckNameIsoChar(pszLabel, 1, 0) == 0;
    case kFsMsDos:
    case kFsJoliet:
        return IsoCheckNameDosChar(pszLabel) == 0;
    default:
        return TRUE;
    }
}

BOOL CPlenarDoc::AreDescriptorTextsValid(const BYTE* pTexts) const
{
    const int nType = m_pState->GetFileSystemType();
    if (nType != kFsIsoLevel1 && nType != kFsIsoLevel2)
        return TRUE;
    // Offsets count from the start of the text block, and every field is followed by one spare
    // byte: 33 plus 32 plus 1 gives 66, where the next one starts. The last number is the class
    // handed to the check.
    static const struct {
        int nOffset, nLength, nClass;
    } kFields[] = {{33, 32, 1},   {0, 32, 0},    {66, 128, 1}, {195, 128, 0}, {324, 128, 0},
                   {453, 128, 0}, {582, 37, 2},  {620, 37, 2}, {658, 37, 2}};
    for (const auto& field : kFields) {
        // Fields are copied out and terminated because they may fill their whole length. The
        // longest is 128 bytes, which fits with its terminator.
        char szText[130];
        memcpy(szText, pTexts + field.nOffset, field.nLength);
        szText[field.nLength] = 0;
        if (Iso9660CheckPvdID(szText, field.nClass) != 0)
            return FALSE;
    }
    return TRUE;
}

// Returns 1 when all is well and also when there is nothing to check, such as a type without rules
// or a layout without an ISO element. A 0 means a problem was found and the frame command posted.
int CPlenarDoc::ValidateVolumeLabel()
{
    CLayoutAppState& app = *m_pState;
    const int nType = app.GetFileSystemType();
    if (nType != kFsIsoLevel1 && nType != kFsIsoLevel2 && nType != kFsMsDos && nType != kFsJoliet)
        return 1;
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nIso == -1)
        return 1;
    OvElement pIso = DiscMgrGetNthElement(m_hLayout, nIso);
    BYTE header[OV_ISO_HEADER_SIZE];
    if (!Iso9660GetHeader(pIso, header))
        return 1;
    const BOOL bIsoLevel = nType == kFsIsoLevel1 || nType == kFsIsoLevel2;
    // The ISO levels judge every descriptor text in the header, the other two types only the
    // volume label.
    if (bIsoLevel && AreDescriptorTextsValid(header + kIsoHeaderTexts))
        return 1;
    if (!bIsoLevel && IsValidVolumeLabel(app.m_szVolumeLabel))
        return 1;
    // For the ISO levels the failure may lie in another text. The label is replaced only if it is
    // itself invalid.
    if (!IsValidVolumeLabel(app.m_szVolumeLabel)) {
        m_pHost->ShowMessage(kTxtInvalidVolumeLabel, MB_ICONEXCLAMATION);
        SetDataVolumeLabel("MYDATA");
        // The field is cleared first so that no tail of a longer old label remains behind the new
        // one.
        memset(header + OV_ISO_HEADER_LABEL, 0, kVolumeLabelSize - 1);
        strcpy((char*)header + OV_ISO_HEADER_LABEL, "MYDATA");
        Iso9660SetHeader(pIso, header);
    }
    m_pHost->PostFrameCommand(32775);
    return 0;
}

// Takes the label from the ISO header, not from the application state, converts it to upper case
// and writes it back to both. Because it overwrites the state, a label set only there is lost if
// the header differs.
void CPlenarDoc::NormalizeVolumeLabel()
{
    const int nType = m_pState->GetFileSystemType();
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nType == kFsWindows || nType == kFsUdf || nIso == -1)
        return;
    OvElement pIso = DiscMgrGetNthElement(m_hLayout, nIso);
    BYTE header[OV_ISO_HEADER_SIZE];
    if (!Iso9660GetHeader(pIso, header))
        return;
    char szLabel[kVolumeLabelSize];
    // The header field need not be terminated, so one byte less than the buffer is copied and the
    // end is set by hand.
    memcpy(szLabel, header + OV_ISO_HEADER_LABEL, kVolumeLabelSize - 1);
    szLabel[kVolumeLabelSize - 1] = 0;
    LibStrToUpper(szLabel);
    if (nType == kFsJoliet && LibMbSlen(szLabel) > 16) {
        m_pHost->ShowMessage(kTxtJolietLabelCut, MB_ICONINFORMATION);
        // The cut is made on wide characters, so a double-byte character is never split. A label
        // of 17 characters gives a count of 18 with its terminator, and the zero at index 16
        // leaves 16.
        WCHAR wide[kVolumeLabelSize];
        int nWide = MultiByteToWideChar(CP_ACP, 0, szLabel, -1, wide, kVolumeLabelSize);
        if (nWide > 16)
            wide[16] = 0;
        WideCharToMultiByte(CP_ACP, 0, wide, -1, szLabel, kVolumeLabelSize, NULL, NULL);
        szLabel[kVolumeLabelSize - 1] = 0;
    }
    SetDataVolumeLabel(szLabel);
    memset(header + OV_ISO_HEADER_LABEL, 0, kVolumeLabelSize - 1);
    memcpy(header + OV_ISO_HEADER_LABEL, szLabel, strlen(szLabel));
    Iso9660SetHeader(pIso, header);
}

// Gives every entry a DOS 8.3 name beside its Joliet name. Entries are converted to short names in
// place, the results are copied to m_szShortName, and a second walk restores the long names and
// their order. Returns 0 without changes for other file systems.
int CPlenarDoc::MakeJolietShortNames()
{
    UseNamingState();
    CLayoutAppState& app = *m_pState;
    if (app.GetFileSystemType() != kFsJoliet)
        return 0;
    m_pHost->ShowBusy(kTxtBusyShortNames);
    m_invalidEntries.RemoveAll();
    // The type is switched only for this pass, so that names are judged by the DOS rules. Any new
    // exit below has to restore the type and the converter settings, as the end of the method
    // does.
    app.SetFileSystemType(kFsMsDos);
    CvtShortSetCharMode(0);
    CvtShortSetLen(8, 3, 0);
    SetCvtShortMagic(126);
    // Keyed by entry pointer, which works because entries only move between lists here and are not
    // created or deleted.
    std::map<CListData*, std::string> longNames;
    auto keepShort = [&](CListData* pEntry) {
        lstrcpynA(pEntry->m_szShortName, pEntry->m_szName, sizeof(pEntry->m_szShortName));
        if (pEntry->m_nKind == kEntryFolder) {
            if (CTreeData* pFolder = FindNode(pEntry->m_nFolderId))
                lstrcpynA(pFolder->m_szShortName, pEntry->m_szName, sizeof(pFolder->m_szShortName));
        }
    };
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (!pNode->m_bHasEntries || IsTrackNode(pNode->m_nId))
            continue;
        pNode->m_workList.RemoveAll();
        pNode->m_workList.AddTail(&pNode->m_entries);
        pNode->m_entries.RemoveAll();
        for (POSITION e = pNode->m_workList.GetHeadPosition(); e != NULL;) {
            CListData* pEntry = pNode->m_workList.GetNext(e);
            // Saved before ConvertName overwrites the name; the second walk has no other source
            // for it.
            longNames[pEntry] = pEntry->m_szName;
            pEntry->ConvertName(1, FALSE);
            if (pEntry->IsNameValid() && FindEntryByName(pNode, pEntry->m_szName) == NULL) {
                if (pNode->m_entries.IsEmpty()) {
                    pNode->m_entries.AddHead(pEntry);
                    pEntry->m_nIndex = 0;
                } else {
                    InsertEntrySorted(pNode, pEntry, 0);
                }
                keepShort(pEntry);
            } else {
                pNode->m_clashList.AddTail(pEntry);
            }
        }
        pNode->m_workList.RemoveAll();
        // As in RenameEntriesOfNode, clashes wait until the clean short names are placed.
        for (POSITION e = pNode->m_clashList.GetHeadPosition(); e != NULL;) {
            CListData* pEntry = pNode->m_clashList.GetNext(e);
            pEntry->m_bFlagged = 1;
            MakeEntryUnique(pNode, pEntry);
            keepShort(pEntry);
        }
        pNode->m_clashList.RemoveAll();
    }
    // Every entry gets its long name back and is sorted by it again.
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (!pNode->m_bHasEntries || IsTrackNode(pNode->m_nId))
            continue;
        pNode->m_workList.AddTail(&pNode->m_entries);
        pNode->m_entries.RemoveAll();
        for (POSITION e = pNode->m_workList.GetHeadPosition(); e != NULL;) {
            CListData* pEntry = pNode->m_workList.GetNext(e);
            auto found = longNames.find(pEntry);
            if (found != longNames.end())
                lstrcpynA(pEntry->m_szName, found->second.c_str(), kEntryNameSize);
            // The marks came from short-name clashes, which are already resolved, so they must not
            // show up as errors on the long names.
            pEntry->m_bFlagged = 0;
            if (pNode->m_entries.IsEmpty()) {
                pNode->m_entries.AddHead(pEntry);
                pEntry->m_nIndex = 0;
            } else {
                InsertEntrySorted(pNode, pEntry, 0);
            }
        }
        pNode->m_workList.RemoveAll();
    }
    m_invalidEntries.RemoveAll();
    // Matches the Joliet case of SetConverterRules, where 126 is the tilde. Changes to the lengths
    // there belong here too.
    CvtShortSetCharMode(1);
    CvtShortSetLen(64, 0, 0);
    SetCvtShortMagic(126);
    app.SetFileSystemType(kFsJoliet);
    m_pHost->CloseBusy();
    return 1;
}

// Climbs from the node to level 2 and puts each name in front, so the root and track nodes stay
// out of the path. Folder b inside folder a gives a\b, and a track node gives an empty string. A
// node without a short name contributes its long one.
CString CPlenarDoc::GetNodePath(const CTreeData* pNode, BOOL bUseShortNames) const
{
    CString strPath;
    for (const CTreeData* p = pNode; p != NULL && p->m_nLevel >= 2; p = FindNode(p->m_nParentId)) {
        CString strName = bUseShortNames && p->m_szShortName[0] != 0 ? p->m_szShortName : p->m_szName;
        strPath = strPath.IsEmpty() ? strName : strName + "\\" + strPath;
    }
    return strPath;
}

// Measures folder paths only, without the names of the files inside them. Returns -1 if at least
// one was reported, otherwise 0.
int CPlenarDoc::ReportLongPaths(BOOL bUseShortNames, CStringArray* pReported)
{
    BOOL bAny = FALSE;
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        CString strPath = GetNodePath(pNode, bUseShortNames);
        if (strPath.GetLength() < kLongPathLimit)
            continue;
        // The heading is printed with the first long path, so a layout without any prints nothing.
        if (!bAny) {
            CString strHead = m_pHost->LoadText(kTxtLongPathsHead1) + "\n" + m_pHost->LoadText(kTxtLongPathsHead2) + "\n\n";
            ReportPrint(strHead);
            bAny = TRUE;
        }
        ReportPrint(strPath + "\n");
        if (pReported != NULL)
            pReported->Add(strPath);
    }
    return bAny ? -1 : 0;
}

// Returns 0 when the caller may go on and -2 when the user says no. The question needs all three:
// content in the layout, unsaved changes and bAsk.
int CPlenarDoc::ConfirmDiscardLayout(BOOL bAsk, BOOL bSkip)
{
    if (bSkip)
        return 0;
    BOOL bElements = FALSE;
    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
        // Only these element types count as content; a layout with nothing but session headers is
        // dropped without a question.
        if (pNode->nType == DMNODE_ISO9660 || pNode->nType == DMNODE_AUDIO || pNode->nType == DMNODE_TRACKIMG ||
            pNode->nType == DMNODE_VIDEO)
            bElements = TRUE;
    }
    if (bElements && IsModified() && bAsk)
        return m_pHost->ShowMessage(kTxtConfirmDiscard, MB_YESNO | MB_ICONQUESTION) == IDYES ? 0 : -2;
    return 0;
}

// Clears the medium state as well as the layout, which ResetIfEmpty does not. The views are
// cleared before the document is rebuilt, so they hold no items of the old nodes.
void CPlenarDoc::ResetToNew()
{
    m_pState->ResetMediumState();
    m_pState->ResetDiscInfo();
    m_pState->ClearTrackInfo();
    SendHint(kHintClear);
    m_pState->SetProjectType(kProjectNone);
    OnNewDocument();
}

// One audio track, track image, video element, disc track or data entry is enough to keep the
// layout. An ISO element alone is not, since only its entries are counted.
void CPlenarDoc::ResetIfEmpty()
{
    if (DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO) != -1 || DiscMgrGetNthFirst(m_hLayout, DMNODE_TRACKIMG) != -1 ||
        DiscMgrGetNthFirst(m_hLayout, DMNODE_VIDEO) != -1 || m_pState->m_nDiscTrackCount != 0 ||
        CountDataEntries() != 0)
        return;
    SendHint(kHintClear);
    m_pState->SetProjectType(kProjectNone);
    OnNewDocument();
}

void CPlenarDoc::RestoreSelection()
{
    // Without a saved selection the data node is chosen; if that is missing too, nothing changes.
    int nId = m_nSavedSelNodeId != -1 ? m_nSavedSelNodeId : m_nDataNodeId;
    if (nId == -1)
        return;
    m_nSelNodeId = nId;
    SendHintValue(kHintSelectNode, nId);
    SendHint(kHintRefreshList);
}

// Runs the checks in order: what the inserted disc permits, room for another track, the user's
// consent, then CD-Text. Returns -1 if refused or declined, otherwise the result of
// ChangeProjectType.
int CPlenarDoc::ConfirmProjectTypeChange(int nNewType)
{
    CLayoutAppState& app = *m_pState;
    const int nOld = app.GetProjectType();
    if (nNewType == nOld)
        return 0;
    auto refuse = [&](UINT nId) {
        m_pHost->ShowMessage(nId, MB_ICONEXCLAMATION);
        return -1;
    };
    const int nStatus = app.GetDiscStatus();
    if (app.m_bMediumLoaded && nStatus != OV_DISC_BLANK) {
        // The layout continues the inserted disc.
        if (nOld == kProjectVideoCd || nOld == kProjectTrackImage)
            return refuse(kTxtNotForProject);
        if (nOld == kProjectData && nNewType == kProjectMixed) {
            if (!app.m_bDiscTakesAudio)
                return refuse(kTxtNotForProject);
        } else if (nOld == kProjectMixed && nNewType == kProjectData) {
            if (app.m_nDiscKind != kProjectData)
                return refuse(kTxtNotForProject);
        } else if (nOld == kProjectAudio && nNewType == kProjectCdExtra) {
            if (nStatus != OV_DISC_APPENDABLE)
                return refuse(kTxtCdExtraDiscStatus);
            if (DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO) != -1)
                return refuse(kTxtAudioTracksPresent);
        } else if (!(nOld == kProjectCdExtra && nNewType == kProjectAudio && app.m_nDiscKind == kProjectAudio)) {
            // Whatever has no branch above is refused on a disc that is not blank, except CD Extra
            // to audio when the disc itself is audio. Mixed to audio, for example, ends here.
            return refuse(kTxtNotForProject);
        }
    }
    // These changes add a second track node, so a layout already at the track limit cannot take
    // it.
    const BOOL bAddsTrackNode = (nOld == kProjectData || nOld == kProjectAudio) &&
                                (nNewType == kProjectMixed || nNewType == kProjectCdExtra);
    if (bAddsTrackNode && CountTracks() >= GetMaxTrackCount())
        return refuse(kTxtTrackLimit);

    // Changes that keep the layout have their own question; the others start a new one.
    BOOL bKeeps = FALSE;
    switch (nOld) {
    case kProjectData:
    case kProjectAudio:
        bKeeps = nNewType == kProjectMixed || nNewType == kProjectCdExtra;
        break;
    case kProjectMixed:
        bKeeps = nNewType == kProjectData || nNewType == kProjectAudio || nNewType == kProjectCdExtra;
        break;
    case kProjectCdExtra:
        bKeeps = nNewType == kProjectData || nNewType == kProjectAudio || nNewType == kProjectMixed;
        break;
    default:
        break;
    }
    // Zero means no question. Data to mixed, for example, loses nothing and goes ahead silently,
    // while changes that drop a track or the whole layout ask first.
    UINT nQuestion = 0;
    if ((nOld == kProjectMixed || nOld == kProjectCdExtra) && nNewType == kProjectData)
        nQuestion = kTxtConfirmToData;
    else if (nOld == kProjectCdExtra && nNewType == kProjectAudio)
        nQuestion = kTxtConfirmToAudio;
    else if ((nOld == kProjectMixed && nNewType == kProjectAudio) || !bKeeps)
        nQuestion = kTxtConfirmNewLayout;
    if (nQuestion != 0 && m_pHost->ShowMessage(nQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return -1;

    // Placed after the question so that a cancel leaves CD-Text as it was. Going to mixed turns it
    // off, while the changes listed for bOn bring back the user's own setting, which may itself be
    // off.
    if (app.m_nCdTextCap == 1) {
        BOOL bOff = nNewType == kProjectMixed && (nOld == kProjectData || nOld == kProjectAudio || nOld == kProjectCdExtra);
        BOOL bOn = (nOld == kProjectData && nNewType == kProjectCdExtra) ||
                   (nOld == kProjectMixed && (nNewType == kProjectAudio || nNewType == kProjectCdExtra)) ||
                   (!bKeeps && (nOld == kProjectData || nOld == kProjectMixed));
        if (bOff || bOn) {
            DiscMgrSetbCdText(bOn ? app.m_nWriteCdText : 0, app.m_nCdTextFlag1, app.m_nCdTextFlag2);
            TrackTextsChanged();
        }
    }
    return ChangeProjectType(nNewType);
}

// Without a built layout there is nothing to lose, so the type is set and a new file started with
// no questions. Otherwise the change has to pass ConfirmProjectTypeChange.
void CPlenarDoc::OnNewProjectType()
{
    CLayoutAppState& app = *m_pState;
    const int nOld = app.GetProjectType();
    const int nNew = app.m_nNewProjectType;
    if (m_bLayoutBuilt) {
        if (ConfirmProjectTypeChange(nNew) == -1) {
            // After a refusal the old type is set again and the frame is told, so that its display
            // does not stay on the type the user picked.
            app.SetProjectType(nOld);
            if (m_pHost->HasFrame())
                m_pHost->OnProjectTypeChanged(nOld);
        }
        return;
    }
    app.SetProjectType(nNew);
    m_pHost->DoFileNew(*this);
}
