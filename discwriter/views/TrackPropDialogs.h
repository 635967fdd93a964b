// The disc's CD-TEXT dialog and the property dialogs of an audio track and a track image. The
// caller hands each dialog a copy of what it edits (the disc's texts, a track's header and a
// track image's element record) and the application state before DoModal; after IDOK the
// edited copy is the caller's to store. No dialog writes to the engine itself.
#pragma once

#include <afxwin.h>

#include "CdTextBlock.h"
#include "OvCdText.h"
#include "OvLayout.h"

class CLayoutAppState;
class CLayoutHost;

const UINT IDD_TRACK_AUDIO_PROP = 267;
const UINT IDD_TRACK_IMAGE_PROP = 268;
const UINT IDD_CDTEXT_DISC = 475;

const UINT IDC_PROP_COPY = 1052;
const UINT IDC_PROP_PREEMPHASIS = 1053;
const UINT IDC_PROP_PAUSE2_LABEL = 1054;
const UINT IDC_PROP_PAUSE2_MIN = 1055;
const UINT IDC_PROP_PAUSE2_SEC = 1056;
const UINT IDC_PROP_PAUSE2_FRAME = 1057;
const UINT IDC_PROP_PAUSE_MIN = 1058;
const UINT IDC_PROP_PAUSE_SEC = 1059;
const UINT IDC_PROP_PAUSE_FRAME = 1060;
const UINT IDC_PROP_IMAGE_KIND = 1061;
const UINT IDC_PROP_FOUR_CHANNEL = 1062;
const UINT IDC_PROP_DATA_TRACK = 1063;
const UINT IDC_PROP_PAUSE2_SEC_LABEL = 1110;
const UINT IDC_PROP_PAUSE2_FRAME_LABEL = 1111;
const UINT IDC_PROP_ISRC_LABEL = 1154;
const UINT IDC_PROP_ISRC = 1155;
const UINT IDC_CDTEXT_TITLE_LABEL = 1381;
const UINT IDC_CDTEXT_PERFORMER_LABEL = 1382;
const UINT IDC_CDTEXT_TITLE2_LABEL = 1383;
const UINT IDC_CDTEXT_PERFORMER2_LABEL = 1384;
const UINT IDC_CDTEXT_TITLE = 1385;
const UINT IDC_CDTEXT_PERFORMER = 1386;
const UINT IDC_CDTEXT_TITLE2 = 1387;
const UINT IDC_CDTEXT_PERFORMER2 = 1388;
const UINT IDC_CDTEXT_FRAME = 3;

// Texts of the CD-TEXT dialogs and checks.
const UINT kCdtxIsrcFault = 234;
const UINT kCdtxFirstBlockRefused = 392;
const UINT kCdtxSecondBlockRefused = 393;
const UINT kCdtxSecondPerformerMismatch = 7500;
const UINT kCdtxFirstPerformerMismatch = 7501;
const UINT kCdtxDiscTitleMissing2 = 7502;
const UINT kCdtxDiscTitleMissing1 = 7503;
const UINT kCdtxTrackTitleMissing2 = 7504;
const UINT kCdtxTrackTitleMissing1 = 7505;
const UINT kCdtxTooLong = 7506;
const UINT kCdtxBadCharacter = 7507;
const UINT kCdtxTimeRange = 7508;
const UINT kCdtxImageKinds = 7510;   // 7510-7514: mode 1, audio, mode 2, mode 2 form 1, mode 2 form 2
const UINT kImageKindCount = 5;

// The four texts of a CD-TEXT block (single-byte title and performer, double-byte ones) and
// the checks every place that edits them shares.
struct CCdTextFields {
    static const UINT kEdits[4];
    static const UINT kLabels[4];
    // The message for a text the field cannot take (0 when it can): too long, characters a
    // disc cannot carry, or the wrong kind of characters for the block.
    static UINT CheckText(const CString& strText, BOOL bDoubleByte, BOOL bJapanese);
};

// Shared by the three dialogs: the application state, the host's messages, the CD-TEXT
// controls and the field checks.
class CCdTextDialogBase : public CDialog
{
public:
    CCdTextDialogBase(UINT nTemplate, CWnd* pParent);

    CLayoutAppState* m_pState;
    CLayoutHost* m_pHost;

protected:
    BOOL Japanese() const;
    // The type rule: type 1 disables the double-byte pair, type 2 the single-byte pair.
    void ApplyCdTextType();
    // Without the double-byte pair the dialog closes up the room it took.
    void CloseUpSecondPair();
    void ShowCdText(const CCdTextBlock& texts);
    // Checks every enabled CD-TEXT field; FALSE with the message shown and the field selected.
    BOOL CheckCdText();
    // Copies the enabled fields into the texts.
    void StoreCdText(CCdTextBlock& texts);
    void Refuse(UINT nControl, UINT nMessage, LPCTSTR pszExtra = NULL);
    CString ItemText(UINT nControl) const;
    void ShowItem(UINT nControl, BOOL bShow);
    void EnableItem(UINT nControl, BOOL bEnable);
    int Recorder() const;
    int WriteMode() const;
    BOOL CdTextCapable() const;
};

class CCdTextDiscDlg : public CCdTextDialogBase
{
public:
    explicit CCdTextDiscDlg(CWnd* pParent = NULL);

    // The disc's texts, in and out.
    CCdTextBlock m_texts;

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
};

// Pause, flags and ISRC of a track (both track dialogs).
class CTrackPropDialogBase : public CCdTextDialogBase
{
public:
    CTrackPropDialogBase(UINT nTemplate, CWnd* pParent);

    // The track's header, in and out.
    BYTE m_header[OV_TRACK_HEADER_SIZE];

protected:
    void InitTrackFields(const BYTE* pHeader, BOOL bDetail);
    // Reads and checks pause, second pause and ISRC into the header; FALSE with the faulty
    // field selected.
    BOOL ReadTrackFields(BYTE* pHeader);
    BOOL ReadTime(UINT nFirst, DWORD* pdwSectors);
    void ShowTime(UINT nFirst, DWORD dwSectors);
};

class CAudioTrackPropDlg : public CTrackPropDialogBase
{
public:
    explicit CAudioTrackPropDlg(CWnd* pParent = NULL);

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    BOOL CdTextEditable() const;
};

class CTrackImagePropDlg : public CTrackPropDialogBase
{
public:
    explicit CTrackImagePropDlg(CWnd* pParent = NULL);

    // The track image's element record, in and out.
    BYTE m_element[OV_TRACKIMG_ELEMENT_SIZE];

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    afx_msg void OnKindChosen();
    DECLARE_MESSAGE_MAP()
};
