// kvpc-cli readout, export, info and copy: the data-set commands.
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "analysis/statistics.h"
#include "export/csv_export.h"
#include "export/text_export.h"
#include "link/condition_block.h"
#include "operations/readout.h"
#include "platform/translation.h"
#include "store/document.h"
#include "store/measurement_info.h"
#include "store/record_cursor.h"
#include "store/set_files.h"
#include "store/set_journal.h"
#include "store/set_lengths.h"
#include "store/value_format.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A record number as the export dialog reads it: digits, optionally a point
// and more digits (5.9 reads 5), at most ten digits before the point. What
// the dialog would take as 0 for a stray character is refused here.
int IsRecordNumberText(const QString& str)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,10}(\\.[0-9]*)?$"));
    if (!re.match(str).hasMatch())
        return 0;
    return str.section(QLatin1Char('.'), 0, 0).toLongLong() <= INT64_C(0xFFFFFFFF);
}

// The bytes of a file on standard output; EXIT_OK, or EXIT_FAILED with the
// reason (a closed pipe included).
int CopyFileToStdout(const QString& strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly)) {
        PrintErr(QStringLiteral("kvpc-cli: export: %1: %2").arg(strPath, f.errorString()));
        return EXIT_FAILED;
    }
    fflush(stdout);
    char buf[65536];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0) {
            PrintErr(QStringLiteral("kvpc-cli: export: %1: %2").arg(strPath, f.errorString()));
            return EXIT_FAILED;
        }
        if (n == 0)
            return EXIT_OK;
        for (qint64 nDone = 0; nDone < n;) {
            const ssize_t w = ::write(STDOUT_FILENO, buf + nDone, size_t(n - nDone));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                PrintErr(QStringLiteral("kvpc-cli: export: standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                return EXIT_FAILED;
            }
            nDone += w;
        }
    }
}

// The export of a set that is open, with the choices of the command line.
int ExportOpenSet(CKVPCDoc& doc, CCliUi& ui, const QString& strOut, const QString& strFirst,
                  const QString& strLast, const QString& strColumns, int bCsv = 0)
{
    if (!doc.HasSet() || doc.RecordCount() == 0) {
        PrintErr(QStringLiteral("kvpc-cli: %1 holds no records").arg(doc.PathName()));
        return EXIT_FAILED;
    }
    CExportColumns cols;
    for (int ch = 1; ch <= 8; ++ch)
        cols.bChannel[ch] = doc.ChannelUsed(ch) == 1;
    if (!strColumns.isNull()) {
        cols.bPoint = cols.bTime = 0;
        for (int ch = 1; ch <= 8; ++ch)
            cols.bChannel[ch] = 0;
        for (const QString& part : strColumns.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString s = part.trimmed().toLower();
            bool bNumber = false;
            int ch = s.toInt(&bNumber);
            if (s == QLatin1String("point"))
                cols.bPoint = 1;
            else if (s == QLatin1String("time"))
                cols.bTime = 1;
            else if (bNumber && ch >= 1 && ch <= 8)
                cols.bChannel[ch] = doc.ChannelUsed(ch) == 1;  // a channel not stored stays clear
            else
                return Usage(QStringLiteral("export: --columns takes point, time and channels 1..8, not \"%1\"").arg(part));
        }
    }
    if (!strFirst.isNull() && !IsRecordNumberText(strFirst))
        return Usage(QStringLiteral("export: --first takes a record number, not \"%1\"").arg(strFirst));
    if (!strLast.isNull() && !IsRecordNumberText(strLast))
        return Usage(QStringLiteral("export: --last takes a record number, not \"%1\"").arg(strLast));
    const uint32_t nFirst = strFirst.isNull() ? 0 : ParseRecordText(strFirst);
    const uint32_t nLast = strLast.isNull() ? doc.RecordCount() - 1 : ParseRecordText(strLast);
    // "-o -": the export is made as a file of its own beside nothing the user
    // has, then copied to standard output, so both are the same bytes.
    const bool bToStdout = strOut == QLatin1String("-");
    QTemporaryDir tempDir;
    QString strOutPath = strOut;
    if (bToStdout) {
        if (!tempDir.isValid()) {
            PrintErr(QStringLiteral("kvpc-cli: export: no temporary folder for standard output: %1").arg(tempDir.errorString()));
            return EXIT_FAILED;
        }
        strOutPath = tempDir.filePath(bCsv ? QStringLiteral("export.csv") : QStringLiteral("export.txt"));
    } else if (strOutPath.isEmpty()) {
        strOutPath = AutomaticExportPath(doc.MemberPath(0));
        if (bCsv)
            strOutPath = strOutPath.left(strOutPath.size() - 3) + QStringLiteral("csv");
    }
    if (!bCsv && !HasTextExtension(strOutPath))
        return Usage(QStringLiteral("export: the output must end in txt or TXT: %1").arg(strOutPath));
    if (!CheckExportChoice(cols, nFirst, nLast, doc.RecordCount(), ui))
        return EXIT_FAILED;
    int n = 0;
    if (bCsv) {
        n = RunCsvExport(doc, cols, nFirst, nLast, strOutPath, ui);
    } else {
        CTextExport job(doc);
        n = job.Run(cols, nFirst, nLast, strOutPath, ui);
    }
    if (n == 0) {
        // The export tells only that its output did not open; the same open
        // again gives the system's reason (its temporary file goes at once).
        CReplaceFile probe;
        QString strWhy;
        if (probe.Open(strOutPath) != FILE_OK)
            strWhy = probe.ErrorText().mid(strOutPath.size() + 2);
        PrintErr(QStringLiteral("kvpc-cli: %1: cannot be created").arg(strOutPath) +
                 (strWhy.isEmpty() ? QString() : QStringLiteral(": ") + strWhy));
        return EXIT_FAILED;
    }
    if (n == 1 && bToStdout)
        return CopyFileToStdout(strOutPath);
    return n == 1 ? EXIT_OK : EXIT_FAILED;
}

// A set opens as far as its files can be read: a channel whose file is gone
// or holds no records is left out, and the set ends with its shortest file.
// Both are said on standard error, so that a script does not take a missing
// column or a shorter set for the measurement.
void WarnOfDamagedMembers(const CKVPCDoc& doc)
{
    if (!doc.HasSet())
        return;  // no records at all: said by the command
    uint8_t byHeader[SET_HEADER_SIZE];
    int nRead = 0;
    if (ReadFileAt(doc.MemberPath(0), 0, byHeader, SET_HEADER_SIZE, &nRead, nullptr) != FILE_OK ||
        nRead != SET_HEADER_SIZE)
        return;
    for (int ch = 1; ch <= 8; ++ch)
        if (byHeader[HD_FLAGS + ch - 1] == 1 && doc.ChannelUsed(ch) != 1)
            PrintErr(QStringLiteral("kvpc-cli: warning: %1 is missing or holds no records; channel %2 is left out")
                         .arg(doc.MemberPath(ch))
                         .arg(ch));
    const CMemberLengths m = MemberLengthsOf(doc);
    if (m.IsUneven())
        PrintErr(QStringLiteral("kvpc-cli: warning: %1 holds only %2 of the %3 of %4; the set is read as %2")
                     .arg(doc.MemberPath(m.iShortest), RecordsText(m.nShortest))
                     .arg(m.nLongest)
                     .arg(doc.MemberPath(m.iLongest)));
}

}  // namespace

int OpenSet(CKVPCDoc& doc, const QString& strPath, int bNeedRecords)
{
    // The name a set was read out or copied under need not be one of its
    // files (RUN.abc is the set RUN.abt, RUN.ab1 ...): it opens through its
    // time file.
    // A replacement of the set cut short is carried through first.
    CompleteSetJournal(strPath);
    WarnOfBackupSets(strPath);
    const QString strTimeFile = MemberPath(strPath, 0);
    QString strOpen = strPath;
    QFileInfo info(strPath);
    if (!info.exists() && QFileInfo::exists(strTimeFile))
        strOpen = strTimeFile;
    else if (!info.exists()) {
        PrintErr(QStringLiteral("kvpc-cli: %1: no such file").arg(strPath));
        return 0;
    }
    if (info.isDir()) {
        PrintErr(QStringLiteral("kvpc-cli: %1 is a folder, not a data set").arg(strPath));
        return 0;
    }
    // A text file or a channel file left on its own: the set it would name
    // has no time file, so it is no set at all (rather than one without records).
    if (!QFileInfo::exists(strTimeFile)) {
        PrintErr(QStringLiteral("kvpc-cli: %1: no data set: its time file %2 does not exist").arg(strPath, strTimeFile));
        return 0;
    }
    if (!doc.OpenDocumentFile(strOpen)) {
        if (doc.OpenFault() == CKVPCDoc::OPEN_FAULT_NOT_A_SET)
            PrintErr(QStringLiteral("kvpc-cli: %1: not a KV data set (its header is not one a logger's "
                                    "read-out or kvpc writes)").arg(strPath));
        else
            PrintErr(QStringLiteral("kvpc-cli: %1: cannot be opened as a data set").arg(strPath));
        return 0;
    }
    WarnOfDamagedMembers(doc);
    if (bNeedRecords && !doc.HasSet()) {
        PrintErr(QStringLiteral("kvpc-cli: %1 holds no records").arg(strPath));
        return 0;
    }
    return 1;
}

int RunReadOut(const QStringList& argList)
{
    CArgs args(argList);
    QString strDevice, strSet;
    if (args.TakeValue(QStringLiteral("--device"), strDevice) < 0 || args.TakeValue(QStringLiteral("-o"), strSet) < 0)
        return Usage(args.m_strError);
    int bExport = args.TakeFlag(QStringLiteral("--export"));
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("readout: unexpected argument \"%1\"").arg(args.Rest().first()));
    if (strSet.isEmpty())
        return Usage(QStringLiteral("readout: give the data set to write with -o SET (e.g. -o RUN.cvt)"));
    if (QFileInfo(strSet).isDir())
        return Usage(QStringLiteral("readout: %1 is a folder; give the set's file name").arg(strSet));
    if (const int nUsage = CheckSetNameToWrite(QStringLiteral("readout"), strSet); nUsage >= 0)
        return nUsage;
    WarnOfBackupSets(strSet);

    CCliUi ui(strSet);
    std::unique_ptr<CLoggerConnection> link;
    int n = MakeLink(strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    if (n == 0)
        return EXIT_FAILED;
    CKVPCDoc doc;
    bool bReading = false;
    CReadOutContext ctx;
    ctx.pLink = &link->Link();
    ctx.pDoc = &doc;
    ctx.pUi = &ui;
    ctx.pbReading = &bReading;
    ctx.pbStop = &g_bCliStop;
    {
        CStopSignals stopSignals;
        n = ReadOutLogger(ctx);
    }
    if (n == READOUT_STOPPED) {
        // Stopped by a signal: the set holds what was read.
        PrintErr(QStringLiteral("%1: stopped, %2").arg(doc.RecordCount() > 0 ? doc.PathName() : strSet,
                                                        RecordsText(doc.RecordCount())));
        return EXIT_FAILED;
    }
    if (n < 1)
        return EXIT_FAILED;
    // The set made is the command's result: standard output.
    PrintOut(QStringLiteral("%1: %2").arg(doc.PathName(), RecordsText(doc.RecordCount())));
    if (bExport)
        return ExportOpenSet(doc, ui, QString(), QString(), QString(), QString());
    return EXIT_OK;
}

int RunExport(const QStringList& argList)
{
    CArgs args(argList);
    QString strOut, strFirst, strLast, strColumns;
    if (args.TakeValue(QStringLiteral("-o"), strOut) < 0 || args.TakeValue(QStringLiteral("--first"), strFirst) < 0 ||
        args.TakeValue(QStringLiteral("--last"), strLast) < 0 || args.TakeValue(QStringLiteral("--columns"), strColumns) < 0)
        return Usage(args.m_strError);
    const int bCsv = args.TakeFlag(QStringLiteral("--csv"));
    const int bForce = args.TakeFlag(QStringLiteral("--force"));
    const QStringList rest = args.Rest();
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(QStringLiteral("export"), rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    CCliUi ui;
    CKVPCDoc doc;
    if (!OpenSet(doc, rest[0]) || !RefuseUnevenSet(doc, QStringLiteral("export"), bForce))
        return EXIT_FAILED;
    return ExportOpenSet(doc, ui, strOut, strFirst, strLast, strColumns, bCsv);
}

namespace {

// A raw extreme in the channel's unit (decimals from its header); null for
// the open and short marks, which are no value.
QJsonValue InUnit(int32_t nRaw, int nDecimals)
{
    const int nHigh = (nRaw >> 8) & 0xFF;
    if (nHigh == 0x80 || nHigh == 0x7F)
        return QJsonValue(QJsonValue::Null);
    double dScale = 1.0;
    for (int i = 0; i < FixedDecimals(nDecimals); ++i)
        dScale *= 10.0;
    return double(nRaw) / dScale;
}

// "info --json": the conditions as numbers and English keys; times as the
// CSV export writes them.
QByteArray InfoJson(const CKVPCDoc& doc, const CMeasurementInfo& info)
{
    QJsonObject root;
    root[QStringLiteral("set")] = doc.PathName();
    root[QStringLiteral("name")] = info.strName.trimmed();
    root[QStringLiteral("model")] = QString::fromLatin1(ModelName(ModelOf(doc.ModelCode())));
    const int nDevice = DeviceNumberOf(doc);
    root[QStringLiteral("device")] = nDevice < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(nDevice);
    root[QStringLiteral("period_seconds")] = doc.PeriodMs() / 1000.0;
    // The times of the first and the last record, as the statistics give them.
    CRecordCursor cursor;
    const uint32_t nLast = doc.RecordCount() > 0 ? doc.RecordCount() - 1 : 0;
    const bool bTimes = cursor.Open(doc, CURSOR_TIME) == FILE_OK && doc.RecordCount() > 0 &&
                        cursor.Has(0, 0) && cursor.Has(0, nLast);
    root[QStringLiteral("start")] = bTimes ? QJsonValue(CsvTimeText(cursor.Time(0))) : QJsonValue(QJsonValue::Null);
    root[QStringLiteral("end")] = bTimes ? QJsonValue(CsvTimeText(cursor.Time(nLast))) : QJsonValue(QJsonValue::Null);
    root[QStringLiteral("records")] = double(doc.RecordCount());
    QJsonObject sync;
    sync[QStringLiteral("sync")] = (doc.SyncFlags() & SYNC_FLAG_SYNC) != 0;
    sync[QStringLiteral("pl")] = (doc.SyncFlags() & SYNC_FLAG_PL) != 0;
    sync[QStringLiteral("hl")] = (doc.SyncFlags() & SYNC_FLAG_HL) != 0;
    root[QStringLiteral("sync")] = sync;
    QJsonArray channels;
    for (int ch = 1; ch <= 8; ++ch) {
        if (doc.ChannelUsed(ch) != 1)
            continue;
        QJsonObject c;
        c[QStringLiteral("channel")] = ch;
        c[QStringLiteral("sensor")] = MeasurementSensorName(doc.ModelCode(), doc.SensorCode(ch), ch).trimmed();
        c[QStringLiteral("unit")] = StatsUnitOf(doc, ch);
        c[QStringLiteral("decimals")] = FixedDecimals(doc.Decimals(ch));
        c[QStringLiteral("max")] = InUnit(doc.HeaderMax(ch), doc.Decimals(ch));
        c[QStringLiteral("min")] = InUnit(doc.HeaderMin(ch), doc.Decimals(ch));
        channels.append(c);
    }
    root[QStringLiteral("channels")] = channels;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace

int RunInfo(const QStringList& argList)
{
    CArgs args(argList);
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    const QStringList rest = args.Rest();
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(QStringLiteral("info"), rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    CKVPCDoc doc;
    if (!OpenSet(doc, rest[0], 1))
        return EXIT_FAILED;
    CMeasurementInfo info;
    BuildMeasurementInfo(doc, info);
    if (bJson) {
        const QByteArray by = InfoJson(doc, info);
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        fflush(stdout);
        return EXIT_OK;
    }
    const QChar tab(QLatin1Char('\t'));
    PrintOut(Tr("データ名称") + tab + info.strName);
    PrintOut(Tr("計測周期") + tab + info.strPeriod);
    PrintOut(Tr("開始年月日") + tab + info.strStartOneLine);
    PrintOut(Tr("データ数") + tab + info.strCount);
    PrintOut(Tr("機器番号") + tab + Tr(info.strDevice));
    PrintOut(Tr("外部同期") + tab + Tr(info.strSync));
    for (int ch = 1; ch <= 8; ++ch)
        PrintOut(QStringLiteral("%1ch").arg(ch) + tab + info.strChannel[ch]);
    return EXIT_OK;
}

int RunCopy(const QStringList& allArgs)
{
    CArgs args(allArgs);
    const int bForce = args.TakeFlag(QStringLiteral("--force"));
    const QStringList argList = args.Rest();
    if (argList.size() != 2 || argList[0].startsWith(QLatin1String("--")) || argList[1].startsWith(QLatin1String("--")))
        return UsageForRest(QStringLiteral("copy"), argList,
                            QStringLiteral("give the set and the new set (e.g. RUN.cvt COPY.cvt)"));
    if (QFileInfo(argList[1]).isDir())
        return Usage(QStringLiteral("copy: %1 is a folder; give the new set's file name").arg(argList[1]));
    if (const int nUsage = CheckSetNameToWrite(QStringLiteral("copy"), argList[1]); nUsage >= 0)
        return nUsage;
    WarnOfBackupSets(argList[1]);
    CCliUi ui;
    CKVPCDoc doc;
    if (!OpenSet(doc, argList[0], 1) || !RefuseUnevenSet(doc, QStringLiteral("copy"), bForce))
        return EXIT_FAILED;
    return doc.CopySetTo(argList[1], &ui) == 1 ? EXIT_OK : EXIT_FAILED;
}
