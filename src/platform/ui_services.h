// How code below the views talks to the user: message boxes, questions, the
// save-file chooser, the status-bar text and the wait cursor. The desktop
// program implements it with Qt, kvpc-cli with its arguments and standard
// error, the tests with CRecordingUi.
#pragma once

#include <QString>
#include <QStringList>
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
};

// Command line: messages and status to standard error, the chooser answered by
// a path given as an argument, questions answered by --yes.
class CCliUi : public CUiServices {
public:
    CCliUi(QString strSavePath = QString(), int bYes = 0, int bQuiet = 0);
    void MessageBox(const QString& strText) override;
    int Question(const QString& strText) override;
    int ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath) override;
    void ShowStatus(const QString& strText) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

    int m_nMessages = 0;  // message boxes shown

private:
    QString m_strSavePath;
    int m_bYes;
    int m_bQuiet;
    QString m_strLastStatus;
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
