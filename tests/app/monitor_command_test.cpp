// The live monitor in the program on the emulated logger and the virtual
// clock: the command with its dialog, the stop window at the view's corner,
// the ticks of timer 9 with the status text and the enabling, the live graph
// drawn whole on every repaint, the stop button, and closing the window
// during a run.
#include "app_fixture.h"
#include "conditions/monitor_conditions_dlg.h"
#include "platform/settings.h"
#include "views/command_ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// "開始" on the monitor condition dialog once it is up, with the list choices.
void StartOnDialog(int nInterval, int nTimeAxis, int* pnTemplate)
{
    QTimer::singleShot(0, [=] {
        auto* pDlg = dynamic_cast<CMonitorConditionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        *pnTemplate = pDlg->m_nTemplateId;
        pDlg->SelectDlgItemIndex(IDC_MONITOR_INTERVAL, nInterval);
        pDlg->SelectDlgItemIndex(IDC_MONITOR_TIME_AXIS, nTimeAxis);
        pDlg->ClickDlgItem(IDOK);
    });
}

// The live monitor started on the dialog's first choices into LIVE.cvt.
void StartRun(AppRun& run, int* pnTemplate)
{
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("LIVE.cvt")));
    StartOnDialog(0, 0, pnTemplate);
    run.Frame().OnCommand(ID_MONITOR);
}

int Enabled(AppRun& run, int nId)
{
    CCommandUi ui;
    run.View().QueryCommand(nId, ui);
    return ui.bEnabled;
}

// Ticks of timer 9 until n points are in (or the run is over).
void TickUntil(AppRun& run, int nPoints)
{
    for (int k = 0; k < 1000000 && run.View().State().m_nMonitorState != EMonitorState::Idle &&
                    run.View().State().m_nMonitorPoints < nPoints;
         ++k) {
        run.clock.Pause(100);
        run.View().OnMonitorTimer();
    }
}

void Repaint(AppRun& run)
{
    run.View().viewport()->repaint();
}

TEST(MonitorCommand, RunsDrawsAndStopsByTheStopButton)
{
    AppRun run(QString(), 1);
    int nTemplate = 0;
    StartRun(run, &nTemplate);
    EXPECT_EQ(nTemplate, IDD_MONITOR_CONDITIONS);
    CKVPCView& view = run.View();
    ASSERT_NE(view.Monitor(), nullptr);
    EXPECT_EQ(view.State().m_nMonitorState, EMonitorState::Running);
    // The live graph is drawn while no set is open: the mode reads none.
    EXPECT_EQ(view.State().m_nViewMode, EViewMode::None);
    ASSERT_NE(view.StopWindow(), nullptr);
    EXPECT_TRUE(view.StopWindow()->isVisible());
    EXPECT_EQ(view.StopWindow()->pos(), view.mapToGlobal(QPoint(0, 0)));
    for (int nId : {ID_MONITOR, ID_LOGGER_READ, ID_LOGGER_SETUP, ID_LOGGER_ERASE, ID_FILE_OPEN, ID_GRAPH_LINE})
        EXPECT_FALSE(Enabled(run, nId)) << nId;

    TickUntil(run, 5);
    EXPECT_EQ(run.ui.m_statuses.back(), QStringLiteral("計測データ数： 5"));
    // Every repaint draws the acquired trace, also after a resize.
    Repaint(run);
    EXPECT_TRUE(view.GraphLayout().bTraces);
    EXPECT_EQ(view.GraphLayout().nLastRecord, 4);
    EXPECT_EQ(view.State().m_nTraceState, ETraceState::Monitor);
    view.resize(view.width() + 40, view.height() + 30);
    Repaint(run);
    EXPECT_TRUE(view.GraphLayout().bTraces);
    EXPECT_EQ(view.GraphLayout().nLastRecord, 4);
    // The newest values in the current-values row.
    EXPECT_EQ(view.State().m_nMonitorSample[1], run.Doc().SampleAt(1, 4));
    // The run knows the plot it draws into.
    TickUntil(run, 6);
    EXPECT_EQ(view.Monitor()->m_nLastX,
              view.GraphLayout().nLeft + (5 * (view.GraphLayout().nRight - view.GraphLayout().nLeft) + 125) / 250);

    // The stop button: the next tick ends the run and opens the set.
    view.StopWindow()->ClickDlgItem(IDOK);
    QApplication::processEvents();
    EXPECT_FALSE(view.StopWindow()->isVisible());
    EXPECT_NE(view.State().m_nMonitorState, EMonitorState::Running);  // requested (or ended by a tick of the timer meanwhile)
    run.clock.Pause(100);
    view.OnMonitorTimer();
    EXPECT_EQ(view.State().m_nMonitorState, EMonitorState::Idle);
    EXPECT_EQ(run.Doc().RecordCount(), 6u);
    EXPECT_TRUE(run.Doc().HasSet());
    EXPECT_TRUE(run.Doc().PathName().endsWith(QStringLiteral("LIVE.cvt")));
    EXPECT_TRUE(run.ui.m_messages.empty());
    EXPECT_FALSE(Enabled(run, ID_MONITOR));  // a set is open now
    EXPECT_TRUE(Enabled(run, ID_TEXT_EXPORT));
    // The run's set is first shown as the table, with the table's bars.
    Repaint(run);
    EXPECT_EQ(view.State().m_nViewMode, EViewMode::Table);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), TABLE_SCROLL_SCALE);
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), TABLE_SCROLL_SCALE);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 50);
}

// On a virtual clock (sim:…,virtual=1) the timer's ticks alone bring the
// points: its interval passes on the clock as on a real one.
TEST(MonitorCommand, TimerTicksAloneBringPointsOnTheVirtualClock)
{
    AppRun run(QString(), 1);
    int nTemplate = 0;
    StartRun(run, &nTemplate);
    ASSERT_EQ(run.View().State().m_nMonitorState, EMonitorState::Running);
    for (int k = 0; k < 100; ++k)  // ten seconds of ticks
        run.View().OnMonitorTimer();
    EXPECT_GE(run.View().State().m_nMonitorPoints, 5);
    run.View().StopWindow()->ClickDlgItem(IDOK);
    QApplication::processEvents();
    run.View().OnMonitorTimer();
    EXPECT_EQ(run.View().State().m_nMonitorState, EMonitorState::Idle);
}

// The run draws at the graph's scroll offset: a resize or a scroll during the
// run keeps the bars the graph's own (not the table's, whose thumb stands in
// the middle and pushed the live plot off the window's left edge).
TEST(MonitorCommand, ResizeDuringARunKeepsTheGraphsScrollBars)
{
    AppRun run(QString(), 1);
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("SIZE.cvt")));
    int nTemplate = 0;
    StartOnDialog(0, 0, &nTemplate);
    run.Frame().OnCommand(ID_MONITOR);
    CKVPCView& view = run.View();
    TickUntil(run, 3);
    Repaint(run);
    QScrollBar* pH = view.horizontalScrollBar();
    QScrollBar* pV = view.verticalScrollBar();
    for (const QSize& grow : {QSize(40, 30), QSize(-60, -20), QSize(200, 0)}) {
        view.resize(view.size() + grow);
        Repaint(run);
        TickUntil(run, view.State().m_nMonitorPoints + 1);
        EXPECT_EQ(pH->value(), 0) << grow.width();
        EXPECT_EQ(pV->value(), 0) << grow.width();
        EXPECT_EQ(pH->pageStep(), view.viewport()->width()) << grow.width();
        EXPECT_TRUE(view.GraphLayout().bTraces);
    }
    view.Monitor()->RequestStop();
    TickUntil(run, 1000);
    EXPECT_EQ(run.Doc().RecordCount(), 6u);
}

// Each new point repaints the stretch it is drawn in: the part of the window
// that is painted again holds the new point's pixel column and the previous
// point's, however far along the screen the run has come.
TEST(MonitorCommand, NewPointRepaintsWhereItIsDrawn)
{
    AppRun run(QString(), 1);
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("SEG.cvt")));
    int nTemplate = 0;
    StartOnDialog(0, 0, &nTemplate);
    run.Frame().OnCommand(ID_MONITOR);
    CKVPCView& view = run.View();
    QRegion painted;
    struct CPaintSpy : QObject {
        QRegion* pRegion;
        explicit CPaintSpy(QRegion* p) : pRegion(p) {}
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            if (pEvent->type() == QEvent::Paint)
                *pRegion += static_cast<QPaintEvent*>(pEvent)->region();
            return false;
        }
    } spy(&painted);
    view.viewport()->installEventFilter(&spy);
    TickUntil(run, 2);
    Repaint(run);
    QApplication::processEvents();
    const int nDpi = view.GraphLayout().nDpiX;
    const int yMid = (view.GraphLayout().nTop + view.GraphLayout().nBottom) / 2 * view.GraphLayout().nDpiY / 1000;
    int xPrev = view.Monitor()->m_nLastX;
    for (int nPoints = 3; nPoints <= 200; ++nPoints) {
        painted = QRegion();
        TickUntil(run, nPoints);
        QApplication::processEvents();
        const int x = view.Monitor()->m_nLastX;
        for (int xl : {xPrev, x})
            EXPECT_TRUE(painted.contains(QPoint(int(int64_t(xl) * nDpi / 1000), yMid))) << nPoints << " " << xl;
        xPrev = x;
        if (HasFailure())
            break;
    }
    view.viewport()->removeEventFilter(&spy);
    view.Monitor()->RequestStop();
    TickUntil(run, 1000);
}

// The run draws its segments with the state's lines: a line choice made
// before the run is in the state when the run starts, before its first point
// and without a paint.
TEST(MonitorCommand, RunStartsWithTheLinesChosenBeforeIt)
{
    AppRun run(QString(), 1);
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("LINES.cvt")));
    CKVPCView& view = run.View();
    const int nNew = view.State().m_nLineColor[TARGET_SCREEN][2] == 7 ? 8 : 7;
    CSettings::WriteProfileInt(QStringLiteral("GraphD2"), QStringLiteral("Color"), nNew);
    CSettings::WriteProfileInt(QStringLiteral("GraphD2"), QStringLiteral("Line"), 2);
    int nTemplate = 0;
    StartOnDialog(0, 0, &nTemplate);
    run.Frame().OnCommand(ID_MONITOR);
    ASSERT_EQ(view.State().m_nMonitorState, EMonitorState::Running);
    EXPECT_EQ(view.State().m_nMonitorPoints, 0);
    EXPECT_EQ(view.State().m_nLineColor[TARGET_SCREEN][2], nNew);
    EXPECT_EQ(view.State().m_nLineKind[TARGET_SCREEN][2], 2);
    view.Monitor()->RequestStop();
    TickUntil(run, 1000);
    CSettings::WriteProfileInt(QStringLiteral("GraphD2"), QStringLiteral("Color"), 1000);
    CSettings::WriteProfileInt(QStringLiteral("GraphD2"), QStringLiteral("Line"), 1000);
}

TEST(MonitorCommand, AxisMoveRedrawsTheNewScreen)
{
    AppRun run(QString(), 1);
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("AXIS.cvt")));
    int nTemplate = 0;
    StartOnDialog(0, 2, &nTemplate);  // 2 s on one minute: 30 points a screen
    run.Frame().OnCommand(ID_MONITOR);
    CKVPCView& view = run.View();
    TickUntil(run, 1);
    Repaint(run);
    TickUntil(run, 32);
    Repaint(run);
    EXPECT_EQ(view.State().m_nRangeStart[0], view.Monitor()->m_nRangeStart[0]);
    EXPECT_GT(view.State().m_nRangeStart[0], 29);
    EXPECT_EQ(view.GraphLayout().nFirstRecord, view.State().m_nRangeStart[0]);
    EXPECT_EQ(view.GraphLayout().nLastRecord, 31);
    view.Monitor()->RequestStop();
    TickUntil(run, 1000);
    EXPECT_EQ(run.Doc().RecordCount(), 32u);
}

TEST(MonitorCommand, ClosingTheWindowDuringARunFinishesTheSetThenCloses)
{
    AppRun run(QString(), 1);
    const QString strSet = run.dir.filePath(QStringLiteral("CLOSE.cvt"));
    run.ui.m_savePaths.push_back(strSet);
    int nTemplate = 0;
    StartOnDialog(0, 0, &nTemplate);
    run.Frame().OnCommand(ID_MONITOR);
    TickUntil(run, 3);
    EXPECT_TRUE(run.Frame().close());
    EXPECT_FALSE(run.Frame().isVisible());
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(strSet), 1);
    EXPECT_EQ(doc.RecordCount(), 3u);
}

TEST(MonitorCommand, CancelledDialogStartsNothing)
{
    AppRun run(QString(), 1);
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("NONE.cvt")));
    QTimer::singleShot(0, [] {
        auto* pDlg = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        pDlg->ClickDlgItem(IDCANCEL);
    });
    run.Frame().OnCommand(ID_MONITOR);
    EXPECT_EQ(run.View().State().m_nMonitorState, EMonitorState::Idle);
    EXPECT_TRUE(Enabled(run, ID_MONITOR));
    EXPECT_FALSE(QFileInfo::exists(run.dir.filePath(QStringLiteral("NONE.cvt"))));
}

}  // namespace

namespace {

// Real time: the settling pause lets the window run; a click on the stop
// button (posted as the window system would deliver it) ends the run there,
// before any file exists, while a click elsewhere is dropped.
TEST(MonitorCommandRealTime, StopButtonClickedDuringTheSettlingPause)
{
    RegisterSimBackend();
    QTemporaryDir dir;
    CProbeUi ui;
    CKVPCApp app;
    CAppOptions opt;
    opt.strDevice = QStringLiteral("sim:KV7A");
    opt.pUi = &ui;
    opt.bShow = 1;
    ASSERT_EQ(app.InitInstance(opt), 1);
    const QString strSet = dir.filePath(QStringLiteral("REAL.cvt"));
    ui.m_savePaths.push_back(strSet);
    int bClicked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog comes after the connection check (its waits run the loop).
        if (auto* pDlg = dynamic_cast<CMonitorConditionDlg*>(QApplication::activeModalWidget())) {
            pDlg->ClickDlgItem(IDOK);
            return;
        }
        CMonitorStopDlg* pStop = app.View()->StopWindow();
        if (bClicked || !pStop || !pStop->isVisible())
            return;
        bClicked = 1;
        auto click = [](QWidget* pWidget) {
            const QPointF pt(pWidget->width() / 2.0, pWidget->height() / 2.0);
            const QPointF ptGlobal = pWidget->mapToGlobal(pt);
            QCoreApplication::postEvent(pWidget, new QMouseEvent(QEvent::MouseButtonPress, pt, ptGlobal, Qt::LeftButton,
                                                                 Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(pWidget, new QMouseEvent(QEvent::MouseButtonRelease, pt, ptGlobal,
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        };
        click(app.View()->viewport());  // dropped
        click(pStop->GetDlgItem(IDOK));
    });
    poll.start(200);
    QElapsedTimer t;
    t.start();
    app.MainFrame()->OnCommand(ID_MONITOR);
    poll.stop();
    EXPECT_TRUE(bClicked);
    EXPECT_LT(t.elapsed(), 14000);  // before the first sample was due
    EXPECT_EQ(app.View()->State().m_nMonitorState, EMonitorState::Idle);
    EXPECT_FALSE(app.View()->StopWindow()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(strSet));
    EXPECT_TRUE(ui.m_messages.empty());
}

}  // namespace
