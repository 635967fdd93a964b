// Choices of a write before its first pass, and the engine's write speed.
#include <gtest/gtest.h>

#include <string.h>

#include "WriteDecision.h"

namespace {

TEST(WriteDecisionTest, WriteModeFollowsProjectDiscAndRecorder)
{
    struct Case {
        int nProject;
        DWORD dwState;
        int nAppMode;
        DWORD dwCaps;
        BOOL bForce0;
        int nMode;
        BOOL bCloseDisc;
    } cases[] = {
        {1, OV_DISC_BLANK, 1, 3, FALSE, 0, FALSE},       // data: track at once, the disc stays open
        {2, OV_DISC_BLANK, 0, 3, FALSE, 1, TRUE},        // audio: disc at once, closed
        {2, OV_DISC_BLANK, 0, 1, FALSE, 0, FALSE},       // a recorder without disc at once
        {2, OV_DISC_BLANK, 0, 3, TRUE, 0, FALSE},        // the disc forces mode 0
        {3, OV_DISC_BLANK, 1, 3, FALSE, 1, TRUE},        // mixed mode keeps the option's mode
        {3, OV_DISC_APPENDABLE, 1, 3, FALSE, 0, FALSE},  // a written disc takes track at once
        {4, OV_DISC_BLANK, 1, 3, FALSE, 0, FALSE},       // CD-Extra needs write-mode bit 2
        {4, OV_DISC_BLANK, 1, 7, FALSE, 1, TRUE},
        {3, OV_DISC_BLANK, 0, 2, FALSE, 1, TRUE},        // a disc-at-once-only recorder
    };
    for (const Case& c : cases) {
        CWriteDecisionInput in;
        in.nProjectType = c.nProject;
        in.dwDiscState = c.dwState;
        in.nWriteMode = c.nAppMode;
        in.dwWriteModeCap = c.dwCaps;
        in.bForceMode0 = c.bForce0;
        CWriteDecision out = DecideWrite(in);
        EXPECT_EQ(c.nMode, out.nWriteMode) << c.nProject << " " << c.dwState << " " << c.dwCaps;
        EXPECT_EQ(c.bCloseDisc, out.bCloseDisc) << c.nProject << " " << c.dwState << " " << c.dwCaps;
    }
}

TEST(WriteDecisionTest, SessionOptionsOnTheFlyAndVerify)
{
    CWriteDecisionInput in;
    in.nProjectType = 1;
    in.dwWriteModeCap = 3;
    in.bCloseSession = FALSE;
    in.bCloseDisc = TRUE;
    in.bVerify = TRUE;
    // Without the detail option the session is closed, the disc not, and nothing is verified.
    CWriteDecision plain = DecideWrite(in);
    EXPECT_TRUE(plain.bCloseSession);
    EXPECT_FALSE(plain.bCloseDisc);
    EXPECT_FALSE(plain.bVerify);
    in.bDetailOption = TRUE;
    CWriteDecision detail = DecideWrite(in);
    EXPECT_FALSE(detail.bCloseSession);
    EXPECT_FALSE(detail.bCloseDisc) << "no closed disc over an open session";
    EXPECT_TRUE(detail.bVerify);
    in.bTestWrite = TRUE;
    EXPECT_FALSE(DecideWrite(in).bVerify);
    in.bTestWrite = FALSE;
    in.bMode2 = TRUE;
    EXPECT_FALSE(DecideWrite(in).bVerify);
    // Audio is written on the fly and never verified.
    in.bMode2 = FALSE;
    in.nProjectType = 2;
    CWriteDecision audio = DecideWrite(in);
    EXPECT_TRUE(audio.bOnTheFly);
    EXPECT_FALSE(audio.bVerify);
    in.nWriteMode = 0;
    in.dwWriteModeCap = 1;
    in.bMultiSessionAudio = FALSE;
    in.bCloseSession = TRUE;
    in.bCloseDisc = FALSE;
    EXPECT_TRUE(DecideWrite(in).bCloseDisc);
}

// Above speed 12 data is read on the fly only under the recorder's buffer under-run protection,
// switched on; protection of kind 2 or 4 rules out a test write (and so allows verification).
TEST(WriteDecisionTest, BufferUnderRunProtectionDecidesOnTheFlyAndTestWrite)
{
    struct Case {
        int nSpeed;
        int nKind;
        BOOL bProtection;
        BOOL bOnTheFly;
        BOOL bTestWrite;
    } cases[] = {
        {12, 0, TRUE, TRUE, TRUE},
        {16, 0, TRUE, FALSE, TRUE},
        {16, 1, FALSE, FALSE, TRUE},
        {16, 1, TRUE, TRUE, TRUE},
        {6554, 3, TRUE, TRUE, TRUE},
        {8, 4, TRUE, TRUE, FALSE},
        {24, 2, TRUE, TRUE, FALSE},
        {24, 2, FALSE, FALSE, TRUE},
        {-1, 0, TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        CWriteDecisionInput in;
        in.nProjectType = 1;
        in.dwWriteModeCap = 3;
        in.bDetailOption = TRUE;
        in.bOnTheFly = TRUE;
        in.bTestWrite = TRUE;
        in.nWriteSpeed = c.nSpeed;
        in.nBufferUnderRunKind = c.nKind;
        in.bBufferUnderRun = c.bProtection;
        CWriteDecision out = DecideWrite(in);
        EXPECT_EQ(c.bOnTheFly, out.bOnTheFly) << c.nSpeed << " " << c.nKind << " " << c.bProtection;
        EXPECT_EQ(c.bTestWrite, out.bTestWrite) << c.nSpeed << " " << c.nKind << " " << c.bProtection;
    }
    // Audio is read on the fly at any speed.
    CWriteDecisionInput audio;
    audio.nProjectType = 2;
    audio.dwWriteModeCap = 3;
    audio.nWriteSpeed = 40;
    EXPECT_TRUE(DecideWrite(audio).bOnTheFly);
    // Without the test write, a data write may be verified.
    CWriteDecisionInput verify;
    verify.nProjectType = 1;
    verify.dwWriteModeCap = 3;
    verify.bDetailOption = TRUE;
    verify.bTestWrite = TRUE;
    verify.bVerify = TRUE;
    verify.nBufferUnderRunKind = 4;
    EXPECT_TRUE(DecideWrite(verify).bVerify);
}

TEST(WriteDecisionTest, MaximumSpeedAsksTheEngineForItsMaximum)
{
    OvSpeedRow row;
    memset(row, 0, sizeof(row));
    row[0] = (1 << 4);
    row[1] = (1 << 0);       // 8
    row[3] = (1 << 0);       // 24
    EXPECT_EQ(65535u, EngineWriteSpeed(6554, row));
    EXPECT_EQ(65535u, EngineWriteSpeed(0, row));
    EXPECT_EQ(65535u, EngineWriteSpeed(-1, row));
    EXPECT_EQ(8u, EngineWriteSpeed(8, row));
    EXPECT_EQ(24u, EngineWriteSpeed(40, row)) << "a speed the recorder lacks becomes its highest";
    OvSpeedRow none;
    memset(none, 0, sizeof(none));
    EXPECT_EQ(65535u, EngineWriteSpeed(6554, none));
}

} // namespace
