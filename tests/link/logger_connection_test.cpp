// The one assembly of a connection: the device string chooses the driver and
// the clock, for the desktop, kvpc-cli and the tests alike.
#include "link/logger_connection.h"
#include "platform/tick_clock.h"
#include "sim/sim_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggerConnection, DeviceStringChoosesDriverAndClock)
{
    RegisterSimBackend();
    struct {
        const char* pszDevice;
        bool bDriver;
        bool bVirtual;
    } cases[] = {
        {"sim:KV7A", true, false},
        {"sim:KV7A,virtual=1", true, true},
        {"SIM:KV2,points=5,virtual=1", true, true},
        {"sim:KV7A,virtual=0", true, false},
        {"sim:KV7A,virtual=2", false, false},  // a bad option: no driver, and said why
        {"nonsense:x", false, false},
    };
    for (const auto& c : cases) {
        auto pConn = CLoggerConnection::Create(QString::fromLatin1(c.pszDevice));
        ASSERT_TRUE(pConn);
        EXPECT_EQ(pConn->Driver() != nullptr, c.bDriver) << c.pszDevice;
        EXPECT_EQ(pConn->DriverError().isEmpty(), c.bDriver) << c.pszDevice;
        EXPECT_EQ(dynamic_cast<CVirtualClock*>(pConn->Clock()) != nullptr, c.bVirtual) << c.pszDevice;
        EXPECT_EQ(pConn->RealClock() != nullptr, !c.bVirtual) << c.pszDevice;
        EXPECT_EQ(pConn->Link().Clock(), pConn->Clock());
    }
    // A clock given (tests) is the one used, whatever the device asks.
    CVirtualClock clock;
    auto pConn = CLoggerConnection::Create(QStringLiteral("sim:KV7A"), &clock);
    EXPECT_EQ(pConn->Clock(), &clock);
    EXPECT_EQ(pConn->RealClock(), nullptr);
}

}  // namespace
