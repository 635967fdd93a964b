// Erase dialog: quick, full or (when the disc offers it) the third erase kind, with an
// explanation and the estimated time of the chosen kind. The caller erases on IDOK.
#pragma once

#include "OvEngine.h"
#include "ToolDialog.h"

class CEraseDiscDlg : public CToolDialog
{
public:
    CEraseDiscDlg(int nRecorder, CWnd* pParent = NULL);

    // Engine erase kind of a choice (0 quick, 1 full, 2 the third kind).
    static int EraseKindOfChoice(int nChoice);
    // Seconds rounded up to a multiple of 5, as minutes and seconds.
    static void SplitEraseTime(int nSeconds, int& nMinutes, int& nRest);

    BOOL m_bQuickDisabled;
    int m_nSpeed;
    _tagCdrDiscInfo m_disc;
    int m_nChoice;
    int m_nTimes[3];   // seconds of erase kinds 0, 1 and 7

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void UpdateTexts();

    BOOL OffersThirdKind() const;

    int m_nRecorder;

    DECLARE_MESSAGE_MAP()
};

// The erase command's dialog and erase: -1 when cancelled, else the engine's result (nonzero
// when the disc was erased). The engine's progress goes to its registered callbacks.
// *pnReleasedDrive: the drive index taken from the packet-writing driver for the erase (hand it
// back with UdfDriverReattachDrive once the layout is refreshed), or -1.
int RunEraseDisc(int nRecorder, const _tagCdrDiscInfo& disc, BOOL bQuickDisabled, CWnd* pParent,
                 int* pnReleasedDrive = NULL);
