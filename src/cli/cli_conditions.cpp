// kvpc-cli conditions: what the model's condition dialog shows when it opens
// in manual mode, as label<TAB>value lines.
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "conditions/condition_form.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/ui_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

void Line(const char* pszLabel, const QString& strValue)
{
    PrintOut(QString::fromLatin1(pszLabel) + QLatin1Char('\t') + strValue);
}

// Keeps the value column filled, so an empty text still shows as a field after the tab.
QString OrDash(const QString& str) { return str.isEmpty() ? QStringLiteral("-") : str; }

// Both output forms use this text. Kind 1 with signal 1 gives "trigger-high"; any other kind reads
// as level and any other signal as low, so 0 and 0 give "level-low".
QString SyncText(const CConditionForm& f)
{
    if (!f.m_bSync)
        return QStringLiteral("off");
    return QString::fromLatin1(f.m_nSyncKind == 1 ? "trigger-" : "level-") +
           QString::fromLatin1(f.m_nSignal == 1 ? "high" : "low");
}

}  // namespace

void PrintConditionLines(const CConditionForm& f)
{
    const CConditionModel& m = f.Model();
    Line("title", QString::fromUtf8(m.pszTitle));
    Line("memory", f.m_strMemory);
    Line("mode", OrDash(f.ModeText()));
    for (int ch = 1; ch <= 8; ++ch) {
        // A channel without a box in the model's dialog gets no line at all, so a reader has to go
        // by the label and not by the line's position. ch counts from 1, the arrays from 0.
        if (!m.bHasBox[ch - 1])
            continue;
        const QString strLabel = QStringLiteral("%1ch").arg(ch);
        // Channel lines have three fields, label, on or off, and sensor, so they are put together
        // here and not by Line.
        PrintOut(strLabel + QLatin1Char('\t') + (f.m_bChannel[ch - 1] ? QStringLiteral("on") : QStringLiteral("off")) +
                 QLatin1Char('\t') + OrDash(f.SensorText(ch)));
    }
    Line("interval", OrDash(f.IntervalText()));
    Line("start", OrDash(f.m_strStart));
    Line("number", QString::number(f.m_nDevice));
    Line("sync", SyncText(f));
    // The hz and trigger lines appear only for models that have these settings; a script must cope
    // with their absence.
    if (m.bFrequency)
        Line("hz", f.m_nFrequency == 1 ? QStringLiteral("60") : QStringLiteral("50"));
    // The direction is joined to the temperature text: "30" with direction 1 prints "30:fall". A
    // trigger that is off prints just "off", without its temperature.
    if (m.bTrigger)
        Line("trigger", f.m_bTrigger ? f.m_strTrigger + (f.m_nTriggerDirection == 1 ? QStringLiteral(":fall")
                                                                                   : QStringLiteral(":rise"))
                                     : QStringLiteral("off"));
}

// The same as one JSON object: English keys, numbers and flags as such, the
// dialog's texts trimmed.
QByteArray ConditionJson(const CConditionForm& f)
{
    const CConditionModel& m = f.Model();
    QJsonObject root;
    root[QStringLiteral("title")] = QString::fromUtf8(m.pszTitle);
    // "120/8000" gives used 120 and capacity 8000. Without a slash, value(1) is an empty string,
    // its conversion fails and capacity becomes null; a second slash also makes capacity null,
    // while used is still read.
    const QStringList memory = f.m_strMemory.split(QLatin1Char('/'));
    bool bUsed = false, bSize = false;
    const int nUsed = memory.value(0).trimmed().toInt(&bUsed);
    const int nSize = memory.value(1).trimmed().toInt(&bSize);
    QJsonObject mem;
    mem[QStringLiteral("used")] = bUsed ? QJsonValue(nUsed) : QJsonValue(QJsonValue::Null);
    mem[QStringLiteral("capacity")] = bSize && memory.size() == 2 ? QJsonValue(nSize) : QJsonValue(QJsonValue::Null);
    root[QStringLiteral("memory")] = mem;
    // An empty or blank text becomes null here, where the line output shows a dash.
    const auto text = [](const QString& str) {
        const QString t = str.trimmed();
        return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
    };
    root[QStringLiteral("mode")] = text(f.ModeText());
    QJsonArray channels;
    for (int ch = 1; ch <= 8; ++ch) {
        if (!m.bHasBox[ch - 1])
            continue;
        QJsonObject c;
        c[QStringLiteral("channel")] = ch;
        // The cast makes this a JSON true or false; the plain field could come out as a number.
        c[QStringLiteral("on")] = bool(f.m_bChannel[ch - 1]);
        c[QStringLiteral("sensor")] = text(f.SensorText(ch));
        channels.append(c);
    }
    root[QStringLiteral("channels")] = channels;
    root[QStringLiteral("interval")] = text(f.IntervalText());
    root[QStringLiteral("start")] = text(f.m_strStart);
    root[QStringLiteral("number")] = f.m_nDevice;
    root[QStringLiteral("sync")] = SyncText(f);
    if (m.bFrequency)
        root[QStringLiteral("hz")] = f.m_nFrequency == 1 ? 60 : 50;
    // Unlike the line output, temperature and direction are written even when the trigger is off.
    if (m.bTrigger) {
        QJsonObject t;
        t[QStringLiteral("on")] = bool(f.m_bTrigger);
        t[QStringLiteral("temperature")] = text(f.m_strTrigger);
        t[QStringLiteral("direction")] = f.m_nTriggerDirection == 1 ? QStringLiteral("fall") : QStringLiteral("rise");
        root[QStringLiteral("trigger")] = t;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int RunConditions(const QStringList& argList)
{
    CArgs args(argList);
    // Taken before --device, so that "--device --json" reports a missing value and does not use
    // "--json" as the device.
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    QString strDevice;
    if (args.TakeValue(QStringLiteral("--device"), strDevice) < 0)
        return Usage(args.m_strError);
    // Settled before the link is made, so a mistyped command line does not touch the logger.
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("conditions: unexpected argument \"%1\"").arg(args.Rest().first()));

    // Declared ahead of the link, which works with a pointer to it, and therefore destroyed after
    // it.
    CCliUi ui;
    std::unique_ptr<CLoggerConnection> link;
    const int n = MakeLink(strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    StatusBlock block;
    // The test of n comes first, so the logger is not asked for its status block when the link
    // already failed.
    if (n == 0 || CheckLoggerTold(link->Link(), ui, block) < 1)
        return EXIT_FAILED;

    // Points into block, which has to stay alive and unchanged while the form is opened from it.
    const uint8_t* pbyBlock = block.data();
    const CConditionModel* pModel = ConditionModelOf(pbyBlock[CB_MODEL]);
    if (!pModel) {
        // The message shows only the low five bits of the model byte: 0x45 is reported as 0x05.
        // The lookup above was given the whole byte.
        PrintErr(QStringLiteral("kvpc-cli: the logger reports model code 0x%1, which no condition dialog serves")
                     .arg(QString::asprintf("%02X", unsigned(pbyBlock[CB_MODEL] & 0x1F))));
        return EXIT_FAILED;
    }
    CConditionForm form(*pModel, ui, *link->Clock());
    form.Open(pbyBlock, EAutoSetMode::Manual);
    if (bJson) {
        const QByteArray by = ConditionJson(form);
        // Written as raw bytes because toJson already returns UTF-8 that ends in a newline;
        // PrintOut would add another.
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        return EXIT_OK;
    }
    PrintConditionLines(form);
    return EXIT_OK;
}
