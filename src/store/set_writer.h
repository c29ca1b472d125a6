// CSetWriter: the one way a data set is written (read-out, live monitor,
// Save As and copy). It creates the members, appends records to all of them
// in step, keeps their headers true, cuts them back to a common length after
// a failed write, and finishes the set so that an earlier set of the same
// name is either kept whole or replaced whole:
//
// - ESetWriteMode::Backup (acquisitions): nothing is touched until the first
//   records arrive; then the earlier set moves as one to the first free
//   backup name ("RUN~1.cvt") and the new set appears in its place with
//   those records. Later records are written in place. Finish with records
//   removes the backup; a process killed meanwhile leaves it for the user.
// - ESetWriteMode::Replace (copies): every member is written under a temporary
//   name; Finish replaces the earlier set as one.
//
// Results: FILE_OK, or FILE_CANNOT_OPEN / FILE_SHORT with ErrorText() =
// "PATH: reason". After a failed Append the writer holds the records every
// member holds whole; the caller ends its operation and calls Finish.
#pragma once

#include "store/data_files.h"
#include "store/pending_temporaries.h"
#include "store/set_files.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CSetJournal;

// The header image (disk order) of member i of a set of nRecords records.
using CSetHeaderFn = std::function<void(int i, uint32_t nRecords, uint8_t* pbyHeader)>;

enum class ESetWriteMode { Backup, Replace };

// Last characters of the files that belong to a set besides its time and
// channel files ("h": the edit history). They move with a set to its backup
// and are carried by a copy.
QString SetExtraMemberChars();
// The path of a set's member by its last character.
QString SetMemberPathOf(const QString& strSet, QChar c);
// Every member path of strSet that exists (time, channels, extra members).
QStringList ExistingSetMembers(const QString& strSet);
// Backup sets left beside strSet by acquisitions that did not end
// ("RUN~1.cvt", "RUN~2.cvt" ...), by their time files.
QStringList BackupSetsOf(const QString& strSet);

class CSetWriter {
public:
    CSetWriter() = default;
    CSetWriter(const CSetWriter&) = delete;
    CSetWriter& operator=(const CSetWriter&) = delete;
    // An unfinished Replace writer removes its temporary files; an
    // unfinished Backup writer leaves the set as it stands.
    ~CSetWriter();

    // The set strSet with the time file and the channels whose pbMember
    // entry (1..8) is set. A journal left at the set is completed and stale
    // temporaries of the folder are removed; nothing else is written.
    [[nodiscard]] int Begin(const QString& strSet, const int* pbMember, CSetHeaderFn header, ESetWriteMode mode);
    // n records: pnTimes[k], and pnSamples[ch * nStride + k] for each member
    // channel ch. The members are written channels first and the time file
    // last, so no member counts a record the time file lacks.
    [[nodiscard]] int Append(int n, const int32_t* pnTimes, const int16_t* pnSamples, int nStride);
    // Rewrites every member's header for the records so far.
    [[nodiscard]] int WriteHeaders();
    // What was written reaches the disk before this returns.
    [[nodiscard]] int Sync();
    // The headers, then (Backup) the backup removed when the set holds
    // records, or (Replace) the set put in place of the earlier one.
    [[nodiscard]] int Finish();
    // Removes what the writer created; a backup goes back in place.
    void Discard();

    // A whole file carried with the set (an extra member), Replace only.
    [[nodiscard]] int AddExtraMember(QChar c, const QByteArray& byContent);

    uint32_t Records() const { return m_nRecords; }
    // 1 once the set's files exist under its name (Backup after the first
    // records; Replace after Finish).
    int IsInPlace() const { return m_bInPlace; }
    QString SetPath() const { return m_strSet; }
    QString BackupPath() const { return m_strBackup; }
    QString ErrorText() const { return m_strError; }

private:
    int Fail(int nResult, const QString& strPath);
    int FailAndCut(int nResult, const QString& strPath);
    QString WritePath(int i) const;
    int CreateMembers();
    int MoveIntoPlace();
    int CommitMembers(CSetJournal& journal);
    int JournalFailed(const CSetJournal& journal);
    void ReleaseTemporaries();
    int WriteRecords(int n, const int32_t* pnTimes, const int16_t* pnSamples, int nStride);
    void CutToCommonLength();
    void RemoveTemporaries();

    QString m_strSet;
    CSetHeaderFn m_header;
    ESetWriteMode m_mode = ESetWriteMode::Backup;
    int m_bMember[SET_FILES] = {};
    CPendingTemporary m_temp[SET_FILES];  // Backup before the first records, and Replace
    struct CExtraTemp {
        QChar c;  // the member's last character
        std::unique_ptr<CPendingTemporary> pTemp;
    };
    std::vector<CExtraTemp> m_extraTemp;  // extra members of a Replace
    QString m_strBackup;
    uint32_t m_nRecords = 0;
    int m_bBegun = 0;
    int m_bCreated = 0;
    int m_bInPlace = 0;
    int m_bFinished = 0;
    QString m_strError;
};
