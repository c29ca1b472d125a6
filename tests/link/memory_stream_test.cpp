// The memory-stream decoder over streams held in memory: points, time marks,
// the divider, the data end, fill, and every way a stream can end early.
#include "link/condition_block.h"
#include "link/memory_stream.h"

#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Feeds streams built in memory through DecodeMemoryStream and compares the result and a text
// trace of the sink's callbacks with what each case expects. A Stream supplies the bytes and the
// data and page ends for the layout, and CTraceSink records the points and can stop or fail the
// run on request. The other tests check how a layout comes about: ReadOutExtent turns address
// bytes into word counts, and StreamLayoutOf combines a header, a start record and the PC's time.
// Expected times are mostly offsets from kTime, so a mark of kMark30 shows up as 1800.
const uint8_t kTime[6] = {0x00, 0x00, 0x12, 0x23, 0xC0, 0x09};      // 2009-12-23 12:00:00
const uint8_t kMark30[6] = {0x00, 0x30, 0x12, 0x23, 0xC0, 0x09};    // 12:30:00
const uint8_t kMark45[6] = {0x00, 0x45, 0x12, 0x23, 0xC0, 0x09};    // 12:45:00
const uint8_t kBadTime[6] = {0x00, 0x00, 0x24, 0x23, 0xC0, 0x09};   // hour 24

int64_t Seconds(const uint8_t* g)
{
    int64_t n = 0;
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one. A bad group is reported and the test goes on with whatever n
    // holds.
    EXPECT_EQ(TimeGroupSeconds(g, &n), 0);
    return n;
}

// The stream after the start record; word counts include its 8 words.
struct Stream {
    std::vector<uint8_t> by;
    unsigned nDataEnd = 0;  // 0: the end of what was written
    unsigned nPageEnd = 0;  // 0: the end of what was written

    // The 8 words of the start record are counted but are not in by, so W(1).W(2) gives 10. The
    // decoder's extents use the same count.
    unsigned Words() const { return 8 + unsigned(by.size() / 2); }
    // Low byte first. A negative value keeps its two's complement form: -5 goes in as FB FF and
    // must come out of the decoder as -5 again.
    Stream& W(int n) { by.push_back(uint8_t(n)); by.push_back(uint8_t(n >> 8)); return *this; }
    // A mark takes 4 + 6 + 6 = 16 bytes, or 8 words, the same length as a start record. It has to
    // stay a whole number of words, or each sample after it would be read one byte off.
    Stream& Mark(const uint8_t* t)
    {
        by.insert(by.end(), {0x99, 0x99, 0x00, 0x10});
        by.insert(by.end(), t, t + 6);
        by.insert(by.end(), 6, 0);
        return *this;
    }
    // Fixes the data end at what has been written so far; whatever is appended later lies behind
    // it and counts as fill. Without this call the data end falls back to the end of the buffer.
    Stream& End() { nDataEnd = Words(); return *this; }
    Stream& Fill(int nWords, uint8_t byFill = 0xFF) { by.insert(by.end(), size_t(nWords) * 2, byFill); return *this; }
};

// Writes what the decoder hands over as text: "R@T[ch=raw,…]" per point
// (T seconds after the first point, "~" when not whole), "|N" at the data end.
class CTraceSink : public CStreamSink {
public:
    // Subtracted from each time in the trace, so it has to equal the layout's first time. A case
    // that changes nFirstTime must change this too, as the overflow case does.
    int64_t nBase = 0;
    int nStopAfterAsks = -1;   // StopRequested turns true after this many asks
    int nFailPoint = -1;       // OnPoint of this record fails
    bool bFailDataEnd = false;
    std::string strTrace;
    unsigned nLastWords = 0;

    // At -1 the first test fails and nothing is counted. From 2 the asks answer false, false,
    // true; the counter is then -1 and later asks answer false again, so the decoder has to obey
    // the first true.
    bool StopRequested() override { return nStopAfterAsks >= 0 && nStopAfterAsks-- == 0; }
    // Samples are only gathered here; OnPoint writes them out and clears them. Record and time are
    // kept so that OnPoint can check that the point carries the same ones as its last sample.
    void OnSample(uint32_t nRecord, int64_t nTime, int nChannel, int16_t nRaw) override
    {
        m_strSamples += (m_strSamples.empty() ? "" : ",") + std::to_string(nChannel) + "=" + std::to_string(nRaw);
        m_nSampleRecord = nRecord;
        m_nSampleTime = nTime;
    }
    bool OnPoint(uint32_t nRecord, int64_t nTime, bool bWhole, unsigned nWordsRead) override
    {
        EXPECT_EQ(m_nSampleRecord, nRecord);
        EXPECT_EQ(m_nSampleTime, nTime);
        // The word count must grow strictly from point to point, also across time marks; as
        // nLastWords starts at 0, the first point must report at least one word.
        EXPECT_GT(nWordsRead, nLastWords);
        nLastWords = nWordsRead;
        Add(std::to_string(nRecord) + "@" + std::to_string(nTime - nBase) + "[" + m_strSamples + "]" +
            (bWhole ? "" : "~"));
        m_strSamples.clear();
        // The point is already in the trace when it is refused, so a failing record 1 still shows
        // as "1@1[...]" before SinkFailed.
        return int(nRecord) != nFailPoint;
    }
    bool OnDataEnd(uint32_t nRecords) override
    {
        Add("|" + std::to_string(nRecords));
        return !bFailDataEnd;
    }

private:
    void Add(const std::string& str) { strTrace += (strTrace.empty() ? "" : " ") + str; }
    std::string m_strSamples;
    uint32_t m_nSampleRecord = 0;
    int64_t m_nSampleTime = 0;
};

struct Case {
    const char* pszName;
    std::vector<int> channels;  // channels taking a word per point
    int nPeriod, nDivider;
    std::function<void(Stream&)> build;
    const char* pszTrace;
    EStreamResult result;
    // Runs after the layout and the sink are filled in, so it can override them. Left empty, it is
    // skipped.
    std::function<void(CStreamLayout&, CTraceSink&)> adjust = nullptr;
};

// Comparing names instead of enum values makes a failed check print "WordLost" and not a bare
// number.
std::string ResultName(EStreamResult r)
{
    switch (r) {
    case EStreamResult::Ok: return "Ok";
    case EStreamResult::WordLost: return "WordLost";
    case EStreamResult::MarkLost: return "MarkLost";
    case EStreamResult::BadMarkTime: return "BadMarkTime";
    case EStreamResult::TimeOverflow: return "TimeOverflow";
    case EStreamResult::Stopped: return "Stopped";
    case EStreamResult::SinkFailed: return "SinkFailed";
    }
    return "?";
}

TEST(MemoryStream, DecodesStreams)
{
    // With divider 4, points 0 and 1 use up two of the four places in a second. The mark moves the
    // time to 1800 without resetting that count, so points 2 and 3 stay at 1800 and point 4 gets
    // 1801.
    const Case cases[] = {
        {"two channels, a second apart", {1, 2}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3).W(4).W(-5).W(6).End().Fill(10); },
         "0@0[1=1,2=2] 1@1[1=3,2=4] 2@2[1=-5,2=6] |3", EStreamResult::Ok},
        {"channels in order, gaps take no word", {2, 5, 8}, 10, 0,
         [](Stream& s) { s.W(20).W(50).W(80).W(21).W(51).W(81).End().Fill(2); },
         "0@0[2=20,5=50,8=80] 1@10[2=21,5=51,8=81] |2", EStreamResult::Ok},
        {"channel 7 read but not stored still gives its samples", {7}, 1, 0,
         [](Stream& s) { s.W(7).W(8).End(); },
         "0@0[7=7] 1@1[7=8] |2", EStreamResult::Ok,
         [](CStreamLayout& l, CTraceSink&) { l.nChannel[7] = STREAM_CHANNEL_READ; }},
        {"divider 8: eight points share each second", {1}, 1, 8,
         [](Stream& s) { for (int k = 0; k < 10; ++k) s.W(k); s.End(); },
         "0@0[1=0] 1@0[1=1] 2@0[1=2] 3@0[1=3] 4@0[1=4] 5@0[1=5] 6@0[1=6] 7@0[1=7] 8@1[1=8] 9@1[1=9] |10",
         EStreamResult::Ok},
        {"a time mark sets the time, the divider count carries on", {1}, 1, 4,
         [](Stream& s) { s.W(1).W(2).Mark(kMark30).W(3).W(4).W(5).End(); },
         "0@0[1=1] 1@0[1=2] 2@1800[1=3] 3@1800[1=4] 4@1801[1=5] |5", EStreamResult::Ok},
        {"a mark's time is shifted by the clock offset", {1}, 1, 0,
         [](Stream& s) { s.W(1).Mark(kMark30).W(2).End(); },
         "0@0[1=1] 1@2100[1=2] |2", EStreamResult::Ok,
         [](CStreamLayout& l, CTraceSink&) { l.nClockOffset = 300; }},
        {"two marks in a row: the second one holds", {1}, 1, 0,
         [](Stream& s) { s.W(1).Mark(kMark30).Mark(kMark45).W(2).End(); },
         "0@0[1=1] 1@2700[1=2] |2", EStreamResult::Ok},
        {"a mark at the very start", {1}, 1, 0,
         [](Stream& s) { s.Mark(kMark30).W(1).End(); },
         "0@1800[1=1] |1", EStreamResult::Ok},
        {"a mark ending the data adds no point", {1}, 1, 0,
         [](Stream& s) { s.W(100).W(101).W(102).Mark(kMark30).End().Fill(4); },
         "0@0[1=100] 1@1[1=101] 2@2[1=102] |3", EStreamResult::Ok},
        {"a point cut by the data end is not whole", {1, 2}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3).W(4).W(5).End().Fill(3); },
         "0@0[1=1,2=2] 1@1[1=3,2=4] 2@2[1=5]~ |2", EStreamResult::Ok},
        {"mark words in the fill are no marks", {1, 2, 3}, 1, 0,
         [](Stream& s) { for (int k = 0; k < 6; ++k) s.W(200 + k); s.End().Fill(20, 0x99); },
         "0@0[1=200,2=201,3=202] 1@1[1=203,2=204,3=205] |2", EStreamResult::Ok},
        {"no channel recording: every word is fill", {}, 1, 0,
         [](Stream& s) { s.W(1).W(2).End().Fill(3); },
         "|0", EStreamResult::Ok},
        {"the data end at the start record: all fill", {1}, 1, 0,
         [](Stream& s) { s.End().Fill(4, 0x99); },
         "|0", EStreamResult::Ok},
        {"a page end within the start record: nothing is read", {1}, 1, 0,
         [](Stream& s) { s.nDataEnd = 4; s.nPageEnd = 8; s.W(1); },
         "", EStreamResult::Ok},

        {"a word that does not come inside a point", {1, 2}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3); s.nDataEnd = s.nPageEnd = 12; },
         "0@0[1=1,2=2]", EStreamResult::WordLost},
        {"a word that does not come in the fill", {1}, 1, 0,
         [](Stream& s) { s.W(1).End().Fill(1); s.nPageEnd = s.Words() + 1; },
         "0@0[1=1] |1", EStreamResult::WordLost},
        {"the rest of a time mark that does not come", {1}, 1, 0,
         [](Stream& s) { s.W(1).W(0x9999).W(0); s.nDataEnd = s.nPageEnd = 40; },
         "0@0[1=1]", EStreamResult::MarkLost},
        {"a time mark without a valid time", {1}, 1, 0,
         [](Stream& s) { s.W(1).Mark(kBadTime).W(2).End(); },
         "0@0[1=1]", EStreamResult::BadMarkTime},
        {"a time past what a time record holds", {1}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3).End(); },
         "0@0[1=1]", EStreamResult::TimeOverflow,
         [](CStreamLayout& l, CTraceSink& t) { l.nFirstTime = t.nBase = INT32_MAX; }},
        {"a stop before the third point", {1}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3).End(); },
         "0@0[1=1] 1@1[1=2]", EStreamResult::Stopped,
         [](CStreamLayout&, CTraceSink& t) { t.nStopAfterAsks = 2; }},
        {"a point the sink cannot take", {1}, 1, 0,
         [](Stream& s) { s.W(1).W(2).W(3).End(); },
         "0@0[1=1] 1@1[1=2]", EStreamResult::SinkFailed,
         [](CStreamLayout&, CTraceSink& t) { t.nFailPoint = 1; }},
        {"a data end the sink cannot take", {1}, 1, 0,
         [](Stream& s) { s.W(1).End().Fill(2); },
         "0@0[1=1] |1", EStreamResult::SinkFailed,
         [](CStreamLayout&, CTraceSink& t) { t.bFailDataEnd = true; }},
    };
    for (const Case& c : cases) {
        Stream s;
        c.build(s);
        CStreamLayout layout;
        layout.nFirstTime = Seconds(kTime);
        layout.nPeriodSeconds = c.nPeriod;
        layout.nDivider = c.nDivider;
        // Ends set by the case win, which lets it promise more words than it wrote. With an end of
        // 12 and three words in the buffer (8 + 3 = 11), the fourth word never comes and the
        // result is WordLost.
        layout.extent.nDataEnd = s.nDataEnd ? s.nDataEnd : s.Words();
        layout.extent.nPageEnd = s.nPageEnd ? s.nPageEnd : s.Words();
        for (int ch : c.channels)
            layout.nChannel[ch] = STREAM_CHANNEL_STORED;
        CTraceSink sink;
        sink.nBase = layout.nFirstTime;
        if (c.adjust)
            c.adjust(layout, sink);
        // The buffer begins behind the start record, and the source is given a pointer into s.by,
        // so the stream must not be changed from here on.
        CBufferStreamSource source(s.by.data(), s.by.size());
        const EStreamResult r = DecodeMemoryStream(layout, source, sink);
        EXPECT_EQ(ResultName(r), ResultName(c.result)) << c.pszName;
        EXPECT_EQ(sink.strTrace, c.pszTrace) << c.pszName;
        // Consumed() counts bytes from behind the start record. In the first case 6 data words and
        // 10 of fill give a page end of 24, so (24 - 8) * 2 = 32 bytes must be gone. A page end
        // below 8 would wrap the unsigned subtraction.
        if (r == EStreamResult::Ok && layout.extent.nPageEnd > 8) {
            // Clocked to the page end, not past it.
            EXPECT_EQ(source.Consumed(), size_t(layout.extent.nPageEnd - 8) * 2) << c.pszName;
        }
    }
}

struct ExtentCase { int b1, b2, b3, nModel, bStart; unsigned nDataEnd, nPageEnd; };

TEST(MemoryStream, ExtentOfTheHeaderAddress)
{
    // Extents are in words while the address is in bytes, with b2 low and b3 in the middle. For b3
    // = 0x12 and b2 = 0x34 that is 18 * 128 + 52 / 2 = 2330, and the page end rounds up to the
    // next multiple of 128, 2432.
    const ExtentCase cases[] = {
        {0x00, 0x10, 0x00, 0x0A, 1, 8, 128},         // start record only: one page of fill
        {0x00, 0x00, 0x00, 0x0A, 1, 32768, 32768},   // small memory full and wrapped
        {0x00, 0x00, 0x00, 0x0A, 0, 0, 0},           // nothing recorded
        {0x00, 0x34, 0x12, 0x0A, 1, 0x12 * 128 + 0x1A, 0x13 * 128},
        {0x05, 0x34, 0x12, 0x0A, 1, 0x12 * 128 + 0x1A, 0x13 * 128},           // byte 1 counts only for large memory
        {0x05, 0x34, 0x12, 0x2A, 1, 5 * 32768 + 0x12 * 128 + 0x1A, 5 * 32768 + 0x13 * 128},
        {0x99, 0x34, 0x12, 0x2A, 1, 0x12 * 128 + 0x1A, 0x13 * 128},           // 0x99: no high address
        {0x00, 0x00, 0x00, 0x2A, 1, 0, 0},           // large memory does not wrap
    };
    for (const ExtentCase& c : cases) {
        const CReadOutExtent e = ReadOutExtent(c.b1, c.b2, c.b3, c.nModel, c.bStart);
        EXPECT_EQ(e.nDataEnd, c.nDataEnd) << c.b1 << " " << c.b2 << " " << c.b3 << " " << c.nModel;
        EXPECT_EQ(e.nPageEnd, c.nPageEnd) << c.b1 << " " << c.b2 << " " << c.b3 << " " << c.nModel;
    }
}

// The address bytes 0x01 and 0x40 put the data end at 128 + 32 = 160 words. The clock is kTime, so
// passing Seconds(kTime) as the PC's time gives a clock offset of 0.
std::vector<uint8_t> Header(int nModel, int nMode, uint8_t byChannelBits)
{
    std::vector<uint8_t> h(32, 0);
    h[0] = 0x99;
    h[CB_ADDR_LOW] = 0x40;
    h[CB_ADDR_MID] = 0x01;
    h[CB_MODEL] = uint8_t(nModel);
    h[CB_MODE] = uint8_t(nMode);
    h[CB_INTERVAL] = 0x11;
    // Bit 0 stands for channel 1. The mask 0xBF leaves only bit 6 clear, so channel 7 alone gets
    // the off value 0x88.
    for (int ch = 0; ch < 8; ++ch)
        h[CB_CHANNEL + ch] = (byChannelBits >> ch) & 1 ? 0x08 : 0x88;
    std::copy(kTime, kTime + 6, h.begin() + CB_CLOCK);
    return h;
}

// The two 0x99 bytes make this a start record; the same 16 bytes all zero are taken as none.
std::vector<uint8_t> StartRecord(int nMode, int nInterval, const uint8_t* t)
{
    std::vector<uint8_t> r(16, 0);
    r[0] = r[1] = 0x99;
    r[TR_MODE] = uint8_t(nMode);
    r[TR_INTERVAL] = uint8_t(nInterval);
    std::copy(t, t + 6, r.begin() + TR_TIME);
    return r;
}

// nFlag is indexed by channel number, so entry 0 is unused. A 1 means stored, 2 read but not
// stored, 0 takes no word.
struct ChannelCase { const char* pszName; int nModel, nMode; uint8_t byOn; int nFlag[9]; };

TEST(MemoryStream, ChannelsOfTheHeader)
{
    const ChannelCase cases[] = {
        {"KV7A, channels 1 and 3", 0x0A, 0x00, 0x05, {0, 1, 0, 1, 0, 0, 0, 0, 0}},
        {"KV5A all channels: 7 is read, not stored", 0x0D, 0x00, 0xBF, {0, 1, 1, 1, 1, 1, 1, 2, 1}},
        {"KV5C large memory, all channels", 0x2F, 0x00, 0x81, {0, 1, 0, 0, 0, 0, 0, 2, 1}},
        {"KV5A four channels: 7 as its byte says", 0x0D, 0x40, 0x8F, {0, 1, 1, 1, 1, 0, 0, 0, 1}},
        {"KV2 never reads channel 7", 0x1D, 0x00, 0x87, {0, 1, 1, 1, 0, 0, 0, 0, 1}},
        {"KV7C with channel 7 on", 0x0C, 0x00, 0x40, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const ChannelCase& c : cases) {
        const auto h = Header(c.nModel, c.nMode, c.byOn);
        const auto r = StartRecord(c.nMode, 0x10, kTime);
        const CStreamLayout l = StreamLayoutOf(h.data(), r.data(), Seconds(kTime));
        for (int ch = 1; ch <= 8; ++ch)
            EXPECT_EQ(l.nChannel[ch], c.nFlag[ch]) << c.pszName << ", channel " << ch;
    }
}

TEST(MemoryStream, TimesAndIntervalOfTheStart)
{
    // The header's interval 0x11 means 2 seconds, unlike the 0x3D of the first start record, so
    // the period shows which of the two was used.
    const auto h = Header(0x0A, 0x00, 0x01);
    {
        // Logger clock 5 minutes behind the PC: every time 300 s later.
        const auto r = StartRecord(0x00, 0x3D, kMark30);
        const CStreamLayout l = StreamLayoutOf(h.data(), r.data(), Seconds(kTime) + 300);
        EXPECT_TRUE(l.bStartRecord);
        EXPECT_EQ(l.nClockError, 0);
        EXPECT_EQ(l.nStartError, 0);
        EXPECT_EQ(l.nClockOffset, 300);
        // The offset is added to the start record's time as well: 12:30:00 becomes 12:35:00.
        EXPECT_EQ(l.nFirstTime, Seconds(kMark30) + 300);
        EXPECT_EQ(l.nPeriodSeconds, 1);  // 1/8 s
        EXPECT_EQ(l.nDivider, 8);
        EXPECT_EQ(l.extent.nDataEnd, 128u + 0x20);
    }
    {
        // No start record: the header's mode and interval, 1996-01-01, and
        // the address's low byte does not count.
        std::vector<uint8_t> r(16, 0);
        const CStreamLayout l = StreamLayoutOf(h.data(), r.data(), Seconds(kTime));
        EXPECT_FALSE(l.bStartRecord);
        EXPECT_EQ(l.byStart[TR_INTERVAL], 0x11);
        // A missing start record is not an error; the layout falls back to defaults instead.
        EXPECT_EQ(l.nStartError, 0);
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(l.nFirstTime).toString(Qt::ISODate).toStdString(), "1996-01-01T00:00:00");
        EXPECT_EQ(l.nPeriodSeconds, 2);
        // Without the low byte 0x40 the end drops from 160 to 128 words. That is already a page
        // boundary, so the page end is the same and no fill follows.
        EXPECT_EQ(l.extent.nDataEnd, 128u);
        EXPECT_EQ(l.extent.nPageEnd, 128u);
    }
    {
        auto hBad = h;
        hBad[CB_CLOCK + 4] = 0x00;  // month 0
        const auto r = StartRecord(0x00, 0x10, kBadTime);
        const CStreamLayout l = StreamLayoutOf(hBad.data(), r.data(), Seconds(kTime));
        // Both times are checked in the same call: a bad header clock does not keep the bad start
        // time from being reported, and each has its own code.
        EXPECT_EQ(l.nClockError, 2);
        EXPECT_EQ(l.nStartError, 4);
    }
}

}  // namespace
