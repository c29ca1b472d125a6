/*
 * Keeps a set's edit history as a text file with one JSON object a line: the first describes the
 * set with a hash per member, the later ones each record a changed sample. StartSetHistory hashes
 * the members and writes the first line through a replacement file. CHistoryAppender must be
 * opened, which finds the end of the file and the hash of its last line, before it appends in
 * place. Reading parses each line on its own and keeps those it cannot use without marking them
 * valid, and CEditedCells reduces the valid changes to a channel mask per record.
 */
#include "store/set_history.h"

#include "link/condition_block.h"
#include "store/document.h"
#include "store/set_files.h"
#include "store/set_writer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifndef KVPC_VERSION
#define KVPC_VERSION "0"
#endif

namespace {

// A JSON string literal of str, quotes included.
QByteArray JsonString(const QString& str)
{
    // QJsonDocument is built from an array or object, not a bare string, so the string goes into a
    // one-element array and the brackets are cut off: ["a"] becomes "a", with the escapes done by
    // Qt.
    const QByteArray by = QJsonDocument(QJsonArray{str}).toJson(QJsonDocument::Compact);
    return by.mid(1, by.size() - 2);
}

QByteArray Field(const char* pszName, const QByteArray& byValue)
{
    return QByteArray("\"") + pszName + "\":" + byValue;
}

QByteArray MemberKey(int i)
{
    return QByteArray(1, MemberChar(i));
}

// A whole number field 0..nMax, else -1.
int64_t NumberField(const QJsonObject& o, const char* pszName, int64_t nMax)
{
    const QJsonValue v = o.value(QLatin1String(pszName));
    if (!v.isDouble())
        return -1;
    const double d = v.toDouble();
    // The range is tested first, as converting a double too large for int64_t is undefined; the
    // round trip then rejects fractions such as 2.5.
    if (d < 0 || d > double(nMax) || d != double(int64_t(d)))
        return -1;
    return int64_t(d);
}

void ParseLine(CHistoryLine& line, int bStart)
{
    QJsonParseError err;
    const QJsonDocument json = QJsonDocument::fromJson(line.byText, &err);
    if (err.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject o = json.object();
    line.strTime = o.value(QLatin1String("time")).toString();
    if (bStart) {
        const QJsonObject members = o.value(QLatin1String("members")).toObject();
        if (members.isEmpty())
            return;
        for (int i = 0; i < SET_FILES; ++i)
            line.byMemberHash[i] = members.value(QString(QChar(MemberChar(i)))).toString().toLatin1();
        line.strVersion = o.value(QLatin1String("version")).toString();
        line.strModel = o.value(QLatin1String("model")).toString();
        line.nDevice = int(NumberField(o, "device", 255));
        // The hash of member 0, the time file, is the one a start line may not lack, as
        // HistoryMembersOf always lists that member.
        line.bValid = !line.byMemberHash[0].isEmpty();
        return;
    }
    const int64_t nRecord = NumberField(o, "record", UINT32_MAX);
    const int64_t nChannel = NumberField(o, "channel", 8);
    const int64_t nBefore = NumberField(o, "before_raw", 0xFFFF);
    const int64_t nAfter = NumberField(o, "after_raw", 0xFFFF);
    line.byPrev = o.value(QLatin1String("prev")).toString().toLatin1();
    // A missing or out-of-range number arrives here as -1; channel 0 passes NumberField and is
    // refused here.
    if (nRecord < 0 || nChannel < 1 || nBefore < 0 || nAfter < 0 || line.byPrev.isEmpty())
        return;
    line.nRecord = uint32_t(nRecord);
    line.nChannel = int(nChannel);
    line.nBeforeRaw = int(nBefore);
    line.nAfterRaw = int(nAfter);
    line.strUser = o.value(QLatin1String("user")).toString();
    line.strBefore = o.value(QLatin1String("before")).toString();
    line.strAfter = o.value(QLatin1String("after")).toString();
    line.strReason = o.value(QLatin1String("reason")).toString();
    line.strSource = o.value(QLatin1String("source")).toString();
    line.bValid = 1;
}

int Failed(QString* pstrError, const QString& strPath, const QString& strWhy)
{
    if (pstrError)
        *pstrError = strPath + QStringLiteral(": ") + strWhy;
    return HISTORY_FAILED;
}

}  // namespace

QString HistoryPathOf(const QString& strSet)
{
    return SetMemberPathOf(strSet, QLatin1Char('h'));
}

QByteArray Sha256Hex(const QByteArray& by)
{
    return QCryptographicHash::hash(by, QCryptographicHash::Sha256).toHex();
}

QString HistoryTimeNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    int nOffset = now.offsetFromUtc() / 60;
    QString str = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    str += nOffset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The sign is written apart so that division and remainder work on a positive number: -210
    // minutes give "-03:30".
    nOffset = std::abs(nOffset);
    return str + QStringLiteral("%1:%2").arg(nOffset / 60, 2, 10, QLatin1Char('0')).arg(nOffset % 60, 2, 10, QLatin1Char('0'));
}

int ReadSetHistory(const QString& strSet, std::vector<CHistoryLine>* pLines, QString* pstrError)
{
    pLines->clear();
    const QString strPath = HistoryPathOf(strSet);
    QFile file(strPath);
    if (!file.exists())
        return HISTORY_NONE;
    if (!file.open(QIODevice::ReadOnly))
        return Failed(pstrError, strPath, file.errorString());
    const QByteArray byAll = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failed(pstrError, strPath, file.errorString());
    qsizetype nStart = 0;
    while (nStart < byAll.size()) {
        qsizetype nEnd = byAll.indexOf('\n', nStart);
        if (nEnd < 0)
            nEnd = byAll.size();
        CHistoryLine line;
        line.byText = byAll.mid(nStart, nEnd - nStart);
        // The list is empty only for the first line, so that line alone is parsed as the start
        // line.
        ParseLine(line, pLines->empty());
        pLines->push_back(std::move(line));
        nStart = nEnd + 1;
    }
    return HISTORY_OK;
}

int HashMemberFile(const QString& strPath, const std::vector<std::pair<int64_t, uint16_t>>& patches,
                   QByteArray* pbyHex, QString* pstrError)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(pstrError, strPath, file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An even chunk size: a sample (at an even offset) never straddles two.
    QByteArray byChunk(1 << 20, '\0');
    int64_t nOffset = 0;
    size_t nPatch = 0;
    for (;;) {
        const qint64 n = file.read(byChunk.data(), byChunk.size());
        if (n < 0)
            return Failed(pstrError, strPath, file.errorString());
        if (n == 0)
            break;
        // The patches must be in ascending offset order, since nPatch only moves forward. They
        // change the bytes hashed, not the file, so a caller can get the hash a member would have
        // after an edit. With a chunk starting at 1048576, a patch at 1048580 lands at k = 4.
        for (; nPatch < patches.size() && patches[nPatch].first + 1 < nOffset + n; ++nPatch) {
            const int64_t k = patches[nPatch].first - nOffset;
            if (k < 0)
                continue;
            PutLe16(reinterpret_cast<uint8_t*>(byChunk.data()) + k, patches[nPatch].second);
        }
        hash.addData(QByteArrayView(byChunk.constData(), n));
        nOffset += n;
    }
    *pbyHex = hash.result().toHex();
    return HISTORY_OK;
}

std::vector<int> HistoryMembersOf(const CKVPCDoc& doc)
{
    std::vector<int> members{0};
    for (int ch = 1; ch <= 8; ++ch)
        if (doc.m_nChannelUsed[ch] == 1)
            members.push_back(ch);
    return members;
}

// The device number of the set's header; an opened set has it only there.
static int DeviceOf(const CKVPCDoc& doc)
{
    const int nDevice = ConditionDeviceNumber(doc.ConditionLine());
    return nDevice >= 0 ? nDevice : doc.m_nDeviceNumber;
}

QByteArray HistoryStartLine(const CKVPCDoc& doc, const QString& strTime, const QByteArray* pbyHashes)
{
    QByteArray byMembers;
    for (int i : HistoryMembersOf(doc)) {
        if (!byMembers.isEmpty())
            byMembers += ',';
        // pbyHashes is indexed by file index, so slots of members the set lacks are not looked at.
        byMembers += '"' + MemberKey(i) + "\":\"" + pbyHashes[i] + '"';
    }
    QList<QByteArray> fields{
        Field("time", JsonString(strTime)),
        Field("version", JsonString(QStringLiteral(KVPC_VERSION))),
        Field("model", JsonString(QString::fromLatin1(ModelName(ModelOf(doc.m_nModelCode))))),
        Field("device", QByteArray::number(DeviceOf(doc))),
        Field("members", '{' + byMembers + '}'),
    };
    return '{' + fields.join(',') + '}';
}

QByteArray HistoryChangeLine(const CHistoryChange& c, const QByteArray& byPrevHex)
{
    // The raw samples are masked to their 16-bit pattern without a sign, so -2 is written as
    // 65534, inside the range ParseLine accepts.
    QList<QByteArray> fields{
        Field("time", JsonString(c.strTime)),
        Field("user", JsonString(c.strUser)),
        Field("record", QByteArray::number(c.nRecord)),
        Field("channel", QByteArray::number(c.nChannel)),
        Field("before", JsonString(c.strBefore)),
        Field("after", JsonString(c.strAfter)),
        Field("before_raw", QByteArray::number(c.nBeforeRaw & 0xFFFF)),
        Field("after_raw", QByteArray::number(c.nAfterRaw & 0xFFFF)),
        Field("reason", JsonString(c.strReason)),
        Field("source", JsonString(c.strSource)),
        Field("prev", '"' + byPrevHex + '"'),
    };
    return '{' + fields.join(',') + '}';
}

int StartSetHistory(const CKVPCDoc& doc, QString* pstrError)
{
    QByteArray byHashes[SET_FILES];
    for (int i : HistoryMembersOf(doc))
        if (HashMemberFile(doc.MemberPath(i), {}, &byHashes[i], pstrError) != HISTORY_OK)
            return HISTORY_FAILED;
    const QByteArray byLine = HistoryStartLine(doc, HistoryTimeNow(), byHashes) + '\n';
    CReplaceFile out;
    const QString strPath = HistoryPathOf(doc.PathName());
    if (out.Open(strPath) != FILE_OK || out.Write(byLine.constData(), byLine.size()) != FILE_OK ||
        out.Commit() != FILE_OK) {
        if (pstrError)
            *pstrError = out.ErrorText();
        return HISTORY_FAILED;
    }
    return HISTORY_OK;
}

void StartHistoryOf(const CKVPCDoc& doc)
{
    // A failed start can leave an earlier history in place, whose hashes need not match the
    // present members, so it is removed; the error is not reported.
    if (StartSetHistory(doc, nullptr) != HISTORY_OK)
        RemoveFile(HistoryPathOf(doc.PathName()));
}

// ---- appending ----

int CHistoryAppender::Open(const QString& strSet, QString* pstrError)
{
    m_strPath = HistoryPathOf(strSet);
    QFile file(m_strPath);
    if (!file.exists())
        return HISTORY_NONE;
    if (!file.open(QIODevice::ReadOnly))
        return Failed(pstrError, m_strPath, file.errorString());
    m_nSize = file.size();
    // The last line: back from the end to the line end before it.
    const int64_t nTail = std::min<int64_t>(m_nSize, 1 << 16);
    QByteArray byTail;
    // The tail starts at 64 KiB and grows fourfold, to 256 KiB, 1 MiB and so on, until it holds a
    // line end before the last line or the whole file, so a long history is seldom read in full.
    for (int64_t nBack = nTail;; nBack = std::min<int64_t>(m_nSize, nBack * 4)) {
        if (!file.seek(m_nSize - nBack))
            return Failed(pstrError, m_strPath, file.errorString());
        byTail = file.read(nBack);
        if (byTail.size() != nBack)
            return Failed(pstrError, m_strPath, file.errorString());
        QByteArray byBody = byTail;
        // The file's closing line end is set aside, or it would be taken for the one before the
        // last line.
        if (byBody.endsWith('\n'))
            byBody.chop(1);
        if (byBody.lastIndexOf('\n') >= 0 || nBack == m_nSize)
            break;
    }
    m_bNeedsLineEnd = !byTail.isEmpty() && !byTail.endsWith('\n');
    if (byTail.endsWith('\n'))
        byTail.chop(1);
    // The hash covers the line without its line end, the same bytes ReadSetHistory puts in byText.
    // With a single line lastIndexOf gives -1 and the whole tail is hashed.
    m_byLastHash = Sha256Hex(byTail.mid(byTail.lastIndexOf('\n') + 1));
    return HISTORY_OK;
}

int CHistoryAppender::Append(const QByteArray& byLine, QString* pstrError)
{
    // The write starts at the size Open found, and neither that size nor the last hash is advanced
    // here, so another line needs a new Open.
    const QByteArray by = (m_bNeedsLineEnd ? QByteArray("\n") : QByteArray()) + byLine + '\n';
    const int fd = ::open(NativePath(m_strPath).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Failed(pstrError, m_strPath, QString::fromLocal8Bit(strerror(errno)));
    int bOk = WriteAll(fd, m_nSize, by.constData(), int(by.size()));
    QString strWhy = bOk ? QString() : LastFileError();
    if (bOk && ::fsync(fd) != 0) {
        bOk = 0;
        strWhy = QString::fromLocal8Bit(strerror(errno));
    }
    if (::close(fd) != 0 && bOk) {
        bOk = 0;
        strWhy = QString::fromLocal8Bit(strerror(errno));
    }
    if (!bOk) {
        // Cuts the file back to its size before the append, so that a partial line does not stay
        // behind.
        TakeBack();
        return Failed(pstrError, m_strPath, strWhy);
    }
    return HISTORY_OK;
}

void CHistoryAppender::TakeBack()
{
    (void)TruncateFileTo(m_strPath, m_nSize);
}

// ---- edited samples ----

void CEditedCells::Take(const std::vector<CHistoryLine>& lines)
{
    // (record, channel) -> measured and present sample, in line order.
    std::vector<std::pair<uint64_t, std::pair<int, int>>> cells;
    for (size_t k = 1; k < lines.size(); ++k) {
        const CHistoryLine& l = lines[k];
        if (!l.bValid)
            continue;
        // The channel takes the low four bits, so sorting orders by record, then channel: record
        // 5, channel 3 gives 5 * 16 + 3 = 83.
        cells.push_back({uint64_t(l.nRecord) << 4 | unsigned(l.nChannel), {l.nBeforeRaw, l.nAfterRaw}});
    }
    // The sort must be stable: the first and last entry of a cell have to be its oldest and newest
    // change.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_cells.clear();
    for (size_t k = 0; k < cells.size();) {
        size_t e = k;
        while (e + 1 < cells.size() && cells[e + 1].first == cells[k].first)
            ++e;
        // Only the net effect counts: a sample changed from 100 to 120 and back to 100 is not
        // marked.
        if (cells[k].second.first != cells[e].second.second) {
            const uint32_t nRecord = uint32_t(cells[k].first >> 4);
            const unsigned nBit = 1u << (cells[k].first & 15);
            // Cells of one record are adjacent after the sort, so their bits gather in one entry;
            // channels 1 and 3 give the mask 2 + 8 = 10.
            if (!m_cells.empty() && m_cells.back().first == nRecord)
                m_cells.back().second |= nBit;
            else
                m_cells.push_back({nRecord, nBit});
        }
        k = e + 1;
    }
}

void CEditedCells::Load(const QString& strSet)
{
    std::vector<CHistoryLine> lines;
    // With a missing or unreadable history, no marks remain from a set loaded before.
    if (ReadSetHistory(strSet, &lines, nullptr) == HISTORY_OK)
        Take(lines);
    else
        Clear();
}

unsigned CEditedCells::MaskAt(uint32_t nRecord) const
{
    // The search relies on Take having stored the records in ascending order, each once.
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), nRecord,
                                     [](const auto& cell, uint32_t n) { return cell.first < n; });
    return it != m_cells.end() && it->first == nRecord ? it->second : 0u;
}
