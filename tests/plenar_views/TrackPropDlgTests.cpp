// The audio track properties: both pauses as minutes, seconds and frames between ":"
// separators under labels that say which pause each is; the pause before the track only for
// disc-at-once writing.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "LayoutAppState.h"
#include "OvRecordField.h"
#include "TrackPropDialogs.h"

namespace {

// The texts of the visible static controls whose middle lies on the edit's row, left to right,
// between the edit's left edge and the right edge of the row's last edit.
std::vector<std::string> RowTexts(HWND hDlg, UINT nFirstEdit, UINT nLastEdit)
{
    // GetWindowRect gives screen coordinates for the edits here and for the children below, so the
    // rectangles can be compared directly.
    RECT first, last;
    ::GetWindowRect(::GetDlgItem(hDlg, nFirstEdit), &first);
    ::GetWindowRect(::GetDlgItem(hDlg, nLastEdit), &last);
    // The left edge comes first in the pair, so the sort below puts the texts in screen order
    // instead of the z-order in which the children are visited.
    std::vector<std::pair<LONG, std::string>> found;
    for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[32] = "";
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        RECT rc;
        ::GetWindowRect(hChild, &rc);
        // A static from 100 to 108 has its middle at 104 and counts as on the row when the edit
        // spans, say, 98 to 112. Statics and edits need not have the same height.
        const LONG nMiddle = (rc.top + rc.bottom) / 2;
        // Edits drop out by their class. A label to the left of the first edit drops out by its
        // left edge, which leaves the separators between the edits.
        if (lstrcmpiA(szClass, "Static") != 0 || !::IsWindowVisible(hChild) || nMiddle < first.top ||
            nMiddle > first.bottom || rc.left < first.left || rc.right > last.right)
            continue;
        char szText[64] = "";
        ::GetWindowTextA(hChild, szText, sizeof(szText));
        found.push_back({rc.left, szText});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> texts;
    for (const auto& f : found)
        texts.push_back(f.second);
    return texts;
}

// The buffer starts empty and holds 127 characters plus the zero, so a missing control gives an
// empty string and a longer text is cut.
std::string Text(HWND hDlg, UINT nId)
{
    char szText[128] = "";
    ::GetDlgItemTextA(hDlg, nId, szText, sizeof(szText));
    return szText;
}

TEST(TrackPropDlgTest, BothPausesShowTheirTimesBetweenSeparatorsUnderTheirNames)
{
    const struct {
        int nWriteMode;
        bool bBeforeShown;
        const char* pszPicture;
    } cases[] = {{1, true, "audio_track_properties"}, {0, false, "audio_track_properties_tao"}};
    for (const auto& c : cases) {
        CLayoutAppState state;
        state.m_nWriteMode = c.nWriteMode;
        state.m_nRecorder = OV_NO_RECORDER;
        CAudioTrackPropDlg dialog;
        dialog.m_pState = &state;
        memset(dialog.m_header, 0, sizeof(dialog.m_header));
        // A second has 75 frames, so the field gets 155, which the dialog has to split into 2
        // seconds and 5 frames.
        PutRecordDword(dialog.m_header, 28, 2 * 75 + 5);          // after: 00:02:05
        // A minute is 60 * 75 = 4500 frames; the field gets 4732, which is 1 minute, 3 seconds and
        // 7 frames.
        PutRecordDword(dialog.m_header, 24, 4500 + 3 * 75 + 7);   // before: 01:03:07
        std::vector<std::string> after, before, afterRow, beforeRow;
        std::string strAfterLabel, strBeforeLabel;
        // Starts as the opposite of the expected value, so the check at the end fails if the step
        // never sets it.
        bool bBeforeShown = !c.bBeforeShown;
        DialogDriver driver;
        // DoModal does not return while the dialog is open, so the step reads the controls
        // meanwhile. Its results go out through the captured references and are compared after the
        // dialog has closed.
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Audio Track Properties");
            ASSERT_TRUE(hDlg != NULL);
            for (UINT nId : {IDC_PROP_PAUSE_MIN, IDC_PROP_PAUSE_SEC, IDC_PROP_PAUSE_FRAME})
                after.push_back(Text(hDlg, nId));
            for (UINT nId : {IDC_PROP_PAUSE2_MIN, IDC_PROP_PAUSE2_SEC, IDC_PROP_PAUSE2_FRAME})
                before.push_back(Text(hDlg, nId));
            afterRow = RowTexts(hDlg, IDC_PROP_PAUSE_MIN, IDC_PROP_PAUSE_FRAME);
            beforeRow = RowTexts(hDlg, IDC_PROP_PAUSE2_MIN, IDC_PROP_PAUSE2_FRAME);
            bBeforeShown = ::IsWindowVisible(::GetDlgItem(hDlg, IDC_PROP_PAUSE2_MIN)) != FALSE;
            // A hidden control still gives its text, so this label is compared in both write
            // modes.
            strBeforeLabel = Text(hDlg, IDC_PROP_PAUSE2_LABEL);
            // The label before the first pause's minutes.
            for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                // The label is found by its place directly before the minutes edit in the z-order.
                // A static's mnemonic leads to the control after it, so this is also where the
                // label has to stand.
                if (::GetWindow(hChild, GW_HWNDNEXT) == ::GetDlgItem(hDlg, IDC_PROP_PAUSE_MIN)) {
                    char szText[64] = "";
                    ::GetWindowTextA(hChild, szText, sizeof(szText));
                    strAfterLabel = szText;
                }
            }
            Screenshot(hDlg, c.pszPicture);
            PostClick(hDlg, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ((std::vector<std::string>{"00", "02", "05"}), after) << c.nWriteMode;
        EXPECT_EQ((std::vector<std::string>{":", ":"}), afterRow) << c.nWriteMode;
        EXPECT_EQ("Pause &after (m:s:f):", strAfterLabel);
        EXPECT_EQ("Pause &before (m:s:f):", strBeforeLabel);
        EXPECT_EQ(c.bBeforeShown, bBeforeShown) << c.nWriteMode;
        if (c.bBeforeShown) {
            EXPECT_EQ((std::vector<std::string>{"01", "03", "07"}), before);
            EXPECT_EQ((std::vector<std::string>{":", ":"}), beforeRow);
        } else {
            // RowTexts skips invisible statics, so an empty row means that the separators are
            // hidden along with the edits.
            EXPECT_TRUE(beforeRow.empty());
        }
    }
}

} // namespace
