// The disc-writing application's document: the disc layout as a tree of nodes holding their
// entries, kept in step with the recording engine's element chain behind m_hLayout, and its
// project file. Views are told of changes through update hints (see LayoutHint).
#pragma once

#include <afxwin.h>
#include <afxole.h>

#include "CdTextBlock.h"
#include "LayoutAppState.h"
#include "LayoutDropSource.h"
#include "LayoutHost.h"
#include "ListData.h"
#include "OvLayout.h"
#include "TreeData.h"

#include <vector>

// Update hints of the layout document.
enum LayoutHint {
    kHintNone = 0,
    kHintNewLayout = 100,
    kHintClear = 101,
    kHintNodeAdded = 103,
    kHintEntryAdded = 104,
    kHintRefreshList = 105,
    kHintSelectNode = 106,
    kHintNamesConverted = 107,
    kHintProjectTypeChanged = 111,
    kHintFolderRenamed = 112,
    kHintRemoveNode = 113,
    // The tree opens and selects the child of its selected folder named by pHint (a char*).
    kHintOpenChildFolder = 114,
    kHintBuildPath = 116,
    kHintAskViews = 117,
    kHintRelabelNode = 119,
    kHintFolderRefused = 120,
    kHintTrackData = 121,
    // The list view takes the thumbnail settings again (starting its worker), or stops its worker.
    kHintThumbnails = 122,
    kHintStopThumbnails = 123,

    // Between the views: the tree and the list do not know each other's windows; one view (or
    // a window working on the layout) asks the other through these, with itself as the sender.
    // The tree (pHint in brackets):
    kHintFocusTree = 130,             // takes the keyboard focus
    kHintSelectFolder = 131,          // expands and selects a folder item (HTREEITEM)
    kHintItemPath = 132,              // writes the layout path of a folder item (CItemPathRequest*)
    kHintCanDrop = 133,               // may a block be dropped on an item (CTreeDropCheck*)
    kHintDragNode = 134,              // the node it drags, -1 when none (int*)
    kHintEndTreeDrag = 135,           // ends its drag
    kHintFolderEntryRemoved = 136,    // drops the subtree of a folder entry leaving the list (CListData*)
    kHintRemoveNodes = 137,           // drops the subtrees of these nodes (CArray<int, int>* of ids)
    // The list:
    kHintFocusList = 140,             // takes the keyboard focus
    kHintViewMode = 141,              // takes the style of the view mode kept in the app state
    kHintEditEntryName = 142,         // selects an entry and opens its name to editing (CEntryRequest*)
    kHintRenameEntry = 143,           // renames an entry to the request's name (CEntryRequest*)
    kHintRemoveEntry = 144            // removes an entry, rearranges its icons, counts the tracks again (CListData*)
};

// Insertion kinds of InsertDropIcon.
enum LayoutInsertKind {
    kInsertData = 225,
    kInsertAudio = 108,
    kInsertTrackImage = 233,
    kInsertVideo = 500
};

// Clash modes of the sorted insertion: 7 asks; others keep the newer source.
const int kClashAsk = 7;
const int kAnswerReplaceAll = 1021;

typedef CList<CTreeData*, CTreeData*> CTreeDataList;

// A server document of the framework's OLE support that serves no embedded item.
class CPlenarDoc : public COleServerDoc
{
    DECLARE_DYNCREATE(CPlenarDoc)
public:
    // The application's state and host for documents made by the document template.
    static void SetAppContext(CLayoutAppState* pState, CLayoutHost* pHost);
    // Empties the thumbnail cache and applies the thumbnail setting, starting the worker.
    void ApplyThumbnailSettings();
    void StopThumbnail();
    CPlenarDoc();
    CPlenarDoc(CLayoutAppState* pState, CLayoutHost* pHost);
    virtual ~CPlenarDoc();

    virtual void Serialize(CArchive& ar) override;
    virtual void DeleteContents() override;
    virtual BOOL OnNewDocument() override;
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    virtual BOOL SaveModified() override { return TRUE; }
    // In place, a border change tells the views (hint 0) before the framework's handling.
    virtual void OnResizeBorder(LPCRECT lpRectBorder, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL bFrame) override;

protected:
    virtual COleServerItem* OnGetEmbeddedItem() override { return NULL; }

public:

    CLayoutAppState& State() { return *m_pState; }
    CLayoutHost& Host() { return *m_pHost; }
    OvDiscLayout GetLayout() const { return m_hLayout; }
    void ResetMediumInfo();

    // Nodes and entries.
    BOOL ResetLayoutForLoad();
    int CreateRootNode();
    CTreeData* AddTrackNode(int nParentId, int nId, int nKind);
    CListData* AddEntry(int nNodeId, int nPosition, const WIN32_FIND_DATAA* pFindData, int nKind,
                        LPCSTR pszSourcePath, DWORD dwDiscSector, LPCSTR pszLocalPath);
    void SwapEntrySectors(CListData* pOld, CListData* pNew);
    void DeleteEntry(CListData* pEntry);
    void DeleteNodeEntries(CTreeData* pNode);
    int EntryNameExists(CTreeData* pNode, LPCSTR pszName, int* pKindOut);
    int NewFolder(CTreeData* pParent);
    int CreateFolder(CTreeData* pParent, LPCSTR pszName, BOOL bSelectExisting);
    int AskNewNameOnClash(CTreeData* pNode, CString& strName, CListData* pRenamed);
    // 0 no clash, 1 the clashing folder is used (or, with pNewName set, the folder takes the
    // name typed in the name dialog), 2 refused or cancelled.
    int CheckFolderNameClash(CTreeData* pNode, LPCSTR pszName, CListData* pSkip, CListData** ppClash,
                             CString* pNewName = NULL);
    int ResortEntry(CTreeData* pNode, CListData* pEntry);
    void RenumberEntries(CTreeData* pNode);
    CTreeData* FindNode(int nId) const;
    POSITION FindNodePos(int nId) const;
    CListData* FindEntryByName(CTreeData* pNode, LPCSTR pszName) const;
    CTreeData* FindNodeByDiscLocation(DWORD dwSector) const;
    int GetTargetNodeKind() const;
    int CountDataEntries() const;
    int GetMaxFolderDepth() const;
    BOOL HasLayoutChanges() const { return m_bDiscEntryRemoved || m_nAddedEntries > 0; }
    // Element of a track entry at a position of its node, NULL when the layout has none.
    OvElement FindTrackElement(int nKind, int nPosition) const;
    int GetElementIndex(int nKind, int nPosition) const;

    // Insertion.
    int OnDropFiles(const CStringArray& paths);
    // The same for files dropped from the shell.
    int OnDropFiles(HDROP hDrop);
    int InsertDropIcon(int nKind, LPCSTR pszPath);
    int InsertDroppedItem(CTreeData* pTarget, int nSequence, const WIN32_FIND_DATAA& findData, LPCSTR pszPath);
    int AddFolderFromDisk(int nNodeId, LPCSTR pszPath, const WIN32_FIND_DATAA& findData, CListData** ppEntry);
    int InsertFolderTree(LPCSTR pszPattern, int nNodeId, int nMode);
    int InsertEntrySorted(CTreeData* pNode, CListData* pEntry, int nMode);
    // While one lives (a project file or a session being read), the names of the folders
    // filled are indexed, so that an entry without a name clash goes into its sorted place
    // in log time instead of after a scan of its folder.
    class NameIndexScope
    {
    public:
        explicit NameIndexScope(CPlenarDoc& doc);
        ~NameIndexScope();
    private:
        NameIndexScope(const NameIndexScope&);
        CPlenarDoc& m_doc;
        BOOL m_bOwner;
    };
    int ReplaceClashingEntry(CListData* pExisting, CListData* pNew, int nMode);
    static int GetTrackImageFormat(ULONGLONG nSize);
    int ChooseProjectTypeForDrop(const CStringArray& paths);
    CTreeData* GetDropTargetNode(const CStringArray& paths);
    BOOL IsExtensionAllowed(LPCSTR pszPath) const;
    int AdaptProjectTypeForKind(int nKind);
    int PrepareLayoutForKind(int nKind);

    // Project type and names.
    int ChangeProjectType(int nNewType);
    int ConfirmProjectTypeChange(int nNewType);
    // Command 123: the type chosen in the new-project dialog.
    void OnNewProjectType();
    CTreeData* AddAudioNode(BOOL bAfterRoot);
    CTreeData* AddDataNode(BOOL bAfterRoot);
    void RemoveTrackNode(int& nNodeId);
    int ConvertShortNames();
    int MakeUniqueEntryName(int nFlag, CListData* pEntry);
    BOOL CheckEntryNames();
    BOOL CollectNameErrors();
    int ClearNameCheckResults();
    // The entries of the last name check or conversion that stayed invalid.
    const CPtrArray& GetInvalidEntries() const { return m_invalidEntries; }

    // Labels and services.
    void SetDataVolumeLabel(LPCSTR pszLabel);
    void SetVideoCdVolumeLabel(LPCSTR pszLabel);
    BOOL IsValidVolumeLabel(LPCSTR pszLabel) const;
    BOOL AreDescriptorTextsValid(const BYTE* pTexts) const;
    int ValidateVolumeLabel();
    void NormalizeVolumeLabel();
    int MakeJolietShortNames();
    int ReportLongPaths(BOOL bUseShortNames, CStringArray* pReported = NULL);
    CString GetNodePath(const CTreeData* pNode, BOOL bUseShortNames) const;
    int ConfirmDiscardLayout(BOOL bAsk, BOOL bSkip);
    void ResetToNew();
    void ResetIfEmpty();
    void SaveSelection() { m_nSavedSelNodeId = m_nSelNodeId; }
    // Empties the clipboard when it holds layout items.
    void ClearItemClipboard(HWND hMainWnd);
    // Clipboard format of layout items, registered once per process.
    static UINT GetItemClipboardFormat();
    void RestoreSelection();

    // Layout items on the clipboard and in drags (blocks of "CDR Item Data").
    // A block of copies of the entries, each folder followed by its contents; NULL (after a
    // message) without memory.
    HGLOBAL BuildItemBlock(const CListDataList& entries);
    int PasteFromClipboard(int nTarget);
    // Checks the block whole first: a damaged one is refused and changes nothing.
    int InsertItemBlock(int nTarget, HGLOBAL hBlock);
    // Inserts a checked chain of records (linked by m_pNext and m_pFirstChild).
    int InsertItemBlock(int nTarget, CListData* pFirst);
    CListData* AddEntryCopy(CTreeData* pNode, CListData* pRecord);
    CTreeData* CopyFolderNode(CTreeData* pParent, const CListData* pRecord);
    // A track record in front of the entry at the position, appended when NULL.
    CListData* AddEntryCopyAt(CTreeData* pNode, POSITION posBefore, CListData* pRecord);
    // Copies the entries' files into a folder the user chooses, asking before replacing;
    // the number copied, -1 when cancelled.
    int CopyEntriesToFolder(const CPtrArray& entries);
    static CString GetCopyName(const CListData& entry);
    static CString JoinInFolder(LPCSTR pszFolder, LPCSTR pszName);

    // Engine chain and track information.
    int GetFirstNodeIndex(int nType);
    int GetNextNodeIndex(int nType);
    int CountTracks() const;
    int GetMaxTrackCount() const;
    void AddIsoElement(LPCSTR pszDataNodeLabel);
    int RecreateDataTrack();
    int RecreateDataSession();
    int AddTrackElement(int nType, int nIndex, LPCSTR pszSourcePath, int nImageFormat,
                        const BYTE* pAudioFormat = NULL);
    // An audio element whose format comes from the entry's saved one instead of the file.
    int AddAudioElementWithFormat(int nType, int nIndex, LPCSTR pszSourcePath, const CListData* pEntry);
    // 1 when the file is a CD track file of the shell.
    int CheckCdtFile(LPCSTR pszPath);
    int MoveTrackElement(int nKind, int nFrom, int nTo, int nLast);
    int GetAudioFileSectors(LPCSTR pszPath, int* pSectors);
    // Video probe (PlenarDocVideo.cpp): 1 with the probe's kind, 0 when the file was refused.
    int CheckMpegFile(LPCSTR pszPath, int* pKind, void* pInfo);
    // The probe's refusal of a file as its message; 0 usable, -1 refused (bMessages: shown).
    int CheckVideoFile(LPCSTR pszPath, BOOL bMessages);
    // Takes over the file system of the disc session starting at the address (150 before its
    // first sector): 0 done, -1 failed.
    int ImportSession(int nStartAddress);
    int ImportIsoSession(int nSessionSector);
    // One descriptor of a UDF walk; FALSE stops the walk.
    BOOL OnUdfDescriptor(const BYTE* pDescriptor, const BYTE* pDirectoryEntry);
    int ReadSessionVolumeDescriptor(int nSessionSector, DWORD* pDescriptor);
    void AnnounceSessionMarks(int nSessionSector);
    int ImportIsoDirectories();
    // The primary volume descriptor's texts (the record kept at offset 533 of the ISO header).
    BOOL ReadPvdTexts(int nSector, BYTE* pRecord);
    // The inserted disc's audio tracks as entries of the audio node (no elements).
    int AddDiscAudioTracks();
    // Reads a track of the inserted disc into a file of the working folder: the track image's
    // kind (0 first-mode data, 1 audio, 2 second mode form 1, 3 form 2), -2 when it cannot be
    // read, -3 for a second-mode track whose sectors change form.
    int CopyDiscTrack(const _tagCdrTrackInfo& record, CString& strPath);
    // Message 4135 when the drive's mechanism reports a problem after the tray was to open.
    BOOL ReportTrayProblem(int nRecorder);
    // Command 32829: the inserted disc's tracks become track images of a new layout.
    void OnDiscTracksToImages();
    // CD-TEXT (PlenarDocCdText.cpp): the texts of the disc and of the audio tracks, kept in the
    // engine's disc and track headers.
    CCdTextBlock GetDiscCdText() const;
    void SetDiscCdText(const CCdTextBlock& texts);
    // A track's header with its CD-TEXT, as the property dialogs edit it; FALSE without one.
    BOOL GetTrackHeader(OvElement pElement, BYTE* pHeader) const;
    // Takes a track's edited header (and a track image's element record, or NULL): the track
    // information and the disc's use follow, and the views are told.
    void ApplyTrackProperties(OvElement pElement, const BYTE* pHeader, const BYTE* pImageRecord);
    // Title and performer an audio entry shows: the CD-TEXT of the block chosen when the
    // recorder writes CD-TEXT, else its source's name without extension.
    enum { kTrackTextsNone = 0, kTrackTextsShown = 1, kTrackTextsNoTrack = -1 };
    int GetTrackTexts(const CListData* pEntry, CString* pTitle, CString* pPerformer) const;
    // An audio entry takes those texts as its name and performer (a saved project keeps
    // them); GetTrackTexts' answer.
    int RefreshTrackTexts(CListData* pEntry);
    // After the tracks' texts, the block shown or the CD-TEXT capability changed: every audio
    // entry takes its texts, then the views are told (kHintTrackData).
    void TrackTextsChanged();
    // After an audio entry was renamed: its CD-TEXT title follows the name.
    int SetTrackTitleFromName(int nType, int nIndex, LPCSTR pszNewName, BOOL* pbChanged, CString* pName);
    void UpdateTrackInfo();
    int UpdateDiscUsage();
    CString FormatLayoutDump() const;

    // Medium commands: eject (32796) and session import (32802, 32825).
    afx_msg void OnEject();
    afx_msg void OnNamingDialog();
    // After a disc was erased: a new layout and the medium forgotten.
    void AfterEraseDisc();
    // Opens a file with its default program; the shell's result.
    static BOOL OpenWithShell(LPCSTR pszPath);
    afx_msg void OnImportSessionCommand();
    afx_msg void OnUpdateEject(CCmdUI* pCmdUI);
    afx_msg void OnUpdateImportSession(CCmdUI* pCmdUI);
    afx_msg void OnUpdateImportSessionMenu(CCmdUI* pCmdUI);

    // Commands and their states.
    void SetViewMode(UINT nCommand);
    BOOL CanSaveLayout(BOOL bOnlyWhenModified);
    BOOL CanStartLayout();
    afx_msg void OnViewMode(UINT nCommand);
    afx_msg void OnUpdateViewMode(CCmdUI* pCmdUI);
    afx_msg void OnNextViewMode();
    afx_msg void OnNewProjectTypeCommand() { OnNewProjectType(); }
    afx_msg void OnDumpLayout() { FormatLayoutDump(); }
    afx_msg void OnDiscTracksToImagesCommand() { OnDiscTracksToImages(); }
    afx_msg void OnUpdateDiscTracksToImages(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileNew(CCmdUI* pCmdUI) { pCmdUI->Enable(CanStartLayout()); }
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(CanSaveLayout(TRUE)); }
    afx_msg void OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(CanSaveLayout(FALSE)); }
    DECLARE_MESSAGE_MAP()

public:

    // State (see the layout document's description).
    OvDiscLayout m_hLayout;
    int m_nImportDirSectors;
    int m_bPasting;
    int m_bLayoutBuilt;
    int m_bDataAdded, m_bAudioAdded, m_bImageAdded, m_bVideoAdded;
    int m_nDataNodeId, m_nAudioNodeId, m_nImageNodeId, m_nVideoNodeId;
    int m_nLastNodeId;
    int m_nSelNodeId;
    int m_nDropNodeId;
    CTreeDataList m_nodeList;
    int m_nDropEffect;
    // The data source of a drag that started in this document (NULL otherwise), and the drag
    // source that shows its cursors.
    COleDataSource* m_pDataSource;
    CLayoutDropSource m_dropSource;
    int m_nSavedSelNodeId;
    CListData* m_pClashEntry;
    int m_nClashAnswer;
    OvDmNode* m_pWalkElement;
    int m_nWalkIndex;
    int m_bDiscEntryRemoved;
    int m_nAddedEntries;
    // State of a UDF session import.
    int m_nUdfItemCount;
    DWORD m_dwPartitionStart;
    DWORD m_dwPartitionLength;
    CListData* m_pImportEntry;
    int m_bImportAborted;
    int m_nUdfRevision;
    int m_bOwnUdf;
    int m_bBootWarned;
    int m_nImportSector;      // first sector of the session being imported
    // Folder ids of folder entries the last project file could not put back (sources gone).
    CArray<int, int> m_droppedFolderIds;
    struct FolderNameIndex;
    FolderNameIndex* m_pNameIndex;   // see NameIndexScope

protected:
    // State of the layout tree view: 0 none, 1 without root item, 2 with a root item.
    virtual int GetTreeViewState();
    // Entries and nodes take their name rules from this document's application values.
    void UseNamingState()
    {
        CListData::SetNamingState(m_pState);
        CTreeData::SetNamingState(m_pState);
        SetConverterRules(FALSE);
    }
    // The engine's short-name converter set for the file-system type.
    void SetConverterRules(BOOL bSingleEntry);
    void SendHint(LPARAM lHint, CObject* pHint = NULL);
    void SendHintValue(LPARAM lHint, INT_PTR nValue);
    void FreeAllNodes();
    void BuildNewLayout();
    CString MakeTrackLabel(LPCSTR pszVolumeLabel) const;
    int EntrySectors(const CListData* pEntry, int nBlockKind) const;
    void CountEntry(const CListData* pEntry, int nSign, int nBlockKindOf);
    void PutEntryIntoNode(CTreeData* pNode, CListData* pEntry, int nMode, BOOL bAppendTracks);
    void ApplyConverterSettings(BOOL bSingleEntry);
    void RenameEntriesOfNode(CTreeData* pNode);
    void MakeEntryUnique(CTreeData* pNode, CListData* pEntry);
    BOOL IsTrackNode(int nId) const
    {
        return nId != -1 && (nId == m_nAudioNodeId || nId == m_nImageNodeId || nId == m_nVideoNodeId);
    }
    CTreeData* CreateFolderNode(CTreeData* pParent, const WIN32_FIND_DATAA& findData);
    // Ties a folder entry to its node; a node without a label takes the entry's name.
    void LinkFolderEntry(CTreeData* pNode, CListData* pEntry);
    int EndInsertion(CTreeData* pTarget);
    BOOL CopyEntriesForBlock(const CListDataList& entries, CListData* pParentCopy, std::vector<CListData*>& copies,
                             int nDepth);
    void SetAddedFlag(int nKind);
    void RemoveEntryFromNode(CTreeData* pNode, CListData* pEntry);
    BOOL AddCopiedTrackElement(CListData* pEntry, const CListData* pRecord, int nIndexShift);

    // Project file.
    // Reads the whole file and checks it before the open layout is touched; FALSE after the
    // refusal was shown.
    BOOL CheckProjectFileBeforeOpen(LPCTSTR lpszPathName);
    void WriteProjectFile(CArchive& ar);
    void ReadProjectFile(CArchive& ar);
    int ReadSettingsBlock(CArchive& ar, BOOL bOldVersion);
    void ReadLayoutTree(CArchive& ar, const BYTE* pIsoHeader, int* pSelection);
    void WriteNodeRecord(CArchive& ar, CTreeData* pNode, int nEntryCount);
    void WriteEntryRecord(CArchive& ar, CTreeData* pNode, CListData* pEntry, int nPosition);
    BOOL InsertReadEntry(CTreeData* pNode, CListData& record, CListData** ppEntry);
    int ReadElementBody(CArchive& ar, int nKind, int nPosition, LPCSTR pszSourcePath, int nImageFormat,
                        BOOL bApply);

    CLayoutAppState* m_pState;
    CLayoutHost* m_pHost;
    CPtrArray m_invalidEntries;

private:
    void Construct();
    static CLayoutAppState* s_pDefaultState;
    static CLayoutHost* s_pDefaultHost;
    int InsertIndexed(CTreeData* pNode, CListData* pEntry);
};
