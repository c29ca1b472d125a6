// The link over the ftdi backend in real time: the real libftdi1 on the USB
// stand-in's FT232R, whose serial side is the emulator on a pseudo-terminal.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "link/pty_logger.h"
#include "platform/ftdi_driver.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "usb_standin/standin_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

// Before any test loads libftdi1.
const bool g_bStandin = CUsbStandin::Get() != nullptr;

#define REQUIRE_FTDI()                                                                  \
    do {                                                                                \
        if (!g_bStandin)                                                                \
            FAIL() << "KVPC_USB_STANDIN_LIB names no loadable USB stand-in";            \
        CFtdiDriver probe(QString(), nullptr);                                          \
        if (!probe.CanLoadLibrary())                                                    \
            GTEST_SKIP() << "libftdi1.so.2 is not installed (Debian package libftdi1-2)"; \
    } while (0)

int ReadStatus(CLoggerLink& link, StatusBlock* pBlock = nullptr)
{
    StatusBlock block;
    const int r = link.RequestStatus(block);
    if (pBlock)
        *pBlock = block;
    return r;
}

struct CStatusRead {
    int nResult = 0;
    QByteArray byBlock;
    int nMonitor = 0;
    int nMonitorValues[8] = {};
    QStringList messages;
};

CStatusRead StatusAndSample(CDriver& drv)
{
    CStatusRead read;
    CRealClock clock;
    CRecordingUi ui;
    CLoggerLink link(&drv, &clock);
    LoadLinkDriver(link, ui);
    if (OpenLinkPort(link, ui) != 1) {
        read.messages = QStringList(ui.m_messages.begin(), ui.m_messages.end());
        return read;
    }
    StatusBlock block;
    read.nResult = ReadStatus(link, &block);
    read.byBlock = QByteArray(reinterpret_cast<const char*>(block.data()), 256);
    uint8_t byCond[12];
    std::memcpy(byCond, block.data() + 4, 12);
    byCond[3] = 1;
    MonitorValues values;
    read.nMonitor = link.ReadMonitorSample(byCond, block[CB_MODEL], values);
    std::memcpy(read.nMonitorValues, values.data(), sizeof read.nMonitorValues);
    link.CloseLoggerPort(0);
    read.messages = QStringList(ui.m_messages.begin(), ui.m_messages.end());
    return read;
}

// The status block and a monitor sample come through the chip as through
// the kernel's tty; the chip is set up once per open, as the tty is.
TEST(LinkOverFtdi, StatusReadAndMonitorSampleAsThroughTty)
{
    REQUIRE_FTDI();
    PtyLogger logger("KV5B,latency=1");
    ASSERT_FALSE(logger.strPath.isEmpty());
    CUsbStandin::Get()->Setup(QStringLiteral("KVUSB100,tty=") + logger.strPath);

    CRealClock clock;
    auto pTty = CreateDriver(QStringLiteral("tty:") + logger.strPath, &clock, nullptr);
    const CStatusRead tty = StatusAndSample(*pTty);
    ASSERT_EQ(tty.nResult, 1);

    CFtdiDriver ftdi(QString(), nullptr);
    const CStatusRead viaFtdi = StatusAndSample(ftdi);
    ASSERT_EQ(viaFtdi.nResult, 1) << viaFtdi.messages.join('\n').toStdString();
    // The same block but for the logger's running clock.
    auto WithoutClock = [](QByteArray by) { return by.replace(CB_CLOCK, 6, QByteArray(6, '\0')); };
    EXPECT_EQ(WithoutClock(viaFtdi.byBlock), WithoutClock(tty.byBlock));
    EXPECT_EQ(ModelOf(uint8_t(viaFtdi.byBlock[CB_MODEL])), MODEL_KV5B);
    ASSERT_EQ(viaFtdi.nMonitor, 1);
    ASSERT_EQ(tty.nMonitor, 1);
    EXPECT_TRUE(viaFtdi.messages.isEmpty());

    const KvUsbStandinStats s = CUsbStandin::Get()->Stats("KVUSB100");
    // One open: one reset, one of each line setting (the baud rate is the
    // open's own), DTR and RTS raised on open and dropped on close.
    EXPECT_EQ(s.nResets, 1);
    EXPECT_EQ(s.nBaudRequests, 1);
    EXPECT_EQ(s.nBaudRate, 9600);
    EXPECT_EQ(s.nDataRequests, 1);
    EXPECT_EQ(s.nDataValue, 0x0008);  // 8 bits, no parity, 1 stop bit
    EXPECT_EQ(s.nFlowRequests, 1);
    EXPECT_EQ(s.nFlowValue, 0);
    EXPECT_EQ(s.nLatencyRequests, 1);
    EXPECT_EQ(s.nLatencyMs, 1);
    EXPECT_EQ(s.nModemRequests, 2);
    EXPECT_EQ(s.bDtr, 0);
    EXPECT_EQ(s.bRts, 0);
    EXPECT_GE(s.nPurgeRx, 1);
    EXPECT_GT(s.nStatusOnly, 0);
    EXPECT_LE(s.nMaxPacketData, 62);
}

TEST(LinkOverFtdi, LinesAreRaisedWhileOpenAndCountsComeFromTheBuffer)
{
    REQUIRE_FTDI();
    PtyLogger logger("KV2,latency=1");
    ASSERT_FALSE(logger.strPath.isEmpty());
    CUsbStandin* pUsb = CUsbStandin::Get();
    pUsb->Setup(QStringLiteral("KVUSB100,tty=") + logger.strPath);
    CFtdiDriver ftdi(QString(), nullptr);
    ASSERT_EQ(ftdi.Load(), 1);
    ASSERT_EQ(ftdi.OpenBySerial("KVUSB100"), DRV_OK);
    EXPECT_EQ(ftdi.ResetDevice(), DRV_OK);
    EXPECT_EQ(ftdi.PurgeReceive(), DRV_OK);
    KvUsbStandinStats s = pUsb->Stats("KVUSB100");
    EXPECT_EQ(s.bDtr, 1);
    EXPECT_EQ(s.bRts, 1);
    EXPECT_EQ(s.nResets, 1);

    // The transmit count never asks the chip.
    const int nIn = s.nInTransfers;
    uint32_t dwRx = 9, dwTx = 9, dwEvent = 9;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(ftdi.GetStatus(dwRx, dwTx, dwEvent), DRV_OK);
    EXPECT_EQ(dwTx, 0u);
    EXPECT_EQ(dwRx, 0u);
    EXPECT_EQ(pUsb->Stats("KVUSB100").nInTransfers, nIn);

    // A status request's first byte is answered; once it is in the buffer,
    // counting it again costs no USB read.
    uint32_t dw = 0;
    ASSERT_EQ(ftdi.Write(0x99, dw), DRV_OK);
    ASSERT_EQ(dw, 1u);
    const auto t0 = std::chrono::steady_clock::now();
    dwRx = 0;
    while (dwRx == 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2)) {
        ftdi.WaitReceive(10);
        ASSERT_EQ(ftdi.GetQueueStatus(dwRx), DRV_OK);
    }
    ASSERT_EQ(dwRx, 1u);
    const int nInAfter = pUsb->Stats("KVUSB100").nInTransfers;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(ftdi.GetQueueStatus(dwRx), DRV_OK);
    EXPECT_EQ(dwRx, 1u);
    EXPECT_EQ(pUsb->Stats("KVUSB100").nInTransfers, nInAfter);
    uint8_t by = 0;
    ASSERT_EQ(ftdi.Read(by, dw), DRV_OK);
    EXPECT_EQ(dw, 1u);
    EXPECT_EQ(ftdi.Close(), DRV_OK);
    EXPECT_EQ(pUsb->Stats("KVUSB100").bDtr, 0);
}

// A converter pulled out in the middle of a status read: the read ends in
// the time-out, and from then on the driver fails at once.
TEST(LinkOverFtdi, ConverterPulledOutEndsTheTransaction)
{
    REQUIRE_FTDI();
    PtyLogger logger("KV7A,latency=1");
    ASSERT_FALSE(logger.strPath.isEmpty());
    CUsbStandin::Get()->Setup(QStringLiteral("KVUSB100,unplug=20,tty=") + logger.strPath);
    CFtdiDriver ftdi(QString(), nullptr);
    CRealClock clock;
    CRecordingUi ui;
    CLoggerLink link(&ftdi, &clock);
    LoadLinkDriver(link, ui);
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    const auto t0 = std::chrono::steady_clock::now();
    const int r = ReadStatus(link);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(r, 0);
    EXPECT_LT(dSeconds, 10.0);
    uint32_t dw = 0;
    uint8_t by = 0;
    EXPECT_EQ(ftdi.Write(0x99, dw), DRV_IO_ERROR);
    EXPECT_EQ(ftdi.Read(by, dw), DRV_IO_ERROR);
    EXPECT_EQ(ftdi.GetQueueStatus(dw), DRV_IO_ERROR);
    link.CloseLoggerPort(0);
    // Gone from the bus: nothing to open any more.
    EXPECT_EQ(ftdi.OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_FOUND);
}

// Why an open failed, as the port's message says it.
TEST(LinkOverFtdi, OpenFailuresNameTheirCause)
{
    REQUIRE_FTDI();
    struct Case {
        const char* pszSetup;
        const char* pszDevice;
        const char* pszReason;
        const char* pszAdvice;
    };
    const Case cases[] = {
        {"KVUSB100,denied", "ftdi", "ftdi:/dev/bus/usb/001/", "60-kvpc.rules"},
        {"KVUSB100,denied", "ftdi", "アクセスが拒否されました", "アクセスが拒否されました)"},
        {"KVUSB100,busy", "ftdi", "他のプログラムが使用中です", "/dev/bus/usb/001/"},
        {"KVUSB100,gone", "ftdi", "装置が見つかりません（取り外されました）", ""},
        {"A5XK3RJT", "ftdi:KVUSB100", "ftdi:KVUSB100: このシリアル番号の変換器は接続されていません", ""},
        {"", "ftdi", "ftdi: FTDI 変換器（0403:6001/6010/6011/6014/6015）が接続されていません", ""},
    };
    for (const Case& c : cases) {
        CUsbStandin::Get()->Setup(QString::fromLatin1(c.pszSetup));
        CVirtualClock clock;
        auto pDriver = CreateDriver(QString::fromLatin1(c.pszDevice), &clock, nullptr);
        ASSERT_TRUE(pDriver);
        CRecordingUi ui;
        CLoggerLink link(pDriver.get(), &clock);
        LoadLinkDriver(link, ui);
        EXPECT_EQ(OpenLinkPort(link, ui), 0) << c.pszSetup;
        ASSERT_EQ(ui.m_messages.size(), 1u) << c.pszSetup;
        const QString& str = ui.m_messages.front();
        EXPECT_TRUE(str.startsWith(QStringLiteral("ＵＳＢポートがオープンできません"))) << str.toStdString();
        EXPECT_TRUE(str.contains(QString::fromUtf8(c.pszReason))) << str.toStdString();
        EXPECT_TRUE(str.contains(QString::fromUtf8(c.pszAdvice))) << str.toStdString();
    }
}

// A converter with another serial number is still found: the search by
// serial number falls back to the first converter.
TEST(LinkOverFtdi, ForeignSerialNumberOpensAsTheFirstConverter)
{
    REQUIRE_FTDI();
    PtyLogger logger("KV2,latency=1");
    ASSERT_FALSE(logger.strPath.isEmpty());
    CUsbStandin::Get()->Setup(QStringLiteral("FT9Z0001,tty=") + logger.strPath);
    CFtdiDriver ftdi(QString(), nullptr);
    const CStatusRead read = StatusAndSample(ftdi);
    EXPECT_EQ(read.nResult, 1) << read.messages.join('\n').toStdString();
    EXPECT_EQ(ModelOf(uint8_t(read.byBlock[CB_MODEL])), MODEL_KV2);
}

}  // namespace
