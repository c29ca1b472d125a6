// kvpc-cli devices: the converters "auto" can see, judged by the user's
// access to their device nodes; nothing is opened.
#include "cli/cli_common.h"
#include "platform/converter_inventory.h"

int RunDevices(const QStringList& args)
{
    if (!args.isEmpty())
        return Usage(QStringLiteral("devices: unexpected argument \"%1\"").arg(args.first()));
    const QList<CConverterEntry> list = ListConverters();
    if (list.isEmpty()) {
        PrintErr(QStringLiteral("kvpc-cli: ") + FoundConvertersText(list));
        return EXIT_FAILED;
    }
    const QChar tab(QLatin1Char('\t'));
    for (const CConverterEntry& e : list)
        PrintOut(e.strBackend + tab + e.strDevice + tab + e.strSerial + tab +
                 (e.bAccess ? QStringLiteral("ok") : QStringLiteral("no-access")));
    return EXIT_OK;
}
