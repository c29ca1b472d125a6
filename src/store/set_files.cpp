/*
 * Streams a set's members by record index from descriptors held open, and writes output files that
 * take their target's place only when complete. A replacement goes from Open, which creates a
 * temporary file beside the target, through the writes to Commit, which syncs, closes and renames
 * it. Errors met on the way go through Failed, which takes the error text and then discards the
 * temporary file. The temporary path is listed for the signal handler from before its creation
 * until the rename or Abort. A separate check tells in advance whether a set could be created.
 */
#include "store/set_files.h"

#include "store/pending_temporaries.h"
#include "store/set_journal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int CSetReader::Open(const QString& strSet, const int* pbWanted)
{
    Close();
    for (int i = 0; i < SET_FILES; ++i) {
        if (!pbWanted[i])
            continue;
        m_strPath[i] = MemberPath(strSet, i);
        int fd;
        do {
            // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the
            // fstat check then rejects anything but a regular file.
            fd = ::open(NativePath(m_strPath[i]).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
            // Set after close, which may change errno, and needed because a successful fstat
            // leaves no reason behind.
            errno = EINVAL;
        }
        if (fd < 0) {
            SetLastFileError(errno);
            m_strError = FileErrorText(m_strPath[i]);
            // All or nothing: the members opened so far are closed again.
            Close();
            return FILE_CANNOT_OPEN;
        }
        m_fd[i] = fd;
    }
    return FILE_OK;
}

int CSetReader::Read(int i, uint32_t nFirst, int nRecords, void* pBuf)
{
    if (i < 0 || i >= SET_FILES || m_fd[i] < 0)
        return FILE_CANNOT_OPEN;
    const int s = RecordSize(i);
    const int nBytes = nRecords * s;
    if (ReadAll(m_fd[i], SET_HEADER_SIZE + int64_t(nFirst) * s, pBuf, nBytes) != nBytes) {
        m_strError = FileErrorText(m_strPath[i]);
        return FILE_SHORT;
    }
    return FILE_OK;
}

void CSetReader::Close()
{
    for (int& fd : m_fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

namespace {

mode_t NewFileMode()
{
    // umask reports the mask only while setting another, so the old one is put back at once; a
    // mask of 022 gives mode 0644.
    const mode_t nMask = umask(0);
    umask(nMask);
    return 0666 & ~nMask;
}

}  // namespace

int CReplaceFile::Failed(int nResult)
{
    m_strError = FileErrorText(m_strTarget);
    Abort();
    return nResult;
}

int CReplaceFile::Open(const QString& strTarget)
{
    Abort();
    m_strTarget = strTarget;
    m_strError.clear();
    m_byTarget = NativePath(strTarget);
    if (m_byTarget.isEmpty()) {
        SetLastFileError(ENOENT);
        return Failed(FILE_CANNOT_OPEN);
    }
    // Temporaries that killed commands left in the folder go first.
    CleanFolderOf(strTarget);
    mode_t nMode = NewFileMode();
    struct stat st;
    if (stat(m_byTarget.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            SetLastFileError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return Failed(FILE_CANNOT_OPEN);
        }
        nMode = st.st_mode & 07777;
        // Replace what a link points to, not the link.
        char szReal[PATH_MAX];
        if (realpath(m_byTarget.constData(), szReal))
            m_byTarget = QByteArray(szReal);
    }
    // A short name of fixed length, so that a target whose name is as long
    // as a folder entry allows can still be replaced.
    // The name is held for the signal handler before the file exists: a
    // signal just after the file appeared must find it.
    for (int nTry = 0; nTry < 100; ++nTry) {
        m_byTemp = TemporaryNativePathBeside(m_byTarget);
        HoldPendingTemporary(m_byTemp.constData());
        do {
            // O_EXCL makes an existing name fail rather than be overwritten, and 0600 keeps other
            // users out until fchmod sets the final mode.
            m_fd = ::open(m_byTemp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd >= 0)
            break;
        const int nErrno = errno;
        DropPendingTemporary(m_byTemp.constData());
        errno = nErrno;
        // Only a name already taken is worth another try.
        if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        SetLastFileError(errno);
        m_byTemp.clear();
        return Failed(FILE_CANNOT_OPEN);
    }
    if (fchmod(m_fd, nMode) != 0) {
        SetLastFileError(errno);
        return Failed(FILE_CANNOT_OPEN);
    }
    m_nPos = 0;
    return FILE_OK;
}

int CReplaceFile::Write(const void* pBuf, int64_t nBytes)
{
    const char* p = static_cast<const char*>(pBuf);
    while (nBytes > 0) {
        // WriteAt takes an int count, so larger buffers go out in pieces of at most 1 GiB; each
        // successful call advances m_nPos.
        const int n = int(std::min<int64_t>(nBytes, 1 << 30));
        int r = WriteAt(m_nPos, p, n);
        if (r != FILE_OK)
            return r;
        p += n;
        nBytes -= n;
    }
    return FILE_OK;
}

int CReplaceFile::WriteAt(int64_t nOffset, const void* pBuf, int nBytes)
{
    if (m_fd < 0)
        return FILE_CANNOT_OPEN;
    if (!WriteAll(m_fd, nOffset, pBuf, nBytes))
        return Failed(FILE_SHORT);
    m_nPos = std::max(m_nPos, nOffset + nBytes);
    return FILE_OK;
}

int CReplaceFile::Commit()
{
    if (m_fd < 0)
        return FILE_CANNOT_OPEN;
    int r;
    do {
        r = fdatasync(m_fd);
    } while (r != 0 && errno == EINTR);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content. EINVAL and EROFS mean that the file does not support syncing, which is
    // accepted.
    if (r != 0 && errno != EINVAL && errno != EROFS) {
        SetLastFileError(errno);
        return Failed(FILE_SHORT);
    }
    r = ::close(m_fd);
    // Cleared before the result is checked, so that Abort, reached through Failed, does not close
    // the descriptor twice.
    m_fd = -1;
    if (r != 0 && errno != EINTR) {
        SetLastFileError(errno);
        return Failed(FILE_SHORT);
    }
    if (::rename(m_byTemp.constData(), m_byTarget.constData()) != 0) {
        SetLastFileError(errno);
        return Failed(FILE_CANNOT_OPEN);
    }
    DropPendingTemporary(m_byTemp.constData());
    // An empty m_byTemp tells Abort that nothing is left to remove.
    m_byTemp.clear();
    return FILE_OK;
}

void CReplaceFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_byTemp.isEmpty()) {
        DropPendingTemporary(m_byTemp.constData());
        ::unlink(m_byTemp.constData());
    }
    m_byTemp.clear();
}

int CheckSetCanBeCreated(const QString& strSetPath, QString* pstrError)
{
    if (ProbeFolderOf(strSetPath) != FILE_OK) {
        const int nSlash = int(strSetPath.lastIndexOf(QLatin1Char('/')));
        // "/data/a.cvt" gives "/data", "/a.cvt" gives "/", and a bare "a.cvt" gives ".".
        const QString strFolder = nSlash > 0 ? strSetPath.left(nSlash) : nSlash == 0 ? QStringLiteral("/") : QStringLiteral(".");
        if (pstrError)
            *pstrError = FileErrorText(strFolder);
        return 0;
    }
    for (int i = 0; i < SET_FILES; ++i) {
        const QString strMember = MemberPath(strSetPath, i);
        const QByteArray byPath = NativePath(strMember);
        struct stat st;
        // A failed stat, as for a member that does not exist yet, is no obstacle.
        if (stat(byPath.constData(), &st) != 0)
            continue;
        int nErrno = 0;
        if (!S_ISREG(st.st_mode))
            nErrno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        else if (access(byPath.constData(), W_OK) != 0)
            nErrno = errno;
        if (nErrno) {
            SetLastFileError(nErrno);
            if (pstrError)
                *pstrError = FileErrorText(strMember);
            return 0;
        }
    }
    return 1;
}
