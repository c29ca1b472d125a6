// Opening sets, paging windows, writing during an acquisition, damaged sets,
// extremes, the data state and the hooks of the document.
#include "set_fixture.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/set_writer.h"
#include "store/value_format.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace fixture;

namespace {

// Gives each test a document and a folder of its own, so the tests work on real files without
// meeting each other's. The usual path is SetSpec to WriteSet, then opening the set, then loading
// windows of 256 slots. ExpectWindowHolds works out the expected values again from the record
// number, so a window read from the wrong place shows up. Poisoning the windows before a load
// tells slots that were read from slots that were left alone.
class DocTest : public ::testing::Test {
protected:
    // Declared before the document, so the document is destroyed first and the folder is removed
    // after it.
    QTemporaryDir m_dir;
    CKVPCDoc m_doc;
    QString m_strSet;
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_strSet = m_dir.filePath("DATA.cvt");
    }
    // Fills the windows with a pattern no fixture writes.
    void PoisonWindows()
    {
        for (int k = 0; k < 256; ++k) {
            m_doc.PutTimeSlot(k, -7);
            for (int ch = 1; ch <= 8; ++ch)
                m_doc.PutSampleSlot(ch, k, -7);
        }
    }
    // Slot k stands for record nStart + k. Channels whose flag is not 1 have no samples to compare
    // and are skipped. The flags count from 0 and the channels from 1. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void ExpectWindowHolds(const SetSpec& spec, uint32_t nStart, int nRecords)
    {
        for (int k = 0; k < nRecords; ++k) {
            ASSERT_EQ(m_doc.TimeSlot(k), TimeOf(spec, int(nStart) + k)) << "slot " << k;
            for (int ch = 1; ch <= 8; ++ch) {
                if (spec.nChannelFlag[ch - 1] == 1) {
                    ASSERT_EQ(m_doc.SampleAt(ch, k), SampleOf(ch, int(nStart) + k))
                        << "ch " << ch << " slot " << k;
                }
            }
        }
    }
};

// ---- paging at window boundaries ----

TEST_F(DocTest, PagesSetsAroundTheWindowSize)
{
    // The sizes sit just below, at and above one window. 600 records make two full windows of 256
    // and a last one of 88.
    struct Case { int nRecords; int nWindows; int nLastWindow; };
    const Case cases[] = {{1, 1, 1}, {255, 1, 255}, {256, 1, 256}, {257, 2, 1}, {600, 3, 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRecords);
        SetSpec spec;
        spec.nRecords = c.nRecords;
        spec.nChannelFlag[2] = 1;
        spec.nChannelFlag[7] = 2;  // recorded by the logger, no file
        WriteSet(m_strSet, spec);

        PoisonWindows();
        ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
        EXPECT_EQ(m_doc.DataState(), EDataState::Loaded);
        EXPECT_EQ(m_doc.RecordCount(), uint32_t(c.nRecords));
        EXPECT_EQ(m_doc.WindowEnd(), uint32_t(c.nRecords));
        EXPECT_EQ(m_doc.WindowStart(), 0u);
        EXPECT_EQ(m_doc.m_nChannelUsed[8], 2);
        ExpectWindowHolds(spec, 0, std::min(256, c.nRecords));

        // The last window: only its records are read, the other slots stay.
        PoisonWindows();
        // For 600 records this is 256 * 2 = 512, leaving records 512 to 599 for slots 0 to 87.
        m_doc.SetWindowStart(uint32_t(256 * (c.nWindows - 1)));
        // Index 0 is the time file, 1 to 8 are the channels. A channel without a file also answers
        // 1, so callers can loop over all nine.
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(m_doc.LoadWindow(i), 1) << i;
        ExpectWindowHolds(spec, m_doc.WindowStart(), c.nLastWindow);
        // A full last window has no slot behind its records, so there is nothing to look at when
        // it holds 256.
        if (c.nLastWindow < 256) {
            EXPECT_EQ(m_doc.TimeSlot(c.nLastWindow), -7);
            EXPECT_EQ(m_doc.SampleAt(1, c.nLastWindow), -7);
        }
    }
}

TEST_F(DocTest, WindowStartingInsideTheSetReadsUpToItsEnd)
{
    SetSpec spec;
    spec.nRecords = 600;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    // The numeric table pages by 128.
    m_doc.SetWindowStart(384);
    PoisonWindows();
    // The window end is still 600 from opening, so 600 - 384 = 216 slots are in use and slot 216
    // is the first one left untouched.
    EXPECT_EQ(m_doc.WindowCount(), 216);
    for (int i : {0, 1, 2})
        EXPECT_EQ(m_doc.LoadWindow(i), 1);
    ExpectWindowHolds(spec, 384, 216);
    EXPECT_EQ(m_doc.TimeSlot(216), -7);
    // A window end below its start counts as a full window.
    m_doc.SetWindowEnd(100);
    // The start is still 384, so an end of 100 would give a negative count.
    EXPECT_EQ(m_doc.WindowCount(), 256);
}

TEST_F(DocTest, AcquisitionWritesWindowAfterWindow)
{
    // As a read-out does it: create, write full windows, then the partial
    // last one, then the headers.
    m_doc.SetPathName(m_strSet, 0);
    m_doc.m_nModelCode = 0x0A;
    m_doc.m_nChannelUsed[1] = 1;
    m_doc.m_nChannelUsed[4] = 1;
    m_doc.m_nSensorCode[1] = m_doc.m_nSensorCode[4] = 8;
    m_doc.m_nPeriodCode = 0x10;
    m_doc.SetWindowStart(0);
    ASSERT_EQ(m_doc.CreateSetFile(0), 1);
    ASSERT_EQ(m_doc.CreateSetFile(1), 1);
    ASSERT_EQ(m_doc.CreateSetFile(4), 1);
    // A new channel file is just its 256-byte header; samples are added behind it.
    EXPECT_EQ(ReadBytes(m_doc.MemberPath(1)).size(), 256);
    EXPECT_FALSE(QFile::exists(m_doc.MemberPath(2)));
    // Without the reset, extremes from earlier samples would carry over into the new set.
    for (int ch = 1; ch <= 8; ++ch)
        m_doc.ResetExtremes(ch);

    // The smallest total that crosses a window boundary: one full window and a single record in
    // the next.
    const int nTotal = 257;
    m_doc.SetRecordCount(0);
    for (int r = 0; r < nTotal; ++r) {
        // Slots count from the window start, so record 256 lands in slot 0 once the start has
        // moved on.
        int nSlot = r - int(m_doc.WindowStart());
        m_doc.PutTimeSlot(nSlot, int32_t(1000000 + r));
        for (int ch : {1, 4}) {
            m_doc.PutSampleSlot(ch, nSlot, int16_t(SampleOf(ch, r)));
            m_doc.UpdateExtremes(ch, uint16_t(SampleOf(ch, r)));
        }
        m_doc.SetRecordCount(m_doc.RecordCount() + 1);
        if (nSlot == 255 || r == nTotal - 1) {
            // The end has to be set before writing, since end minus start gives the number of
            // slots to write: 256 the first time, then 257 - 256 = 1.
            m_doc.SetWindowEnd(m_doc.RecordCount());
            for (int i = 0; i <= 8; ++i)
                ASSERT_EQ(m_doc.WriteWindow(i), 1) << i;
            // Moved only after the time file and the channels are written, because they share this
            // one start.
            m_doc.SetWindowStart(m_doc.WindowStart() + 256);
        }
    }
    // The headers carry the extremes, which are final only after the last sample. The fresh
    // document below compares them with the running values.
    for (int i = 0; i <= 8; ++i)
        ASSERT_EQ(m_doc.WriteHeader(i), 1);
    // A time takes 4 bytes and a sample 2: 256 + 4 * 257 = 1284 for the time file and 256 + 2 *
    // 257 = 770 for a channel.
    EXPECT_EQ(ReadBytes(m_doc.MemberPath(0)).size(), 1284);
    EXPECT_EQ(ReadBytes(m_doc.MemberPath(1)).size(), 770);
    EXPECT_EQ(ReadBytes(m_doc.MemberPath(4)).size(), 770);
    EXPECT_FALSE(QFile::exists(m_doc.MemberPath(2)));

    // A second document, so what is checked comes from the files and not from windows still in
    // memory.
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(m_strSet), 1);
    EXPECT_EQ(doc.RecordCount(), 257u);
    EXPECT_EQ(doc.m_nChannelUsed[1], 1);
    EXPECT_EQ(doc.m_nChannelUsed[2], 0);
    EXPECT_EQ(doc.m_nChannelUsed[4], 1);
    EXPECT_EQ(doc.m_nDecimals[4], 2);
    EXPECT_EQ(doc.m_nHeaderMax[1], m_doc.m_nMaxRaw[1]);
    EXPECT_EQ(doc.m_nHeaderMin[1], m_doc.m_nMinRaw[1]);
    EXPECT_EQ(doc.TimeSlot(255), 1000255);
    EXPECT_EQ(doc.SampleAt(4, 100), SampleOf(4, 100));
    doc.SetWindowStart(256);
    ASSERT_EQ(doc.LoadWindow(0), 1);
    ASSERT_EQ(doc.LoadWindow(4), 1);
    EXPECT_EQ(doc.TimeSlot(0), 1000256);
    EXPECT_EQ(doc.SampleAt(4, 0), SampleOf(4, 256));
}

TEST_F(DocTest, EditedWindowGoesBackToItsPlace)
{
    SetSpec spec;
    spec.nRecords = 600;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    m_doc.SetWindowStart(512);
    ASSERT_EQ(m_doc.LoadWindow(2), 1);
    // With the window at 512, slot 87 is record 599, the last of the set. Its sample lies at byte
    // 256 + 2 * 599 = 1454.
    m_doc.PutSampleSlot(2, 87, 1234);
    ASSERT_EQ(m_doc.WriteWindow(2), 1);
    QByteArray by = ReadBytes(Member(m_strSet, 2));
    ASSERT_EQ(by.size(), 256 + 2 * 600);  // not extended past the set
    EXPECT_EQ(Get16(by, 256 + 2 * 599), 1234);
    // The neighbours must be unchanged: 598 was rewritten with the same window, while 511 lies
    // just before it and would suffer from a start that is off by one.
    EXPECT_EQ(Get16(by, 256 + 2 * 598), SampleOf(2, 598));
    EXPECT_EQ(Get16(by, 256 + 2 * 511), SampleOf(2, 511));
}

// ---- damaged sets ----

TEST_F(DocTest, TimeFileWithoutRecordsOpensWithoutData)
{
    SetSpec spec;
    spec.nRecords = 20;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    ASSERT_EQ(m_doc.DataState(), EDataState::Loaded);

    const QString strOther = m_dir.filePath("EMPTY.cvt");
    // A header with no records, a file cut inside its header, and an empty file. Each opens
    // successfully with no data, although the channel files still hold 20 records.
    for (int nTimeSize : {256, 100, 0}) {
        SCOPED_TRACE(nTimeSize);
        WriteSet(strOther, spec);  // channel files with records
        QByteArray by = ReadBytes(Member(strOther, 0));
        by.truncate(nTimeSize);
        WriteBytes(Member(strOther, 0), by);
        ASSERT_EQ(m_doc.OnOpenDocument(strOther), 1);
        EXPECT_EQ(m_doc.RecordCount(), 0u);
        EXPECT_EQ(m_doc.DataState(), EDataState::None);
        EXPECT_EQ(m_doc.m_nChannelUsed[1], 0);
        // The good set is opened again so that the next pass starts with loaded data and used
        // channels that the damaged set has to clear.
        ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
        ASSERT_EQ(m_doc.DataState(), EDataState::Loaded);
    }
}

TEST_F(DocTest, DamagedMembersNeverShowOtherData)
{
    struct Case {
        const char* pszName;
        int nChannel;       // member damaged
        int nSize;          // its new size; -1 removed
        uint32_t nCount;    // records of the opened set
        int bChannelShown;  // the damaged channel is still stored
    };
    // A channel with no whole sample is dropped and the count stays at 10. A shorter one pulls the
    // count down: 7 samples give 7 records, and 13 sample bytes give 6 with the odd byte ignored.
    // A longer one is cut to the 10 records of the time file.
    const Case cases[] = {
        {"missing channel file", 2, -1, 10, 0},
        {"channel file only a header", 2, 256, 10, 0},
        {"channel file shorter than its header", 2, 40, 10, 0},
        {"shorter channel file", 2, 256 + 2 * 7, 7, 1},
        {"odd number of sample bytes", 1, 256 + 2 * 6 + 1, 6, 1},
        {"longer channel file", 1, 256 + 2 * 15, 10, 1},
    };
    // An earlier set with other samples in every window.
    const QString strEarlier = m_dir.filePath("EARLY.cvt");
    // 50 records on all eight channels, more than the damaged sets have, so there is something to
    // be left over if opening does not clear it.
    SetSpec early;
    early.nRecords = 50;
    for (int& f : early.nChannelFlag)
        f = 1;
    early.nFirstTime = 5;
    WriteSet(strEarlier, early);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetSpec spec;
        WriteSet(m_strSet, spec);
        const QString strMember = Member(m_strSet, c.nChannel);
        if (c.nSize < 0) {
            QFile::remove(strMember);
        } else {
            QByteArray by = ReadBytes(strMember);
            by.resize(c.nSize);
            WriteBytes(strMember, by);
        }
        // Opened first on purpose: the damaged set must then replace its channels, counts and
        // header values.
        ASSERT_EQ(m_doc.OnOpenDocument(strEarlier), 1);
        ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
        EXPECT_EQ(m_doc.RecordCount(), c.nCount);
        EXPECT_EQ(m_doc.WindowEnd(), c.nCount);
        EXPECT_EQ(m_doc.DataState(), EDataState::Loaded);
        EXPECT_EQ(m_doc.m_nChannelUsed[c.nChannel], c.bChannelShown ? 1 : 0);
        EXPECT_EQ(m_doc.m_nChannelUsed[3], 0);  // the earlier set's channel is gone
        ExpectWindowHolds(spec, 0, int(c.nCount));
        if (!c.bChannelShown) {
            // Nothing of the earlier set's channel is left to show.
            EXPECT_EQ(m_doc.m_nHeaderMax[c.nChannel], 0);
            EXPECT_TRUE(m_doc.ChannelConditionLine(c.nChannel).endsWith("------------------"));
        }
    }
}

// A file that is not a data set is refused and leaves the open set alone; a
// set of any model family opens, and so does one with a damaged field.
TEST_F(DocTest, RefusesWhatNoLoggerWroteAndOpensEveryGenuineSet)
{
    const QString strOther = m_dir.filePath(QStringLiteral("OTHER.cvt"));
    QByteArray byRandom(4096, 0);
    // A fixed start value gives the same bytes on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t n = 12345;
    for (char& c : byRandom) {
        n = n * 1103515245u + 12345u;
        c = char(n >> 16);
    }
    struct Case {
        const char* pszName;
        int nModel;             // -1: keep the fixture's header, write these bytes over it
        QByteArray byFile;      // written as the time file when not empty
        int nTitleByte;         // offset to damage in the title (-1 none)
        uint32_t nPeriodMs;
        int bOpens;
    };
    // One damaged field out of model, period and title does not stop a set from opening; the last
    // row damages all three and is refused. The valid rows spread over model codes and periods
    // from 125 ms to 7200000 ms.
    const Case cases[] = {
        {"random bytes", -1, byRandom, -1, 1000, 0},
        {"zero header", -1, QByteArray(256 + 40, 0), -1, 1000, 0},
        {"KV7A", 0x0A, {}, -1, 1000, 1},
        {"KV7C large memory", 0x2C, {}, -1, 125, 1},
        {"KV5B", 0x0E, {}, -1, 60000, 1},
        {"KV5C 1 mV", 0x1F, {}, -1, 7200000, 1},
        {"KV2", 0x1D, {}, -1, 500, 1},
        {"damaged model byte", 0x07, {}, -1, 1000, 1},
        {"damaged period", 0x0A, {}, -1, 1234, 1},
        {"damaged title", 0x0A, {}, 5, 1000, 1},
        {"damaged title, model and period", 0x07, {}, 5, 1234, 0},
    };
    for (const Case& c : cases) {
        SetSpec keep;
        WriteSet(m_strSet, keep);
        // Opened before each case, so a refusal can be checked against a set known to be loaded.
        ASSERT_EQ(m_doc.OpenDocumentFile(m_strSet), 1);
        SetSpec spec;
        if (c.nModel >= 0)
            spec.nModel = c.nModel;
        spec.nPeriodMs = c.nPeriodMs;
        // Differs from the 10 records of the set kept open, so the count tells which of the two
        // the document holds.
        spec.nRecords = 7;
        WriteSet(strOther, spec);
        QByteArray byTime = ReadBytes(Member(strOther, 0));
        if (!c.byFile.isEmpty())
            byTime = c.byFile;
        if (c.nTitleByte >= 0)
            byTime[c.nTitleByte] = 'x';
        // Only the time file is replaced or damaged; the channel files beside it stay as the
        // fixture wrote them.
        WriteBytes(Member(strOther, 0), byTime);

        const int nOpened = m_doc.OpenDocumentFile(strOther);
        EXPECT_EQ(nOpened, c.bOpens) << c.pszName;
        if (c.bOpens) {
            EXPECT_EQ(m_doc.OpenFault(), CKVPCDoc::OPEN_FAULT_NONE) << c.pszName;
            EXPECT_EQ(m_doc.RecordCount(), 7u) << c.pszName;
            EXPECT_EQ(m_doc.PathName(), strOther) << c.pszName;
        } else {
            EXPECT_EQ(m_doc.OpenFault(), CKVPCDoc::OPEN_FAULT_NOT_A_SET) << c.pszName;
            // The set that was open stays open as it was.
            EXPECT_EQ(m_doc.PathName(), m_strSet) << c.pszName;
            EXPECT_EQ(m_doc.RecordCount(), uint32_t(keep.nRecords)) << c.pszName;
            EXPECT_EQ(m_doc.DataState(), EDataState::Loaded) << c.pszName;
        }
    }
}

// Puts nonsense into many header fields at once and expects the set to open with usable values in
// their place. The flags count from 0, so entries 2 and 3 are channels 3 and 4, which must come
// out as unused.
TEST_F(DocTest, GarbageHeaderFieldsStayHarmless)
{
    SetSpec spec;
    spec.nModel = 0x07;  // no such model
    spec.nRecords = 300;
    spec.nPeriodMs = 0;
    spec.nDecimals[0] = 7;
    spec.nDecimals[1] = -1;
    spec.nSensor[0] = 0x1F;
    spec.nSensor[1] = 0xFF;
    spec.nChannelFlag[2] = 5;  // neither 0, 1 nor 2
    spec.nChannelFlag[3] = 255;
    spec.nMax[0] = -5;         // maximum below minimum
    spec.nMin[0] = 5;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);

    EXPECT_EQ(m_doc.m_nChannelUsed[3], 0);
    EXPECT_EQ(m_doc.m_nChannelUsed[4], 0);
    // The stored values were 7 and -1; both must be brought into the range 0 to 2.
    for (int ch : {1, 2}) {
        EXPECT_GE(m_doc.m_nDecimals[ch], 0);
        EXPECT_LE(m_doc.m_nDecimals[ch], 2);
    }
    // The stored maximum of -5 lies below the minimum of 5, so neither is taken and the pair 300
    // and 0 stands in.
    EXPECT_EQ(m_doc.m_nHeaderMax[1], 300);
    EXPECT_EQ(m_doc.m_nHeaderMin[1], 0);
    EXPECT_GT(m_doc.PeriodMs(), 0u);
    // Every text form works on it.
    for (int ch = 1; ch <= 8; ++ch) {
        // With an unknown model the sensor name still has its fixed width of 8 characters, and one
        // decimal is used.
        const CSensorText sensor = m_doc.SensorText(m_doc.m_nSensorCode[ch], ch);
        EXPECT_EQ(sensor.nDecimals, 1);
        EXPECT_EQ(strlen(sensor.szName), 8u);
        m_doc.ChannelConditionLine(ch);
        m_doc.ChannelLabelText(ch, 1, 8);
        EXPECT_FALSE(m_doc.IsTemperatureChannel(ch) || m_doc.IsVoltageChannel(ch));
    }
    // The texts themselves are not compared; the calls only have to return on such a header.
    for (int nItem : {0, 1, 2, 3, 31, 4, 5, 6})
        m_doc.ConditionText(nItem);
    EXPECT_EQ(m_doc.CheckRange(12345, m_doc.m_nModelCode), 0);
}

TEST_F(DocTest, SensorCodesAboveTheTablesReadNoTableEntry)
{
    // Thermocouple and probe channels with sensor codes 16..127.
    for (int nModel : {0x0D, 0x0A}) {
        m_doc.m_nModelCode = nModel;
        for (int nCode : {16, 0x1F, 0x7F}) {
            char sz[16];
            // A code without a table entry is shown as its own number, left-aligned in 8
            // characters: 0x1F gives 31 followed by six blanks.
            snprintf(sz, sizeof sz, "%-8d", nCode);
            EXPECT_STREQ(m_doc.SensorText(nCode, 1).szName, sz) << nModel << " " << nCode;
            // CheckRange is not given a sensor code, so the channel's field has to be set before
            // the call.
            m_doc.m_nSensorCode[1] = nCode;
            EXPECT_EQ(m_doc.CheckRange(30000, nModel), 0);
        }
    }
}

TEST_F(DocTest, PathsThatAreNoSetLeaveTheDocumentAsItWas)
{
    SetSpec spec;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("FOLDER.cvt"));
    // A folder named like a set, a file that does not exist, an empty path and the plain
    // directory. They are tried one after another on the same document, so each refusal must leave
    // it fit for the next.
    const QString paths[] = {m_dir.filePath("FOLDER.cvt"), m_dir.filePath("NONE.cvt"), QString(),
                             m_dir.path()};
    for (const QString& str : paths) {
        EXPECT_EQ(m_doc.OnOpenDocument(str), 0) << str.toStdString();
        EXPECT_EQ(m_doc.PathName(), m_strSet);
        EXPECT_EQ(m_doc.RecordCount(), 10u);
        EXPECT_EQ(m_doc.DataState(), EDataState::Loaded);
        ExpectWindowHolds(spec, 0, 10);
    }
}

TEST_F(DocTest, AnyMemberOpensItsSet)
{
    SetSpec spec;
    // Members differ in the last letter of the extension: t for the time file, a digit for a
    // channel. From DATA.abc come DATA.abt and DATA.ab1.
    WriteSet(m_dir.filePath("DATA.abc"), spec);  // extension of any kind
    EXPECT_TRUE(QFile::exists(m_dir.filePath("DATA.abt")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("DATA.ab1")));
    ASSERT_EQ(m_doc.OnOpenDocument(m_dir.filePath("DATA.ab2")), 1);
    EXPECT_EQ(m_doc.RecordCount(), 10u);
    // Opened through channel 2, the set still names its time file as member 0.
    EXPECT_EQ(m_doc.MemberPath(0), m_dir.filePath("DATA.abt"));
    ExpectWindowHolds(spec, 0, 10);
}

TEST_F(DocTest, ManyRecordsBeyondSixteenBits)
{
    SetSpec spec;
    // Cut to 16 bits, 70000 would become 4464, so any narrow counter on the way shows at once.
    spec.nRecords = 70000;
    spec.nChannelFlag[1] = 0;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    EXPECT_EQ(m_doc.RecordCount(), 70000u);
    m_doc.SetWindowStart(69888);  // 273 × 256
    ASSERT_EQ(m_doc.LoadWindow(0), 1);
    ASSERT_EQ(m_doc.LoadWindow(1), 1);
    // 70000 - 69888 leaves 112 records in the last window.
    ExpectWindowHolds(spec, 69888, 112);
    CRecordCursor cursor;
    ASSERT_EQ(cursor.Open(m_doc), FILE_OK);
    EXPECT_EQ(cursor.Time(69999), TimeOf(spec, 69999));
    // Records count from 0, so 70000 is the first one past the end.
    EXPECT_FALSE(cursor.Has(0, 70000));
}

// ---- failed transfers ----

TEST_F(DocTest, WritesReportFailureByResult)
{
    SetSpec spec;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);

    // Never creates a file.
    QFile::remove(Member(m_strSet, 2));
    // The window was loaded while the file existed, so the missing file is what makes this fail.
    EXPECT_EQ(m_doc.WriteWindow(2), FILE_CANNOT_OPEN);
    EXPECT_EQ(m_doc.WriteHeader(2), FILE_CANNOT_OPEN);
    EXPECT_FALSE(QFile::exists(Member(m_strSet, 2)));
    EXPECT_EQ(m_doc.LoadWindow(2), FILE_CANNOT_OPEN);
    // A member that is a folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("DATA.cv2"));
    // (the window could not be loaded: it holds nothing to write)
    EXPECT_EQ(m_doc.WriteWindow(2), FILE_SHORT);
    EXPECT_EQ(m_doc.CreateSetFile(2), FILE_CANNOT_OPEN);
    EXPECT_EQ(m_doc.LoadWindow(2), FILE_CANNOT_OPEN);
    // Bad file indexes.
    for (int i : {-1, 9, 100}) {
        // Valid indexes run from 0 to 8; -1 and 9 are the nearest ones outside.
        EXPECT_EQ(m_doc.LoadWindow(i), 0);
        EXPECT_EQ(m_doc.WriteWindow(i), 0);
        EXPECT_EQ(m_doc.LoadHeader(i), 0);
        EXPECT_EQ(m_doc.CreateSetFile(i), 0);
        EXPECT_EQ(m_doc.WriteHeader(i), 0);
    }
}

TEST_F(DocTest, FullDiskMakesAShortWindowWrite)
{
    // A file size limit stands in for a full disk: the write stops short.
    m_doc.SetPathName(m_strSet, 0);
    // Created before the limit is set, so its header is already on disk in full.
    ASSERT_EQ(m_doc.CreateSetFile(0), 1);
    m_doc.SetWindowStart(0);
    m_doc.SetWindowEnd(256);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write come back with an
    // error that the document can report.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Room for the header and 100 bytes more, while the full window needs 256 + 4 * 256 = 1280
    // bytes. Only the soft limit is lowered, so it can be raised again afterwards.
    limit.rlim_cur = 256 + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int nWindow = m_doc.WriteWindow(0);
    m_doc.SetWindowStart(256);
    const int nHeader = m_doc.WriteHeader(0);  // inside the limit
    // The limit covers the whole process, so it is lifted before the results are checked;
    // otherwise a failed check could leave the test with it still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(nWindow, FILE_SHORT);
    EXPECT_EQ(nHeader, 1);
}

TEST_F(DocTest, FilesWithoutPermissionAreReported)
{
    // The superuser may read and write regardless of the permission bits, so the failures expected
    // here would not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    SetSpec spec;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    QFile::setPermissions(Member(m_strSet, 1), QFileDevice::ReadOwner);
    EXPECT_EQ(m_doc.WriteWindow(1), FILE_CANNOT_OPEN);
    EXPECT_EQ(m_doc.WriteHeader(1), FILE_CANNOT_OPEN);
    QFile::setPermissions(Member(m_strSet, 2), QFileDevice::WriteOwner);
    // After a failed load the pattern must still be there: the window keeps what it held.
    PoisonWindows();
    EXPECT_EQ(m_doc.LoadWindow(2), FILE_CANNOT_OPEN);
    EXPECT_EQ(m_doc.SampleAt(2, 0), -7);
    // A set whose channel cannot be read opens without that channel.
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(m_strSet), 1);
    EXPECT_EQ(doc.m_nChannelUsed[2], 0);
    // Channel 1 is read-only, and opening a set needs no more than that.
    EXPECT_EQ(doc.m_nChannelUsed[1], 1);
}

// Setting the path creates no file, so the header write fails on opening. It must then leave the
// raw header bytes, the file kind and the period as they were, with code 0x21 still giving 1000
// ms.
TEST_F(DocTest, HeaderWriteThatCannotOpenLeavesTheDocument)
{
    m_doc.SetPathName(m_strSet, 0);
    m_doc.SetRecordCount(42);
    m_doc.m_nPeriodCode = 0x21;
    uint8_t byBefore[256];
    memcpy(byBefore, m_doc.m_byHeader, 256);
    EXPECT_EQ(m_doc.WriteHeader(0), FILE_CANNOT_OPEN);
    EXPECT_EQ(memcmp(byBefore, m_doc.m_byHeader, 256), 0);
    EXPECT_EQ(m_doc.WorkingHeader().m_nFileKind, 1);
    EXPECT_EQ(m_doc.PeriodMs(), 1000u);
}

// ---- extremes ----

TEST(DocExtremes, RunningMaximumAndMinimum)
{
    struct Case { std::vector<int> samples; int nMax; int nMin; };
    // The first sample sets both extremes whatever it is; later ones from 0x7F01 to 0x80FF are
    // skipped. In the first row 0xFFF6 is -10 as a signed 16-bit value, 100 becomes the maximum
    // and 0x8000 is passed over. In the third row 0x8000 comes first and stays as the maximum
    // 32768, while 100 and then -10 lower the minimum. 0x7F00 still counts as a normal value.
    const Case cases[] = {
        {{0xFFF6, 0x0064, 0x8000}, 100, -10},
        {{-10, 100, -32768}, 100, -10},            // sign-extended open code
        {{0x8000, 0x0064, 0xFFF6}, 32768, -10},    // first sample initialises both
        {{0x7F00, 5}, 0x7F00, 5},
        {{0x7FFF, 0x7F01, 0x80FF, 0x8001}, 0x7FFF, 0x7FFF},
        {{300}, 300, 300},
    };
    for (const Case& c : cases) {
        CKVPCDoc doc;
        // A left-over maximum above several of the samples; it would win if the reset did not make
        // the next sample start afresh.
        doc.m_nMaxRaw[3] = 999;
        doc.ResetExtremes(3);
        for (int n : c.samples)
            doc.UpdateExtremes(3, n);
        EXPECT_EQ(doc.m_nMaxRaw[3], c.nMax) << c.samples[0];
        EXPECT_EQ(doc.m_nMinRaw[3], c.nMin) << c.samples[0];
        EXPECT_EQ(doc.MaxRawShown(3), c.nMax);
        EXPECT_EQ(doc.MinRawShown(3), c.nMin);
        EXPECT_EQ(doc.m_nMaxRaw[2], 0);
    }
    CKVPCDoc doc;
    // Channel numbers outside 1 to 8 are ignored, and no entry of the array may change.
    doc.UpdateExtremes(0, 5);
    doc.UpdateExtremes(9, 5);
    doc.UpdateExtremes(-3, 5);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(doc.m_nMaxRaw[k], 0);
}

TEST(DocSamples, SampleAtStaysInsideTheWindows)
{
    CKVPCDoc doc;
    // The first and the last valid place; the pairs further down lie just outside them and read as
    // 0.
    doc.PutSampleSlot(1, 0, -2);
    doc.PutSampleSlot(8, 255, 77);
    EXPECT_EQ(doc.SampleAt(1, 0), -2);
    EXPECT_EQ(doc.SampleAt(8, 255), 77);
    for (auto [ch, k] : {std::pair{0, 0}, {9, 0}, {1, -1}, {1, 256}, {-1, 3}})
        EXPECT_EQ(doc.SampleAt(ch, k), 0);
}

TEST(DocSamples, SlotsOutsideTheWindowsAreNeitherWrittenNorRead)
{
    CKVPCDoc doc;
    doc.PutTimeSlot(255, 99);
    doc.PutSampleSlot(8, 255, 77);
    // Each pair is one step or a little more outside the valid range, where an unchecked write
    // could land in a neighbouring channel or slot.
    for (auto [ch, k] : {std::pair{0, 0}, {9, 0}, {-1, 3}, {1, -1}, {8, 256}})
        doc.PutSampleSlot(ch, k, 5);
    doc.PutTimeSlot(-1, 5);
    doc.PutTimeSlot(256, 5);
    EXPECT_EQ(doc.TimeSlot(-1), 0);
    EXPECT_EQ(doc.TimeSlot(256), 0);
    // The whole window is searched, so a stray write is found wherever it went. Only the two
    // values in slot 255 may differ from 0.
    for (int k = 0; k < 256; ++k) {
        ASSERT_EQ(doc.TimeSlot(k), k == 255 ? 99 : 0) << "slot " << k;
        for (int ch = 1; ch <= 8; ++ch)
            ASSERT_EQ(doc.SampleAt(ch, k), ch == 8 && k == 255 ? 77 : 0) << ch << " slot " << k;
    }
}

// A run of slots goes to the set's writer as records; a run reaching past
// the window is refused and writes nothing.
TEST_F(DocTest, AppendSlotsWritesTheRecordsOfThoseSlots)
{
    // The time file and channels 1 and 8 take part; the other channels get no file.
    const int bMember[SET_FILES] = {1, 1, 0, 0, 0, 0, 0, 0, 1};
    CSetWriter w;
    // The header content does not matter here: the cursor below is told the record count and the
    // members and takes neither from a document.
    ASSERT_EQ(w.Begin(m_strSet, bMember, [](int, uint32_t, uint8_t* pby) { memset(pby, 'h', SET_HEADER_SIZE); },
                      ESetWriteMode::Backup),
              FILE_OK);
    for (int k = 0; k < 256; ++k) {
        m_doc.PutTimeSlot(k, 1000 + k);
        m_doc.PutSampleSlot(1, k, int16_t(-100 - k));
        m_doc.PutSampleSlot(8, k, int16_t(800 + k));
    }
    // 250 + 7 ends at 257, one slot too far; the others have a negative start, a length over the
    // window and a negative length. None of them may write even the part that would fit.
    for (auto [k, n] : {std::pair{250, 7}, {-1, 1}, {0, 257}, {3, -1}})
        EXPECT_EQ(m_doc.AppendSlots(w, k, n), 0) << k << " " << n;
    EXPECT_EQ(w.Records(), 0u);
    // Records follow the order of the calls, not of the slots: slots 250 to 255 become records 0
    // to 5, then slot 0 becomes record 6.
    ASSERT_EQ(m_doc.AppendSlots(w, 250, 6), FILE_OK);
    ASSERT_EQ(m_doc.AppendSlots(w, 0, 1), FILE_OK);
    ASSERT_EQ(w.Finish(), FILE_OK);

    CRecordCursor c;
    ASSERT_EQ(c.Open(m_strSet, 7, CURSOR_TIME | CursorChannel(1) | CursorChannel(8)), FILE_OK);
    for (uint32_t r = 0; r < 7; ++r) {
        const int k = r < 6 ? 250 + int(r) : 0;
        ASSERT_TRUE(c.Has(0, r) && c.Has(1, r) && c.Has(8, r)) << r;
        EXPECT_EQ(c.Time(r), 1000 + k) << r;
        EXPECT_EQ(c.Sample(1, r), -100 - k) << r;
        EXPECT_EQ(c.Sample(8, r), 800 + k) << r;
    }
    EXPECT_EQ(QFileInfo(MemberPath(m_strSet, 2)).exists(), false);
}

// ---- data state, update of the views, path hook ----

struct CountingView : CDocObserver {
    int m_nUpdates = 0;
    // Starts at a state the tests do not expect, so a view that was never told cannot pass.
    EDataState m_lastState = EDataState::Shown;
    void OnDocumentUpdate(CKVPCDoc* pDoc) override
    {
        ++m_nUpdates;
        m_lastState = pDoc->DataState();
    }
};

TEST_F(DocTest, EveryObserverIsToldAndMayLeaveDuringTheUpdate)
{
    // More observers than any window has, one that removes itself when told.
    struct LeavingView : CountingView {
        // Set by the test before the first update, since the view removes itself through this
        // pointer.
        CKVPCDoc* pDoc = nullptr;
        void OnDocumentUpdate(CKVPCDoc* p) override
        {
            CountingView::OnDocumentUpdate(p);
            pDoc->RemoveObserver(this);
        }
    };
    // Given its full size at once: the document keeps the addresses of the views, and a growing
    // vector would move them.
    std::vector<CountingView> views(20);
    LeavingView leaving;
    leaving.pDoc = &m_doc;
    // Registered first, so its removal happens with the other twenty still to be told. Skipping
    // one of them would leave its count at 1.
    ASSERT_EQ(m_doc.AddObserver(&leaving), 1);
    for (CountingView& v : views)
        ASSERT_EQ(m_doc.AddObserver(&v), 1);
    m_doc.UpdateAllViews();
    m_doc.UpdateAllViews();
    EXPECT_EQ(leaving.m_nUpdates, 1);
    for (const CountingView& v : views)
        EXPECT_EQ(v.m_nUpdates, 2);
    // The views are destroyed at the end of the test, before the document, so they have to be
    // taken off its list.
    for (CountingView& v : views)
        m_doc.RemoveObserver(&v);
}

TEST_F(DocTest, OpeningTellsTheViewsAndTheRecentFileList)
{
    CountingView view;
    ASSERT_EQ(m_doc.AddObserver(&view), 1);
    // Were it entered twice, one opening would count as two updates.
    ASSERT_EQ(m_doc.AddObserver(&view), 1);  // once only
    QStringList recent;
    m_doc.m_onPathSet = [&](const QString& str) { recent << str; };

    SetSpec spec;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    EXPECT_EQ(view.m_nUpdates, 1);
    EXPECT_EQ(view.m_lastState, EDataState::Loaded);
    // OnOpenDocument alone does not report the path; OpenDocumentFile does, and only when the
    // opening succeeds.
    EXPECT_TRUE(recent.isEmpty());
    EXPECT_EQ(m_doc.TopRecord(), 0u);

    ASSERT_EQ(m_doc.OpenDocumentFile(m_strSet), 1);
    EXPECT_EQ(recent, QStringList{m_strSet});
    EXPECT_EQ(m_doc.OpenDocumentFile(m_dir.filePath("NONE.cvt")), 0);
    EXPECT_EQ(recent.size(), 1);
    m_doc.SetPathName(m_dir.filePath("X.cvt"), 0);
    EXPECT_EQ(recent.size(), 1);

    m_doc.SetDataState(EDataState::Redisplay);
    m_doc.UpdateAllViews();
    EXPECT_EQ(view.m_lastState, EDataState::Redisplay);
    m_doc.RemoveObserver(&view);
    m_doc.UpdateAllViews();
    // Two successful openings and one direct update make 3. The failed opening adds none, nor does
    // the update after the removal.
    EXPECT_EQ(view.m_nUpdates, 3);
}

// An acquisition's set: while it is written the document's path is the new
// set's; it ends opened (and told to the recent-file list) or with the set
// open before back, reopened on request.
TEST_F(DocTest, AcquiredSetEndsOpenedOrGivesBackTheSetBefore)
{
    SetSpec before;
    before.nRecords = 12;
    WriteSet(m_strSet, before);
    const QString strNew = m_dir.filePath("NEW.cvt");
    SetSpec acquired;
    acquired.nRecords = 30;
    WriteSet(strNew, acquired);
    QStringList recent;
    m_doc.m_onPathSet = [&](const QString& str) { recent << str; };

    enum { OPEN, DROP, DROP_REOPEN, DROP_REOPEN_GONE };
    struct Case { const char* pszName; int nEnd; bool bSetBefore; const char* pszPath; uint32_t nRecords; };
    // Dropping without a reopen gives back the earlier path but no records. With a reopen the 12
    // records return, unless there was no set before or its file has gone, which leaves the path
    // empty.
    const Case cases[] = {
        {"opened", OPEN, true, "NEW.cvt", 30},
        {"dropped", DROP, true, "DATA.cvt", 0},
        {"dropped, reopened", DROP_REOPEN, true, "DATA.cvt", 12},
        {"dropped, none before", DROP_REOPEN, false, "", 0},
        // The set before was removed meanwhile: no set is left open.
        {"dropped, set before gone", DROP_REOPEN_GONE, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Clears what the case before left open, so the rows do not depend on their order.
        m_doc.CloseSet();
        if (c.bSetBefore) {
            WriteSet(m_strSet, before);
            ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
        }
        if (c.nEnd == DROP_REOPEN_GONE) {
            // This path is the set's time file, so the later reopen has nothing to open.
            ASSERT_TRUE(QFile::remove(m_strSet));
        }
        recent.clear();
        // Spelled by a channel member, as a chooser may return it.
        m_doc.BeginAcquiredSet(Member(strNew, 1));
        EXPECT_EQ(m_doc.PathName(), Member(strNew, 1));
        // Set to 0 as at the start of a read-out, so the 30 records expected after opening must
        // come from the files.
        m_doc.SetRecordCount(0);
        if (c.nEnd == OPEN)
            EXPECT_EQ(m_doc.OpenAcquiredSet(), 1);
        else
            m_doc.DropAcquiredSet(c.nEnd != DROP);
        const QString strPath = *c.pszPath ? m_dir.filePath(c.pszPath) : QString();
        EXPECT_EQ(m_doc.PathName(), strPath);
        EXPECT_EQ(m_doc.RecordCount(), c.nRecords);
        if (c.nEnd == DROP_REOPEN_GONE) {
            EXPECT_FALSE(m_doc.HasSet());
        }
        // The list gets the path of the time file, although the acquisition was begun with the
        // name of a channel member.
        EXPECT_EQ(recent, c.nEnd == OPEN ? QStringList{strNew} : QStringList{});
    }
}

}  // namespace

// A window cut short by a member that shrank marks its unread slots; a new
// file made for an acquisition takes the window as its own again.
TEST_F(DocTest, ShortWindowIsMarkedUntilANewFileTakesIt)
{
    SetSpec spec;
    spec.nRecords = 300;
    WriteSet(m_strSet, spec);
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    // Shortened after opening, so the document still expects 300 records while the file holds 100
    // samples.
    ASSERT_EQ(truncate(QFile::encodeName(Member(m_strSet, 2)).constData(), 256 + 2 * 100), 0);
    EXPECT_EQ(m_doc.LoadWindow(2), FILE_SHORT);
    // Slots 0 to 99 came from the file and slot 100 is the first that did not. The mark is kept
    // per member, so channel 1 still has its full window.
    EXPECT_TRUE(m_doc.SlotRead(2, 99));
    EXPECT_FALSE(m_doc.SlotRead(2, 100));
    EXPECT_TRUE(m_doc.SlotRead(1, 255));
    // Refused because the unread slots would otherwise be written to the file as if they were
    // samples.
    EXPECT_EQ(m_doc.WriteWindow(2), FILE_SHORT);

    m_doc.SetPathName(m_dir.filePath("NEW.cvt"), 0);
    m_doc.SetWindowStart(0);
    m_doc.SetWindowEnd(256);
    // Creating the file makes the whole window valid again, since an acquisition fills the slots
    // itself and has nothing to read first.
    ASSERT_EQ(m_doc.CreateSetFileWithHeader(2), FILE_OK);
    EXPECT_TRUE(m_doc.SlotRead(2, 255));
    EXPECT_EQ(m_doc.WriteWindow(2), FILE_OK);
}
