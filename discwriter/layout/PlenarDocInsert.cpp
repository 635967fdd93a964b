// Layout document: files, folders, audio tracks, track images and video dropped or inserted by
// command, and the sorted insertion of an entry into a folder with its name-clash rules.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "LayoutTexts.h"

#include <mbstring.h>
#include <shellapi.h>

#include <map>
#include <set>
#include <string>

namespace {

// Numbers of message texts handed to ShowMessage. The other kTxt names used below are not defined
// here.
const UINT kTxtProbeFailed = 752;
const UINT kTxtNoCdExtraWrite = 241;
const UINT kTxtVideoIntoData = 3510;
const UINT kTxtAudioIntoVideoCd = 3485;

// FindFirstFile and FindNextFile list "." and ".." among a folder's items. InsertFolderTree has to
// skip both, or it would descend into the same folder again or climb to its parent.
BOOL IsDotName(const char* pszName)
{
    return strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0;
}

BOOL IsFolder(const WIN32_FIND_DATAA& fd)
{
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a search pattern, with its trailing backslash.
CString PatternFolder(LPCSTR pszPattern)
{
    CString strPattern = pszPattern;
    int nSlash = strPattern.ReverseFind('\\');
    return nSlash >= 0 ? strPattern.Left(nSlash + 1) : CString();
}

// A path without a backslash comes back whole; one that ends in a backslash gives an empty string.
CString FileNamePart(LPCSTR pszPath)
{
    CString strPath = pszPath;
    int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}

// True for exactly three characters such as "C:\". Neither "C:" nor "C:\Music" passes.
BOOL IsDriveRoot(LPCSTR pszPath)
{
    return strlen(pszPath) == 3 && pszPath[1] == ':' && pszPath[2] == '\\';
}

// FindFirstFile on an exact path (no wildcards: the path names one item).
BOOL FindOne(LPCSTR pszPath, WIN32_FIND_DATAA& fd)
{
    // The structure is cleared first, so a refused pattern leaves zeros in it rather than stack
    // contents.
    memset(&fd, 0, sizeof(fd));
    // With a wildcard FindFirstFileA would return the first of possibly many matches, which is not
    // the item the caller named.
    if (strpbrk(pszPath, "*?") != NULL)
        return FALSE;
    HANDLE hFind = FindFirstFileA(pszPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}

} // namespace

// Derives the image format from the file size alone, or gives -1 when no block size fits. The
// tests run in order and the first match wins: 204800 bytes is 100 x 2048 and gives 0, 23360 is 10
// x 2336 and gives 2, 235200 is 100 x 2352 and gives 1 through the last test. InsertDroppedItem
// stores the result in m_nImageFormat and refuses the file on -1.
int CPlenarDoc::GetTrackImageFormat(ULONGLONG nSize)
{
    int nValue = (int)(DWORD)nSize;
    if (nValue % 2048 == 0)
        return 0;
    // This has to stand before the test for 4: 2336 is itself a multiple of 4, so such sizes would
    // otherwise come out as 1.
    if (nValue % 2336 == 0)
        return nValue % 2352 == 0 ? 1 : 2;
    if (nValue % 4 == 0)
        return 1;
    return -1;
}

// Filter type 1 refuses the listed extensions, type 2 lets only the listed ones through, and other
// values switch the filter off. Callers ask this for files only; folders are not filtered.
BOOL CPlenarDoc::IsExtensionAllowed(LPCSTR pszPath) const
{
    const CLayoutAppState& app = *m_pState;
    if (app.m_nFilterType != 1 && app.m_nFilterType != 2)
        return TRUE;
    // The dot is looked for in the file name alone, so "C:\a.b\readme" has no extension instead of
    // "b\readme".
    CString strName = FileNamePart(pszPath);
    int nDot = strName.ReverseFind('.');
    CString strExt = nDot >= 0 ? strName.Mid(nDot + 1) : CString();
    BOOL bListed = FALSE;
    for (INT_PTR i = 0; i < app.m_filterExtensions.GetSize(); ++i) {
        // Extensions are compared without their dot and without regard to case. A file with no
        // extension counts as not listed, so type 1 accepts it and type 2 refuses it.
        if (!strExt.IsEmpty() && strExt.CompareNoCase(app.m_filterExtensions[i]) == 0)
            bListed = TRUE;
    }
    return app.m_nFilterType == 1 ? !bListed : bListed;
}

// Per folder: its names as the clash check compares them, and in list order with their
// places. Valid while the folder holds as many entries as were indexed; a clash, which may
// rename or remove entries, drops the folder's index. An entry put in front of others leaves
// the indexes behind it to be numbered again once (stale), before the folder is scanned or the
// scope ends: numbering them at every such insertion costs the square of the folder's size.
struct CPlenarDoc::FolderNameIndex {
    // Must use the same comparison as the clash scan in InsertEntrySorted; otherwise the index
    // would miss a clash that the scan finds, or report one that it does not.
    struct FoldedLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return _mbsicmp((const unsigned char*)a.c_str(), (const unsigned char*)b.c_str()) < 0;
        }
    };

    // Must use the same comparison as the placing scan in InsertEntrySorted, so that both paths
    // put an entry in the same place.
    struct ExactLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return _mbscmp((const unsigned char*)a.c_str(), (const unsigned char*)b.c_str()) < 0;
        }
    };

    struct Folder {
        // The number of list entries at the last indexing or indexed insertion. A difference from
        // the list's own count shows that the folder was changed elsewhere and needs indexing
        // again.
        INT_PTR count;
        bool stale;
        // A multiset, because the folder may already hold names that differ only in case. With a
        // plain set its size would stay below count, and InsertIndexed would build the index again
        // at each call.
        std::multiset<std::string, FoldedLess> folded;
        // The stored POSITION lets a new entry go in front of its successor without a walk through
        // the list.
        std::multimap<std::string, POSITION, ExactLess> sorted;
    };
    // Looking up a new node creates a zeroed Folder with count 0 and stale false, which is already
    // right for an empty folder.
    std::map<CTreeData*, Folder> folders;
};

// Scopes can be nested: the outermost one creates the index and owns it, while inner ones share it
// and leave it alone when they end. Without a scope m_pNameIndex stays NULL and InsertEntrySorted
// scans the list.
CPlenarDoc::NameIndexScope::NameIndexScope(CPlenarDoc& doc) : m_doc(doc), m_bOwner(doc.m_pNameIndex == NULL)
{
    if (m_bOwner)
        m_doc.m_pNameIndex = new FolderNameIndex;
}

CPlenarDoc::NameIndexScope::~NameIndexScope()
{
    if (m_bOwner) {
        // Stale folders must be numbered before the index goes, because the stale mark is the only
        // record that their m_nIndex values are behind. The map's node pointers are used here, so
        // an indexed node has to live until the scope ends.
        for (auto& folder : m_doc.m_pNameIndex->folders) {
            if (folder.second.stale)
                m_doc.RenumberEntries(folder.first);
        }
        delete m_doc.m_pNameIndex;
        m_doc.m_pNameIndex = NULL;
    }
}

// The indexed insertion of an entry without a clash: its index, or -1 when it clashes (the
// caller then takes the scanning path).
int CPlenarDoc::InsertIndexed(CTreeData* pNode, CListData* pEntry)
{
    FolderNameIndex::Folder& folder = m_pNameIndex->folders[pNode];
    // The count catches entries added or removed past the index. A change that leaves the count as
    // it was, such as a rename, is not noticed here, which is why a clash drops the index
    // altogether.
    if (folder.count != pNode->m_entries.GetCount() || folder.folded.size() != (size_t)folder.count) {
        // Rebuilding clears the stale mark, so the numbering it stands for is done first.
        if (folder.stale)
            RenumberEntries(pNode);
        folder.stale = false;
        folder.folded.clear();
        folder.sorted.clear();
        for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
            POSITION cur = pos;
            CListData* pExisting = pNode->m_entries.GetNext(pos);
            folder.folded.insert(pExisting->m_szName);
            // The end of the map is given as a hint. A list already in order is then indexed
            // without a search per name, and one out of order is still sorted correctly.
            folder.sorted.insert(folder.sorted.end(), std::make_pair(std::string(pExisting->m_szName), cur));
        }
        folder.count = pNode->m_entries.GetCount();
    }
    const std::string name = pEntry->m_szName;
    // The name is looked up without regard to case, so "README.TXT" clashes with "readme.txt".
    // This path only detects the clash; InsertEntrySorted settles it.
    if (folder.folded.find(name) != folder.folded.end()) {
        // The scan that follows adds 1 to existing m_nIndex values and may return one, so they
        // have to be right before the index and its stale mark are erased.
        if (folder.stale)
            RenumberEntries(pNode);
        m_pNameIndex->folders.erase(pNode);
        return -1;
    }
    // In front of the first entry whose name sorts after the new one, as the scan does.
    auto after = folder.sorted.upper_bound(name);
    POSITION placed;
    if (after == folder.sorted.end()) {
        pEntry->m_nIndex = pNode->m_entries.GetCount();
        placed = pNode->m_entries.AddTail(pEntry);
    } else {
        // Out of order: the entry takes the place of the one it goes in front of; that one and
        // those behind it are numbered again later.
        POSITION cur = after->second;
        // With A=0, C=1, E=2, inserting B gives it 1 and leaves C at 1 until the renumbering. If D
        // follows, it takes the 2 still held by E, although its final number is 3. The returned
        // index is therefore provisional while the folder is stale; callers of InsertEntrySorted
        // in this file test only its sign.
        pEntry->m_nIndex = pNode->m_entries.GetAt(cur)->m_nIndex;
        placed = pNode->m_entries.InsertBefore(cur, pEntry);
        folder.stale = true;
    }
    folder.folded.insert(name);
    // The list, both name sets and the count are brought forward together, so the next insertion
    // passes the validity check without a rebuild.
    folder.sorted.insert(after, std::make_pair(name, placed));
    folder.count = pNode->m_entries.GetCount();
    pNode->m_bHasEntries = 1;
    return pEntry->m_nIndex;
}

// Puts an entry into its folder in name order, or settles a clash with an entry of the same name.
// A result of 0 or more means the folder holds the entry and the caller raises m_nEntryCount.
// After -1 the entry has been deleted and must not be touched, even if its data replaced the
// existing file; m_nClashAnswer then tells whether the user cancelled.
int CPlenarDoc::InsertEntrySorted(CTreeData* pNode, CListData* pEntry, int nMode)
{
    // Cleared on each call, so that a caller seeing -1 does not mistake an earlier IDCANCEL for
    // the answer to this entry. A file refused because of a folder's name leaves 0 here, and the
    // insertion goes on with the next item.
    m_nClashAnswer = 0;
    // An entry already in the folder finds its own name and takes the scan.
    if (m_pNameIndex != NULL) {
        int nIndex = InsertIndexed(pNode, pEntry);
        if (nIndex >= 0)
            return nIndex;
    }
    // A name clash first.
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pExisting = pNode->m_entries.GetNext(pos);
        // Names are compared without regard to case, and the entry is not compared with itself.
        if (pExisting == pEntry ||
            _mbsicmp((const unsigned char*)pExisting->m_szName, (const unsigned char*)pEntry->m_szName) != 0)
            continue;
        if (pEntry->m_nKind == kEntryFile && pExisting->m_nKind == kEntryFolder) {
            m_pHost->ShowMessage(kTxtFileFolderClash, MB_OK);
            // The refused entry goes, so that its sectors leave the counters.
            DeleteEntry(pEntry);
            return -1;
        }
        // Both comparisons must agree before two names count as a clash. If they do not, the user
        // is told and the search goes on with the next entry.
        if (Libmbsicmp(pExisting->m_szName, pEntry->m_szName) != 0) {
            m_pHost->ShowMessage(kTxtNameCompareDiffers, MB_ICONEXCLAMATION);
            continue;
        }
        // Replacing is offered only for two non-folder entries whose names on disk match as well,
        // and not while pasting. In the other cases the new entry gets a name of its own and both
        // stay.
        if (m_bPasting || pEntry->m_nKind == kEntryFolder || pExisting->m_nKind == kEntryFolder ||
            Libmbsicmp(pExisting->m_findData.cFileName, pEntry->m_findData.cFileName) != 0) {
            MakeUniqueEntryName(0, pEntry);
            return pEntry->m_nIndex;
        }
        // The new entry is deleted in there whatever the answer, so m_pClashEntry is set to the
        // one that remains.
        m_nClashAnswer = ReplaceClashingEntry(pExisting, pEntry, nMode);
        m_pClashEntry = pExisting;
        return -1;
    }

    // No clash: in front of the first entry whose name sorts after the new one.
    int nIndex = 0;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL; ++nIndex) {
        POSITION cur = pos;
        CListData* pExisting = pNode->m_entries.GetNext(pos);
        // The order is by character code and case counts: "Zoo" comes before "apple", although the
        // clash check above ignores case.
        if (_mbscmp((const unsigned char*)pExisting->m_szName, (const unsigned char*)pEntry->m_szName) > 0) {
            pNode->m_entries.InsertBefore(cur, pEntry);
            pEntry->m_nIndex = nIndex;
            // The walk starts at the entry that stood in this place. With A=0 and C=1, a new B
            // takes 1 and C becomes 2.
            for (POSITION after = cur; after != NULL;)
                ++pNode->m_entries.GetNext(after)->m_nIndex;
            pNode->m_bHasEntries = 1;
            return nIndex;
        }
    }
    pEntry->m_nIndex = pNode->m_entries.GetCount();
    pNode->m_entries.AddTail(pEntry);
    pNode->m_bHasEntries = 1;
    return pEntry->m_nIndex;
}

// Decides between two files of the same name and then deletes the new entry in either case. To
// replace, the existing entry takes over the new file's data and keeps its place and index in the
// list. The answer is 1 when no question was asked, even if the older-or-newer test kept the
// existing file.
int CPlenarDoc::ReplaceClashingEntry(CListData* pExisting, CListData* pNew, int nMode)
{
    int nAnswer = 1;
    BOOL bReplace;
    if (m_pState->m_bReplaceAll) {
        bReplace = TRUE;
    } else if (nMode == kClashAsk) {
        nAnswer = m_pHost->AskReplaceFile(*pExisting, *pNew);
        // Any other answer keeps the existing file. The answer is returned, so the caller can tell
        // IDCANCEL, which stops the insertion, from a plain no.
        bReplace = nAnswer == 1 || nAnswer == kAnswerReplaceAll;
        if (nAnswer == kAnswerReplaceAll)
            m_pState->m_bReplaceAll = TRUE;
    } else {
        ULARGE_INTEGER oldTime, newTime;
        oldTime.LowPart = pExisting->m_findData.ftLastWriteTime.dwLowDateTime;
        oldTime.HighPart = pExisting->m_findData.ftLastWriteTime.dwHighDateTime;
        newTime.LowPart = pNew->m_findData.ftLastWriteTime.dwLowDateTime;
        newTime.HighPart = pNew->m_findData.ftLastWriteTime.dwHighDateTime;
        // Outside the asking mode the newer file wins. With equal write times the existing entry
        // stays as it is.
        bReplace = oldTime.QuadPart < newTime.QuadPart;
    }
    if (bReplace) {
        // Read before m_dwDiscSector is overwritten below, since afterwards nothing shows that the
        // replaced entry had a sector on the disc.
        if (pExisting->m_dwDiscSector != 0)
            m_bDiscEntryRemoved = 1;
        // The sectors are exchanged before the new entry is deleted, so the entry that goes takes
        // the replaced file's sectors out of the counters and the new file's remain.
        SwapEntrySectors(pExisting, pNew);
        pExisting->m_findData = pNew->m_findData;
        pExisting->m_bConverted = pNew->m_bConverted;
        pExisting->m_dwDiscSector = pNew->m_dwDiscSector;
        // The clash ignored case, so the two names may be spelled differently; the new file's
        // spelling is taken.
        memcpy(pExisting->m_szName, pNew->m_szName, kEntryNameSize);
        memcpy(pExisting->m_szSourcePath, pNew->m_szSourcePath, kEntrySourceSize);
    }
    DeleteEntry(pNew);
    return nAnswer;
}

// Adds the folder itself without its contents. The result is 0 when it was added, 1 when its
// contents should go into the existing folder left in m_pClashEntry, and other values when nothing
// was added. InsertDropIcon reads the contents afterwards.
int CPlenarDoc::AddFolderFromDisk(int nNodeId, LPCSTR pszPath, const WIN32_FIND_DATAA& findData, CListData** ppEntry)
{
    CTreeData* pParent = FindNode(nNodeId);
    // Track nodes, ids below 2 and unknown ids cannot hold a folder, so the data node takes it.
    if (nNodeId < 2 || IsTrackNode(nNodeId) || pParent == NULL)
        pParent = FindNode(m_nDataNodeId);
    if (pParent == NULL)
        return 2;
    // A clashing name is asked again until the folder has a free name or goes into the other.
    WIN32_FIND_DATAA folder = findData;
    for (;;) {
        CListData* pClash = NULL;
        CString strNewName;
        int nResult = CheckFolderNameClash(pParent, folder.cFileName, NULL, &pClash, &strNewName);
        if (nResult == 1 && !strNewName.IsEmpty()) {
            // Only the name in this copy changes. The entry's source path is still pszPath, so the
            // folder is read from its real place on disk.
            lstrcpynA(folder.cFileName, strNewName, MAX_PATH);
            continue;
        }
        if (nResult == 1)
            m_pClashEntry = pClash;
        if (nResult != 0)
            return nResult;
        break;
    }
    CTreeData* pNode = CreateFolderNode(pParent, folder);
    CListData* pEntry =
        AddEntry(pParent->m_nId, pParent->m_nEntryCount, &folder, kEntryFolder, pszPath, 0, pszPath);
    if (pEntry == NULL)
        return 2;
    LinkFolderEntry(pNode, pEntry);
    if (!pParent->m_bHasEntries) {
        int nStatus = m_pState->GetDiscStatus();
        // DiscMgrGetNthFirst gives -1 when the layout has no ISO 9660 element yet; the first entry
        // in an empty parent then brings it.
        if (nStatus != 3 && nStatus != 5 && nStatus != 6 && DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1) {
            CTreeData* pData = FindNode(m_nDataNodeId);
            AddIsoElement(pData != NULL ? pData->m_szName : m_pState->m_szVolumeLabel);
        }
    }
    PutEntryIntoNode(pParent, pEntry, 1, FALSE);
    ++pParent->m_nEntryCount;
    if (ppEntry != NULL)
        *ppEntry = pEntry;
    return 0;
}

// Inserts whatever the pattern finds, going down into each subfolder before the next item. The
// pattern must end in a file part such as "C:\Data\*.*", because the text before the last
// backslash becomes the start of each path. A -1 from any depth ends the whole walk, and what was
// inserted before it stays in the layout.
int CPlenarDoc::InsertFolderTree(LPCSTR pszPattern, int nNodeId, int nMode)
{
    CTreeData* pNode = FindNode(nNodeId);
    WIN32_FIND_DATAA fd;
    // An unknown node takes the same error path as a folder that cannot be read, and no search
    // handle is opened for it.
    HANDLE hFind = pNode != NULL ? FindFirstFileA(pszPattern, &fd) : INVALID_HANDLE_VALUE;
    if (hFind == INVALID_HANDLE_VALUE) {
        m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, CString("\n") + pszPattern);
        return -1;
    }
    const CString strFolder = PatternFolder(pszPattern);
    int nResult = 0;
    do {
        // In this do loop continue goes on to the FindNextFileA test, so skipping an item still
        // moves to the next one.
        if (IsDotName(fd.cFileName))
            continue;
        CString strPath = strFolder + fd.cFileName;
        // The length has to stay below the field size to leave room for the terminating null.
        if (strPath.GetLength() >= kEntrySourceSize) {
            // The path does not fit the entry's source field.
            m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, "\n" + strPath);
            nResult = -1;
            break;
        }
        if (!IsFolder(fd)) {
            if (!IsExtensionAllowed(strPath))
                continue;
            CListData* pEntry = AddEntry(nNodeId, pNode->m_nEntryCount, &fd, kEntryFile, strPath, 0, strPath);
            if (pEntry == NULL) {
                nResult = -1;
                break;
            }
            // The name is shown before the insertion, because a clash there may delete the entry.
            m_pHost->SetBusyName(pEntry->m_szName);
            // An empty folder cannot have a clash, so its first entry skips the sorted insertion.
            if (!pNode->m_bHasEntries) {
                PutEntryIntoNode(pNode, pEntry, nMode, FALSE);
                ++pNode->m_nEntryCount;
            } else if (InsertEntrySorted(pNode, pEntry, nMode) >= 0) {
                ++pNode->m_nEntryCount;
            } else if (m_nClashAnswer == IDCANCEL) {
                // Only a cancelled question ends the walk. After another -1 the clash is settled
                // and the next file follows, without raising the count.
                nResult = -1;
                break;
            }
            continue;
        }
        int nSubMode = nMode;
        CTreeData* pInto = NULL;
        int nKind = -1;
        if (!EntryNameExists(pNode, fd.cFileName, &nKind)) {
            CTreeData* pSub = CreateFolderNode(pNode, fd);
            CListData* pEntry = AddEntry(nNodeId, pNode->m_nEntryCount, &fd, kEntryFolder, strPath, 0, strPath);
            if (pEntry == NULL) {
                nResult = -1;
                break;
            }
            LinkFolderEntry(pSub, pEntry);
            SendHint(kHintFolderRenamed, pEntry);
            if (!pNode->m_bHasEntries)
                PutEntryIntoNode(pNode, pEntry, nMode, FALSE);
            else
                InsertEntrySorted(pNode, pEntry, nMode);
            ++pNode->m_nEntryCount;
            pInto = pSub;
        } else if (nKind != kEntryFolder) {
            m_pHost->ShowMessage(kTxtFileFolderClash, MB_OK);
            nResult = -1;
            break;
        } else {
            // Once the user has chosen to replace all, existing folders are entered without a
            // question.
            int nAnswer = m_pState->m_bReplaceAll ? kAnswerReplaceAll : m_pHost->AskFolderOverwrite(fd.cFileName);
            if (nAnswer == IDCANCEL) {
                nResult = -1;
                break;
            }
            if (nAnswer == kAnswerReplaceAll)
                m_pState->m_bReplaceAll = TRUE;
            // The answer becomes the clash mode inside this subfolder only; its siblings go on
            // with nMode.
            nSubMode = nAnswer;
            // Relies on EntryNameExists having left the folder it found in m_pClashEntry. The
            // contents are then merged into that folder's node.
            pInto = FindNode(m_pClashEntry->m_nFolderId);
        }
        if (pInto == NULL || InsertFolderTree(strPath + "\\*.*", pInto->m_nId, nSubMode) < 0) {
            nResult = -1;
            break;
        }
    } while (FindNextFileA(hFind, &fd));
    // Read before FindClose, which could overwrite the error code. After a full walk it is
    // ERROR_NO_MORE_FILES; anything else means the listing broke off. After a break the code says
    // nothing, so it is tested only when nResult is 0.
    DWORD dwError = GetLastError();
    FindClose(hFind);
    if (nResult == 0 && dwError != ERROR_NO_MORE_FILES) {
        m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, CString("\n") + pszPattern);
        return -1;
    }
    return nResult;
}

// Chooses the project type for the first drop into an empty layout. Each file strikes out the
// types it does not fit: a song followed by an MPEG clip removes video and then audio, which
// leaves data. A folder, an unknown file or an empty list also gives data.
int CPlenarDoc::ChooseProjectTypeForDrop(const CStringArray& paths)
{
    BOOL bAllAudio = paths.GetSize() > 0;
    BOOL bAllVideo = paths.GetSize() > 0;
    for (INT_PTR i = 0; i < paths.GetSize() && (bAllAudio || bAllVideo); ++i) {
        WIN32_FIND_DATAA fd;
        if (FindOne(paths[i], fd) && IsFolder(fd)) {
            bAllAudio = bAllVideo = FALSE;
            break;
        }
        int nSectors = 0;
        int nKind = 0;
        if (GetAudioFileSectors(paths[i], &nSectors)) {
            bAllVideo = FALSE;
        } else if (CheckMpegFile(paths[i], &nKind, NULL)) {
            bAllAudio = FALSE;
            // An MPEG file of kind 0 does not count as video; InsertDroppedItem refuses the same
            // kind in the video node.
            if (nKind == 0)
                bAllVideo = FALSE;
        } else {
            bAllAudio = bAllVideo = FALSE;
        }
    }
    m_pState->SetProjectType(bAllAudio ? kProjectAudio : (bAllVideo ? kProjectVideoCd : kProjectData));
    if (bAllVideo && !bAllAudio)
        m_bVideoAdded = 1;
    // Runs after the type is set, so that the new layout is built for that type.
    return OnNewDocument() ? 0 : -1;
}

// Finds the node for a drop and tests the paths against it before anything is inserted, so one
// unsuitable file refuses the drop as a whole. NULL means refused.
CTreeData* CPlenarDoc::GetDropTargetNode(const CStringArray& paths)
{
    int nTarget = m_nDropNodeId;
    // -1 falls back to the selected node, and 1 to the first node that exists in the order data,
    // audio, video, track image. Another id is used as it is.
    if (nTarget == -1) {
        nTarget = m_nSelNodeId;
    } else if (nTarget == 1) {
        const int ids[] = {m_nDataNodeId, m_nAudioNodeId, m_nVideoNodeId, m_nImageNodeId};
        nTarget = -1;
        for (int id : ids) {
            if (id != -1 && FindNode(id) != NULL) {
                nTarget = id;
                break;
            }
        }
    }
    CTreeData* pTarget = FindNode(nTarget);
    if (pTarget == NULL)
        return NULL;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        WIN32_FIND_DATAA fd;
        BOOL bFolder = FindOne(paths[i], fd) && IsFolder(fd);
        if (nTarget != m_nAudioNodeId) {
            if (!bFolder && CheckCdtFile(paths[i])) {
                m_pHost->ShowMessage(kTxtWrongNode, MB_ICONEXCLAMATION);
                return NULL;
            }
        }
        if (nTarget == m_nAudioNodeId || nTarget == m_nVideoNodeId) {
            if (bFolder) {
                m_pHost->ShowMessage(kTxtWrongNode, MB_ICONEXCLAMATION);
                return NULL;
            }
        }
        if (nTarget == m_nVideoNodeId && CheckVideoFile(paths[i], TRUE) < 0)
            return NULL;
        if (nTarget == m_nAudioNodeId) {
            int nSectors = 0;
            if (!GetAudioFileSectors(paths[i], &nSectors)) {
                m_pHost->ShowMessage(kTxtProbeFailed, MB_ICONEXCLAMATION, "\n<" + FileNamePart(paths[i]) + ">");
                return NULL;
            }
        }
    }
    return pTarget;
}

// Inserts one item by the kind of its target: audio, track image or video, else data. -1 makes the
// caller stop. 0 can also mean that the item was passed over, by the extension filter or by an
// answer that kept the existing file.
int CPlenarDoc::InsertDroppedItem(CTreeData* pTarget, int nSequence, const WIN32_FIND_DATAA& findData, LPCSTR pszPath)
{
    (void)nSequence;
    CLayoutAppState& app = *m_pState;
    const BOOL bFolder = IsFolder(findData);
    const BOOL bAtLimit = CountTracks() >= GetMaxTrackCount();

    if (pTarget->m_nId == m_nAudioNodeId) {
        if (app.m_nDiscKind == kProjectCdExtra ||
            (app.m_nDiscKind == kProjectAudio && app.GetProjectType() == kProjectCdExtra)) {
            m_pHost->ShowMessage(kTxtAudioOnCdExtraDisc, MB_ICONEXCLAMATION);
            return -1;
        }
        if (bAtLimit) {
            m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
            return -1;
        }
        int nSectors = 0;
        if (!GetAudioFileSectors(pszPath, &nSectors))
            return -1;
        // Tracks already on the disc count in front of the new ones: with 3 on the disc and 2 in
        // the node, the position passed is 5.
        CListData* pEntry = AddEntry(pTarget->m_nId, pTarget->m_nEntryCount + app.m_nDiscTrackCount, &findData,
                                     kEntryAudio, pszPath, 0, pszPath);
        if (pEntry == NULL)
            return -1;
        m_bAudioAdded = 1;
        m_pHost->SetBusyName(pEntry->m_szName);
        PutEntryIntoNode(pTarget, pEntry, 0, TRUE);
        ++pTarget->m_nEntryCount;
        if (AddTrackElement(DMNODE_AUDIO, pEntry->m_nIndex, pszPath, -1) < 0)
            return -1;
        return 0;
    }
    if (pTarget->m_nId == m_nImageNodeId || pTarget->m_nId == m_nVideoNodeId) {
        const BOOL bVideo = pTarget->m_nId == m_nVideoNodeId;
        if (bFolder) {
            m_pHost->ShowMessage(bVideo ? kTxtWrongNode : kTxtDataIntoTrackNode, MB_ICONEXCLAMATION);
            return -1;
        }
        // Video stops one track earlier than the other kinds: with a limit of 99, an audio track
        // is refused at 99 existing tracks and a video track at 98.
        if (bVideo && CountTracks() >= GetMaxTrackCount() - 1) {
            m_pHost->ShowMessage(kTxtVideoTrackLimit, MB_ICONEXCLAMATION);
            return -1;
        }
        if (!bVideo && bAtLimit) {
            m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
            return -1;
        }
        if (bVideo) {
            int nKind = 0;
            if (!CheckMpegFile(pszPath, &nKind, NULL) || nKind == 0)
                return -1;
            // Kinds below -1 are still accepted, after a warning to the user.
            if (nKind < -1)
                m_pHost->WarnVideoOutsideStandard(pszPath);
        }
        int nForm = 0;
        if (!bVideo) {
            // The high half is widened before the shift, because shifting a 32-bit value by 32
            // bits is undefined in C++.
            nForm = GetTrackImageFormat(((ULONGLONG)findData.nFileSizeHigh << 32) | findData.nFileSizeLow);
            if (nForm < 0) {
                m_pHost->ShowMessage(kTxtImageSizeUnusable, MB_OKCANCEL | MB_ICONEXCLAMATION);
                return -1;
            }
        }
        int nKind = bVideo ? kEntryVideo : kEntryTrackImage;
        CListData* pEntry = AddEntry(pTarget->m_nId, pTarget->m_nEntryCount, &findData, nKind, pszPath, 0, pszPath);
        if (pEntry == NULL)
            return -1;
        pEntry->m_nImageFormat = nForm;
        (bVideo ? m_bVideoAdded : m_bImageAdded) = 1;
        PutEntryIntoNode(pTarget, pEntry, 0, TRUE);
        ++pTarget->m_nEntryCount;
        if (AddTrackElement(bVideo ? DMNODE_VIDEO : DMNODE_TRACKIMG, pEntry->m_nIndex, pszPath, nForm) < 0)
            return -1;
        return 0;
    }

    // Data node or a folder of it.
    const BOOL bHasIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) != -1;
    // A filtered file counts as done, so the rest of the drop goes on.
    if (!bFolder && !IsExtensionAllowed(pszPath))
        return 0;
    // Data files share one ISO 9660 element. The track limit therefore matters only when that
    // element would have to be created.
    if (bAtLimit && !bHasIso) {
        m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
        return -1;
    }
    if (!bHasIso) {
        CTreeData* pData = FindNode(m_nDataNodeId);
        AddIsoElement(pData != NULL ? pData->m_szName : app.m_szVolumeLabel);
    }
    if (!bFolder) {
        CListData* pEntry = AddEntry(pTarget->m_nId, pTarget->m_nEntryCount, &findData, kEntryFile, pszPath, 0, pszPath);
        if (pEntry == NULL)
            return -1;
        m_bDataAdded = 1;
        m_pHost->SetBusyName(pEntry->m_szName);
        if (!pTarget->m_bHasEntries) {
            PutEntryIntoNode(pTarget, pEntry, kClashAsk, FALSE);
            ++pTarget->m_nEntryCount;
        } else if (InsertEntrySorted(pTarget, pEntry, kClashAsk) >= 0) {
            ++pTarget->m_nEntryCount;
        } else if (m_nClashAnswer == IDCANCEL) {
            return -1;
        }
        return 0;
    }

    CTreeData* pInto = NULL;
    int nMode = kClashAsk;
    int nKind = -1;
    CString strPath = pszPath;
    if (!EntryNameExists(pTarget, findData.cFileName, &nKind)) {
        CTreeData* pSub = CreateFolderNode(pTarget, findData);
        CListData* pEntry =
            AddEntry(pTarget->m_nId, pTarget->m_nEntryCount, &findData, kEntryFolder, pszPath, 0, pszPath);
        if (pEntry == NULL)
            return -1;
        LinkFolderEntry(pSub, pEntry);
        SendHint(kHintFolderRenamed, pEntry);
        if (!pTarget->m_bHasEntries) {
            PutEntryIntoNode(pTarget, pEntry, kClashAsk, FALSE);
        } else if (InsertEntrySorted(pTarget, pEntry, kClashAsk) < 0) {
            // The refused folder's node goes with its entry.
            SendHint(kHintFolderRefused, reinterpret_cast<CObject*>(pSub->m_hItem));
            // The node leaves m_nodeList before it is deleted, so the list keeps no pointer to
            // freed memory.
            POSITION pos = FindNodePos(pSub->m_nId);
            if (pos != NULL)
                m_nodeList.RemoveAt(pos);
            delete pSub;
            --pTarget->m_nChildCount;
            return m_nClashAnswer == IDCANCEL ? -1 : 0;
        }
        ++pTarget->m_nEntryCount;
        pInto = pSub;
    } else if (nKind != kEntryFolder) {
        m_pHost->ShowMessage(kTxtFileFolderClash, MB_OK);
        return -1;
    } else {
        int nAnswer = m_pHost->AskFolderOverwrite(findData.cFileName);
        if (nAnswer == IDCANCEL)
            return -1;
        if (nAnswer == kAnswerReplaceAll)
            app.m_bReplaceAll = TRUE;
        // As in InsertFolderTree, the answer for the existing folder becomes the clash mode for
        // its contents.
        nMode = nAnswer;
        pInto = FindNode(m_pClashEntry->m_nFolderId);
    }
    if (pInto == NULL || InsertFolderTree(strPath + "\\*.*", pInto->m_nId, nMode) < 0)
        return -1;
    m_bDataAdded = 1;
    return 0;
}

// Closes an insertion: hides the busy window, brings the usage figures up to date, then refreshes
// the views. pTarget may be NULL, in which case no node is selected.
int CPlenarDoc::EndInsertion(CTreeData* pTarget)
{
    CLayoutAppState& app = *m_pState;
    m_pHost->CloseBusy();
    // A "replace all" answer holds for one insertion only.
    app.m_bReplaceAll = FALSE;
    int nAsk = 0;
    // The views answer by writing through the address of this local, so the hint has to be handled
    // before the call returns.
    SendHintValue(kHintAskViews, reinterpret_cast<INT_PTR>(&nAsk));
    if (nAsk == 1)
        m_pHost->ShowMessage(kTxtAfterInsertion, MB_ICONINFORMATION);
    UpdateTrackInfo();
    UpdateDiscUsage();
    if (pTarget != NULL)
        SendHintValue(kHintSelectNode, pTarget->m_nId);
    SendHint(kHintRefreshList);
    if (app.m_nCheckName)
        CollectNameErrors();
    return 0;
}

// Carries a drop through in fixed steps: recorder, busy state and disc status are checked, the
// project type is chosen if there is no layout, the target is found, and the items go in one by
// one. Failure at an item stops the drop, and the items before it stay.
int CPlenarDoc::OnDropFiles(const CStringArray& paths)
{
    CLayoutAppState& app = *m_pState;
    if (app.m_bMediumLoaded && app.m_nRecorder != OV_NO_RECORDER) {
        int nCaps = CdrGetWriteMediumCap(app.m_nRecorder);
        if (!app.m_discInfo.bDvd && !(nCaps & OV_MEDIUM_CDR)) {
            m_pHost->ShowMessage(kTxtCannotWriteCd, MB_ICONEXCLAMATION);
            return -1;
        }
        if (app.m_discInfo.bDvd && !(nCaps & OV_MEDIUM_DVD_MASK)) {
            m_pHost->ShowMessage(kTxtCannotWriteDvd, MB_ICONEXCLAMATION);
            return -1;
        }
    }
    if (app.m_bBusy || app.m_bRecording) {
        m_pHost->ShowMessage(kTxtBusyOrRecording, MB_ICONEXCLAMATION);
        return -1;
    }
    int nStatus = app.GetDiscStatus();
    if (nStatus < 2 || nStatus > 4) {
        m_pHost->ShowMessage(kTxtDiscStatus, MB_ICONEXCLAMATION);
        return -1;
    }
    // Comes before the target search, because building the new document can change which nodes
    // exist.
    if (!m_bLayoutBuilt && ChooseProjectTypeForDrop(paths) < 0)
        return -1;
    CTreeData* pTarget = GetDropTargetNode(paths);
    if (pTarget == NULL)
        return -1;
    ClearNameCheckResults();
    m_invalidEntries.RemoveAll();
    m_pHost->ShowBusy(kTxtBusyInserting);
    app.m_bReplaceAll = FALSE;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        WIN32_FIND_DATAA fd;
        // The path is looked up again here, as it may have gone since the target check, and its
        // find data is needed for the entry.
        if (!FindOne(paths[i], fd)) {
            m_pHost->CloseBusy();
            app.m_bReplaceAll = FALSE;
            m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, "\n" + paths[i]);
            UpdateTrackInfo();
            UpdateDiscUsage();
            return -1;
        }
        if (InsertDroppedItem(pTarget, (int)i + 1, fd, paths[i]) < 0) {
            m_pHost->CloseBusy();
            app.m_bReplaceAll = FALSE;
            UpdateTrackInfo();
            UpdateDiscUsage();
            SendHintValue(kHintSelectNode, pTarget->m_nId);
            SendHint(kHintRefreshList);
            return -1;
        }
        TrackTextsChanged();
    }
    return EndInsertion(pTarget);
}

// Turns the shell's drop handle into a list of paths. The index 0xFFFFFFFF asks DragQueryFileA for
// the number of files; a name that cannot be read is left out, and an empty list gives -1.
int CPlenarDoc::OnDropFiles(HDROP hDrop)
{
    CStringArray paths;
    UINT nCount = ::DragQueryFileA(hDrop, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < nCount; ++i) {
        char szPath[MAX_PATH];
        if (::DragQueryFileA(hDrop, i, szPath, MAX_PATH) > 0)
            paths.Add(szPath);
    }
    return paths.GetSize() > 0 ? OnDropFiles(paths) : -1;
}

// Makes the layout ready for an item of this kind: a new one gets the matching project type, an
// existing one is adapted or refuses the kind.
int CPlenarDoc::PrepareLayoutForKind(int nKind)
{
    if (!m_bLayoutBuilt) {
        int nType = kProjectTrackImage;
        if (nKind == kInsertData) {
            nType = kProjectData;
            m_bDataAdded = 1;
        } else if (nKind == kInsertAudio) {
            nType = kProjectAudio;
            m_bAudioAdded = 1;
        } else if (nKind == kInsertVideo) {
            nType = kProjectVideoCd;
            m_bVideoAdded = 1;
        } else {
            m_bImageAdded = 1;
        }
        m_pState->SetProjectType(nType);
        return OnNewDocument() ? 0 : -1;
    }
    return AdaptProjectTypeForKind(nKind);
}

// Checks whether the project can take this kind and changes its type where that helps: audio in a
// data project makes it mixed, data in an audio project makes it CD Extra. -1 means refused, with
// the message already shown.
int CPlenarDoc::AdaptProjectTypeForKind(int nKind)
{
    CLayoutAppState& app = *m_pState;
    // Cleared for each call and set again below only where the project is, or becomes, CD Extra.
    DiscMgrSetbEnhancedCD(0);
    const int nType = app.GetProjectType();
    auto refuse = [&](UINT nId) {
        m_pHost->ShowMessage(nId, MB_ICONEXCLAMATION);
        return -1;
    };
    // A project with an imported session may not change from data to mixed, so audio is refused
    // here before the switch would convert it.
    if (app.m_bImportedSession) {
        if (nType == kProjectData && nKind != kInsertData)
            return refuse(kTxtNotForProject);
        if ((nType == kProjectMixed || nType == kProjectCdExtra) && nKind == kInsertTrackImage)
            return refuse(kTxtNotForProject);
    }
    switch (nType) {
    case kProjectData:
        if (nKind == kInsertAudio) {
            AddAudioNode(FALSE);
            SendHint(kHintNodeAdded);
            app.SetProjectType(kProjectMixed);
        } else if (nKind == kInsertVideo) {
            return refuse(kTxtVideoIntoData);
        } else if (nKind == kInsertTrackImage) {
            return refuse(kTxtNoTrackImageNode);
        }
        break;
    case kProjectAudio:
        if (nKind == kInsertData) {
            // Tested before the data node is added, so a refusal leaves the node tree as it was.
            // The mask 5 covers bits 1 and 4: a recorder with only bit 1 passes here and gets
            // write mode 0 below, and one with neither is refused.
            if (app.m_nRecorder != OV_NO_RECORDER && !(CdrGetWriteModeCap(app.m_nRecorder) & 5))
                return refuse(kTxtNoCdExtraWrite);
            CTreeData* pData = AddDataNode(FALSE);
            SendHint(kHintNodeAdded);
            app.SetProjectType(kProjectCdExtra);
            if (app.m_nRecorder != OV_NO_RECORDER && !(CdrGetWriteModeCap(app.m_nRecorder) & 4))
                app.SetWriteMode(0, m_hLayout);
            DiscMgrSetbEnhancedCD(1);
            if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1)
                AddIsoElement(pData->m_szName);
        } else if (nKind == kInsertVideo) {
            return refuse(kTxtVideoIntoData);
        } else if (nKind == kInsertTrackImage) {
            return refuse(kTxtNoTrackImageNode);
        }
        break;
    case kProjectMixed:
        if (nKind == kInsertTrackImage)
            return refuse(kTxtNotForProject);
        break;
    case kProjectCdExtra:
        DiscMgrSetbEnhancedCD(1);
        if (nKind == kInsertTrackImage)
            return refuse(kTxtNoTrackImageNode);
        break;
    case kProjectVideoCd:
        if (nKind == kInsertData)
            return refuse(kTxtDataIntoTrackNode);
        if (nKind == kInsertAudio)
            return refuse(kTxtAudioIntoVideoCd);
        if (nKind == kInsertTrackImage)
            return refuse(kTxtNoTrackImageNode);
        break;
    case kProjectTrackImage:
        if (nKind != kInsertTrackImage) {
            // A track image project can still turn into a data or audio project while no image has
            // been added. It then starts over with a new document.
            if (m_bImageAdded || (nKind != kInsertData && nKind != kInsertAudio))
                return refuse(kTxtNotForProject);
            app.SetProjectType(nKind == kInsertData ? kProjectData : kProjectAudio);
            if (!OnNewDocument())
                return -1;
        }
        break;
    default:
        break;
    }
    if (m_pHost->HasFrame())
        m_pHost->OnProjectTypeChanged(app.GetProjectType());
    SendHint(kHintProjectTypeChanged);
    return 0;
}

// Inserts one item chosen by kind rather than by drop position. Data goes into the selected data
// folder or the data node, other kinds into the node of their kind. Once the busy window is up,
// both success and failure run through EndInsertion.
int CPlenarDoc::InsertDropIcon(int nKind, LPCSTR pszPath)
{
    CLayoutAppState& app = *m_pState;
    // At the track limit, data is still accepted if an ISO 9660 element exists, because it needs
    // no further track.
    if (app.GetLastDiscTrack() >= GetMaxTrackCount() &&
        (nKind != kInsertData || DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1)) {
        m_pHost->ShowMessage(kTxtTrackLimit, MB_ICONEXCLAMATION);
        return -1;
    }
    if (PrepareLayoutForKind(nKind) < 0)
        return -1;
    if (m_nSelNodeId != -1 && m_nSelNodeId == m_nImageNodeId && nKind != kInsertTrackImage) {
        m_pHost->ShowMessage(nKind == kInsertData ? kTxtDataIntoTrackNode : kTxtWrongNode, MB_ICONEXCLAMATION);
        return -1;
    }
    ClearNameCheckResults();
    m_invalidEntries.RemoveAll();
    m_pHost->ShowBusy(kTxtBusyInserting);
    WIN32_FIND_DATAA fd;
    BOOL bFound = FindOne(pszPath, fd);
    app.m_bReplaceAll = FALSE;
    CTreeData* pTarget = FindNode(m_nSelNodeId);
    int nResult = 0;

    if (nKind == kInsertData) {
        if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1) {
            CTreeData* pData = FindNode(m_nDataNodeId);
            AddIsoElement(pData != NULL ? pData->m_szName : app.m_szVolumeLabel);
        }
        int nTarget = m_nSelNodeId;
        // Ids below 2 and track nodes cannot take files or folders, so the data node stands in.
        if (nTarget < 2 || nTarget == m_nAudioNodeId || nTarget == m_nImageNodeId || nTarget == m_nVideoNodeId)
            nTarget = m_nDataNodeId;
        pTarget = FindNode(nTarget);
        // Tested before bFound, because FindFirstFile fails on a path with a trailing backslash.
        // The drive gets no folder entry; its contents go straight into the target.
        if (IsDriveRoot(pszPath)) {
            nResult = InsertFolderTree(CString(pszPath) + "*.*", nTarget, 0);
        } else if (!bFound) {
            m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, CString("\n") + pszPath);
            nResult = -1;
        } else if (IsFolder(fd)) {
            CListData* pEntry = NULL;
            int nFolder = AddFolderFromDisk(nTarget, pszPath, fd, &pEntry);
            if (nFolder == 0) {
                // Read before the contents are inserted, since new subfolders would move
                // m_nLastNodeId on.
                int nNewNode = m_nLastNodeId;
                nResult = InsertFolderTree(CString(pszPath) + "\\*.*", nNewNode, 0);
                if (nResult == 0) {
                    SendHintValue(kHintSelectNode, nNewNode);
                    SendHint(kHintEntryAdded, pEntry);
                    SendHint(kHintRefreshList);
                }
            } else if (nFolder == 1 && m_pClashEntry != NULL) {
                // The folder exists already and the user chose to use it, so the contents are
                // merged there.
                nResult = InsertFolderTree(CString(pszPath) + "\\*.*", m_pClashEntry->m_nFolderId, 1);
            } else {
                nResult = -1;
            }
        } else if (pTarget != NULL) {
            // A single file goes into the selected data folder like a dropped one.
            nResult = InsertDroppedItem(pTarget, 1, fd, pszPath);
        }
    } else if (!bFound) {
        m_pHost->ShowMessage(kTxtPathGone, MB_ICONEXCLAMATION, CString("\n") + pszPath);
        nResult = -1;
    } else {
        int nNode = nKind == kInsertAudio ? m_nAudioNodeId
                                          : (nKind == kInsertVideo ? m_nVideoNodeId : m_nImageNodeId);
        pTarget = FindNode(nNode);
        if (pTarget == NULL) {
            m_pHost->ShowMessage(nKind == kInsertTrackImage ? kTxtNoTrackImageNode : kTxtWrongNode,
                                 nKind == kInsertTrackImage ? MB_OKCANCEL | MB_ICONEXCLAMATION : MB_ICONEXCLAMATION);
            nResult = -1;
        } else {
            if (nKind == kInsertAudio) {
                int nSectors = 0;
                if (!GetAudioFileSectors(pszPath, &nSectors)) {
                    m_pHost->ShowMessage(kTxtProbeFailed, MB_ICONEXCLAMATION, "\n<" + FileNamePart(pszPath) + ">");
                    nResult = -1;
                }
            }
            // Together with the audio check above, this does for a single item what
            // GetDropTargetNode does for a drop.
            if (nKind == kInsertVideo && CheckVideoFile(pszPath, TRUE) < 0)
                nResult = -1;
            if (nResult == 0)
                nResult = InsertDroppedItem(pTarget, 1, fd, pszPath);
            if (nResult == 0 && !pTarget->m_entries.IsEmpty()) {
                // A track takes its texts as it comes, as a dropped one does.
                if (nKind == kInsertAudio)
                    TrackTextsChanged();
                SendHint(kHintEntryAdded, pTarget->m_entries.GetTail());
                SendHintValue(kHintSelectNode, pTarget->m_nId);
            }
        }
    }
    // Runs after a failure too, so that the busy window closes and "replace all" is reset. pTarget
    // may be NULL here.
    EndInsertion(pTarget);
    return nResult < 0 ? -1 : 0;
}
