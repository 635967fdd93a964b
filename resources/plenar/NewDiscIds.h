// Ids of the disc checks and the new-disc commands.
#pragma once

#define ID_NEW_VIDEO_CD 61462
#define IDS_NEW_DISC_INSERT_DATA 327
#define IDS_NEW_DISC_INSERT_AUDIO 349
#define IDS_NEW_DISC_REWRITABLE_FOR_AUDIO 374
#define IDS_NEW_DISC_UNSUITABLE 3521
#define IDS_TRAY_PROBLEM 4135
