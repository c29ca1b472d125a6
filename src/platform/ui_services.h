// How code below the views talks to the user: message boxes, questions, the
// save-file chooser, the status-bar text and the wait cursor. The desktop
// program implements it with Qt, kvpc-cli with its arguments and standard
// error, the tests with CRecordingUi.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

// What a save-file chooser is asked for.
struct CFileChooserSpec {
    QString strDefaultExt;   // "cvt"
    QString strDefaultName;  // "TEMPDATA.cvt"
    QString strFilter;       // "Data Files (*.cvt)|*.cvt||"
    int bOverwritePrompt = 1;
};

class CUiServices {
public:
    virtual ~CUiServices() = default;
    // Modal message with an OK button.
    virtual void MessageBox(const QString& strText) = 0;
    // Question with OK and Cancel: 1 = OK, 0 = Cancel.
    virtual int Question(const QString& strText) = 0;
    // Save-file chooser: 1 and the chosen path, or 0 when cancelled.
    virtual int ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath) = 0;
    // Status-bar text, shown at once.
    virtual void ShowStatus(const QString& strText) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void RestoreArrowCursor() {}
    // How far a long operation (read-out, export, Save As) has come: nDone of
    // nTotal units. nTotal 0 ends it (the progress display is hidden).
    virtual void ShowProgress(int64_t nDone, int64_t nTotal) {}
};

// Progress on one line of a terminal, rewritten in place ("\r", the text, the
// rest of the line cleared); silent when the stream is not a terminal, so
// logs and pipes get no progress. Redraws at most ten times a second.
class CTerminalProgress {
public:
    explicit CTerminalProgress(FILE* pStream = stderr);
    int IsTerminal() const { return m_bTerminal; }
    // The line: strText and, with nTotal > 0, how far in percent.
    void Show(const QString& strText, int64_t nDone = 0, int64_t nTotal = 0);
    // Clears the line, so that the next output starts at its beginning.
    void End();
    int IsShown() const { return m_bShown; }

private:
    FILE* m_pStream;
    int m_bTerminal = 0;
    int m_bShown = 0;
    int64_t m_nLastDrawUs = 0;
};

// Command line: messages and status to standard error, the chooser answered by
// a path given as an argument, questions answered by --yes. While a long
// operation reports progress, its status texts go to the progress line (on a
// terminal only); other status texts are lines of their own.
class CCliUi : public CUiServices {
public:
    CCliUi(QString strSavePath = QString(), int bYes = 0, int bQuiet = 0);
    void MessageBox(const QString& strText) override;
    int Question(const QString& strText) override;
    int ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath) override;
    void ShowStatus(const QString& strText) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowProgress(int64_t nDone, int64_t nTotal) override;

    int m_nMessages = 0;  // message boxes shown

private:
    QString m_strSavePath;
    int m_bYes;
    int m_bQuiet;
    QString m_strLastStatus;
    CTerminalProgress m_progress;
    int m_bInProgress = 0;
    int64_t m_nDone = 0, m_nTotal = 0;
};

// Tests: records everything and answers questions and choosers from a script.
class CRecordingUi : public CUiServices {
public:
    void MessageBox(const QString& strText) override { m_messages.push_back(strText); }
    int Question(const QString& strText) override;
    int ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath) override;
    void ShowStatus(const QString& strText) override { m_statuses.push_back(strText); }
    void BeginWaitCursor() override { ++m_nWaitDepth; ++m_nWaitCursorShown; }
    void EndWaitCursor() override { --m_nWaitDepth; }
    void RestoreArrowCursor() override { ++m_nArrowRestored; }

    std::vector<QString> m_messages;
    std::vector<QString> m_questions;
    std::vector<QString> m_statuses;
    std::vector<CFileChooserSpec> m_choosers;
    std::deque<int> m_answers;        // answers to questions; empty = OK
    std::deque<QString> m_savePaths;  // chooser answers; empty string = cancel
    int m_nWaitDepth = 0;
    int m_nWaitCursorShown = 0;
    int m_nArrowRestored = 0;
};
