// An edit history made from the fuzz input, beside a small valid set: the
// history is read, listed, checked against the set, its edited samples
// looked up and its last line found for appending. The set itself is only
// read.
#include "analysis/history_verify.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/set_history.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// RUN.cvt with channels 1 and 2, 64 records.
QString MakeSet(const QTemporaryDir& dir)
{
    CKVPCDoc doc;
    doc.SetPathName(dir.filePath(QStringLiteral("RUN.cvt")), 0);
    doc.SetAcquisition(0, 0x0A, 0, 0, 0);
    doc.SetChannelUsed(1, 1);
    doc.SetChannelUsed(2, 1);
    doc.SetRecordCount(0);
    for (int i = 0; i <= 2; ++i)
        if (doc.CreateSetFileWithHeader(i) != FILE_OK)
            abort();
    doc.SetWindowStart(0);
    doc.SetRecordCount(64);
    doc.SetWindowEnd(64);
    for (int k = 0; k < 64; ++k) {
        doc.PutTimeSlot(k, 1261544700 + k);
        doc.PutSampleSlot(1, k, int16_t(k * 7));
        doc.PutSampleSlot(2, k, int16_t(0x8000 + k));
    }
    for (int i = 0; i <= 2; ++i)
        if (doc.WriteWindow(i) != FILE_OK || doc.WriteHeader(i) != FILE_OK)
            abort();
    return doc.PathName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static QTemporaryDir* pDir = new QTemporaryDir;  // one folder for the whole run
    static const QString strSet = MakeSet(*pDir);
    {
        QFile f(HistoryPathOf(strSet));
        if (!f.open(QIODevice::WriteOnly))
            abort();
        f.write(reinterpret_cast<const char*>(pData), qint64(nSize));
    }
    std::vector<CHistoryLine> lines;
    if (ReadSetHistory(strSet, &lines, nullptr) == HISTORY_OK) {
        (void)HistoryChangesJson(lines);
        (void)HistoryChangesTable(lines);
    }
    (void)VerifySetHistory(strSet);
    CEditedCells cells;
    cells.Load(strSet);
    for (uint32_t r : {0u, 1u, 63u, 64u, 0xFFFFFFFFu})
        (void)cells.MaskAt(r);
    CHistoryAppender appender;
    (void)appender.Open(strSet, nullptr);
    return 0;
}
