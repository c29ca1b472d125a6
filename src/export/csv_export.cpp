/*
 * Writes a range of records as CSV rows into a replacement file. The requested range and target
 * are checked before anything is created; then the header is built and placed at the start of the
 * stream's buffer, and a callback formats one record at a time behind it. Header and callback must
 * emit the same columns in the same order. Times are formatted from cached local fields, with the
 * UTC offset worked out by turning those fields back into seconds.
 */
#include "export/csv_export.h"

#include "export/export_stream.h"
#include "platform/ui_services.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/fast_text.h"
#include "store/set_history.h"
#include "store/value_format.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Counts years from March, so that a leap day falls at the end; January and February belong to
    // the year before.
    y -= m <= 2;
    // Shifts negative years by 399 so that the division rounds down to the 400-year block.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check: 1970-01-01 has year 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Writes the last two digits with a leading zero and no terminator, and returns the position
// behind them.
char* Two(char* p, int n)
{
    *p++ = char('0' + n / 10 % 10);
    *p++ = char('0' + n % 10);
    return p;
}

// "YYYY-MM-DDThh:mm:ss+hh:mm" of time t from the fields the cache holds.
int AppendIsoTime(char* p, const CLocalTimeCache& lt, int64_t t)
{
    char* p0 = p;
    const int nYear = lt.m_nYear;
    // Four digits are all the format has room for; other years write nothing and return 0.
    if (nYear < 0 || nYear > 9999)
        return 0;
    p = Two(p, nYear / 100);
    p = Two(p, nYear % 100);
    *p++ = '-';
    p = Two(p, lt.m_nMonth);
    *p++ = '-';
    p = Two(p, lt.m_nDay);
    *p++ = 'T';
    p = Two(p, lt.m_nHour);
    *p++ = ':';
    p = Two(p, lt.m_nMinute);
    *p++ = ':';
    p = Two(p, lt.m_nSecond);
    // The offset is what the local fields, read as UTC, are ahead of t.
    const int64_t nLocal = DaysFromCivil(nYear, lt.m_nMonth, lt.m_nDay) * 86400 + lt.m_nHour * 3600 +
                           lt.m_nMinute * 60 + lt.m_nSecond;
    // In minutes: nine hours ahead gives 32400 / 60 = 540, written +09:00. The sign goes out
    // first, since the digits need the positive amount.
    int64_t nOffset = (nLocal - t) / 60;
    *p++ = nOffset < 0 ? '-' : '+';
    if (nOffset < 0)
        nOffset = -nOffset;
    p = Two(p, int(nOffset / 60));
    *p++ = ':';
    p = Two(p, int(nOffset % 60));
    return int(p - p0);
}

// A header field, quoted when it holds a comma, a quote or a line end.
QByteArray CsvField(const QString& str)
{
    // Inner quotes are doubled before the outer pair is added; a"b becomes "a""b".
    QByteArray by = str.toUtf8();
    if (by.contains(',') || by.contains('"') || by.contains('\r') || by.contains('\n')) {
        by.replace("\"", "\"\"");
        by = '"' + by + '"';
    }
    return by;
}

}  // namespace

QString CsvChannelName(const CKVPCDoc& doc, int ch)
{
    const QString strName = QStringLiteral("%1ch").arg(ch);
    const char* pszUnit = doc.UnitField(ch);
    // Tests the raw bytes of the unit. The cast matters where char is signed, as 0xDF would
    // otherwise compare as a negative number.
    if (uint8_t(pszUnit[0]) == 0xDF && pszUnit[1] == 'C')
        return strName + QStringLiteral(" [°C]");
    const QString strUnit = doc.UnitOf(ch).trimmed();
    return strUnit.isEmpty() ? strName : strName + QStringLiteral(" [") + strUnit + QLatin1Char(']');
}

QString CsvTimeText(int64_t t)
{
    CLocalTimeCache lt;
    char sz[40];
    // A length of 0 yields an empty string without reading the unfilled buffer.
    const int n = lt.At(t) ? AppendIsoTime(sz, lt, t) : 0;
    return QString::fromLatin1(sz, n);
}

int RunCsvExport(const CKVPCDoc& doc, const CExportColumns& cols, uint32_t nFirst, uint32_t nLast,
                 const QString& strOutPath, CUiServices& ui)
{
    for (int i = 0; i < SET_FILES; ++i) {
        // Comes before the output is opened, since replacing a member would destroy the data being
        // read.
        if (IsSameFile(strOutPath, doc.MemberPath(i))) {
            ui.MessageBox(QStringLiteral("開いているファイルと同名では保存できません。"));
            return -2;
        }
    }
    // Both ends are inclusive, so with 100 records nLast may be at most 99. These refusals show no
    // message.
    if (doc.RecordCount() == 0 || nLast >= doc.RecordCount() || nLast < nFirst)
        return -2;
    int bChannel[9] = {};
    // Slot 0 stays unused so that channel numbers index directly. A chosen channel that is not in
    // use gets no column.
    for (int ch = 1; ch <= 8; ++ch)
        bChannel[ch] = cols.bChannel[ch] && doc.ChannelUsed(ch) == 1;

    CReplaceFile out;
    if (QFileInfo(strOutPath).isDir() || out.Open(strOutPath) != FILE_OK)
        return 0;

    // The header row.
    QByteArray byHeader;
    auto add = [&byHeader](const QByteArray& by) {
        if (!byHeader.isEmpty())
            byHeader += ',';
        byHeader += by;
    };
    if (cols.bPoint)
        add("point");
    if (cols.bTime)
        add("time");
    for (int ch = 1; ch <= 8; ++ch)
        if (bChannel[ch])
            add(CsvField(CsvChannelName(doc, ch)));
    add("edited");
    byHeader += "\r\n";
    // The channels whose sample of a record the history says was changed.
    CEditedCells edited;
    edited.Load(doc.PathName());

    ui.BeginWaitCursor();
    CExportStream stream(doc, ui);
    CLocalTimeCache localTime;
    int nDecimals[9] = {};
    for (int ch = 1; ch <= 8; ++ch)
        nDecimals[ch] = FixedDecimals(doc.Decimals(ch));
    const int nOpened = stream.Open(cols.bTime, bChannel, out);
    // The header occupies the front of the buffer, and Run is told its length.
    std::memcpy(stream.Buffer(), byHeader.constData(), size_t(byHeader.size()));
    // Writes record j at p, reading its data by index k, and returns the end of the text. It adds
    // no line end itself.
    return stream.Run(ui, nOpened, nFirst, nLast, int(byHeader.size()), [&](char* p, uint32_t j, int k) {
        int nFields = 0;
        if (cols.bPoint) {
            p += AppendDecimal(p, j);
            ++nFields;
        }
        if (cols.bTime) {
            // Counts the field even if nothing follows, so an unconvertible time or a mark leaves
            // an empty field and later columns stay in place.
            if (nFields++)
                *p++ = ',';
            const int64_t t = stream.Time(k);
            if (localTime.At(t))
                p += AppendIsoTime(p, localTime, t);
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (!bChannel[ch])
                continue;
            if (nFields++)
                *p++ = ',';
            const int nRaw = stream.Sample(ch, k);
            if (!IsMarkCode(nRaw))
                p += AppendFixed(p, RawValue(nRaw), nDecimals[ch]);
        }
        if (nFields)
            *p++ = ',';
        // Bit ch stands for channel ch: 0x24 has bits 2 and 5 and gives "2+5". Channels left out
        // of the export are listed as well.
        if (const unsigned nMask = edited.IsEmpty() ? 0u : edited.MaskAt(j)) {
            int bFirst = 1;
            for (int ch = 1; ch <= 8; ++ch) {
                if (!(nMask >> ch & 1u))
                    continue;
                if (!bFirst)
                    *p++ = '+';
                *p++ = char('0' + ch);
                bFirst = 0;
            }
        }
        return p;
    });
}
