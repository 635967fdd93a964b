#pragma once

#define IDD_ANCHOR_TEST         1000
#define IDC_ANCHOR_TOPLEFT      1001
#define IDC_ANCHOR_STRETCH      1002
#define IDC_ANCHOR_CORNER       1003
#define IDC_ANCHOR_BOTTOM       1004
#define IDC_ANCHOR_CENTRE       1005
#define IDC_ANCHOR_WIDE         1006
