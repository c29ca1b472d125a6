/*
 * Keeps a newest-first list in which the first m_nCount slots are filled without gaps and the rest
 * are empty. Add and Remove write the whole list back, so ReadList has to run first or the stored
 * entries are lost.
 */
#include "app/recent_files.h"

#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kSection = "Recent File List";

QString KeyOf(int i)
{
    return QStringLiteral("File%1").arg(i + 1);
}

// Two spellings of one file (relative, "..", symbolic links) count as one.
int SameFile(const QString& strA, const QString& strB)
{
    const QFileInfo a(strA), b(strB);
    const QString strCanonA = a.canonicalFilePath();
    const QString strCanonB = b.canonicalFilePath();
    // The canonical path is empty for a file that does not exist; then only the absolute spellings
    // can be compared.
    if (!strCanonA.isEmpty() && !strCanonB.isEmpty())
        return strCanonA == strCanonB;
    return a.absoluteFilePath() == b.absoluteFilePath();
}

}  // namespace

void CRecentFileList::ReadList()
{
    m_nCount = 0;
    for (int i = 0; i < MAX_FILES; ++i) {
        const QString str = CSettings::GetProfileString(QString::fromUtf8(kSection), KeyOf(i));
        // Closes gaps: with only File1 and File3 set, they land in slots 0 and 1.
        if (!str.isEmpty())
            m_strFiles[m_nCount++] = str;
    }
    for (int i = m_nCount; i < MAX_FILES; ++i)
        m_strFiles[i].clear();
}

void CRecentFileList::WriteList() const
{
    // One write of the profile for the whole list.
    QStringList keys, values;
    for (int i = 0; i < MAX_FILES; ++i) {
        keys << KeyOf(i);
        values << (i < m_nCount ? m_strFiles[i] : QString());
    }
    CSettings::WriteProfileStrings(QString::fromUtf8(kSection), keys, values);
}

void CRecentFileList::Add(const QString& strPath)
{
    if (strPath.isEmpty())
        return;
    const QString strFull = QFileInfo(strPath).absoluteFilePath();
    int nFound = -1;
    for (int i = 0; i < m_nCount; ++i)
        if (SameFile(m_strFiles[i], strFull))
            nFound = i;
    // The slot that may be overwritten: the old place of a known file, the next free slot, or the
    // oldest entry of a full list. A file found at 2 moves entries 0 and 1 down and leaves entry 3
    // alone.
    int nLast = nFound >= 0 ? nFound : (m_nCount < MAX_FILES ? m_nCount++ : MAX_FILES - 1);
    for (int i = nLast; i > 0; --i)
        m_strFiles[i] = m_strFiles[i - 1];
    m_strFiles[0] = strFull;
    WriteList();
}

void CRecentFileList::Remove(int i)
{
    if (i < 0 || i >= m_nCount)
        return;
    for (int k = i; k + 1 < m_nCount; ++k)
        m_strFiles[k] = m_strFiles[k + 1];
    m_strFiles[--m_nCount].clear();
    WriteList();
}

QString CRecentFileList::MenuText(int i, int nMaxChars) const
{
    QString strPath = QDir::toNativeSeparators(GetEntry(i));
    if (strPath.size() > nMaxChars && nMaxChars > 8) {
        // Keep the file name whole and as much of the folder's start as fits.
        const QString strName = QFileInfo(strPath).fileName();
        // The 4 covers the dots and the separator: a limit of 60 and a 12-character name leave 44.
        // A very long name still gets 3 and may exceed the limit.
        const int nHead = std::max(3, nMaxChars - int(strName.size()) - 4);
        strPath = strPath.left(nHead) + QStringLiteral("...") + QDir::separator() + strName;
    }
    // Done after shortening, so that no doubled pair is cut apart.
    strPath.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(i + 1) + strPath;
}
