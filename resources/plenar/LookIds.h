// Resource ids of the main window's look: caption bar, border, panes and their bitmaps.
#pragma once

// Dialog templates.
#define IDD_CONTENT_PANE 580
#define IDD_BUTTON_PANE 639
#define IDD_CAPTION_BAR 640
#define IDD_MENU_PANE 641

// Caption bar controls.
#define IDC_CAPTION_CLOSE 1002
#define IDC_CAPTION_MINIMIZE 1011
#define IDC_CAPTION_MANUAL 1012

// Pane controls.
#define IDC_PANE_BACK 1021
#define IDC_PANE_AUDIO_TASK 1021
#define IDC_PANE_DATA_TASK 1022
#define IDC_PANE_COPY_TASK 1023
#define IDC_PANE_WRITE 1023
#define IDC_PANE_CAPACITY 2293
#define IDC_PANE_STATUS 2295
#define IDC_PANE_RECORDER 2296
#define IDC_PANE_ADD 2297
#define IDC_PANE_EJECT 2298
#define IDC_PANE_ERASE 2299
#define IDC_PANE_PICTURE 2300

// Border pieces (the active and the inactive set use the same pictures).
#define IDB_FRAME_TOP 160
#define IDB_FRAME_RIGHT 159
#define IDB_FRAME_BOTTOM 155
#define IDB_FRAME_LEFT 158
#define IDB_FRAME_TOP_LEFT 161
#define IDB_FRAME_TOP_RIGHT 162
#define IDB_FRAME_BOTTOM_RIGHT 157
#define IDB_FRAME_BOTTOM_LEFT 156
// Title strips and caption buttons (normal, hover, pressed).
#define IDB_CAPTION_ACTIVE 164
#define IDB_CAPTION_INACTIVE 170
#define IDB_CLOSE_NORMAL 165
#define IDB_CLOSE_HOVER 167
#define IDB_CLOSE_PRESSED 166
#define IDB_MINIMIZE_NORMAL 168
#define IDB_MINIMIZE_HOVER 163
#define IDB_MINIMIZE_PRESSED 169
#define IDB_MANUAL_NORMAL 612
#define IDB_MANUAL_HOVER 614
#define IDB_MANUAL_PRESSED 613
// Pane backgrounds and task pictures.
#define IDB_CONTENT_BACKGROUND 650
#define IDB_MENU_BACKGROUND 652
#define IDB_BUTTON_BACKGROUND 649
#define IDB_TASK_START 647
#define IDB_TASK_DATA 150
#define IDB_TASK_AUDIO 137
#define IDB_TASK_HIDDEN 149

// Strings.
#define IDS_CAPACITY_OVER 330
#define IDS_AUDIO_TASK_COPY_FIRST 111
#define IDS_MANUAL_MENU_ITEM 501
#define IDS_PANE_BACK 61448
#define IDS_PANE_AUDIO_TASK 61449
#define IDS_PANE_DATA_TASK 61450
#define IDS_PANE_COPY_TASK 61451
#define IDS_PANE_RECORDER 61452
#define IDS_PANE_ADD 61453
#define IDS_PANE_EJECT 61454
#define IDS_PANE_WRITE 61455
#define IDS_PANE_ERASE 61456

// Commands of the panes.
#define ID_NEW_DATA_DISC 33338
#define ID_NEW_AUDIO_DISC 33339
#define ID_LAYOUT_ADD 33345
#define ID_COPY_DISC 32771
