#include "store/set_writer.h"

#include "store/set_journal.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Channels first, the time file last.
const int kWriteOrder[SET_FILES] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
constexpr int kNameMax = 255;

int64_t SizeOf(const QString& strPath)
{
    struct stat st;
    if (lstat(NativePath(strPath).constData(), &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

int CreateNew(const QString& strPath, const uint8_t* pbyHeader)
{
    int fd;
    do {
        fd = ::open(NativePath(strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetLastFileError(errno);
        return FILE_CANNOT_OPEN;
    }
    int bOk = WriteAll(fd, 0, pbyHeader, SET_HEADER_SIZE);
    if (::close(fd) != 0 && errno != EINTR && bOk) {
        SetLastFileError(errno);
        bOk = 0;
    }
    return bOk ? FILE_OK : FILE_SHORT;
}

int CreateNewWith(const QString& strPath, const QByteArray& by)
{
    int fd;
    do {
        fd = ::open(NativePath(strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetLastFileError(errno);
        return FILE_CANNOT_OPEN;
    }
    int bOk = by.isEmpty() || WriteAll(fd, 0, by.constData(), int(by.size()));
    while (bOk && fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        if (errno != EINTR) {
            SetLastFileError(errno);
            bOk = 0;
        }
    }
    if (::close(fd) != 0 && errno != EINTR && bOk) {
        SetLastFileError(errno);
        bOk = 0;
    }
    return bOk ? FILE_OK : FILE_SHORT;
}

// "RUN~N.cvt" beside "RUN.cvt"; the stem is shortened where the name would
// grow past what a folder entry can hold.
QString BackupName(const QString& strSet, int n)
{
    const int nSlash = int(strSet.lastIndexOf(QLatin1Char('/')));
    const QString strFolder = strSet.left(nSlash + 1);
    QString strName = strSet.mid(nSlash + 1);
    int nDot = int(strName.lastIndexOf(QLatin1Char('.')));
    if (nDot <= 0)
        nDot = int(strName.size());
    QString strStem = strName.left(nDot);
    const QString strExt = strName.mid(nDot);
    const QString strMark = QStringLiteral("~%1").arg(n);
    while (strStem.size() > 1 && NativePath(strStem + strMark + strExt).size() > kNameMax)
        strStem.chop(1);
    return strFolder + strStem + strMark + strExt;
}

}  // namespace

QString SetExtraMemberChars()
{
    return QStringLiteral("h");
}

QString SetMemberPathOf(const QString& strSet, QChar c)
{
    if (strSet.isEmpty())
        return QString();
    QString str = strSet;
    str[str.size() - 1] = c;
    return str;
}

QStringList ExistingSetMembers(const QString& strSet)
{
    QStringList list;
    const QString strChars = QStringLiteral("12345678") + SetExtraMemberChars() + QStringLiteral("t");
    for (QChar c : strChars) {
        const QString strPath = SetMemberPathOf(strSet, c);
        if (SizeOf(strPath) >= 0)
            list << strPath;
    }
    return list;
}

QStringList BackupSetsOf(const QString& strSet)
{
    QStringList list;
    for (int n = 1; n < 1000; ++n) {
        const QString strBackup = BackupName(strSet, n);
        if (ExistingSetMembers(strBackup).isEmpty())
            break;
        list << strBackup;
    }
    return list;
}

CSetWriter::~CSetWriter()
{
    if (!m_bInPlace)
        RemoveTemporaries();
}

int CSetWriter::Fail(int nResult, const QString& strPath)
{
    m_strError = FileErrorText(strPath);
    return nResult;
}

int CSetWriter::Begin(const QString& strSet, const int* pbMember, CSetHeaderFn header, ESetWriteMode mode)
{
    m_strSet = strSet;
    m_header = std::move(header);
    m_mode = mode;
    m_nRecords = 0;
    m_bCreated = m_bInPlace = m_bFinished = 0;
    m_strBackup.clear();
    m_strError.clear();
    for (int i = 0; i < SET_FILES; ++i)
        m_bMember[i] = i == 0 || (pbMember && pbMember[i]);
    QString strError;
    if (!CompleteSetJournal(strSet, &strError)) {
        m_strError = strError;
        return FILE_CANNOT_OPEN;
    }
    CleanFolderOf(strSet);
    // A name of the set held by a folder or a device would stop the renames
    // half way: refused before anything is written.
    for (QChar c : QStringLiteral("t12345678") + SetExtraMemberChars()) {
        const QString strPath = SetMemberPathOf(strSet, c);
        struct stat st;
        if (lstat(NativePath(strPath).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            SetLastFileError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return Fail(FILE_CANNOT_OPEN, strPath);
        }
    }
    m_bBegun = 1;
    if (m_mode == ESetWriteMode::Replace)
        return CreateMembers();
    return FILE_OK;
}

QString CSetWriter::WritePath(int i) const
{
    return m_bInPlace ? MemberPath(m_strSet, i) : m_temp[i].Path();
}

// Every member under a temporary name beside the set, with its header.
int CSetWriter::CreateMembers()
{
    for (int i : kWriteOrder) {
        if (!m_bMember[i])
            continue;
        m_temp[i].Hold(TemporaryPathBeside(m_strSet));
        uint8_t byHeader[SET_HEADER_SIZE];
        m_header(i, m_nRecords, byHeader);
        const int nResult = CreateNew(m_temp[i].Path(), byHeader);
        if (nResult != FILE_OK) {
            // Named by the member it stands for: the temporary name says
            // nothing to the user.
            m_strError = FileErrorText(MemberPath(m_strSet, i));
            if (nResult == FILE_CANNOT_OPEN)
                m_temp[i].Drop();
            RemoveTemporaries();
            return nResult;
        }
    }
    m_bCreated = 1;
    return FILE_OK;
}

void CSetWriter::RemoveTemporaries()
{
    for (CPendingTemporary& temp : m_temp) {
        if (temp.IsHeld())
            RemoveFile(temp.Path());
        temp.Drop();
    }
    for (CExtraTemp& extra : m_extraTemp)
        RemoveFile(extra.pTemp->Path());
    m_extraTemp.clear();
    m_bCreated = 0;
}

// The temporary files belong to the journal once it is on the disk: a
// signal must no longer remove them, or the journal, run again, would find
// its replacements gone and take them as done.
void CSetWriter::ReleaseTemporaries()
{
    for (CPendingTemporary& temp : m_temp)
        temp.Drop();
    m_extraTemp.clear();
}

// The first records are in the temporary members, synced: the earlier set
// goes to its backup name and the new one takes its place, as one.
int CSetWriter::MoveIntoPlace()
{
    CSetJournal journal(m_strSet);
    const QStringList old = ExistingSetMembers(m_strSet);
    if (!old.isEmpty()) {
        for (int n = 1;; ++n) {
            const QString strBackup = BackupName(m_strSet, n);
            if (ExistingSetMembers(strBackup).isEmpty() && SizeOf(JournalPath(strBackup)) < 0) {
                m_strBackup = strBackup;
                break;
            }
        }
        for (const QString& strOld : old)
            journal.AddMove(strOld, SetMemberPathOf(m_strBackup, strOld.back()));
    }
    return CommitMembers(journal);
}

// The journal, ended by renaming every temporary member into place.
int CSetWriter::CommitMembers(CSetJournal& journal)
{
    for (int i : kWriteOrder)
        if (m_bMember[i])
            journal.AddReplace(m_temp[i].Path(), MemberPath(m_strSet, i));
    QString strError;
    if (!journal.Commit(&strError, [this] { ReleaseTemporaries(); })) {
        m_strError = strError;
        return JournalFailed(journal);
    }
    ReleaseTemporaries();
    m_bInPlace = 1;
    return FILE_OK;
}

// A journal that could not be carried out: once it is on the disk, the
// files it names are left to it (the next open of the set completes it);
// the writer does nothing more.
int CSetWriter::JournalFailed(const CSetJournal& journal)
{
    if (journal.IsWritten()) {
        ReleaseTemporaries();
        m_bInPlace = 1;  // nothing of it is removed
        m_bFinished = 1;
    }
    return FILE_CANNOT_OPEN;
}

int CSetWriter::WriteRecords(int n, const int32_t* pnTimes, const int16_t* pnSamples, int nStride)
{
    uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
    for (int nDone = 0; nDone < n;) {
        const int nPart = std::min(n - nDone, int(SET_WINDOW));
        const uint32_t nFirst = m_nRecords + uint32_t(nDone);
        for (int i : kWriteOrder) {
            if (!m_bMember[i])
                continue;
            const QString strPath = WritePath(i);
            const int s = RecordSize(i);
            // Each write extends its file: one that is not as long as the
            // records written so far was cut or removed by someone else.
            const int64_t nSize = SizeOf(strPath);
            if (nSize < 0) {
                SetLastFileError(ENOENT);
                return FailAndCut(FILE_CANNOT_OPEN, strPath);
            }
            if (nSize != SET_HEADER_SIZE + int64_t(nFirst) * s) {
                m_strError = MemberPath(m_strSet, i) + QStringLiteral(": changed by another program while it was written");
                CutToCommonLength();
                return FILE_SHORT;
            }
            if (i == 0) {
                for (int k = 0; k < nPart; ++k)
                    PutLe32(byBuf + 4 * k, uint32_t(pnTimes[nDone + k]));
            } else {
                const int16_t* p = pnSamples + ptrdiff_t(i) * nStride + nDone;
                for (int k = 0; k < nPart; ++k)
                    PutLe16(byBuf + 2 * k, uint16_t(p[k]));
            }
            const int nResult = WriteFileAt(strPath, SET_HEADER_SIZE + int64_t(nFirst) * s, byBuf, nPart * s);
            if (nResult != FILE_OK)
                return FailAndCut(nResult, m_bInPlace ? strPath : MemberPath(m_strSet, i));
        }
        nDone += nPart;
    }
    return FILE_OK;
}

int CSetWriter::FailAndCut(int nResult, const QString& strPath)
{
    m_strError = FileErrorText(strPath);
    CutToCommonLength();
    return nResult;
}

int CSetWriter::Append(int n, const int32_t* pnTimes, const int16_t* pnSamples, int nStride)
{
    if (!m_bBegun || m_bFinished)
        return FILE_CANNOT_OPEN;
    if (n <= 0)
        return FILE_OK;
    FaultPoint("append");
    if (!m_bCreated && !m_bInPlace) {
        // The first records of an acquisition: the new set is made whole
        // beside the earlier one before either name changes.
        int nResult = CreateMembers();
        if (nResult == FILE_OK)
            nResult = WriteRecords(n, pnTimes, pnSamples, nStride);
        m_nRecords = uint32_t(n);
        if (nResult == FILE_OK)
            nResult = WriteHeaders();
        if (nResult == FILE_OK)
            nResult = Sync();
        if (nResult == FILE_OK)
            nResult = MoveIntoPlace();
        if (nResult != FILE_OK && !m_bFinished) {
            m_nRecords = 0;
            RemoveTemporaries();
        }
        return nResult;
    }
    const int nResult = WriteRecords(n, pnTimes, pnSamples, nStride);
    if (nResult == FILE_OK)
        m_nRecords += uint32_t(n);
    return nResult;
}

// After a failed or disturbed write: every member still there is cut to the
// records all of them hold whole (never lengthened).
void CSetWriter::CutToCommonLength()
{
    uint32_t nGood = m_nRecords;
    for (int i = 0; i < SET_FILES; ++i) {
        if (!m_bMember[i])
            continue;
        const int64_t nSize = SizeOf(WritePath(i));
        if (nSize >= 0) {
            const int64_t nHeld = nSize <= SET_HEADER_SIZE ? 0 : (nSize - SET_HEADER_SIZE) / RecordSize(i);
            nGood = uint32_t(std::min<int64_t>(nGood, nHeld));
        }
    }
    for (int i = 0; i < SET_FILES; ++i)
        if (m_bMember[i] && SizeOf(WritePath(i)) >= 0)
            (void)TruncateFileTo(WritePath(i), SET_HEADER_SIZE + int64_t(nGood) * RecordSize(i));
    m_nRecords = nGood;
}

int CSetWriter::WriteHeaders()
{
    int nResult = FILE_OK;
    for (int i : kWriteOrder) {
        if (!m_bMember[i] || (!m_bInPlace && !m_temp[i].IsHeld()))
            continue;
        uint8_t byHeader[SET_HEADER_SIZE];
        m_header(i, m_nRecords, byHeader);
        const int n = WriteFileAt(WritePath(i), 0, byHeader, SET_HEADER_SIZE);
        if (n != FILE_OK && nResult == FILE_OK) {
            nResult = n;
            m_strError = FileErrorText(m_bInPlace ? WritePath(i) : MemberPath(m_strSet, i));
        }
    }
    return nResult;
}

int CSetWriter::Sync()
{
    int nResult = FILE_OK;
    for (int i : kWriteOrder) {
        if (!m_bMember[i] || (!m_bInPlace && !m_temp[i].IsHeld()))
            continue;
        const int n = SyncFileData(WritePath(i));
        if (n != FILE_OK && nResult == FILE_OK) {
            nResult = n;
            m_strError = FileErrorText(m_bInPlace ? WritePath(i) : MemberPath(m_strSet, i));
        }
    }
    return nResult;
}

int CSetWriter::AddExtraMember(QChar c, const QByteArray& byContent)
{
    if (m_mode != ESetWriteMode::Replace || !m_bCreated)
        return FILE_CANNOT_OPEN;
    auto pTemp = std::make_unique<CPendingTemporary>();
    pTemp->Hold(TemporaryPathBeside(m_strSet));
    if (CreateNewWith(pTemp->Path(), byContent) != FILE_OK) {
        RemoveFile(pTemp->Path());
        return Fail(FILE_SHORT, SetMemberPathOf(m_strSet, c));
    }
    m_extraTemp.push_back({c, std::move(pTemp)});
    return FILE_OK;
}

int CSetWriter::Finish()
{
    if (!m_bBegun || m_bFinished)
        return m_bBegun ? FILE_OK : FILE_CANNOT_OPEN;
    if (m_mode == ESetWriteMode::Backup) {
        if (!m_bInPlace) {
            m_bFinished = 1;
            return FILE_OK;  // no record came: nothing was changed
        }
        if (m_nRecords == 0) {
            // Every record was lost again (a member cut by someone else):
            // the earlier set comes back.
            Discard();
            m_bFinished = 1;
            return m_strError.isEmpty() ? FILE_OK : FILE_SHORT;
        }
        int nResult = WriteHeaders();
        const int nSync = Sync();
        if (nResult == FILE_OK)
            nResult = nSync;
        if (!m_strBackup.isEmpty()) {
            CSetJournal journal(m_strSet);
            for (const QString& str : ExistingSetMembers(m_strBackup))
                journal.AddRemove(str);
            QString strError;
            if (!journal.Commit(&strError) && nResult == FILE_OK) {
                m_strError = strError;
                nResult = FILE_CANNOT_OPEN;
            }
            m_strBackup.clear();
        }
        m_bFinished = 1;
        return nResult;
    }

    // Replace: the new members complete and synced, then one journal takes
    // away what the earlier set has and the new one lacks and puts every
    // new member in place.
    int nResult = WriteHeaders();
    if (nResult == FILE_OK)
        nResult = Sync();
    if (nResult != FILE_OK) {
        RemoveTemporaries();
        m_bFinished = 1;
        return nResult;
    }
    CSetJournal journal(m_strSet);
    for (const QString& strOld : ExistingSetMembers(m_strSet)) {
        const QChar c = strOld.back();
        const int i = c == QLatin1Char('t') ? 0 : (c >= QLatin1Char('1') && c <= QLatin1Char('8')) ? c.digitValue() : -1;
        const bool bNewExtra = std::any_of(m_extraTemp.begin(), m_extraTemp.end(), [c](const CExtraTemp& e) { return e.c == c; });
        if ((i >= 0 && !m_bMember[i]) || (i < 0 && !bNewExtra))
            journal.AddRemove(strOld);
    }
    for (const CExtraTemp& extra : m_extraTemp)
        journal.AddReplace(extra.pTemp->Path(), SetMemberPathOf(m_strSet, extra.c));
    nResult = CommitMembers(journal);
    m_bFinished = 1;
    return nResult;
}

void CSetWriter::Discard()
{
    if (!m_bInPlace || m_mode == ESetWriteMode::Replace) {
        if (!m_bInPlace)
            RemoveTemporaries();
        m_bFinished = 1;
        return;
    }
    // The new members go and the backup comes back in their place. The
    // removals come first: a replacement that was done marks every step
    // before it as done when the journal is run again.
    CSetJournal journal(m_strSet);
    const QStringList backup = m_strBackup.isEmpty() ? QStringList() : ExistingSetMembers(m_strBackup);
    QString strChars;
    for (const QString& str : backup)
        strChars += str.back();
    for (int i : kWriteOrder)
        if (m_bMember[i] && !strChars.contains(MemberChar(i)))
            journal.AddRemove(MemberPath(m_strSet, i));
    for (const QString& str : backup)
        journal.AddReplace(str, SetMemberPathOf(m_strSet, str.back()));
    QString strError;
    if (!journal.Commit(&strError) && m_strError.isEmpty())
        m_strError = strError;
    m_strBackup.clear();
    m_nRecords = 0;
    m_bInPlace = 0;
    m_bFinished = 1;
}
