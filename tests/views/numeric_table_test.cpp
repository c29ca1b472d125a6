// The numeric table through the recording context: geometry at several
// display sizes, row and cell texts, paging at window boundaries, hidden
// columns, the scroll codes, and cell editing with the bytes on disk.
#include "view_fixture.h"
#include "store/set_history.h"
#include "views/numeric_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

using fixture::SetSpec;

SetSpec Records(int n)
{
    SetSpec spec;
    spec.nRecords = n;
    return spec;
}

SetSpec AllChannels(int n)
{
    SetSpec spec;
    spec.nRecords = n;
    for (int& f : spec.nChannelFlag)
        f = 1;
    return spec;
}

// The record number, time and channel-1 texts of row j, as drawn.
struct RowTexts {
    QString strNumber, strTime, strCell1;
};

RowTexts RowAt(const ViewOnSet& t, int j, int nNumberX, int nTimeX, int nCellX, int nRowTop)
{
    return RowTexts{t.TextAt(nNumberX, -nRowTop), t.TextAt(nTimeX, -nRowTop), t.TextAt(nCellX, -nRowTop)};
}

}  // namespace

// Every dimension scales with the display size; the recording context makes
// "123456" exactly 6 × (height / 2) wide.
TEST(NumericTableTest, GeometryFollowsTheDisplaySize)
{
    struct Case {
        int s, nFont;
        int nNumberX, nTimeX, nCell1X, nRow1Top, nRight, nBottom;
    } const cases[] = {
        {100, 140, 110, 600, 1930, 350, 5815, 3520},
        {200, 280, 220, 1200, 3860, 700, 11630, 7040},
        {50, 70, 55, 300, 965, 175, 2908, 1760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        ViewOnSet t(Records(5), c.s);
        const CRecordingDC::CItem* pFirst = t.dc.FindText(QStringLiteral("     0"));
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->font.nHeight, c.nFont);
        EXPECT_EQ(pFirst->font.strFace, QString::fromUtf8("ＭＳ ゴシック"));
        EXPECT_EQ(pFirst->pts[0], QPoint(c.nNumberX, -c.nRow1Top));
        EXPECT_EQ(t.TextAt(c.nTimeX, -c.nRow1Top), QStringLiteral("09/12/23/14:05:00"));
        EXPECT_EQ(t.TextAt(c.nCell1X, -c.nRow1Top), QStringLiteral("  7.00"));
        // Silver header row and number column reach the right edge and the bottom.
        std::vector<const CRecordingDC::CItem*> rects = t.dc.Items(CRecordingDC::ITEM_RECTANGLE);
        ASSERT_GE(rects.size(), 2u);
        EXPECT_EQ(rects[0]->rgbFill, qRgb(192, 192, 192));
        EXPECT_EQ(rects[0]->pts[1].x(), c.nRight);
        EXPECT_EQ(rects[1]->pts[1].y(), -c.nBottom);
        EXPECT_EQ(t.View().State().m_nSampleWidth, 3 * c.nFont);
    }
}

TEST(NumericTableTest, FiveRecordsFillFiveRowsAndTheRestIsBlank)
{
    ViewOnSet t(Records(5));
    for (int j = 1; j <= 16; ++j) {
        SCOPED_TRACE(j);
        const int y = 200 * j + 150;
        const RowTexts row = RowAt(t, j, 110, 600, 1930, y);
        if (j <= 5) {
            EXPECT_EQ(row.strNumber, QStringLiteral("%1").arg(j - 1, 6));
            EXPECT_EQ(row.strTime, QStringLiteral("09/12/23/14:05:%1").arg(j - 1, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(row.strCell1, QStringLiteral("%1").arg(QString::number(fixture::SampleOf(1, j - 1) / 100.0, 'f', 2), 6));
        } else {
            EXPECT_EQ(row.strNumber, QString(6, QLatin1Char(' ')));
            EXPECT_EQ(row.strTime, QString(17, QLatin1Char(' ')));
            EXPECT_EQ(row.strCell1, QString(6, QLatin1Char(' ')));
        }
        // Channel 3 is not stored: its column is there, blank.
        EXPECT_EQ(t.TextAt(1930 + 2 * 490, -y), QString(6, QLatin1Char(' ')));
    }
    // Header: model label, date caption, a label per channel.
    EXPECT_EQ(t.TextAt(215, -135), QStringLiteral("KV-7"));
    EXPECT_EQ(t.TextAt(775, -135), QStringLiteral("計 測 日 時"));
    EXPECT_EQ(t.TextAt(1930, -135), QString::fromUtf8("1ch ﾟC"));
    EXPECT_EQ(t.TextAt(1930 + 7 * 490, -135), QStringLiteral("8ch   "));
    // Grid: top and 17 lines across; two left lines and 9 column lines down.
    int nAcross = 0, nDown = 0;
    for (const CRecordingDC::CItem* p : t.dc.Items(CRecordingDC::ITEM_LINE)) {
        if (p->pts[0].y() == p->pts[1].y()) {
            ++nAcross;
            EXPECT_EQ(p->pts[0].x(), 75);
            EXPECT_EQ(p->pts[1].x(), 5815);
        } else {
            ++nDown;
            EXPECT_EQ(p->pts[0].y(), -75);
            EXPECT_EQ(p->pts[1].y(), -3520);
        }
        EXPECT_EQ(p->pen, CDrawContext::DefaultPen());
    }
    EXPECT_EQ(nAcross, 18);
    EXPECT_EQ(nDown, 11);

    // Line and page down leave the top at 0.
    t.View().OnVScroll(SB_LINEDOWN, 0);
    t.View().OnVScroll(SB_PAGEDOWN, 0);
    t.View().OnVScroll(SB_THUMBTRACK, 450);
    EXPECT_EQ(t.doc.TopRecord(), 0u);
}

// Files cut shorter while the set is open: the records they no longer hold
// are blank cells, the others are shown as before.
TEST(NumericTableTest, RecordsACutFileNoLongerHoldsAreBlank)
{
    ViewOnSet t(Records(8));
    ASSERT_TRUE(QFile(fixture::Member(t.strPath, 1)).resize(256 + 2 * 3));
    ASSERT_TRUE(QFile(fixture::Member(t.strPath, 0)).resize(256 + 4 * 5));
    t.Draw();
    for (int j = 1; j <= 8; ++j) {
        SCOPED_TRACE(j);
        const RowTexts row = RowAt(t, j, 110, 600, 1930, 200 * j + 150);
        EXPECT_EQ(row.strNumber, QStringLiteral("%1").arg(j - 1, 6));
        EXPECT_EQ(row.strTime.trimmed().isEmpty(), j > 5);
        EXPECT_EQ(row.strCell1.trimmed().isEmpty(), j > 3);
        EXPECT_EQ(t.TextAt(1930 + 490, -(200 * j + 150)).trimmed().isEmpty(), false) << "channel 2 is whole";
    }
}

TEST(NumericTableTest, ThumbAtTheEndOf257RecordsPagesTheWindowAndShowsTheLastRecord)
{
    ViewOnSet t(Records(257));
    t.View().OnVScroll(SB_THUMBTRACK, 450);
    EXPECT_EQ(t.doc.TopRecord(), 247u);
    EXPECT_EQ(t.doc.WindowStart(), 128u);
    t.Draw();
    const int y10 = 200 * 10 + 150;
    EXPECT_EQ(t.TextAt(110, -y10), QStringLiteral("   256"));
    EXPECT_EQ(t.TextAt(600, -y10), QStringLiteral("09/12/23/14:09:16"));  // 256 s after the first
    EXPECT_EQ(t.TextAt(1930 + 490, -y10),
              QStringLiteral("%1").arg(QString::number(fixture::SampleOf(2, 256) / 100.0, 'f', 2), 6));
    EXPECT_EQ(t.TextAt(110, -(200 * 11 + 150)), QString(6, QLatin1Char(' ')));
    // Further down is refused; the bar then shows the top as 247 · 450 / 257.
    t.View().OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(t.doc.TopRecord(), 247u);
    EXPECT_EQ(t.View().verticalScrollBar()->sliderPosition(), 247 * 450 / 257);

    // Back to the top: the window follows.
    t.View().OnVScroll(SB_THUMBTRACK, 0);
    EXPECT_EQ(t.doc.TopRecord(), 0u);
    EXPECT_EQ(t.doc.WindowStart(), 0u);
    // The bar follows before any paint.
    EXPECT_EQ(t.View().verticalScrollBar()->sliderPosition(), 0);
    t.Draw();
    EXPECT_EQ(t.TextAt(1930, -350), QStringLiteral("  7.00"));
}

TEST(NumericTableTest, ScrollCodesMoveTheTopWithinTheSet)
{
    struct Case {
        int nCode;
        uint32_t T, N;
        int nPos;
        uint32_t nExpected;
    } const cases[] = {
        {SB_LINEUP, 0, 100, 0, 0},       {SB_LINEUP, 5, 100, 0, 4},
        {SB_LINEDOWN, 89, 100, 0, 90},   {SB_LINEDOWN, 90, 100, 0, 90},
        {SB_LINEDOWN, 0, 10, 0, 0},      {SB_PAGEUP, 10, 100, 0, 0},
        {SB_PAGEUP, 40, 100, 0, 25},     {SB_PAGEDOWN, 80, 100, 0, 90},
        {SB_PAGEDOWN, 3, 10, 0, 3},      {SB_THUMBTRACK, 0, 1000, 225, 500},
        {SB_THUMBPOSITION, 0, 1000, 450, 990}, {SB_THUMBTRACK, 0, 8, 450, 0},
        {SB_TOP, 7, 100, 0, 7},          {SB_BOTTOM, 7, 100, 0, 7},
        {SB_ENDSCROLL, 7, 100, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCode << " T=" << c.T << " N=" << c.N << " pos=" << c.nPos);
        EXPECT_EQ(TableScrollTarget(c.nCode, c.T, c.N, c.nPos), c.nExpected);
    }
    // The window holds the top while it lies at most 180 records above its start.
    EXPECT_EQ(TableWindowFor(180, 0), 0u);
    EXPECT_EQ(TableWindowFor(181, 0), 128u);
    EXPECT_EQ(TableWindowFor(127, 128), 0u);
    EXPECT_EQ(TableWindowFor(600, 128), 512u);
}

TEST(NumericTableTest, HorizontalBarHidesAndShowsColumns)
{
    ViewOnSet t(AllChannels(20));
    CKVPCView& v = t.View();
    v.OnHScroll(SB_LINEUP);
    v.OnHScroll(SB_LINEUP);
    v.OnHScroll(SB_PAGEUP);
    EXPECT_EQ(v.State().m_nFirstColumn, 3);
    EXPECT_EQ(v.State().m_nLastColumn, 7);
    t.Draw();
    // Five columns: channel 3 first, the table ends after channel 7.
    EXPECT_EQ(t.TextAt(1930, -135), QString::fromUtf8("3ch ﾟC"));
    EXPECT_EQ(t.TextAt(1930, -350),
              QStringLiteral("%1").arg(QString::number(fixture::SampleOf(3, 0) / 100.0, 'f', 2), 6));
    EXPECT_EQ(t.TextAt(1930 + 5 * 490, -135), QString());
    EXPECT_EQ(t.dc.Items(CRecordingDC::ITEM_RECTANGLE)[0]->pts[1].x(), 75 + (7 * 5 + 26) * 70);
    // Down to one column; a further line left changes nothing.
    for (int i = 0; i < 6; ++i)
        v.OnHScroll(SB_LINEUP);
    EXPECT_EQ(v.State().m_nFirstColumn, 7);
    EXPECT_EQ(v.State().m_nLastColumn, 7);
    v.OnHScroll(SB_PAGEUP);
    EXPECT_EQ(v.State().m_nLastColumn, 7);
    // Back again.
    v.OnHScroll(SB_LINEDOWN);
    v.OnHScroll(SB_PAGEDOWN);
    EXPECT_EQ(v.State().m_nFirstColumn, 6);
    EXPECT_EQ(v.State().m_nLastColumn, 8);
    // Thumb codes change nothing; the thumb stays in the middle.
    v.OnHScroll(SB_THUMBTRACK);
    EXPECT_EQ(v.State().m_nFirstColumn, 6);
    EXPECT_EQ(v.horizontalScrollBar()->sliderPosition(), 50);
}

TEST(NumericTableTest, SelectionFollowsTheDataOrIsDropped)
{
    ViewOnSet t(Records(300));
    CKVPCView& v = t.View();
    t.ClickCell(1, 3);
    ASSERT_TRUE(v.State().m_bCellSelected);
    EXPECT_EQ(v.State().m_nSelRow, 3);
    v.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_TRUE(v.State().m_bCellSelected);
    EXPECT_EQ(v.State().m_nSelRow, 2);
    // Scrolled to row 1 by the bar: dropped.
    v.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_FALSE(v.State().m_bCellSelected);

    // The same cell reached with the up arrow keeps its selection.
    t.Draw();
    t.ClickCell(1, 2);
    ASSERT_TRUE(v.State().m_bCellSelected);
    v.OnKeyDown(VK_UP);
    EXPECT_TRUE(v.State().m_bCellSelected);
    EXPECT_EQ(v.State().m_nSelRow, 1);
    const uint32_t nTop = t.doc.TopRecord();
    v.OnKeyDown(VK_UP);
    EXPECT_TRUE(v.State().m_bCellSelected);
    EXPECT_EQ(v.State().m_nSelRow, 1);
    EXPECT_EQ(t.doc.TopRecord(), nTop - 1);

    // Clicking the selected cell again drops it; a click elsewhere does nothing.
    t.ClickCell(1, 1);
    EXPECT_FALSE(v.State().m_bCellSelected);
    v.OnLButtonDown(QPoint(2, 2));
    EXPECT_FALSE(v.State().m_bCellSelected);
}

TEST(NumericTableTest, ArrowUpFromRecord128MovesTheWindowToZero)
{
    ViewOnSet t(Records(400));
    CKVPCView& v = t.View();
    v.OnVScroll(SB_THUMBTRACK, 225);  // record 200: window from 128
    ASSERT_EQ(t.doc.WindowStart(), 128u);
    v.OnVScroll(SB_THUMBTRACK, 145);  // record 128, still in that window
    ASSERT_EQ(t.doc.TopRecord(), 128u);
    ASSERT_EQ(t.doc.WindowStart(), 128u);
    t.Draw();
    t.ClickCell(1, 1);
    ASSERT_TRUE(v.State().m_bCellSelected);
    v.OnKeyDown(VK_UP);
    EXPECT_EQ(t.doc.TopRecord(), 127u);
    EXPECT_EQ(t.doc.WindowStart(), 0u);
    t.Draw();
    EXPECT_EQ(t.TextAt(110, -350), QStringLiteral("   127"));
    EXPECT_EQ(t.TextAt(1930, -350),
              QStringLiteral("%1").arg(QString::number(fixture::SampleOf(1, 127) / 100.0, 'f', 2), 6));
}

TEST(NumericTableTest, EnteredValuesGoStraightToTheChannelFile)
{
    ViewOnSet t(Records(20));
    CKVPCView& v = t.View();
    struct Case {
        const char* pszTyped;
        int nStored;       // expected sample, or INT32_MIN: unchanged
        const char* pszShown;
    } const cases[] = {
        {"12.5", 1250, " 12.50"},
        {"-0.05", -5, " -0.05"},
        {"o", int16_t(0x8000), "  open"},
        {"s", 0x7F00, "  short"},
        {"", INT32_MIN, nullptr},  // nothing typed: nothing stored
        {"1.2.3", INT32_MIN, nullptr},
        {"99999", INT32_MIN, nullptr},
    };
    int nRow = 1;
    t.ClickCell(2, nRow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        ASSERT_TRUE(v.State().m_bCellSelected);
        ASSERT_EQ(v.State().m_nSelRow, nRow);
        const int nBefore = t.StoredSample(2, nRow - 1);
        t.Type(c.pszTyped);
        EXPECT_EQ(v.State().m_strEdit, QString::fromLatin1(c.pszTyped));
        v.OnKeyDown(VK_RETURN);
        EXPECT_TRUE(v.State().m_strEdit.isEmpty());
        EXPECT_EQ(t.StoredSample(2, nRow - 1), c.nStored == INT32_MIN ? nBefore : c.nStored);
        // The selection moved down one row either way.
        EXPECT_EQ(v.State().m_nSelRow, nRow + 1);
        if (c.pszShown) {
            t.Draw();
            const QString strShown = QString::fromLatin1(c.pszShown);
            const int x = strShown.size() == 7 ? 1930 + 490 - 35 : 1930 + 490;
            EXPECT_EQ(t.TextAt(x, -(200 * nRow + 150)), strShown);
        }
        ++nRow;
    }
    EXPECT_TRUE(t.ui.m_messages.empty());
    // Channel 1 and the time file were not touched.
    const QByteArray by1 = fixture::ReadBytes(fixture::Member(t.strPath, 1));
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(fixture::Get16(by1, 256 + 2 * r), fixture::SampleOf(1, r));
}

TEST(NumericTableTest, TypingEditsTheTextAndEscapeOrBackspaceEndTheSelection)
{
    ViewOnSet t(Records(20));
    CKVPCView& v = t.View();
    t.ClickCell(1, 4);
    t.Type("12x3");  // 'x' is not taken
    EXPECT_EQ(v.State().m_strEdit, QStringLiteral("123"));
    t.Draw();
    // The typed text sits in the selected cell on silver.
    const CRecordingDC::CItem* pEdit = t.dc.FindText(QStringLiteral("123"));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->pts[0], QPoint(1895 + 35, -(200 * 4 + 120 + 30)));
    EXPECT_EQ(pEdit->rgbBk, qRgb(192, 192, 192));
    v.OnKeyDown(VK_BACK);
    v.OnKeyDown(VK_DELETE);
    EXPECT_EQ(v.State().m_strEdit, QStringLiteral("1"));
    v.OnKeyDown(VK_BACK);
    EXPECT_TRUE(v.State().m_bCellSelected);
    v.OnKeyDown(VK_BACK);  // nothing left to remove: the selection ends
    EXPECT_FALSE(v.State().m_bCellSelected);

    t.ClickCell(1, 4);
    t.Type("5");
    v.OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(v.State().m_bCellSelected);
    EXPECT_TRUE(v.State().m_strEdit.isEmpty());
    EXPECT_EQ(t.StoredSample(1, 3), fixture::SampleOf(1, 3));
    // An arrow that moves the selection discards what was typed.
    t.ClickCell(1, 4);
    t.Type("77");
    v.OnKeyDown(VK_DOWN);
    EXPECT_EQ(v.State().m_nSelRow, 5);
    EXPECT_TRUE(v.State().m_strEdit.isEmpty());
    EXPECT_EQ(t.StoredSample(1, 3), fixture::SampleOf(1, 3));
}

TEST(NumericTableTest, SelectionStaysOnCellsThatHoldSamples)
{
    SetSpec spec = AllChannels(5);
    spec.nChannelFlag[2] = 0;  // channel 3 not stored
    ViewOnSet t(spec);
    CKVPCView& v = t.View();
    t.ClickCell(3, 1);
    EXPECT_FALSE(v.State().m_bCellSelected);  // column of an unused channel
    t.ClickCell(1, 7);
    EXPECT_FALSE(v.State().m_bCellSelected);  // row past the last record
    // Left of channel 2 is channel 1; right of it the unused channel 3.
    t.ClickCell(2, 1);
    v.OnKeyDown(VK_LEFT);
    EXPECT_EQ(v.State().m_nSelColumn, 1);
    v.OnKeyDown(VK_LEFT);
    EXPECT_FALSE(v.State().m_bCellSelected);
    t.ClickCell(2, 1);
    v.OnKeyDown(VK_RIGHT);
    EXPECT_FALSE(v.State().m_bCellSelected);
    // Down stops at the last record.
    t.ClickCell(1, 5);
    v.OnKeyDown(VK_DOWN);
    EXPECT_EQ(v.State().m_nSelRow, 5);

    // With columns 5..8 shown, right of the last shown column there is no
    // cell (and no channel 9).
    for (int i = 0; i < 4; ++i)
        v.OnHScroll(SB_LINEUP);
    t.Draw();
    t.ClickCell(4, 1);
    ASSERT_TRUE(v.State().m_bCellSelected);
    v.OnKeyDown(VK_RIGHT);
    EXPECT_FALSE(v.State().m_bCellSelected);
}

TEST(NumericTableTest, AFailedWriteSaysSoAndTheCellKeepsTheFilesValue)
{
    ViewOnSet t(Records(10));
    CKVPCView& v = t.View();
    const QString strChannel = fixture::Member(t.strPath, 1);
    ASSERT_TRUE(QFile::remove(strChannel));
    t.ClickCell(1, 2);
    t.Type("3");
    v.OnKeyDown(VK_RETURN);
    ASSERT_EQ(t.ui.m_messages.size(), 1u);
    EXPECT_TRUE(t.ui.m_messages[0].contains(QStringLiteral("書き込めません")));
    EXPECT_FALSE(QFile::exists(strChannel));  // nothing was created
    EXPECT_EQ(t.doc.SampleAt(1, 1), fixture::SampleOf(1, 1));
}

TEST(NumericTableTest, KeysFromTheWindowReachTheTable)
{
    ViewOnSet t(Records(100));
    CKVPCView& v = t.View();
    const auto press = [&](int nKey, const QString& strText = QString()) {
        QKeyEvent ev(QEvent::KeyPress, nKey, Qt::NoModifier, strText);
        QCoreApplication::sendEvent(&v, &ev);
    };
    // Without a selected cell the arrows do nothing: no scrolling, no columns hidden.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    press(Qt::Key_Left);
    EXPECT_EQ(t.doc.TopRecord(), 0u);
    EXPECT_EQ(v.State().m_nFirstColumn, 1);
    EXPECT_EQ(v.State().m_nLastColumn, 8);
    press(Qt::Key_PageDown);
    EXPECT_EQ(t.doc.TopRecord(), 15u);
    press(Qt::Key_PageUp);
    EXPECT_EQ(t.doc.TopRecord(), 0u);
    // Typing and Enter into a selected cell.
    t.ClickCell(1, 1);
    press(Qt::Key_4, QStringLiteral("4"));
    press(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(v.State().m_strEdit, QStringLiteral("42"));
    press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(t.StoredSample(1, 0), 4200);
    EXPECT_EQ(v.State().m_nSelRow, 2);
    press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(v.State().m_bCellSelected);
}

// Ctrl+Z takes the edits back one by one, newest first, writing the bytes
// they replaced into the channel file again and bringing each into view;
// edits in windows the table has paged away from included.
TEST(NumericTableTest, UndoWritesTheReplacedBytesBackOneByOne)
{
    ViewOnSet t(Records(300));
    CKVPCView& v = t.View();
    const QString strMember = fixture::Member(t.strPath, 2);
    const QByteArray byOriginal = fixture::ReadBytes(strMember);
    const char* const typed[] = {"12.5", "0", "o", "s", "-3"};
    const int nEdits = 250;  // the table pages its window on the way down
    t.ClickCell(2, 1);
    for (int i = 0; i < nEdits; ++i) {
        t.Type(typed[i % 5]);
        v.OnKeyDown(VK_RETURN);
    }
    ASSERT_EQ(v.UndoCount(), nEdits);
    ASSERT_GT(t.doc.WindowStart(), 0u);
    EXPECT_EQ(t.StoredSample(2, 249), -300);

    const auto undo = [&] {
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        QCoreApplication::sendEvent(&v, &ev);
    };
    // The newest first: record 249 has its own sample again, 248 not yet.
    undo();
    EXPECT_EQ(t.StoredSample(2, 249), fixture::SampleOf(2, 249));
    EXPECT_EQ(t.StoredSample(2, 248), 0x7F00);
    for (int i = 1; i < nEdits; ++i)
        undo();
    EXPECT_EQ(fixture::ReadBytes(strMember), byOriginal);
    // The last one taken back (record 0) is in view, and so is its value.
    EXPECT_EQ(t.doc.TopRecord(), 0u);
    t.Draw();
    EXPECT_EQ(t.TextAt(1930 + 490, -350), QStringLiteral(" 17.00"));
    EXPECT_EQ(v.OnTableUndo(), 0);
    EXPECT_EQ(fixture::ReadBytes(strMember), byOriginal);
    EXPECT_TRUE(t.ui.m_messages.empty());

    // Another set opened: nothing of the first is taken back into it.
    t.ClickCell(2, 1);
    t.Type("1");
    v.OnKeyDown(VK_RETURN);
    EXPECT_EQ(v.UndoCount(), 1);
    const QString strOther = t.dir.filePath(QStringLiteral("OTHER.cvt"));
    fixture::WriteSet(strOther, Records(20));
    const QByteArray byOther = fixture::ReadBytes(fixture::Member(strOther, 2));
    ASSERT_EQ(t.doc.OpenDocumentFile(strOther), 1);
    t.Draw();
    EXPECT_EQ(v.OnTableUndo(), 0);
    EXPECT_EQ(fixture::ReadBytes(fixture::Member(strOther, 2)), byOther);
}

// An edit through the table and its undo each add a line to the set's
// history; the edited sample is drawn in its own colour until taken back.
TEST(NumericTableTest, EditsAndUndoGoIntoTheHistoryAndEditedSamplesAreMarked)
{
    ViewOnSet t(Records(20));
    CKVPCView& v = t.View();
    const auto colourAt = [&](int nColumn, int nRow) {
        t.Draw();
        for (const CRecordingDC::CItem& item : t.dc.m_items)
            if (item.nKind == CRecordingDC::ITEM_TEXT && item.pts[0] == QPoint(1930 + 490 * (nColumn - 1), -(200 * nRow + 150)))
                return item.rgbText;
        return QRgb(1);
    };
    const QRgb rgbPlain = colourAt(2, 3);
    const auto lines = [&] {
        std::vector<CHistoryLine> l;
        EXPECT_EQ(ReadSetHistory(t.strPath, &l, nullptr), HISTORY_OK);
        return l;
    };
    t.ClickCell(2, 3);
    t.Type("1.5");
    v.OnKeyDown(VK_RETURN);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1].strSource, QStringLiteral("table"));
    EXPECT_EQ(lines()[1].nRecord, 2u);
    EXPECT_EQ(lines()[1].strAfter, QStringLiteral("1.50"));
    EXPECT_NE(colourAt(2, 3), rgbPlain);
    EXPECT_EQ(colourAt(1, 3), rgbPlain);
    EXPECT_EQ(colourAt(2, 4), rgbPlain);
    // Enter without typing moves on and writes nothing.
    v.OnKeyDown(VK_RETURN);
    EXPECT_EQ(lines().size(), 2u);

    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCoreApplication::sendEvent(&v, &undo);
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[2].strSource, QStringLiteral("undo"));
    EXPECT_EQ(lines()[2].nAfterRaw, uint16_t(fixture::SampleOf(2, 2)));
    EXPECT_EQ(t.StoredSample(2, 2), fixture::SampleOf(2, 2));
    EXPECT_EQ(colourAt(2, 3), rgbPlain);

    // A set opened later shows its history's marks from the start.
    t.ClickCell(1, 5);
    t.Type("7");
    v.OnKeyDown(VK_RETURN);
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    EXPECT_NE(colourAt(1, 5), rgbPlain);
}
