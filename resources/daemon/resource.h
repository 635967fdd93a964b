// Resource ids of the scheduler daemon.
#pragma once

#define IDD_DAEMON_ABOUTBOX             100
#define IDD_DAEMON_DIALOG               101
#define IDR_DAEMON_ICON                 128
#define IDR_DAEMON_TASKMENU             130
#define IDB_DAEMON_ABOUT_PICTURE        201

// Built-in strings (the string map is not loaded yet, or the text is fixed)
#define IDS_DAEMON_PRODUCT_NAME         500
#define IDS_DAEMON_LOG_FILE_NAME        502
#define IDS_DAEMON_RESOURCE_NOT_FOUND   503
#define IDS_DAEMON_RESOURCE_FOLDER      505
#define IDS_DAEMON_LEGAL_LINE1          520
#define IDS_DAEMON_LEGAL_LINE2          521
#define IDS_DAEMON_LEGAL_LINE3          522

// About dialog controls
#define IDC_DAEMON_ABOUT_PICTURE        1001
#define IDC_DAEMON_ABOUT_LINK           1002
#define IDC_DAEMON_ABOUT_APPLICATION    1003
#define IDC_DAEMON_ABOUT_LEGAL1         1004
#define IDC_DAEMON_ABOUT_LEGAL2         1005
#define IDC_DAEMON_ABOUT_LEGAL3         1006
#define IDC_DAEMON_ABOUT_RESOURCE       1007

// Tray menu commands (besides the framework's About 57664 and exit 57665)
#define ID_DAEMON_OPEN_LOG_FILE         900
#define ID_DAEMON_CLEAR_LOG_FILE        901
#define ID_DAEMON_QUIT_APPLICATION      902
