// Scripted host, a document with a tree view stand-in, and a temporary source tree for the
// layout document's tests. The engine is started once for the whole program.
#pragma once

#include <afxwin.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LayoutTexts.h"
#include "PlenarDoc.h"

// Texts by number, messages recorded, questions answered from scripts.
class CScriptedHost : public CLayoutHost
{
public:
    CString LoadText(UINT nId) override;
    int ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra = NULL) override;
    int AskReplaceFile(const CListData& existing, const CListData& incoming) override;
    int AskFolderOverwrite(LPCTSTR pszFolderName) override;
    void PostFrameCommand(UINT nCommand) override { m_commands.push_back(nCommand); }
    int GetMediumMaxTrackNo(int nProfile) override
    {
        (void)nProfile;
        return m_nMaxTracks;
    }
    bool Shown(UINT nId) const;

    std::vector<UINT> m_messages;
    std::vector<std::string> m_messageExtras;
    std::vector<UINT> m_commands;
    std::deque<int> m_replaceAnswers;   // empty: 1
    std::deque<int> m_folderAnswers;    // empty: 1
    int m_nReplaceQuestions = 0;
    int m_nFolderQuestions = 0;
    int m_nMessageAnswer = IDOK;
    int m_nMaxTracks = 99;
};

// A document whose tree view state the test sets; load failures are recorded, not shown.
class CTestDoc : public CPlenarDoc
{
public:
    CTestDoc(CLayoutAppState* pState, CLayoutHost* pHost) : CPlenarDoc(pState, pHost) {}
    using CPlenarDoc::CreateFolderNode;
    using CPlenarDoc::LinkFolderEntry;
    int GetTreeViewState() override { return m_nTreeState; }
    void ReportSaveLoadException(LPCTSTR, CException* e, BOOL, UINT) override
    {
        m_bLoadFailureReported = e == NULL || !e->IsKindOf(RUNTIME_CLASS(CUserException));
    }
    int m_nTreeState = 2;
    BOOL m_bLoadFailureReported = FALSE;
};

// A fresh folder below the temporary path, removed with its contents at the end.
class CTempTree
{
public:
    CTempTree();
    ~CTempTree();
    std::string Path(const std::string& relative) const { return m_root + "\\" + relative; }
    const std::string& Root() const { return m_root; }
    std::string Folder(const std::string& relative) const;
    // A file of the given size; the write time is set from the day number when nonzero.
    std::string File(const std::string& relative, size_t nSize, int nDay = 0) const;
    // A 16-bit stereo 44.1 kHz PCM file with the given number of data bytes.
    std::string Wave(const std::string& relative, size_t nDataBytes) const;

private:
    std::string m_root;
};

// A virtual recorder of its own beside the engine DLLs the test program runs with: its medium
// folder "media\<name>" and the recorder configuration naming it. Start starts the engine
// afresh with it; when the object goes, the engine starts again without it.
class CTestRecorder
{
public:
    explicit CTestRecorder(const std::string& name);
    ~CTestRecorder();
    CTestRecorder(const CTestRecorder&) = delete;
    CTestRecorder& operator=(const CTestRecorder&) = delete;
    // Writes the medium's state (the lines behind "Loaded=1") and a recorder of the media,
    // starts the engine afresh and selects the recorder; its handle, OV_NO_RECORDER on failure.
    int Start(const std::string& medium, const std::string& media);
    const std::string& MediumFolder() const { return m_mediumFolder; }

private:
    void RemoveDiscFiles();
    std::string m_name;
    std::string m_engineFolder;
    std::string m_mediumFolder;
    int m_nRecorder = OV_NO_RECORDER;
};

// Entries of a node as names in list order.
std::vector<std::string> EntryNames(const CTreeData* pNode);
std::vector<int> EntryIndexes(const CTreeData* pNode);
// Find data for a name and size (no file behind it).
WIN32_FIND_DATAA MakeFindData(const char* pszName, ULONGLONG nSize, BOOL bFolder = FALSE);
// Whole file as bytes, and back.
std::vector<BYTE> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
int IntAt(const std::vector<BYTE>& bytes, size_t nOffset);
void SetIntAt(std::vector<BYTE>& bytes, size_t nOffset, int nValue);
// Saves the document to the path through the framework's archive.
void SaveDocument(CPlenarDoc& doc, const std::string& path);

// An MPEG-1 system stream of PAL pictures in packs of 2324 bytes, one picture a pack.
std::string MpegStream(int nPacks);
