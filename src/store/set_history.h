// The edit history of a data set: a member beside its files named with the
// set's stem and "h" (RUN.cvh), UTF-8 JSON lines, only ever appended to.
//
// The first line is written when an acquisition finishes (or at the first
// edit of a set that has none): time, program version, model, device number
// and the SHA-256 of every member as it stood. Every later line is one
// change of a sample: time, user, record, channel, the text before and
// after as the table shows it, the raw samples before and after (so that
// the change can be taken back exactly, also for open and short marks whose
// text does not show the low byte), the reason, the source, and the SHA-256
// of the previous line's bytes.
//
// Results: HISTORY_* codes; on a failure *pstrError = "PATH: reason".
#pragma once

#include "store/data_files.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class CKVPCDoc;

enum { HISTORY_OK = 1, HISTORY_NONE = 0, HISTORY_FAILED = -1 };

// The history member of the set strSet.
QString HistoryPathOf(const QString& strSet);

// One line of a history as read back. Fields of the other kind of line stay
// at their defaults; bValid is 0 when the line is not JSON of its kind.
struct CHistoryLine {
    QByteArray byText;  // the line's bytes without its line end
    int bValid = 0;
    QString strTime;
    // The first line.
    QString strVersion, strModel;
    int nDevice = -1;
    QByteArray byMemberHash[SET_FILES];  // hex; empty: not listed
    // A change.
    QString strUser;
    uint32_t nRecord = 0;
    int nChannel = 0;
    QString strBefore, strAfter;
    int nBeforeRaw = 0, nAfterRaw = 0;  // 16-bit patterns 0..65535
    QString strReason, strSource;
    QByteArray byPrev;  // hex SHA-256 of the line before
};

// A change as the one sample-change function appends it.
struct CHistoryChange {
    QString strTime, strUser;
    uint32_t nRecord = 0;
    int nChannel = 0;
    QString strBefore, strAfter;
    int nBeforeRaw = 0, nAfterRaw = 0;
    QString strReason, strSource;
};

// Hex SHA-256 of a line's bytes (the chain) and of data.
QByteArray Sha256Hex(const QByteArray& by);

// Reads every line of the set's history: HISTORY_OK, HISTORY_NONE when the
// set has no history member, HISTORY_FAILED when it cannot be read. The
// first line is parsed as a start, every later one as a change.
int ReadSetHistory(const QString& strSet, std::vector<CHistoryLine>* pLines, QString* pstrError);

// Hex SHA-256 of a member file; patches (byte offset, 16-bit sample) put
// other samples in place of the file's while hashing (sorted by offset, each
// inside the file). HISTORY_OK or HISTORY_FAILED.
int HashMemberFile(const QString& strPath, const std::vector<std::pair<int64_t, uint16_t>>& patches,
                   QByteArray* pbyHex, QString* pstrError);

// The members the first line lists: the time file and every stored channel.
std::vector<int> HistoryMembersOf(const CKVPCDoc& doc);

// The texts of the two kinds of lines (no line end).
QByteArray HistoryStartLine(const CKVPCDoc& doc, const QString& strTime, const QByteArray* pbyHashes);
QByteArray HistoryChangeLine(const CHistoryChange& change, const QByteArray& byPrevHex);

// Writes a new history for the open set as its files stand now, replacing
// any history the name had (read-out, live monitor, a first edit).
int StartSetHistory(const CKVPCDoc& doc, QString* pstrError);
// The same at the end of an acquisition; should it fail, a history an
// earlier set of the same name left is removed, so that none speaks for the
// new set (its first edit then starts one).
void StartHistoryOf(const CKVPCDoc& doc);

// Appends one line to an existing history; the size before is kept so that
// a change whose sample could not be written takes its line back.
class CHistoryAppender {
public:
    // Reads the history's last line for the chain. HISTORY_NONE when the set
    // has none.
    [[nodiscard]] int Open(const QString& strSet, QString* pstrError);
    QByteArray LastLineHash() const { return m_byLastHash; }
    // The line and its end, on the disk before this returns.
    [[nodiscard]] int Append(const QByteArray& byLine, QString* pstrError);
    // The history cut back to what it was before Append.
    void TakeBack();

private:
    QString m_strPath;
    int64_t m_nSize = 0;
    int m_bNeedsLineEnd = 0;
    QByteArray m_byLastHash;
};

// The samples whose stored value differs from the measured one, by the
// history: per record a mask of channels (bit ch).
class CEditedCells {
public:
    void Clear() { m_cells.clear(); }
    // From the lines of a history (the first change of a sample gives its
    // measured value, the last its present one).
    void Take(const std::vector<CHistoryLine>& lines);
    // Read from the set's history; empty when it has none or cannot be read.
    void Load(const QString& strSet);
    unsigned MaskAt(uint32_t nRecord) const;
    int IsEdited(int ch, uint32_t nRecord) const { return (MaskAt(nRecord) >> ch) & 1u; }
    int IsEmpty() const { return m_cells.empty(); }

private:
    std::vector<std::pair<uint32_t, unsigned>> m_cells;  // sorted by record
};

// The current time as the history writes it (ISO 8601 local with offset).
QString HistoryTimeNow();
