/*
 * Reads and writes per-user settings through a QSettings object made afresh for each call, so no
 * state is held here between calls. Readers fall back to the caller's default when nothing usable
 * is stored. Writers sync before they return, so a later call, which opens its own object, finds
 * the new value.
 */
#include "platform/settings.h"

#include <QSettings>
#include <climits>

namespace {
QSettings Profile()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // variable.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromUtf8(CSettings::OrganizationName()),
                     QString::fromUtf8(CSettings::ApplicationName()));
}
QString KeyOf(const QString& strSection, const QString& strKey)
{
    // QSettings takes the slash as its group separator, so the section becomes a group.
    return strSection + QLatin1Char('/') + strKey;
}
}  // namespace

const char* CSettings::OrganizationName() { return "Local AppWizard-Generated Applications"; }
const char* CSettings::ApplicationName() { return "ＫＶ シリーズ用"; }

int CSettings::GetProfileInt(const QString& strSection, const QString& strKey, int nDefault,
                             int nMin, int nMax)
{
    QVariant v = Profile().value(KeyOf(strSection, strKey));
    if (!v.isValid())
        return nDefault;
    bool bOk = false;
    // Parsed as 64 bits so that a stored 3000000000 fails the range check below instead of
    // wrapping into a negative int.
    qlonglong n = v.toString().trimmed().toLongLong(&bOk);
    // Out-of-range values are not clamped: with range 0 to 10 and default 5, a stored 11 gives 5.
    if (!bOk || n < nMin || n > nMax)
        return nDefault;
    return int(n);
}

int CSettings::GetProfileInt(const QString& strSection, const QString& strKey, int nDefault)
{
    return GetProfileInt(strSection, strKey, nDefault, INT_MIN, INT_MAX);
}

void CSettings::WriteProfileInt(const QString& strSection, const QString& strKey, int nValue)
{
    QSettings s = Profile();
    // A value already stored is not written again (each write rewrites and
    // syncs the whole file).
    const QVariant v = s.value(KeyOf(strSection, strKey));
    if (v.isValid() && v.toString() == QString::number(nValue))
        return;
    s.setValue(KeyOf(strSection, strKey), nValue);
    s.sync();
}

QString CSettings::GetProfileString(const QString& strSection, const QString& strKey,
                                    const QString& strDefault)
{
    QVariant v = Profile().value(KeyOf(strSection, strKey));
    // A stored empty string counts as present and does not yield the default.
    return v.isValid() ? v.toString() : strDefault;
}

void CSettings::WriteProfileString(const QString& strSection, const QString& strKey,
                                   const QString& strValue)
{
    QSettings s = Profile();
    s.setValue(KeyOf(strSection, strKey), strValue);
    s.sync();
}

void CSettings::WriteProfileStrings(const QString& strSection, const QStringList& keys,
                                    const QStringList& values)
{
    QSettings s = Profile();
    // Stops at the shorter list; surplus keys keep their stored values.
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i)
        s.setValue(KeyOf(strSection, keys[i]), values[i]);
    s.sync();
}

QString CSettings::FileName()
{
    return Profile().fileName();
}
