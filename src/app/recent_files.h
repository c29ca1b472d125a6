// The recent-file list: up to four data sets, newest first, kept in the
// profile section "Recent File List" under the keys "File1" … "File4".
#pragma once

#include <QString>

class CRecentFileList {
public:
    enum { MAX_FILES = 4 };

    // Reads the list from the profile (empty entries are skipped).
    void ReadList();
    // Writes the list to the profile (unused keys are cleared).
    void WriteList() const;
    // Puts the path at the top (once: the same file under another spelling
    // moves up instead of being listed twice) and writes the list.
    void Add(const QString& strPath);
    // Takes entry i out and writes the list.
    void Remove(int i);

    int GetSize() const { return m_nCount; }
    QString GetEntry(int i) const { return i >= 0 && i < m_nCount ? m_strFiles[i] : QString(); }
    // The entry as the menu shows it: "&1 path", the path shortened in the
    // middle to at most nMaxChars characters, "&" doubled.
    QString MenuText(int i, int nMaxChars = 60) const;

private:
    QString m_strFiles[MAX_FILES];
    int m_nCount = 0;
};
