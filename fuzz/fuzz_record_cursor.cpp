// The record cursor over a set of hostile members, checked against the
// member files' bytes as written. The input:
//   [0]      cursor page size (an index into kPageSizes) and options
//   [1..2]   members the cursor wants (9 bits)
//   [3..4]   the record count of a cursor opened by path (times 4)
//   [5..40]  per member: kind, length (16 bits) and a header byte
//   [41]     number of operations, then 6 bytes each (kind, argument, a
//            record and 16 bits more)
//   the rest: the pool the headers' damage and the members' records are
//   taken from (repeated as needed, so a small input makes long members).
// Members may be missing, folders, shorter than a header, headers of random
// bytes or damaged ones, of any length (odd ones too), and change under an
// open cursor. Whatever they hold, every answer of the cursor is the one the
// files give, and an export through it is the exact text of the records or
// fails with the target left as it was and no temporary file left behind.
#include "export/csv_export.h"
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/value_format.h"

#include "set_members.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace fuzzset;

namespace {

const int kPageSizes[8] = {1, 2, 3, 256, 4096, 65536, 0, 100000};

// The reading byte by byte of the input after the fixed part.
struct CInput {
    const uint8_t* p;
    size_t n;
    size_t k = 0;
    uint8_t Byte() { return k < n ? p[k++] : 0; }
    unsigned Word() { return Byte() | unsigned(Byte()) << 8; }
};

// The cursor as the test drives it, beside what it must answer.
struct CCursorCheck {
    std::unique_ptr<CRecordCursor> pCursor;
    uint32_t nRecords = 0;
    unsigned nWanted = 0;   // members it reads
    bool bOpen[SET_FILES] = {};  // those it could open
    uint32_t nPageFirst = 0;
    int nPageCount = 0;

    bool Wants(int i) const { return i >= 0 && i < SET_FILES && (nWanted >> i) & 1u; }

    void Open(const CModel& m, const QString& strSet, int nPageSize, uint32_t nCount, unsigned nMembers)
    {
        pCursor = std::make_unique<CRecordCursor>(nPageSize);
        int nExpected = 1;
        while (nExpected < nPageSize && nExpected < 65536)
            nExpected *= 2;
        Check(pCursor->PageSize() == nExpected);
        nRecords = nCount;
        nWanted = nMembers & CURSOR_ALL;
        int nFirstFault = FILE_OK;
        for (int i = 0; i < SET_FILES; ++i) {
            bOpen[i] = Wants(i) && m.bFile[i];
            if (Wants(i) && !m.bFile[i] && nFirstFault == FILE_OK)
                nFirstFault = FILE_CANNOT_OPEN;
        }
        Check(pCursor->Open(strSet, nRecords, nMembers) == nFirstFault);
        Check((nFirstFault == FILE_OK) == pCursor->ErrorText().isEmpty());
        nPageFirst = 0;
        nPageCount = 0;
    }

    // Records of member i the current page must hold.
    int Read(const CModel& m, int i) const
    {
        if (!Wants(i) || !bOpen[i] || nPageCount == 0)
            return 0;
        const int64_t nHeld = m.Records(i) - int64_t(nPageFirst);
        return int(std::clamp<int64_t>(nHeld, 0, nPageCount));
    }

    void Seek(const CModel& m, uint32_t r)
    {
        const int nResult = pCursor->Seek(r);
        if (r >= nRecords) {
            Check(nResult == 0);
        } else {
            MoveTo(r);
            int nExpected = FILE_OK;
            for (int i = 0; i < SET_FILES && nExpected == FILE_OK; ++i)
                if (Wants(i) && Read(m, i) < nPageCount)
                    nExpected = bOpen[i] ? FILE_SHORT : FILE_CANNOT_OPEN;
            Check(nResult == nExpected);
        }
        CheckPage(m);
    }

    // The current page, slot by slot.
    void CheckPage(const CModel& m) const
    {
        const CRecordCursor& c = *pCursor;
        Check(c.PageFirst() == nPageFirst && c.PageCount() == nPageCount);
        for (int i = 0; i < SET_FILES; ++i) {
            const int nRead = Read(m, i);
            Check(c.PageRead(i) == nRead);
            const bool bWhole = bOpen[i] && (nPageCount == 0 || nRead == nPageCount);
            Check(c.MemberErrorText(i).isEmpty() == (!Wants(i) || bWhole));
            if (nRead == 0)
                continue;
            // The slots hold the file's records (a little-endian host reads
            // them as they lie on the disk).
            const uint8_t* pFile = m.by[i].data() + SET_HEADER_SIZE + size_t(nPageFirst) * size_t(RecordSize(i));
            const void* pSlots = i == 0 ? static_cast<const void*>(c.Times()) : c.Samples(i);
            if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                Check(memcmp(pSlots, pFile, size_t(nRead) * size_t(RecordSize(i))) == 0);
            } else {
                for (int k = 0; k < nRead; ++k)
                    Check(i == 0 ? c.TimeAt(k) == m.TimeOf(nPageFirst + uint32_t(k))
                                 : c.SampleAt(i, k) == m.SampleOf(i, nPageFirst + uint32_t(k)));
            }
        }
    }

    bool Holds(const CModel& m, int i, uint32_t r) const
    {
        return Wants(i) && r < nRecords && bOpen[i] && m.Holds(i, r);
    }

    // The page holding record r (inside the set) is current.
    void MoveTo(uint32_t r)
    {
        nPageFirst = r & ~uint32_t(pCursor->PageSize() - 1);
        nPageCount = int(std::min<uint64_t>(uint64_t(pCursor->PageSize()), nRecords - nPageFirst));
    }
    // Random access: the page moves when the record lies outside it.
    void Touch(uint32_t r)
    {
        if (r < nRecords && (nPageCount == 0 || r - nPageFirst >= uint32_t(nPageCount)))
            MoveTo(r);
    }
};

// The exact text export of records nFirst..nLast with the columns chosen.
QByteArray ExpectedText(const CKVPCDoc& doc, const CModel& m, const CExportColumns& cols, uint32_t nFirst,
                        uint32_t nLast)
{
    QByteArray by;
    for (uint32_t r = nFirst; r <= nLast; ++r) {
        QByteArray line;
        if (cols.bPoint)
            line += QByteArray::number(r);
        if (cols.bTime) {
            if (!line.isEmpty())
                line += '\t';
            line += LocalTimeText(m.TimeOf(r), "%Y/%m/%d %H:%M:%S").toLatin1();
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (!cols.bChannel[ch] || doc.ChannelUsed(ch) != 1)
                continue;
            if (!line.isEmpty())
                line += '\t';
            char sz[48];
            FormatSampleInto(sz, sizeof sz, m.SampleOf(ch, r), doc.Decimals(ch));
            line += sz;
        }
        by += line + "\r\n";
    }
    return by;
}

QByteArray ReadAllOf(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// An export of the document's set through its own cursor, after the
// members may have changed under the document.
// byArg: bit 0 CSV, bit 1 the stretch inside the set, the rest its length;
// nColumns: bit 0 the record number, 1 the time, 2..9 channels 1..8.
void CheckExport(const CKVPCDoc& doc, const CModel& m, const QTemporaryDir& dir, uint8_t byArg, uint32_t nFirst,
                 unsigned nColumns)
{
    const bool bCsv = byArg & 1;
    CExportColumns cols;
    cols.bPoint = nColumns & 1;
    cols.bTime = (nColumns >> 1) & 1;
    for (int ch = 1; ch <= 8; ++ch)
        cols.bChannel[ch] = (nColumns >> (ch + 1)) & 1;
    const uint32_t nCount = doc.RecordCount();
    uint32_t nLast = nFirst + (byArg >> 2) * 97u;
    if (nCount > 0 && (byArg & 2)) {
        // Mostly a stretch inside the set, reaching its end now and then.
        nFirst %= nCount;
        nLast = std::min(nLast, nCount - 1);
    }
    const QString strOut = dir.filePath(bCsv ? QStringLiteral("OUT.csv") : QStringLiteral("OUT.txt"));
    const QByteArray bySentinel("earlier output\r\n");
    WriteBytes(strOut, std::vector<uint8_t>(bySentinel.begin(), bySentinel.end()));

    bool bReadable = (!cols.bTime || m.Holds(0, nLast));
    for (int ch = 1; ch <= 8; ++ch)
        if (cols.bChannel[ch] && doc.ChannelUsed(ch) == 1)
            bReadable = bReadable && m.Holds(ch, nLast);
    const int nExpected = nLast >= nCount || nLast < nFirst ? -2 : bReadable ? 1 : -1;

    CRecordingUi ui;
    const int nResult = bCsv ? RunCsvExport(doc, cols, nFirst, nLast, strOut, ui)
                             : CTextExport(doc).Run(cols, nFirst, nLast, strOut, ui);
    Check(nResult == nExpected);
    Check(ui.m_nWaitDepth == 0);
    const QByteArray byOut = ReadAllOf(strOut);
    if (nResult != 1)
        Check(byOut == bySentinel);
    else if (!bCsv)
        Check(byOut == ExpectedText(doc, m, cols, nFirst, nLast));
    else
        Check(byOut.count("\r\n") == qsizetype(nLast - nFirst) + 2);  // the header row and a line a record
    // Nothing but the set and the outputs in the folder.
    for (const QString& strName : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        Check(strName.startsWith(QLatin1String("F.cv")) || strName == QLatin1String("OUT.txt") ||
              strName == QLatin1String("OUT.csv"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static QTemporaryDir* pDir = new QTemporaryDir;  // one folder for the whole run
    enum { FIXED = 42 };
    if (nSize < FIXED)
        return 0;
    const QString strSet = pDir->filePath(QStringLiteral("F.cvt"));
    CInput in{pData + FIXED, nSize - FIXED};
    const unsigned nOps = std::min<unsigned>(pData[41], 64);
    CPool pool;
    const size_t nScript = std::min<size_t>(nSize - FIXED, size_t(nOps) * 6);
    pool.p = pData + FIXED + nScript;
    pool.n = nSize - FIXED - nScript;

    CModel m;
    size_t nPoolPos = 0;
    MakeMembers(m, strSet, pData + 5, pool, nPoolPos);

    CKVPCDoc doc;
    const bool bDoc = doc.OnOpenDocument(strSet) == 1 && doc.HasSet();
    if (bDoc) {
        Check(doc.RecordCount() <= m.Records(0));
        for (int ch = 1; ch <= 8; ++ch)
            Check(doc.ChannelUsed(ch) != 1 || doc.RecordCount() <= m.Records(ch));
    }

    // The cursor over the document's set, or by path over any record count.
    const int nPageSize = kPageSizes[pData[0] & 7];
    const unsigned nMembers = unsigned(pData[1] | pData[2] << 8);
    CCursorCheck cc;
    auto open = [&](int nPage) {
        if (bDoc && (pData[0] & 8)) {
            unsigned nStored = CURSOR_TIME;
            for (int ch = 1; ch <= 8; ++ch)
                if (doc.ChannelUsed(ch) == 1)
                    nStored |= CursorChannel(ch);
            cc.Open(m, strSet, nPage, doc.RecordCount(), nMembers & nStored);
            // Opened from the document, the cursor reads the same.
            CRecordCursor c2(nPage);
            Check(c2.Open(doc, nMembers) == cc.pCursor->Open(strSet, doc.RecordCount(), nMembers & nStored));
        } else {
            cc.Open(m, strSet, nPage, uint32_t(pData[3] | pData[4] << 8) * 4u, nMembers);
        }
    };
    open(nPageSize);

    for (unsigned n = 0; n < nOps; ++n) {
        const uint8_t byOp = in.Byte();
        const uint8_t byArg = in.Byte();
        // Records near the set's end are met often.
        uint32_t r = in.Word();
        const unsigned nExtra = in.Word();
        if (byOp & 0x80)
            r = cc.nRecords - 1 - std::min(r, cc.nRecords) + (byArg & 3);
        CRecordCursor& c = *cc.pCursor;
        switch (byOp & 7) {
        case 0:
            cc.Seek(m, r);
            break;
        case 1: {
            const int i = int(byArg % 11) - 1;  // -1 and 9 too
            const bool bHolds = cc.Holds(m, i, r);
            Check(c.Has(i, r) == int(bHolds));
            if (cc.Wants(i))
                cc.Touch(r);
            cc.CheckPage(m);
            break;
        }
        case 2: {
            const int64_t nExpected = cc.Holds(m, 0, r) ? m.TimeOf(r) : 0;
            Check(c.Time(r) == nExpected);
            if (cc.Wants(0))
                cc.Touch(r);
            break;
        }
        case 3: {
            const int ch = int(byArg % 11) - 1;
            const bool bChannel = ch >= 1 && ch <= 8;
            const int nExpected = bChannel && cc.Holds(m, ch, r) ? m.SampleOf(ch, r) : 0;
            Check(c.Sample(ch, r) == nExpected);
            if (bChannel && cc.Wants(ch))
                cc.Touch(r);
            break;
        }
        case 4: {
            // A run of pages from r, as painters and exports make them.
            const uint32_t nPages = 1 + byArg % 16;
            uint64_t w = r;
            for (uint32_t k = 0; k < nPages && w < cc.nRecords; ++k) {
                cc.Seek(m, uint32_t(w));
                w = cc.nPageFirst + uint64_t(c.PageSize());
            }
            break;
        }
        case 5:
            open(kPageSizes[byArg & 7]);
            break;
        case 6: {
            // A member changes under the open document and cursor: cut,
            // grown, removed or made a folder. The cursor is opened anew.
            ChangeMember(m, strSet, byArg, r, pool, nPoolPos);
            open(cc.pCursor->PageSize());
            break;
        }
        case 7:
            if (bDoc)
                CheckExport(doc, m, *pDir, byArg, r, nExtra);
            break;
        }
    }
    return 0;
}
