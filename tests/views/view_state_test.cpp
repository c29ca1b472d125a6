// The view's settings, its life cycle, the redraw dispatch on the document's
// data state and the display commands.
#include "link/logger_connection.h"
#include "platform/settings.h"
#include "view_fixture.h"

#include "views/graph_line_dlg.h"
#include "views/numeric_table.h"
#include "views/view_settings.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

namespace {

// Puts a setting back to its default by storing 1000 instead of deleting the key: GetViewSetting
// answers an out-of-range value with the default, and 1000 lies outside the ranges tested here.
void Forget(const char* pszSection, const char* pszKey)
{
    CSettings::WriteProfileInt(QString::fromLatin1(pszSection), QString::fromLatin1(pszKey), 1000);
}

// Describes the fixture's default set with only the number of records changed, so a test can pick
// the empty, single-record or scrolling case.
fixture::SetSpec Records(int n)
{
    fixture::SetSpec spec;
    spec.nRecords = n;
    return spec;
}

}  // namespace

// Every key involved is first set to 1000, so the defaults are checked whatever an earlier test
// left in the profile. The table of cases then stores one value at a time and reads it back
// through the same function.
TEST(ViewSettingsTest, MissingOrOutOfRangeValuesGiveTheDefaults)
{
    const char* const sections[] = {"ValueCursor", "GraphSize", "TextEx"};
    // Only TextEx begins with T, and its key is Auto; the other two sections share the key On_Off.
    for (const char* psz : sections)
        Forget(psz, psz[0] == 'T' ? "Auto" : "On_Off");
    for (int ch = 1; ch <= 8; ++ch) {
        for (const char* pszKind : {"GraphD", "GraphP"}) {
            const QString strSection = QString::fromLatin1(pszKind) + QString::number(ch);
            CSettings::WriteProfileInt(strSection, QStringLiteral("Color"), 1000);
            CSettings::WriteProfileInt(strSection, QStringLiteral("Line"), 1000);
        }
    }
    EXPECT_EQ(GetViewSetting(VS_VALUE_CURSOR, 0, 0), 0);
    EXPECT_EQ(GetViewSetting(VS_DISPLAY_SIZE, 0, 0), 100);
    EXPECT_EQ(GetViewSetting(VS_AUTO_EXPORT, 0, 0), 0);
    // Indexed by channel from 1, so entry 0 is a filler. Print defaults differ from screen
    // defaults: channel 1 is colour 0, white, on the screen and colour 17, black, on paper.
    const int nPrint[9] = {0, 17, 1, 2, 9, 4, 5, 6, 10};
    for (int ch = 1; ch <= 8; ++ch) {
        EXPECT_EQ(GetViewSetting(VS_DISPLAY_LINE, 0, ch), ch - 1);
        EXPECT_EQ(GetViewSetting(VS_PRINT_LINE, 0, ch), nPrint[ch]);
        EXPECT_EQ(GetViewSetting(VS_DISPLAY_LINE, 1, ch), 0);
    }
    EXPECT_EQ(PaletteColor(GetViewSetting(VS_DISPLAY_LINE, 0, 1)), qRgb(255, 255, 255));
    EXPECT_EQ(PaletteColor(GetViewSetting(VS_PRINT_LINE, 0, 1)), qRgb(0, 0, 0));

    // The rows sit on or near the limits. Display sizes 50 and 200 are accepted, while 30 and 250
    // fall back to 100. Colour 19 is kept, but 20 gives channel 3 its default, 3 - 1 = 2.
    struct Case {
        const char *pszSection, *pszKey;
        int nStored, nKind, nItem, nChannel, nExpected;
    } const cases[] = {
        {"GraphSize", "On_Off", 250, VS_DISPLAY_SIZE, 0, 0, 100},
        {"GraphSize", "On_Off", 30, VS_DISPLAY_SIZE, 0, 0, 100},
        {"GraphSize", "On_Off", 50, VS_DISPLAY_SIZE, 0, 0, 50},
        {"GraphSize", "On_Off", 200, VS_DISPLAY_SIZE, 0, 0, 200},
        {"ValueCursor", "On_Off", 1, VS_VALUE_CURSOR, 0, 0, 1},
        {"ValueCursor", "On_Off", 2, VS_VALUE_CURSOR, 0, 0, 0},
        {"TextEx", "RmAuto", 1, VS_AUTO_EXPORT, 1, 0, 1},
        {"GraphD3", "Color", 19, VS_DISPLAY_LINE, 0, 3, 19},
        {"GraphD3", "Color", 20, VS_DISPLAY_LINE, 0, 3, 2},
        {"GraphP8", "Line", 3, VS_PRINT_LINE, 1, 8, 3},
        {"GraphP8", "Line", -1, VS_PRINT_LINE, 1, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszSection << "/" << c.pszKey << "=" << c.nStored);
        CSettings::WriteProfileInt(QString::fromLatin1(c.pszSection), QString::fromLatin1(c.pszKey), c.nStored);
        EXPECT_EQ(GetViewSetting(c.nKind, c.nItem, c.nChannel), c.nExpected);
        // Each case cleans up after itself, because the profile outlives the loop and the next
        // case may use the same key.
        Forget(c.pszSection, c.pszKey);
    }
    EXPECT_EQ(LineKindWidth(0), 1);
    EXPECT_EQ(LineKindWidth(3), 26);
}

// The profile must be written before the view is built, since the constructor reads it. The cursor
// setting is read back only after the inner block has destroyed the view, so a value saved by the
// destructor counts.
TEST(ViewLifeTest, SettingsAreReadAtConstructionAndTheCursorKeptAtTheEnd)
{
    RegisterSimBackend();
    CSettings::WriteProfileInt(QStringLiteral("ValueCursor"), QStringLiteral("On_Off"), 1);
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("On_Off"), 150);
    CVirtualClock clock;
    CRecordingUi ui;
    CKVPCDoc doc;
    {
        // The connection is declared before the view so that it is destroyed after it; the view is
        // handed a reference to it.
        auto pConn = CLoggerConnection::Create(QStringLiteral("sim:KV7A"), &clock);
        CLoggerConnection& conn = *pConn;
        CKVPCView view(&doc, &ui, conn);
        EXPECT_EQ(view.State().m_bValueCursor, 1);
        EXPECT_EQ(view.State().m_nDisplaySize, 150);
        EXPECT_EQ(view.State().m_nViewMode, EViewMode::None);
        EXPECT_EQ(view.State().m_nFirstColumn, 1);
        EXPECT_EQ(view.State().m_nLastColumn, 8);
        // Toggles the stored 1 to 0, so the final check can tell the view's last state from the
        // value it started with.
        view.OnCommand(ID_VALUE_CURSOR);
        EXPECT_EQ(view.State().m_bValueCursor, 0);
    }
    EXPECT_EQ(GetViewSetting(VS_VALUE_CURSOR, 0, 0), 0);
    Forget("GraphSize", "On_Off");
}

// Runs the initial update against a device string with a backend and then against one without. The
// first must stay silent and leave the link closed; the second must report the failure and leave
// the link without a driver.
TEST(ViewLifeTest, InitialUpdateChecksTheDriverOnce)
{
    RegisterSimBackend();
    CVirtualClock clock;
    CKVPCDoc doc;
    CRecordingDC dc;
    {
        CRecordingUi ui;
        auto pConn = CLoggerConnection::Create(QStringLiteral("sim:KV7A"), &clock);
        CLoggerConnection& conn = *pConn;
        CKVPCView view(&doc, &ui, conn);
        view.SetMeasureDC(&dc);
        view.OnInitialUpdate();
        // The repeated call must add no message and must not open the link.
        view.OnInitialUpdate();
        EXPECT_TRUE(ui.m_messages.empty());
        EXPECT_EQ(view.Link().State(), ELinkState::Closed);
        // Scroll extent from the default font: 10 units per pixel at 100 dpi.
        EXPECT_EQ(view.State().m_nLogPerPixelX, 10);
        EXPECT_EQ(view.State().m_nLogPerPixelY, 10);
        // The extent is the client width in logical units plus a fixed 2000; a viewport 800 pixels
        // wide would give 800 * 10 + 2000 = 10000. It is computed from the live viewport because
        // this view is never given a size.
        EXPECT_EQ(view.m_nScrollWidth, view.viewport()->width() * 10 + 2000);
        EXPECT_EQ(view.m_nScrollHeight, view.viewport()->height() * 10 + 5000);
    }
    {
        // A device string that names no backend leaves no driver to load.
        CRecordingUi ui;
        auto pConn = CLoggerConnection::Create(QStringLiteral("nonsense:x"), &clock);
        CLoggerConnection& conn = *pConn;
        CKVPCView view(&doc, &ui, conn);
        view.SetMeasureDC(&dc);
        view.OnInitialUpdate();
        ASSERT_FALSE(ui.m_messages.empty());
        EXPECT_EQ(ui.m_messages.back(), QStringLiteral("Error: Can't Load USB.dll"));
        EXPECT_EQ(view.Link().State(), ELinkState::NoDriver);
        // Logger commands then fail with the link's own messages, no crash.
        CCommandUi cmd;
        // The read command stays enabled without a driver, so the user can still choose it and get
        // the link's message.
        view.QueryCommand(ID_LOGGER_READ, cmd);
        EXPECT_TRUE(cmd.bEnabled);
    }
}

TEST(ViewDispatchTest, EmptySetShowsNothingAndOneRecordIsShownAsTheTable)
{
    {
        // The fixture still expects the opening of a set with no records to succeed; only the
        // display stays empty.
        ViewOnSet t(Records(0));
        EXPECT_EQ(t.doc.DataState(), EDataState::None);
        EXPECT_EQ(t.View().State().m_nViewMode, EViewMode::None);
        EXPECT_TRUE(t.dc.m_items.empty());
    }
    {
        ViewOnSet t(Records(1));
        ASSERT_EQ(t.View().State().m_nViewMode, EViewMode::Table);
        // The command's update settles the display before any paint.
        t.View().OnCommand(ID_GRAPH_ALL);
        // One record cannot make a graph, so the graph command ends in table mode, with the data
        // already marked as shown before the paint.
        EXPECT_EQ(t.View().State().m_nViewMode, EViewMode::Table);
        EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
        t.Draw();
        EXPECT_EQ(t.View().State().m_nViewMode, EViewMode::Table);
        // Record numbers are padded to six characters, so record 0 is five spaces and a zero.
        EXPECT_NE(t.dc.FindText(QStringLiteral("     0")), nullptr);
        EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
    }
}

// Checks the state that opening a set brings up, then that the table command clears what the user
// changed in the display.
TEST(ViewDispatchTest, NewDataResetsRangeAxesAndColumns)
{
    fixture::SetSpec spec = Records(50);
    spec.nMax[0] = 261;
    spec.nMin[0] = 253;
    spec.nMax[1] = 261;
    spec.nMin[1] = 253;
    spec.nDecimals[0] = spec.nDecimals[1] = 1;
    ViewOnSet t(spec);
    CKVPCView& v = t.View();
    EXPECT_EQ(v.State().m_nViewMode, EViewMode::Table);
    EXPECT_EQ(v.State().m_nRangeStart[0], 0);
    // Slot 0 holds record indexes, so 50 records end at 49. Slot 2 holds times and ends 49 units
    // after the first time.
    EXPECT_EQ(v.State().m_nRangeEnd[0], 49);
    EXPECT_EQ(v.State().m_nRangeEnd[2], spec.nFirstTime + 49);
    EXPECT_EQ(v.State().m_timeFirst, spec.nFirstTime);
    // Temperature axis from the header extremes; no voltage channel.
    EXPECT_EQ(v.State().m_nAxisMax[0], 287);
    EXPECT_EQ(v.State().m_nAxisMin[0], 227);
    EXPECT_EQ(v.State().m_nAxisDecimals[0], 1);
    EXPECT_EQ(v.State().m_nAxisMax[1], 10000);
    EXPECT_EQ(v.State().m_nAxisMin[1], 0);

    // Columns hidden and a cell chosen; a new table display resets both.
    v.OnHScroll(SB_LINEUP);
    t.ClickCell(1, 1);
    // Without a selected cell here, the later check that the selection is gone would prove
    // nothing.
    ASSERT_TRUE(v.State().m_bCellSelected);
    v.OnCommand(ID_NUMERIC_TABLE);
    EXPECT_EQ(v.State().m_nFirstColumn, 1);
    EXPECT_FALSE(v.State().m_bCellSelected);
    EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
    // A paint leaves the state as it stands.
    t.Draw();
    EXPECT_EQ(v.State().m_nFirstColumn, 1);
}

// Follows one view through graph mode: the frame, the range selection toggle, a refused range, and
// the return to the table.
TEST(ViewDispatchTest, GraphCommandsDrawThePlotFrame)
{
    ViewOnSet t(Records(50));
    CKVPCView& v = t.View();
    v.OnCommand(ID_GRAPH_ALL);
    EXPECT_EQ(v.State().m_nViewMode, EViewMode::Graph);
    EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
    t.Draw();
    // Graph font 160: u = 80, h = 160; plot 50·s by 30·s below 4 text heights.
    const std::vector<const CRecordingDC::CItem*> rects = t.dc.Items(CRecordingDC::ITEM_RECTANGLE);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->pts[0], QPoint(1360, -640));
    // With display size 100 the plot is 5000 by 3000 units. The extra 10 is one pixel past the
    // plot's edge, which is why m_nPlotRight is 6360 and not 6370. Heights are negative because y
    // grows upwards.
    EXPECT_EQ(rects[0]->pts[1], QPoint(1360 + 5000 + 10, -(640 + 3000 + 10)));
    EXPECT_EQ(rects[0]->rgbFill, qRgb(0, 0, 0));
    EXPECT_EQ(v.State().m_nPlotLeft, 1360);
    EXPECT_EQ(v.State().m_nPlotRight, 6360);

    CCommandUi cmd;
    v.QueryCommand(ID_GRAPH_RANGE, cmd);
    EXPECT_TRUE(cmd.bEnabled);
    v.OnCommand(ID_GRAPH_RANGE);
    EXPECT_EQ(v.State().m_nRangeSelect, 1);
    v.OnCommand(ID_GRAPH_RANGE);
    EXPECT_EQ(v.State().m_nRangeSelect, 0);

    // Redraw keeps the range; one that cannot be set is refused with a message.
    v.State().m_nRangeStart[0] = 60;
    v.State().m_nRangeEnd[0] = 70;
    v.OnCommand(ID_GRAPH_REDRAW);
    t.Draw();
    // Events are processed before counting, so a message box waiting in the queue is included.
    // Command and paint together must produce exactly one message.
    QCoreApplication::processEvents();
    ASSERT_EQ(t.ui.m_messages.size(), 1u);
    EXPECT_EQ(t.ui.m_messages[0], QStringLiteral("横軸の設定に矛盾があります。"));
    // The refused range still counts as shown; the paint after it therefore draws no frame either.
    EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
    EXPECT_EQ(t.dc.Count(CRecordingDC::ITEM_RECTANGLE), 0);
    // The window uncovered when the box goes still shows nothing.
    t.Draw();
    EXPECT_EQ(t.dc.Count(CRecordingDC::ITEM_RECTANGLE), 0);

    // Back to the table, from record 0.
    v.OnCommand(ID_NUMERIC_TABLE);
    t.Draw();
    EXPECT_EQ(v.State().m_nViewMode, EViewMode::Table);
    EXPECT_EQ(t.doc.TopRecord(), 0u);
    v.QueryCommand(ID_GRAPH_RANGE, cmd);
    EXPECT_FALSE(cmd.bEnabled);
}

// The command itself moves the top record, before any draw; the draw then only shows it. The
// cursor lands five records below the old top, 15 + 5 = 20, and the table starts there.
TEST(ViewDispatchTest, ValueCursorInTheTableMovesTheTopAtTheNextDraw)
{
    ViewOnSet t(Records(100));
    CKVPCView& v = t.View();
    v.OnVScroll(SB_PAGEDOWN, 0);
    // A page moves 15 records.
    ASSERT_EQ(t.doc.TopRecord(), 15u);
    t.Draw();
    v.OnCommand(ID_VALUE_CURSOR);
    EXPECT_EQ(v.State().m_bValueCursor, 1);
    EXPECT_EQ(v.State().m_nCursorPos[0], 20);
    EXPECT_EQ(t.doc.TopRecord(), 20u);
    CCommandUi cmd;
    v.QueryCommand(ID_VALUE_CURSOR, cmd);
    EXPECT_TRUE(cmd.bChecked);
    t.Draw();
    // The position is that of the record number in the table's first row, so the text tells which
    // record is on top.
    EXPECT_EQ(t.TextAt(110, -350), QStringLiteral("    20"));
    // The table command starts at the cursor record while the cursor is on.
    v.OnCommand(ID_NUMERIC_TABLE);
    t.Draw();
    EXPECT_EQ(t.TextAt(110, -350), QStringLiteral("    20"));
    // With the cursor switched off again, the table command goes back to record 0.
    v.OnCommand(ID_VALUE_CURSOR);
    v.OnCommand(ID_NUMERIC_TABLE);
    t.Draw();
    EXPECT_EQ(t.TextAt(110, -350), QStringLiteral("     0"));
}

// On a shown window the table moves to the cursor's record at once, the bar
// with it (the command repaints; it did not wait for some other paint).
TEST(ViewDispatchTest, ValueCursorRepaintsTheShownTable)
{
    ViewOnSet t(Records(300));
    CKVPCView& v = t.View();
    // Removes the recording context, so the window shown next measures and paints for itself.
    v.SetMeasureDC(nullptr);
    v.show();
    // Several passes are made because handling one event can queue another, such as a repaint.
    const auto settle = [] {
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    };
    // Three pages of 15 records put record 45 on top.
    for (int k = 0; k < 3; ++k)
        v.OnVScroll(SB_PAGEDOWN, 0);
    settle();
    ASSERT_EQ(t.doc.TopRecord(), 45u);
    // The bar runs on a fixed scale, not in records: the value is the top record's share of all
    // 300, in integer arithmetic.
    ASSERT_EQ(v.verticalScrollBar()->value(), 45 * TABLE_SCROLL_SCALE / 300);
    v.OnCommand(ID_VALUE_CURSOR);
    // The top record is checked before events run, the bar only after them, since the bar follows
    // with the repaint.
    EXPECT_EQ(t.doc.TopRecord(), 50u);
    settle();
    EXPECT_EQ(v.verticalScrollBar()->value(), 50 * TABLE_SCROLL_SCALE / 300);
}

// The lines chosen show on the graph at once: the dialog's OK repaints it
// (the window under the dialog did not get a mix of old and new lines).
TEST(ViewCommandTest, GraphLineChoiceRepaintsTheGraph)
{
    ViewOnSet t(Records(50));
    CKVPCView& v = t.View();
    v.SetMeasureDC(nullptr);
    v.show();
    v.OnCommand(ID_GRAPH_ALL);
    const auto settle = [] {
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    };
    settle();
    ASSERT_EQ(v.State().m_nViewMode, EViewMode::Graph);
    const int nBefore = v.State().m_nLineColor[TARGET_SCREEN][1];
    // Picks a colour sure to differ from the current one, so an unchanged state cannot pass.
    const int nNew = nBefore == 5 ? 6 : 5;
    // The dialog is modal and the command returns only once it closes. The clicks are queued
    // beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, [nNew] {
        auto* pDlg = dynamic_cast<CGraphLineDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        // Order matters: the target and the channel are chosen first, because the colour click
        // applies to that selection.
        pDlg->ClickDlgItem(IDC_LINE_SCREEN);
        pDlg->ClickDlgItem(IDC_LINE_CH1);
        pDlg->ClickDlgItem(LineColorControl(nNew));
        pDlg->ClickDlgItem(IDOK);
    });
    v.OnCommand(ID_GRAPH_LINE);
    settle();
    EXPECT_EQ(v.State().m_nLineColor[TARGET_SCREEN][1], nNew);
    // Puts the colour back in the profile for the tests that follow.
    CSettings::WriteProfileInt(QStringLiteral("GraphD1"), QStringLiteral("Color"), nBefore);
}

// A paint draws the state as it stands: a line choice in the profile shows
// only once the view is updated, and the paint leaves the lines and the
// aligned axes as the update made them.
TEST(ViewPaintTest, PaintDrawsTheStateTheUpdateBroughtUp)
{
    ViewOnSet t(Records(50));
    CKVPCView& v = t.View();
    v.OnCommand(ID_GRAPH_ALL);
    // Collects the pens of the polylines from the latest paint only, as Draw clears the recorder
    // first.
    const auto tracePens = [&t] {
        std::vector<CDcPen> pens;
        for (const CRecordingDC::CItem* p : t.dc.Items(CRecordingDC::ITEM_POLYLINE))
            pens.push_back(p->pen);
        return pens;
    };
    t.Draw();
    const std::vector<CDcPen> pensBefore = tracePens();
    // Two empty lists would compare equal, so there must be traces before the comparison means
    // anything.
    ASSERT_FALSE(pensBefore.empty());
    // A copy, not a reference, so later changes to the view's state show up against it.
    const CViewState st = v.State();
    const int nNew = st.m_nLineColor[TARGET_SCREEN][1] == 5 ? 6 : 5;
    // Changes the profile without telling the view, which must not notice until a command updates
    // it.
    CSettings::WriteProfileInt(QStringLiteral("GraphD1"), QStringLiteral("Color"), nNew);

    t.Draw();
    EXPECT_EQ(tracePens(), pensBefore);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(v.State().m_nLineColor[TARGET_SCREEN][ch], st.m_nLineColor[TARGET_SCREEN][ch]) << ch;
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        EXPECT_EQ(v.State().m_nAxisMax[nAxis], st.m_nAxisMax[nAxis]) << nAxis;
        EXPECT_EQ(v.State().m_nAxisMin[nAxis], st.m_nAxisMin[nAxis]) << nAxis;
    }

    // The redraw command reads the line settings again, so the state holds the new colour before
    // anything is painted.
    v.OnCommand(ID_GRAPH_REDRAW);
    EXPECT_EQ(v.State().m_nLineColor[TARGET_SCREEN][1], nNew);
    t.Draw();
    const std::vector<CDcPen> pensAfter = tracePens();
    EXPECT_NE(pensAfter, pensBefore);
    // A difference alone could come from any pen; this asks that some trace really uses the new
    // colour.
    EXPECT_TRUE(std::any_of(pensAfter.begin(), pensAfter.end(),
                            [&](const CDcPen& pen) { return pen.rgb == PaletteColor(nNew); }));
    Forget("GraphD1", "Color");
}

// Sets the two busy conditions by hand, first reading and then monitoring. While reading, commands
// and typed characters must change nothing; while monitoring, the commands must be offered as
// disabled.
TEST(ViewCommandTest, BusyViewIgnoresItsIdleCommands)
{
    ViewOnSet t(Records(30));
    CKVPCView& v = t.View();
    v.State().m_bReading = true;
    v.OnCommand(ID_GRAPH_ALL);
    EXPECT_EQ(v.State().m_nViewMode, EViewMode::Table);
    EXPECT_EQ(t.doc.DataState(), EDataState::Shown);
    v.OnCommand(ID_VALUE_CURSOR);
    EXPECT_EQ(v.State().m_bValueCursor, 0);
    t.ClickCell(1, 1);
    // A cell was clicked just before, yet the character is refused with 0.
    EXPECT_EQ(v.OnChar(QChar(QLatin1Char('5'))), 0);
    v.State().m_bReading = false;
    v.State().m_nMonitorState = EMonitorState::Running;
    const int ids[] = {ID_NUMERIC_TABLE, ID_GRAPH_ALL, ID_GRAPH_REDRAW, ID_CONDITIONS_SHOW, ID_VALUE_CURSOR,
                       ID_DISPLAY_SIZE, ID_GRAPH_LINE, ID_TEXT_EXPORT, ID_LOGGER_READ, ID_FILE_OPEN};
    for (int nId : ids) {
        CCommandUi cmd;
        // QueryCommand must still recognise each command; being busy shows only in bEnabled.
        ASSERT_TRUE(v.QueryCommand(nId, cmd));
        EXPECT_FALSE(cmd.bEnabled) << nId;
    }
    // Returns the view to idle before the fixture destroys it.
    v.State().m_nMonitorState = EMonitorState::Idle;
}
