// The emulated logger seen from the PC's side of the line, byte by byte on a
// virtual clock: status read, data request and its stream, condition write
// and the recording that follows, erase, monitor sample, streaming.
#include "sim/sim_pc.h"

#include <gtest/gtest.h>

namespace {

// Plays the PC's part towards the emulated logger, byte by byte on a virtual clock, and checks
// replies, memory and timing. CSimPc sends the frames and collects the replies; the helpers here
// decode times and words and split a read-out into points and time marks. Expected samples come
// from the logger's own SampleValue, so a wrong place or order in the stream shows up as a
// mismatch. Most tests open the port, read the status block and use it as the base for the next
// frame. Tests with fault options check what is lost and what works again after a reopen.
const int kRecord = CB_START_RECORD;

// Records a failure if the six bytes are no valid time, but still returns, so the checks of the
// caller go on with an invalid date.
QDateTime Group(const uint8_t* p)
{
    QDateTime t;
    EXPECT_EQ(DecodeTimeGroup(p, &t), 0);
    return t;
}

// Low byte first. The caller must make sure that at + 1 lies inside the vector.
int Word(const std::vector<uint8_t>& v, size_t at)
{
    return v[at] | (v[at + 1] << 8);
}

// Walks a read-out stream as the PC does: start record, then at each point
// boundary either a time mark (word 0x9999) or one word per channel.
struct CParsedStream {
    // One entry a point, holding one word for each recorded channel in recording order.
    std::vector<std::vector<int>> points;
    std::vector<int> markBefore;           // point index each mark precedes
    // The six time bytes of each mark, at the same index as in markBefore.
    std::vector<std::vector<uint8_t>> markGroup;
};

// The stream starts at memory address 0, so an address from the header serves directly as
// dwDataEnd. It keeps the fill bytes up to the page end from being read as points. The vector must
// reach at least that far.
CParsedStream ParseStream(const std::vector<uint8_t>& s, uint32_t dwDataEnd, int nWords)
{
    CParsedStream p;
    size_t at = 16;
    while (at < dwDataEnd) {
        // Looked for only at a point boundary; inside a point the same word would be taken as a
        // value.
        if (Word(s, at) == 0x9999) {
            p.markBefore.push_back(int(p.points.size()));
            // A mark takes 16 bytes like the start record and has its time at bytes 4 to 9.
            p.markGroup.emplace_back(s.begin() + at + 4, s.begin() + at + 10);
            at += 16;
            continue;
        }
        std::vector<int> pt;
        for (int i = 0; i < nWords; ++i, at += 2)
            pt.push_back(Word(s, at));
        p.points.push_back(pt);
    }
    return p;
}

// RecordChannels fills the array and returns how many entries count. Two bytes times that number
// is the size of a point.
std::vector<int> Channels(CSimLogger& logger)
{
    int n[8] = {};
    int c = logger.RecordChannels(n);
    return std::vector<int>(n, n + c);
}

}  // namespace

// --- Status read -----------------------------------------------------------

struct CModelCase {
    const char* pszOptions;
    uint8_t byModel;
    uint8_t byMode;
    // Channels that get a word in each point. This can differ from byChannel: the KV5A stores 0x88
    // for channel 7 and still records it.
    std::vector<int> recorded;
    uint8_t byChannel[8];
};

class SimStatusRead : public ::testing::TestWithParam<CModelCase> {};

TEST_P(SimStatusRead, BlockDescribesTheRecording)
{
    const CModelCase& c = GetParam();
    CSimPc pc(QString::fromLatin1(c.pszOptions));
    // Options that were not understood would leave another logger than the case describes, so the
    // test stops here.
    ASSERT_TRUE(pc.m_bParsed) << pc.m_strError.toStdString();
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);

    EXPECT_EQ(r[CB_MODEL], c.byModel);
    EXPECT_EQ(r[CB_DEVICE], 1);
    EXPECT_EQ(r[CB_MODE], c.byMode);
    EXPECT_EQ(r[CB_INTERVAL], 0x10);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(r[CB_CHANNEL + ch], c.byChannel[ch]) << "channel " << ch + 1;
    EXPECT_EQ(Channels(pc.Logger()), c.recorded);

    // 300 points of one word per recorded channel after the start record.
    EXPECT_EQ(r[CB_ADDR_HIGH], 0x99);  // small memory: byte 1 carries no address
    // With 8 channels this is 16 + 300 × 16 = 4816, with the KV2's four channels 16 + 300 × 8 =
    // 2416.
    EXPECT_EQ(HeaderAddress(r), 16u + 300u * 2u * uint32_t(c.recorded.size()));

    // Start record: the recording's mode and interval, the first point's time.
    const uint8_t* pRec = r.data() + CB_START_RECORD;
    EXPECT_EQ(pRec[0], 0x99);
    EXPECT_EQ(pRec[1], 0x99);
    EXPECT_EQ(pRec[TR_MODE], c.byMode);
    EXPECT_EQ(pRec[TR_INTERVAL], 0x10);
    EXPECT_EQ(pRec[TR_STATUS], 0x01);
    const QDateTime tFirst = Group(pRec + TR_TIME);
    const QDateTime tClock = Group(r.data() + CB_CLOCK);
    // At one point a second, point 299 lies 299 s after the first. The status read itself takes
    // time, hence the tolerance of 2 s.
    const qint64 nSinceLast = tFirst.addSecs(299).secsTo(tClock);
    EXPECT_GE(nSinceLast, 0);
    EXPECT_LE(nSinceLast, 2);

    // Bytes 48 on are the memory after the start record: point 0.
    EXPECT_EQ(Word(r, 48), pc.Logger().SampleValue(c.recorded[0], 0));
    EXPECT_EQ(Word(r, 50), pc.Logger().SampleValue(c.recorded[1], 0));
}

INSTANTIATE_TEST_SUITE_P(
    Models, SimStatusRead,
    ::testing::Values(
        CModelCase{"KV7A", 0x0A, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 8, 8, 8, 8}},
        CModelCase{"KV7B", 0x0B, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 0, 0, 0, 0}},
        CModelCase{"KV7C", 0x0C, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // The 6-channel family records channel 7 in all-channel mode.
        CModelCase{"KV5A", 0x0D, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 8, 8, 0x88, 8}},
        CModelCase{"KV5B", 0x0E, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 0, 0, 0x80, 8}},
        CModelCase{"KV5C", 0x0F, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0x80, 8}},
        CModelCase{"KV2", 0x1D, 0x60, {1, 2, 3, 8}, {8, 8, 8, 0x88, 0x88, 0x88, 0x80, 8}},
        CModelCase{"KV7A,channels=1+3", 0x0A, 0x20, {1, 3}, {8, 0x88, 8, 0x88, 0x88, 0x88, 0x88, 0x88}},
        // Four-channel mode: channel 7 is not measured.
        CModelCase{"KV5A,mode=0x60,channels=1+2+5+8", 0x0D, 0x60, {1, 2, 5, 8},
                   {8, 8, 0x88, 0x88, 8, 0x88, 0x88, 8}},
        CModelCase{"modelbyte=0x1B", 0x1B, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 0, 0, 0, 0}}));

TEST(SimStatus, LoggerClockRunsAtItsOffsetFromThePc)
{
    struct { const char* psz; int nOffset; } cases[] = {{"KV7A", 0}, {"KV7A,clock=-300", -300}, {"KV7A,clock=7200", 7200}};
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        ASSERT_TRUE(pc.Open());
        // Long enough that a logger clock standing still would miss the tolerance of 2 s.
        pc.Clock().Pause(90000);
        std::vector<uint8_t> r = pc.StatusRead();
        ASSERT_EQ(r.size(), 256u);
        const qint64 nDiff = pc.Clock().Now().secsTo(Group(r.data() + CB_CLOCK));
        EXPECT_LE(std::abs(nDiff - c.nOffset), 2) << c.psz;
    }
}

TEST(SimStatus, LargeMemoryUsesByteOneForTheAddress)
{
    CSimPc pc(QStringLiteral("KV7A,large=1,points=5000"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    // The large memory also changes the model byte: 0x2A here, 0x0A for the same model with small
    // memory.
    EXPECT_EQ(r[CB_MODEL], 0x2A);
    // 16 + 5000 × 16 = 0x13890.
    EXPECT_EQ(r[CB_ADDR_HIGH], 0x01);
    EXPECT_EQ(r[CB_ADDR_MID], 0x38);
    EXPECT_EQ(r[CB_ADDR_LOW], 0x90);
}

TEST(SimStatus, EmptyMemoryHasNoStartRecord)
{
    CSimPc pc(QStringLiteral("KV5B,empty=1"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(HeaderAddress(r), 0u);
    EXPECT_NE(r[CB_START_RECORD], 0x99);
    // The mask includes 0x01 for recording and 0x08 for memory full; neither may be set without a
    // recording.
    EXPECT_EQ(r[kRecord + TR_STATUS] & 0x0B, 0);
}

// --- Data request and stream ---------------------------------------------

TEST(SimDataRequest, ServesThePagesAskedForThenFallsSilent)
{
    struct { const char* psz; uint8_t byFill; } cases[] = {
        {"KV5A,points=20", 0xFF}, {"KV5A,points=20,fill=00", 0x00}, {"KV5A,points=20,fill=9999", 0x99}};
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        ASSERT_TRUE(pc.Open());
        int nPages = -1;
        std::vector<uint8_t> h = pc.DataRequest(&nPages);
        ASSERT_EQ(h.size(), 32u);
        // 16 + 20 points × 8 words (channel 7 is measured too) = 336 bytes:
        // two pages.
        ASSERT_EQ(HeaderAddress(h), 336u);
        ASSERT_EQ(nPages, 2);
        std::vector<uint8_t> s = pc.Clock(512);
        ASSERT_EQ(s.size(), 512u) << c.psz;
        // The line must stay silent once the pages are served, or the PC would take stray bytes
        // for the next reply.
        uint8_t byNone = 0;
        EXPECT_FALSE(pc.Exchange(0x00, byNone)) << "a byte beyond the pages asked for";

        EXPECT_EQ(s[0], 0x99);
        EXPECT_EQ(s[TR_MODE], h[CB_MODE]);
        EXPECT_EQ(s[TR_INTERVAL], 0x10);
        CParsedStream p = ParseStream(s, 336, 8);
        ASSERT_EQ(p.points.size(), 20u);
        EXPECT_TRUE(p.markBefore.empty());
        for (int k = 0; k < 20; ++k)
            for (int ch = 1; ch <= 8; ++ch)
                ASSERT_EQ(p.points[k][ch - 1], pc.Logger().SampleValue(ch, k)) << k << " " << ch;
        // Bytes 336 to 511 belong to the second page but hold no data, so they carry the fill
        // pattern of the case.
        for (size_t at = 336; at < 512; ++at)
            ASSERT_EQ(s[at], c.byFill) << c.psz << " at " << at;
    }
}

TEST(SimDataRequest, FullSmallMemoryReportsAddressZeroAndSendsAllOfIt)
{
    CSimPc pc(QStringLiteral("KV7A,wrapped=1"));
    ASSERT_TRUE(pc.Open());
    int nPages = -1;
    std::vector<uint8_t> h = pc.DataRequest(&nPages);
    ASSERT_EQ(h.size(), 32u);
    // A full small memory ends at 0x10000, which two address bytes cannot hold. The header
    // therefore shows 0, as an empty memory does; the start record tells them apart.
    EXPECT_EQ(HeaderAddress(h), 0u);
    EXPECT_EQ(nPages, 0);
    std::vector<uint8_t> s = pc.Clock(65536);
    ASSERT_EQ(s.size(), 65536u);
    uint8_t by = 0;
    EXPECT_FALSE(pc.Exchange(0x00, by));
    EXPECT_EQ(s[0], 0x99);
    EXPECT_EQ(s[TR_STATUS], 0x01 | 0x08);  // recording, memory full
    // (65536 - 16) / 16 = 4095 points, so the last one has index 4094 and its channel 8 fills the
    // last two bytes.
    EXPECT_EQ(pc.Logger().PointCount(), 4095);
    EXPECT_EQ(Word(s, 65534), pc.Logger().SampleValue(8, 4094));
    EXPECT_FALSE(pc.Logger().IsMeasuring());
}

TEST(SimDataRequest, FullLargeMemoryIsAskedForAsPageCountZero)
{
    CSimPc pc(QStringLiteral("KV7A,large=1,wrapped=1"));
    ASSERT_TRUE(pc.Open());
    int nPages = -1;
    std::vector<uint8_t> h = pc.DataRequest(&nPages);
    // Unlike the small memory, the large one has an address byte for the full size, so the end
    // shows as 0x80000 and not as 0.
    EXPECT_EQ(HeaderAddress(h), 0x80000u);
    EXPECT_EQ(h[CB_ADDR_HIGH], 0x08);
    EXPECT_EQ(nPages, 0);
    // The page count of 0 says nothing about the length, so the capacity is given here.
    std::vector<uint8_t> s = pc.Clock(0x80000);
    ASSERT_EQ(s.size(), 0x80000u);
    EXPECT_EQ(pc.Logger().PointCount(), 32767);
    EXPECT_EQ(Word(s, 0x80000 - 2), pc.Logger().SampleValue(8, 32766));
}

TEST(SimDataRequest, TimeMarksJumpTheTimeBase)
{
    CSimPc pc(QStringLiteral("KV7A,channels=1,points=300,marks=100,markgap=60"));
    ASSERT_TRUE(pc.Open());
    int nPages = 0;
    std::vector<uint8_t> h = pc.DataRequest(&nPages);
    const uint32_t dwAddress = HeaderAddress(h);
    // 300 one-word points, the start record and two marks of 16 bytes: 648. There is no mark
    // before point 0 and none after the last one.
    ASSERT_EQ(dwAddress, 16u + 300u * 2u + 2u * 16u);
    std::vector<uint8_t> s = pc.Clock(size_t(nPages) * 256);
    ASSERT_EQ(s.size(), size_t(nPages) * 256);
    CParsedStream p = ParseStream(s, dwAddress, 1);
    ASSERT_EQ(p.points.size(), 300u);
    ASSERT_EQ(p.markBefore, (std::vector<int>{100, 200}));
    const QDateTime tStart = Group(s.data() + TR_TIME);
    // 100 points of 1 s and one gap of 60 s make 160 s. The second mark comes after 200 points and
    // two gaps, at 320 s.
    EXPECT_EQ(tStart.secsTo(Group(p.markGroup[0].data())), 100 + 60);
    EXPECT_EQ(tStart.secsTo(Group(p.markGroup[1].data())), 200 + 120);
    EXPECT_EQ(p.points[100][0], pc.Logger().SampleValue(1, 100));
    EXPECT_EQ(p.points[299][0], pc.Logger().SampleValue(1, 299));
    // The recording ended just before the request.
    EXPECT_LE(tStart.addSecs(299 + 120).secsTo(Group(h.data() + CB_CLOCK)), 2);
}

TEST(SimDataRequest, MarksAtGivenPointsAndABadMark)
{
    // "badmark" spoils the mark with that number, counted from 1. Without given places the mark
    // falls in the middle, before point 10 of 20.
    struct { const char* psz; std::vector<int> marks; std::vector<int> bad; } cases[] = {
        {"KV7A,channels=2,points=20,markat=7+9", {7, 9}, {0, 0}},
        {"KV7A,channels=2,points=20,markat=7+9,badmark=1", {7, 9}, {1, 0}},
        {"KV7A,channels=2,points=20,badmark=1", {10}, {1}},
    };
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        ASSERT_TRUE(pc.Open());
        int nPages = 0;
        std::vector<uint8_t> h = pc.DataRequest(&nPages);
        std::vector<uint8_t> s = pc.Clock(size_t(nPages) * 256);
        CParsedStream p = ParseStream(s, HeaderAddress(h), 1);
        EXPECT_EQ(p.points.size(), 20u) << c.psz;
        EXPECT_EQ(p.markBefore, c.marks) << c.psz;
        // The bad mark still counts as a mark and takes its 16 bytes; only its time does not
        // decode. Points after it must be found as usual.
        for (size_t i = 0; i < p.markGroup.size() && i < c.bad.size(); ++i)
            EXPECT_EQ(DecodeTimeGroup(p.markGroup[i].data(), nullptr) != 0, c.bad[i] != 0) << c.psz << " mark " << i;
    }
}

TEST(SimDataRequest, StartRecordOnlyGivesAddressSixteen)
{
    CSimPc pc(QStringLiteral("KV7A,points=0"));
    ASSERT_TRUE(pc.Open());
    int nPages = 0;
    std::vector<uint8_t> h = pc.DataRequest(&nPages);
    // Address 16 means a recording without points yet, while an erased logger reports 0. One page
    // is still sent.
    EXPECT_EQ(HeaderAddress(h), 16u);
    EXPECT_EQ(nPages, 1);
    std::vector<uint8_t> s = pc.Clock(256);
    ASSERT_EQ(s.size(), 256u);
    EXPECT_EQ(s[0], 0x99);
    EXPECT_EQ(s[16], 0xFF);
}

// --- Condition write, measuring, erase -------------------------------------

namespace {

// A condition block as a dialog would hand it back: device 7, four channels,
// 2 s interval, clock 2024-06-01 12:00:00.
std::vector<uint8_t> FourChannelConditions(std::vector<uint8_t> b)
{
    // Works on its own copy, so the caller's block stays as it was and can be compared later.
    b[CB_DEVICE] = 7;
    b[CB_MODE] = 0x60;
    b[CB_INTERVAL] = 0x11;
    for (int ch = 0; ch < 8; ++ch)
        b[CB_CHANNEL + ch] = ch < 4 ? 0x08 : 0x88;
    // Mode 0x60 has no start time, so its six bytes are cleared; StartTimeDelaysTheFirstPoint sets
    // mode 0x70 and fills them.
    std::memset(b.data() + CB_START_TIME, 0, 6);
    EncodeTimeGroup(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0)), b.data() + CB_CLOCK);
    return b;
}

}  // namespace

TEST(SimConditionWrite, StoresConditionsSetsClockAndRecordsAsTimeGoesOn)
{
    CSimPc pc(QStringLiteral("KV7A"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> cond = FourChannelConditions(pc.StatusRead());
    std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
    std::vector<uint8_t> reply = pc.Send(frame.data(), 32);
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_EQ(reply, frame);  // echoed
    // Saved now because the next send overwrites it. The recording is timed from this moment.
    const uint32_t dwWritten = pc.m_dwSentTick;

    pc.Clock().Pause(20000);
    const uint32_t dwElapsed = pc.Clock().Elapsed(dwWritten);
    const int nPoints = pc.Logger().PointCount();
    // The first point is taken at the write itself and one more follows every 2 s: 20 s give 1 +
    // 10 = 11. The count must be read before the status read, which lets time pass.
    EXPECT_EQ(nPoints, 1 + int(dwElapsed / 2000));
    EXPECT_EQ(Channels(pc.Logger()), (std::vector<int>{1, 2, 3, 4}));
    for (int k = 0; k < nPoints; ++k)
        for (int i = 0; i < 4; ++i) {
            // Four words make 8 bytes a point: point 2, channel 2 lies at 16 + 16 + 2 = 34.
            const uint32_t at = 16 + uint32_t(k) * 8 + uint32_t(i) * 2;
            ASSERT_EQ(pc.Logger().MemoryByte(at) | (pc.Logger().MemoryByte(at + 1) << 8),
                      pc.Logger().SampleValue(i + 1, k));
        }

    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    for (int i = CB_DEVICE; i < 16; ++i)
        EXPECT_EQ(r[i], cond[i]) << i;
    for (int i = CB_TRIGGER_LOW; i < CB_CLOCK; ++i)
        EXPECT_EQ(r[i], cond[i]) << i;
    const QDateTime tSet(QDate(2024, 6, 1), QTime(12, 0, 0));
    EXPECT_EQ(Group(r.data() + kRecord + TR_TIME), tSet);
    EXPECT_EQ(r[kRecord + TR_MODE], 0x60);
    EXPECT_EQ(r[kRecord + TR_INTERVAL], 0x11);
    const qint64 nClock = tSet.secsTo(Group(r.data() + CB_CLOCK));
    EXPECT_GE(nClock, 20);
    EXPECT_LE(nClock, 22);
    // Only a lower limit, because another point may be recorded while the block is being read.
    EXPECT_GE(HeaderAddress(r), 16u + 8u * uint32_t(nPoints));
}

TEST(SimConditionWrite, StartTimeDelaysTheFirstPoint)
{
    CSimPc pc(QStringLiteral("KV7B"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> cond = FourChannelConditions(pc.StatusRead());
    cond[CB_MODE] = 0x70;  // start time set
    EncodeTimeGroup(QDateTime(QDate(2024, 6, 1), QTime(12, 1, 0)), cond.data() + CB_START_TIME);
    std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
    ASSERT_EQ(pc.Send(frame.data(), 32).size(), 32u);
    const uint32_t dwWritten = pc.m_dwSentTick;

    // The start record is written at once, although no point follows until the start time.
    EXPECT_EQ(pc.Logger().UsedBytes(), 16u);
    // The start time is one minute after the clock time in the same frame. One millisecond before
    // it there is no point, at 60000 ms there is the first.
    pc.Clock().WaitUntil(dwWritten, 59999);
    EXPECT_EQ(pc.Logger().PointCount(), 0);
    pc.Clock().WaitUntil(dwWritten, 60000);
    EXPECT_EQ(pc.Logger().PointCount(), 1);
    std::vector<uint8_t> r = pc.StatusRead();
    // The start record carries the time of the first point, not that of the write.
    EXPECT_EQ(Group(r.data() + kRecord + TR_TIME), QDateTime(QDate(2024, 6, 1), QTime(12, 1, 0)));
}

TEST(SimConditionWrite, ChannelsFollowModelAndMode)
{
    // byStored4 is the byte for channel 4 as it is read back. On the KV2 the logger turns the 0x08
    // sent into 0x88.
    struct { const char* psz; uint8_t byMode; uint8_t ch[8]; std::vector<int> recorded; uint8_t byStored4; } cases[] = {
        // All-channel mode on the 6-channel family: channel 7 measured though off.
        {"KV5A", 0x20, {8, 8, 8, 8, 8, 8, 0x88, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 0x08},
        {"KV5A", 0x60, {8, 8, 8, 0x88, 0x88, 0x88, 0x88, 8}, {1, 2, 3, 8}, 0x88},
        // Four-channel mode keeps to four even when more bytes say on.
        {"KV7A", 0x60, {8, 8, 8, 8, 8, 8, 8, 8}, {1, 2, 3, 4}, 0x08},
        // The KV2 has no channels 4..7, whatever the bytes say.
        {"KV2", 0x60, {8, 8, 8, 8, 8, 8, 8, 8}, {1, 2, 3, 8}, 0x88},
    };
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        ASSERT_TRUE(pc.Open());
        std::vector<uint8_t> cond = pc.StatusRead();
        cond[CB_MODE] = c.byMode;
        std::memcpy(cond.data() + CB_CHANNEL, c.ch, 8);
        std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
        ASSERT_EQ(pc.Send(frame.data(), 32).size(), 32u);
        EXPECT_EQ(Channels(pc.Logger()), c.recorded) << c.psz << " mode " << int(c.byMode);
        std::vector<uint8_t> r = pc.StatusRead();
        EXPECT_EQ(r[CB_CHANNEL + 3], c.byStored4) << c.psz;
        // Checks that the data is a whole number of points without knowing how many: with four
        // channels a point has 8 bytes, so the address must be a multiple of 8.
        EXPECT_EQ(HeaderAddress(r) % (2 * c.recorded.size()), 16 % (2 * c.recorded.size()));
    }
}

TEST(SimConditionWrite, FrameWithoutItsMiddleSyncIsIgnored)
{
    CSimPc pc(QStringLiteral("KV7A"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> before = pc.StatusRead();
    std::vector<uint8_t> frame = CSimPc::WriteFrame(FourChannelConditions(before).data());
    frame[16] = frame[17] = 0x00;
    // The echo still comes in full, so a complete echo does not prove that the conditions were
    // taken.
    EXPECT_EQ(pc.Send(frame.data(), 32).size(), 32u);
    std::vector<uint8_t> after = pc.StatusRead();
    EXPECT_EQ(after[CB_DEVICE], before[CB_DEVICE]);
    EXPECT_EQ(HeaderAddress(after), HeaderAddress(before));
}

TEST(SimErase, ClearsTheRecordingAndStopsMeasuring)
{
    CSimPc pc(QStringLiteral("KV7A,points=50,live=1"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> before = pc.StatusRead();
    ASSERT_GT(pc.Logger().PointCount(), 50);  // the recording went on growing
    // The erase frame carries the model byte, hence the status read before it.
    std::vector<uint8_t> frame = CSimPc::EraseFrame(before[CB_MODEL]);
    std::vector<uint8_t> reply = pc.Send(frame.data(), 16);
    EXPECT_EQ(reply, frame);
    // Time in which a logger still measuring would add points, so the count of 0 below also shows
    // that it stopped.
    pc.Clock().Pause(10000);
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(HeaderAddress(r), 0u);
    EXPECT_NE(r[CB_START_RECORD], 0x99);
    EXPECT_EQ(r[kRecord + TR_STATUS], 0);
    EXPECT_EQ(pc.Logger().PointCount(), 0);
    for (int i = CB_DEVICE; i < 16; ++i)
        EXPECT_EQ(r[i], before[i]) << "conditions stay " << i;
}

// --- Monitor -----------------------------------------------------------------

TEST(SimMonitor, ReplyCarriesEightChannelValues)
{
    struct { const char* psz; int nPlace[8]; } cases[] = {
        // Channel whose value travels at each place (0 = none).
        {"KV7B", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"KV5C", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"KV2", {0, 0, 0, 1, 2, 3, 0, 8}},
    };
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        ASSERT_TRUE(pc.Open());
        std::vector<uint8_t> block = pc.StatusRead();
        // Two requests in a row: each one answers with the next sample, so n is also the sample
        // number.
        for (int n = 0; n < 2; ++n) {
            std::vector<uint8_t> frame = CSimPc::MonitorFrame(block.data());
            std::vector<uint8_t> r = pc.Send(frame.data(), 32);
            ASSERT_EQ(r.size(), 32u);
            for (int i = 2; i < 16; ++i)
                EXPECT_EQ(r[i], frame[i]);
            // Place i is the word at 16 + 2 × i; an unused place must be 0. For the KV2, place 4
            // at byte 22 holds channel 1.
            for (int i = 0; i < 8; ++i) {
                const int nExpected = c.nPlace[i] ? pc.Logger().SampleValue(c.nPlace[i], n) : 0;
                EXPECT_EQ(Word(r, 16 + 2 * i), nExpected) << c.psz << " sample " << n << " place " << i + 1;
            }
        }
    }
}

TEST(SimMonitor, BrokenSensorsAndBusyMark)
{
    CSimPc pc(QStringLiteral("KV7A,open=2,short=3,busy=1"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> block = pc.StatusRead();
    std::vector<uint8_t> frame = CSimPc::MonitorFrame(block.data());
    std::vector<uint8_t> r = pc.Send(frame.data(), 32);
    ASSERT_EQ(r.size(), 32u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Word(r, 16 + 2 * i), 0x9999);
    r = pc.Send(frame.data(), 32);
    ASSERT_EQ(r.size(), 32u);
    // Sample 1, not 0: the busy reply used up the first sample number.
    EXPECT_EQ(Word(r, 16), pc.Logger().SampleValue(1, 1));
    // The high byte of channel 2, whose word starts at 18. 0x80 marks the low end of the signed
    // 16-bit range and 0x7F, for channel 3, the high end.
    EXPECT_EQ(r[19], 0x80);  // channel 2 open
    EXPECT_EQ(r[21], 0x7F);  // channel 3 short
}

TEST(SimSamples, ValuesStayInsideTheirSensorsRange)
{
    // Channel 1 of every model, with a few probe codes: inside the ranges the
    // PC's range check applies to a first monitor point.
    struct { const char* psz; int nLow, nHigh; } cases[] = {
        {"KV7A", -3400, 7000}, {"KV7C", 0, 13000}, {"KV5A", -2700, 13700}, {"KV2", -2700, 13700},
        {"modelbyte=0x1F", 0, 6500},
    };
    for (auto& c : cases) {
        CSimPc pc(QString::fromLatin1(c.psz));
        for (int k = 0; k < 64; ++k) {
            // SampleValue gives the 16 bits as they are sent; the cast brings back the sign of
            // values below zero.
            const int v = int16_t(pc.Logger().SampleValue(1, k));
            EXPECT_GE(v, c.nLow) << c.psz;
            EXPECT_LE(v, c.nHigh) << c.psz;
        }
    }
    // A KV-SN03 probe reads below zero.
    CSimPc pc(QStringLiteral("KV7A"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> cond = pc.StatusRead();
    // Writing another probe code to channel 1 must change the range of its samples.
    cond[CB_CHANNEL] = 0x03;
    std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
    ASSERT_EQ(pc.Send(frame.data(), 32).size(), 32u);
    for (int k = 0; k < 64; ++k) {
        const int v = int16_t(pc.Logger().SampleValue(1, k));
        EXPECT_LT(v, -1500);
        EXPECT_GT(v, -8400);
    }
}

// --- Streaming -------------------------------------------------------------

TEST(SimStream, RestOfARequestComesWithoutClockBytes)
{
    CSimPc streaming(QStringLiteral("KV7A,points=20,stream=1"));
    CSimPc clocked(QStringLiteral("KV7A,points=20"));
    ASSERT_TRUE(streaming.Open());
    ASSERT_TRUE(clocked.Open());

    std::vector<uint8_t> r = streaming.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    // A streaming logger sets the top bit of the interval byte: 0x10 becomes 0x90.
    EXPECT_EQ(r[CB_INTERVAL], 0x90);
    EXPECT_EQ(streaming.Driver().BytesWritten(), 33u);  // frame and one pad byte
    std::vector<uint8_t> rc = clocked.StatusRead();
    // Only the part from byte 32 on can be equal, as the interval byte before it differs.
    EXPECT_TRUE(std::equal(r.begin() + 32, r.end(), rc.begin() + 32));

    streaming.Close();
    ASSERT_TRUE(streaming.Open());
    // The count runs on over a reopen, so only the difference tells what this request needed.
    const uint64_t qwBefore = streaming.Driver().BytesWritten();
    int nPages = 0;
    std::vector<uint8_t> h = streaming.DataRequest(&nPages);
    ASSERT_EQ(nPages, 2);
    // Clock bytes sent anyway get no reply of their own.
    uint32_t dw = 0;
    streaming.Driver().Write(0x00, dw);
    streaming.Driver().Write(0x00, dw);
    // Only receives and sends no clock bytes. The total below confirms it: 32 request bytes and
    // the two extra ones make 34.
    std::vector<uint8_t> s = streaming.Clock(512, 1);
    ASSERT_EQ(s.size(), 512u);
    uint8_t by = 0;
    EXPECT_FALSE(streaming.Receive(by));
    EXPECT_EQ(streaming.Driver().BytesWritten() - qwBefore, 34u);

    int nPagesClocked = 0;
    clocked.DataRequest(&nPagesClocked);
    // Streaming changes how the bytes are fetched, not what they are, fill bytes included.
    EXPECT_EQ(s, clocked.Clock(512));
}

// --- Faults --------------------------------------------------------------

TEST(SimFaults, SilenceFromAGivenByte)
{
    // The count starts again with each open, so the second status read also ends after 40 bytes.
    // With faults=1 the fault strikes only once.
    CSimPc every(QStringLiteral("KV7A,silent=40"));
    ASSERT_TRUE(every.Open());
    EXPECT_EQ(every.StatusRead().size(), 40u);
    every.Close();
    ASSERT_TRUE(every.Open());
    EXPECT_EQ(every.StatusRead().size(), 40u);

    CSimPc once(QStringLiteral("KV7A,silent=40,faults=1"));
    ASSERT_TRUE(once.Open());
    EXPECT_EQ(once.StatusRead().size(), 40u);
    once.Close();
    ASSERT_TRUE(once.Open());
    EXPECT_EQ(once.StatusRead().size(), 256u);

    CSimPc mem(QStringLiteral("KV7A,points=20,silentmem=100"));
    ASSERT_TRUE(mem.Open());
    int nPages = 0;
    EXPECT_EQ(mem.DataRequest(&nPages).size(), 32u);
    // "silentmem" counts bytes of the stream alone, so the 32 header bytes before it come through.
    EXPECT_EQ(mem.Clock(size_t(nPages) * 256).size(), 100u);
}

TEST(SimFaults, LateReply)
{
    CSimPc pc(QStringLiteral("KV7A,late=3500"));
    ASSERT_TRUE(pc.Open());
    const uint8_t frame[6] = {0x99, 0x99, 0x33, 0x33, 0, 0};
    // Five replies arrive after the normal 2 ms. The sixth is the late one, and 3500 + 2 = 3502 ms
    // is still within the time that CSimPc waits.
    std::vector<uint8_t> r = pc.Send(frame, 5);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(pc.m_dwReplyTick - pc.m_dwSentTick, 2u);
    uint8_t by = 0;
    ASSERT_TRUE(pc.Exchange(0x00, by));
    EXPECT_EQ(pc.m_dwReplyTick - pc.m_dwSentTick, 3502u);
    pc.Close();
    ASSERT_TRUE(pc.Open());
    EXPECT_EQ(pc.StatusRead().size(), 256u);  // late, not lost

    CSimPc tooLate(QStringLiteral("KV7A,late=4500,faults=1"));
    ASSERT_TRUE(tooLate.Open());
    // 4500 ms is longer than the wait, so the read ends with the five replies received before.
    EXPECT_EQ(tooLate.StatusRead().size(), 5u);
    tooLate.Close();
    ASSERT_TRUE(tooLate.Open());
    std::vector<uint8_t> clean = tooLate.StatusRead();
    ASSERT_EQ(clean.size(), 256u);
    EXPECT_EQ(clean[CB_MODEL], 0x0A);  // the late byte did not turn up in between
}

TEST(SimFaults, GarbageWaitsAfterEveryOpen)
{
    CSimPc pc(QStringLiteral("KV7A,garbage=3"));
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(pc.Open());  // includes the purge
        // Stray bytes appear at each open, after the purge, so only reading them away gets rid of
        // them.
        EXPECT_EQ(pc.Discard(), 3);
        std::vector<uint8_t> r = pc.StatusRead();
        ASSERT_EQ(r.size(), 256u);
        EXPECT_EQ(r[CB_MODEL], 0x0A);
        pc.Close();
    }
    // Not discarded, the stray bytes take the place of the first replies.
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    // Three stray bytes shift the replies by three places, so the model byte is not where it
    // belongs.
    EXPECT_NE(r[CB_MODEL], 0x0A);
}

TEST(SimFaults, BadClock)
{
    CSimPc pc(QStringLiteral("KV7A,badclock=1"));
    ASSERT_TRUE(pc.Open());
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    EXPECT_NE(DecodeTimeGroup(r.data() + CB_CLOCK, nullptr), 0);
    // Only the clock in the block is spoilt; the time in the start record still decodes.
    EXPECT_EQ(DecodeTimeGroup(r.data() + kRecord + TR_TIME, nullptr), 0);
}

TEST(SimFaults, TransmitQueueStuck)
{
    CSimPc pc(QStringLiteral("KV7A,stuck=10"));
    ASSERT_TRUE(pc.Open());
    uint32_t dwRx = 0, dwTx = 0, dwEvent = 0;
    ASSERT_EQ(pc.Driver().GetStatus(dwRx, dwTx, dwEvent), DRV_OK);
    EXPECT_EQ(dwTx, 0u);
    std::vector<uint8_t> r = pc.StatusRead();
    pc.Driver().GetStatus(dwRx, dwTx, dwEvent);
    // After enough bytes have been written, one stays in the transmit queue. The second check, 5 s
    // later, shows that it does not drain.
    EXPECT_EQ(dwTx, 1u);
    pc.Clock().Pause(5000);
    pc.Driver().GetStatus(dwRx, dwTx, dwEvent);
    EXPECT_EQ(dwTx, 1u);
}

TEST(SimFaults, Unplug)
{
    CSimPc pc(QStringLiteral("KV7A,unplug=50"));
    ASSERT_TRUE(pc.Open());
    EXPECT_EQ(pc.StatusRead().size(), 49u);  // the 50th reply is lost with the converter
    uint32_t dw = 0, dwRx = 0;
    uint8_t by = 0;
    // The port still counts as open here, so the error is DRV_IO_ERROR and not an invalid handle.
    // After Close the converter cannot be found again.
    EXPECT_EQ(pc.Driver().Write(0x00, dw), DRV_IO_ERROR);
    EXPECT_EQ(pc.Driver().Read(by, dw), DRV_IO_ERROR);
    EXPECT_EQ(pc.Driver().GetQueueStatus(dwRx), DRV_IO_ERROR);
    pc.Close();
    EXPECT_EQ(pc.Driver().OpenByIndex(0), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pc.Driver().OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_FOUND);
    CDriverList list;
    pc.Driver().ListDevices(list);
    EXPECT_EQ(list.dwCount, 0u);
    EXPECT_TRUE(list.strDescription[0].isEmpty());
}

// --- Framing ---------------------------------------------------------------

TEST(SimFraming, LoggerFindsTheNextFrame)
{
    // A status read abandoned half-way, resumed after more than a second.
    CSimPc pc(QStringLiteral("KV7A"));
    ASSERT_TRUE(pc.Open());
    const uint8_t frame[32] = {0x99, 0x99, 0x33, 0x33};
    ASSERT_EQ(pc.Send(frame, 20).size(), 20u);
    // A pause of more than a second makes the logger drop the half frame; otherwise the next bytes
    // would be taken as its rest.
    pc.Clock().Pause(1500);
    EXPECT_EQ(pc.StatusRead().size(), 256u);

    // Abandoned, and the converter opened again at once.
    ASSERT_EQ(pc.Send(frame, 20).size(), 20u);
    pc.Close();
    // Here no time passes, so it is the reopen that has to reset the framing.
    ASSERT_TRUE(pc.Open());
    EXPECT_EQ(pc.StatusRead().size(), 256u);

    // A new frame straight after a status read (its page half clocked).
    std::vector<uint8_t> r = pc.StatusRead();
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(r[CB_MODEL], 0x0A);

    // Bytes that start no frame get no reply (once the unclocked rest of the
    // status read's page has been given up).
    pc.Clock().Pause(1500);
    uint8_t by = 0;
    EXPECT_FALSE(pc.Exchange(0x55, by, 100));
    const uint8_t wrongCommand[3] = {0x99, 0x99, 0x44};
    // The two sync bytes are echoed; the wrong command byte gets no reply, so only 2 of 3 come
    // back.
    EXPECT_EQ(pc.Send(wrongCommand, 3).size(), 2u);
    pc.Clock().Pause(1500);
    EXPECT_EQ(pc.StatusRead().size(), 256u);
}

TEST(SimClock, TickWrapChangesNothing)
{
    CSimPc plain(QStringLiteral("KV7A,points=10"), 1000);
    // The tick starts 4096 ms before it wraps to 0, so the wrap falls within the 30 s pause at the
    // latest. The other logger runs the same steps far from the wrap.
    CSimPc wrapping(QStringLiteral("KV7A,points=10"), 0xFFFFF000u);
    for (CSimPc* pc : {&plain, &wrapping}) {
        ASSERT_TRUE(pc->Open());
        std::vector<uint8_t> cond = FourChannelConditions(pc->StatusRead());
        std::vector<uint8_t> frame = CSimPc::WriteFrame(cond.data());
        ASSERT_EQ(pc->Send(frame.data(), 32).size(), 32u);
        pc->Clock().Pause(30000);
    }
    EXPECT_EQ(wrapping.Logger().PointCount(), plain.Logger().PointCount());
    EXPECT_EQ(wrapping.Logger().PointCount(), 1 + 30000 / 2000);
    // Compares the whole block, clock and address included: both took the same steps, so any
    // difference comes from the wrap.
    EXPECT_EQ(wrapping.StatusRead(), plain.StatusRead());
}
