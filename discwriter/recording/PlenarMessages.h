// Private window messages of the disc-writing application (1024 to 1099). Senders, receivers
// and parameters are described beside each group.
#pragma once

#include <windows.h>

// Panes, dialogs and layout views.
#define WM_PANE_TAB (WM_USER + 0)                  // pane -> frame: Tab released in a pane
#define WM_RECORDER_LIST_FILL (WM_USER + 1)        // recorder selection dialog to itself
#define WM_DVDVIDEO_FINISHED (WM_USER + 2)         // recording thread -> notify window
#define WM_ENGINE_REPORT (WM_USER + 6)             // report callback -> frame (sent), lParam text
#define WM_INVALID_NAME_ADD (WM_USER + 18)
#define WM_INVALID_NAME_REBUILD (WM_USER + 19)
#define WM_TREE_GET_ITEM_PATH (WM_USER + 20)
#define WM_TREE_SELECT_FOLDER (WM_USER + 21)
#define WM_LIST_SELECT_ENTRY (WM_USER + 22)
#define WM_EDIT_ENTRY_NAME (WM_USER + 23)
#define WM_LIST_RENAME_ENTRY (WM_USER + 24)
#define WM_RESERVED_1049 (WM_USER + 25)
#define WM_TREE_FIND_AUDIO_ITEM (WM_USER + 26)
#define WM_TREE_SET_ITEM_TEXT (WM_USER + 27)
#define WM_INVALID_NAME_REMOVE (WM_USER + 28)
#define WM_LIST_SET_PENDING_NAME (WM_USER + 29)
#define WM_TREE_CAN_DROP (WM_USER + 32)

// Recording thread and frame.
#define WM_RECORDING_FINISHED (WM_USER + 36)       // posted: DiscMgrRecord returned
#define WM_RECORDING_RESTART (WM_USER + 37)        // frame to itself: start the thread again
#define WM_DISC_COPY_FINISHED (WM_USER + 38)       // posted: the disc copy returned
#define WM_ENGINE_QUERY_SPEED (WM_USER + 44)       // sent, wParam the query record
#define WM_CDTEXT_LOAD (WM_USER + 46)
#define WM_THUMBNAIL_READY (WM_USER + 49)
#define WM_RESERVED_1076 (WM_USER + 52)
#define WM_ENGINE_QUERY_SUPPORTED_SPEED (WM_USER + 54)
#define WM_ENGINE_QUERY_ERASE (WM_USER + 55)
#define WM_LIST_PLAY_AUDIO (WM_USER + 56)
#define WM_CALL_ADDON_DATA (WM_USER + 57)
#define WM_CALL_FILE_LOAD (WM_USER + 58)
#define WM_UPDATE_BATTERY_INFO (WM_USER + 59)
#define WM_CALL_ADDON_ISO (WM_USER + 60)

// Write progress dialog: opened and closed by the frame, fed by the progress callback.
#define WM_PROGRESS_OPEN (WM_USER + 62)            // sent to the frame
#define WM_PROGRESS_CLOSE (WM_USER + 63)           // sent to the frame
#define WM_PROGRESS_SETTEXT (WM_USER + 64)         // sent, wParam line 1-3, lParam HGLOBAL text
#define WM_PROGRESS_SHOWBAR (WM_USER + 65)
#define WM_PROGRESS_SETPOS (WM_USER + 66)          // wParam per mille
#define WM_PROGRESS_SHOWGAUGE (WM_USER + 67)
#define WM_PROGRESS_SETGAUGE (WM_USER + 68)        // wParam 0-100
#define WM_PROGRESS_SHOWTIME (WM_USER + 69)
#define WM_PROGRESS_SETTIME (WM_USER + 70)         // wParam seconds
#define WM_PROGRESS_ENABLECANCEL (WM_USER + 71)
#define WM_PROGRESS_QUERYCONTINUE (WM_USER + 72)   // sent: 1 continue, 0 stop
#define WM_PROGRESS_RESETTIME (WM_USER + 73)
#define WM_PROGRESS_SETCANCELTEXT (WM_USER + 74)   // lParam HGLOBAL text
#define WM_PROGRESS_SETPHASE (WM_USER + 75)        // wParam phase 0-3

static_assert(WM_ENGINE_REPORT == 1030 && WM_RECORDING_FINISHED == 1060 && WM_ENGINE_QUERY_SPEED == 1068 &&
                  WM_ENGINE_QUERY_ERASE == 1079 && WM_PROGRESS_OPEN == 1086 && WM_PROGRESS_SETPHASE == 1099 &&
                  WM_TREE_CAN_DROP == 1056 && WM_CALL_ADDON_ISO == 1084,
              "message numbers");
