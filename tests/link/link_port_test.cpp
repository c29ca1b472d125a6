// The USB port: opening by serial number, the fallback, messages, closing
// pauses, transmit-idle wait.
#include "fake_driver.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/ui_services.h"

#include <gtest/gtest.h>

namespace {

// Runs CLoggerLink against a scripted driver on a virtual clock, so pauses and time-outs are
// measured exactly and cost no real time. SetUp loads the driver but leaves the port closed; each
// test then scripts the fake's serial numbers, stuck transmitter or failing write and reads back
// the opens, resets and close ticks it recorded. The link reports by return value and state, while
// LoadLinkDriver and OpenLinkPort turn failures into messages in the recording UI.
struct PortFixture : ::testing::Test {
    // Must stay ahead of drv and link, which are given its address: members are built in this
    // order and destroyed in reverse.
    CVirtualClock clock{1000};
    CFakeDriver drv{&clock};
    CRecordingUi ui;
    CLoggerLink link{&drv, &clock};
    void SetUp() override
    {
        ShowLinkBusyAsWaitCursor(link, &ui);
        LoadLinkDriver(link, ui);
    }
};

TEST_F(PortFixture, PresenceCheckLoadsOrSaysSo)
{
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_TRUE(ui.m_messages.empty());

    CFakeDriver missing{&clock};
    missing.m_bLoadable = 0;
    CLoggerLink other{&missing, &clock};
    EXPECT_FALSE(LoadLinkDriver(other, ui));
    EXPECT_EQ(other.State(), ELinkState::NoDriver);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("Error: Can't Load USB.dll"));
    // Afterwards every open fails quietly.
    EXPECT_EQ(OpenLinkPort(other, ui), 0);
    EXPECT_EQ(ui.m_messages.size(), 1u);
    // With no driver loaded the open stops in the link, so the fake records no attempt.
    EXPECT_TRUE(missing.m_opens.empty());
}

TEST_F(PortFixture, OpensLowestSerialFirstWithoutPause)
{
    drv.m_serials = {"KVUSB105", "KVUSB101"};
    uint32_t t0 = clock.GetTickCount();
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(link.State(), ELinkState::Open);
    // The search follows the numbers, not the order of the driver's list: KVUSB100 fails, KVUSB101
    // opens, and KVUSB105 is not tried.
    EXPECT_EQ(drv.m_opens, (std::vector<std::string>{"KVUSB100", "KVUSB101"}));
    EXPECT_EQ(clock.GetTickCount(), t0);
    EXPECT_EQ(drv.m_nResets, 1);
    EXPECT_EQ(drv.m_nPurges, 1);
    EXPECT_EQ(drv.m_dwReadTimeout, 2000u);
    EXPECT_EQ(drv.m_dwWriteTimeout, 2000u);

    // Open while open: 1 at once, no reset, no purge, no new open.
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(drv.m_nResets, 1);
    EXPECT_EQ(drv.m_nPurges, 1);
    EXPECT_EQ(drv.m_opens.size(), 2u);
}

TEST_F(PortFixture, FallsBackToIndexZeroAfterTenPassesAndOneSecond)
{
    drv.m_serials = {};
    drv.m_bIndexOpens = 1;
    uint32_t t0 = clock.GetTickCount();
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    // Ten passes over KVUSB100 to KVUSB109 make 100 failed opens; the open by index is the 101st.
    ASSERT_EQ(drv.m_opens.size(), 101u);
    for (int pass = 0; pass < 10; ++pass)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(drv.m_opens[pass * 10 + i], "KVUSB10" + std::to_string(i));
    EXPECT_EQ(drv.m_opens.back(), "#0");
    // The pause is measured from the start: one second in all, not ten.
    EXPECT_EQ(drv.m_dwIndexOpenTick - t0, 1000u);
    // Depth 0 means that each start of the wait cursor was matched by an end, also on this slow
    // path.
    EXPECT_EQ(ui.m_nWaitDepth, 0);
    EXPECT_GE(ui.m_nWaitCursorShown, 1);
}

TEST_F(PortFixture, DescriptionsAndCountFollowTheLineOnlyWhenThereAreConverters)
{
    drv.m_serials = {};
    // The link only tells why; the caller shows it.
    EXPECT_EQ(link.OpenLoggerPort(), 0);
    EXPECT_TRUE(ui.m_messages.empty());
    EXPECT_EQ(OpenLinkPort(link, ui), 0);
    EXPECT_EQ(link.State(), ELinkState::Closed);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    // The list of converters is still empty here, so neither descriptions nor a count follow the
    // fixed text.
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("ＵＳＢポートがオープンできません"));

    drv.m_list.strDescription[0] = QStringLiteral("/dev/ttyUSB0 (アクセスが拒否されました)");
    drv.m_list.strDescription[1] = QStringLiteral("USB Serial");
    drv.m_list.dwCount = 2;
    EXPECT_EQ(OpenLinkPort(link, ui), 0);
    EXPECT_EQ(ui.m_messages[1],
              QStringLiteral("ＵＳＢポートがオープンできません/dev/ttyUSB0 (アクセスが拒否されました):USB Serial:2"));
}

TEST_F(PortFixture, ClosePausesOnlyWhenOpen)
{
    uint32_t t = clock.GetTickCount();
    link.CloseLoggerPort(4);  // closed: nothing, no wait
    EXPECT_EQ(clock.GetTickCount(), t);
    EXPECT_TRUE(drv.m_closeTicks.empty());

    ASSERT_EQ(link.OpenLoggerPort(), 1);
    link.CloseLoggerPort(4);
    ASSERT_EQ(drv.m_closeTicks.size(), 1u);
    // The argument is in seconds, and the pause comes after the driver's close: 4 gives 4000 ms
    // counted from the close tick.
    EXPECT_EQ(clock.GetTickCount() - drv.m_closeTicks[0], 4000u);
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_EQ(ui.m_nWaitDepth, 0);
    // The open succeeded on its first pass without a pause, so the one cursor shown belongs to the
    // close. The later close with 0 seconds adds none.
    EXPECT_EQ(ui.m_nWaitCursorShown, 1);

    ASSERT_EQ(link.OpenLoggerPort(), 1);
    t = clock.GetTickCount();
    link.CloseLoggerPort(0);
    EXPECT_EQ(clock.GetTickCount(), t);
    EXPECT_EQ(ui.m_nWaitCursorShown, 1);
}

TEST_F(PortFixture, TransmitIdleWaitGivesUpAfterTwoSeconds)
{
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(link.WaitTransmitIdle(), 0);
    drv.m_bTxStuck = 1;
    uint32_t t = clock.GetTickCount();
    EXPECT_EQ(link.WaitTransmitIdle(), -1);
    uint32_t waited = clock.GetTickCount() - t;
    // The wait gives up once more than 2000 ms have passed, not at 2000 exactly; the upper bound
    // leaves 2 ms for the last polling step.
    EXPECT_GT(waited, 2000u);
    EXPECT_LE(waited, 2002u);
}

TEST_F(PortFixture, QueriesAndTransferNeedAnOpenPort)
{
    drv.Reply(0x42, 0);
    EXPECT_EQ(link.QueryReceiveQueue(), 0u);
    EXPECT_EQ(link.QueryTransmitQueue(), 0u);
    EXPECT_EQ(link.WriteLinkByte(1), 0);

    ASSERT_EQ(link.OpenLoggerPort(), 1);
    // The count below is 1 and not 2: the reply queued while the port was closed does not survive
    // the open, which purges the receive side.
    drv.Reply(0x42, 0);
    EXPECT_EQ(link.QueryReceiveQueue(), 1u);
    uint8_t by = 0;
    link.ReadLinkByte(by);
    EXPECT_EQ(by, 0x42);
    EXPECT_EQ(link.WriteLinkByte(7), 1);
    // Writes are counted from 0: byte 7 was write 0, so byte 8 is write 1 and fails.
    drv.m_nFailWriteAt = 1;
    EXPECT_EQ(link.WriteLinkByte(8), 0);
}

TEST_F(PortFixture, ReleaseClosesAndUnloads)
{
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    // Called with the port still open, without a CloseLoggerPort first: the release closes the
    // driver itself, once, and also unloads it.
    link.ReleaseDriver();
    EXPECT_EQ(drv.m_closeTicks.size(), 1u);
    EXPECT_EQ(drv.m_nUnloads, 1);
    EXPECT_EQ(link.State(), ELinkState::NoDriver);
}

}  // namespace
