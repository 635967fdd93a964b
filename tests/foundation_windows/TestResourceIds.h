/*
 * Gives the window tests the ids of their dialog templates and controls.
 */
#pragma once

#define IDD_ANCHOR_TEST         1000
#define IDC_ANCHOR_TOPLEFT      1001
#define IDC_ANCHOR_STRETCH      1002
#define IDC_ANCHOR_CORNER       1003
#define IDC_ANCHOR_BOTTOM       1004
#define IDC_ANCHOR_CENTRE       1005
#define IDC_ANCHOR_WIDE         1006

/* Both pages' controls move into the host dialog, so no control id may repeat across these three
   dialogs. */
#define IDD_PAGE_HOST           1010
#define IDD_PAGE_ONE            1011
#define IDD_PAGE_TWO            1012
#define IDC_PAGE_PLACEHOLDER    1020
#define IDC_PAGE_ONE_EDIT       1021
#define IDC_PAGE_ONE_CHECK      1022
#define IDC_PAGE_TWO_LIST       1031
#define IDC_PAGE_TWO_RADIO1     1032
#define IDC_PAGE_TWO_RADIO2     1033
#define IDC_PAGE_TWO_RADIO3     1034
