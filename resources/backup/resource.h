// Resource ids of the backup application and the daemon (shared dialogs, bitmaps, icons, strings).
// Ids are grouped by kind in number ranges; within IDC_ each dialog has a block of its own.
// Numbers given by the programs' external interfaces are kept as they are.
#pragma once

// IDR_ (100-199): frames, menus, accelerators and the application icon share 128
#define IDR_MAINFRAME                   128

// IDD_ (130-199, 600-699): dialog templates
#define IDD_STATUS_DIALOG               141
#define IDD_SPLASH_DIALOG               152
#define IDD_CUSTOM_MESSAGEBOX           600

// IDB_ (200-399): bitmaps
#define IDB_SPLASH_PICTURE              202

// IDS_ (500-599): string resources (user texts come from the string map, not from here)
#define IDS_PRODUCT_NAME                500

// IDC_ blocks, one per dialog
// Custom message box (600): 610-617
#define IDC_CUSTOM_MESSAGEBOX_BUTTON1   610
#define IDC_CUSTOM_MESSAGEBOX_BUTTON2   611
#define IDC_CUSTOM_MESSAGEBOX_BUTTON3   612
#define IDC_CUSTOM_MESSAGEBOX_BUTTON4   613
#define IDC_CUSTOM_MESSAGEBOX_CHECKBOX  614
#define IDC_CUSTOM_MESSAGEBOX_TEXT      615
#define IDC_CUSTOM_MESSAGEBOX_ICON      616
#define IDC_CUSTOM_MESSAGEBOX_CLOSE     617   // command only: a callback ends the box with it

// Status dialog (141): 1261-1268
#define IDC_STATUS_WHO                  1261
#define IDC_STATUS_WHAT                 1262
#define IDC_STATUS_WHERE                1263
#define IDC_STATUS_PROGRESS1            1264
#define IDC_STATUS_PROGRESS2            1265
#define IDC_STATUS_CANCEL               1266
#define IDC_STATUS_MESSAGE              1267
#define IDC_STATUS_SEPARATOR            1268

// Splash dialog (152): 1344
#define IDC_SPLASH_PICTURE              1344
