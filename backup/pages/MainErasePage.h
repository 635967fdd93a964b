#pragma once
#include <afxwin.h>

#include "EraseWorker.h"
#include "ExtEdit.h"
#include "RadioButtonButton.h"
#include "RadioButtonText.h"
#include "PageHost.h"
#include "TabBaseDialog.h"
#include "TransparentStaticText.h"

// The erase tab of the main window (template 135): the selected recorder, the choice between
// minimum and full blanking with an explanation of each, and the commands that erase the disc
// (1269) and open or close the tray (1278), which the main view forwards. User-interface thread.
class CMainErasePage : public CTabBaseDialog, public HostedPage
{
public:
    CMainErasePage();
    virtual ~CMainErasePage();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    void UpdateDriveName();
    void UpdateInformation();
    int GetEraseMode() const { return m_job.eraseMode; }

    CWnd* m_parentView;
    CTransparentStaticText m_driveTitle;
    CTransparentStaticText m_driveName;
    CTransparentStaticText m_modeTitle;
    CTransparentStaticText m_informationTitle;
    CRadioButtonButton m_minimumButton;
    CRadioButtonButton m_fullButton;
    CRadioButtonText m_minimumLabel;
    CRadioButtonText m_fullLabel;
    EraseJobParam m_job;       // the erase mode and the recorder the job uses
    CExtEdit m_information;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    afx_msg void OnPaint();
    afx_msg void OnSelectMinimumBlanking();
    afx_msg void OnSelectFullBlanking();
    afx_msg void OnStartErase();
    afx_msg void OnEjectTray();
    DECLARE_MESSAGE_MAP()

    void SelectMode(int mode);
    BOOL m_textsInitialized;
};
