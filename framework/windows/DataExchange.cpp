// Dialog data exchange: moving values between controls and members, and validation.
#include "afxwin.h"
#include "afxres.h"
#include "WinState.h"
#include <stdlib.h>
#include <errno.h>

// Moves values between dialog controls and program variables, in the direction given by
// m_bSaveAndValidate, and checks ranges and lengths while saving. Each DDX function first looks up
// its control through the CDataExchange, which remembers it as the last control. A DDV check
// should directly follow the DDX call for the same field, because a failure returns the focus to
// that last control. Failures show a message, taken from the resources or from a built-in English
// default, and leave by an exception, so later fields are not exchanged.
CString AfxFrameworkText(UINT nID, LPCTSTR lpszDefault)
{
    CString str;
    if (!str.LoadString(nID))
        str = lpszDefault;
    return str;
}

static CString FormatPrompt(UINT nID, LPCTSTR lpszDefault, LPCTSTR lpsz1, LPCTSTR lpsz2 = NULL)
{
    CString strFormat = AfxFrameworkText(nID, lpszDefault);
    CString strResult;
    for (int i = 0; i < strFormat.GetLength(); i++) {
        TCHAR ch = strFormat[i];
        // Replaces %1 and %2 in one pass: "between %1 and %2" with "1" and "100" becomes "between
        // 1 and 100". Inserted text is not scanned again, a placeholder whose argument is NULL
        // disappears, and other percent signs are copied as they are.
        if (ch == '%' && i + 1 < strFormat.GetLength() && (strFormat[i + 1] == '1' || strFormat[i + 1] == '2')) {
            LPCTSTR lpszArg = strFormat[i + 1] == '1' ? lpsz1 : lpsz2;
            if (lpszArg != NULL)
                strResult += lpszArg;
            i++;
        } else {
            strResult += ch;
        }
    }
    return strResult;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == NULL)
        AfxThrowNotSupportedException();   // the template lacks the control
    // Recorded only after the lookup succeeded; Fail and DDV_MaxChars use it later.
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return in either direction: it ends with a user exception, which callers rely on to
// skip their remaining statements.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    // WM_NEXTDLGCTL with a nonzero lParam takes wParam as the control to focus, and lets the
    // dialog keep its default button in step. An edit field also has its whole text selected,
    // ready to be typed over.
    if (m_hWndLastControl != NULL) {
        ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, (WPARAM)m_hWndLastControl, 1L);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The control is attached on the first exchange only. Later calls return early and do not
    // change the last control.
    if (rControl.m_hWnd != NULL)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException();
}

static void TextFromWindow(HWND hWnd, CString& value)
{
    // The buffer holds nLen characters plus the terminator, hence nLen + 1 below. ReleaseBuffer
    // then trims to the text actually received.
    int nLen = ::GetWindowTextLengthA(hWnd);
    ::GetWindowTextA(hWnd, value.GetBufferSetLength(nLen), nLen + 1);
    value.ReleaseBuffer();
}

static void SetWindowTextIfChanged(HWND hWnd, LPCTSTR lpszNew)
{
    // Leaves an unchanged text alone so the caret and modify flag stay as they are.
    CString strOld;
    TextFromWindow(hWnd, strOld);
    if (strOld != lpszNew)
        ::SetWindowTextA(hWnd, lpszNew);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        TextFromWindow(hWndCtrl, value);
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    // nMaxLen includes the terminator, so a longer text is cut to nMaxLen - 1 characters.
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowTextA(hWndCtrl, value, nMaxLen);
    } else {
        SetWindowTextIfChanged(hWndCtrl, value);
    }
}

// Reads a whole-number field; the text must be a number in range with nothing after it.
static BOOL ParseSigned(LPCTSTR lpsz, long long nMin, long long nMax, long long& nOut)
{
    while (*lpsz == ' ' || *lpsz == '\t')
        lpsz++;
    // An empty or blank field is an error, not zero.
    if (*lpsz == 0)
        return FALSE;
    char* pEnd = NULL;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would otherwise be taken for a new one.
    errno = 0;
    long long n = strtoll(lpsz, &pEnd, 10);
    if (errno != 0 || pEnd == lpsz)
        return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t')
        pEnd++;
    // Accepts " 42 " but not "42x" or "4.5". The wide type lets 3000000000 be parsed properly and
    // then refused against INT_MAX. On failure nOut is left alone.
    if (*pEnd != 0 || n < nMin || n > nMax)
        return FALSE;
    nOut = n;
    return TRUE;
}

static void FailParse(CDataExchange* pDX, UINT nID, LPCTSTR lpszDefault)
{
    // The same ID selects the message text and the help topic. The call to Fail throws, so code
    // after FailParse runs only for good input.
    AfxMessageBox(AfxFrameworkText(nID, lpszDefault), MB_ICONEXCLAMATION, nID);
    pDX->Fail();
}

// Shared by the four integer overloads. The limits must be those of T, because they are what makes
// the final cast lossless.
template <class T>
static void DDX_Number(CDataExchange* pDX, int nIDC, T& value, long long nMin, long long nMax, BOOL bUnsigned)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString str;
        TextFromWindow(hWndCtrl, str);
        long long n = 0;
        if (bUnsigned) {
            LPCTSTR p = str;
            while (*p == ' ' || *p == '\t')
                p++;
            // The sign is refused separately, so even "-0" fails although its value is in range.
            if (*p == '-' || !ParseSigned(p, nMin, nMax, n))
                FailParse(pDX, AFX_IDP_PARSE_UINT, _T("Please enter a positive integer."));
        } else if (!ParseSigned(str, nMin, nMax, n)) {
            FailParse(pDX, AFX_IDP_PARSE_INT, _T("Please enter an integer."));
        }
        // Reached only after a successful parse; the caller's variable keeps its old value
        // otherwise.
        value = (T)n;
    } else {
        char sz[32];
        if (bUnsigned)
            wsprintfA(sz, "%lu", (unsigned long)value);
        else
            wsprintfA(sz, "%ld", (long)value);
        SetWindowTextIfChanged(hWndCtrl, sz);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    DDX_Number(pDX, nIDC, value, INT_MIN, INT_MAX, FALSE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    DDX_Number(pDX, nIDC, value, 0, UINT_MAX, TRUE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    DDX_Number(pDX, nIDC, value, LONG_MIN, LONG_MAX, FALSE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    DDX_Number(pDX, nIDC, value, 0, ULONG_MAX, TRUE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString str;
        TextFromWindow(hWndCtrl, str);
        LPCTSTR p = str;
        char* pEnd = NULL;
        double d = strtod(p, &pEnd);
        while (pEnd != NULL && (*pEnd == ' ' || *pEnd == '\t'))
            pEnd++;
        if (pEnd == p || pEnd == NULL || *pEnd != 0)
            FailParse(pDX, AFX_IDP_PARSE_REAL, _T("Please enter a number."));
        value = d;
    } else {
        CString str;
        // Fifteen significant digits keep the display tidy: 0.1 appears as 0.1 and not as
        // 0.10000000000000001.
        str.Format(_T("%.*g"), 15, value);
        SetWindowTextIfChanged(hWndCtrl, str);
    }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The result is 0 for unchecked, 1 for checked and 2 for the indeterminate state of a
        // three-state box.
        value = (int)::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0);
    } else {
        // The correction is made in the caller's variable too, not just in the control.
        if (value < 0 || value > 2)
            value = 0;   // an out-of-range value shows as unchecked
        ::SendMessageA(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // nIDC is the first button of a group; the value is the index of the checked one, or -1.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 when no button in the group is checked. When loading, -1 matches no index, so all
    // the buttons are cleared.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    HWND hWnd = hWndCtrl;
    do {
        // Other controls inside the group are passed over without being counted. With radio,
        // label, radio, the second radio button has index 1.
        if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        // Walks the tab order until the next control that starts a group. The test comes at the
        // end of the loop because the first button normally has WS_GROUP itself.
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd != NULL && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // No selection is -1 in both directions: it is what CB_GETCURSEL returns then, and setting it
    // clears the selection.
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Reads the window text rather than the selected item, so text typed into an editable
        // combo box is saved too. When loading, a string not found in the list is written to the
        // edit part.
        TextFromWindow(hWndCtrl, value);
    } else if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR) {
        ::SetWindowTextA(hWndCtrl, value);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nIndex = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
        // Without a selection the value becomes empty, and the item messages below are not sent
        // with a bad index.
        if (nIndex == LB_ERR) {
            value.Empty();
            return;
        }
        int nLen = (int)::SendMessageA(hWndCtrl, LB_GETTEXTLEN, nIndex, 0);
        ::SendMessageA(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)value.GetBufferSetLength(nLen));
        value.ReleaseBuffer();
    } else {
        ::SendMessageA(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    }
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessageA(hWndCtrl, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // An int fits in a long, so the check and the message are shared.
    DDV_MinMaxLong(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    // Both limits are allowed values. Nothing is checked while loading, so an out-of-range member
    // can still be displayed.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char szMin[32], szMax[32];
    wsprintfA(szMin, "%ld", minVal);
    wsprintfA(szMax, "%ld", maxVal);
    // The limits are turned into text first because FormatPrompt inserts only strings.
    AfxMessageBox(FormatPrompt(AFX_IDP_PARSE_INT_RANGE, _T("Please enter an integer between %1 and %2."), szMin, szMax),
                  MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    // Kept apart from the long version because a UINT above LONG_MAX would turn negative there and
    // compare wrongly.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char szMin[32], szMax[32];
    wsprintfA(szMin, "%u", minVal);
    wsprintfA(szMax, "%u", maxVal);
    AfxMessageBox(FormatPrompt(AFX_IDP_PARSE_INT_RANGE, _T("Please enter an integer between %1 and %2."), szMin, szMax),
                  MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // A length equal to nChars passes. While loading there is nothing to check, so the limit
        // is given to the edit control prepared just before, and only if it was prepared as one.
        if (value.GetLength() > nChars) {
            char sz[32];
            wsprintfA(sz, "%d", nChars);
            AfxMessageBox(FormatPrompt(AFX_IDP_PARSE_STRING_SIZE, _T("Please enter no more than %1 characters."), sz),
                          MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        // Limit what the user can type as well.
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    }
}
