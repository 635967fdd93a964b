// Resource ids of the backup application and the daemon (shared dialogs, bitmaps, icons, strings).
// Ids are grouped by kind in number ranges; within IDC_ each dialog has a block of its own.
// Numbers given by the programs' external interfaces are kept as they are.
#pragma once

// IDR_ (100-199): frames, menus, accelerators and the application icon share 128
#define IDR_MAINFRAME                   128
#define IDI_BACKUP_DOCUMENT             129   // shell icon of backup set documents (icon index 1)

// IDD_ (130-199, 600-699): dialog templates
#define IDD_ABOUTBOX                    130
#define IDD_EULA_DIALOG                 151
#define IDD_STATUS_DIALOG               141
#define IDD_SPLASH_DIALOG               152
#define IDD_CUSTOM_MESSAGEBOX           600

// IDB_ (200-399): bitmaps
#define IDB_ABOUT_PICTURE               201
#define IDB_SPLASH_PICTURE              202

// IDS_ (500-599): string resources (user texts come from the string map, not from here)
#define IDS_PRODUCT_NAME                500
#define IDS_DATA_FOLDER_SUFFIX          501
#define IDS_LOG_FILE_NAME               502
#define IDS_RESOURCE_FILE_NOT_FOUND     503
#define IDS_DATA_FILE_NAME              504
#define IDS_README_FILE_NAME            505
#define IDS_RESOURCE_FOLDER_NAME        506
#define IDS_EULA_FILE_NAME              507
#define IDS_DAEMON_FILE_SUFFIX          508
#define IDS_LEGAL_LINE1                 520
#define IDS_LEGAL_LINE2                 521
#define IDS_LEGAL_LINE3                 522

// Menu commands of menu 128 (900-912)
#define ID_TOOL_PREFERENCES             900
#define ID_TOOL_DESTINATION             901
#define ID_TOOL_BACKUP_TAB              902
#define ID_TOOL_RESTORE_TAB             903
#define ID_TOOL_ERASE_TAB               904
#define ID_FILE_OPEN_BACKUP_LIST        905
#define ID_FILE_START_JOB               906
#define ID_FILE_SAVE_SETTINGS_ONLY      907
#define ID_TOOL_EDIT_EXTENSIONS         908
#define ID_TOOL_SELECT_DRIVE            909
#define ID_HELP_MANUAL                  910
#define ID_TOOL_SCHEDULES               911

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

// About dialog (130): 1167-1180, 1342
#define IDC_ABOUT_PICTURE               1167
#define IDC_ABOUT_APPLICATION           1168
#define IDC_ABOUT_LEGAL1                1169
#define IDC_ABOUT_ENGINE_TITLE          1170
#define IDC_ABOUT_ENGINE_INFO           1171
#define IDC_ABOUT_LANGUAGE              1178
#define IDC_ABOUT_LEGAL2                1179
#define IDC_ABOUT_LEGAL3                1180
#define IDC_ABOUT_LINK                  1342

// Licence agreement dialog (151): 1333
#define IDC_EULA_TEXT                   1333

// Splash dialog (152): 1344
#define IDC_SPLASH_PICTURE              1344
