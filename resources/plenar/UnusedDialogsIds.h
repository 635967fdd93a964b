// Ids of the disc writer's dialogs that no command opens: the named folder, the text list, the
// copy-complete twin, the three-way question and the file property page.
#pragma once

// Templates.
#define IDD_THREE_WAY 139
#define IDD_TEXT_LIST 327
#define IDD_COPY_DONE 406
#define IDD_SHELL_FILE_PROP 478
#define IDD_NAMED_FOLDER 579
#define IDD_SMALL_STATUS 137

// Small status window.
#define IDC_SMALL_STATUS_TEXT 1201
#define IDC_SMALL_STATUS_CANCEL 1202

// Named folder.
#define IDC_NAMED_FOLDER_NAME 1021
#define IDC_NAMED_FOLDER_BROWSE 1045
#define IDC_NAMED_FOLDER_PATH 1048
#define IDB_NAMED_FOLDER_BROWSE 219

// Text list.
#define IDC_TEXT_LIST 1241

// Copy complete.
#define IDC_COPY_DONE_AGAIN 1171
#define IDC_COPY_DONE_COUNT 1199
#define IDS_COPY_DONE_OK 258
#define IDS_COPY_DONE_NEXT 259

// Three-way question; button 3 is the third answer.
#define IDC_THREE_WAY_TEXT 1019
#define IDC_THREE_WAY_OTHER 3

// File property page.
#define IDC_FILE_PROP_SHORT_NAME 1173
#define IDC_FILE_PROP_FOLDER 1179
#define IDC_FILE_PROP_TYPE 1180
#define IDC_FILE_PROP_SIZE 1181
#define IDC_FILE_PROP_READ_ONLY 1182
#define IDC_FILE_PROP_HIDDEN 1183
#define IDC_FILE_PROP_ARCHIVE 1184
#define IDC_FILE_PROP_SYSTEM 1185
#define IDC_FILE_PROP_MODIFIED 1187
#define IDC_FILE_PROP_CREATED 1188
#define IDC_FILE_PROP_ACCESSED 1190
#define IDC_FILE_PROP_NAME 1194
#define IDC_FILE_PROP_CONTENTS 1198
#define IDC_FILE_PROP_ICON 1397
