// A small tmpfs of the test's own, for a full or read-only file system; only
// where the test may mount one (root with the right to mount), else the
// test falls back or skips.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

class CSmallFs {
public:
    // 1 mounted: a tmpfs of nKiB kilobytes at Path().
    int Mount(int nKiB)
    {
        if (!m_dir.isValid())
            return 0;
        const QByteArray byOpt = "size=" + QByteArray::number(nKiB) + "k";
        m_bMounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                             byOpt.constData()) == 0;
        return m_bMounted;
    }
    int MakeReadOnly()
    {
        return m_bMounted && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                                     MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~CSmallFs()
    {
        if (m_bMounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    QString Path(const char* pszName) const { return m_dir.filePath(QString::fromLatin1(pszName)); }

private:
    QTemporaryDir m_dir;
    int m_bMounted = 0;
};
