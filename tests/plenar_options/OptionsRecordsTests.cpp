// The record changes of accepted options, byte by byte.
#include <gtest/gtest.h>

#include <string.h>

#include "OptionsRecords.h"

namespace {

// Writes accepted options into zeroed or patterned header buffers and compares the result at
// literal byte offsets; the last test copies options between the application state and
// COptionsData in both directions. Each record test fills a COptionsData, applies it to a local
// buffer and reads fields back through Get32, which joins four bytes lowest first. The offsets are
// spelled out as numbers, so a field that moves inside a record fails here instead of moving along
// with the test.
DWORD Get32(const BYTE* p, int nOffset)
{
    // The top byte is widened to DWORD before the shift; as a plain int, a value of 0x80 or more
    // would be shifted into the sign bit.
    return p[nOffset] | (p[nOffset + 1] << 8) | (p[nOffset + 2] << 16) | ((DWORD)p[nOffset + 3] << 24);
}

TEST(OptionsRecordsTest, DiscHeaderByWriteMode)
{
    struct {
        int nWriteMode, nSessionClose, nDiscClose, nDiscHeader;
        // The DWORDs at offsets 0, 4 and 8. The middle one is nDiscHeader less one (3 gives 2).
        // The outer two follow nSessionClose and nDiscClose in write mode 0, but are 1 in modes 1
        // and 5 although both options are 0.
        DWORD expected[3];
    } cases[] = {{0, 0, 1, 3, {0, 2, 1}}, {0, 1, 0, 1, {1, 0, 0}}, {1, 0, 0, 2, {1, 1, 1}}, {5, 0, 0, 1, {1, 0, 1}}};
    for (const auto& c : cases) {
        BYTE header[880];
        // The pattern makes byte 12 a sentinel: it must still read 0xEE after the three DWORDs
        // before it are written.
        memset(header, 0xEE, sizeof(header));
        COptionsData data;
        data.nWriteMode = c.nWriteMode;
        data.nSessionClose = c.nSessionClose;
        data.nDiscClose = c.nDiscClose;
        data.nDiscHeader = c.nDiscHeader;
        ApplyDiscHeaderOptions(header, data);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.expected[i], Get32(header, i * 4)) << c.nWriteMode << " field " << i;
        EXPECT_EQ(0xEE, header[12]);
    }
}

TEST(OptionsRecordsTest, IsoAndDataTrackHeadersFollowModeTwo)
{
    for (int nMode2 = 0; nMode2 <= 1; ++nMode2) {
        BYTE iso[2436] = {};
        BYTE track[692] = {};
        // 0x0D has bit 1 clear. Permitting copies must set just that bit and keep the others,
        // giving 0x0F.
        track[8] = 0x0D;
        COptionsData data;
        data.nMode2 = nMode2;
        data.nIsoOption = 1;
        data.nMaxDepth = 8;
        data.nDataCopyPermit = 1;
        ApplyIsoHeaderOptions(iso, data, TRUE);
        ApplyDataTrackHeaderOptions(track, data, 150);
        EXPECT_EQ(1u, Get32(iso, 2412));
        EXPECT_EQ(8, iso[2408]);
        EXPECT_EQ((DWORD)nMode2, Get32(iso, 2400));
        // Mode 2 changes the fields together: 2, 2 and 35 instead of 1, 1 and 17, with the 35 or
        // 17 repeated in the track header at offset 16.
        EXPECT_EQ(nMode2 ? 2u : 1u, Get32(iso, 2432));
        EXPECT_EQ(nMode2 ? 2u : 1u, Get32(iso, 2424));
        EXPECT_EQ(nMode2 ? 35u : 17u, Get32(iso, 2428));
        EXPECT_EQ(0x0F, track[8]);
        EXPECT_EQ(150u, Get32(track, 28));
        EXPECT_EQ(nMode2 ? 35u : 17u, Get32(track, 16));
    }
    // With FALSE as the last argument the field at 2424 stays 0, where the loop above got 1 or 2.
    BYTE iso[2436] = {};
    ApplyIsoHeaderOptions(iso, COptionsData(), FALSE);
    EXPECT_EQ(0u, Get32(iso, 2424));
}

TEST(OptionsRecordsTest, AudioAndImageControlFlagsAndPauses)
{
    BYTE audio[692] = {};
    // Starts with bits 0 and 1 set; refusing copies clears bit 1 while pre-emphasis leaves bit 0,
    // so 0x01 remains.
    audio[8] = 0x03;
    COptionsData data;
    data.nAudioCopyPermit = 0;
    data.nPreEmphasis = 1;
    ApplyAudioTrackHeaderOptions(audio, data, 0, 150);
    EXPECT_EQ(0x01, audio[8]);
    EXPECT_EQ(0u, Get32(audio, 24));
    EXPECT_EQ(150u, Get32(audio, 28));

    BYTE image[692] = {};
    BYTE element[544] = {};
    data.nImageKind = 3;
    data.imageFlags[0] = 1;  // four channels
    data.imageFlags[1] = 0;  // data track
    data.imageFlags[2] = 1;  // copy permitted
    data.imageFlags[3] = 0;  // pre-emphasis
    ApplyImageTrackOptions(image, element, data, 75, 225);
    EXPECT_EQ(3u, Get32(element, 0));
    // 0x0A is bit 3 for four channels plus bit 1 for the copy permission; the two flags that are 0
    // leave bits 2 and 0 clear.
    EXPECT_EQ(0x0A, image[8]);
    EXPECT_EQ(75u, Get32(image, 24));
    EXPECT_EQ(225u, Get32(image, 28));
}

TEST(OptionsRecordsTest, BootNamingCondition)
{
    // Without an imported session, a bootable Joliet disc needs the naming while MS-DOS and ISO
    // level 1 do not. With one, the same disc needs it only when bWritable is set and bJoliet is
    // not.
    struct {
        int nBootable, nFs;
        BOOL bImported, bWritable, bJoliet, bNeeds;
    } cases[] = {
        {1, kFsJoliet, FALSE, FALSE, FALSE, TRUE},  {1, kFsMsDos, FALSE, FALSE, FALSE, FALSE},
        {1, kFsIsoLevel1, FALSE, FALSE, FALSE, FALSE}, {0, kFsJoliet, FALSE, FALSE, FALSE, FALSE},
        {1, kFsJoliet, TRUE, TRUE, FALSE, TRUE},    {1, kFsJoliet, TRUE, TRUE, TRUE, FALSE},
        {1, kFsJoliet, TRUE, FALSE, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        COptionsData data;
        data.nBootable = c.nBootable;
        data.nFileSystemType = c.nFs;
        data.medium.bSessionImported = c.bImported;
        EXPECT_EQ(c.bNeeds, NeedsBootNaming(data, c.bWritable, c.bJoliet)) << c.nFs << c.bImported << c.bWritable;
    }
}

} // namespace

#include "OptionsAppState.h"

namespace {

TEST(OptionsAppStateTest, ValuesRoundTripAndTheMediumComesFromTheDiscInformation)
{
    CLayoutAppState state;
    state.m_nWriteSpeed = 16;
    state.m_nDataMode2 = 1;
    state.m_audioTime1.nSeconds = 2;
    state.m_imageControl[2] = 1;
    state.m_strDefaultVolumeId = "DISC";
    state.m_bMediumLoaded = TRUE;
    // Has a bit set above the low word; the options must receive 0x13 alone.
    state.m_nMediumProfile = 0x10013;
    state.m_discInfo.bDvd = 1;
    state.m_discInfo.reserved68[0] = 1;
    // A negative value must count as set too, so bByte70 is expected to be true.
    state.m_discInfo.cDvdWriteFlags = -1;
    state.m_discInfo.dwDiscState = 3;
    COptionsData data;
    // Set before the fill and checked after it: the fill must leave this field as the caller put
    // it.
    data.medium.bDataContent = TRUE;
    FillOptionsFromLayoutState(state, data);
    EXPECT_EQ(16, data.nWriteSpeed);
    EXPECT_EQ(1, data.nMode2);
    EXPECT_EQ(2, data.audioPause1.nSeconds);
    EXPECT_EQ(1, data.imageFlags[2]);
    EXPECT_TRUE(data.medium.bRegistered);
    EXPECT_TRUE(data.medium.bDvd);
    EXPECT_EQ(0x13, data.medium.nProfile);
    EXPECT_TRUE(data.medium.bByte68);
    EXPECT_TRUE(data.medium.bByte70);
    EXPECT_EQ(3, data.medium.nDiscStatus);
    EXPECT_TRUE(data.medium.bDataContent);

    // The filled options are changed and stored into a fresh state. nMode2 is not touched here, so
    // the 1 found in stored has travelled both ways.
    data.nWriteSpeed = 6554;
    data.strDefaultVolumeId = "NEW";
    data.imagePause2.nFrames = 74;
    CLayoutAppState stored;
    StoreOptionsToLayoutState(data, stored);
    EXPECT_EQ(6554, stored.m_nWriteSpeed);
    EXPECT_EQ(CString("NEW"), stored.m_strDefaultVolumeId);
    EXPECT_EQ(74, stored.m_imageTime2.nFrames);
    EXPECT_EQ(1, stored.m_nDataMode2);
}

} // namespace
