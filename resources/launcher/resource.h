// Ids of the launcher's resource library "Portico.dll" and of the launcher program's own
// resources. Item resources are numbered from a base plus the item index.
#pragma once

// Dialog templates.
#define IDD_LAUNCHER_VERSION            100
#define IDD_LAUNCHER_MAIN               101

// Icons.
#define IDI_LAUNCHER                    110

// Strings: window, edition and messages.
#define IDS_LAUNCHER_VERSION_MENU       200
#define IDS_LAUNCHER_VERSION_LINE       210
#define IDS_LAUNCHER_EDITION            211
#define IDS_LAUNCHER_REGISTRY_KEY       220
#define IDS_LAUNCHER_TITLE              250
#define IDS_LAUNCHER_OLD_SYSTEM         300
#define IDS_LAUNCHER_NO_MUTEX           320
#define IDS_LAUNCHER_BAD_LIBRARY        350
#define IDS_LAUNCHER_START_FAILED       400
#define IDS_LAUNCHER_GROUP_RUNNING      401
#define IDS_LAUNCHER_SETUP_RUNNING      402
#define IDS_LAUNCHER_NOT_INSTALLABLE    403
#define IDS_LAUNCHER_SETUP_FAILED       404
#define IDS_LAUNCHER_CLOSE_OTHERS       405
#define IDS_LAUNCHER_NO_SETUP           406
#define IDS_LAUNCHER_INSTALL_QUESTION   410

// Strings: item definitions (base + item index; location bases also + 400 per location).
#define IDS_ITEM_NAME_BASE              500
// Four strings describe one location of an item: this base, the key, the value and the file, 100
// ids apart. The item index therefore has to stay below 100; index 100 here would give 1100, which
// is the key string of item 0.
#define IDS_ITEM_ROOT_BASE              1000
#define IDS_ITEM_KEY_BASE               1100
#define IDS_ITEM_VALUE_BASE             1200
#define IDS_ITEM_FILE_BASE              1300
// Equals the span of the four location bases, so the next location starts right after the file
// strings. For item 3 at location 2 the key string is 1100 + 3 + 2 * 400 = 1903.
#define IDS_ITEM_LOCATION_STEP          400
// This base limits the number of locations. Location index 11 ends at 1300 + 99 + 11 * 400 = 5799,
// while index 12 would put its value strings at 6000, on top of these.
#define IDS_ITEM_ARGUMENTS_BASE         6000
#define IDS_ITEM_SETUP_ARGUMENTS_BASE   6100
#define IDS_ITEM_KEY_NAME_BASE          7000
#define IDS_ITEM_POSITION_BASE          7100
#define IDS_ITEM_EXCLUSIVE_GROUP_BASE   7200
#define IDS_ITEM_RETURN_GROUP_BASE      7300
#define IDS_ITEM_VISIBLE_BASE           7400
// A string id like the ones before it, not the number of items itself.
#define IDS_ITEM_COUNT                  9000

// Strings: skin metrics (decimal numbers).
#define IDS_SKIN_LEFT                   9001
#define IDS_SKIN_TOP                    9002
#define IDS_SKIN_BOTTOM                 9003
#define IDS_SKIN_COLUMN_HEIGHT          9004
#define IDS_SKIN_BUTTON_GAP             9005
#define IDS_SKIN_CENTRE_COLUMN          9006
#define IDS_SKIN_TOGGLE_TOP             9300
#define IDS_SKIN_TOGGLE_RIGHT           9301
#define IDS_SKIN_CLOSE_RIGHT            9350
#define IDS_SKIN_CAPTION_GAP            9351
#define IDS_SKIN_CAPTION_KIND           9400
#define IDS_SKIN_CAPTION_LEFT           9401
#define IDS_SKIN_CAPTION_TOP            9402
#define IDS_SKIN_CAPTION_KEY            9403
#define IDS_SKIN_WIDTH_EXTENDED         9500
#define IDS_SKIN_WIDTH_COMPACT          9501
#define IDS_SKIN_PANEL_WIDTH            9502
#define IDS_SKIN_DECORATION             9503
#define IDS_SKIN_PANEL_ROUND            9600
#define IDS_SKIN_LINE_TOP               9601
#define IDS_SKIN_LINE_BOTTOM            9602

// Bitmaps.
#define IDB_PANEL_UPPER                 1050
#define IDB_PANEL_LOWER                 1060
#define IDB_MINIMIZE_DOWN               1070
#define IDB_MINIMIZE_UP                 1071
#define IDB_CLOSE_DOWN                  1080
#define IDB_CLOSE_UP                    1081
// The four ids form a small grid: adding 1 to a compact id gives the wide one, and adding 2 to an
// active id gives the inactive one.
#define IDB_CAPTION_COMPACT_ACTIVE      1090
#define IDB_CAPTION_WIDE_ACTIVE         1091
#define IDB_CAPTION_COMPACT_INACTIVE    1092
#define IDB_CAPTION_WIDE_INACTIVE       1093
#define IDB_VIEW_MORE                   1100
#define IDB_VIEW_LESS                   1101
// Nine ids are free from here, 1200 to 1208, before the edition pictures begin at 1209. The value
// 1200 is also a string base above; the two do not clash because Windows looks resources up by
// type and id together.
#define IDB_ITEM_STRIP_BASE             1200
#define IDB_EDITION_UPPER               1209
#define IDB_EDITION_LOWER               1210
#define IDB_ITEM_DESCRIPTION_BASE       1500

// Animation clips (base + item index).
#define IDR_ITEM_CLIP_BASE              7000

// Controls.
#define IDC_VERSION_LINE                2000
#define IDC_VERSION_NOTICE              5010
#define IDC_VERSION_PROGRAMS            5020
// Item buttons take 5500 to 5599, so an item index from 0 to 99 fits and the index is the control
// id minus this base.
#define IDC_ITEM_BUTTON_BASE            5500
// Inclusive end of the button range; the next id already belongs to the view toggle, so the range
// cannot grow without moving that control.
#define IDC_ITEM_BUTTON_LAST            5599
#define IDC_VIEW_TOGGLE                 5600
#define IDC_ANIMATION                   5700

// System-menu entry of the version dialog.
#define IDM_LAUNCHER_VERSION            16
