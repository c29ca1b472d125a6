// The 256-byte header the document writes, byte for byte.
#include "platform/codepage.h"
#include "set_fixture.h"
#include "store/document.h"

#include <QDateTime>

using namespace fixture;

namespace {

// Checks the header image a CKVPCDoc produces against one built by hand at fixed offsets. Most
// tests set the document's fields, fill an Expected with the values those fields should yield, and
// let WrittenHeader create the member file, write its header and read it back from disk for
// ExpectSameBytes. Expected starts as blanks, so a byte that no test line sets has to be a blank
// in the file. Other tests look at the working header in memory, at what an opened set passes on
// to a rewritten header, and at ConditionDeviceNumber, which reads the device number back out of a
// condition line.
int64_t LocalTime(int y, int mo, int d, int h, int mi, int s)
{
    // A QDateTime built without a time spec is local time, so the seconds vary with the machine's
    // zone while the date and clock digits expected in the header do not.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// The expected header, built field by field from the layout.
struct Expected {
    // Blanks are part of the expectation: a header that leaves, say, the title at 14..31 or the
    // stretch 150..229 at zero fails.
    QByteArray by = QByteArray(256, ' ');
    // Puts the name in bytes 0..13, with the model digit at 3 and the member number at 13. The
    // number is a single character, so i has to stay within 0..9.
    Expected(int nModelDigit, int i)
    {
        memcpy(by.data(), "KV-7 Channel_", 13);
        by[3] = char(nModelDigit);
        by[13] = char('0' + i);
        by[242] = by[243] = 0;
    }
    // The condition line fills bytes 70..148 and a zero closes it at 149. Its length is counted
    // after conversion, because a kanji takes two bytes in CP932 and a half-width kana one.
    void Line(const QString& str)
    {
        QByteArray byLine = ToCp932(str);
        // A failed ASSERT leaves only this helper: the copy is skipped and the calling test runs
        // on, already marked as failed.
        ASSERT_EQ(byLine.size(), 79) << str.toStdString();
        memcpy(by.data() + 70, byLine.constData(), 79);
        by[149] = 0;
    }
    // Neither text gets a terminating zero: the unit takes bytes 46..47, "Point" takes 54..58, and
    // the bytes around them stay blank. psz must supply two bytes, hence "  " for a member without
    // a unit.
    void Unit(const char* psz)
    {
        memcpy(by.data() + 46, psz, 2);
        memcpy(by.data() + 54, "Point", 5);
    }
};

// Creates the member before writing its header. The checks are EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
QByteArray WrittenHeader(CKVPCDoc& doc, int i)
{
    EXPECT_EQ(doc.CreateSetFile(i), 1);
    EXPECT_EQ(doc.WriteHeader(i), 1);
    return ReadBytes(doc.MemberPath(i));
}

// The size is asserted first, so the loop cannot index past a short file; it also rules out
// anything behind the header. byWant has to hold 256 bytes itself.
void ExpectSameBytes(const QByteArray& byGot, const QByteArray& byWant)
{
    ASSERT_EQ(byGot.size(), 256);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(uint8_t(byGot[k]), uint8_t(byWant[k])) << "header byte " << k;
}

class HeaderTest : public ::testing::Test {
protected:
    // Declared before the document, so it is destroyed after it and the directory outlives
    // whatever the document holds there.
    QTemporaryDir m_dir;
    CKVPCDoc m_doc;
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_doc.SetPathName(m_dir.filePath("TEMPDATA.cvt"), 0);
    }
};

TEST_F(HeaderTest, TimeFileOfAnEightChannelSet)
{
    m_doc.m_nModelCode = 0x2A;  // KV7A, large memory
    m_doc.m_nDeviceNumber = 123;
    m_doc.m_nSyncFlags = SYNC_FLAG_SYNC | SYNC_FLAG_HL | SYNC_FLAG_START;
    m_doc.m_nPeriodCode = 0x21;  // 125 ms
    m_doc.m_timeStart = LocalTime(2009, 12, 23, 14, 5, 7);
    // Only flags equal to 1 count as stored channels: 1, 2 and 8 give the 3 expected at byte 32.
    // The 2 of channel 7 is not counted but still reaches byte 250 unchanged.
    const int nFlags[9] = {0, 1, 1, 0, 0, 0, 0, 2, 1};
    for (int ch = 0; ch <= 8; ++ch)
        m_doc.m_nChannelUsed[ch] = nFlags[ch];
    m_doc.SetRecordCount(70000);  // more than 16 bits
    m_doc.m_nMaxRaw[0] = 0;
    m_doc.m_nMinRaw[0] = 0;

    Expected want('7', 0);
    Put16(want.by, 32, 3);
    Put32(want.by, 34, 20091223);
    Put32(want.by, 38, 140507);
    // Both 16-bit counts keep just the low half, 70000 - 65536 = 4464; the full count stands at
    // 252.
    Put16(want.by, 42, 70000 & 0xFFFF);
    Put16(want.by, 44, 70000 & 0xFFFF);
    want.Unit("  ");
    Put32(want.by, 62, 0);
    Put32(want.by, 66, 0);
    want.Line(QStringLiteral("No.=123 ｾﾝｻ=         SYNC=1 P/L=0 H/L=1 日時=091223  140507 開始方法=1  周期=16"));
    Put16(want.by, 230, 1);
    Put32(want.by, 232, 125000);
    Put32(want.by, 236, 125);
    want.by[240] = char(0x2A);
    want.by[241] = 0;
    for (int ch = 1; ch <= 8; ++ch)
        want.by[243 + ch] = char(nFlags[ch]);
    Put32(want.by, 252, 70000);
    ExpectSameBytes(WrittenHeader(m_doc, 0), want.by);
}

TEST_F(HeaderTest, VoltageChannelWithOneMillivoltSteps)
{
    m_doc.m_nModelCode = 0x1E;  // KV5B, 1 mV steps
    m_doc.m_nDeviceNumber = 0;
    m_doc.m_nSyncFlags = SYNC_FLAG_PL;
    m_doc.m_nPeriodCode = 0x14;  // index 4, 10 s: a one-digit index keeps the template's 0
    m_doc.m_timeStart = LocalTime(2024, 2, 29, 0, 0, 59);
    m_doc.m_nChannelUsed[5] = 1;
    m_doc.m_nSensorCode[5] = 0x10;  // averaged voltage
    m_doc.SetRecordCount(600);
    m_doc.m_nMaxRaw[5] = 6500;
    m_doc.m_nMinRaw[5] = -3;

    Expected want('5', 5);
    Put16(want.by, 32, 1);
    Put32(want.by, 34, 20240229);
    // Clock times are plain decimal numbers, so 00:00:59 is 59 here, while the condition line pads
    // the same time to 000059.
    Put32(want.by, 38, 59);
    Put16(want.by, 42, 600);
    Put16(want.by, 44, 600);
    want.Unit("mV");
    Put32(want.by, 62, 6500);
    Put32(want.by, 66, -3);
    want.Line(QStringLiteral("No.=0   ｾﾝｻ=平均電圧 SYNC=0 P/L=1 H/L=0 日時=240229  000059 開始方法=0  周期=40"));
    Put16(want.by, 230, 0);
    Put32(want.by, 232, 10000000);
    Put32(want.by, 236, 10000);
    want.by[240] = char(0x1E);
    want.by[241] = char(0x10);
    for (int ch = 1; ch <= 8; ++ch)
        want.by[243 + ch] = char(ch == 5 ? 1 : 0);
    Put32(want.by, 252, 600);
    ExpectSameBytes(WrittenHeader(m_doc, 5), want.by);
}

TEST_F(HeaderTest, ThreeSensorModelInTheLastCentury)
{
    m_doc.m_nModelCode = 0x1D;  // KV2
    m_doc.m_nDeviceNumber = 7;
    m_doc.m_nPeriodCode = 0x0E;  // one hour
    m_doc.m_timeStart = LocalTime(1999, 3, 4, 5, 6, 7);
    m_doc.m_nChannelUsed[2] = 1;
    m_doc.m_nSensorCode[2] = 8;
    m_doc.SetRecordCount(3);
    m_doc.m_nMaxRaw[2] = 13700;
    m_doc.m_nMinRaw[2] = -2700;

    Expected want('2', 2);
    Put16(want.by, 32, 1);
    Put32(want.by, 34, 19990304);
    Put32(want.by, 38, 50607);
    Put16(want.by, 42, 3);
    Put16(want.by, 44, 3);
    // The C has its own escape because it is a hex digit: "\xDFC" would be read as one oversized
    // escape.
    want.Unit("\xDF\x43");
    Put32(want.by, 62, 13700);
    Put32(want.by, 66, -2700);
    want.Line(QStringLiteral("No.=7   ｾﾝｻ=JIS-K    SYNC=0 P/L=0 H/L=0 日時=990304  050607 開始方法=0  周期=14"));
    Put16(want.by, 230, 1);
    // One hour is 3600000000 microseconds, more than a signed 32-bit number holds; the field stays
    // at 1800000000, while the milliseconds at 236 are exact.
    Put32(want.by, 232, 1800000000);
    Put32(want.by, 236, 3600000);
    want.by[240] = char(0x1D);
    want.by[241] = 8;
    for (int ch = 1; ch <= 8; ++ch)
        want.by[243 + ch] = char(ch == 2 ? 1 : 0);
    Put32(want.by, 252, 3);
    ExpectSameBytes(WrittenHeader(m_doc, 2), want.by);
}

TEST_F(HeaderTest, PeriodFieldsForEveryIndex)
{
    // Microseconds are listed apart from milliseconds because they stop following at 1800000000:
    // 0x1D reaches that exactly, and 0x1F, two hours, shows the same figure.
    struct Case { int nCode; uint32_t nMs; uint32_t nUs; const char* pszIndex; };
    const Case cases[] = {
        {0x10, 1000, 1000000, "00"},      {0x05, 20000, 20000000, "50"},
        {0x1D, 1800000, 1800000000, "13"}, {0x1F, 7200000, 1800000000, "15"},
        {0x3D, 125, 125000, "16"},         {0x3E, 250, 250000, "17"},
        {0x3F, 500, 500000, "18"},         {0xFF, 500, 500000, "18"},
    };
    for (const Case& c : cases) {
        m_doc.m_nPeriodCode = c.nCode;
        m_doc.BuildHeader(0, 0);
        EXPECT_EQ(GetLe32(m_doc.m_byHeader + 236), c.nMs) << c.nCode;
        EXPECT_EQ(GetLe32(m_doc.m_byHeader + 232), c.nUs) << c.nCode;
        // The index is the last two characters of the condition line: 70 + 77 = 147. A one-digit
        // index fills only the first of them, so index 5 reads "50".
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m_doc.m_byHeader) + 147, 2),
                  QByteArray(c.pszIndex)) << c.nCode;
    }
}

TEST_F(HeaderTest, CarriesOverTheUnwrittenStretchesOfALoadedHeader)
{
    SetSpec spec;
    spec.nRecords = 4;
    WriteSet(m_doc.PathName(), spec);
    // The working header is that of the last channel file loaded (2).
    QByteArray by = ReadBytes(Member(m_doc.PathName(), 2));
    // Both patches go into member 2 before the set is opened and are then looked for in member 1,
    // so they can only arrive there through the working header.
    memcpy(by.data() + 14, "carried-title-18b!", 18);
    memset(by.data() + 150, 'r', 80);
    WriteBytes(Member(m_doc.PathName(), 2), by);
    ASSERT_EQ(m_doc.OnOpenDocument(m_doc.PathName()), 1);

    const QByteArray byOld = ReadBytes(Member(m_doc.PathName(), 1));
    ASSERT_EQ(m_doc.WriteHeader(1), 1);
    QByteArray byNew = ReadBytes(Member(m_doc.PathName(), 1));
    EXPECT_EQ(byNew.mid(14, 18), QByteArray("carried-title-18b!"));
    EXPECT_EQ(byNew.mid(150, 80), QByteArray(80, 'r'));
    EXPECT_EQ(byNew.mid(0, 14), QByteArray("KV-7 Channel_1"));
    // The samples behind the header stay.
    ASSERT_EQ(byNew.size(), byOld.size());
    EXPECT_EQ(byNew.mid(256), byOld.mid(256));
}

TEST_F(HeaderTest, FreshDocumentHoldsTheTemplate)
{
    // Started from bare blanks and not from Expected, since a fresh header has no name, no
    // condition line and no zero at 149.
    QByteArray want(256, ' ');
    Put16(want, 32, 1);
    Put32(want, 34, 0);
    Put32(want, 38, 0);
    Put16(want, 42, 2);
    // The two 16-bit counts differ only here: the template holds 2 and 0, whereas the written
    // headers above carry the record count in both.
    Put16(want, 44, 0);
    Put32(want, 62, 10);
    Put32(want, 66, 0);
    Put16(want, 230, 1);
    Put32(want, 232, 1000000);
    Put32(want, 236, 1000);
    for (int k = 240; k < 252; ++k)
        want[k] = 0;
    Put32(want, 252, 2);
    ExpectSameBytes(QByteArray(reinterpret_cast<const char*>(m_doc.m_byHeader), 256), want);
    EXPECT_EQ(m_doc.DataState(), EDataState::None);
    EXPECT_EQ(m_doc.WindowEnd(), 2u);
    EXPECT_EQ(m_doc.RecordCount(), 2u);
    // CreateSetFile writes the image as it stands: a file of exactly 256 bytes.
    ASSERT_EQ(m_doc.CreateSetFile(0), 1);
    ExpectSameBytes(ReadBytes(m_doc.MemberPath(0)), want);
}

}  // namespace

TEST(ConditionLine, DeviceNumberAtItsStart)
{
    // The number may have blanks before it, and 0 is a valid device, so a line without a number
    // has to answer -1.
    const struct {
        const char* pszLine;
        int nDevice;
    } cases[] = {
        {"No.=12  \xBE\xDD\xBB=KV-SN08", 12},
        {"No.=   7\xBE\xDD\xBB", 7},
        {"No.=255 ", 255},
        {"No.=0   ", 0},
        {"No.=    \xBE\xDD\xBB", -1},  // the template: no number written
        {"No:=12  ", -1},
        {"        ", -1},
    };
    for (const auto& c : cases) {
        // The buffer is blank-filled and gets no terminating zero, so the parser has to stop by
        // itself within CONDITION_LINE_SIZE.
        char szLine[CONDITION_LINE_SIZE];
        memset(szLine, ' ', sizeof szLine);
        memcpy(szLine, c.pszLine, strlen(c.pszLine));
        EXPECT_EQ(ConditionDeviceNumber(szLine), c.nDevice) << c.pszLine;
    }
}
