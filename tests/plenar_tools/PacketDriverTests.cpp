// Requests to the packet-writing driver around an erase, against a scripted driver volume: the
// order of the requests, their bodies, and where a failure stops the sequence.
#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include "PacketDriver.h"

namespace
{
// Records each request as "open", "close", "wait N" or "code:guid-or-state"; the requests in
// m_failing (by position among the controls) fail.
class CScriptedDevice : public CUdfDriverDevice
{
public:
    // Lets a test play a system without the driver, in which case the calls under test must not
    // get as far as Open.
    BOOL IsInstalled() override { return m_bInstalled; }
    // The attempt is logged before its result is known, so a failed open is in the log too. With
    // m_nOpenable = 1 the first call returns a made-up handle and the second returns NULL.
    HANDLE Open(int nDriveIndex) override
    {
        m_log.push_back("open " + std::to_string(nDriveIndex));
        ++m_nOpened;
        return m_nOpened > m_nOpenable ? NULL : (HANDLE)(INT_PTR)(0x100 + m_nOpened);
    }
    // The request is logged first and may fail afterwards, so a log that stops at a failure still
    // ends with the request that failed, followed by the close.
    BOOL Control(HANDLE, DWORD dwCode, const void* pIn, DWORD nIn, void* pOut, DWORD nOut) override
    {
        std::string entry = Name(dwCode);
        if (nIn >= sizeof(GUID))
            entry += ":" + GuidName(*static_cast<const GUID*>(pIn));
        // A body of 20 bytes is a GUID of 16 bytes followed by a DWORD at offset 16. That value is
        // added to the entry, as in "state:set=49".
        if (nIn == 20)
            entry += "=" + std::to_string(*reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(pIn) + 16));
        m_log.push_back(entry);
        // The index runs on across several opens of the same device. In a reattach 0 is the first
        // hand-over, 1 the state query and 2 the setting of the state.
        const int nIndex = m_nControls++;
        for (int nFail : m_failing)
            if (nFail == nIndex)
                return FALSE;
        // The reply is written only if the output buffer can hold a whole GUID. A test changes
        // m_ownershipReply to play a drive that is not held.
        if (dwCode == UdfDriver::kOwnership && nOut >= sizeof(GUID))
            memcpy(pOut, &m_ownershipReply, sizeof(GUID));
        // The state query is answered with 0x30, which is 48. The release cases expect 49 to be
        // set after it, and the reattach cases expect 0.
        if (dwCode == UdfDriver::kState && nOut == sizeof(DWORD))
            *static_cast<DWORD*>(pOut) = 0x30;
        return TRUE;
    }
    void Close(HANDLE) override { m_log.push_back("close"); }
    // The wait is noted but does not take place, so the pauses of 1000 and 3000 ms cost the tests
    // no time.
    void Wait(DWORD dwMilliseconds) override { m_log.push_back("wait " + std::to_string(dwMilliseconds)); }

    // A request code outside the four known ones becomes "?" and so breaks the comparison with the
    // expected log.
    static std::string Name(DWORD dwCode)
    {
        return dwCode == UdfDriver::kHandOver ? "handover" : dwCode == UdfDriver::kState ? "state"
             : dwCode == UdfDriver::kOwnership ? "owner" : dwCode == UdfDriver::kDismount ? "dismount" : "?";
    }
    // The ids are compared byte by byte. An unknown one gives "?", which makes a wrong body
    // visible in the log.
    static std::string GuidName(const GUID& id)
    {
        const struct {
            const GUID* pId;
            const char* pszName;
        } names[] = {{&UdfDriver::kStateQuery, "query"}, {&UdfDriver::kStateSet, "set"},
                     {&UdfDriver::kDismountRequest, "dismount"}, {&UdfDriver::kFirstHandOver, "first"},
                     {&UdfDriver::kFinalHandOver, "final"}};
        for (const auto& n : names)
            if (memcmp(n.pId, &id, sizeof(GUID)) == 0)
                return n.pszName;
        return "?";
    }
    // Joins the entries with ", " into one string, so order, content and number of the requests
    // are checked in a single comparison.
    std::string Log() const
    {
        std::string s;
        for (const std::string& e : m_log)
            s += (s.empty() ? "" : ", ") + e;
        return s;
    }

    // The defaults describe a drive where everything works: the driver is installed, ten opens
    // succeed, no request fails and the ownership reply carries the mark.
    BOOL m_bInstalled = TRUE;
    int m_nOpenable = 10;
    int m_nOpened = 0;
    int m_nControls = 0;
    std::vector<int> m_failing;
    GUID m_ownershipReply = UdfDriver::kOwnershipMark;
    std::vector<std::string> m_log;
};
}

// Three things can deny ownership here: a reply with another id, a failed request, and a drive
// that cannot be asked at all.
TEST(PacketDriver, OwnershipNeedsTheReplyMark)
{
    CScriptedDevice held;
    EXPECT_TRUE(UdfDriver::OwnsDrive(held, 3));
    EXPECT_EQ("open 3, owner, close", held.Log());

    CScriptedDevice other;
    other.m_ownershipReply = UdfDriver::kStateSet;
    EXPECT_FALSE(UdfDriver::OwnsDrive(other, 3)) << "a reply without the mark is not held";

    CScriptedDevice failing;
    failing.m_failing = {0};
    EXPECT_FALSE(UdfDriver::OwnsDrive(failing, 3));

    // No driver or no drive letter: no volume is opened at all.
    CScriptedDevice absent;
    // The drive index must lie between 0 and 25, one for each letter, so -1 and 26 are refused.
    // Both logs stay empty, which shows that the check comes before Open.
    absent.m_bInstalled = FALSE;
    CScriptedDevice noDrive;
    EXPECT_FALSE(UdfDriver::OwnsDrive(absent, 3));
    EXPECT_FALSE(UdfDriver::ReleaseDrive(absent, 3));
    EXPECT_FALSE(UdfDriver::ReattachDrive(absent, 3));
    EXPECT_FALSE(UdfDriver::OwnsDrive(noDrive, -1));
    EXPECT_FALSE(UdfDriver::ReleaseDrive(noDrive, 26));
    EXPECT_EQ("", absent.Log() + noDrive.Log());
}

TEST(PacketDriver, ReleaseAndReattachSendTheirStepsAndStopAtAFailure)
{
    // Each case gives the requests to fail, the number of opens that succeed, the result and the
    // complete log. In a release with request 1 failing, the state change is the last request: no
    // dismount follows, but the volume is still closed.
    const struct {
        bool bRelease;
        std::vector<int> failing;
        int nOpenable;
        BOOL bResult;
        const char* pszLog;
    } cases[] = {
        {true, {}, 10, TRUE, "open 1, state:query, state:set=49, dismount:dismount, close"},
        {true, {0}, 10, FALSE, "open 1, state:query, close"},
        {true, {1}, 10, FALSE, "open 1, state:query, state:set=49, close"},
        {true, {2}, 10, FALSE, "open 1, state:query, state:set=49, dismount:dismount, close"},
        {false, {}, 10, TRUE,
         "open 1, handover:first, close, wait 1000, open 1, wait 3000, state:query, state:set=0, handover:final, close"},
        {false, {0}, 10, FALSE, "open 1, handover:first, close"},
        // A volume that cannot be opened again leaves the drive without the driver: a failure.
        {false, {}, 1, FALSE, "open 1, handover:first, close, wait 1000, open 1"},
        {false, {2}, 10, FALSE,
         "open 1, handover:first, close, wait 1000, open 1, wait 3000, state:query, state:set=0, close"},
    };
    for (const auto& c : cases) {
        // A new device for each case starts the log and both counters from zero, on which the
        // positions in the failing list depend.
        CScriptedDevice device;
        device.m_failing = c.failing;
        device.m_nOpenable = c.nOpenable;
        const BOOL bResult = c.bRelease ? UdfDriver::ReleaseDrive(device, 1) : UdfDriver::ReattachDrive(device, 1);
        EXPECT_EQ(c.bResult, bResult) << c.pszLog;
        EXPECT_EQ(c.pszLog, device.Log());
    }
}

TEST(PacketDriver, AbsentDriverFileAnswersFalseAndTheEraseGoesOn)
{
    // This system has no packet-writing driver.
    EXPECT_FALSE(IsUdfDriverInstalled());
    // These functions take a drive index and no device, so they ask the real system. Without the
    // driver each must answer FALSE.
    EXPECT_FALSE(UdfDriverOwnsDrive(2));
    EXPECT_FALSE(UdfDriverReleaseDrive(2));
    EXPECT_FALSE(UdfDriverReattachDrive(2));
}
