// kvpc-cli status: reads the logger's condition block and prints it decoded.
#include "cli/cli_common.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "platform/ui_services.h"

namespace {

QString Hex(int n) { return QString::asprintf("0x%02X", unsigned(n)); }

QString TimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

void Line(const char* pszLabel, const QString& strText)
{
    PrintOut(QString::fromLatin1(pszLabel).leftJustified(14) + strText);
}

QString ChannelModeText(int nModelByte, int nMode)
{
    static const char* const names[] = {"all channels", "4 channels", "2 channels", "1 channel"};
    int n = ChannelCountMode(nModelByte, nMode);
    return QStringLiteral("%1 (bits 6-7 = %2%3)").arg(QLatin1String(names[n]))
        .arg((nMode >> 7) & 1).arg((nMode >> 6) & 1);
}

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

QString RecordingText(const CConditionInfo& info)
{
    if (!info.bStartRecord)
        return QStringLiteral("no start record (memory not in use)");
    int st = info.nRecordStatus;
    if (!(st & 0x0B))
        return QStringLiteral("memory not in use (status %1)").arg(Hex(st));
    if (st & 0x01)
        return QStringLiteral("recording present (status %1)").arg(Hex(st));
    return QStringLiteral("measurement data present (status %1)").arg(Hex(st));
}

}  // namespace

int RunStatus(const QStringList& argList)
{
    CArgs args(argList);
    QString strDevice;
    if (args.TakeValue(QStringLiteral("--device"), strDevice) < 0)
        return Usage(args.m_strError);
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("status: unexpected argument \"%1\"").arg(args.Rest().first()));

    CCliUi ui;
    CCliLink link;
    int n = MakeLink(strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    if (n == 0 || link.pLink->CheckLogger() < 1)
        return EXIT_FAILED;

    const uint8_t* pby = link.pLink->m_byBlock;
    CConditionInfo info = DecodeConditionBlock(pby);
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
    if (!info.bStartTimeSet)
        Line("start time", QStringLiteral("none"));
    else if (info.nStartTimeError)
        Line("start time", QStringLiteral("invalid (field %1)").arg(info.nStartTimeError));
    else
        Line("start time", TimeText(info.timeStart));
    if (info.model == MODEL_KV2) {
        const CTriggerSetting& t = info.trigger;
        QString strTemp = QStringLiteral("%1%2.%3 °C").arg(t.nTenths < 0 ? QStringLiteral("-") : QString())
                              .arg(qAbs(t.nTenths) / 10).arg(qAbs(t.nTenths) % 10);
        Line("trigger", t.bEnabled ? QStringLiteral("on, %1 %2").arg(t.bFalling ? QStringLiteral("falling below")
                                                                               : QStringLiteral("rising above"), strTemp)
                                   : QStringLiteral("off (%1)").arg(strTemp));
    }
    Line("sync", SyncText(info.nMode));
    Line("mains", (info.nMode & MODE_60HZ) ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz"));
    Line("clock", info.nClockError ? QStringLiteral("invalid (field %1)").arg(info.nClockError) : TimeText(info.timeClock));
    if (!info.bLargeMemory && info.dwAddress == 0 && info.bStartRecord)
        Line("memory", QStringLiteral("65536 bytes used (full, wrapped)"));
    else
        Line("memory", QStringLiteral("%1 bytes used").arg(info.dwAddress));
    Line("recording", RecordingText(info));
    return EXIT_OK;
}
