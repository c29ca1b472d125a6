/*
 * Carries out a list of renames and removals in one folder so that a run cut short can be finished
 * later from a file on the disk. CSetJournal collects the steps as bare file names, and Commit
 * writes them out as text before it touches a member. CompleteSetJournal and CleanFolderOf come in
 * from the other side: RunJournal parses that text with ReadJournal and replays it. Both ways end
 * in RunStep, which must therefore accept a step that is already done. Folder syncs between the
 * stages keep their order on the disk, and the journal goes last.
 */
#include "store/set_journal.h"

#include "store/data_files.h"
#include "store/pending_temporaries.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kJournalMagic[] = "KVPC-JOURNAL 1\n";
// 6 characters of prefix, 8 of process id, a dash at index 14 and 4 of serial: 6 + 8 + 1 + 4 = 19.
// The snprintf format and the indexes in IsTemporaryName must change together with it.
constexpr int kTemporaryNameLength = 19;  // ".kvpc-PPPPPPPP-NNNN"
constexpr int64_t kJournalMaxSize = 64 * 1024;

// Atomic, so that two threads asking at the same time get different names.
std::atomic<unsigned> g_nTemporarySerial{0};

// "RUN.cvt" gives ".", "/RUN.cvt" gives "/" and "/d/RUN.cvt" gives "/d", so the result is never
// empty and can be opened as a folder.
QByteArray FolderOf(const QByteArray& byPath)
{
    const int nSlash = int(byPath.lastIndexOf('/'));
    if (nSlash < 0)
        return QByteArrayLiteral(".");
    return nSlash == 0 ? QByteArrayLiteral("/") : byPath.left(nSlash);
}

QByteArray NameOf(const QByteArray& byPath)
{
    return byPath.mid(byPath.lastIndexOf('/') + 1);
}

QByteArray InFolder(const QByteArray& byFolder, const QByteArray& byName)
{
    return byFolder.endsWith('/') ? byFolder + byName : byFolder + '/' + byName;
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as a name
// in use.
int Exists(const QByteArray& byPath)
{
    struct stat st;
    return lstat(byPath.constData(), &st) == 0;
}

QString ErrorOf(const QByteArray& byPath, int nErrno)
{
    SetLastFileError(nErrno);
    return FileErrorText(QFile::decodeName(byPath));
}

// One step, carried out so that running it again after it was done changes
// nothing: a replacement whose temporary file is gone was done; a move whose
// target exists was done (its target was free when the journal was made).
int RunStep(char cKind, const QByteArray& byFrom, const QByteArray& byTo, QString* pstrError)
{
    int r = 0;
    if (cKind == 'D') {
        r = ::unlink(byFrom.constData());
        if (r != 0 && errno == ENOENT)
            r = 0;
    } else if (cKind == 'R') {
        r = ::rename(byFrom.constData(), byTo.constData());
        // ENOENT alone does not prove the step done; only a missing source does, hence the second
        // look.
        if (r != 0 && errno == ENOENT && !Exists(byFrom))
            r = 0;
    } else if (cKind == 'M') {
        if (!Exists(byFrom) || Exists(byTo))
            return 1;
        // The kernel refuses an existing target in the same call, so a file created since the
        // check above is not overwritten.
        r = ::renameat2(AT_FDCWD, byFrom.constData(), AT_FDCWD, byTo.constData(), RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL)  // a file system without it: checked just above
            r = ::rename(byFrom.constData(), byTo.constData());
        // A target that appeared meanwhile, or a source that went, is the same "already done" as
        // in the check before the rename.
        if (r != 0 && (errno == EEXIST || (errno == ENOENT && !Exists(byFrom))))
            r = 0;
    }
    if (r != 0) {
        if (pstrError)
            *pstrError = ErrorOf(cKind == 'D' ? byFrom : byTo, errno);
        return 0;
    }
    return 1;
}

int WriteWhole(const QByteArray& byPath, const QByteArray& byData, QString* pstrError)
{
    int fd;
    do {
        // O_EXCL makes the open fail if the name was taken after it was chosen, instead of writing
        // into another file.
        fd = ::open(byPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (pstrError)
            *pstrError = ErrorOf(byPath, errno);
        return 0;
    }
    int bOk = WriteAll(fd, 0, byData.constData(), int(byData.size()));
    while (bOk && fdatasync(fd) != 0) {
        // EINVAL and EROFS mean that this kind of file cannot be synced, which is accepted; EINTR
        // tries again, and any other error fails the write.
        if (errno != EINTR && errno != EINVAL && errno != EROFS) {
            SetLastFileError(errno);
            bOk = 0;
        } else if (errno != EINTR) {
            break;
        }
    }
    // A close error counts only while all went well before, so that the first error is the one
    // reported.
    if (::close(fd) != 0 && errno != EINTR && bOk) {
        SetLastFileError(errno);
        bOk = 0;
    }
    if (!bOk) {
        if (pstrError)
            *pstrError = FileErrorText(QFile::decodeName(byPath));
        ::unlink(byPath.constData());
    }
    return bOk;
}

struct CJournalStep {
    char cKind;
    QByteArray byFrom, byTo;
};

// The steps of a journal file; 0 when it is not one.
int ReadJournal(const QByteArray& byPath, std::vector<CJournalStep>* pSteps)
{
    int64_t nSize = 0;
    const QString strPath = QFile::decodeName(byPath);
    // This first call only asks for the size. The limit is checked before the buffer is allocated
    // and keeps the casts to int in range.
    if (ReadFileAt(strPath, 0, nullptr, 0, nullptr, &nSize) != FILE_OK || nSize > kJournalMaxSize)
        return 0;
    QByteArray by(int(nSize), '\0');
    int nRead = 0;
    if (ReadFileAt(strPath, 0, by.data(), int(nSize), &nRead, nullptr) != FILE_OK || !by.startsWith(kJournalMagic))
        return 0;
    const QByteArray byFolder = FolderOf(byPath);
    const QList<QByteArray> lines = by.mid(int(sizeof kJournalMagic) - 1).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        // A removal has no target, so its line ends in a space: "D 612e63 " splits into "D",
        // "612e63" and an empty third part, and the count of 3 still holds.
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 || parts[0].size() != 1 || !strchr("MRD", parts[0][0]))
            return 0;
        const QByteArray byFrom = QByteArray::fromHex(parts[1]);
        const QByteArray byTo = QByteArray::fromHex(parts[2]);
        // Names with a slash are refused, so a journal can act only on entries of its own folder.
        // Hex lets names with spaces or line breaks survive the splitting.
        if (byFrom.isEmpty() || byFrom.contains('/') || byTo.contains('/'))
            return 0;
        pSteps->push_back({parts[0][0], InFolder(byFolder, byFrom), byTo.isEmpty() ? QByteArray() : InFolder(byFolder, byTo)});
    }
    return 1;
}

// On a failure the journal stays, and the files it still names into
// *pKept (when given): they are its work, not litter.
int RunJournal(const QByteArray& byJournal, QString* pstrError, std::vector<QByteArray>* pKept = nullptr)
{
    std::vector<CJournalStep> steps;
    if (!ReadJournal(byJournal, &steps)) {
        // Not written by us, or written only in part (it is renamed into
        // place whole, so this is someone else's file): left alone.
        return 1;
    }
    // Every step before a replacement that was done is done.
    size_t nFirst = 0;
    // Searches backwards for the last replacement whose temporary file is gone. With M a b, R t1
    // a, R t2 c and only t1 gone, nFirst becomes 2 and just the last step runs. Replaying the move
    // could carry the new a off to b if b had been freed since.
    for (size_t k = steps.size(); k-- > 0;) {
        if (steps[k].cKind == 'R' && !Exists(steps[k].byFrom)) {
            nFirst = k + 1;
            break;
        }
    }
    for (size_t k = nFirst; k < steps.size(); ++k) {
        if (!RunStep(steps[k].cKind, steps[k].byFrom, steps[k].byTo, pstrError)) {
            for (const CJournalStep& step : steps)
                if (pKept)
                    pKept->push_back(step.byFrom);
            return 0;
        }
    }
    // The renames must be on the disk before the journal's removal can be, or a power loss could
    // leave a half-changed set with nothing to complete it.
    SyncFolderOf(QFile::decodeName(byJournal));
    ::unlink(byJournal.constData());
    SyncFolderOf(QFile::decodeName(byJournal));
    return 1;
}

}  // namespace

int HasSetExtension(const QString& strPath)
{
    // A bare ".cvt", alone or after a slash, has no stem and does not count as a set name.
    return strPath.endsWith(QLatin1String(".cvt"), Qt::CaseInsensitive) &&
           !strPath.endsWith(QLatin1String("/.cvt"), Qt::CaseInsensitive) && strPath.size() > 4;
}

QString WithSetExtension(const QString& strPath)
{
    if (strPath.isEmpty() || HasSetExtension(strPath))
        return strPath;
    return strPath + QStringLiteral(".cvt");
}

QByteArray TemporaryNativePathBeside(const QByteArray& byBeside)
{
    const QByteArray byFolder = FolderOf(byBeside);
    for (;;) {
        char szName[32];
        // Process 4660 with serial 10 gives ".kvpc-00001234-000a". The serial wraps after 65536
        // names, so the loop goes on until a name is free.
        snprintf(szName, sizeof szName, ".kvpc-%08lx-%04x", static_cast<unsigned long>(getpid()) & 0xFFFFFFFFul,
                 g_nTemporarySerial.fetch_add(1) & 0xFFFFu);
        const QByteArray byPath = InFolder(byFolder, QByteArray(szName));
        if (!Exists(byPath))
            return byPath;
    }
}

QString TemporaryPathBeside(const QString& strBeside)
{
    return QFile::decodeName(TemporaryNativePathBeside(NativePath(strBeside)));
}

int IsTemporaryName(const QByteArray& byName, long* pnOwner)
{
    if (byName.size() != kTemporaryNameLength || !byName.startsWith(".kvpc-") || byName[14] != '-')
        return 0;
    for (int k = 6; k < kTemporaryNameLength; ++k)
        if (k != 14 && !isxdigit(static_cast<unsigned char>(byName[k])))
            return 0;
    if (pnOwner)
        *pnOwner = strtol(byName.mid(6, 8).constData(), nullptr, 16);
    return 1;
}

void CleanFolderOf(const QString& strBeside)
{
    const QByteArray byFolder = FolderOf(NativePath(strBeside));
    DIR* pDir = opendir(byFolder.constData());
    if (!pDir)
        return;
    std::vector<QByteArray> journals, stale;
    while (dirent* pEntry = readdir(pDir)) {
        const QByteArray byName(pEntry->d_name);
        long nOwner = 0;
        if (IsTemporaryName(byName, &nOwner)) {
            // Signal 0 only tests whether the process exists. ESRCH alone proves it gone; EPERM
            // means it runs under another user. Ids of 0 or below are left out because kill would
            // take them as process groups.
            if (nOwner != long(getpid()) && nOwner > 0 && ::kill(pid_t(nOwner), 0) != 0 && errno == ESRCH)
                stale.push_back(InFolder(byFolder, byName));
        } else if (byName.endsWith('j') && byName.size() > 1) {
            // The last letter only makes a file a candidate; ReadJournal decides by its first
            // line.
            journals.push_back(InFolder(byFolder, byName));
        }
    }
    closedir(pDir);
    // Journals first: the temporary files they name are the new set.
    std::vector<QByteArray> kept;
    for (const QByteArray& byJournal : journals)
        RunJournal(byJournal, nullptr, &kept);
    // Looked up again because a completed journal may have renamed the file into the set. Those a
    // failed journal still needs are in kept.
    for (const QByteArray& byPath : stale)
        if (Exists(byPath) && std::find(kept.begin(), kept.end(), byPath) == kept.end())
            ::unlink(byPath.constData());
}

QString JournalPath(const QString& strSet)
{
    if (strSet.isEmpty())
        return QString();
    QString str = strSet;
    // RUN.cvt becomes RUN.cvj, in the same folder, as the steps store no folder of their own.
    str[str.size() - 1] = QLatin1Char('j');
    return str;
}

void CSetJournal::AddMove(const QString& strFrom, const QString& strTo)
{
    m_steps.push_back({'M', NameOf(NativePath(strFrom)), NameOf(NativePath(strTo))});
}

void CSetJournal::AddReplace(const QString& strTemporary, const QString& strTarget)
{
    m_steps.push_back({'R', NameOf(NativePath(strTemporary)), NameOf(NativePath(strTarget))});
}

void CSetJournal::AddRemove(const QString& strPath)
{
    m_steps.push_back({'D', NameOf(NativePath(strPath)), QByteArray()});
}

int CSetJournal::Commit(QString* pstrError, const std::function<void()>& onWritten)
{
    if (m_steps.empty())
        return 1;
    const QByteArray byJournal = NativePath(JournalPath(m_strSet));
    const QByteArray byFolder = FolderOf(byJournal);
    // An unfinished journal must be carried out first, since the rename below would replace it and
    // lose its remaining steps.
    if (Exists(byJournal) && !CompleteSetJournal(m_strSet, pstrError))
        return 0;
    QByteArray byText(kJournalMagic);
    for (const CStep& s : m_steps)
        byText += QByteArray(1, s.cKind) + ' ' + s.byFrom.toHex() + ' ' + s.byTo.toHex() + '\n';
    // Written whole under a temporary name, then renamed into place: a
    // journal that exists is complete.
    CPendingTemporary temp;
    temp.Hold(QFile::decodeName(TemporaryNativePathBeside(byJournal)));
    const QByteArray byTemp = NativePath(temp.Path());
    if (!WriteWhole(byTemp, byText, pstrError))
        return 0;
    if (::rename(byTemp.constData(), byJournal.constData()) != 0) {
        if (pstrError)
            *pstrError = ErrorOf(byJournal, errno);
        ::unlink(byTemp.constData());
        return 0;
    }
    temp.Drop();
    // Set before any step runs, so a caller seeing a failure from here on knows to leave the
    // temporary files alone.
    m_bWritten = 1;
    if (onWritten)
        onWritten();
    // Makes the journal's name durable before the first member changes.
    SyncFolderOf(m_strSet);
    FaultPoint("journal");
    for (const CStep& s : m_steps) {
        // On a failure the journal and m_steps both stay, and the steps already done are not
        // undone.
        if (!RunStep(s.cKind, InFolder(byFolder, s.byFrom), s.byTo.isEmpty() ? QByteArray() : InFolder(byFolder, s.byTo),
                     pstrError))
            return 0;
        FaultPoint("step");
    }
    SyncFolderOf(m_strSet);
    ::unlink(byJournal.constData());
    SyncFolderOf(m_strSet);
    // A second Commit then finds nothing to do and returns 1, while IsWritten stays 1.
    m_steps.clear();
    return 1;
}

int CompleteSetJournal(const QString& strSet, QString* pstrError)
{
    if (strSet.isEmpty())
        return 1;
    const QByteArray byJournal = NativePath(JournalPath(strSet));
    if (!Exists(byJournal))
        return 1;
    return RunJournal(byJournal, pstrError);
}

int SyncFolderOf(const QString& strPath)
{
    const QByteArray byFolder = FolderOf(NativePath(strPath));
    int fd = ::open(byFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int r;
    do {
        r = fsync(fd);
    } while (r != 0 && errno == EINTR);
    // A file system that cannot sync a folder counts as success; other errors give 0.
    const int bOk = r == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return bOk;
}

void FaultPoint(const char* pszName)
{
    const QByteArray byFault = qgetenv("KVPC_FAULT_POINT");
    if (byFault.isEmpty())
        return;
    static std::map<std::string, int> passes;
    // Passes are counted per name, and only while the variable is set: "step:2" ends the process
    // after the second step of a Commit.
    const int nPass = ++passes[pszName];
    const QList<QByteArray> parts = byFault.split(':');
    const int nWanted = parts.size() > 1 ? parts[1].toInt() : 1;
    if (parts[0] != pszName || nPass != nWanted)
        return;
    if (parts.size() > 2 && parts[2] == "TERM")
        ::raise(SIGTERM);  // as a user's kill: the program's handlers run
    // Reached also when a SIGTERM handler returns. _exit runs no exit handlers and flushes no
    // stdio buffers.
    _exit(86);
}
