/*
 * Shows messages, status and progress on a terminal for the command line, and replays scripted
 * answers for tests. In CCliUi, ShowProgress() only stores the counts; the next ShowStatus() draws
 * them through CTerminalProgress, or prints a plain line when no operation is running.
 */
#include "platform/ui_services.h"

#include "platform/translation.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

CTerminalProgress::CTerminalProgress(FILE* pStream)
    : m_pStream(pStream), m_bTerminal(pStream && isatty(fileno(pStream)))
{
}

void CTerminalProgress::Show(const QString& strText, int64_t nDone, int64_t nTotal)
{
    if (!m_bTerminal)
        return;
    using namespace std::chrono;
    const int64_t nNowUs = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    // Redraws within 100000 microseconds of the last are dropped unless nDone has reached nTotal,
    // so the final 100% is drawn. Without a total, 0 < 0 is false and nothing is dropped.
    if (m_bShown && nNowUs - m_nLastDrawUs < 100000 && nDone < nTotal)
        return;
    m_nLastDrawUs = nNowUs;
    QString strLine = strText;
    // Rounded down: 199 of 200 gives 99.
    if (nTotal > 0)
        strLine += QStringLiteral("  %1%").arg(int(nDone * 100 / nTotal));
    fprintf(m_pStream, "\r%s\x1b[K", strLine.toUtf8().constData());
    fflush(m_pStream);
    m_bShown = 1;
}

void CTerminalProgress::End()
{
    // A stream that is no terminal stops here, since Show() never sets m_bShown for it.
    if (!m_bShown)
        return;
    fputs("\r\x1b[K", m_pStream);
    fflush(m_pStream);
    m_bShown = 0;
}

CCliUi::CCliUi(QString strSavePath, int bYes, int bQuiet)
    : m_strSavePath(std::move(strSavePath)), m_bYes(bYes), m_bQuiet(bQuiet)
{
}

void CCliUi::MessageBox(const QString& strText)
{
    ++m_nMessages;
    // Without this the message would start at the end of the progress line.
    m_progress.End();
    fprintf(stderr, "%s\n", Tr(strText).toUtf8().constData());
    fflush(stderr);
}

int CCliUi::Question(const QString& strText)
{
    fprintf(stderr, "%s\n", Tr(strText).toUtf8().constData());
    if (!m_bYes)
        fprintf(stderr, "(not confirmed: give --yes to answer OK)\n");
    fflush(stderr);
    return m_bYes ? 1 : 0;
}

int CCliUi::ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath)
{
    if (m_strSavePath.isEmpty())
        return 0;
    strPath = m_strSavePath;
    return 1;
}

void CCliUi::ShowProgress(int64_t nDone, int64_t nTotal)
{
    m_nDone = nDone;
    m_nTotal = nTotal;
    m_bInProgress = nTotal > 0;
    if (!m_bInProgress)
        m_progress.End();
}

void CCliUi::ShowStatus(const QString& strText)
{
    if (m_bQuiet)
        return;
    if (m_bInProgress) {
        m_progress.Show(Tr(strText), m_nDone, m_nTotal);
        return;
    }
    // Only a repeat of the last printed line is dropped; texts sent to the progress line are not
    // remembered.
    if (strText == m_strLastStatus)
        return;
    m_strLastStatus = strText;
    fprintf(stderr, "%s\n", Tr(strText).toUtf8().constData());
    fflush(stderr);
}

int CRecordingUi::Question(const QString& strText)
{
    m_questions.push_back(strText);
    if (m_answers.empty())
        return 1;
    int n = m_answers.front();
    m_answers.pop_front();
    return n;
}

int CRecordingUi::ChooseSaveFile(const CFileChooserSpec& spec, QString& strPath)
{
    m_choosers.push_back(spec);
    if (m_savePaths.empty())
        return 0;
    QString s = m_savePaths.front();
    m_savePaths.pop_front();
    // The scripted entry is used up even when it cancels, and strPath stays untouched.
    if (s.isEmpty())
        return 0;
    strPath = s;
    return 1;
}
