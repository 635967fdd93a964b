/*
 * Offers the speeds the engine reports for a recorder and returns the chosen one. OnInitDialog
 * turns the speed bits into list entries that carry the speed as item data, OnSelect reads it
 * back, and ChooseWriteSpeed passes it on only after IDSELECT.
 */
#include "SpeedSelectDlg.h"

#include <string.h>

#include "OvTools.h"
#include "ToolsIds.h"

CSpeedSelectDlg::CSpeedSelectDlg(int nRecorder, CWnd* pParent)
    : CToolDialog(IDD_SPEED_SELECT, pParent), m_nSpeed(0), m_nRecorder(nRecorder)
{
}

BEGIN_MESSAGE_MAP(CSpeedSelectDlg, CToolDialog)
    ON_BN_CLICKED(IDC_SPEED_SELECT_OK, OnSelect)
END_MESSAGE_MAP()

BOOL CSpeedSelectDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SPEED_SELECT_LIST));
    pCombo->ResetContent();
    OvSpeedRow row;
    memset(row, 0, sizeof(row));
    CdrGetWriteSpeedCapEx(m_nRecorder, row);
    int nSelect = -1;
    for (int n = 1; n <= 127; ++n) {
        // Bit n stands for speed n: 52 is byte 6, bit 4.
        if (!(row[n / 8] & (1u << (n % 8))))
            continue;
        CString text;
        text.Format(" X %d", n);
        int nItem = pCombo->AddString(text);
        pCombo->SetItemData(nItem, (DWORD_PTR)n);
        if (n == m_nSpeed)
            nSelect = nItem;
    }
    // A speed not offered falls back to the last entry; an empty list gives -1, no selection, and
    // OnSelect then keeps the dialog open.
    pCombo->SetCurSel(nSelect >= 0 ? nSelect : pCombo->GetCount() - 1);
    return TRUE;
}

void CSpeedSelectDlg::OnSelect()
{
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SPEED_SELECT_LIST));
    int nSel = pCombo->GetCurSel();
    if (nSel == CB_ERR)
        return;
    m_nSpeed = (int)pCombo->GetItemData(nSel);
    EndDialog(IDSELECT);
}

int ChooseWriteSpeed(int nRecorder, int& nSpeed, CWnd* pParent)
{
    CSpeedSelectDlg dlg(nRecorder, pParent);
    dlg.m_nSpeed = nSpeed;
    int nResult = (int)dlg.DoModal();
    if (nResult == CSpeedSelectDlg::IDSELECT)
        nSpeed = dlg.m_nSpeed;
    return nResult;
}
