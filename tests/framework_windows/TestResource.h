// Resource ids of the window-layer test program.
#pragma once

// Numbers that tie the test program's resources to its code, with separate ranges for templates
// and bitmaps, for controls and for commands.
#define IDD_TEST_DIALOG     100
#define IDD_TEST_PAGE1      110
#define IDD_TEST_PAGE2      111
#define IDD_TEST_FORM       120
#define IDR_TEST_FRAME      130
#define IDD_TEST_BADCLASS   140
#define IDB_TEST_UP         150
#define IDB_TEST_DOWN       151

#define IDC_TEST_NAME       1001
#define IDC_TEST_COUNT      1002
#define IDC_TEST_FLAG       1003
// The three radio ids are consecutive, as calls that take a first and last button expect.
#define IDC_TEST_RADIO1     1004
#define IDC_TEST_RADIO2     1005
#define IDC_TEST_RADIO3     1006
#define IDC_TEST_COMBO      1007
#define IDC_TEST_DONE       1008
#define IDC_TEST_LIST       1009
#define IDC_TEST_PAGE1_EDIT 1010
#define IDC_TEST_PAGE2_CHECK 1011
#define IDC_TEST_FORM_EDIT  1012

// 32771 is 0x8003; commands start above 0x8000, well clear of the control ids.
#define ID_TEST_FRAME_CMD   32771
#define ID_TEST_VIEW_CMD    32772
#define ID_TEST_DOC_CMD     32773
#define ID_TEST_DISABLED_CMD 32774
#define ID_TEST_UNHANDLED_CMD 32775
#define ID_INDICATOR_TEST   32780
