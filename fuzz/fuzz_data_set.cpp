// A data set made from the fuzz input: the first 18 bytes give the lengths of
// the time file and the eight channel files (16 bits each, a length of 0
// leaves the member out), the rest is cut into those files in order. The set
// is opened, paged through, its texts formed, its block summary checked
// against the records, exported and copied.
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/measurement_info.h"
#include "store/record_cursor.h"
#include "store/set_summary.h"
#include "store/value_format.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Page(CKVPCDoc& doc, uint32_t nStart)
{
    doc.SetWindowStart(nStart & ~0xFFu);
    doc.SetTopRecord(nStart);
    for (int i = 0; i < SET_FILES; ++i)
        doc.LoadWindow(i);
    // The table's row texts, read as the table painter reads them.
    CRecordCursor cursor;
    (void)cursor.Open(doc);
    for (uint32_t r = nStart; r < nStart + 40 && r < cursor.RecordCount(); ++r) {
        RecordNumberText(r);
        if (cursor.Has(0, r))
            TableTimeText(cursor.Time(r));
        for (int ch = 1; ch <= 8; ++ch)
            if (cursor.Has(ch, r))
                SampleText(cursor.Sample(ch, r), doc.Decimals(ch));
    }
}

// Every block the summary holds agrees with the records a cursor reads.
void CheckSummary(const CKVPCDoc& doc)
{
    const CSetSummary& sum = doc.UpdateSummary();
    CRecordCursor cursor;
    (void)cursor.Open(doc);
    for (int64_t b = 0; b < sum.Blocks(); ++b) {
        const uint32_t r0 = uint32_t(b * CSetSummary::BLOCK);
        for (int i = 0; i < SET_FILES; ++i) {
            const int bHas = i == 0 ? sum.HasTimes(b) : sum.HasSamples(i, b);
            if (!bHas)
                continue;
            int64_t nLow = INT64_MAX, nHigh = INT64_MIN, nPrev = INT64_MIN;
            for (uint32_t r = r0; r < r0 + CSetSummary::BLOCK; ++r) {
                if (!cursor.Has(i, r))
                    abort();  // summarised, so read whole
                const int64_t v = i == 0 ? cursor.Time(r) : cursor.Sample(i, r);
                if (i == 0 && v < nPrev)
                    abort();  // summarised stamps never fall
                nPrev = v;
                nLow = std::min(nLow, v);
                nHigh = std::max(nHigh, v);
            }
            if (i == 0 ? (nLow != sum.FirstTime(b) || nHigh != sum.LastTime(b))
                       : (nLow != sum.Min(i, b) || nHigh != sum.Max(i, b)))
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static QTemporaryDir* pDir = new QTemporaryDir;  // one folder for the whole run
    if (nSize < 2 * SET_FILES)
        return 0;
    const QString strSet = pDir->filePath(QStringLiteral("F.cvt"));
    size_t nPos = 2 * SET_FILES;
    for (int i = 0; i < SET_FILES; ++i) {
        const size_t nField = size_t(pData[2 * i] | pData[2 * i + 1] << 8);
        const size_t nLen = std::min(nField, nSize - nPos);
        const QString strPath = MemberPath(strSet, i);
        QFile::remove(strPath);
        if (nField == 0)
            continue;
        QFile f(strPath);
        if (!f.open(QIODevice::WriteOnly))
            abort();
        f.write(reinterpret_cast<const char*>(pData + nPos), qint64(nLen));
        nPos += nLen;
    }

    CKVPCDoc doc;
    if (!doc.OnOpenDocument(strSet) || !doc.HasSet())
        return 0;
    const uint32_t nCount = doc.RecordCount();
    Page(doc, 0);
    Page(doc, nCount / 2);
    Page(doc, nCount - 1);
    CheckSummary(doc);
    for (int nItem = 0; nItem <= 8; ++nItem)
        doc.ConditionText(nItem);
    for (int ch = 1; ch <= 8; ++ch)
        doc.ChannelConditionLine(ch);
    CMeasurementInfo info;
    BuildMeasurementInfo(doc, info);

    CRecordingUi ui;
    CTextExport job(doc);
    CExportColumns cols;
    if (job.Run(cols, 0, std::min<uint32_t>(nCount - 1, 4000), pDir->filePath(QStringLiteral("OUT.txt")), ui) != 1)
        abort();  // the set was read whole a moment ago
    if (doc.CopySetTo(pDir->filePath(QStringLiteral("COPY.cvt")), &ui) != 1)
        abort();
    return 0;
}
