// Private messages, commands and shared values of the layout's tree view, list view and
// invalid-name window.
#pragma once

#include <windows.h>

class CTreeData;

// To the invalid-name window.
const UINT WM_INVALID_NAME_REBUILD = 1043;
const UINT WM_INVALID_NAME_REMOVE = 1052;
// To the tree view.
const UINT WM_TREE_GET_ITEM_PATH = 1044;     // wParam item, lParam buffer of kTreePathSize chars
const UINT WM_TREE_SELECT_FOLDER = 1045;     // wParam item
const UINT WM_TREE_FIND_AUDIO_ITEM = 1050;   // result: the audio node or NULL
const UINT WM_TREE_SET_ITEM_TEXT = 1051;     // lParam node
const UINT WM_TREE_CAN_DROP = 1056;
// To the list view (WM_EDIT_ENTRY_NAME also to the invalid-name window).
const UINT WM_LIST_SELECT_ENTRY = 1046;      // lParam entry
const UINT WM_EDIT_ENTRY_NAME = 1047;        // lParam entry
const UINT WM_LIST_RENAME_ENTRY = 1048;      // wParam asking window, lParam entry
const UINT WM_LIST_SET_PENDING_NAME = 1053;  // lParam text
const UINT WM_THUMBNAIL_READY = 1073;        // wParam local path

// Command ids passed between the views with WM_COMMAND (lParam carries the parameter).
const UINT kCmdRemoveNodes = 200;            // lParam CArray<int, int>* of node ids
const UINT kCmdSelectListRow = 32799;        // lParam row
const UINT kCmdSetEditState = 32809;

// Commands of the views' menus.
const UINT kCmdViewIcons = 32779;
const UINT kCmdViewReport = 32782;
const UINT kCmdDelete = 32790;
const UINT kCmdMoveTrackUp = 32797;
const UINT kCmdMoveTrackDown = 32798;
const UINT kCmdToggleSort = 32805;
const UINT kCmdRename = 32806;
const UINT kCmdNewFolder = 32815;
const UINT kCmdTrackProperties = 32811;
const UINT kCmdEntryInfo = 32816;
const UINT kCmdDiscCdText = 32848;
const UINT kCmdCdTextFirstLanguage = 33318;
const UINT kCmdCdTextSecondLanguage = 33319;
const UINT kCmdOpenEntries = 33313;
const UINT kCmdCopyToFolder = 33314;
// Thumbnails of 128, 64 and 32 pixels, and none.
const UINT kCmdThumbnailLarge = 32858;
const UINT kCmdThumbnailMedium = 32859;
const UINT kCmdThumbnailSmall = 32860;
const UINT kCmdThumbnailOff = 32861;

// Context menus of the resource library.
const UINT kMenuTree = 137;
const UINT kMenuEntries = 138;
const UINT kMenuList = 250;

const int kTreePathSize = 1024;

// The edit command a key pressed in a layout view gives, as the Edit menu shows them: Ctrl+X,
// Ctrl+C, Ctrl+V and F2 (Delete goes on key release); 0 for any other key.
inline UINT EditCommandOfKey(UINT nKey)
{
    if (nKey == VK_F2)
        return kCmdRename;
    if (::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0)
        return 0;
    switch (nKey) {
    case 'X':
        return ID_EDIT_CUT;
    case 'C':
        return ID_EDIT_COPY;
    case 'V':
        return ID_EDIT_PASTE;
    default:
        return 0;
    }
}

// The characters those Ctrl keys leave behind, which the controls' own search would take.
inline BOOL IsEditCommandChar(UINT nChar)
{
    return nChar == 'X' - '@' || nChar == 'C' - '@' || nChar == 'V' - '@';
}

// Controls of the main window's panes that Tab moves to: the button pane's first button
// (from the list) and the menu pane's control (Shift+Tab from the tree).
const int kPaneButtonControl = 2296;
const int kPaneMenuControl = 1023;

// The window of a control id anywhere below the top window, NULL when none.
inline HWND FindPaneControl(HWND hTop, int nId)
{
    struct Search {
        int nId;
        HWND hFound;
        static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
        {
            Search* p = reinterpret_cast<Search*>(lParam);
            if (::GetDlgCtrlID(hWnd) != p->nId)
                return TRUE;
            p->hFound = hWnd;
            return FALSE;
        }
    } search = {nId, NULL};
    if (hTop != NULL)
        ::EnumChildWindows(hTop, Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// Record of update hint 116: the node's layout path is written into the buffer.
struct CNodePathRequest {
    BOOL bShortNames;
    CTreeData* pNode;
    char* pszBuffer;
    int nBufferSize;
};

// Record of update hint kHintItemPath: the layout path of a folder item of the tree is written
// into the buffer (empty when the item is not the tree's).
struct CItemPathRequest {
    HTREEITEM hItem;
    char* pszBuffer;
    int nBufferSize;
};

// Record of update hints kHintEditEntryName and kHintRenameEntry: the entry, the window that
// asks (it is told of the outcome) and the new name of a rename.
struct CEntryRequest {
    HWND hAsker;
    class CListData* pEntry;
    LPCSTR pszName;
};

// Record of WM_TREE_CAN_DROP and update hint kHintCanDrop: may the chain of layout records (linked by m_pNext) be dropped
// on the target item with the effect (1 copy, 2 move)? nResult is 1 when it may.
struct CTreeDropCheck {
    HTREEITEM hTarget;
    const class CListData* pBlock;
    int nEffect;
    int nResult;
};

// Values the views share with the program's shell (written on the UI thread only).
struct CLayoutViewShared {
    static HWND s_hInvalidNameWnd;   // the invalid-name window, NULL when none
    static BOOL s_bEditCommandState; // command 32809 of the tree view
    static BOOL s_bHasSelection;     // command 32809 of the list view
    static BOOL s_bCdTextFirstBlock; // CD-TEXT language: 1 first block, 0 second
};
