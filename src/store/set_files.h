// Whole-operation file access for the commands that stream a set (export,
// Save As): the set's members held open for the operation and read by record
// index, and output files that replace their target only once complete.
//
// Results as in data_files.h: FILE_OK, FILE_CANNOT_OPEN, FILE_SHORT; on a
// failure ErrorText() names the file and the system's reason.
#pragma once

#include "store/data_files.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The members of one set, open for reading from Open to the destructor. A
// member removed meanwhile stays readable; one cut shorter gives FILE_SHORT.
class CSetReader {
public:
    CSetReader() = default;
    CSetReader(const CSetReader&) = delete;
    CSetReader& operator=(const CSetReader&) = delete;
    ~CSetReader() { Close(); }

    // Opens member i of strSet for every i with pbWanted[i] set (0..8).
    [[nodiscard]] int Open(const QString& strSet, const int* pbWanted);
    // nRecords records of member i from record nFirst, as raw little-endian
    // bytes (4 per time record, 2 per sample) into pBuf: one pread.
    [[nodiscard]] int Read(int i, uint32_t nFirst, int nRecords, void* pBuf);
    void Close();
    QString ErrorText() const { return m_strError; }

private:
    int m_fd[SET_FILES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    QString m_strPath[SET_FILES];
    QString m_strError;
};

// An output written under a temporary name beside its target (same folder, so
// the same file system) and renamed over the target by Commit. Until then an
// existing target is untouched; Abort, or destruction without Commit, removes
// the temporary file. The new file gets the mode of the file it replaces, or
// the usual mode of a new file.
class CReplaceFile {
public:
    CReplaceFile() = default;
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;
    ~CReplaceFile() { Abort(); }

    [[nodiscard]] int Open(const QString& strTarget);
    // Appends; FILE_SHORT when the file system refuses (a full disk).
    [[nodiscard]] int Write(const void* pBuf, int64_t nBytes);
    [[nodiscard]] int WriteAt(int64_t nOffset, const void* pBuf, int nBytes);
    // Flushes to the disk, closes and renames over the target.
    [[nodiscard]] int Commit();
    void Abort();
    int IsOpen() const { return m_fd >= 0; }
    QString ErrorText() const { return m_strError; }
    QString TargetPath() const { return m_strTarget; }

private:
    int Failed(int nResult);

    int m_fd = -1;
    int64_t m_nPos = 0;
    QByteArray m_byTemp;    // native path of the temporary file
    QByteArray m_byTarget;  // native path of the target (links resolved)
    QString m_strTarget;
    QString m_strError;
};

// Before an acquisition addresses the logger: 1 when the set strSetPath can
// be created (its folder takes a new file and the room for a header, and
// no existing member is read-only or not a regular file), else 0 and
// *pstrError = "PATH: reason". Touches no member.
int CheckSetCanBeCreated(const QString& strSetPath, QString* pstrError);
