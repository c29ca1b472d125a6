#include "platform/ui_services.h"

#include <cstdio>

CCliUi::CCliUi(QString strSavePath, int bYes, int bQuiet)
    : m_strSavePath(std::move(strSavePath)), m_bYes(bYes), m_bQuiet(bQuiet)
{
}

void CCliUi::MessageBox(const QString& strText)
{
    ++m_nMessages;
    fprintf(stderr, "%s\n", strText.toUtf8().constData());
    fflush(stderr);
}

int CCliUi::Question(const QString& strText)
{
    fprintf(stderr, "%s\n", strText.toUtf8().constData());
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

void CCliUi::ShowStatus(const QString& strText)
{
    if (m_bQuiet || strText == m_strLastStatus)
        return;
    m_strLastStatus = strText;
    fprintf(stderr, "%s\n", strText.toUtf8().constData());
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
    if (s.isEmpty())
        return 0;
    strPath = s;
    return 1;
}
