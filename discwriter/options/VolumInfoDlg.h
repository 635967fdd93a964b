// The volume information sheet: edits the ISO 9660 volume descriptor fields, the volume dates,
// the data file and the application-use field of the engine's 2436-byte ISO header record of
// the layout's data track. The pages read and write the owner's buffer directly; the owner
// stores it back after IDOK.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "OptionsHost.h"

#include <initializer_list>

const int kIsoHeaderSize = 2436;

// Offsets and sizes of the ISO header fields the sheet edits.
enum IsoHeaderField {
    kIsoAutoDates = 4,
    kIsoDataFolder = 8, kIsoDataFolderSize = 264,
    kIsoDataName = 272, kIsoDataNameSize = 261,
    kIsoSystemId = 533, kIsoSystemIdSize = 33,
    kIsoVolumeId = 566, kIsoVolumeIdSize = 33,
    kIsoVolumeSetId = 599, kIsoVolumeSetIdSize = 129,
    kIsoPublisher = 728, kIsoPreparer = 857, kIsoApplication = 986, kIsoLongIdSize = 129,
    kIsoCopyright = 1115, kIsoAbstract = 1153, kIsoBiblio = 1191, kIsoFileIdSize = 38,
    kIsoCreationDate = 1229, kIsoModificationDate = 1246, kIsoExpirationDate = 1263, kIsoEffectiveDate = 1280,
    kIsoDateSize = 17,
    kIsoAppUseText = 1297, kIsoAppUseTextSize = 513,
    kIsoAppUseSource = 1812,
    kIsoAppUseFolder = 1816, kIsoAppUseFolderSize = 264,
    kIsoAppUseName = 2080, kIsoAppUseNameSize = 261
};

// A page of the sheet: the buffer, the host and the hint line.
class CVolumInfoPage : public CPropertyPage
{
public:
    explicit CVolumInfoPage(UINT nIDTemplate);

    BYTE* m_pHeader;
    COptionsHost* m_pHost;
    int m_nFileSystemType;
    BOOL m_bJapanese;

    CString GetField(int nOffset, int nSize) const;
    void SetField(int nOffset, int nSize, const CString& strText);
    // Selects the whole text of an edit and gives it the focus.
    void SelectField(int nId);

protected:
    // Shows the hint of a control (Japanese: the listed strings joined; else the single one).
    void ShowHint(std::initializer_list<UINT> japanese, UINT nOther);
    void ClearHint();
    BOOL IsIsoType() const { return m_nFileSystemType == 0 || m_nFileSystemType == 1; }
    void Refuse(int nId, UINT nMessage);
};

// Identifier pages: volume/system/volume set (1), publisher/preparer/application (2) and the
// three file identifiers (3).
class CVolumInfoIdPage : public CVolumInfoPage
{
public:
    CVolumInfoIdPage(UINT nIDTemplate, const int* pIds, const int* pOffsets, const int* pSizes, const int* pClasses);

protected:
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnKillActive() override;
    // Reads one edit into its field and tests it for the ISO types (0 when it passes, else the
    // message to show).
    UINT StoreAndCheck(int nIndex);

    int m_ids[3];
    int m_offsets[3];
    int m_sizes[3];
    int m_classes[3];
};

class CVolumInfoPg1 : public CVolumInfoIdPage
{
public:
    CVolumInfoPg1();

protected:
    virtual BOOL OnKillActive() override;
    afx_msg void OnSetFocusField(UINT nId);
    afx_msg void OnKillFocusField(UINT nId);
    DECLARE_MESSAGE_MAP()
};

class CVolumInfoPg2 : public CVolumInfoIdPage
{
public:
    CVolumInfoPg2();

protected:
    afx_msg void OnSetFocusField(UINT nId);
    afx_msg void OnKillFocusField(UINT nId);
    DECLARE_MESSAGE_MAP()
};

class CVolumInfoPg3 : public CVolumInfoIdPage
{
public:
    CVolumInfoPg3();

protected:
    afx_msg void OnSetFocusField(UINT nId);
    afx_msg void OnKillFocusField(UINT nId);
    afx_msg void OnChooseFile(UINT nId);
    DECLARE_MESSAGE_MAP()
};

class CVolumInfoPg4 : public CVolumInfoPage
{
public:
    CVolumInfoPg4();

    // Creation, modification, effective and expiration date: year, month, day, hour, minute, second.
    int m_dates[4][6];

    void SetDatesToNow();
    // The dates of the buffer, or now when its automatic-dates flag is set.
    void LoadDates();
    // Writes the four dates with their offsets from Greenwich into the buffer.
    void WriteDates();

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    afx_msg void OnAutoDates();
    DECLARE_MESSAGE_MAP()

private:
    void EnableDateControls(BOOL bEnable);
};

class CVolumInfoPg5 : public CVolumInfoPage
{
public:
    CVolumInfoPg5();

protected:
    virtual BOOL OnInitDialog() override;

    afx_msg void OnTextSource();
    afx_msg void OnFileSource();
    afx_msg void OnSetFocusDataFile();
    afx_msg void OnKillFocusDataFile();
    afx_msg void OnSetFocusAppUse();
    afx_msg void OnKillFocusAppUse();
    afx_msg void OnChooseDataFile();
    afx_msg void OnChooseAppUseFile();
    DECLARE_MESSAGE_MAP()

private:
    int Source() const;
    void StorePath(const CString& strPath, int nFolder, int nFolderSize, int nName, int nNameSize);
    CString JoinedPath(int nFolder, int nFolderSize, int nName, int nNameSize) const;
};

class CVolumInfoDlg : public CPropertySheet
{
public:
    explicit CVolumInfoDlg(CWnd* pParentWnd);

    BYTE* m_pHeader;
    CVolumInfoPg1 m_page1;
    CVolumInfoPg2 m_page2;
    CVolumInfoPg3 m_page3;
    CVolumInfoPg4 m_page4;
    CVolumInfoPg5 m_page5;

    // Gives the sheet and every page the buffer, the host and the layout's values.
    void Attach(BYTE* pHeader, COptionsHost* pHost, int nFileSystemType, BOOL bJapanese);

protected:
    virtual BOOL OnInitDialog() override;
};

// Runs the sheet on a 2436-byte ISO header; on IDOK the dates are written into it. The caller
// stores the buffer with Iso9660SetHeader and takes the new volume identifier.
int RunVolumeInfoSheet(CWnd* pParent, BYTE* pHeader, int nFileSystemType, BOOL bJapanese, COptionsHost& host);
