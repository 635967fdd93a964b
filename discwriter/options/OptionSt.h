// The options sheet: the write page alone, the general page alone (both as one-page wizards
// whose Finish button reads "OK") or the three track pages as tabs. All five pages always
// exist so that their values can be filled and read whichever set is shown.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "OptionPg1.h"
#include "OptionPg2.h"
#include "OptionTrackPages.h"

class COptionSt : public CPropertySheet
{
public:
    COptionSt(int nStartPage, CWnd* pParentWnd);
    // All five pages as tabs, with the Help button.
    explicit COptionSt(CWnd* pParentWnd);

    COptionPg1 m_page1;
    COptionPg2 m_page2;
    COptionPg3 m_page3;
    COptionPg4 m_page4;
    COptionPg5 m_page5;

    // Gives every page the application values and the host.
    void Attach(COptionsData* pData, COptionsHost* pHost);
    // Copies the application values into the pages.
    void Fill(const COptionsData& data);
    // Copies the page values back after acceptance (the work folder and the USB limit from the
    // page that was shown).
    void Store(COptionsData& data) const;

    int m_nStartPage;
};

// Runs the options sheet on the given values. Returns the sheet's result: IDOK or ID_WIZFINISH
// (accepted; data then holds the new values) or IDCANCEL (data as before).
int RunOptionsSheet(CWnd* pParent, int nStartPage, COptionsData& data, COptionsHost& host);
