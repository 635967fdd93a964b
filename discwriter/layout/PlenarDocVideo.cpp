// Layout document: the video probe's answers for video files dropped or inserted into a
// Video CD layout.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "OvLayout.h"

namespace {

const UINT kTxtVideoUnreadable = 328;
const UINT kTxtVideoNotSystemStream = 756;
const UINT kTxtVideoNoVideo = 312;
const UINT kTxtVideoDamaged = 764;
const UINT kTxtVideoUnusable = 313;
const UINT kTxtVideoOther = 329;

CString NameLine(LPCSTR pszPath)
{
    return CString("\n<") + pszPath + ">";
}

} // namespace

// Returns 1 for any answer of MpegCheck but -1, and writes *pKind only then, so on failure the
// caller's own value stays.
int CPlenarDoc::CheckMpegFile(LPCSTR pszPath, int* pKind, void* pInfo)
{
    BYTE info[OV_MPEG_INFO_SIZE];
    // Without pInfo the probe fills a local buffer that is dropped on return.
    int nKind = MpegCheck(pszPath, pInfo != NULL ? pInfo : info);
    if (nKind == -1)
        return 0;
    if (pKind != NULL)
        *pKind = nKind;
    return 1;
}

int CPlenarDoc::CheckVideoFile(LPCSTR pszPath, BOOL bMessages)
{
    int nKind = 0;
    if (!CheckMpegFile(pszPath, &nKind, NULL)) {
        if (bMessages) {
            UINT nText = kTxtVideoOther;
            // The code belongs to the probe that has just failed; a value outside 1 to 4 keeps
            // kTxtVideoOther.
            switch (GetLastErrorMpegUpdate()) {
            case 1: nText = kTxtVideoUnreadable; break;
            case 2: nText = kTxtVideoNotSystemStream; break;
            case 3: nText = kTxtVideoNoVideo; break;
            case 4: nText = kTxtVideoDamaged; break;
            default: break;
            }
            m_pHost->ShowMessage(nText, MB_ICONEXCLAMATION, NameLine(pszPath));
        }
        return -1;
    }
    // Kind 0 counts as success in CheckMpegFile but is refused here, so an accepted file gives 0
    // and a refused one -1, with or without messages.
    if (nKind == 0) {
        if (bMessages)
            m_pHost->ShowMessage(kTxtVideoUnusable, MB_ICONEXCLAMATION, NameLine(pszPath));
        return -1;
    }
    return 0;
}
