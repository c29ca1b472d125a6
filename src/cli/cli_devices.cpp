// kvpc-cli devices: the converters "auto" can see, judged by the user's
// access to their device nodes; nothing is opened.
#include "cli/cli_common.h"
#include "platform/converter_inventory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int RunDevices(const QStringList& argList)
{
    CArgs args(argList);
    // The flag is taken out before Rest() is looked at, so anything left over is an unknown option
    // or argument and ends in the usage error.
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    if (!args.Rest().isEmpty())
        return UsageForRest(QStringLiteral("devices"), args.Rest(), QStringLiteral("devices takes no argument"));
    const QList<CConverterEntry> list = ListConverters();
    if (bJson) {
        // An empty list is an answer too: [] and success.
        QJsonArray array;
        for (const CConverterEntry& e : list) {
            QJsonObject o;
            o[QStringLiteral("backend")] = e.strBackend;
            o[QStringLiteral("device")] = e.strDevice;
            o[QStringLiteral("serial")] = e.strSerial;
            // The cast makes the JSON value true or false; an integer would be written as a
            // number.
            o[QStringLiteral("access")] = bool(e.bAccess);
            array.append(o);
        }
        // Indented output already ends in a newline, so the bytes go out as they are.
        const QByteArray by = QJsonDocument(array).toJson(QJsonDocument::Indented);
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        return EXIT_OK;
    }
    // Without --json an empty list counts as a failure: the message goes through PrintErr and the
    // status differs from the JSON answer.
    if (list.isEmpty()) {
        PrintErr(QStringLiteral("kvpc-cli: ") + FoundConvertersText(list));
        return EXIT_FAILED;
    }
    // Four tab-separated fields a line; an empty serial number still keeps its tabs, so the access
    // word stays the fourth field.
    const QChar tab(QLatin1Char('\t'));
    for (const CConverterEntry& e : list)
        PrintOut(e.strBackend + tab + e.strDevice + tab + e.strSerial + tab +
                 (e.bAccess ? QStringLiteral("ok") : QStringLiteral("no-access")));
    return EXIT_OK;
}
