// The application's side of the option sheets and the volume information sheet: the selected
// recorder's capabilities through the engine, the identifier checks, free disk space and the
// program's own folder chooser, file dialog and prompt box. Without a recorder every
// capability answers 0 (not offered).
#pragma once

#include "OptionsHost.h"

class CPlenarOptionsHost : public COptionsHost
{
public:
    virtual int GetCdTextCap() override;
    virtual int GetBusType() override;
    virtual DWORD GetRecorderFlags() override;
    virtual int BufrCap(int nKind) override;
    virtual int BufrDefaultCapOnTest() override;
    virtual void GetWriteSpeedCaps(DWORD speeds[4]) override;
    virtual int ConvertDvdWriteSpeed(int nFactor, int nBase) override;
    virtual int DvdPlusRwTestWriteCap() override;
    virtual int DvdPlusRTestWriteCap() override;
    virtual int RestrictedOverwriteCap() override;
    virtual int CanFormatRestrictedOverwrite() override;
    virtual int GetWriteModeCap() override;
    virtual int CopyPermitCap(int nWriteMode) override;
    virtual int PreEmphasisCap(int nWriteMode) override;
    virtual int RawDaoCap() override;
    virtual BOOL QueryCurrentProfile(int* pnProfile) override;
    virtual BOOL CanAppendSession(int nProfile, int nMode) override;
    virtual void SetNoUsbLimit(int bNoLimit) override;

    virtual BOOL IsCdTextImageExt(LPCTSTR pszPath) override;
    // ISO 9660 character classes: 0 a-characters, 1 d-characters, 2 file identifiers.
    virtual BOOL CheckPvdId(LPCTSTR pszText, int nLength, int nClass) override;
    virtual BOOL IsValidVolumeLabel(LPCTSTR pszName) override;
    virtual ULONGLONG GetDiskFree(LPCTSTR pszRoot) override;

    virtual BOOL BrowseFolder(CWnd* pParent, CString& strFolder) override;
    virtual BOOL ChooseFile(CWnd* pParent, LPCTSTR pszFilter, LPCTSTR pszInitialName, DWORD dwFlags,
                            CString& strPath) override;
    virtual void ShowPrompt(CWnd* pParent, UINT nHelpContext, UINT nMessage, const CString& strDetail) override;
};
