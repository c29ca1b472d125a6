#include "platform/gui_ui_services.h"

#include "platform/translation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>

const char* const UI_TITLE = "ＫＶ シリーズ用";

namespace {
QString g_strLastFolder;  // the folder last chosen in any chooser this run
}

// Takes the first candidate that still exists: the last chosen folder, the caller's earlier one,
// Documents, then home. The check is repeated on each call because a folder can vanish while the
// program runs.
QString ChooserStartFolder(const QString& strEarlier)
{
    if (!g_strLastFolder.isEmpty() && QFileInfo(g_strLastFolder).isDir())
        return g_strLastFolder;
    if (!strEarlier.isEmpty() && QFileInfo(strEarlier).isDir())
        return strEarlier;
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!strDocuments.isEmpty() && QFileInfo(strDocuments).isDir())
        return strDocuments;
    return QDir::homePath();
}

void RememberChooserFolder(const QString& strFolder)
{
    // An empty string makes ChooserStartFolder pass on to its next candidate.
    g_strLastFolder = strFolder;
}

CQtUiServices::CQtUiServices(QWidget* pParent) : m_pParent(pParent)
{
}

// The override stack outlives this object, so wait cursors still open here would otherwise stay on
// screen.
CQtUiServices::~CQtUiServices()
{
    RestoreArrowCursor();
}

void CQtUiServices::PushArrow()
{
    // An arrow is needed only over a wait cursor. The flag keeps it to a single entry, so that
    // PopArrow removes exactly what was added.
    if (m_nWaitDepth > 0 && !m_bArrowPushed) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_bArrowPushed = 1;
    }
}

void CQtUiServices::PopArrow()
{
    if (m_bArrowPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_bArrowPushed = 0;
    }
}

void CQtUiServices::MessageBox(const QString& strText)
{
    PushArrow();
    QMessageBox box(QMessageBox::Warning, Tr(UI_TITLE), Tr(strText), QMessageBox::Ok,
                    m_pParent);
    box.exec();
    PopArrow();
}

int CQtUiServices::Question(const QString& strText)
{
    PushArrow();
    QMessageBox box(QMessageBox::Question, Tr(UI_TITLE), Tr(strText),
                    QMessageBox::Ok | QMessageBox::Cancel, m_pParent);
    box.setDefaultButton(QMessageBox::Ok);
    if (QAbstractButton* pCancel = box.button(QMessageBox::Cancel))
        pCancel->setText(Tr("キャンセル"));
    int nAnswer = box.exec();
    PopArrow();
    return nAnswer == QMessageBox::Ok ? 1 : 0;
}

// Turns pairs of description and patterns, split by bars, into Qt's form. "Text|*.txt;*.csv||"
// becomes "Text (*.txt *.csv)", and the empty pair at the end stops the loop. A last part without
// a partner is ignored.
QString CQtUiServices::TranslateFilter(const QString& strFilter)
{
    QStringList parts = strFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString strDesc = parts[i].trimmed();
        QString strPatterns = parts[i + 1].trimmed();
        if (strDesc.isEmpty() && strPatterns.isEmpty())
            break;
        QStringList patterns = strPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& s : patterns)
            s = s.trimmed();
        QString strJoined = patterns.join(QLatin1Char(' '));
        // Patterns alone serve as their own description: "|*.txt" gives "*.txt (*.txt)".
        if (strDesc.isEmpty())
            strDesc = strJoined;
        // Qt reads the patterns from the brackets of the description.
        if (!strDesc.contains(QLatin1Char('(')) || !strDesc.contains(strJoined))
            strDesc += QStringLiteral(" (") + strJoined + QLatin1Char(')');
        filters << strDesc;
    }
    return filters.join(QStringLiteral(";;"));
}

int CQtUiServices::ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath)
{
    QFileDialog dlg(m_pParent, Tr("名前を付けて保存"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    QString strFilter = TranslateFilter(spec.strFilter);
    if (!strFilter.isEmpty())
        dlg.setNameFilter(strFilter);
    if (!spec.strDefaultExt.isEmpty())
        dlg.setDefaultSuffix(spec.strDefaultExt);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !spec.bOverwritePrompt);

    QString strName = spec.strDefaultName;
    QString strFolder;
    if (strName.contains(QLatin1Char('/'))) {
        QFileInfo fi(strName);
        strFolder = fi.absolutePath();
        strName = fi.fileName();
    } else {
        strFolder = ChooserStartFolder();
    }
    if (QFileInfo(strFolder).isDir())
        dlg.setDirectory(strFolder);
    if (!strName.isEmpty())
        dlg.selectFile(strName);

    PushArrow();
    int nAnswer = dlg.exec();
    PopArrow();
    if (nAnswer != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return 0;
    QString strChosen = dlg.selectedFiles().constFirst();
    if (strChosen.isEmpty() || QFileInfo(strChosen).isDir())
        return 0;
    strPath = QDir::toNativeSeparators(strChosen);
    RememberChooserFolder(QFileInfo(strChosen).absolutePath());
    return 1;
}

void CQtUiServices::ShowStatus(const QString& strText)
{
    m_strLastStatus = strText;
    if (m_statusHook)
        m_statusHook(Tr(strText));
}

void CQtUiServices::ShowProgress(int64_t nDone, int64_t nTotal)
{
    if (m_progressHook)
        m_progressHook(nDone, nTotal);
}

void CQtUiServices::BeginWaitCursor()
{
    // Override cursors need a GUI application. Without one the depth stays 0, so the matching
    // EndWaitCursor does nothing either.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // The stack gives back its newest entry first, so the arrow must go before another wait cursor
    // is laid on top of it.
    PopArrow();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_nWaitDepth;
}

void CQtUiServices::EndWaitCursor()
{
    // A surplus call must not pop a cursor that this object did not set.
    if (m_nWaitDepth <= 0)
        return;
    PopArrow();
    QGuiApplication::restoreOverrideCursor();
    --m_nWaitDepth;
}

// Ends all nested waits at once, however many BeginWaitCursor calls are still open. A second call
// finds nothing left to remove.
void CQtUiServices::RestoreArrowCursor()
{
    PopArrow();
    while (m_nWaitDepth > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_nWaitDepth;
    }
}
