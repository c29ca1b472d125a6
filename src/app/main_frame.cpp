/*
 * Builds the main window around a view and routes commands between menus, toolbar, accelerators,
 * the view and the owning application. OnCreate must run before the window is of use: it turns the
 * command table into actions kept in m_actions, which everything later looks up by id. A triggered
 * action goes to OnCommand, which asks CommandState whether it may run, then handles it here or
 * passes it to the application or the view. UpdateCommandUI copies the same CommandState answers
 * onto the actions after commands, document changes and status messages, so what is greyed and
 * what is refused agree.
 */
#include "app/main_frame.h"
#include "app/lock_indicators.h"

#include "app/command_table.h"
#include "app/frame_owner.h"
#include "app/recent_files.h"
#include "app/tool_icons.h"
#include "platform/translation.h"
#include "views/kvpc_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

namespace {

// Same order as the array ReadLockIndicators fills: kana, caps, num, scroll. Both are indexed
// together in UpdateIndicators.
const char* const kIndicatorText[4] = {"ｶﾅ", "CAP", "NUM", "SCRL"};
// The first local file of a drag, or an empty string.
QString DroppedFile(const QMimeData* pData)
{
    if (!pData || !pData->hasUrls())
        return QString();
    for (const QUrl& url : pData->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

}  // namespace

// The frame observes the document from here until its destructor, so the document has to outlive
// the frame; both pointers are used without a null test.
CMainFrame::CMainFrame(CFrameOwner* pApp, CKVPCDoc* pDoc) : m_pApp(pApp), m_pDoc(pDoc)
{
    m_strTitle = QString::fromUtf8(DOCUMENT_NAME);
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    m_pDoc->AddObserver(this);
}

CMainFrame::~CMainFrame()
{
    m_pDoc->RemoveObserver(this);
}

// Makes the one action that menu, toolbar and accelerator share for a command, so enabling or
// checking it shows in all of them. The frame owns it. Being in m_actions is what makes
// UpdateCommandUI maintain it and Action find it.
QAction* CMainFrame::AddCommand(int nId, const QString& strText)
{
    QAction* pAction = new QAction(strText, this);
    pAction->setStatusTip(CommandPrompt(nId));
    // A command whose string has no second half shows its prompt as the tool tip.
    pAction->setToolTip(CommandToolTip(nId).isEmpty() ? CommandPrompt(nId) : CommandToolTip(nId));
    pAction->setWhatsThis(CommandPrompt(nId));
    pAction->setData(nId);
    pAction->setIcon(ToolIcon(nId));
    pAction->setIconVisibleInMenu(false);
    connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    m_actions.push_back(CCommandAction{nId, pAction});
    // Accelerators work wherever the focus is in the window.
    addAction(pAction);
    return pAction;
}

// Linear search; null for an id that AddCommand has not seen. OnCreate uses the result untested,
// so each id it gives a shortcut or a check mark must be in the menu table.
QAction* CMainFrame::Action(int nId) const
{
    for (const CCommandAction& a : m_actions)
        if (a.nId == nId)
            return a.pAction;
    return nullptr;
}

QMenu* CMainFrame::Menu(int nIndex) const
{
    return nIndex >= 0 && nIndex < MENU_COUNT ? m_pMenus[nIndex] : nullptr;
}

QString CMainFrame::IndicatorText(int nIndex) const
{
    return nIndex >= 0 && nIndex < 4 ? Tr(kIndicatorText[nIndex]) : QString();
}

// The order matters: menus create the actions, the recent files need the File menu and its anchor,
// the toolbar reuses finished actions, and the closing updates need all the widgets.
int CMainFrame::OnCreate(CKVPCView* pView)
{
    m_pView = pView;
    setCentralWidget(pView);

    // Menus.
    for (int nMenu = 0; nMenu < MENU_COUNT; ++nMenu) {
        const CMenuDef& def = g_menuBar[nMenu];
        QMenu* pMenu = menuBar()->addMenu(Tr(def.pszTitle));
        m_pMenus[nMenu] = pMenu;
        // States are refreshed just before a menu opens, so it does not show what was true at the
        // last command.
        connect(pMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        for (int i = 0; i < def.nItems; ++i) {
            const CMenuItemDef& item = def.pItems[i];
            if (item.nId == MENU_SEPARATOR) {
                QAction* pSep = pMenu->addSeparator();
                // The first separator after the placeholder becomes the anchor the recent files
                // are inserted before; later separators leave it alone.
                if (m_pRecentPlaceholder && !m_pRecentAnchor)
                    m_pRecentAnchor = pSep;
                continue;
            }
            if (item.nId == MENU_RECENT_FILES) {
                m_pFileMenu = pMenu;
                // Added directly rather than through AddCommand, so it is not in m_actions and
                // UpdateCommandUI cannot enable it.
                m_pRecentPlaceholder = pMenu->addAction(Tr(item.pszText));
                m_pRecentPlaceholder->setEnabled(false);
                continue;
            }
            QAction* pAction = AddCommand(item.nId, Tr(item.pszText));
            pMenu->addAction(pAction);
        }
    }
    // Inserting each entry before the same anchor keeps them in list order. The ids run on from
    // ID_FILE_MRU_FILE1, because CommandState and OnCommand get the index back by subtraction.
    for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
        const int nId = ID_FILE_MRU_FILE1 + i;
        m_pRecentActions[i] = AddCommand(nId, QString());
        m_pRecentActions[i]->setVisible(false);
        m_pFileMenu->insertAction(m_pRecentAnchor, m_pRecentActions[i]);
    }
    Action(ID_FILE_OPEN)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action(ID_FILE_PRINT)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Action(ID_FILE_CLOSE)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // UpdateCommandUI applies bChecked only to checkable actions, so a command with a check mark
    // has to be listed here.
    Action(ID_VIEW_TOOLBAR)->setCheckable(true);
    Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
    Action(ID_VALUE_CURSOR)->setCheckable(true);
    Action(ID_FIT_WINDOW)->setCheckable(true);
    // Accelerators without a menu item.
    AddCommand(ID_FILE_NEW, QString())->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(ID_FILE_SAVE, QString())->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(ID_HELP, QString())->setShortcut(QKeySequence(Qt::Key_F1));
    AddCommand(ID_CONTEXT_HELP, QString())->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));

    // Toolbar.
    m_pToolBar = new QToolBar(Tr("ﾂｰﾙ ﾊﾞｰ"), this);
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int nId : g_nToolbarButtons) {
        if (nId == 0)
            m_pToolBar->addSeparator();
        else
            m_pToolBar->addAction(Action(nId));
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    setDockNestingEnabled(true);

    // Status bar: the message pane and the lock indicators.
    m_pMessagePane = new QLabel(Tr(IDLE_MESSAGE));
    m_pMessagePane->setObjectName(QStringLiteral("MessagePane"));
    // Without this a long message would set the label's minimum width and could force the window
    // wider.
    m_pMessagePane->setMinimumWidth(1);
    statusBar()->addWidget(m_pMessagePane, 1);
    m_pProgress = new QProgressBar;
    m_pProgress->setObjectName(QStringLiteral("Progress"));
    m_pProgress->setRange(0, 1000);
    m_pProgress->setTextVisible(false);
    m_pProgress->setMaximumWidth(200);
    m_pProgress->hide();
    statusBar()->addPermanentWidget(m_pProgress);
    m_pCancel = new QPushButton(QStringLiteral("中止"));
    m_pCancel->setObjectName(QStringLiteral("CancelReadOut"));
    m_pCancel->setToolTip(QStringLiteral("データの読み込みを中止（Esc）"));
    // A click leaves the keyboard focus where it was.
    m_pCancel->setFocusPolicy(Qt::NoFocus);
    m_pCancel->hide();
    statusBar()->addPermanentWidget(m_pCancel);
    connect(m_pCancel, &QPushButton::clicked, this, [this] {
        if (m_pView)
            m_pView->CancelReadOut();
    });
    pView->SetCancelWidget(m_pCancel);
    for (int i = 0; i < 4; ++i) {
        m_pIndicator[i] = new QLabel;
        m_pIndicator[i]->setAlignment(Qt::AlignCenter);
        m_pIndicator[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Room for the text is kept while a pane is blank, so it does not shrink when its lock
        // goes off.
        m_pIndicator[i]->setMinimumWidth(
            m_pIndicator[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
        statusBar()->addPermanentWidget(m_pIndicator[i]);
    }
    UpdateIndicators();
    QTimer* pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, [this] { UpdateIndicators(); });
    // The lock state is polled, twice a second.
    pTimer->start(500);

    RebuildRecentFiles();
    UpdateCaption();
    UpdateCommandUI();
    return 1;
}

void CMainFrame::UpdateIndicators()
{
    int bOn[4];
    // The result can be ignored: an unknown state sets all four fields to 0, which blanks the
    // panes.
    ReadLockIndicators(bOn);
    for (int i = 0; i < 4; ++i) {
        const QString str = bOn[i] ? IndicatorText(i) : QString();
        if (m_pIndicator[i] && m_pIndicator[i]->text() != str)
            m_pIndicator[i]->setText(str);
    }
}

// ---- status bar ----

void CMainFrame::ShowStatus(const QString& strText)
{
    if (!m_pMessagePane)
        return;
    m_pMessagePane->setText(strText);
    // repaint() draws at once, so the message appears even if the caller stays busy and does not
    // return to the event loop. The toolbar is redrawn only when some command's state changed.
    if (UpdateCommandUI() && m_pToolBar)
        m_pToolBar->repaint();
    statusBar()->repaint();
}

void CMainFrame::ShowProgress(int64_t nDone, int64_t nTotal)
{
    if (!m_pProgress)
        return;
    // A total of zero or less means the work is over: bar and cancel button go away together. It
    // also keeps the division below from a zero divisor.
    if (nTotal <= 0) {
        if (!m_pProgress->isHidden()) {
            m_pProgress->hide();
            m_pCancel->hide();
            statusBar()->repaint();
        }
        return;
    }
    // The bar counts thousandths: 512 of 2048 gives 250. Clamping comes first, so 700 of 500
    // counts as 500 and gives 1000.
    m_pProgress->setValue(int(std::clamp<int64_t>(nDone, 0, nTotal) * 1000 / nTotal));
    m_pProgress->show();
    // A read-out can be cancelled from beside its progress.
    m_pCancel->setVisible(m_pView && m_pView->State().m_bReading);
}

QString CMainFrame::StatusText() const
{
    return m_pMessagePane ? m_pMessagePane->text() : QString();
}

bool CMainFrame::event(QEvent* pEvent)
{
    // Handled here because QMainWindow would show the tip as a temporary status bar message over
    // the message pane. An empty tip, sent when the cursor leaves an item, brings back the idle
    // text.
    if (pEvent->type() == QEvent::StatusTip) {
        // Prompts of the item under the cursor; the idle text otherwise.
        const QString strTip = static_cast<QStatusTipEvent*>(pEvent)->tip();
        if (m_pMessagePane)
            m_pMessagePane->setText(strTip.isEmpty() ? Tr(IDLE_MESSAGE) : strTip);
        return true;
    }
    return QMainWindow::event(pEvent);
}

// ---- caption and recent files ----

void CMainFrame::SetTitlePath(const QString& strPath)
{
    // Only the file name is shown: a path ending in A1.cvt gives "A1.cvt - RI-RIZ", an empty path
    // "KVDATA - RI-RIZ".
    m_strTitle = strPath.isEmpty() ? QString::fromUtf8(DOCUMENT_NAME) : QFileInfo(strPath).fileName();
    UpdateCaption();
}

void CMainFrame::UpdateCaption()
{
    setWindowTitle(m_strTitle + QStringLiteral(" - ") + QString::fromUtf8(WINDOW_TITLE));
}

void CMainFrame::RebuildRecentFiles()
{
    if (!m_pRecentPlaceholder)
        return;
    CRecentFileList& list = m_pApp->RecentFiles();
    const int n = list.GetSize();
    // The four actions are reused, not recreated. With two files in the list, entries 0 and 1 are
    // shown, 2 and 3 hidden and cleared; the placeholder appears only for an empty list.
    for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
        m_pRecentActions[i]->setVisible(i < n);
        m_pRecentActions[i]->setText(i < n ? list.MenuText(i) : QString());
        m_pRecentActions[i]->setToolTip(QDir::toNativeSeparators(list.GetEntry(i)));
    }
    m_pRecentPlaceholder->setVisible(n == 0);
}

// ---- commands ----

CCommandUi CMainFrame::CommandState(int nId) const
{
    CCommandUi ui;
    if (nId >= ID_FILE_MRU_FILE1 && nId <= ID_FILE_MRU_FILE4) {
        // With two files stored, the third entry has index 2 and is disabled.
        ui.bEnabled = nId - ID_FILE_MRU_FILE1 < m_pApp->RecentFiles().GetSize();
        return ui;
    }
    switch (nId) {
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_FINDER:
    case ID_HELP:
    case ID_CONTEXT_HELP:
        ui.bEnabled = 1;
        return ui;
    case ID_VIEW_TOOLBAR:
        ui.bEnabled = 1;
        // isHidden() tells whether the bar itself was switched off; isVisible() would also be
        // false while the frame is not shown yet.
        ui.bChecked = m_pToolBar && !m_pToolBar->isHidden();
        return ui;
    case ID_VIEW_STATUS_BAR:
        ui.bEnabled = 1;
        ui.bChecked = !statusBar()->isHidden();
        return ui;
    default:
        break;
    }
    // Everything else is the view's to answer. If it declines, or there is no view, the default
    // state replaces whatever the query left in ui.
    if (!m_pView || !m_pView->QueryCommand(nId, ui))
        ui = CCommandUi();
    return ui;
}

// Returns how many enabled or checked states changed, which ShowStatus uses to decide on a redraw.
// A nested call returns 0 at once.
int CMainFrame::UpdateCommandUI()
{
    if (m_bInUpdate)
        return 0;
    m_bInUpdate = 1;
    int nChanged = 0;
    for (const CCommandAction& a : m_actions) {
        const CCommandUi ui = CommandState(a.nId);
        QAction* pAction = a.pAction;
        if (pAction->isEnabled() != bool(ui.bEnabled)) {
            pAction->setEnabled(ui.bEnabled);
            ++nChanged;
        }
        if (pAction->isCheckable() && pAction->isChecked() != bool(ui.bChecked)) {
            // setChecked() does not emit triggered, so this cannot run the command.
            pAction->setChecked(ui.bChecked);
            ++nChanged;
        }
    }
    m_bInUpdate = 0;
    return nChanged;
}

int CMainFrame::OnCommand(int nId)
{
    // Asked again because toolbar and accelerators show the state of the last update, which may be
    // out of date. A refused command only refreshes the display.
    const CCommandUi ui = CommandState(nId);
    if (!ui.bEnabled) {
        UpdateCommandUI();
        return 1;
    }
    if (nId >= ID_FILE_MRU_FILE1 && nId <= ID_FILE_MRU_FILE4) {
        const int i = nId - ID_FILE_MRU_FILE1;
        // The index goes along so that an entry whose set cannot be opened is dropped from the
        // list.
        m_pApp->OpenDocumentFile(m_pApp->RecentFiles().GetEntry(i), i);
    } else {
        switch (nId) {
        case ID_FILE_NEW:
            break;
        case ID_FILE_OPEN:
            m_pApp->OnFileOpen();
            break;
        case ID_FILE_CLOSE:
            m_pApp->OnFileClose();
            break;
        case ID_FILE_SAVE_AS:
            m_pApp->OnFileSaveAs();
            break;
        case ID_APP_EXIT:
            // Goes through closeEvent, so Exit can be refused like the window's close button.
            close();
            break;
        case ID_VIEW_TOOLBAR:
            m_pToolBar->setVisible(m_pToolBar->isHidden());
            break;
        case ID_VIEW_STATUS_BAR:
            statusBar()->setVisible(statusBar()->isHidden());
            break;
        case ID_APP_ABOUT:
            m_pApp->OnAppAbout();
            break;
        case ID_HELP_FINDER:
        case ID_HELP:
            m_pApp->OnHelp();
            break;
        case ID_CONTEXT_HELP:
            m_pApp->OnContextHelp();
            break;
        default:
            if (m_pView)
                m_pView->OnCommand(nId);
            break;
        }
    }
    // Qt has already flipped a clicked checkable action by itself; this sets its mark back to the
    // real state.
    UpdateCommandUI();
    return 1;
}

void CMainFrame::OnDocumentUpdate(CKVPCDoc* pDoc)
{
    UpdateCommandUI();
}

// ---- closing and dropping ----

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // A monitor run is stopped like the stop button and its set finished
    // first (inside a tick the window closes once the tick is over).
    if (m_pView && !m_pView->StopMonitorForClose()) {
        pEvent->ignore();
        return;
    }
    // A read-out in progress holds the converter and the set's files: the
    // window stays until it has ended.
    if (m_pView && !m_pView->IsIdle()) {
        pEvent->ignore();
        return;
    }
    // Reached only when both checks let the window go. The application does this work once, so its
    // destructor's own call then does nothing.
    m_pApp->OnFrameClosing();
    pEvent->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // A drag without a local file is not accepted, so no drop follows from it.
    if (!DroppedFile(pEvent->mimeData()).isEmpty())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    const QString strPath = DroppedFile(pEvent->mimeData());
    if (strPath.isEmpty())
        return;
    pEvent->acceptProposedAction();
    activateWindow();
    // Opened once the drop has ended (a message may follow).
    QTimer::singleShot(0, this, [this, strPath] {
        // No recent-file index is given, so a failed drop removes nothing from that list. With the
        // frame as the timer's context, the call is dropped if the frame is destroyed first.
        m_pApp->OpenDocumentFile(strPath);
        UpdateCommandUI();
    });
}
