/*
 * Runs ComputeUsedSectors over a table of layouts and compares the sector count it returns with
 * the expected one. Each row is copied into a fresh CLayoutAppState: the profile, the state of the
 * medium, the projected disc state and the track list. The expected count is the sum of the track
 * lengths plus whatever the profile, the sessions and the disc states add to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UsedSectors.h"

namespace
{
struct Track {
    int session;
    int start;
    int length;
};

struct UsedSectorsCase {
    const char* name;
    int profile;
    BOOL mediumLoaded;
    int mediumTracks;       // the first tracks of the list are on the medium
    int mediumStatus;
    int mediumLastSession;
    int projectedStatus;
    BOOL withFirstGap;
    std::vector<Track> tracks;
    int expected;
};

// What a row adds is its expected count less its track lengths: one CD track of 1000 gives 7750,
// so 6750 on top, and asking for the first gap raises that to 11250. With projected status 5 the
// same track counts as 1000 alone.
const UsedSectorsCase kUsedSectorsCases[] = {
    {"cd one track with run-out", 9, FALSE, 0, 2, 0, 0, FALSE, {{1, 0, 1000}}, 7750},
    {"cd small layout on a blank disc", 9, FALSE, 0, 2, 0, 2, FALSE, {{1, 0, 100}}, 300},
    {"cd first gap asked for", 9, FALSE, 0, 2, 0, 0, TRUE, {{1, 0, 1000}}, 12250},
    {"cd second session", 9, FALSE, 0, 2, 0, 2, FALSE, {{1, 0, 1000}, {2, 0, 500}}, 12750},
    {"cd closed projection without flag", 9, FALSE, 0, 2, 0, 5, FALSE, {{1, 0, 1000}}, 1000},
    {"cd nothing", 9, FALSE, 0, 2, 0, 2, FALSE, {}, 0},
    {"dvd-r without medium", 17, FALSE, 0, 2, 0, 2, FALSE, {{1, 0, 100}}, 28788},
    {"dvd-r later session", 17, FALSE, 0, 2, 0, 2, FALSE, {{2, 0, 100}}, 6260},
    {"dvd plus r without medium", 27, FALSE, 0, 2, 0, 2, FALSE, {{1, 0, 100}}, 1124},
    {"dvd-ram has no allowance", 18, FALSE, 0, 2, 0, 2, FALSE, {{1, 0, 100}}, 100},
    {"dvd-r closed last session on the medium", 17, TRUE, 1, 5, 1, 5, FALSE, {{1, 0, 1000}}, 48104},
    {"dvd plus r medium track then a new one", 27, TRUE, 1, 4, 1, 2, FALSE, {{1, 0, 1000}, {2, 2000, 50}}, 3098},
};

class UsedSectorsTest : public ::testing::TestWithParam<UsedSectorsCase>
{
};

TEST_P(UsedSectorsTest, CountsTracksAndGaps)
{
    const UsedSectorsCase& c = GetParam();
    std::unique_ptr<CLayoutAppState> state(new CLayoutAppState);
    state->ClearTrackInfo();
    state->m_nMediumProfile = c.profile;
    state->m_bMediumLoaded = c.mediumLoaded;
    state->m_discInfo.dwLastTrack = (uint32_t)c.mediumTracks;
    state->m_discInfo.dwDiscState = (uint32_t)c.mediumStatus;
    state->m_discInfo.reserved56[1] = (uint32_t)c.mediumLastSession;
    state->m_projectedDiscInfo.dwDiscState = (uint32_t)c.projectedStatus;
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        state->m_trackInfo[i].dwSessionNumber = (uint32_t)c.tracks[i].session;
        state->m_trackInfo[i].dwStartSector = (uint32_t)c.tracks[i].start;
        state->m_trackInfo[i].dwTrackSize = (uint32_t)c.tracks[i].length;
    }
    state->m_nTrackInfoCount = (int)c.tracks.size();
    EXPECT_EQ(c.expected, ComputeUsedSectors(*state, c.withFirstGap));
}

INSTANTIATE_TEST_SUITE_P(Table, UsedSectorsTest, ::testing::ValuesIn(kUsedSectorsCases),
                         [](const ::testing::TestParamInfo<UsedSectorsCase>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. Since '-' and '+' would both turn into '_', a row
                             // named "dvd+r without medium" would collide with "dvd-r without
                             // medium"; the spelled-out "plus" keeps them apart.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return name;
                         });
}
