// CKVPCApp: the program's one application object. InitInstance builds the
// document, the main window and the view, reads the recent-file list, opens
// a data set given on the command line and shows the window; the application
// also opens sets (Open, recent files, dropped files), copies them (Save As)
// and shows the About box and the help.
#pragma once

#include "app/frame_owner.h"
#include "app/recent_files.h"
#include "link/logger_connection.h"
#include "store/document.h"

#include <QPointer>
#include <QString>
#include <memory>

class CKVPCView;
class CLoggerConnection;
class CMainFrame;
class CQtUiServices;
class CTickClock;
class CUiServices;
class QWidget;

class QSize;

// Names of the organisation and the application (the settings' location);
// main() calls it before anything reads a setting.
void ConfigureApplication();

// The main window's size at start: large enough for the whole numeric table
// at the stored display size, within the screen.
QSize InitialFrameSize(CMainFrame& frame, CKVPCView& view);

struct CAppOptions {
    QString strDevice;  // logger backend (see CreateDriver)
    QString strFile;    // data set to open at start, if any
    // Tests: the user-interface services and the clock of the logger link
    // (null: Qt's boxes and choosers, real time).
    CUiServices* pUi = nullptr;
    CTickClock* pClock = nullptr;
    int bShow = 1;  // show the main window
    // The print switches: strFile printed without a dialog on strPrinter
    // (empty: the default printer), the window never shown; the program then
    // ends (PrintResult tells how it went).
    int bPrint = 0;
    QString strPrinter;
};

class CKVPCApp : public CFrameOwner {
public:
    CKVPCApp();
    ~CKVPCApp() override;
    CKVPCApp(const CKVPCApp&) = delete;
    CKVPCApp& operator=(const CKVPCApp&) = delete;

    // 1 the program runs; 0 it ends (the set given could not be opened).
    // pConnection: the logger connection main() built on opt.strDevice; null
    // builds one here (on opt.pClock when given).
    int InitInstance(const CAppOptions& opt, std::unique_ptr<CLoggerConnection> pConnection = nullptr);

    CKVPCDoc& Document() { return m_doc; }
    CMainFrame* MainFrame() const { return m_pFrame.get(); }
    CKVPCView* View() const;
    CUiServices* Ui() const { return m_pUi; }
    CRecentFileList& RecentFiles() override { return m_recentFiles; }

    // Opens a set as Open does (refused while a logger operation runs);
    // nRecentIndex: the recent-file entry it came from, dropped from the list
    // when the set cannot be opened. 1 opened.
    int OpenDocumentFile(const QString& strPath, int nRecentIndex = -1) override;
    // The file chooser, then OpenDocumentFile.
    void OnFileOpen() override;
    void OnFileClose() override;
    void OnFileSaveAs() override;
    void OnAppAbout() override;
    // Help topics: the help window.
    void OnHelp() override;
    // Shift+F1: click on a button or menu item to have it explained.
    void OnContextHelp() override;
    // Commands of later work: a short note instead of nothing.
    void NotYetAvailable(int nId);
    // Leaving: the view's live run finished, the view's settings kept. Called by
    // the frame when it closes.
    void OnFrameClosing() override;

    QWidget* HelpWindow() const { return m_pHelp; }
    // After InitInstance with bPrint: the PRINT_* result of the print.
    int PrintResult() const { return m_nPrintResult; }

private:
    CKVPCDoc m_doc;
    std::unique_ptr<CQtUiServices> m_pOwnUi;
    CUiServices* m_pUi = nullptr;
    // The logger equipment outlives the frame and its view.
    std::unique_ptr<CLoggerConnection> m_pConnection;
    std::unique_ptr<CMainFrame> m_pFrame;
    CRecentFileList m_recentFiles;
    QPointer<QWidget> m_pHelp;
    int m_bClosing = 0;
    int m_nPrintResult = 0;
};
