// CMainFrame: the main window with the menu bar, the toolbar and the status
// bar (message pane and the kana, caps, num and scroll lock indicators). It
// routes every command to the view, the document or the application and
// greys whatever the command table says is not offered at the moment.
#pragma once

#include "store/document.h"
#include "views/command_ids.h"

#include <QMainWindow>
#include <QString>

#include <vector>

class CFrameOwner;
class CKVPCView;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public CDocObserver {
    Q_OBJECT
public:
    CMainFrame(CFrameOwner* pApp, CKVPCDoc* pDoc);
    ~CMainFrame() override;

    // Menus, toolbar and status bar, the view as the central window. 1 done.
    int OnCreate(CKVPCView* pView);

    CKVPCView* GetView() const { return m_pView; }

    // Puts the text into the message pane and repaints the status bar at
    // once (the caller may hold the user-interface thread).
    void ShowStatus(const QString& strText);
    QString StatusText() const;
    // The progress bar of the status bar during a read-out, an export or a
    // Save As: nDone of nTotal; nTotal 0 hides it. Shown with the next
    // status text's repaint.
    void ShowProgress(int64_t nDone, int64_t nTotal);
    QProgressBar* ProgressBar() const { return m_pProgress; }
    QPushButton* CancelButton() const { return m_pCancel; }

    // Routes a command; a command that is not enabled is ignored. 1 handled.
    int OnCommand(int nId);
    // How a command stands now.
    CCommandUi CommandState(int nId) const;
    // Brings every menu item and toolbar button up to date; returns how many
    // changed.
    int UpdateCommandUI();
    // The caption: document title, " - ", "RI-RIZ".
    void UpdateCaption();
    // The document's title: "KVDATA", or the file name of its path.
    void SetTitlePath(const QString& strPath);
    QString Title() const { return m_strTitle; }
    // The recent-file items of the file menu.
    void RebuildRecentFiles();

    QAction* Action(int nId) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QMenu* Menu(int nIndex) const;
    // Texts of the status-bar indicators (in order).
    QString IndicatorText(int nIndex) const;
    // The lock indicators read again (a timer does it twice a second).
    void UpdateIndicators();

    void OnDocumentUpdate(CKVPCDoc* pDoc) override;

protected:
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    QAction* AddCommand(int nId, const QString& strText);

    CFrameOwner* m_pApp;
    CKVPCDoc* m_pDoc;
    CKVPCView* m_pView = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    QLabel* m_pIndicator[4] = {};
    QMenu* m_pMenus[6] = {};
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr;  // the separator after the recent files
    struct CCommandAction {
        int nId = 0;
        QAction* pAction = nullptr;
    };
    std::vector<CCommandAction> m_actions;
    QAction* m_pRecentActions[4] = {};
    QAction* m_pRecentPlaceholder = nullptr;
    QString m_strTitle;
    int m_bInUpdate = 0;
};
