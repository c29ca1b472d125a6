// CQtUiServices: the user-interface services of the desktop program.
//
// Message boxes and questions are modal boxes titled "ＫＶ シリーズ用" (OK;
// OK and Cancel), the save-file chooser is Qt's, the status text goes to
// whatever the main frame hooks in (it must repaint its status bar at once:
// the caller holds the user-interface thread), the wait cursor is the
// application's override cursor, counted so that nested waits end properly.
#pragma once

#include "platform/ui_services.h"

#include <functional>

class QWidget;

extern const char* const UI_TITLE;  // "ＫＶ シリーズ用"

// Where a file chooser without a folder of its own opens: the folder last
// chosen in a chooser of this run, else strEarlier (a folder used in an
// earlier run) when it exists, else the user's documents folder (the
// platform's standard location), else the home folder. Never the folder the
// program happened to be started in.
QString ChooserStartFolder(const QString& strEarlier = QString());
void RememberChooserFolder(const QString& strFolder);

class CQtUiServices : public CUiServices {
public:
    explicit CQtUiServices(QWidget* pParent = nullptr);
    ~CQtUiServices() override;

    // Window the boxes and choosers belong to.
    void SetParent(QWidget* pParent) { m_pParent = pParent; }
    QWidget* Parent() const { return m_pParent; }
    // Called by ShowStatus with the text.
    void SetStatusHook(std::function<void(const QString&)> hook) { m_statusHook = std::move(hook); }
    // Called by ShowProgress (a progress bar; nTotal 0 hides it).
    void SetProgressHook(std::function<void(int64_t, int64_t)> hook) { m_progressHook = std::move(hook); }

    void MessageBox(const QString& strText) override;
    int Question(const QString& strText) override;
    // The chooser starts in the folder of spec.strDefaultName when that holds
    // a folder, else in the folder last chosen (else the working folder). The
    // default extension is added to a name typed without one.
    int ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath) override;
    void ShowStatus(const QString& strText) override;
    void ShowProgress(int64_t nDone, int64_t nTotal) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // Ends every wait cursor begun here.
    void RestoreArrowCursor() override;

    // "Data Files (*.cvt)|*.cvt||" (description|pattern pairs) as Qt's
    // filter list "Data Files (*.cvt)"; a pattern the description does not
    // show is added in brackets.
    static QString TranslateFilter(const QString& strFilter);

    int WaitDepth() const { return m_nWaitDepth; }
    const QString& LastStatus() const { return m_strLastStatus; }

private:
    // While a box is up, the arrow shows instead of a wait cursor.
    void PushArrow();
    void PopArrow();

    QWidget* m_pParent;
    std::function<void(const QString&)> m_statusHook;
    std::function<void(int64_t, int64_t)> m_progressHook;
    int m_nWaitDepth = 0;
    int m_bArrowPushed = 0;
    QString m_strLastStatus;
};
