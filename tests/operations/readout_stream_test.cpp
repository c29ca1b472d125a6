// The read-out against hand-made memory images, for the stream's edges: a
// time mark that ends exactly at the end of the data, a point cut by the end
// of the data, time-mark words in the fill.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/driver.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <vector>

namespace {

// A logger that answers the 32 frame bytes of a data request with a header
// and every later byte with the next byte of its memory image.
class CImageDriver : public CDriver {
public:
    CImageDriver(CTickClock* pClock, std::vector<uint8_t> header, std::vector<uint8_t> memory)
        : m_pClock(pClock), m_header(std::move(header)), m_memory(std::move(memory)) {}
    int Load() override { return 1; }
    int OpenBySerial(const char*) override { m_nIndex = 0; return DRV_OK; }
    int OpenByIndex(int) override { return DRV_OK; }
    int ListDevices(CDriverList&) override { return DRV_OK; }
    int ResetDevice() override { return DRV_OK; }
    int PurgeReceive() override { m_rx.clear(); return DRV_OK; }
    int SetTimeouts(uint32_t, uint32_t) override { return DRV_OK; }
    int GetQueueStatus(uint32_t& dwRx) override { dwRx = uint32_t(m_rx.size()); return DRV_OK; }
    int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) override
    {
        dwRx = uint32_t(m_rx.size());
        dwTx = dwEvent = 0;
        return DRV_OK;
    }
    int Read(uint8_t& by, uint32_t& n) override
    {
        n = 0;
        if (m_rx.empty()) return DRV_OK;
        by = m_rx.front();
        m_rx.pop_front();
        n = 1;
        return DRV_OK;
    }
    int Write(uint8_t, uint32_t& n) override
    {
        size_t k = m_nIndex++;
        if (k < 32)
            m_rx.push_back(m_header[k]);
        else if (k - 32 < m_memory.size())
            m_rx.push_back(m_memory[k - 32]);
        else
            ++m_nBeyond;  // clocked past what the logger holds: no reply
        n = 1;
        return DRV_OK;
    }
    int Close() override { return DRV_OK; }
    void WaitReceive(uint32_t ms) override { m_pClock->Pause(ms ? ms : 1); }
    QString Describe() const override { return QStringLiteral("image"); }

    size_t m_nIndex = 0;
    int m_nBeyond = 0;

private:
    CTickClock* m_pClock;
    std::vector<uint8_t> m_header, m_memory;
    std::deque<uint8_t> m_rx;
};

const uint8_t kTime[6] = {0x00, 0x00, 0x12, 0x23, 0xC0, 0x09};  // 2009-12-23 12:00:00
const uint8_t kMarkTime[6] = {0x00, 0x30, 0x12, 0x23, 0xC0, 0x09};  // 12:30:00

struct ImageRun {
    std::vector<uint8_t> header = std::vector<uint8_t>(32, 0);
    std::vector<uint8_t> memory;
    QTemporaryDir dir;
    CKVPCDoc doc;
    CRecordingUi ui;
    int nChannels = 0;

    // A KV7A recording nCh channels (1..nCh) at 1 s.
    explicit ImageRun(int nCh) : nChannels(nCh)
    {
        header[0] = 0x99;
        header[CB_MODEL] = 0x0A;
        header[CB_DEVICE] = 7;
        header[CB_MODE] = uint8_t(MODE_INTERVAL | (nCh == 1 ? 0xC0 : nCh == 2 ? 0x80 : 0x00));
        header[CB_INTERVAL] = 0x10;
        for (int ch = 0; ch < 8; ++ch) header[CB_CHANNEL + ch] = ch < nCh ? 0x08 : 0x88;
        std::copy(kTime, kTime + 6, header.begin() + CB_CLOCK);
        memory = {0x99, 0x99, header[CB_MODE], 0x10};
        memory.insert(memory.end(), kTime, kTime + 6);
        memory.insert(memory.end(), {0x01, 0, 0, 0, 0, 0});
    }
    void Word(int n) { memory.push_back(uint8_t(n)); memory.push_back(uint8_t(n >> 8)); }
    void Mark(const uint8_t* t)
    {
        memory.insert(memory.end(), {0x99, 0x99, header[CB_MODE], 0x10});
        memory.insert(memory.end(), t, t + 6);
        memory.insert(memory.end(), 6, 0);
    }
    // Ends the data here: the address is the bytes so far; fill to the page.
    void End(uint8_t byFill = 0xFF)
    {
        uint32_t n = uint32_t(memory.size());
        header[CB_ADDR_LOW] = uint8_t(n & 0xFF);
        header[CB_ADDR_MID] = uint8_t(n >> 8);
        while (memory.size() % 256) memory.push_back(byFill);
    }
    int Run()
    {
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0);
        CVirtualClock clock(0, QDateTime(QDate(2009, 12, 23), QTime(12, 0, 0)));
        CImageDriver drv(&clock, header, memory);
        CLoggerLink link(&drv, &clock);
        EXPECT_TRUE(link.LoadDriver());
        ui.m_savePaths.push_back(dir.filePath(QStringLiteral("IMG.cvt")));
        CReadOutContext ctx;
        ctx.pLink = &link;
        ctx.pDoc = &doc;
        ctx.pUi = &ui;
        int n = ReadOutLogger(ctx);
        EXPECT_EQ(drv.m_nBeyond, 0);               // never clocked past the page end
        EXPECT_EQ(drv.m_nIndex, 32 + memory.size());  // but clocked all of it
        return n;
    }
    qint64 Size(char c) const
    {
        return QFileInfo(dir.filePath(QStringLiteral("IMG.cv") + QLatin1Char(c))).size();
    }
};

TEST(ReadOutStream, TimeMarkEndingTheDataAddsNoRecord)
{
    ImageRun r(1);
    r.Word(100); r.Word(101); r.Word(102);
    r.Mark(kMarkTime);
    r.End();
    ASSERT_EQ(r.Run(), 1);
    EXPECT_TRUE(r.ui.m_messages.empty());
    EXPECT_EQ(r.doc.RecordCount(), 3u);
    EXPECT_EQ(r.Size('t'), 256 + 3 * 4);
    EXPECT_EQ(r.Size('1'), 256 + 3 * 2);
}

TEST(ReadOutStream, PointCutByTheEndOfTheDataIsNotCounted)
{
    ImageRun r(2);
    r.Word(1); r.Word(2); r.Word(3); r.Word(4); r.Word(5);
    r.End();
    ASSERT_EQ(r.Run(), 1);
    EXPECT_EQ(r.doc.RecordCount(), 2u);
    EXPECT_EQ(r.Size('2'), 256 + 2 * 2);
    r.doc.SetWindowStart(0);
    r.doc.LoadWindow(2);
    EXPECT_EQ(r.doc.SampleAt(2, 1), 4);
}

TEST(ReadOutStream, MarkWordsInTheFillAreNotTimeMarks)
{
    // 0x9999 fill: taken as a time mark, its "time" would fail a read-out
    // that already has all its data.
    ImageRun r(3);
    for (int k = 0; k < 9; ++k) r.Word(200 + k);
    r.End(0x99);
    ASSERT_EQ(r.Run(), 1);
    EXPECT_TRUE(r.ui.m_messages.empty());
    EXPECT_EQ(r.doc.RecordCount(), 3u);
}

TEST(ReadOutStream, TimeMarkBetweenPointsSetsTheTime)
{
    ImageRun r(1);
    r.Word(1); r.Word(2);
    r.Mark(kMarkTime);
    r.Word(3);
    r.End();
    ASSERT_EQ(r.Run(), 1);
    EXPECT_EQ(r.doc.RecordCount(), 3u);
    r.doc.SetWindowStart(0);
    r.doc.LoadWindow(0);
    EXPECT_EQ(r.doc.TimeSlot(1) - r.doc.TimeSlot(0), 1);
    EXPECT_EQ(r.doc.TimeSlot(2) - r.doc.TimeSlot(0), 30 * 60);
    r.doc.LoadWindow(1);
    EXPECT_EQ(r.doc.SampleAt(1, 2), 3);
}

}  // namespace
