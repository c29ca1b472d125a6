// Which commands are offered: at start, with a set open, with an empty set
// open, and while a read-out holds the program. Both the rule and what the
// menus and toolbar show are checked.
#include "app_fixture.h"

#include "platform/gui_draw_context.h"

#include <QAction>
#include <QApplication>
#include <set>

namespace {

const int kAllCommands[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP, ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1, ID_FILE_MRU_FILE1 + 2,
    ID_FILE_MRU_FILE4, ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_NUMERIC_TABLE, ID_GRAPH_ALL,
    ID_GRAPH_REDRAW, ID_GRAPH_RANGE, ID_CONDITIONS_SHOW, ID_VALUE_CURSOR, ID_DISPLAY_SIZE,
    ID_FIT_WINDOW, ID_LOGGER_SETUP, ID_LOGGER_READ, ID_MONITOR, ID_LOGGER_ERASE, ID_AUTO_SET, ID_GRAPH_LINE,
    ID_TEXT_EXPORT, ID_STATISTICS, ID_LIMITS, ID_REPORT_PRINT, ID_APP_ABOUT, ID_HELP_FINDER, ID_CONTEXT_HELP,
    ID_HELP,
};

const std::set<int> kAlways = {ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_APP_ABOUT,
                               ID_HELP_FINDER, ID_CONTEXT_HELP, ID_HELP};

std::set<int> Union(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const std::set<int> kAtStart =
    Union(kAlways, {ID_FILE_OPEN, ID_FILE_PRINT_SETUP, ID_VALUE_CURSOR, ID_DISPLAY_SIZE, ID_FIT_WINDOW, ID_LOGGER_SETUP,
                    ID_LOGGER_READ, ID_MONITOR, ID_LOGGER_ERASE, ID_AUTO_SET, ID_GRAPH_LINE});

const std::set<int> kWithSet =
    Union(kAlways, {ID_FILE_OPEN, ID_FILE_CLOSE, ID_FIT_WINDOW, ID_FILE_MRU_FILE1, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                    ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                    ID_FILE_PRINT_SETUP, ID_NUMERIC_TABLE, ID_GRAPH_ALL, ID_GRAPH_REDRAW, ID_CONDITIONS_SHOW,
                    ID_VALUE_CURSOR, ID_DISPLAY_SIZE, ID_LOGGER_SETUP, ID_LOGGER_ERASE, ID_AUTO_SET,
                    ID_GRAPH_LINE, ID_TEXT_EXPORT, ID_STATISTICS, ID_LIMITS, ID_REPORT_PRINT});

// Every command against the expected set, by the rule and by the greying of
// the menu item / toolbar button.
void ExpectEnabled(CMainFrame& frame, const std::set<int>& expected)
{
    for (int nId : kAllCommands) {
        SCOPED_TRACE(nId);
        const int bExpected = expected.count(nId) ? 1 : 0;
        EXPECT_EQ(frame.CommandState(nId).bEnabled, bExpected);
        QAction* pAction = frame.Action(nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->isEnabled(), bool(bExpected));
    }
}

}  // namespace

TEST(CommandEnablingTest, AtStartOnlyTheCommandsWithoutDataAreOffered)
{
    AppRun run;
    ExpectEnabled(run.Frame(), kAtStart);
    EXPECT_TRUE(run.Frame().CommandState(ID_VIEW_TOOLBAR).bChecked);
    EXPECT_FALSE(run.Frame().CommandState(ID_VALUE_CURSOR).bChecked);
}

TEST(CommandEnablingTest, AnOpenSetOffersItsCommandsAndClosesReadOut)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("A.cvt")), 1);
    ExpectEnabled(run.Frame(), kWithSet);
    // Once the graph is shown, range selection is offered too.
    run.Frame().OnCommand(ID_GRAPH_ALL);
    EXPECT_TRUE(run.Frame().CommandState(ID_GRAPH_RANGE).bEnabled);
    EXPECT_TRUE(run.Frame().Action(ID_GRAPH_RANGE)->isEnabled());
    run.Frame().OnCommand(ID_NUMERIC_TABLE);
    EXPECT_FALSE(run.Frame().Action(ID_GRAPH_RANGE)->isEnabled());
}

// Close gives back the commands of the start and drops what was typed;
// another set opens over an open one (dropping what was typed too), and a
// file that cannot be opened leaves the open one as it was.
TEST(CommandEnablingTest, CloseGivesBackTheStartAndOpenReplacesTheSet)
{
    AppRun run;
    const QString strA = run.MakeSet("A.cvt"), strB = run.MakeSet("B.cvt", 30);
    ASSERT_EQ(run.App().OpenDocumentFile(strA), 1);
    run.Frame().OnCommand(ID_GRAPH_ALL);
    ASSERT_EQ(run.View().OnChar(QLatin1Char('7')), 1);
    run.Frame().OnCommand(ID_FILE_CLOSE);
    EXPECT_EQ(run.Doc().DataState(), EDataState::None);
    EXPECT_EQ(run.Doc().RecordCount(), 0u);
    EXPECT_TRUE(run.View().State().m_strEdit.isEmpty());
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("KVDATA - RI-RIZ"));
    ExpectEnabled(run.Frame(), Union(kAtStart, {ID_FILE_MRU_FILE1}));

    ASSERT_EQ(run.App().OpenDocumentFile(strA), 1);
    ASSERT_EQ(run.View().OnChar(QLatin1Char('7')), 1);
    ASSERT_EQ(run.App().OpenDocumentFile(strB), 1);
    EXPECT_EQ(run.Doc().RecordCount(), 30u);
    EXPECT_TRUE(run.View().State().m_strEdit.isEmpty());
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("B.cvt - RI-RIZ"));
    EXPECT_EQ(run.App().OpenDocumentFile(run.dir.filePath(QStringLiteral("NONE.cvt"))), 0);
    EXPECT_EQ(run.Doc().RecordCount(), 30u);
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("B.cvt - RI-RIZ"));
    ExpectEnabled(run.Frame(), Union(kWithSet, {ID_FILE_MRU_FILE1 + 1}));
}

TEST(CommandEnablingTest, AnEmptySetLeavesTheStartCommands)
{
    AppRun run;
    const QString strPath = run.MakeSet("EMPTY.cvt", 0);
    ASSERT_EQ(run.App().OpenDocumentFile(strPath), 1);
    EXPECT_EQ(run.Doc().DataState(), EDataState::None);
    ExpectEnabled(run.Frame(), Union(kAtStart, {ID_FILE_MRU_FILE1, ID_FILE_CLOSE}));
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("EMPTY.cvt - RI-RIZ"));
}

TEST(CommandEnablingTest, DuringAReadOutOnlyTheAlwaysCommandsAreOffered)
{
    AppRun run;
    const QString strPath = run.dir.filePath(QStringLiteral("RUN.cvt"));
    run.ui.m_savePaths.push_back(strPath);
    int nProbes = 0;
    run.ui.m_onStatus = [&](const QString& strText) {
        // What the desktop's services do with a status text.
        run.Frame().ShowStatus(strText);
        if (!strText.startsWith(QStringLiteral("データ読み込み中")))
            return;
        ++nProbes;
        EXPECT_EQ(run.View().State().m_bReading, 1);
        ExpectEnabled(run.Frame(), kAlways);
        EXPECT_EQ(run.Frame().StatusText(), strText);
    };
    run.Frame().OnCommand(ID_LOGGER_READ);
    EXPECT_GE(nProbes, 1);
    run.ui.m_onStatus = nullptr;
    EXPECT_TRUE(run.ui.m_messages.empty()) << run.ui.m_messages.front().toStdString();
    EXPECT_EQ(run.View().State().m_bReading, 0);
    // The new set is open and shown like any other.
    EXPECT_TRUE(run.Doc().HasSet());
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("RUN.cvt - RI-RIZ"));
    EXPECT_EQ(run.App().RecentFiles().GetEntry(0), strPath);
    ExpectEnabled(run.Frame(), kWithSet);
}

TEST(CommandEnablingTest, TheNewFileKeyDoesNothing)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("A.cvt")), 1);
    const QString strBefore = run.Doc().PathName();
    run.Frame().OnCommand(ID_FILE_NEW);
    EXPECT_EQ(run.Doc().PathName(), strBefore);
    EXPECT_TRUE(run.Doc().HasSet());
    EXPECT_TRUE(run.ui.m_messages.empty());
}

TEST(CommandEnablingTest, AOneRecordSetAskedForAsGraphIsTheTableAndOffersNoRange)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("ONE.cvt", 1)), 1);
    run.Frame().OnCommand(ID_GRAPH_ALL);
    CRecordingDC dc;
    run.View().OnDraw(dc);
    EXPECT_EQ(run.View().State().m_nViewMode, EViewMode::Table);
    EXPECT_FALSE(run.Frame().Action(ID_GRAPH_RANGE)->isEnabled());
}

TEST(CommandEnablingTest, OnlyTheBarTogglesAndTheValueCursorCarryATick)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("A.cvt")), 1);
    run.Frame().OnCommand(ID_GRAPH_ALL);
    CRecordingDC dc;
    run.View().OnDraw(dc);
    // Range selection armed: offered, never ticked.
    run.Frame().OnCommand(ID_GRAPH_RANGE);
    ASSERT_EQ(run.View().State().m_nRangeSelect, 1);
    run.Frame().OnCommand(ID_VALUE_CURSOR);
    ASSERT_EQ(run.View().State().m_bValueCursor, 1);
    // The fit to the window is on for a new profile.
    const std::set<int> kTicked = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VALUE_CURSOR, ID_FIT_WINDOW};
    for (int nId : kAllCommands) {
        SCOPED_TRACE(nId);
        const bool bTicked = kTicked.count(nId) != 0;
        EXPECT_EQ(bool(run.Frame().CommandState(nId).bChecked), bTicked);
        EXPECT_EQ(run.Frame().Action(nId)->isCheckable(), bTicked);
        EXPECT_EQ(run.Frame().Action(nId)->isChecked(), bTicked);
    }
    // The cursor off again: the view keeps its state in the profile for the
    // next start.
    run.Frame().OnCommand(ID_VALUE_CURSOR);
    EXPECT_EQ(run.View().State().m_bValueCursor, 0);
}

// The whole-range graph puts the time axis back to points when it is drawn:
// range selection is offered again from a date or clock axis, and follows the
// time unit the drawing leaves whichever way the graph is reached.
TEST(CommandEnablingTest, RangeSelectionFollowsTheTimeUnitTheGraphIsDrawnIn)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("UNIT.cvt", 40)), 1);
    CRecordingDC dc;
    const struct {
        int nUnitBefore;
        int nCommand;
        int bOffered;
    } kCases[] = {
        {UNIT_DATE, ID_GRAPH_ALL, 1},
        {UNIT_CLOCK, ID_GRAPH_ALL, 1},
        {UNIT_HOURS, ID_GRAPH_ALL, 1},
        {UNIT_DATE, ID_GRAPH_REDRAW, 0},
        {UNIT_MINUTES, ID_GRAPH_REDRAW, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nUnitBefore * 100 + c.nCommand);
        run.Frame().OnCommand(ID_GRAPH_ALL);
        run.View().OnDraw(dc);
        run.View().State().m_nTimeUnit = c.nUnitBefore;
        run.Frame().UpdateCommandUI();
        run.Frame().OnCommand(c.nCommand);
        run.View().OnDraw(dc);
        QApplication::processEvents();
        EXPECT_EQ(run.Frame().CommandState(ID_GRAPH_RANGE).bEnabled, c.bOffered);
        EXPECT_EQ(run.Frame().Action(ID_GRAPH_RANGE)->isEnabled(), bool(c.bOffered));
    }
}
