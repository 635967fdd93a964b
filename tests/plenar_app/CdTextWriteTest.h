// CD-TEXT and track properties typed in the running program's dialogs reach the disc.
#pragma once

#include "DiscWriteTest.h"

const UINT kCmdTrackProperties = 32811;
const UINT kCmdDiscCdText = 32848;
const int kCdTextTitle = 1385;
const int kCdTextPerformer = 1386;
const int kCopyPermitted = 1052;
const int kPreEmphasis = 1053;
const int kIsrc = 1155;

class CdTextWriteTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        // Flags and ISRC can be edited with the detail option.
        SetProfileValue(_T("DetailOption"), 1);
    }

    HWND Tree() const { return FindDescendant(m_hMain, _T("SysTreeView32")); }
    HWND List() const { return FindDescendant(m_hMain, _T("SysListView32")); }

    // The options sheet accepted as it opens: disc at once on this recorder.
    void AcceptOptions()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
        HWND hSheet = WaitForDialog(m_hProcess, NULL);
        ASSERT_TRUE(hSheet != NULL) << "no options sheet";
        // Drawn once its pages have handled what they posted themselves at their start.
        ASSERT_TRUE(WaitForPainted(hSheet));
        PressButton(hSheet, IDOK);
        ASSERT_TRUE(WaitUntilGone(hSheet));
    }

    // Selects the first (VK_HOME) or last (VK_END) row of the track list by key.
    void SelectRow(UINT nKey)
    {
        HWND hList = List();
        ::PostMessage(hList, WM_KEYDOWN, nKey, 0);
        EXPECT_TRUE(WaitUntil("the row selected", [&] {
            const int nRow = nKey == VK_HOME ? 0 : (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0) - 1;
            return (int)::SendMessage(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == nRow;
        }));
    }

    // Selects a row of the track list by key and opens its property dialog.
    HWND OpenTrackProperties(UINT nKey)
    {
        SelectRow(nKey);
        ::PostMessage(List(), WM_COMMAND, kCmdTrackProperties, 0);
        return WaitForDialog(m_hProcess, "Pre-emphasis");
    }

    // Presses OK on a dialog that must refuse its input with a message holding the text.
    void ExpectRefusal(HWND hDialog, const char* pszMessage)
    {
        PressButton(hDialog, IDOK);
        HWND hMessage = WaitForDialog(m_hProcess, pszMessage);
        ASSERT_TRUE(hMessage != NULL) << "no message \"" << pszMessage << "\"";
        PressButton(hMessage, IDOK);
        ASSERT_TRUE(WaitUntilGone(hMessage));
        EXPECT_TRUE(HoldsFor("the dialog shown", [&] { return ::IsWindowVisible(hDialog) != FALSE; }, 300))
            << "the dialog closed on a refused text";
    }

    std::string CdInfoWithText()
    {
        return RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                           QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                       m_folder.Path(_T("cd-info.txt")));
    }
};
