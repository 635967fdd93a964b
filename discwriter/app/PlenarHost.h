// The layout document's host in the program: texts from the resource library, the main
// frame's displays and timers, and the recording side's process-wide layout handle.
#pragma once

#include "LayoutHost.h"

class CMainFrame;

class CPlenarHost : public CLayoutHost
{
public:
    virtual BOOL HasFrame() override { return GetFrame() != NULL; }
    virtual void OnProjectTypeChanged(int nProjectType) override;
    virtual void UpdateDiscUsage(int nUsedSectors, int nCapacitySectors) override;
    virtual void ResumeUpdateTimer(BOOL bResume) override;
    virtual void StopUpdateTimer() override;
    virtual void StartUpdateTimer(int nSpeed) override;
    virtual void UpdateMediaButtons(BOOL bFlag) override;
    virtual int GetThumbnailSize() override;
    virtual void SetThumbnailSize(int nCode) override;
    virtual void SendFrameCommand(UINT nCommand) override;
    virtual void PostFrameCommand(UINT nCommand) override;
    virtual BOOL CheckMediumWritable(int nRecorder, const _tagCdrDiscInfo& info) override;
    // The file-system naming dialog over the main window.
    virtual int AskNaming(int& nFileSystemType, int& bWindowsNaming31) override;

    // Questions and windows of layout editing (PlenarHostEdit.cpp).
    virtual int AskNewName(CString& strName, int nKind) override;
    virtual int AskReplaceFile(const CListData& existing, const CListData& incoming) override;
    virtual int AskFolderOverwrite(LPCTSTR pszFolderName) override;
    virtual void WarnVideoOutsideStandard(LPCTSTR pszPath) override;
    virtual int AskTargetFolder(CString& strFolder) override;
    virtual void ReportInvalidNames(const CPtrArray& entries) override;
    virtual void AddTempFile(LPCTSTR pszPath) override;
    virtual void CleanupTempFiles() override;
    virtual void ShowBusy(UINT nTextId) override;
    virtual void SetBusyName(LPCTSTR pszName) override;
    virtual void CloseBusy() override;
    // The session and track tree of the disc in the drive (PlenarHostMedium.cpp).
    virtual int AskSession(int& nFirstTrack) override;

private:
    // The main window once it exists (NULL during start-up and after it closed).
    static CMainFrame* GetFrame();
};
