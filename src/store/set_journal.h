// Changing the files of a data set as one: the names a set may have, the
// temporary files written beside it, and the journal through which a set is
// replaced or moved so that, whenever the program is ended, the folder holds
// either the old set or the new one, never a mix of both.
//
// A replacement writes every new member under a temporary name and syncs it,
// then writes and syncs a small journal beside the set naming the steps
// (moves, replacements, removals), carries them out, syncs the folder and
// removes the journal. Whoever opens or writes the set later first completes
// a journal it finds (CompleteSetJournal), so a step list cut short by a kill
// is carried through to its end.
//
// Results: 1 done, 0 failed with *pstrError = "PATH: reason".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// ".cvt" in any letter case: the name of a set's time file.
int HasSetExtension(const QString& strPath);
// A chooser's answer with ".cvt" added when it does not end in it.
QString WithSetExtension(const QString& strPath);

// A new name for a temporary file in the folder of strBeside, not in use
// when this returns: ".kvpc-PPPPPPPP-NNNN" (the owning process and a serial
// number in hexadecimal), short and of fixed length, so that any file that
// can be created in the folder can also be replaced.
QString TemporaryPathBeside(const QString& strBeside);
// The same as native bytes, for code that must not allocate later.
QByteArray TemporaryNativePathBeside(const QByteArray& byBeside);
// 1 when a file name (no folder) is one of those temporary names; its
// owner's process id into *pnOwner.
int IsTemporaryName(const QByteArray& byName, long* pnOwner);
// Completes the journals in the folder of strBeside, then removes the
// temporary files of kvpc processes that are gone. A backup set is no
// temporary: it stays.
void CleanFolderOf(const QString& strBeside);

// The journal of the set strSet: its path with the last character 'j'.
QString JournalPath(const QString& strSet);

class CSetJournal {
public:
    explicit CSetJournal(const QString& strSet) : m_strSet(strSet) {}

    // Every path lies in the set's folder. The steps run in the order added.
    // A move takes a file to a name that must still be free (a backup).
    void AddMove(const QString& strFrom, const QString& strTo);
    // A replacement renames a complete temporary file over its target.
    void AddReplace(const QString& strTemporary, const QString& strTarget);
    void AddRemove(const QString& strPath);
    int IsEmpty() const { return m_steps.empty(); }

    // Journal written and synced, the steps, the folder synced, the journal
    // removed. A step that fails leaves the journal in place for the next
    // open to complete, and says why.
    // onWritten runs as soon as the journal is on the disk, before its steps.
    [[nodiscard]] int Commit(QString* pstrError, const std::function<void()>& onWritten = {});
    // 1 once the journal is on the disk: after a failure the files it names
    // belong to it (the next open completes it) and must stay.
    int IsWritten() const { return m_bWritten; }

private:
    struct CStep {
        char cKind;  // 'M' move, 'R' replace, 'D' remove
        QByteArray byFrom, byTo;  // file names in the folder
    };
    QString m_strSet;
    std::vector<CStep> m_steps;
    int m_bWritten = 0;
};

// Completes the journal of the set strSet if there is one (1 also when there
// is none); 0 and the reason when a step cannot be carried out.
int CompleteSetJournal(const QString& strSet, QString* pstrError = nullptr);

// Syncs the folder that holds strPath (its entries: renames and new files).
int SyncFolderOf(const QString& strPath);

// A test hook: when the environment variable KVPC_FAULT_POINT names this point
// ("NAME" or "NAME:N" for its N-th pass), the process ends at once here
// without any clean-up, as a kill would end it ("NAME:N:TERM": by SIGTERM,
// its handlers run as for a user's kill).
void FaultPoint(const char* pszName);
