// kvpc-cli status: reads the logger's condition block and prints it decoded.
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "export/csv_export.h"
#include "platform/ui_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Reads a logger's condition block over a link and prints it as labelled lines or as one JSON
// object. RunStatus makes the link, has the block read and checked, and decodes it once. Both
// outputs then use that decoded struct plus the raw channel bytes, and small helpers turn mode and
// status bits into words. Some rules, such as the one for a full memory, are written out in both
// outputs and have to be changed together.
QString Hex(int n) { return QString::asprintf("0x%02X", unsigned(n)); }

QString TimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

// The text starts in column 15: "model" gets nine blanks. leftJustified does not cut, so a label
// of 14 characters or more would run into its text.
void Line(const char* pszLabel, const QString& strText)
{
    PrintOut(QString::fromLatin1(pszLabel).leftJustified(14) + strText);
}

// ChannelCountMode must return 0 to 3, as it indexes the names directly. The two raw bits are
// shown beside the name, bit 7 first: a mode of 0x80 prints "10", 0x40 prints "01".
QString ChannelModeText(int nModelByte, int nMode)
{
    static const char* const names[] = {"all channels", "4 channels", "2 channels", "1 channel"};
    int n = ChannelCountMode(nModelByte, nMode);
    return QStringLiteral("%1 (bits 6-7 = %2%3)").arg(QLatin1String(names[n]))
        .arg((nMode >> 7) & 1).arg((nMode >> 6) & 1);
}

// The trigger and high bits are looked at only when MODE_SYNC is set. The first picks edge or
// level, the second its direction: trigger without high gives "trigger, falling".
QString SyncText(int nMode)
{
    if (!(nMode & MODE_SYNC))
        return QStringLiteral("off");
    QString s = QStringLiteral("on, by ");
    if (nMode & MODE_SYNC_TRIGGER)
        s += (nMode & MODE_SYNC_HIGH) ? QStringLiteral("trigger, rising") : QStringLiteral("trigger, falling");
    else
        s += (nMode & MODE_SYNC_HIGH) ? QStringLiteral("level, high") : QStringLiteral("level, low");
    return s;
}

// Used by both outputs. A missing start record is tested first, so the status byte is not
// interpreted without one.
QString RecordingText(const CConditionInfo& info)
{
    if (!info.bStartRecord)
        return QStringLiteral("no start record (memory not in use)");
    int st = info.nRecordStatus;
    // The mask covers bits 0, 1 and 3, and bit 0 takes precedence below. Status 0x04 is "not in
    // use", 0x02 or 0x08 is measurement data, 0x03 is a recording.
    if (!(st & 0x0B))
        return QStringLiteral("memory not in use (status %1)").arg(Hex(st));
    if (st & 0x01)
        return QStringLiteral("recording present (status %1)").arg(Hex(st));
    return QStringLiteral("measurement data present (status %1)").arg(Hex(st));
}

// "status --json": the condition block decoded into English keys, numbers
// as numbers and times as the CSV export writes them.
QByteArray StatusJson(const uint8_t* pby, const CConditionInfo& info)
{
    const auto time = [](const QDateTime& t) { return QJsonValue(CsvTimeText(t.toSecsSinceEpoch())); };
    QJsonObject root;
    root[QStringLiteral("model")] = info.model == MODEL_NONE ? QJsonValue(QJsonValue::Null)
                                                               : QJsonValue(QString::fromLatin1(ModelName(info.model)));
    root[QStringLiteral("model_byte")] = info.nModelByte;
    root[QStringLiteral("large_memory")] = bool(info.bLargeMemory);
    root[QStringLiteral("device")] = info.nDevice;
    QJsonArray channels;
    // The raw byte is written even for a channel that is off, whose sensor code is null. Numbers
    // shown start at 1, array indexes at 0.
    for (int ch = 0; ch < 8; ++ch) {
        QJsonObject c;
        c[QStringLiteral("channel")] = ch + 1;
        c[QStringLiteral("on")] = bool(info.bChannelUsed[ch]);
        c[QStringLiteral("sensor_code")] = info.bChannelUsed[ch] ? QJsonValue(info.nSensorCode[ch]) : QJsonValue(QJsonValue::Null);
        c[QStringLiteral("byte")] = int(pby[CB_CHANNEL + ch]);
        channels.append(c);
    }
    root[QStringLiteral("channels")] = channels;
    // Same order as the names in ChannelModeText, since both are indexed by ChannelCountMode.
    static const char* const modes[] = {"all", "4", "2", "1"};
    root[QStringLiteral("channel_mode")] = QLatin1String(modes[ChannelCountMode(info.nModelByte, info.nMode)]);
    QJsonObject interval;
    interval[QStringLiteral("set")] = (info.nMode & MODE_INTERVAL) != 0;
    interval[QStringLiteral("code")] = info.nIntervalCode;
    // The period index is looked up only if the interval bit is set; the code above is written
    // either way.
    interval[QStringLiteral("name")] = (info.nMode & MODE_INTERVAL) ? QJsonValue(QString(PeriodName(info.nPeriodIndex)).trimmed())
                                                                    : QJsonValue(QJsonValue::Null);
    root[QStringLiteral("interval")] = interval;
    root[QStringLiteral("streaming")] = bool(info.bStreams);
    // Null covers both an unset and an invalid start time. The error key below, present only for
    // an invalid one, tells them apart.
    root[QStringLiteral("start_time")] = info.bStartTimeSet && !info.nStartTimeError ? time(info.timeStart)
                                                                                     : QJsonValue(QJsonValue::Null);
    if (info.bStartTimeSet && info.nStartTimeError)
        root[QStringLiteral("start_time_error")] = info.nStartTimeError;
    if (info.model == MODEL_KV2) {
        QJsonObject t;
        t[QStringLiteral("on")] = bool(info.trigger.bEnabled);
        t[QStringLiteral("falling")] = bool(info.trigger.bFalling);
        // Dividing by 10.0 keeps the fraction: -5 tenths become -0.5, where an integer division
        // would give 0.
        t[QStringLiteral("celsius")] = info.trigger.nTenths / 10.0;
        root[QStringLiteral("trigger")] = t;
    }
    QJsonObject sync;
    sync[QStringLiteral("on")] = (info.nMode & MODE_SYNC) != 0;
    // Written even when sync is off, so a reader has to check "on" first.
    sync[QStringLiteral("by")] = (info.nMode & MODE_SYNC_TRIGGER) ? QStringLiteral("trigger") : QStringLiteral("level");
    sync[QStringLiteral("high")] = (info.nMode & MODE_SYNC_HIGH) != 0;
    root[QStringLiteral("sync")] = sync;
    root[QStringLiteral("mains_hz")] = (info.nMode & MODE_60HZ) ? 60 : 50;
    root[QStringLiteral("clock")] = info.nClockError ? QJsonValue(QJsonValue::Null) : time(info.timeClock);
    if (info.nClockError)
        root[QStringLiteral("clock_error")] = info.nClockError;
    // With small memory, address 0 plus a start record means the 65536 bytes are full and the
    // address has wrapped. Without a start record the 0 is reported as it is.
    root[QStringLiteral("memory_bytes")] =
        !info.bLargeMemory && info.dwAddress == 0 && info.bStartRecord ? 65536.0 : double(info.dwAddress);
    root[QStringLiteral("recording")] = RecordingText(info);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace

int RunStatus(const QStringList& argList)
{
    CArgs args(argList);
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    QString strDevice;
    if (args.TakeValue(QStringLiteral("--device"), strDevice) < 0)
        return Usage(args.m_strError);
    // Checked before a link is made, so a mistyped argument ends the command without touching the
    // logger.
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("status: unexpected argument \"%1\"").arg(args.Rest().first()));

    // Declared before the link, which is made with its address: locals are destroyed in reverse
    // order, so ui outlives the link.
    CCliUi ui;
    std::unique_ptr<CLoggerConnection> link;
    int n = MakeLink(strDevice, &ui, link);
    // Negative is a usage error and zero a failure. The zero test below stands before the || so
    // that link is not dereferenced in that case.
    if (n < 0)
        return EXIT_USAGE;
    StatusBlock block;
    if (n == 0 || CheckLoggerTold(link->Link(), ui, block) < 1)
        return EXIT_FAILED;

    // Points into block, which must stay alive while the channel bytes are printed.
    const uint8_t* pby = block.data();
    CConditionInfo info = DecodeConditionBlock(pby);
    if (bJson) {
        const QByteArray by = StatusJson(pby, info);
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        return EXIT_OK;
    }
    QString strModel = info.model == MODEL_NONE ? QStringLiteral("unknown") : QString::fromLatin1(ModelName(info.model));
    Line("model", QStringLiteral("%1 (model byte %2, %3 memory)").arg(strModel, Hex(info.nModelByte),
                  info.bLargeMemory ? QStringLiteral("large") : QStringLiteral("small")));
    Line("device", QString::number(info.nDevice));
    for (int ch = 0; ch < 8; ++ch) {
        QString strLabel = QStringLiteral("channel %1").arg(ch + 1);
        QString strText = info.bChannelUsed[ch] ? QStringLiteral("sensor %1").arg(info.nSensorCode[ch])
                                                : QStringLiteral("off");
        PrintOut(strLabel.leftJustified(14) + strText + QStringLiteral("  (%1)").arg(Hex(pby[CB_CHANNEL + ch])));
    }
    Line("channels", ChannelModeText(info.nModelByte, info.nMode));
    Line("interval", (info.nMode & MODE_INTERVAL)
                         ? QStringLiteral("%1 (code %2)").arg(PeriodName(info.nPeriodIndex), Hex(info.nIntervalCode))
                         : QStringLiteral("not set (code %1)").arg(Hex(info.nIntervalCode)));
    if (info.bStreams)
        Line("transfer", QStringLiteral("streaming"));
    // Unset is tested before invalid, so an error value is reported only for a start time that is
    // set.
    if (!info.bStartTimeSet)
        Line("start time", QStringLiteral("none"));
    else if (info.nStartTimeError)
        Line("start time", QStringLiteral("invalid (field %1)").arg(info.nStartTimeError));
    else
        Line("start time", TimeText(info.timeStart));
    if (info.model == MODEL_KV2) {
        const CTriggerSetting& t = info.trigger;
        // The sign is built apart from the digits because -5 / 10 is 0 and would lose it: -5
        // prints as "-0.5", -123 as "-12.3".
        QString strTemp = QStringLiteral("%1%2.%3 °C").arg(t.nTenths < 0 ? QStringLiteral("-") : QString())
                              .arg(qAbs(t.nTenths) / 10).arg(qAbs(t.nTenths) % 10);
        Line("trigger", t.bEnabled ? QStringLiteral("on, %1 %2").arg(t.bFalling ? QStringLiteral("falling below")
                                                                               : QStringLiteral("rising above"), strTemp)
                                   : QStringLiteral("off (%1)").arg(strTemp));
    }
    Line("sync", SyncText(info.nMode));
    Line("mains", (info.nMode & MODE_60HZ) ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz"));
    Line("clock", info.nClockError ? QStringLiteral("invalid (field %1)").arg(info.nClockError) : TimeText(info.timeClock));
    // Same condition as for "memory_bytes" in the JSON; without it a full memory would read as "0
    // bytes used".
    if (!info.bLargeMemory && info.dwAddress == 0 && info.bStartRecord)
        Line("memory", QStringLiteral("65536 bytes used (full, wrapped)"));
    else
        Line("memory", QStringLiteral("%1 bytes used").arg(info.dwAddress));
    Line("recording", RecordingText(info));
    return EXIT_OK;
}
