#include "app/kvpc_app.h"

#include "app/about_dlg.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "link/logger_connection.h"
#include "operations/link_messages.h"
#include "platform/gui_draw_context.h"
#include "platform/gui_ui_services.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "store/set_writer.h"
#include "views/kvpc_view.h"
#include "views/print_job.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWhatsThis>

static void InitResources()
{
    Q_INIT_RESOURCE(kvpc);
}

CKVPCApp::CKVPCApp()
{
    InitResources();
    RegisterFontSubstitutes();
}

CKVPCApp::~CKVPCApp()
{
    OnFrameClosing();
    if (m_pHelp)
        delete m_pHelp;
    m_pFrame.reset();
}

CKVPCView* CKVPCApp::View() const
{
    return m_pFrame ? m_pFrame->GetView() : nullptr;
}

void ConfigureApplication()
{
    QCoreApplication::setOrganizationName(QString::fromUtf8(CSettings::OrganizationName()));
    QCoreApplication::setApplicationName(QString::fromUtf8(CSettings::ApplicationName()));
    // No display name: Qt would add it to every window title, and the
    // captions are the program's own ("KVDATA - RI-RIZ", a dialog's title).
}

QSize InitialFrameSize(CMainFrame& frame, CKVPCView& view)
{
    // The whole table at the stored display size, with the window's menu,
    // toolbar, status bar and the view's scroll bars around it; never
    // smaller than the usual size, never beyond the screen.
    const QSize sizeTable = view.TablePixelSize();
    const int nBar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int nChrome = nBar;
    if (frame.menuBar())
        nChrome += frame.menuBar()->sizeHint().height();
    if (frame.ToolBar())
        nChrome += frame.ToolBar()->sizeHint().height();
    if (frame.statusBar())
        nChrome += frame.statusBar()->sizeHint().height();
    QSize size(std::max(860, sizeTable.width() + nBar + 8), std::max(640, sizeTable.height() + nChrome + 8));
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        size = size.boundedTo(pScreen->availableSize() * 0.95);
    return size;
}

int CKVPCApp::InitInstance(const CAppOptions& opt, std::unique_ptr<CLoggerConnection> pConnection)
{
    m_recentFiles.ReadList();

    m_pFrame = std::make_unique<CMainFrame>(this, &m_doc);
    if (opt.pUi) {
        m_pUi = opt.pUi;
    } else {
        m_pOwnUi = std::make_unique<CQtUiServices>(m_pFrame.get());
        CMainFrame* pFrame = m_pFrame.get();
        m_pOwnUi->SetStatusHook([pFrame](const QString& str) { pFrame->ShowStatus(str); });
        m_pOwnUi->SetProgressHook([pFrame](int64_t nDone, int64_t nTotal) { pFrame->ShowProgress(nDone, nTotal); });
        m_pUi = m_pOwnUi.get();
    }

    if (pConnection)
        m_pConnection = std::move(pConnection);
    else
        m_pConnection = CLoggerConnection::Create(opt.strDevice, opt.pClock);
    ShowLinkBusyAsWaitCursor(m_pConnection->Link(), m_pUi);
    CKVPCView* pView = new CKVPCView(&m_doc, m_pUi, *m_pConnection);
    pView->m_onNotYetAvailable = [this](int nId) { NotYetAvailable(nId); };
    CMainFrame* pFrame = m_pFrame.get();
    pView->m_onCommandStateChanged = [pFrame] { pFrame->UpdateCommandUI(); };
    if (!m_pFrame->OnCreate(pView))
        return 0;

    // Whenever the document takes a path as its own: caption and recent files.
    m_doc.m_onPathSet = [this](const QString& strPath) {
        m_recentFiles.Add(strPath);
        if (m_pFrame) {
            m_pFrame->SetTitlePath(strPath);
            m_pFrame->RebuildRecentFiles();
        }
    };

    m_pFrame->resize(InitialFrameSize(*m_pFrame, *pView));
    if (opt.bShow && !opt.bPrint)
        m_pFrame->show();
    pView->OnInitialUpdate();
    pView->setFocus();

    if (!opt.strFile.isEmpty() && !OpenDocumentFile(opt.strFile))
        return 0;
    m_pFrame->UpdateCommandUI();
    if (opt.bPrint) {
        // As the greyed Print command says: a set without records has
        // nothing to print.
        if (!pView->IsDataLoaded()) {
            m_pUi->MessageBox(QStringLiteral("このデータには記録がありません。"));
            m_nPrintResult = PRINT_CANNOT_START;
        } else {
            m_nPrintResult = pView->PrintDirect(opt.strPrinter);
        }
    }
    return 1;
}

int CKVPCApp::OpenDocumentFile(const QString& strPath, int nRecentIndex)
{
    CKVPCView* pView = View();
    if (strPath.isEmpty() || !pView)
        return 0;
    if (!pView->IsIdle()) {
        // A running logger operation owns the set being written.
        m_pUi->MessageBox(QStringLiteral("ロガーの処理中はファイルを開けません。"));
        return 0;
    }
    // A drag or a typed value of the open set ends first; a set that cannot
    // be opened leaves the open one as it was.
    pView->FinishSet();
    if (m_doc.OpenDocumentFile(strPath) != 1) {
        QString strMessage = QStringLiteral("ファイルを開けません。\n") + QDir::toNativeSeparators(strPath);
        if (m_doc.OpenFault() == CKVPCDoc::OPEN_FAULT_NOT_A_SET)
            strMessage += QStringLiteral("\nＫＶ シリーズのデータファイルではありません。");
        m_pUi->MessageBox(strMessage);
        if (nRecentIndex >= 0) {
            m_recentFiles.Remove(nRecentIndex);
            m_pFrame->RebuildRecentFiles();
        }
        m_pFrame->UpdateCommandUI();
        return 0;
    }
    if (!m_doc.HasSet())
        m_pUi->ShowStatus(QStringLiteral("このデータには記録がありません。"));
    // A read-out or monitor killed over an earlier set left it beside this one.
    const QStringList backups = BackupSetsOf(::MemberPath(m_doc.PathName(), 0));
    if (!backups.isEmpty())
        m_pUi->ShowStatus(Tr(QStringLiteral("以前のデータが %1 に残っています。"))
                              .arg(QFileInfo(backups.constFirst()).fileName()));
    m_pFrame->UpdateCommandUI();
    return 1;
}

void CKVPCApp::OnFileOpen()
{
    // Before any chooser of this run, the folder of the newest recent file
    // (the one used last time).
    const QString strFolder = ChooserStartFolder(
        m_recentFiles.GetSize() > 0 ? QFileInfo(m_recentFiles.GetEntry(0)).absolutePath() : QString());
    const QString strFilter = Tr(OPEN_FILTER) + QStringLiteral(";;") + Tr("すべてのﾌｧｲﾙ (*)");
    const QString strPath = QFileDialog::getOpenFileName(m_pFrame.get(), Tr("開く"),
                                                         strFolder, strFilter);
    if (strPath.isEmpty())
        return;
    RememberChooserFolder(QFileInfo(strPath).absolutePath());
    OpenDocumentFile(strPath);
}

void CKVPCApp::OnFileClose()
{
    CKVPCView* pView = View();
    if (!pView || !pView->IsIdle())
        return;
    pView->FinishSet();
    m_doc.CloseSet();
    pView->State().m_nViewMode = EViewMode::None;
    m_pFrame->SetTitlePath(QString());
    m_pFrame->UpdateCommandUI();
    m_pUi->ShowStatus(QString::fromUtf8(IDLE_MESSAGE));
}

void CKVPCApp::OnFileSaveAs()
{
    m_doc.SaveSetAs(m_pUi);
    m_pFrame->UpdateCommandUI();
}

void CKVPCApp::OnAppAbout()
{
    CAboutDlg dlg(m_pFrame.get(), m_pUi);
    dlg.DoModal();
}

void CKVPCApp::OnHelp()
{
    if (!m_pHelp)
        m_pHelp = new CHelpWindow(m_pFrame.get());
    m_pHelp->show();
    m_pHelp->raise();
    m_pHelp->activateWindow();
}

void CKVPCApp::OnContextHelp()
{
    QWhatsThis::enterWhatsThisMode();
}

void CKVPCApp::NotYetAvailable(int nId)
{
    m_pUi->MessageBox(QString::fromUtf8(NOT_YET_MESSAGE));
}

void CKVPCApp::OnFrameClosing()
{
    if (m_bClosing)
        return;
    m_bClosing = 1;
    if (CKVPCView* pView = View())
        pView->OnDestroyView();
}
