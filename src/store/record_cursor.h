// CRecordCursor: a read-only paging reader over a data set on disk, with file
// descriptors and page buffers of its own. Painters, exports, statistics and
// the table read records through one, so reading never moves or refills the
// document's windows.
//
// Pages hold PageSize() records (a power of two, SET_WINDOW unless chosen)
// starting at a multiple of it. A page is read with one pread per member; Seek
// to a record the page already holds reads nothing, so a run through the set
// costs one read per member and page (long runs choose long pages), and
// random access costs at most one page per member.
//
// Results as in data_files.h: FILE_OK, FILE_CANNOT_OPEN, FILE_SHORT; on a
// failure ErrorText() says "PATH: reason".
#pragma once

#include "store/data_files.h"

#include <QString>
#include <cstdint>
#include <vector>

class CKVPCDoc;

// Members a cursor reads: bit i for file index i (0 the time file).
enum : unsigned {
    CURSOR_TIME = 1u,
    CURSOR_CHANNELS = 0x1FEu,
    CURSOR_ALL = 0x1FFu,
};
inline unsigned CursorChannel(int ch) { return ch >= 1 && ch <= 8 ? 1u << ch : 0u; }

class CRecordCursor {
public:
    enum { PAGE = SET_WINDOW, LONG_PAGE = 4096 };

    // nPageSize: records per page, rounded up to a power of two in 1..65536.
    explicit CRecordCursor(int nPageSize = PAGE);
    CRecordCursor(const CRecordCursor&) = delete;
    CRecordCursor& operator=(const CRecordCursor&) = delete;
    ~CRecordCursor() { Close(); }

    // Over nRecords records of the set named by any of its members; opens the
    // members of nMembers. A member that cannot be opened is reported (the
    // first such failure is the result) and reads as unreadable slots; the
    // others stay usable.
    [[nodiscard]] int Open(const QString& strSet, uint32_t nRecords, unsigned nMembers);
    // Over the set the document has open: its path, its common record count,
    // and of nMembers the time file and the channels it stores.
    [[nodiscard]] int Open(const CKVPCDoc& doc, unsigned nMembers = CURSOR_ALL);
    void Close();

    uint32_t RecordCount() const { return m_nRecords; }
    int PageSize() const { return m_nPageSize; }
    // 1 when member i is one this cursor reads (open or not).
    int Wants(int i) const { return i >= 0 && i < SET_FILES && (m_nMembers >> i) & 1u; }

    // Makes the page holding nRecord current. FILE_OK when every wanted
    // member's part of the page was read whole; FILE_SHORT or
    // FILE_CANNOT_OPEN when some part could not be read (that member's
    // slots from the failure on are unreadable); 0 when nRecord lies outside
    // the set (the page is left as it was).
    int Seek(uint32_t nRecord);

    // The current page: its first record, its record count (0 before the
    // first Seek) and, per member, how many of its leading slots were read.
    uint32_t PageFirst() const { return m_nPageFirst; }
    int PageCount() const { return m_nPageCount; }
    int PageRead(int i) const { return i >= 0 && i < SET_FILES ? m_nRead[i] : 0; }
    // Slot k of the current page, without checks (k < PageRead of the member).
    int32_t TimeAt(int k) const { return m_timePage[size_t(k)]; }
    int16_t SampleAt(int ch, int k) const { return m_pSamples[size_t(ch) * size_t(m_nPageSize) + size_t(k)]; }
    const int32_t* Times() const { return m_timePage.data(); }
    const int16_t* Samples(int ch) const { return m_pSamples + size_t(ch) * size_t(m_nPageSize); }

    // Random access by record; each seeks when the page lacks the record.
    // 1 when member i holds record nRecord and it could be read.
    int Has(int i, uint32_t nRecord);
    // Time of the record, sample of channel ch sign-extended; 0 when the
    // slot cannot be read (ask Has).
    int64_t Time(uint32_t nRecord);
    int Sample(int ch, uint32_t nRecord);

    // The first failure of Open or of the last Seek that failed; why member
    // i could not be opened or read whole for the current page ("" when it
    // was).
    QString ErrorText() const { return m_strError; }
    QString MemberErrorText(int i) const { return i >= 0 && i < SET_FILES ? m_strFault[i] : QString(); }

private:
    CFileReader m_file[SET_FILES];
    QString m_strFault[SET_FILES];  // why member i could not be opened or read
    QString m_strSet;
    uint32_t m_nRecords = 0;
    unsigned m_nMembers = 0;
    uint32_t m_nPageFirst = 0;
    int m_nPageCount = 0;
    int m_nRead[SET_FILES] = {};
    QString m_strError;
    int m_nPageSize = PAGE;
    std::vector<int32_t> m_timePage;
    std::vector<int16_t> m_samplePage;  // channel ch at [ch * page size]; row 0 unused
    int16_t* m_pSamples = nullptr;
    std::vector<uint8_t> m_byRead;      // one member's page as read
};
