// Log window: the modeless window that collects the engine's report texts after a header
// naming the program, the engine libraries, the date, the recorder and the running job. The
// main frame owns one, calls Open and then PrintMessage for every report text; closing hides
// it, and the next Open starts a new log at the remembered place. UI thread only.
#pragma once

#include "ToolDialog.h"

class CToolsHost;

class CReportDlg : public CToolDialog
{
public:
    CReportDlg(CWnd* pFrame, CToolsHost* pHost);
    virtual ~CReportDlg();

    // Creates the window with a new header unless it is open.
    void Open();
    // Appends the text; line feeds become the log's line ends. Nothing unless open.
    void PrintMessage(LPCTSTR pszText);
    BOOL IsOpen() const { return m_nOpen == 1; }

    // While open: the log can only be read (TRUE) or also edited (FALSE).
    void SetReadOnly(BOOL bReadOnly);
    // The closing steps (the save question, the place remembered, hidden), then the window's
    // default handling of a close.
    LRESULT CloseAndDefault();
    // Text with every line feed written as "\r\r\n"; multibyte characters stay whole.
    static CString ToLogLines(LPCTSTR pszText);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    afx_msg void OnSave();
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

    void Close();
    void SaveLog();
    void AppendText(const CString& text);
    CString BuildHeader() const;
    CString BuildDevicePart() const;
    CString BuildJobPart() const;
    CRect GripRect() const;

    CString m_strLog;
    int m_nOpen;
    CSize m_sizeMinTrack;
    BOOL m_bMeasured;
    int m_nEditRight, m_nEditBottom;
    int m_nSaveFromCentre, m_nSaveBottom;
    int m_nCloseFromCentre, m_nCloseBottom;
    BOOL m_bSavedPos;
    CRect m_rcSaved;
    BOOL m_bFont;
    CFont m_font;
    CRect m_rcLastClient;

    CWnd* m_pFrame;
    CToolsHost* m_pHost;

    DECLARE_MESSAGE_MAP()
};
