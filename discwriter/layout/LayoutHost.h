// What the layout document needs of the program around it: texts of the resource library,
// messages and questions, the frame's displays and the recording side's services. The
// application gives the document its host; tests give a scripted one.
#pragma once

#include <afxwin.h>

#include "OvEngine.h"

class CListData;

class CLayoutHost
{
public:
    virtual ~CLayoutHost() {}

    // A string of the resource library by number.
    virtual CString LoadText(UINT nId);
    // Shows the string nId with the text pszExtra appended; returns the pressed button.
    virtual int ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra = NULL);
    // File-system naming dialog: IDOK with the chosen type and Windows naming option.
    virtual int AskNaming(int& nFileSystemType, int& bWindowsNaming31)
    {
        (void)nFileSystemType;
        (void)bWindowsNaming31;
        return IDCANCEL;
    }
    // Pauses (FALSE) or resumes (TRUE) the frame's medium-polling timer around a dialog.
    virtual void ResumeUpdateTimer(BOOL bResume) { (void)bResume; }
    // Ejects with force when the tray is still closed (after an erase).
    virtual void EjectDiscIfNotOpened(int nRecorder, BOOL bForce)
    {
        (void)bForce;
        if (nRecorder != OV_NO_RECORDER && !CdrIsTrayOpen(nRecorder)) {
            CdrPreventAllow(nRecorder, 0, 0);
            CdrLoadEject(nRecorder, 0);
        }
    }
    // Name dialog for a name that clashes: IDOK with a new name in strName, or IDCANCEL.
    virtual int AskNewName(CString& strName, int nKind)
    {
        (void)strName;
        (void)nKind;
        return IDCANCEL;
    }
    // Replace-file question: 1 replace, 7 skip this one, 2 cancel, 1021 replace all.
    virtual int AskReplaceFile(const CListData& existing, const CListData& incoming);
    // Folder-overwrite question: 1 yes, 1021 yes to all, 2 cancel.
    virtual int AskFolderOverwrite(LPCTSTR pszFolderName);

    // Folder chooser for copies of entries: IDOK with the folder, or IDCANCEL.
    virtual int AskTargetFolder(CString& strFolder)
    {
        (void)strFolder;
        return IDCANCEL;
    }
    // The entries whose names the last check found invalid (the invalid-name window lists them).
    virtual void ReportInvalidNames(const CPtrArray& entries) { (void)entries; }

    // A video file outside the Video CD's form goes in after this prompt (path of the file).
    virtual void WarnVideoOutsideStandard(LPCTSTR pszPath) { (void)pszPath; }

    // Busy dialog of long insertions and name passes.
    // A file the layout made for the time being, and the deletion of those files.
    virtual void AddTempFile(LPCTSTR pszPath) { (void)pszPath; }
    virtual void CleanupTempFiles() {}
    virtual void ShowBusy(UINT nTextId) { (void)nTextId; }
    virtual void SetBusyName(LPCTSTR pszName) { (void)pszName; }
    virtual void CloseBusy() {}

    // Main frame.
    virtual BOOL HasFrame() { return FALSE; }
    virtual void OnProjectTypeChanged(int nProjectType) { (void)nProjectType; }
    virtual void UpdateDiscUsage(int nUsedSectors, int nCapacitySectors)
    {
        (void)nUsedSectors;
        (void)nCapacitySectors;
    }
    // The file-browser pane: whether it is the active pane, and its view mode (32779-32782).
    virtual BOOL IsFileBrowserPaneActive() { return FALSE; }
    virtual void SetFileBrowserViewMode(UINT nMode) { (void)nMode; }
    // Button pane, medium-polling timer and media buttons of the main frame.
    virtual void EnableButtons(BOOL bEnable) { (void)bEnable; }
    virtual void StopUpdateTimer() {}
    virtual void StartUpdateTimer(int nSpeed) { (void)nSpeed; }
    virtual void UpdateMediaButtons(BOOL bFlag) { (void)bFlag; }
    // Thumbnails of the list: 0 off, else the size code 1, 2, 3 (32, 64, 128 pixels).
    virtual int GetThumbnailSize() { return 0; }
    virtual void SetThumbnailSize(int nCode) { (void)nCode; }
    // Sends a command to the main window (33342 after a session import changed the medium).
    virtual void SendFrameCommand(UINT nCommand) { (void)nCommand; }
    // Session selection: IDOK with the chosen session's first track number, or IDCANCEL.
    virtual int AskSession(int& nFirstTrack)
    {
        (void)nFirstTrack;
        return IDCANCEL;
    }
    // Posts a command to the main window (32775 volume information, 57665 exit).
    virtual void PostFrameCommand(UINT nCommand) { (void)nCommand; }

    // The framework's File New for the document (without the new-project dialog).
    virtual BOOL DoFileNew(CDocument& doc) { return doc.OnNewDocument(); }

    // Recording side.
    // Whether the inserted medium can take a further session or track.
    virtual BOOL CheckMediumWritable(int nRecorder, const _tagCdrDiscInfo& info)
    {
        (void)nRecorder;
        return info.dwDiscState == OV_DISC_BLANK || info.dwDiscState == OV_DISC_OPEN ||
               info.dwDiscState == OV_DISC_APPENDABLE;
    }
    // Largest track number a medium of the MMC profile allows.
    virtual int GetMediumMaxTrackNo(int nProfile);
};
