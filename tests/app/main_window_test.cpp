// The main window: menus and toolbar as built, caption, status bar, opening
// sets (command line, recent files, dropped files), the save key, About and
// help, and a rendering of the window with a set open.
#include "app/about_dlg.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/lock_indicators.h"
#include "app_fixture.h"
#include "platform/settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <cstdio>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>
#include <array>

namespace {

// The menu as shown: "text|id" per item, "-" for a separator.
QStringList MenuItems(QMenu* pMenu)
{
    QStringList items;
    for (QAction* p : pMenu->actions()) {
        if (p->isSeparator())
            items << QStringLiteral("-");
        else if (p->isVisible())
            items << p->text() + QLatin1Char('|') + QString::number(p->data().toInt());
    }
    return items;
}

QByteArray SetBytes(const QString& strPath)
{
    QByteArray by;
    for (int i = 0; i <= 8; ++i)
        by += fixture::ReadBytes(fixture::Member(strPath, i));
    return by;
}

}  // namespace

TEST(MainWindowTest, MenusAndToolbarCarryEveryCommand)
{
    AppRun run;
    CMainFrame& frame = run.Frame();
    QStringList titles;
    for (QAction* p : frame.menuBar()->actions())
        titles << p->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("表示(&V)"),
                                   QStringLiteral("ＫＶﾃﾞｰﾀ表示(&D)"), QStringLiteral("ＫＶ 制御(&C)"),
                                   QStringLiteral("ＫＶ ﾃﾞｰﾀ処理(&M)"), QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
    // The file menu with the place of the recent files (none yet).
    EXPECT_EQ(MenuItems(frame.Menu(0)),
              (QStringList{QStringLiteral("開く(&O)...\tCtrl+O|57601"), QStringLiteral("閉じる(&C)\tCtrl+W|57602"),
                           QStringLiteral("名前を付けて保存(&A)...|57604"),
                           QStringLiteral("-"), QStringLiteral("印刷(&P)...\tCtrl+P|57607"),
                           QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)|57609"), QStringLiteral("レポート印刷(&E)...|32822"),
                           QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)...|57606"),
                           QStringLiteral("-"), QStringLiteral("最近使ったﾌｧｲﾙ|0"), QStringLiteral("-"),
                           QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)|57665")}));
    EXPECT_EQ(MenuItems(frame.Menu(3)),
              (QStringList{QStringLiteral("動作条件設定(S)...|32779"), QStringLiteral("温度計入力(&N)...|32780"),
                           QStringLiteral("ﾘｱﾙﾀｲﾑﾓﾆﾀｰ(&M)...|32781"), QStringLiteral("ＫＶ データ消去(&R)|32782"),
                           QStringLiteral("動作の自動設定(&A)...|32784"), QStringLiteral("グラフの線種設定(&C)...|32785")}));
    EXPECT_EQ(MenuItems(frame.Menu(4)),
              (QStringList{QStringLiteral("テキスト変換(&T)...|32786"), QStringLiteral("統計(&S)...|32820"),
                           QStringLiteral("警告範囲の設定(&L)...|32821")}));
    EXPECT_EQ(frame.Action(ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(frame.Action(ID_FILE_SAVE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(frame.Action(ID_FILE_CLOSE)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(frame.Action(ID_FILE_NEW)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(frame.Action(ID_HELP)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(frame.Action(ID_CONTEXT_HELP)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    // Toolbar order with its separators, each button with an icon of its own.
    QList<int> buttons;
    for (QAction* p : frame.ToolBar()->actions()) {
        buttons << (p->isSeparator() ? 0 : p->data().toInt());
        if (!p->isSeparator()) {
            EXPECT_FALSE(p->icon().isNull()) << p->data().toInt();
        }
    }
    EXPECT_EQ(buttons, (QList<int>{57601, 57604, 0, 57607, 0, 32778, 32772, 32774, 0, 32779, 32780, 32781, 0,
                                   32786, 0, 57664, 57669}));
    // Prompts and tool tips are the halves of the command string.
    EXPECT_EQ(frame.Action(ID_LOGGER_READ)->toolTip(), QStringLiteral("温度計入力"));
    EXPECT_EQ(frame.Action(ID_LOGGER_READ)->statusTip(), QStringLiteral("ロガーで計測したデータを取り込む。"));
    EXPECT_EQ(frame.Action(ID_FILE_SAVE_AS)->toolTip(), QStringLiteral("名前をつけて保存"));
}

// Qt adds an application display name to every window title; the program
// sets none, so the captions are its own.
TEST(MainWindowTest, CaptionsCarryNoApplicationSuffix)
{
    ConfigureApplication();
    const QString strName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(strName);

    AppRun run;
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("KVDATA - RI-RIZ"));
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("RUN1.cvt")), 1);
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("RUN1.cvt - RI-RIZ"));
}

// The window opens large enough for the whole table at the stored display
// size, within the screen.
TEST(MainWindowTest, OpensLargeEnoughForTheTable)
{
    const QSize sizeScreen = QGuiApplication::primaryScreen()->availableSize();
    for (int nSize : {100, 200}) {
        CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("On_Off"), nSize);
        AppRun run;
        const QSize sizeTable = run.View().TablePixelSize();
        const QSize sizeFrame = InitialFrameSize(run.Frame(), run.View());
        EXPECT_LE(sizeFrame.width(), sizeScreen.width()) << nSize;
        EXPECT_LE(sizeFrame.height(), sizeScreen.height()) << nSize;
        EXPECT_GE(sizeFrame.width(), std::min(sizeTable.width(), sizeScreen.width() * 9 / 10)) << nSize;
        EXPECT_GE(sizeFrame.height(), std::min(sizeTable.height(), sizeScreen.height() * 9 / 10)) << nSize;
        if (nSize == 100) {
            // Shown, the view holds the whole table.
            run.Frame().resize(sizeFrame);
            run.Frame().show();
            QCoreApplication::processEvents();
            EXPECT_GE(run.View().viewport()->width(), sizeTable.width());
            EXPECT_GE(run.View().viewport()->height(), sizeTable.height());
            run.Frame().hide();
        } else {
            EXPECT_GT(sizeTable.width(), 1000);
        }
    }
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("On_Off"), 100);
}

// Where the platform cannot tell the keyboard's lock state (here: the
// offscreen platform), the indicator panes stay blank rather than guess.
TEST(MainWindowTest, LockIndicatorsBlankWithoutAnXServer)
{
    int bOn[4] = {1, 1, 1, 1};
    EXPECT_EQ(ReadLockIndicators(bOn), 0);
    EXPECT_EQ(bOn[0] + bOn[1] + bOn[2] + bOn[3], 0);
    AppRun run;
    run.Frame().UpdateIndicators();
    for (QLabel* p : run.Frame().statusBar()->findChildren<QLabel*>())
        for (const char* psz : {"ｶﾅ", "CAP", "NUM", "SCRL"})
            EXPECT_NE(p->text(), QString::fromUtf8(psz));
}

TEST(MainWindowTest, CaptionAndStatusBar)
{
    AppRun run;
    CMainFrame& frame = run.Frame();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("KVDATA - RI-RIZ"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("ﾍﾙﾌﾟを表示するには [F1] を押してください。"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame.IndicatorText(i), QString::fromUtf8(std::array<const char*, 4>{"ｶﾅ", "CAP", "NUM", "SCRL"}[i]));
    frame.ShowStatus(QStringLiteral("データ変換中  2／599"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("データ変換中  2／599"));
    // The progress bar shows only while an operation reports progress.
    ASSERT_TRUE(frame.ProgressBar());
    EXPECT_TRUE(frame.ProgressBar()->isHidden());
    frame.ShowProgress(300, 600);
    EXPECT_FALSE(frame.ProgressBar()->isHidden());
    EXPECT_EQ(frame.ProgressBar()->value(), frame.ProgressBar()->maximum() / 2);
    frame.ShowProgress(0, 0);
    EXPECT_TRUE(frame.ProgressBar()->isHidden());
    // The prompt of the item under the cursor, then the idle text again.
    QStatusTipEvent tip(frame.Action(ID_TEXT_EXPORT)->statusTip());
    QCoreApplication::sendEvent(&frame, &tip);
    EXPECT_EQ(frame.StatusText(), QStringLiteral("データをテキストファイルに変換。他のソフトに接続。"));
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(&frame, &none);
    EXPECT_EQ(frame.StatusText(), QStringLiteral("ﾍﾙﾌﾟを表示するには [F1] を押してください。"));
    // The toggles hide and show the bars and tick while shown.
    frame.OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame.CommandState(ID_VIEW_STATUS_BAR).bChecked);
    frame.OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame.CommandState(ID_VIEW_STATUS_BAR).bChecked);
    frame.OnCommand(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame.Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST(MainWindowTest, ASetOnTheCommandLineOpensAndABadOneEndsTheStart)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("CMD.cvt"));
    fixture::SetSpec spec;
    fixture::WriteSet(strPath, spec);
    {
        AppRun run(strPath);
        EXPECT_EQ(run.Doc().PathName(), strPath);
        EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("CMD.cvt - RI-RIZ"));
    }
    {
        int nInit = -1;
        AppRun run(dir.filePath(QStringLiteral("MISSING.cvt")), 0, &nInit);
        EXPECT_EQ(nInit, 0);
        ASSERT_EQ(run.ui.m_messages.size(), 1u);
        EXPECT_TRUE(run.ui.m_messages[0].startsWith(QStringLiteral("ファイルを開けません。")));
    }
}

// A file that is no data set (random bytes renamed .cvt) is refused with a
// message saying so, and the set that was open stays open.
TEST(MainWindowTest, AFileThatIsNoDataSetIsRefused)
{
    AppRun run;
    const QString strSet = run.MakeSet("GOOD.cvt");
    ASSERT_EQ(run.App().OpenDocumentFile(strSet), 1);
    const QString strNoise = run.dir.filePath(QStringLiteral("NOISE.cvt"));
    QByteArray by(2000, 0);
    for (int i = 0; i < by.size(); ++i)
        by[i] = char((i * 2654435761u) >> 24);
    fixture::WriteBytes(strNoise, by);
    EXPECT_EQ(run.App().OpenDocumentFile(strNoise), 0);
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("ファイルを開けません。\n") + QDir::toNativeSeparators(strNoise) +
                                        QStringLiteral("\nＫＶ シリーズのデータファイルではありません。"));
    EXPECT_EQ(run.Doc().PathName(), strSet);
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("GOOD.cvt - RI-RIZ"));
}

// A replacement of the set cut short (its journal left beside it) is carried
// through before the set opens, and a backup an acquisition left is told.
TEST(MainWindowTest, OpeningCompletesALeftJournalAndTellsOfABackup)
{
    AppRun run;
    const QString strSet = run.MakeSet("RUN.cvt", 20);
    run.MakeSet("NEXT.cvt", 30);
    QByteArray byJournal("KVPC-JOURNAL 1\n");
    for (const char* psz : {"1", "2", "t"})
        byJournal += "R " + (QByteArray("NEXT.cv") + psz).toHex() + ' ' + (QByteArray("RUN.cv") + psz).toHex() + '\n';
    // The channel files were renamed already when the process ended.
    for (const char* psz : {"1", "2"})
        ASSERT_EQ(std::rename(QFile::encodeName(run.dir.filePath(QStringLiteral("NEXT.cv") + QLatin1String(psz))).constData(),
                              QFile::encodeName(run.dir.filePath(QStringLiteral("RUN.cv") + QLatin1String(psz))).constData()),
                  0);
    fixture::WriteBytes(run.dir.filePath(QStringLiteral("RUN.cvj")), byJournal);
    run.MakeSet("RUN~1.cvt", 5);
    ASSERT_EQ(run.App().OpenDocumentFile(strSet), 1);
    EXPECT_EQ(run.Doc().RecordCount(), 30u);
    EXPECT_FALSE(QFile::exists(run.dir.filePath(QStringLiteral("RUN.cvj"))));
    EXPECT_FALSE(QFile::exists(run.dir.filePath(QStringLiteral("NEXT.cvt"))));
    EXPECT_EQ(run.ui.m_statuses.back(), QStringLiteral("以前のデータが RUN~1.cvt に残っています。"));
}

TEST(MainWindowTest, RecentFilesKeepFourNewestFirstAndDropWhatNoLongerOpens)
{
    AppRun run;
    QString paths[5];
    for (int i = 0; i < 5; ++i) {
        paths[i] = run.MakeSet(QStringLiteral("S%1.cvt").arg(i).toLatin1().constData());
        ASSERT_EQ(run.App().OpenDocumentFile(paths[i]), 1);
    }
    CRecentFileList& list = run.App().RecentFiles();
    ASSERT_EQ(list.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetEntry(i), paths[4 - i]);
    // Kept in the profile for the next start.
    CRecentFileList stored;
    stored.ReadList();
    EXPECT_EQ(stored.GetEntry(0), paths[4]);
    EXPECT_EQ(stored.GetEntry(3), paths[1]);
    // The menu lists them, the placeholder is gone.
    const QStringList items = MenuItems(run.Frame().Menu(0));
    EXPECT_FALSE(items.contains(QStringLiteral("最近使ったﾌｧｲﾙ|0")));
    EXPECT_TRUE(items.contains(QStringLiteral("&1 ") + QDir::toNativeSeparators(paths[4]) + QStringLiteral("|57616")));

    // Opening an older entry moves it up; a set already open can be replaced
    // from the list.
    run.Frame().OnCommand(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(run.Doc().PathName(), paths[2]);
    EXPECT_EQ(list.GetEntry(0), paths[2]);

    // An entry whose set is gone: said so, taken off the list.
    ASSERT_TRUE(QFile::remove(fixture::Member(paths[3], 0)));
    ASSERT_EQ(list.GetEntry(2), paths[3]);
    run.Frame().OnCommand(ID_FILE_MRU_FILE1 + 2);
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(run.Doc().PathName(), paths[2]);
    EXPECT_FALSE(run.Frame().CommandState(ID_FILE_MRU_FILE4).bEnabled);
}

TEST(MainWindowTest, ADroppedFileOpensEvenWithASetOpen)
{
    AppRun run;
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("FIRST.cvt")), 1);
    const QString strSecond = run.MakeSet("SECOND.cvt", 7);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fixture::Member(strSecond, 2))});  // any member names the set
    // Enter, then drop, as a drag from a file manager arrives.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&run.Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&run.Frame(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(run.Doc().RecordCount(), 7u);
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("SECOND.cv2 - RI-RIZ"));
    EXPECT_TRUE(run.ui.m_messages.empty());
}

TEST(MainWindowTest, TheSaveKeyLeavesTheFilesAsTheyAre)
{
    AppRun run;
    const QString strPath = run.MakeSet("KEEP.cvt");
    ASSERT_EQ(run.App().OpenDocumentFile(strPath), 1);
    const QByteArray byBefore = SetBytes(strPath);
    ASSERT_TRUE(run.Frame().CommandState(ID_FILE_SAVE).bEnabled);
    run.Frame().OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(SetBytes(strPath), byBefore);
    EXPECT_TRUE(run.ui.m_messages.empty());
}

TEST(MainWindowTest, SaveAsCopiesTheSetUnderTheChosenName)
{
    AppRun run;
    const QString strPath = run.MakeSet("ORIG.cvt");
    ASSERT_EQ(run.App().OpenDocumentFile(strPath), 1);
    const QString strCopy = run.dir.filePath(QStringLiteral("COPY.cvt"));
    run.ui.m_savePaths.push_back(strCopy);
    run.Frame().OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(fixture::ReadBytes(fixture::Member(strCopy, 1)), fixture::ReadBytes(fixture::Member(strPath, 1)));
    EXPECT_EQ(fixture::ReadBytes(fixture::Member(strCopy, 0)), fixture::ReadBytes(fixture::Member(strPath, 0)));
}

TEST(MainWindowTest, AboutBoxAndHelp)
{
    CAboutDlg dlg;
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("KVPCのﾊﾞｰｼﾞｮﾝ情報"));
    QStringList texts;
    for (QLabel* p : dlg.findChildren<QLabel*>())
        texts << p->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("ＫＶシリーズ用標準ソフト Ver.5.40")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Windows Xp / Vista / Windows 7")));
    EXPECT_EQ(dlg.GetDlgItemText(IDOK), QStringLiteral("OK"));
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(dlg.m_nResult, IDOK);

    AppRun run;
    run.Frame().OnCommand(ID_HELP);
    auto* pHelp = dynamic_cast<CHelpWindow*>(run.App().HelpWindow());
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->PlainText().contains(QStringLiteral("温度計入力")));
    run.Frame().OnCommand(ID_HELP_FINDER);
    EXPECT_EQ(run.App().HelpWindow(), pHelp);  // the same window again
    EXPECT_TRUE(run.ui.m_messages.empty());
}

TEST(MainWindowTest, RendersWithASetOpen)
{
    AppRun run(QString(), 1);
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("SHOW.cvt", 40)), 1);
    run.Frame().resize(900, 640);
    QCoreApplication::processEvents();
    const QImage image = run.Frame().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString strOut = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window_smoke.png");
    EXPECT_TRUE(image.save(strOut));
    // The table's silver header and white cells are on screen.
    const QRect rcView = run.View().geometry();
    int nSilver = 0, nBlack = 0;
    for (int y = rcView.top(); y < rcView.bottom(); y += 2) {
        for (int x = rcView.left(); x < rcView.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            nSilver += c == qRgb(192, 192, 192);
            nBlack += qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    }
    EXPECT_GT(nSilver, 500);
    EXPECT_GT(nBlack, 200);
    EXPECT_EQ(run.View().State().m_nViewMode, EViewMode::Table);
}
