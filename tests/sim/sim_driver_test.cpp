// The emulator as a converter driver: opening, listing, queue counts, one
// logger across opens, the device-string factory, the real clock, and the
// logger link running its transactions against it.
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/ui_services.h"
#include "sim/sim_pc.h"

#include <gtest/gtest.h>

// Drives the emulated converter first through its bare driver calls and then underneath the real
// logger link. An option string picks the logger model, its stored points, its timing and its
// faults, and CSimPc or CLinkRig turns that string into a driver on a clock. One test uses the
// real clock; the others advance a virtual one, so waits cost no real time and elapsed ticks can
// be compared exactly. Driver calls need an open handle, and a byte sent has its reply fetched
// before the next goes out. The link tests also keep the sent bytes, from which ReadOut learns how
// many pages were requested.
TEST(SimDriver, OpensBySerialOrByIndex)
{
    // A null pszOpens means that no serial number opens the device, as with serial=none; it is
    // then reached by index alone.
    struct { const char* psz; const char* pszOpens; const char* pszRefuses; } cases[] = {
        {"KV7A", "KVUSB100", "KVUSB101"},
        {"KV7A,serial=KVUSB105", "KVUSB105", "KVUSB100"},
        {"KV7A,serial=none", nullptr, "KVUSB100"},
    };
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        CSimDriver& d = pc.Driver();
        // Tried while the driver is closed, so the answer concerns the serial number and not a
        // handle already in use.
        EXPECT_EQ(d.OpenBySerial(c.pszRefuses), DRV_DEVICE_NOT_FOUND) << c.psz;
        if (c.pszOpens) {
            EXPECT_EQ(d.OpenBySerial(c.pszOpens), DRV_OK) << c.psz;
            EXPECT_EQ(d.OpenBySerial(c.pszOpens), DRV_DEVICE_NOT_OPENED) << "already open";
            EXPECT_EQ(d.Close(), DRV_OK);
        }
        // One device exists, so index 0 is the last valid one. The Close above is needed first, or
        // index 0 would be refused as already open.
        EXPECT_EQ(d.OpenByIndex(1), DRV_DEVICE_NOT_FOUND);
        EXPECT_EQ(d.OpenByIndex(0), DRV_OK) << c.psz;
        EXPECT_EQ(d.OpenByIndex(0), DRV_DEVICE_NOT_OPENED);
        EXPECT_EQ(d.Close(), DRV_OK);
    }
}

// The driver is never opened here. Calls that need a handle must say so, while loading, listing
// and describing work without one.
TEST(SimDriver, ClosedDriverRefusesAndListsOneLogger)
{
    CSimPc pc(QStringLiteral("KV7A"));
    CSimDriver& d = pc.Driver();
    uint32_t dw = 0, dwTx = 0, dwEvent = 0;
    uint8_t by = 0;
    EXPECT_EQ(d.Write(0x99, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(d.Read(by, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(d.GetQueueStatus(dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(d.GetStatus(dw, dwTx, dwEvent), DRV_INVALID_HANDLE);
    EXPECT_EQ(d.Close(), DRV_INVALID_HANDLE);
    EXPECT_EQ(d.Load(), 1);
    CDriverList list;
    EXPECT_EQ(d.ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 1u);
    EXPECT_EQ(list.strDescription[0], QStringLiteral("KV Logger (emulated)"));
    EXPECT_EQ(d.Describe(), QStringLiteral("sim:KV7A"));
}

TEST(SimDriver, QueueCountsOnlyBytesWhoseTimeHasCome)
{
    CSimPc pc(QStringLiteral("KV7A,latency=5"));
    // Open also sets both time-outs to 2000 ms, which the empty read at the end of this test
    // relies on.
    ASSERT_TRUE(pc.Open());
    CSimDriver& d = pc.Driver();
    uint32_t dw = 0, dwRx = 0;
    ASSERT_EQ(d.Write(0x99, dw), DRV_OK);
    d.GetQueueStatus(dwRx);
    EXPECT_EQ(dwRx, 0u);
    const uint32_t dwStart = pc.Clock().GetTickCount();
    d.WaitReceive(100);  // wakes when the reply is there, not later
    EXPECT_EQ(pc.Clock().Elapsed(dwStart), 5u);
    d.GetQueueStatus(dwRx);
    EXPECT_EQ(dwRx, 1u);
    uint8_t by = 0;
    ASSERT_EQ(d.Read(by, dw), DRV_OK);
    EXPECT_EQ(dw, 1u);
    EXPECT_EQ(by, 0x99);

    // Nothing on its way: a wait lasts its time, a read its time-out.
    const uint32_t dwIdle = pc.Clock().GetTickCount();
    d.WaitReceive(50);
    EXPECT_EQ(pc.Clock().Elapsed(dwIdle), 50u);
    pc.Clock().Pause(2000);  // the half-sent frame is given up
    // An empty read is no error: it returns DRV_OK with a count of 0. The ticks since dwIdle add
    // up to 50 for the wait, 2000 for the pause and 2000 for the read time-out, 4050 in all.
    ASSERT_EQ(d.Read(by, dw), DRV_OK);
    EXPECT_EQ(dw, 0u);
    EXPECT_EQ(pc.Clock().Elapsed(dwIdle), 4050u);
}

TEST(SimDriver, MemorySurvivesCloseAndReopen)
{
    CSimPc pc(QStringLiteral("KV7A,points=5"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> cond = pc.StatusRead();
    cond[CB_DEVICE] = 42;
    cond[CB_INTERVAL] = 0x14;  // 10 s
    std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
    // 32 replies show that the whole frame was clocked through; Send stops at the first byte
    // without a reply.
    ASSERT_EQ(pc.Send(frame.data(), 32).size(), 32u);
    pc.Close();
    pc.Clock().Pause(10000);
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    EXPECT_EQ(r[CB_DEVICE], 42);
    // The write address follows a 16-byte header and 16 bytes per point: with the 2 points
    // expected below it is 16 + 16 * 2 = 48. The 5 points from the option string no longer count
    // after the settings were written.
    EXPECT_EQ(HeaderAddress(r), 16u + 16u * uint32_t(pc.Logger().PointCount()));
    EXPECT_EQ(pc.Logger().PointCount(), 2);

    // A second driver onto the same logger sees the same memory.
    CSimDriver other(pc.Driver().SharedLogger(), pc.m_opt, &pc.Clock());
    // Addresses are compared, not contents: both drivers must hold the same logger object, not
    // equal copies.
    EXPECT_EQ(&other.Logger(), &pc.Logger());
}

TEST(SimDriver, DeviceStringFactory)
{
    RegisterSimBackend();
    CVirtualClock clock;
    QString strError;
    std::unique_ptr<CDriver> p = CreateDriver(QStringLiteral("sim:KV5B,points=10"), &clock, &strError);
    ASSERT_TRUE(p) << strError.toStdString();
    EXPECT_EQ(p->Describe(), QStringLiteral("sim:KV5B"));
    EXPECT_EQ(p->OpenBySerial("KVUSB100"), DRV_OK);
    std::unique_ptr<CDriver> pDefault = CreateDriver(QStringLiteral("sim"), &clock, &strError);
    ASSERT_TRUE(pDefault);
    EXPECT_EQ(pDefault->Describe(), QStringLiteral("sim:KV7A"));

    // Cleared so that the text checked below can only come from the refused option.
    strError.clear();
    EXPECT_FALSE(CreateDriver(QStringLiteral("sim:KV5B,bogus=1"), &clock, &strError));
    EXPECT_TRUE(strError.contains(QLatin1String("bogus")));
}

TEST(SimDriver, RunsOnTheRealClock)
{
    CRealClock clock;
    CSimOptions opt;
    QString strError;
    ASSERT_TRUE(ParseSimOptions(QStringLiteral("KV7B,latency=1"), opt, &strError));
    CSimDriver d(opt, &clock);
    ASSERT_EQ(d.OpenBySerial("KVUSB100"), DRV_OK);
    uint8_t frame[32] = {0x99, 0x99, 0x11, 0x11};
    uint8_t reply[32] = {};
    for (int i = 0; i < 32; ++i) {
        uint32_t dw = 0;
        ASSERT_EQ(d.Write(frame[i], dw), DRV_OK);
        const uint32_t dwStart = clock.GetTickCount();
        uint32_t dwRx = 0;
        // The 2000 ms cap runs on real time, so a reply that never comes ends in the assertion
        // below instead of a hang.
        while (d.GetQueueStatus(dwRx) == DRV_OK && dwRx == 0 && clock.Elapsed(dwStart) < 2000)
            d.WaitReceive(10);
        ASSERT_EQ(dwRx, 1u) << "byte " << i;
        ASSERT_EQ(d.Read(reply[i], dw), DRV_OK);
    }
    // The samples fill the second half of the reply, low byte first: channel 1 in bytes 16 and 17,
    // channel 8 in bytes 30 and 31.
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(reply[14 + 2 * ch] | (reply[15 + 2 * ch] << 8), d.Logger().SampleValue(ch, 0));
}

// --- The logger link against the emulator ----------------------------------

namespace {

// The emulator, keeping every byte the PC sent.
class CSentSim : public CSimDriver {
public:
    using CSimDriver::CSimDriver;
    // The byte is kept before it is passed on, so m_sent also holds bytes the driver refuses.
    int Write(uint8_t by, uint32_t& dwTransferred) override
    {
        m_sent.push_back(by);
        return CSimDriver::Write(by, dwTransferred);
    }
    std::vector<uint8_t> m_sent;
};

// Member order matters: the link holds a plain pointer to the driver, and both hold one to the
// clock. Being declared last, the link is destroyed first.
struct CLinkRig {
    explicit CLinkRig(const char* psz)
    {
        QString strError;
        EXPECT_TRUE(ParseSimOptions(QString::fromLatin1(psz), opt, &strError)) << strError.toStdString();
        pDriver = std::make_unique<CSentSim>(opt, &clock);
        pLink = std::make_unique<CLoggerLink>(pDriver.get(), &clock);
        EXPECT_TRUE(LoadLinkDriver(*pLink, ui));
    }
    // Data request and the whole stream to the page end, as the read-out
    // clocks it: 1 when every word came, then whether one more comes.
    int ReadOut(int& nPages, int& nWords, int& bMore)
    {
        CLoggerLink& l = *pLink;
        if (!l.OpenLoggerPort())
            return 0;
        clock.Pause(200);
        LinkFrame header;
        // The size check guards the two indexes below. m_sent is never cleared, so bytes 14 and 15
        // belong to this request only if nothing was sent on the rig before.
        if (l.RequestData(header) < 1 || pDriver->m_sent.size() < 32)
            return 0;
        nPages = (pDriver->m_sent[14] << 8) | pDriver->m_sent[15];
        uint8_t byFirst[16];
        if (l.ReadStream(byFirst, 16) != 1 || byFirst[0] != 0x99)
            return 0;
        // Page count 0 stands for the full memory. For 500 points, 16 + 8000 bytes round up to 32
        // pages or 8192 bytes, which leaves 4088 words after the first 16 bytes.
        const uint32_t dwBytes = nPages ? uint32_t(nPages) * 256 : pDriver->Logger().Capacity();
        nWords = 0;
        uint8_t byWord[2];
        for (uint32_t at = 16; at < dwBytes; at += 2, ++nWords)
            if (l.ReadStream(byWord, 2) != 1)
                return 0;
        // One read beyond the end; it must fail, or the logger would still be sending after the
        // last page.
        bMore = l.ReadStream(byWord, 2) == 1;
        l.CloseLoggerPort(0);
        return 1;
    }

    CVirtualClock clock;
    CRecordingUi ui;
    CSimOptions opt;
    std::unique_ptr<CSentSim> pDriver;
    std::unique_ptr<CLoggerLink> pLink;
    StatusBlock block{};
};

}  // namespace

TEST(SimWithLink, ConnectionCheckGetsTheBlock)
{
    for (const char* psz : {"KV7A,points=500", "KV5A,stream=1", "KV7A,garbage=5"}) {
        CLinkRig rig(psz);
        ASSERT_EQ(CheckLoggerTold(*rig.pLink, rig.ui, rig.block), 1) << psz;
        EXPECT_TRUE(rig.ui.m_messages.empty());
        uint8_t by[256];
        rig.pDriver->Logger().GetBlock(by);
        // Bytes 26 to 31 are left out of the comparison; the second call covers 32 to 255.
        EXPECT_EQ(std::memcmp(rig.block.data(), by, 26), 0) << psz;
        EXPECT_EQ(std::memcmp(rig.block.data() + 32, by + 32, 224), 0) << psz;
    }
}

TEST(SimWithLink, ReadOutClocksExactlyToThePageEnd)
{
    // 5000 points need 313 pages, more than one byte holds, so that row also exercises the high
    // byte of the page count. No points still take one page for the header.
    struct { const char* psz; int nPages; } cases[] = {
        {"KV7A,points=500", (16 + 500 * 16 + 255) / 256},
        {"KV7A,points=500,stream=1", (16 + 500 * 16 + 255) / 256},
        {"KV2,points=0", 1},
        {"KV5C,wrapped=1", 0},
        {"KV7B,large=1,points=5000", (16 + 5000 * 16 + 255) / 256},
    };
    for (auto& c : cases) {
        CLinkRig rig(c.psz);
        // Start values that would fail the checks, so a result ReadOut did not set cannot pass.
        int nPages = -1, nWords = 0, bMore = 1;
        ASSERT_EQ(rig.ReadOut(nPages, nWords, bMore), 1) << c.psz;
        EXPECT_EQ(nPages, c.nPages) << c.psz;
        EXPECT_EQ(uint32_t(nWords) * 2 + 16, nPages ? uint32_t(nPages) * 256 : 65536u) << c.psz;
        EXPECT_FALSE(bMore) << c.psz;
    }
}

TEST(SimWithLink, FaultsReachTheLinkAsItsFailures)
{
    // The two late rows lie on either side of the 4000 ms allowed for a reply. A failed check must
    // give exactly one message, a good one none.
    struct { const char* psz; int bChecks; } cases[] = {
        {"KV7A", 1},
        {"KV7A,late=3500", 1},
        {"KV7A,late=4500", 0},
        {"KV7A,silent=100", 0},
        {"KV7A,stuck=0", 0},
        {"KV7A,unplug=20", 0},
    };
    for (auto& c : cases) {
        CLinkRig rig(c.psz);
        EXPECT_EQ(CheckLoggerTold(*rig.pLink, rig.ui, rig.block) == 1, c.bChecks != 0) << c.psz;
        EXPECT_EQ(rig.ui.m_messages.size(), c.bChecks ? 0u : 1u) << c.psz;
    }
}

TEST(SimWithLink, MonitorSampleOfTheKv2)
{
    CLinkRig rig("KV2");
    ASSERT_EQ(rig.pLink->CheckLogger(rig.block), 1);
    MonitorValues values;
    ASSERT_EQ(rig.pLink->ReadMonitorSample(std::span<const uint8_t, 12>(rig.block.data() + 4, 12), 0x1D, values), 1);
    CSimLogger& logger = rig.pDriver->Logger();
    // The first three channels appear twice, in values 0 to 2 and again in 3 to 5; channel 8 sits
    // in value 7.
    for (int ch = 1; ch <= 3; ++ch) {
        EXPECT_EQ(values[ch - 1], logger.SampleValue(ch, 0));
        EXPECT_EQ(values[ch + 2], logger.SampleValue(ch, 0));
    }
    EXPECT_EQ(values[7], logger.SampleValue(8, 0));
}
