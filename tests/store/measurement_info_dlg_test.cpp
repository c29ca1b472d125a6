// The measurement-conditions dialog: what it shows for an open set, driven
// offscreen by control id.
#include "store/measurement_info_dlg.h"

#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/measurement_info.h"
#include "store/set_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using fixture::SetSpec;

// A set on disk, opened; channel headers from nVoltageFrom on carry "mV".
struct InfoFixture : ::testing::Test {
    QTemporaryDir dir;
    CKVPCDoc doc;

    // Writes the set, patches the unit bytes and only then opens it, because the document takes
    // the headers as they are on disk at that moment. The default of 9 lies past the last channel
    // and patches nothing.
    void Open(const SetSpec& spec, int nVoltageFrom = 9)
    {
        const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
        fixture::WriteSet(strSet, spec);
        for (int ch = nVoltageFrom; ch <= 8; ++ch) {
            // The spec counts channels from 0 and the member files from 1. A channel whose flag is
            // not 1 has no file to patch.
            if (spec.nChannelFlag[ch - 1] != 1)
                continue;
            QByteArray by = fixture::ReadBytes(fixture::Member(strSet, ch));
            by[46] = 'm';
            by[47] = 'V';
            fixture::WriteBytes(fixture::Member(strSet, ch), by);
        }
        ASSERT_EQ(doc.OnOpenDocument(strSet), 1);
    }
};

TEST_F(InfoFixture, ShowsTheConditionsOfAKV7BSet)
{
    SetSpec spec;
    spec.nModel = 0x0B;
    // Two groups of four: channels 1..4 have sensor code 8 and two decimals, so 2350 shows as
    // 23.50 and -120 as -1.20; channels 5..8 have code 0 and no decimals, and Open gives them the
    // unit mV.
    for (int ch = 0; ch < 8; ++ch) {
        spec.nChannelFlag[ch] = 1;
        spec.nSensor[ch] = ch < 4 ? 8 : 0;
        spec.nDecimals[ch] = ch < 4 ? 2 : 0;
        spec.nMax[ch] = ch < 4 ? 2350 : 123;
        spec.nMin[ch] = ch < 4 ? -120 : -45;
    }
    spec.nPeriodMs = 500;
    Open(spec, 5);

    CRecordingUi ui;
    CMeasurementInfoDlg dlg(nullptr, &ui);
    dlg.FillFromDocument(doc);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ＫＶ シリーズの計測条件"));

    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(dlg.GetDlgItemText(InfoChannelControl(ch)),
                  QStringLiteral("KV-SN08   23.50  -1.20") + FromCp932("\xDF\x43", 2))
            << ch;
    // The name takes eight columns, not eight characters: two double-width kanji with four blanks
    // between them fill the same width as "KV-SN08 ".
    for (int ch = 5; ch <= 8; ++ch)
        EXPECT_EQ(dlg.GetDlgItemText(InfoChannelControl(ch)), QStringLiteral("電    圧    123    -45mV")) << ch;
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_PERIOD), QStringLiteral("500ｍ秒"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_COUNT), QStringLiteral("10"));
    // The text breaks over two lines. QPlainTextEdit reports line ends as a bare \n, so the \r\n
    // expected here has to come from GetDlgItemText.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_START), QStringLiteral("2009年12月23日\r\n  14時05分00秒"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_DEVICE), QStringLiteral("No.=12 "));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_SYNC), QStringLiteral("SYNC=1 P/L=0 H/L=1 "));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_INFO_NAME), doc.ConditionText(1));
    // Without this, the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(doc.ConditionText(1).isEmpty());

    // The command line's conditions text says the same.
    CMeasurementInfo info;
    // Builds the same lines without the dialog, so a change of format made on one side only fails
    // here. Index 0 is left out because channels count from 1.
    BuildMeasurementInfo(doc, info);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(dlg.m_strChannel[ch], info.strChannel[ch]) << ch;
    EXPECT_TRUE(ui.m_messages.empty());
}

TEST_F(InfoFixture, OnlyDisplaysAndOkCloses)
{
    Open(SetSpec());
    CRecordingUi ui;
    CMeasurementInfoDlg dlg(nullptr, &ui);
    dlg.FillFromDocument(doc);
    dlg.Create();
    // The start time is not in this list: it is a QPlainTextEdit, for which the cast to QLineEdit
    // below gives null, so it is checked on its own.
    const int nIds[] = {IDC_INFO_CH1, 1274, 1275, 1276, 1277, 1278, 1279, 1280, IDC_INFO_NAME,
                        IDC_INFO_PERIOD, IDC_INFO_COUNT, IDC_INFO_DEVICE, IDC_INFO_SYNC};
    for (int nId : nIds) {
        auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId));
        // Null means either that no control has this id or that it is of another class; the ASSERT
        // ends the test before the pointer is used.
        ASSERT_NE(pEdit, nullptr) << nId;
        EXPECT_TRUE(pEdit->isReadOnly()) << nId;
    }
    auto* pStart = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_INFO_START));
    ASSERT_NE(pStart, nullptr);
    EXPECT_TRUE(pStart->isReadOnly());
    // They look read-only and Tab passes them by, so the focus starts on OK.
    for (int nId : nIds) {
        QWidget* p = dlg.GetDlgItem(nId);
        // Only the Tab bit is tested, so a control may still take the focus by a click.
        EXPECT_FALSE(p->focusPolicy() & Qt::TabFocus) << nId;
        // Making a QLineEdit read-only does not change its palette, so the dialog has to set the
        // background to the window colour itself.
        EXPECT_EQ(p->palette().color(QPalette::Base), p->palette().color(QPalette::Window)) << nId;
    }
    EXPECT_FALSE(pStart->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dlg.ClickDlgItem(IDOK), 1);
    EXPECT_EQ(dlg.m_nResult, IDOK);
}

// Each column head stands over the characters of its column in the lines
// below: name 0..7, maximum 9..14, minimum 16..21.
TEST_F(InfoFixture, ColumnHeadsStandOverTheirColumns)
{
    Open(SetSpec());
    CRecordingUi ui;
    CMeasurementInfoDlg dlg(nullptr, &ui);
    dlg.FillFromDocument(doc);
    ASSERT_EQ(dlg.Create(), 1);
    auto* pLine = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_INFO_CH1));
    ASSERT_NE(pLine, nullptr);
    // Single-width characters only, so that cursor steps are columns.
    pLine->setText(QStringLiteral("JIS-K   ") + QStringLiteral("   23.5") + QStringLiteral("   -1.2") + QStringLiteral("mV"));
    // setText leaves the cursor at the end, which can scroll a narrow line; back at 0 the text
    // starts at the left edge and pixel positions match columns.
    pLine->setCursorPosition(0);
    // These are cursor positions, so nLast is one past the last column: the maximum in 9..14 ends
    // at 15. The first head is six double-width characters, twelve columns ending at 8, so it
    // starts at -4, left of the line, and its left edge is not checked.
    const struct {
        const char* pszHead;
        int nFirst;
        int nLast;
    } heads[] = {{"使用センサー", -4, 8}, {"最大値", 9, 15}, {"最小値", 16, 22}};
    for (const auto& h : heads) {
        QLabel* pHead = nullptr;
        for (QLabel* p : dlg.findChildren<QLabel*>())
            if (p->text() == QString::fromUtf8(h.pszHead))
                pHead = p;
        ASSERT_NE(pHead, nullptr) << h.pszHead;
        EXPECT_LT(pHead->geometry().bottom(), pLine->geometry().top()) << h.pszHead;
        // Takes a point one pixel inside the head's right edge, moves it down into the line and
        // converts it to the line's own coordinates. cursorPositionAt answers with the nearest gap
        // between characters, which is why the checks accept two neighbouring positions, such as
        // 14 or 15 for the maximum.
        const QPoint ptRight = pLine->mapFrom(&dlg, QPoint(pHead->geometry().right() - 1, pLine->y() + 3));
        const int nEnd = pLine->cursorPositionAt(ptRight);
        EXPECT_GE(nEnd, h.nLast - 1) << h.pszHead;
        EXPECT_LE(nEnd, h.nLast) << h.pszHead;
        if (h.nFirst >= 0) {
            const QPoint ptLeft = pLine->mapFrom(&dlg, QPoint(pHead->geometry().left() + 1, pLine->y() + 3));
            const int nStart = pLine->cursorPositionAt(ptLeft);
            EXPECT_GE(nStart, h.nFirst) << h.pszHead;
            EXPECT_LE(nStart, h.nFirst + 1) << h.pszHead;
        }
    }
}

TEST(MeasurementInfoDlg, ChannelLinesFromTheFieldsHandedOver)
{
    // The sensor code alone does not settle the name: code 8 is JIS-K under model 0x0D but KV-SN08
    // under 0x0A. Each value is a blank and a field of six, so 261 with one decimal becomes "
    // 26.1"; -1234.5 needs seven characters and pushes the rest one column to the right.
    struct {
        int nModel, ch, nFlag, nSensor, nDecimals, nMax, nMin;
        const char* pszUnit;
        const char* pszLine;
    } cases[] = {
        // KV5A thermocouples: codes 7 and 9 show their numbers, 8 its name.
        {0x0D, 1, 1, 7, 1, 261, 253, "ﾟC", "07         26.1   25.3ﾟC"},
        {0x0D, 2, 1, 9, 1, 261, 253, "ﾟC", "09         26.1   25.3ﾟC"},
        {0x0D, 3, 1, 8, 1, 261, 253, "ﾟC", "JIS-K      26.1   25.3ﾟC"},
        {0x0D, 8, 1, 0, 1, 200, 190, "ﾟC", "冷接点温   20.0   19.0ﾟC"},
        {0x0F, 3, 1, 0x10, 0, 123, 0, "mV", "平均電圧    123      0mV"},
        // A value that needs seven characters is shown whole.
        {0x0D, 4, 1, 8, 1, -12345, -20000, "ﾟC", "JIS-K    -1234.5 -2000.0ﾟC"},
        // The sensor marks, in the six characters of the value field.
        {0x0A, 1, 1, 8, 2, 0x8000, 0x7F00, "ﾟC", "KV-SN08    open  shortﾟC"},
        // Channels without a file.
        {0x1D, 4, 0, 8, 1, 0, 0, "  ", "------------------"},
        {0x0A, 5, 2, 8, 2, 100, 0, "ﾟC", "------------------"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps texts of the previous one out. BuildTexts works from
        // the fields alone, so neither a document nor Create is needed.
        CMeasurementInfoDlg dlg;
        dlg.m_nModelCode = c.nModel;
        dlg.m_nChannelFlag[c.ch] = c.nFlag;
        dlg.m_nSensorCode[c.ch] = c.nSensor;
        dlg.m_nDecimals[c.ch] = c.nDecimals;
        dlg.m_nMax[c.ch] = c.nMax;
        dlg.m_nMin[c.ch] = c.nMin;
        dlg.m_strUnit[c.ch] = QString::fromUtf8(c.pszUnit);
        dlg.BuildTexts();
        EXPECT_EQ(dlg.m_strChannel[c.ch], QString::fromUtf8(c.pszLine)) << c.pszLine;
    }
}

TEST(MeasurementInfoDlg, PeriodAndRecordCountTexts)
{
    // Each unit starts exactly at its limit and the rest is dropped, not rounded: 59999 ms is 59
    // seconds, and 60000 ms turns to minutes. Hours are the largest unit, so a day reads as 24
    // hours.
    struct {
        uint32_t nPeriodMs;
        const char* pszText;
    } cases[] = {
        {500, "500ｍ秒"}, {999, "999ｍ秒"},  {1000, "1秒"},       {59999, "59秒"},
        {60000, "1分"},   {600000, "10分"}, {3600000, "1時間"}, {86400000, "24時間"},
    };
    for (const auto& c : cases) {
        CMeasurementInfoDlg dlg;
        dlg.m_nPeriodMs = c.nPeriodMs;
        // One more than a signed 16-bit number can hold, so a count narrowed on the way would show
        // up as negative.
        dlg.m_nRecordCount = 32768;
        dlg.BuildTexts();
        EXPECT_EQ(dlg.m_strPeriod, QString::fromUtf8(c.pszText)) << c.nPeriodMs;
        EXPECT_EQ(dlg.m_strCount, QStringLiteral("32768"));
    }
}

TEST(MeasurementInfoDlg, CommandNeedsAnOpenSet)
{
    CKVPCDoc doc;
    CRecordingUi ui;
    // With no set open the command returns 0 and stays silent; it puts no message before the user.
    EXPECT_EQ(RunMeasurementInfoCommand(doc, ui, nullptr), 0);
    EXPECT_TRUE(ui.m_messages.empty());
}

}  // namespace
