/*
 * Checks the FTDI driver without needing a device: failed loads of the library, the factory, and a
 * real load where libftdi1 is installed. A CFtdiDriver takes its library name first, then Load(),
 * and an open after that. The helper runs the calls that need an open device and expects
 * DRV_INVALID_HANDLE from them, both after a failed load and after a good one with nothing opened.
 */
#include "platform/ftdi_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// With nothing loaded or nothing open, every call fails at once and cleanly.
void ExpectEverythingFailsQuietly(CFtdiDriver& driver)
{
    uint32_t dw = 0, dwTx = 0, dwEvent = 0;
    uint8_t b = 0;
    EXPECT_EQ(driver.Read(b, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(dw, 0u);
    EXPECT_EQ(driver.Write(0x99, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.GetQueueStatus(dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.GetStatus(dw, dwTx, dwEvent), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.PurgeReceive(), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.ResetDevice(), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.SetTimeouts(2000, 2000), DRV_INVALID_HANDLE);
    EXPECT_EQ(driver.Close(), DRV_INVALID_HANDLE);
    // Returns nothing to check; it just has to come back without a device.
    driver.WaitReceive(1);
}
}  // namespace

TEST(FtdiDriver, LoadFailsCleanlyWithoutTheLibrary)
{
    struct Case {
        const char* pszLibrary;
        bool bFromEnvironment;
    };
    const Case cases[] = {
        {"libkvpc-test-no-such-library.so.9", true},
        {"/nonexistent/libftdi1.so.2", false},
        {"libm.so.6", false},  // loads, but is not libftdi1
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFtdiDriver> pDriver;
        if (c.bFromEnvironment) {
            ::setenv("KVPC_FTDI_LIBRARY", c.pszLibrary, 1);
            // The variable is gone again before Load(), so the constructor has to read it.
            // Otherwise a machine with libftdi1 installed would load that and fail the case.
            pDriver = std::make_unique<CFtdiDriver>(QString(), nullptr);
            ::unsetenv("KVPC_FTDI_LIBRARY");
        } else {
            pDriver = std::make_unique<CFtdiDriver>(QString(), nullptr);
            pDriver->SetLibraryName(QString::fromUtf8(c.pszLibrary));
        }
        EXPECT_EQ(pDriver->Load(), 0) << c.pszLibrary;
        EXPECT_EQ(pDriver->IsLoaded(), 0);
        // Which error an open gives is not fixed here; it just must not be DRV_OK.
        EXPECT_NE(pDriver->OpenBySerial("KVUSB100"), DRV_OK);
        EXPECT_NE(pDriver->OpenByIndex(0), DRV_OK);
        CDriverList list;
        pDriver->ListDevices(list);
        EXPECT_EQ(list.dwCount, 0u);
        EXPECT_TRUE(list.strDescription[0].isEmpty());
        ExpectEverythingFailsQuietly(*pDriver);
        EXPECT_EQ(pDriver->Describe(), QStringLiteral("ftdi"));
        pDriver->Unload();
    }
}

TEST(FtdiDriver, FactoryBuildsTheFtdiBackend)
{
    auto pDriver = CreateFtdiDriver(QStringLiteral("KVUSB103"), nullptr);
    ASSERT_NE(pDriver, nullptr);
    // No Load() comes before this: the text is built from the given serial alone.
    EXPECT_EQ(pDriver->Describe(), QStringLiteral("ftdi:KVUSB103"));
}

TEST(FtdiDriver, InstalledLibraryLoadsAndUnloadsWithoutADevice)
{
    CFtdiDriver driver(QString(), nullptr);
    if (!driver.Load())
        GTEST_SKIP() << "libftdi1.so.2 or a USB file system is not available here";
    EXPECT_EQ(driver.Load(), 1);  // a second load keeps the first
    EXPECT_EQ(driver.CanSetUsbTimeouts(), 1);
    CDriverList list;
    EXPECT_EQ(driver.ListDevices(list), DRV_OK);
    // Whatever is attached, nothing is open yet.
    ExpectEverythingFailsQuietly(driver);
    driver.Unload();
    // A second unload has to change nothing, and the driver must be able to load again afterwards.
    driver.Unload();
    EXPECT_EQ(driver.IsLoaded(), 0);
    EXPECT_EQ(driver.Load(), 1);
}
