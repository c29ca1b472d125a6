// Sample and value texts, sensors and channels of every model, range checks,
// time conversion, table cells and condition texts.
#include "platform/codepage.h"
#include "set_fixture.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QDateTime>

using namespace fixture;

namespace {

// The text is seven characters long, and the return value tells how many of them belong to a
// six-character display. Marks are picked by the high byte of the 16-bit pattern, 0x80 for open
// and 0x7F for short, so 32511 (0x7EFF) and -32512 (0x8100) are the outermost numbers still
// printed as such.
TEST(ValueFormat, FormatSample)
{
    // nRaw is an int so that a row can give one sample either signed or as its unsigned 16-bit
    // pattern: 0xFF9C is 65436, less 65536 is -100, printed with one decimal as " -10.0 ".
    struct Case { int nRaw; int d; const char* psz; int nField; };
    const Case cases[] = {
        {0x8005, 1, "  open ", 6},  {0x8000, 2, "  open ", 6},  {-32768, 1, "  open ", 6},
        {0x80FF, 0, "  open ", 6},  {0x7FFF, 1, "  short", 6},  {0x7F00, 2, "  short", 6},
        {235, 1, "  23.5 ", 6},     {-5, 1, "  -0.5 ", 6},      {0, 1, "   0.0 ", 6},
        {5, 2, "  0.05 ", 6},       {-5, 2, " -0.05 ", 6},      {-12, 0, "   -12 ", 6},
        {0xFF9C, 1, " -10.0 ", 6},  {12345, 1, "1234.5 ", 6},   {12345, 2, "123.45 ", 6},
        {32511, 0, " 32511 ", 6},   {-32512, 0, "-32512 ", 6},  {9999, 1, " 999.9 ", 6},
        {-9999, 1, "-999.9 ", 6},   {2350, 2, " 23.50 ", 6},    {123, 0, "   123 ", 6},
        {100, 2, "  1.00 ", 6},     {-100, 2, " -1.00 ", 6},    {7, 0, "     7 ", 6},
        // Five digits with a point and a sign: the whole number, in 7 characters.
        {-12345, 1, "-1234.5", 7},  {0xCFC7, 1, "-1234.5", 7},  {-10000, 2, "-100.00", 7},
        {-32512, 1, "-3251.2", 7},  {-10000, 1, "-1000.0", 7},
    };
    char sz[20];
    for (const Case& c : cases) {
        // With a return of 6 the seventh character is a space or, for the short mark, its last
        // letter. With -12345 and one decimal, the sign, five digits and the point fill all seven,
        // so the return is 7 and a caller that cut at six would lose a digit.
        EXPECT_EQ(FormatSampleInto(sz, sizeof sz, c.nRaw, c.d), c.nField) << c.nRaw << " d=" << c.d;
        EXPECT_STREQ(sz, c.psz) << c.nRaw << " d=" << c.d;
        EXPECT_EQ(SampleText(c.nRaw, c.d), QString::fromLatin1(c.psz)) << c.nRaw << " d=" << c.d;
        // The field of the 6-character displays: the same without the
        // trailing space, the short mark moved left rather than cut.
        const QString strField = IsShortCode(c.nRaw) ? QStringLiteral(" short") : QString::fromLatin1(c.psz, c.nField);
        EXPECT_EQ(SampleField(c.nRaw, c.d), strField) << c.nRaw << " d=" << c.d;
    }
    // Decimals no logger writes still give a bounded text.
    for (int d : {-5, 3, 9, 40, 1 << 30}) {
        // -32512 has the sign and five digits, the longest number a sample can hold, so any room
        // spent on the decimals comes on top of that.
        FormatSampleInto(sz, sizeof sz, -32512, d);
        // strlen must stay below the buffer size, not equal it, because the terminating zero needs
        // the last byte. Decimals of 40 written out in full would not fit in 20.
        EXPECT_LT(strlen(sz), sizeof sz);
    }
}

// Unlike the sample texts, these are not padded to a width. At least one digit stands before the
// point, zeros fill the decimals, and the sign survives a whole part of zero: -5 with one decimal
// is "-0.5", not "0.-5" or "0.5".
TEST(ValueFormat, FormatFixed)
{
    // n has 64 bits because the magnitude of INT32_MIN, 2147483648, does not fit in 32 signed
    // bits, and its sign has to be split from its digits.
    struct Case { int64_t n; int d; const char* psz; };
    const Case cases[] = {
        {1234, 2, "12.34"}, {5, 2, "0.05"},   {-5, 1, "-0.5"},       {0, 0, "0"},
        {0, 2, "0.00"},     {-12, 0, "-12"},  {1000, 1, "100.0"},    {-288, 1, "-28.8"},
        {100, 2, "1.00"},   {32768, 0, "32768"},
        {INT32_MIN, 2, "-21474836.48"},       {INT32_MAX, 0, "2147483647"},
    };
    char sz[20];
    for (const Case& c : cases) {
        FormatFixedInto(sz, sizeof sz, c.n, c.d);
        EXPECT_STREQ(sz, c.psz) << c.n << " d=" << c.d;
        EXPECT_EQ(FixedText(c.n, c.d), QString::fromLatin1(c.psz));
    }
}

// The text is scaled by d decimals: missing ones count as zeros ("12." with two is 1200) and
// surplus ones are cut, not rounded ("7.9" with none is 7). Refused text gives 0x8000, which as an
// int is 32768. An empty text or a lone carriage return is not refused but gives 0. The upper
// limit is exact: "21474836.47" is INT32_MAX, and one hundredth more is refused.
TEST(ValueFormat, ParseFixed)
{
    struct Case { const char* psz; int d; int nValue; };
    const Case cases[] = {
        {"12.3", 2, 1230},   {"-1.05", 2, -105},  {"1a", 2, 0x8000},   {"", 2, 0},
        {"-0.5", 1, -5},     {"12.34", 1, 123},   {"7", 0, 7},         {"7.9", 0, 7},
        {"23.5\r", 1, 235},  {"\r", 1, 0},        {".5", 1, 5},        {"-.05", 2, -5},
        {"12.", 2, 1200},    {"100.0", 1, 1000},  {"-28.8", 1, -288},  {"0", 2, 0},
        {" 1", 1, 0x8000},   {"1 ", 1, 0x8000},   {"1,5", 1, 0x8000},  {"+1", 1, 0x8000},
        {"-", 1, 0x8000},    {".", 1, 0x8000},    {"1.2.3", 1, 0x8000}, {"1-2", 0, 0x8000},
        {"--1", 0, 0x8000},  {"1e3", 0, 0x8000},  {"１２", 0, 0x8000},
        {"21474836.47", 2, INT32_MAX},            {"21474836.48", 2, 0x8000},
        {"99999999999999999999", 0, 0x8000},
    };
    // fromUtf8 matters for the row with full-width digits. They reach the parser as real digit
    // characters, which QChar::isDigit would accept, so the refusal shows that just ASCII digits
    // count.
    for (const Case& c : cases)
        EXPECT_EQ(ParseFixedText(QString::fromUtf8(c.psz), c.d), c.nValue) << '"' << c.psz << "\" d=" << c.d;
}

// A typed value is taken if it lies in -32512 to 32511, because the next values on either side are
// marks: "325.12" with two decimals is 32512, or 0x7F00, which would read back as short, and
// "-325.13" is -32513, or 0x80FF, which would read back as open. Marks are entered by word or
// first letter in either case. Empty text is not taken, although ParseFixedText turns it into 0.
TEST(ValueFormat, EditedSampleValue)
{
    struct Case { const char* psz; int d; int bTaken; int nRaw; };
    const Case cases[] = {
        {"", 1, 0, 0},            {"o", 1, 1, 0x8000},     {"Open", 2, 1, 0x8000},
        {"s", 0, 1, 0x7F00},      {"SHORT", 1, 1, 0x7F00}, {"12.3", 2, 1, 1230},
        {"-325.12", 2, 1, -32512}, {"325.11", 2, 1, 32511}, {"1a", 2, 0, 0},
        {"325.12", 2, 0, 0},      {"400", 2, 0, 0},        {"-325.13", 2, 0, 0},
        {"32768", 0, 0, 0},       {"-32768", 0, 0, 0},     {"0", 2, 1, 0},
    };
    for (const Case& c : cases) {
        // 4321 is a value no row expects, so it shows whether a refused text left the caller's
        // sample untouched.
        int16_t nRaw = 4321;
        EXPECT_EQ(EditedSampleValue(QString::fromUtf8(c.psz), c.d, &nRaw), c.bTaken) << c.psz;
        // The cast brings the expected pattern to the stored form: 0x8000 is 32768 as an int but
        // -32768 as an int16_t, and without it the mark rows would fail.
        EXPECT_EQ(nRaw, c.bTaken ? int16_t(c.nRaw) : 4321) << c.psz;
    }
}

// ---- models, channels, sensors ----

struct ModelCase {
    int nModel;
    const char* pszTemperature;  // per channel 1..8: 'T', 'V' or '-'
};

// Each model splits its eight channels into temperature, voltage and absent ones, and an absent
// channel is on neither axis even when its used flag is set. Axis 0 takes the temperature channels
// and axis 1 the voltage channels.
TEST(Channels, TemperatureAndVoltageChannelsOfEveryModel)
{
    const ModelCase cases[] = {
        {0x0A, "TTTTTTTT"}, {0x2A, "TTTTTTTT"}, {0x0B, "TTTTVVVV"}, {0x1B, "TTTTVVVV"},
        {0x0C, "VVVVVVVV"}, {0x1C, "VVVVVVVV"}, {0x0D, "TTTTTT-T"}, {0x0E, "TTTTVV-T"},
        {0x1E, "TTTTVV-T"}, {0x0F, "VVVVVV-T"}, {0x1F, "VVVVVV-T"}, {0x1D, "TTT----T"},
        {0x3D, "TTT----T"}, {0x1A, "TTTTTTTT"}, {0x00, "--------"}, {0x09, "--------"},
    };
    for (const ModelCase& c : cases) {
        CKVPCDoc doc;
        doc.m_nModelCode = c.nModel;
        // Channel 2 gets the flag 2 where the others get 1, so that an axis query returning a
        // plain yes instead of the channel's own flag is caught.
        for (int ch = 1; ch <= 8; ++ch)
            doc.m_nChannelUsed[ch] = ch == 2 ? 2 : 1;
        for (int ch = 1; ch <= 8; ++ch) {
            const char k = c.pszTemperature[ch - 1];
            EXPECT_EQ(doc.IsTemperatureChannel(ch), k == 'T') << c.nModel << " ch " << ch;
            EXPECT_EQ(doc.IsVoltageChannel(ch), k == 'V') << c.nModel << " ch " << ch;
            EXPECT_EQ(doc.ChannelOnAxis(0, ch), k == 'T' ? doc.m_nChannelUsed[ch] : 0);
            EXPECT_EQ(doc.ChannelOnAxis(1, ch), k == 'V' ? doc.m_nChannelUsed[ch] : 0);
        }
        // Numbers outside 1 to 8 must answer 0, 0 among them, since that index stands for the time
        // file and not for a channel.
        for (int ch : {0, 9, -1}) {
            EXPECT_EQ(doc.IsTemperatureChannel(ch), 0);
            EXPECT_EQ(doc.IsVoltageChannel(ch), 0);
            EXPECT_EQ(doc.ChannelOnAxis(0, ch), 0);
        }
    }
}

// Name and unit depend on model, sensor code and channel together: code 8 is a probe on 0x0A but a
// thermocouple on 0x0D, and code 0 on channel 8 of 0x0D has a name of its own. Names fill eight
// bytes and units two, with blanks where a channel does not exist. A code without a name shows as
// two digits, such as "05". Decimals follow the model too: voltage with code 0 has one on 0x0C and
// none on 0x1C.
TEST(Sensors, SensorText)
{
    struct Case { int nModel; int nCode; int ch; const char* pszName; const char* pszUnit; int d; };
    // The C is written as \x43 because a hex escape takes in every hex digit that follows, so
    // "\xDFC" would be read as one oversized character.
    const char* const T = "\xDF\x43";
    const Case cases[] = {
        {0x0A, 8, 1, "KV-SN08 ", T, 2},    {0x0A, 3, 8, "KV-SN03 ", T, 2},
        {0x0A, 5, 2, "05      ", T, 2},    {0x0A, 15, 3, "KV-SN15 ", T, 2},
        {0x0B, 14, 4, "KV-SN14 ", T, 2},   {0x0B, 0, 5, "\x93\x64    \x88\xB3", "mV", 1},
        {0x1B, 0x10, 6, "\x95\xBD\x8B\xCF\x93\x64\x88\xB3", "mV", 0},
        {0x0C, 0, 1, "\x93\x64    \x88\xB3", "mV", 1}, {0x1C, 0, 8, "\x93\x64    \x88\xB3", "mV", 0},
        {0x0D, 8, 1, "JIS-K   ", T, 1},    {0x0D, 7, 6, "W/Re-2  ", T, 1},
        {0x0D, 9, 2, "W/Re-3  ", T, 1},    {0x0D, 3, 3, "JIS-B   ", T, 1},
        {0x0D, 4, 3, "JIS-R   ", T, 1},    {0x0D, 5, 3, "W/Re-1  ", T, 1},
        {0x0D, 6, 3, "JIS-S   ", T, 1},    {0x0D, 10, 3, "JIS-N   ", T, 1},
        {0x0D, 11, 3, "JIS-E   ", T, 1},   {0x0D, 14, 3, "JIS-J   ", T, 1},
        {0x0D, 15, 3, "JIS-T   ", T, 1},   {0x0D, 12, 3, "12      ", T, 1},
        {0x0D, 0, 8, "\x97\xE2\x90\xDA\x93\x5F\x89\xB7", T, 1},
        {0x0D, 8, 7, "        ", "  ", 1},  // channel 7 of the 6-channel family
        {0x0E, 8, 4, "JIS-K   ", T, 1},    {0x0E, 0, 5, "\x93\x64    \x88\xB3", "mV", 1},
        {0x1E, 0x10, 6, "\x95\xBD\x8B\xCF\x93\x64\x88\xB3", "mV", 0},
        {0x0E, 0, 7, "        ", "  ", 1},
        {0x0F, 0, 1, "\x93\x64    \x88\xB3", "mV", 1},  {0x1F, 0, 6, "\x93\x64    \x88\xB3", "mV", 0},
        {0x1F, 0, 8, "\x97\xE2\x90\xDA\x93\x5F\x89\xB7", T, 1},
        {0x1D, 8, 2, "JIS-K   ", T, 1},    {0x1D, 0, 8, "\x97\xE2\x90\xDA\x93\x5F\x89\xB7", T, 1},
        {0x0A, 8, 0, "        ", "  ", 1},  // the time file
        {0x07, 8, 1, "        ", "  ", 1},
    };
    for (const Case& c : cases) {
        CKVPCDoc doc;
        doc.m_nModelCode = c.nModel;
        const CSensorText sensor = doc.SensorText(c.nCode, c.ch);
        EXPECT_EQ(sensor.nDecimals, c.d) << c.nModel << " ch " << c.ch;
        // Wrapping both sides in QByteArray compares contents up to the terminating zero, in code
        // page bytes; comparing the char pointers would compare addresses.
        EXPECT_EQ(QByteArray(sensor.szName), QByteArray(c.pszName)) << c.nModel << " ch " << c.ch;
        EXPECT_EQ(QByteArray(sensor.szUnit), QByteArray(c.pszUnit)) << c.nModel << " ch " << c.ch;
    }
    CKVPCDoc doc;
    doc.m_nModelCode = 0x0D;
    // Name() and Unit() convert from the code page, so the eight name bytes checked above come out
    // here as four characters.
    EXPECT_EQ(doc.SensorText(0, 8).Name(), QStringLiteral("冷接点温"));
    EXPECT_EQ(doc.SensorText(0, 8).Unit(), QStringLiteral("ﾟC"));
}

// The result is 0 for a reading within the sensor's limits and -1 outside them. Limits are in raw
// units, so 13700 for code 8 on 0x0D, which has one decimal, means 1370.0. Rows sit on a limit and
// one step past it. The last row, 0xF830, is 63536 unsigned but -2000 as 16 bits, and passes just
// as the -2000 row does.
TEST(Sensors, CheckRange)
{
    struct Case { int nModel; int nCode; int nRaw; int nResult; };
    const Case cases[] = {
        // probe KV-SN03 rejects every non-negative reading
        {0x0A, 3, 0, -1},       {0x0A, 3, 500, -1},     {0x0A, 3, -2000, 0},
        {0x0A, 3, -8400, 0},    {0x0A, 3, -8401, -1},
        {0x0A, 14, -1, -1},     {0x0A, 14, 13100, 0},   {0x0A, 14, 13101, -1},
        {0x0B, 8, 7000, 0},     {0x0B, 8, 7001, -1},    {0x0B, 8, -3401, -1},
        // thermocouples, KV2 included
        {0x0D, 8, 13700, 0},    {0x0D, 8, 13701, -1},   {0x0D, 8, -2700, 0},
        {0x0D, 8, -2701, -1},   {0x1D, 3, 18200, 0},    {0x1D, 3, 18201, -1},
        {0x0E, 15, 4001, -1},   {0x0E, 0, -101, -1},    {0x0E, 0, 1000, 0},
        // voltage models
        {0x0C, 0, 13000, 0},    {0x0C, 0, 13001, -1},   {0x0C, 0, -1, -1},
        {0x3F, 0, 6500, 0},     {0x3F, 0, 6501, -1},    {0x1F, 0, 13000, 0},
        // marks always pass
        {0x0A, 3, 0x8000, 0},   {0x0A, 3, 0x7F12, 0},   {0x0C, 0, 0x80FF, 0},
        // patterns are decoded as 16 bits
        {0x0A, 3, 0xF830, 0},
    };
    for (const Case& c : cases) {
        // The model goes in as an argument and m_nModelCode is left unset, so the limits must come
        // from the argument and the sensor code of channel 1.
        CKVPCDoc doc;
        doc.m_nSensorCode[1] = c.nCode;
        doc.m_nSensorCode[2] = 3;  // only channel 1 counts
        EXPECT_EQ(doc.CheckRange(c.nRaw, c.nModel), c.nResult)
            << c.nModel << " code " << c.nCode << " raw " << c.nRaw;
    }
}

// ---- time ----

TEST(Times, TimeFromBcd)
{
    // The month is the high half of its byte, in hex, so 0xC3 is December while 0x03 is month 0
    // and 0xD0 month 13. The other bytes are BCD. Results 2 to 6 name the first bad part from
    // month to second, and 1 means a time outside the 32-bit range. The 2038 rows straddle
    // INT32_MAX seconds, 03:14:07 UTC, so they hold where local time is nine hours ahead of UTC.
    struct Case { int y, mo, d, h, mi, s; int nResult; const char* pszLocal; };
    const Case cases[] = {
        {0x09, 0xC3, 0x31, 0x23, 0x59, 0x59, 0, "2009-12-31T23:59:59"},
        {0x09, 0x03, 0x31, 0x23, 0x59, 0x59, 2, ""},
        {0x96, 0x10, 0x01, 0x00, 0x00, 0x00, 0, "1996-01-01T00:00:00"},
        {0x80, 0x10, 0x01, 0x00, 0x00, 0x00, 0, "1980-01-01T00:00:00"},
        {0x50, 0x10, 0x01, 0x00, 0x00, 0x00, 1, ""},  // 2050
        {0x49, 0x10, 0x01, 0x00, 0x00, 0x00, 1, ""},  // 2049: past what a record holds
        {0x37, 0xC0, 0x31, 0x23, 0x59, 0x59, 0, "2037-12-31T23:59:59"},
        {0x38, 0x10, 0x19, 0x12, 0x14, 0x07, 0, "2038-01-19T12:14:07"},  // 03:14:07 UTC
        {0x38, 0x10, 0x19, 0x12, 0x14, 0x08, 1, ""},
        {0x99, 0xD0, 0x01, 0x00, 0x00, 0x00, 2, ""},
        {0x09, 0x10, 0x00, 0x00, 0x00, 0x00, 3, ""},
        {0x09, 0x10, 0x01, 0x24, 0x00, 0x00, 4, ""},
        {0x09, 0x10, 0x01, 0x00, 0x60, 0x00, 5, ""},
        {0x09, 0x10, 0x01, 0x00, 0x00, 0x60, 6, ""},
    };
    for (const Case& c : cases) {
        // -1 stays in place on every refused row, which shows that a failing conversion does not
        // write its output.
        int64_t nTime = -1;
        EXPECT_EQ(CKVPCDoc::TimeFromBcd(c.y, c.mo, c.d, c.h, c.mi, c.s, &nTime), c.nResult) << c.pszLocal;
        if (c.nResult == 0) {
            // fromSecsSinceEpoch gives local time, matching the conversion under test, which reads
            // its bytes as local time.
            QDateTime t = QDateTime::fromSecsSinceEpoch(nTime);
            EXPECT_EQ(t.toString(Qt::ISODate).toStdString(), c.pszLocal);
        } else {
            EXPECT_EQ(nTime, -1);
        }
    }
}

// ---- table cells ----

class CellTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CKVPCDoc m_doc;
    SetSpec m_spec;
    void SetUp() override
    {
        // 300 records are more than one window of 256, so a window starting at 256 leaves record 0
        // outside it.
        m_spec.nRecords = 300;
        m_spec.nDecimals[0] = 1;
        WriteSet(m_dir.filePath("TEMPDATA.cvt"), m_spec);
        ASSERT_EQ(m_doc.OnOpenDocument(m_dir.filePath("TEMPDATA.cvt")), 1);
    }
};

TEST_F(CellTest, RecordNumbersTimesAndChannelLabels)
{
    EXPECT_EQ(RecordNumberText(0), "     0");
    EXPECT_EQ(RecordNumberText(299), "   299");
    // Records are one second apart, so record 60 is one minute after record 0.
    EXPECT_EQ(TableTimeText(TimeOf(m_spec, 0)), "09/12/23/14:05:00");
    EXPECT_EQ(TableTimeText(TimeOf(m_spec, 60)), "09/12/23/14:06:00");
    EXPECT_EQ(SampleText(700, 1), "  70.0 ");
    EXPECT_EQ(SampleText(1999, 2), " 19.99 ");

    m_doc.m_szUnit[1][0] = '\xDF';
    m_doc.m_szUnit[1][1] = 'C';
    // Left-out parts become spaces, so these labels stay six characters wide: the number can be
    // blank while the unit remains, and channel 12, which has neither, is blank but for "ch".
    EXPECT_EQ(m_doc.ChannelLabelText(1, 1, 8), QString::fromUtf8("1ch ﾟC"));
    EXPECT_EQ(m_doc.ChannelLabelText(1, 3, 8), QString::fromUtf8(" ch ﾟC"));
    EXPECT_EQ(m_doc.ChannelLabelText(12, 0, 20), QStringLiteral(" ch   "));
    m_doc.m_szUnit[2][0] = '\0';  // a unit cut short ends the label
    EXPECT_EQ(m_doc.ChannelLabelText(2, 1, 8), QStringLiteral("2ch "));
}

TEST_F(CellTest, ProgressText)
{
    EXPECT_EQ(ProgressText(258, 599), QStringLiteral("258／599"));
}

// Item 1 drops the folder and the last letter of the extension. Items 3 and 31 give the same start
// time, 31 split over two lines, and an unknown item gives an empty text.
TEST_F(CellTest, ConditionTexts)
{
    struct Case { int nItem; QString str; };
    const Case cases[] = {
        {0, QStringLiteral("ＫＶー７")},
        {1, QStringLiteral("TEMPDATA.cv")},
        {2, QStringLiteral("1秒")},
        {3, QStringLiteral("2009年12月23日  14時05分00秒")},
        {31, QStringLiteral("2009年12月23日\r\n  14時05分00秒")},
        {4, QStringLiteral("300")},
        {5, QStringLiteral("No.=12 ")},
        {6, QStringLiteral("SYNC=1 P/L=0 H/L=1 ")},
        {7, QString()},
    };
    // The window shows a later stretch: record 0 is looked up all the same
    // and the window stays as it was.
    m_doc.SetWindowStart(256);
    // Moving the window start alone does not bring the records in; the time file has to be loaded
    // before slot 0 can be read as record 256.
    ASSERT_EQ(m_doc.LoadWindow(0), 1);
    const int32_t nSlot0 = m_doc.TimeSlot(0);
    for (const Case& c : cases) {
        EXPECT_EQ(m_doc.ConditionText(c.nItem), c.str) << c.nItem;
    }
    EXPECT_EQ(m_doc.WindowStart(), 256u);
    // Items 3 and 31 need record 0, which lies outside this window. An unchanged slot 0 shows that
    // the lookup did not load over what the view is showing.
    EXPECT_EQ(m_doc.TimeSlot(0), nSlot0);
}

// A document whose period is set straight, as a set's header would give it.
struct CPeriodDoc : CKVPCDoc {
    void SetPeriod(uint32_t nMs) { m_nPeriodMs = nMs; }
};

TEST(ConditionTextOf, ModelsAndPeriods)
{
    struct ModelCase { int nModel; QString str; };
    const ModelCase models[] = {
        {0x1D, QStringLiteral("ＫＶー２")}, {0x3D, QStringLiteral("ＫＶー２")},
        {0x0D, QStringLiteral("ＫＶー５")}, {0x1F, QStringLiteral("ＫＶー５")},
        {0x0A, QStringLiteral("ＫＶー７")}, {0x1C, QStringLiteral("ＫＶー７")},
    };
    // No set is opened here, so these texts have to come from the document's fields alone.
    CPeriodDoc doc;
    for (const ModelCase& c : models) {
        doc.m_nModelCode = c.nModel;
        EXPECT_EQ(doc.ConditionText(0), c.str) << c.nModel;
    }
    struct PeriodCase { uint32_t nMs; QString str; };
    // The largest unit that fits is used and the rest is cut: 90000 ms is one and a half minutes
    // and shows as 1 minute.
    const PeriodCase periods[] = {
        {125, QStringLiteral("125ｍ秒")},  {500, QStringLiteral("500ｍ秒")},
        {1000, QStringLiteral("1秒")},     {30000, QStringLiteral("30秒")},
        {90000, QStringLiteral("1分")},    {600000, QStringLiteral("10分")},
        {3600000, QStringLiteral("1時間")}, {7200000, QStringLiteral("2時間")},
    };
    for (const PeriodCase& c : periods) {
        doc.SetPeriod(c.nMs);
        EXPECT_EQ(doc.ConditionText(2), c.str) << c.nMs;
    }
    // The folder is split off at backslashes as well, so a Windows path gives the bare file name
    // on any platform.
    doc.SetPathName("C:\\data\\RUN1.cvt", 0);
    EXPECT_EQ(doc.ConditionText(1), "RUN1.cv");
}

// A line is the full-width channel label, 16 spaces, the sensor name, then maximum and minimum,
// each after one space in a six-character field, then the unit. Just the flag 1 shows readings; 0
// and 2 both give dashes. A seven-character value such as -123.45 widens its field and pushes the
// unit right.
TEST(ConditionTextOf, ChannelLines)
{
    CKVPCDoc doc;
    doc.m_nModelCode = 0x0B;  // KV7B
    const QString strPad(16, ' ');
    struct Case { int ch; int nFlag; int nCode; int nMax; int nMin; const char* pszUnit; QString str; };
    const Case cases[] = {
        {1, 1, 8, 2350, -120, "\xDF\x43",
         QStringLiteral("１ｃｈ") + strPad + QStringLiteral("KV-SN08   23.50  -1.20ﾟC")},
        {5, 1, 0, 123, -4, "mV", QStringLiteral("５ｃｈ") + strPad + QStringLiteral("電    圧   12.3   -0.4mV")},
        {6, 0, 0, 0, 0, "mV", QStringLiteral("６ｃｈ") + strPad + QStringLiteral("------------------")},
        {7, 2, 0, 0, 0, "mV", QStringLiteral("７ｃｈ") + strPad + QStringLiteral("------------------")},
        {2, 1, 8, 0x8000, 0x7F00, "\xDF\x43",
         QStringLiteral("２ｃｈ") + strPad + QStringLiteral("KV-SN08    open  shortﾟC")},
        // a minimum that needs seven characters is shown whole
        {3, 1, 8, 100, -12345, "\xDF\x43",
         QStringLiteral("３ｃｈ") + strPad + QStringLiteral("KV-SN08    1.00 -123.45ﾟC")},
    };
    // The document is shared by all rows, which is harmless because each row sets a different
    // channel.
    for (const Case& c : cases) {
        doc.m_nChannelUsed[c.ch] = c.nFlag;
        doc.m_nSensorCode[c.ch] = c.nCode;
        doc.m_nHeaderMax[c.ch] = c.nMax;
        doc.m_nHeaderMin[c.ch] = c.nMin;
        // Exactly two bytes are copied, the width of a unit, without the literal's terminating
        // zero.
        memcpy(doc.m_szUnit[c.ch], c.pszUnit, 2);
        EXPECT_EQ(doc.ChannelConditionLine(c.ch), c.str) << c.ch;
    }
    EXPECT_TRUE(doc.ChannelConditionLine(9).isEmpty());
}

}  // namespace
