// Resource ids of the backup application and the daemon (shared dialogs, bitmaps, icons, strings).
// Ids are grouped by kind in number ranges; within IDC_ each dialog has a block of its own.
// Numbers given by the programs' external interfaces are kept as they are.
#pragma once

// IDR_ (100-199): frames, menus, accelerators and the application icon share 128
#define IDR_MAINFRAME                   128
// Shell icon indexes count a module's icon groups in ascending id order, so 128 is index 0 and 129
// is index 1. Another numbered icon below 129 would push this one to index 2, and whatever refers
// to index 1 would show a different picture.
#define IDI_BACKUP_DOCUMENT             129   // shell icon of backup set documents (icon index 1)

// IDD_ (130-199, 600-699): dialog templates
#define IDD_ABOUTBOX                    130
// Templates are also defined further down, beside their controls. Over the whole header 130-141,
// 143, 145-152, 154-165 and 168 are taken, so check all of these, not just this block, before
// numbering a new dialog.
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
// The last number of the range, 912, is defined far below as ID_RESTORE_BROWSE_SAVE_AS. A new menu
// command that took it would share one number with that command.
#define ID_TOOL_SCHEDULES               911

// IDC_ blocks, one per dialog
// Custom message box (600): 610-617
#define IDC_CUSTOM_MESSAGEBOX_BUTTON1   610
// Button n (1-4) is 609 + n, so button 3 is 612. The run cannot grow in place: a fifth button
// would land on 614, the check box.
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
// This block is full at its upper end. The next number, 1269, is the command ID_ERASE_PAGE_START,
// so a further status control needs a number from elsewhere.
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

// Schedule list dialog and schedule wizard: templates 154-165, controls 1400-1625
#define IDD_SCHEDULE_LIST_DIALOG                154
#define IDD_SCHEDULE_WIZARD_DIALOG              155
#define IDD_SCHEDULE_WIZARD_PAGE00              156
#define IDD_SCHEDULE_WIZARD_PAGE05              157
#define IDD_SCHEDULE_WIZARD_PAGE1               158
#define IDD_SCHEDULE_WIZARD_PAGE2               159
#define IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE     160
#define IDD_SCHEDULE_WIZARD_PAGE3_DAILY         161
#define IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY        162
#define IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY   163
#define IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK  164
#define IDD_SCHEDULE_WIZARD_PAGE4               165

// Schedule list (154): 1400-1406
#define IDC_SCHEDULE_LIST_SET_TITLE             1400
#define IDC_SCHEDULE_LIST_SET_LIST              1401
#define IDC_SCHEDULE_LIST_EXECUTE_TITLE         1402
#define IDC_SCHEDULE_LIST_EXECUTE_LIST          1403
#define IDC_SCHEDULE_LIST_ADD                   1404
#define IDC_SCHEDULE_LIST_EDIT                  1405
#define IDC_SCHEDULE_LIST_DELETE                1406

// Schedule wizard frame (155): 1410-1412
#define IDC_SW_PREVIOUS                         1410
#define IDC_SW_NEXT                             1411
#define IDC_SW_PAGE_AREA                        1412

// Wizard introduction (156): 1595-1596
#define IDC_SW_PAGE00_MESSAGE                   1595
#define IDC_SW_PAGE00_INFO                      1596

// Wizard schedule name (157): 1621-1623
#define IDC_SW_PAGE05_MESSAGE                   1621
// Control numbers do not follow the order of the page templates: pages 156 and 157 have controls
// from 1595 and 1621, above those of page 158, which start at 1415.
#define IDC_SW_PAGE05_NAME_TITLE                1622
#define IDC_SW_PAGE05_NAME_EDIT                 1623

// Wizard backup set (158): 1415-1425
#define IDC_SW_PAGE1_MESSAGE                    1415
#define IDC_SW_PAGE1_BACKUP_TITLE               1416
#define IDC_SW_PAGE1_BACKUP_NAME                1420
#define IDC_SW_PAGE1_CHOOSE_BACKUP              1421
#define IDC_SW_PAGE1_EXPLANATION                1425

// Wizard kind (159): 1430-1435
#define IDC_SW_PAGE2_MESSAGE                    1430
#define IDC_SW_PAGE2_DAILY                      1431
// For four kinds the choice less 1270 gives the page template: 1432 gives 162, the weekly page.
// The run-once choice breaks this, since 1435 - 1270 is 165, the options page, while its own
// template is 160. It needs a case of its own.
#define IDC_SW_PAGE2_WEEKLY                     1432
#define IDC_SW_PAGE2_MONTHLY_DAY                1433
#define IDC_SW_PAGE2_MONTHLY_WEEK               1434
#define IDC_SW_PAGE2_ONLY_ONCE                  1435

// Wizard run once (160): 1440-1443
#define IDC_SW_ONCE_MESSAGE                     1440
#define IDC_SW_ONCE_START_TITLE                 1441
#define IDC_SW_ONCE_START_DATE                  1442
#define IDC_SW_ONCE_START_TIME                  1443

// Wizard daily (161): 1450-1459
#define IDC_SW_DAILY_MESSAGE                    1450
#define IDC_SW_DAILY_START_TITLE                1451
// Time comes before date here, while the run-once, weekly and both monthly pages number the date
// first. Code shared by the pages must take these ids by name: message + 2 is the time on this
// page but the date on the weekly one (1462).
#define IDC_SW_DAILY_START_TIME                 1452
#define IDC_SW_DAILY_START_DATE                 1453
#define IDC_SW_DAILY_END_CHECK                  1454
#define IDC_SW_DAILY_END_DATE                   1455
#define IDC_SW_DAILY_INTERVAL_TITLE1            1456
#define IDC_SW_DAILY_INTERVAL_TITLE2            1457
#define IDC_SW_DAILY_INTERVAL_EDIT              1458
#define IDC_SW_DAILY_INTERVAL_SPIN              1459

// Wizard weekly (162): 1460-1468, 1586-1587, 1603-1610
#define IDC_SW_WEEKLY_MESSAGE                   1460
#define IDC_SW_WEEKLY_START_TITLE               1461
#define IDC_SW_WEEKLY_START_DATE                1462
#define IDC_SW_WEEKLY_START_TIME                1463
#define IDC_SW_WEEKLY_END_CHECK                 1464
#define IDC_SW_WEEKLY_END_DATE                  1465
#define IDC_SW_WEEKLY_INTERVAL_TITLE1           1466
// The daily page's offsets do not carry over to the weekly interval. There the first title plus 2
// is the edit (1458); here 1466 + 2 is this second title, and the edit and spin are 1586 and 1587.
#define IDC_SW_WEEKLY_INTERVAL_TITLE2           1468
#define IDC_SW_WEEKLY_INTERVAL_EDIT             1586
#define IDC_SW_WEEKLY_INTERVAL_SPIN             1587
#define IDC_SW_WEEKLY_WEEKDAY_TITLE             1603
// The numbers 1605 to 1610 are in use although they have no names here; Wednesday, d = 3, is 1607.
// Sunday counts as 0, as in SYSTEMTIME's wDayOfWeek, so that value can be added directly, while
// CTime::GetDayOfWeek starts at 1 and must be lowered by one first.
#define IDC_SW_WEEKLY_WEEKDAY_FIRST             1604   // Sunday; weekday d is 1604 + d

// Wizard monthly by day (163): 1470-1522, 1624
#define IDC_SW_MDAY_MONTH_1                     1470   // month m (2-12) is 1478 + m
#define IDC_SW_MDAY_MESSAGE                     1471
#define IDC_SW_MDAY_START_TITLE                 1472
#define IDC_SW_MDAY_START_DATE                  1473
#define IDC_SW_MDAY_START_TIME                  1474
#define IDC_SW_MDAY_END_CHECK                   1475
#define IDC_SW_MDAY_END_DATE                    1476
#define IDC_SW_MDAY_MONTH_TITLE                 1477
// Months 2 to 12 take 1480 to 1490 without names of their own, so those numbers must not go to new
// controls. Month 1 has to be handled apart: the formula would give 1479 for it, but its id is
// 1470.
#define IDC_SW_MDAY_DAY_TITLE                   1478
// The days start right after month 12 (1490). The index counts from 1, so day 15 is 1505, and an
// index of 0 would reach the December control instead of a day.
#define IDC_SW_MDAY_DAY_FIRST                   1491   // day index d (1-32) is 1490 + d
// This is day index 32, as 1490 + 32 = 1522. It stands for no calendar date: the 31st is 1521, and
// a loop that stops at 31 leaves this control out.
#define IDC_SW_MDAY_LAST_DAY                    1522
#define IDC_SW_MDAY_SUMMARY                     1624

// Wizard monthly by week (164): 1530-1563, 1625
#define IDC_SW_MWEEK_MESSAGE                    1530
#define IDC_SW_MWEEK_START_TITLE                1531
#define IDC_SW_MWEEK_START_DATE                 1532
#define IDC_SW_MWEEK_START_TIME                 1533
#define IDC_SW_MWEEK_END_CHECK                  1534
#define IDC_SW_MWEEK_END_DATE                   1535
#define IDC_SW_MWEEK_MONTH_TITLE                1536
#define IDC_SW_MWEEK_WEEK_TITLE                 1537
#define IDC_SW_MWEEK_WEEKDAY_TITLE              1538
// Unlike on the by-day page, month 1 fits the formula here, so one loop from 1 to 12 covers 1539
// to 1550.
#define IDC_SW_MWEEK_MONTH_FIRST                1539   // month m (1-12) is 1538 + m
// Weeks take 1551 to 1556, between the months and the weekdays with no gap on either side. A week
// index of 0 would hit month 12 (1550), and an index of 7 would hit the first weekday (1557).
#define IDC_SW_MWEEK_WEEK_FIRST                 1551   // week index w (1-6) is 1550 + w
// Weekdays count from 0 while months and weeks count from 1, so the last one, d = 6, is 1563.
// Mixing the two bases shifts the choice by one without leaving the dialog's own controls.
#define IDC_SW_MWEEK_WEEKDAY_FIRST              1557   // weekday d (0-6) is 1557 + d
#define IDC_SW_MWEEK_SUMMARY                    1625

// Wizard options and password (165): 1570-1583
#define IDC_SW_PAGE4_MESSAGE                    1570
#define IDC_SW_PAGE4_REMOVE_CHECK               1571
#define IDC_SW_PAGE4_SKIP_TITLE                 1572
#define IDC_SW_PAGE4_SKIP_LIST                  1573
#define IDC_SW_PAGE4_BUSY_TITLE                 1574
#define IDC_SW_PAGE4_BUSY_LIST                  1575
#define IDC_SW_PAGE4_PASSWORD_MODE_TITLE        1576
#define IDC_SW_PAGE4_PASSWORD_MODE_LIST         1577
#define IDC_SW_PAGE4_PASSWORD_TITLE             1578
#define IDC_SW_PAGE4_PASSWORD_EDIT              1579
#define IDC_SW_PAGE4_ERROR_TITLE                1582
#define IDC_SW_PAGE4_ERROR_LIST                 1583

// Backup set and restore dialogs: templates 143, 146, 149
#define IDD_RESTORE_DESTINATION_DIALOG          143
#define IDD_NEW_DOCUMENT_DIALOG                 146
#define IDD_RESTORE_PASSWORD_DIALOG             149

// Restore destination (143): 1154-1162
#define IDC_RS_DST_BROWSE_NOTE                  1154
#define IDC_RS_DST_PATH_TITLE                   1155
#define IDC_RS_DST_CHOOSE                       1156
#define IDC_RS_DST_PATH_TEXT                    1157
#define IDC_RS_DST_ORIGINAL                     1158
#define IDC_RS_DST_BROWSE_FRAME                 1159
#define IDC_RS_DST_RESTORE_ALL_FRAME            1160
// The two radio ids are adjacent, so they can be passed as the first and last id of a
// CheckRadioButton range. A control numbered between them would be caught up in that range.
#define IDC_RS_DST_BROWSE_RADIO                 1161
#define IDC_RS_DST_RESTORE_ALL_RADIO            1162

// New backup set (146): 1290-1306
#define IDC_ND_NAME_EDIT                        1290
#define IDC_ND_NAME_TITLE                       1291
#define IDC_ND_COMMENT_EDIT                     1292
#define IDC_ND_COMMENT_TITLE                    1293
// From here on a title comes just before its field (1294 and 1295, 1298 and 1299). The name and
// comment pairs above are the other way round, with the edit first, so title + 1 is not a rule for
// the whole dialog.
#define IDC_ND_COMPRESSION_TITLE                1294
#define IDC_ND_COMPRESSION_COMBO                1295
#define IDC_ND_ENCODE_TITLE                     1296
#define IDC_ND_ENCODE_COMBO                     1297
#define IDC_ND_PASSWORD_TITLE                   1298
#define IDC_ND_PASSWORD_EDIT                    1299
#define IDC_ND_REPEAT_TITLE                     1300
#define IDC_ND_REPEAT_EDIT                      1301
#define IDC_ND_CAUTION_TEXT                     1302
#define IDC_ND_CAUTION_FRAME                    1303
#define IDC_ND_CAUTION_TITLE                    1304
#define IDC_ND_HINT_TITLE                       1305
#define IDC_ND_HINT_EDIT                        1306

// Restore password (149): 1310-1314
#define IDC_RESTORE_PASSWORD_NAME_TITLE         1310
#define IDC_RESTORE_PASSWORD_PASSWORD_TITLE     1311
#define IDC_RESTORE_PASSWORD_EDIT               1312
#define IDC_RESTORE_PASSWORD_HINT_TITLE         1313
#define IDC_RESTORE_PASSWORD_HINT_TEXT          1314

// Backup wizard and extension group editors: templates 136-139, 148
#define IDD_BACKUP_WIZARD_DIALOG                136
#define IDD_BACKUP_WIZARD_PAGE1                 137
#define IDD_BACKUP_WIZARD_PAGE2                 138
// Two dialogs with similar names deal with extension groups. This one, 139, has the
// IDC_BW_EDIT_EXT_ controls from 1099; dialog 148 has the IDC_EDIT_EXT_ controls from 1227.
// GetDlgItem finds nothing when given an id of the other dialog.
#define IDD_BACKUP_WIZARD_EDIT_EXT_DIALOG       139
#define IDD_EDIT_EXTENSION_DIALOG               148

// Backup wizard page 2 (138): 1070-1093
#define IDC_BW2_NAME_CHECK                      1070
#define IDC_BW2_NAME_EDIT                       1071
#define IDC_BW2_CREATION_FROM_DATE              1072
// The creation and modified rows are numbered differently. The creation dates lie on both sides of
// their check box (1072 and 1074 around 1073), while the modified dates follow theirs (1076 and
// 1077 after 1075), so one offset cannot serve both rows.
#define IDC_BW2_CREATION_CHECK                  1073
#define IDC_BW2_CREATION_TO_DATE                1074
#define IDC_BW2_MODIFIED_CHECK                  1075
#define IDC_BW2_MODIFIED_FROM_DATE              1076
#define IDC_BW2_MODIFIED_TO_DATE                1077
#define IDC_BW2_EXTENSION_CHECK                 1078
#define IDC_BW2_EXTENSION_MODE                  1079
#define IDC_BW2_EXTENSION_LIST                  1080
#define IDC_BW2_ADD_GROUP                       1081
#define IDC_BW2_REMOVE_GROUP                    1082
#define IDC_BW2_SIZE_CHECK                      1083
#define IDC_BW2_SIZE_EDIT                       1084
#define IDC_BW2_EDIT_GROUP                      1085
#define IDC_BW2_SIZE_CONDITION                  1086
#define IDC_BW2_SIZE_UNIT                       1087
#define IDC_BW2_SIZE_SPIN                       1088
#define IDC_BW2_TITLE                           1089
#define IDC_BW2_CREATION_FROM_CHECK             1090
#define IDC_BW2_CREATION_TO_CHECK               1091
#define IDC_BW2_MODIFIED_FROM_CHECK             1092
#define IDC_BW2_MODIFIED_TO_CHECK               1093

// Extension group editor (139): 1099-1106
#define IDC_BW_EDIT_EXT_LIST                    1099
#define IDC_BW_EDIT_EXT_ADD                     1100
#define IDC_BW_EDIT_EXT_NEW_EDIT                1101
#define IDC_BW_EDIT_EXT_REMOVE                  1102
#define IDC_BW_EDIT_EXT_NAME_TITLE              1103
#define IDC_BW_EDIT_EXT_NAME_EDIT               1104
#define IDC_BW_EDIT_EXT_NEW_TITLE               1105
#define IDC_BW_EDIT_EXT_LIST_TITLE              1106

// Backup wizard frame (136): 1016, 1018, 1059; page 1 (137): 1062-1069
#define IDC_BW_PREVIOUS                         1016
// The wizard frame uses two gaps in the main window's numbers: 1016 and 1018 lie between 1015,
// 1017 and 1019. Together with the main view, the backup page and its commands they fill 1000 to
// 1019 completely.
#define IDC_BW_NEXT                             1018
#define IDC_BW_PAGE_AREA                        1059
#define IDC_BW1_NAME_TITLE                      1062
#define IDC_BW1_NAME_EDIT                       1063
#define IDC_BW1_TREE_TITLE                      1064
#define IDC_BW1_TREE                            1065
#define IDC_BW1_TOTALS                          1069
// This is a bitmap id from the 200-399 range, not a control. It sits just below the About and
// splash pictures, 201 and 202.
#define IDB_WIZARD_CHECK_BOXES                  200

// Backup destination (140): 1113-1129
#define IDD_BACKUP_DESTINATION_DIALOG           140
#define IDC_BU_DST_DRIVE_RADIO                  1113
#define IDC_BU_DST_HDD_RADIO                    1114
#define IDC_BU_DST_PATH_TITLE                   1122
#define IDC_BU_DST_PATH_TEXT                    1123
#define IDC_BU_DST_CHOOSE                       1124
#define IDC_BU_DST_DRIVE_FRAME                  1125
#define IDC_BU_DST_HDD_FRAME                    1126
#define IDC_BU_DST_DRIVE_NAME                   1128
#define IDC_BU_DST_DRIVE_NOTE                   1129

// Main window (helper block): view 131, pages 134 backup, 133 restore, 135 erase
#define IDD_MAIN_VIEW                           131
#define IDD_MAIN_RESTORE_PAGE                   133
// Pages, tabs and tab bitmaps each have their own order: templates run restore, backup, erase
// (133-135), tab controls backup, erase, restore (1005-1007), and bitmaps backup, restore, erase
// (210, 220, 230). Match them by name, as an index taken from one series picks the wrong member of
// another.
#define IDD_MAIN_BACKUP_PAGE                    134
#define IDD_MAIN_ERASE_PAGE                     135
#define IDC_MAIN_BACKUP_TAB                     1005
#define IDC_MAIN_ERASE_TAB                      1006
#define IDC_MAIN_RESTORE_TAB                    1007
#define IDC_MAIN_PAGE_PLACE                     1008
#define IDC_MAIN_NEW_SET                        1009
#define IDC_MAIN_EDIT_SET                       1010
#define IDC_MAIN_DELETE_SET                     1011
#define IDC_MAIN_DESTINATION                    1013
#define IDC_MAIN_VIEW_LOG                       1015
#define IDC_MAIN_EJECT                          1017
#define IDC_MAIN_START                          1019
#define IDC_BACKUP_PAGE_LIST                    1012
#define IDC_BACKUP_PAGE_INFO                    1014
#define IDC_BACKUP_PAGE_LIST_TITLE              1060
#define IDC_BACKUP_PAGE_INFO_TITLE              1061
// These are command ids, separate from the main view's controls with similar names. New, edit and
// delete differ from those by 9 (1000 and 1009), but destination differs by 10 (1003 and 1013) and
// start by 15 (1004 and 1019), so no single offset converts one to the other.
#define ID_BACKUP_PAGE_NEW_SET                  1000
#define ID_BACKUP_PAGE_EDIT_SET                 1001
#define ID_BACKUP_PAGE_DELETE_SETS              1002
#define ID_BACKUP_PAGE_DESTINATION              1003
#define ID_BACKUP_PAGE_START                    1004
#define ID_RESTORE_PAGE_START                   1138
#define ID_RESTORE_PAGE_DESTINATION             1139
#define ID_RESTORE_PAGE_VIEW_LOG                1141
// Each page has its own start command: 1004 for backup, 1138 for restore and 1269 for erase. All
// differ from the main view's IDC_MAIN_START (1019), so a message map entry for one does not catch
// another.
#define ID_ERASE_PAGE_START                     1269
#define ID_ERASE_PAGE_EJECT                     1278
#define IDC_RESTORE_PAGE_LIST_TITLE             1142
#define IDC_RESTORE_PAGE_LIST                   1143
#define IDC_RESTORE_PAGE_INFO_TITLE             1144
#define IDC_RESTORE_PAGE_INFO                   1145
// An MFC status bar indicator id also names the string resource loaded for its pane, so this
// number counts against the 500-599 string range and must not be reused for an IDS_ text.
#define ID_INDICATOR_DESTINATION                550
#define IDB_MAIN_BACKUP_TAB                     210
#define IDB_MAIN_RESTORE_TAB                    220
#define IDB_MAIN_ERASE_TAB                      230
#define IDB_MAIN_BACKGROUND                     250
#define IDB_MAIN_NEW_SET                        270
#define IDB_MAIN_EDIT_SET                       280
#define IDB_MAIN_DELETE_SET                     290
#define IDB_MAIN_DESTINATION                    300
#define IDB_MAIN_VIEW_LOG                       310
#define IDB_MAIN_EJECT                          320
#define IDB_MAIN_START                          330

// Preferences: pages 132 and 145, controls 1163-1165, 1193-1205, 1218, 1221-1226, 1327-1328
#define IDD_PREF_COMMON_PAGE                    132
#define IDD_PREF_DRIVE_PAGE                     145
#define IDC_PREF_WORKING_DIRECTORY_TITLE        1163
#define IDC_PREF_WORKING_DIRECTORY_BUTTON       1164
#define IDC_PREF_WORKING_DIRECTORY_EDIT         1165
#define IDC_PREF_VOLUME_NAME_TITLE              1193
#define IDC_PREF_VOLUME_NAME                    1194
// Titles and fields are in different orders. Backup mode is 1195 with field 1221, a step of 26;
// error policy to restore mode step by 27 (1196 to 1223); verify goes back from 1200 to 1222. Pair
// them by name.
#define IDC_PREF_BACKUP_MODE_TITLE              1195
#define IDC_PREF_ERROR_POLICY_TITLE             1196
#define IDC_PREF_COMPRESSION_TITLE              1197
#define IDC_PREF_ENCODE_TITLE                   1198
#define IDC_PREF_RESTORE_MODE_TITLE             1199
#define IDC_PREF_VERIFY_TITLE                   1200
#define IDC_PREF_CACHE_SLIDER                   1203
#define IDC_PREF_CACHE_SIZE_TITLE               1204
#define IDC_PREF_CACHE_SIZE_TEXT                1205
#define IDC_PREF_DEFAULT                        1218
#define IDC_PREF_BACKUP_MODE                    1221
#define IDC_PREF_VERIFY                         1222
#define IDC_PREF_ERROR_POLICY                   1223
#define IDC_PREF_COMPRESSION                    1224
#define IDC_PREF_ENCODE                         1225
#define IDC_PREF_RESTORE_MODE                   1226
// The fields above end at 1226 and the extension group list starts at 1227, so that run has no
// room to grow; these last two controls are numbered apart.
#define IDC_PREF_LIMIT_USB                      1327
#define IDC_PREF_COPY_RESTORE_ONLY              1328

// Open-backup dialog (147): 1237-1242
#define IDD_BRISK_OPEN_DIALOG                   147
#define IDC_BO_LIST                             1237
#define IDC_BO_LIST_TITLE                       1238
#define IDC_BO_DELETE                           1239
#define IDC_BO_COMMENT_TITLE                    1240
#define IDC_BO_COMMENT                          1241
#define IDC_BO_EJECT                            1242

// Restore browser (168): 1600-1611; context command 912
#define IDD_RESTORE_BROWSE_DIALOG               168
#define IDC_RESTORE_BROWSE_TREE                 1600
#define IDC_RESTORE_BROWSE_SAVE_AS              1601
#define IDC_RESTORE_BROWSE_INFO                 1611
// The prefix is all that tells this command from the control IDC_RESTORE_BROWSE_SAVE_AS. The
// numbers differ, 912 and 1601, so a handler for both needs an entry for each.
#define ID_RESTORE_BROWSE_SAVE_AS               912

// Extension group list (148): 1227-1231, 1236
#define IDC_EDIT_EXT_TITLE                      1227
#define IDC_EDIT_EXT_LIST                       1228
#define IDC_EDIT_EXT_ADD                        1229
#define IDC_EDIT_EXT_EDIT                       1230
#define IDC_EDIT_EXT_REMOVE                     1231
#define IDC_EDIT_EXT_DEFAULT                    1236

// Recorder selection (150): 1320-1326, 1334
#define IDD_SELECT_DRIVE_DIALOG                 150
#define IDC_SELECT_DRIVE_DRIVE_TITLE            1320
#define IDC_SELECT_DRIVE_DRIVE_LIST             1321
#define IDC_SELECT_DRIVE_TESTWRITE_TITLE        1322
#define IDC_SELECT_DRIVE_TESTWRITE_ON           1323
#define IDC_SELECT_DRIVE_SPEED_TITLE            1324
#define IDC_SELECT_DRIVE_SPEED_LIST             1325
#define IDC_SELECT_DRIVE_BURF_CHECK             1326
// The off choice does not follow the on choice, 1323. A CheckRadioButton range from 1323 to 1334
// would also take in the speed controls and the check box at 1324 to 1326.
#define IDC_SELECT_DRIVE_TESTWRITE_OFF          1334

// Erase page (135): 1270-1279; commands 1269 start and 1278 eject are in the main window block
#define IDC_ERASE_MINIMUM_BUTTON                1270
#define IDC_ERASE_FULL_BUTTON                   1271
// Each label is its button's number plus 2: 1270 goes with 1272, and 1271 with 1273.
#define IDC_ERASE_MINIMUM_LABEL                 1272
#define IDC_ERASE_FULL_LABEL                    1273
#define IDC_ERASE_INFO_EDIT                     1274
#define IDC_ERASE_INFO_TITLE                    1275
#define IDC_ERASE_MODE_TITLE                    1276
#define IDC_ERASE_DRIVE_TITLE                   1277
// The step from 1277 to 1279 is not a free number: 1278 is the command ID_ERASE_PAGE_EJECT.
#define IDC_ERASE_DRIVE_NAME                    1279
