/*
 * Turns a device string into a driver object and settles which string applies. The text before the
 * first colon selects the backend, and the rest is handed to that backend's creator. The emulator
 * is reached only through two process-wide pointers, so they must be set before a "sim" string is
 * handled.
 */
#include "platform/driver.h"
#include "platform/ftdi_driver.h"
#include "platform/settings.h"
#include "platform/tty_driver.h"

#include <cstdlib>

namespace {
SimDriverFactory g_simFactory = nullptr;
SimClockQuery g_simClockQuery = nullptr;
}

void SetSimDriverFactory(SimDriverFactory factory)
{
    g_simFactory = factory;
}

void SetSimClockQuery(SimClockQuery query)
{
    g_simClockQuery = query;
}

bool DeviceWantsVirtualClock(const QString& strDevice)
{
    // Without a registered query the answer is false even for a "sim" string. The kind is
    // normalised as in CreateDriver, so both recognise " SIM:" alike.
    if (!g_simClockQuery || strDevice.section(QLatin1Char(':'), 0, 0).trimmed().toLower() != QLatin1String("sim"))
        return false;
    return g_simClockQuery(strDevice.section(QLatin1Char(':'), 1));
}

QString ChooseDeviceString(const QString& strCommandLine)
{
    if (!strCommandLine.isEmpty())
        return strCommandLine;
    const char* pszEnv = std::getenv("KVPC_DEVICE");
    // A variable that is set but empty counts as unset, so the profile is still consulted.
    if (pszEnv && *pszEnv)
        return QString::fromLocal8Bit(pszEnv);
    QString strSetting = CSettings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("Device"));
    if (!strSetting.isEmpty())
        return strSetting;
    return QStringLiteral("auto");
}

std::unique_ptr<CDriver> CreateDriver(const QString& strDevice, CTickClock* pClock,
                                      QString* pstrError)
{
    QString strKind = strDevice.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    // Later colons stay in the arguments: "TTY:/dev/a:b" gives kind "tty" and arguments
    // "/dev/a:b", with case kept.
    QString strArgs = strDevice.section(QLatin1Char(':'), 1);
    bool bHasArgs = strDevice.contains(QLatin1Char(':'));
    if (strKind.isEmpty() || strKind == QLatin1String("auto")) {
        // "auto:" passes, while "auto:x" and ":x" are refused.
        if (bHasArgs && !strArgs.isEmpty()) {
            if (pstrError) *pstrError = QStringLiteral("device \"auto\" takes no argument");
            return nullptr;
        }
        return CreateAutoDriver(pClock);
    }
    if (strKind == QLatin1String("ftdi"))
        return CreateFtdiDriver(strArgs, pClock);
    if (strKind == QLatin1String("tty"))
        return CreateTtyDriver(strArgs, pClock);
    if (strKind == QLatin1String("sim")) {
        if (!g_simFactory) {
            if (pstrError) *pstrError = QStringLiteral("the emulator is not available here");
            return nullptr;
        }
        return g_simFactory(strArgs, pClock, pstrError);
    }
    if (pstrError)
        *pstrError = QStringLiteral("unknown device \"%1\" (use auto, ftdi[:SERIAL], tty[:PATH] or sim[:MODEL][,key=value…])")
                         .arg(strDevice);
    return nullptr;
}
