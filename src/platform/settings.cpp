#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <climits>

namespace {
bool g_bReadOnly = false;

QString ProfilePath(const char* pszOrganization, const char* pszApplication)
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(pszOrganization),
                     QString::fromUtf8(pszApplication))
        .fileName();
}

// The profile of earlier versions moves to the new place once: when the new
// one does not exist yet. A move that fails (another file system) is a copy;
// the old profile then stays where it was. Read-only runs read it in place.
QString ProfileFile()
{
    const QString strNew = ProfilePath(CSettings::OrganizationName(), CSettings::ApplicationName());
    if (QFileInfo::exists(strNew))
        return strNew;
    const QString strOld = ProfilePath(CSettings::LegacyOrganizationName(), CSettings::LegacyApplicationName());
    if (!QFileInfo(strOld).isFile())
        return strNew;
    if (g_bReadOnly)
        return strOld;
    QDir().mkpath(QFileInfo(strNew).absolutePath());
    if (!QFile::rename(strOld, strNew) && !QFile::copy(strOld, strNew))
        return strOld;
    QDir().rmdir(QFileInfo(strOld).absolutePath());  // only when it is empty now
    return strNew;
}

QSettings Profile()
{
    return QSettings(ProfileFile(), QSettings::IniFormat);
}
QString KeyOf(const QString& strSection, const QString& strKey)
{
    return strSection + QLatin1Char('/') + strKey;
}
}  // namespace

const char* CSettings::OrganizationName() { return "kvpc"; }
const char* CSettings::ApplicationName() { return "kvpc"; }
const char* CSettings::LegacyOrganizationName() { return "Local AppWizard-Generated Applications"; }
const char* CSettings::LegacyApplicationName() { return "ＫＶ シリーズ用"; }

void CSettings::SetReadOnly(bool bReadOnly) { g_bReadOnly = bReadOnly; }
bool CSettings::IsReadOnly() { return g_bReadOnly; }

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
    if (g_bReadOnly)
        return;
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
    if (g_bReadOnly)
        return;
    QSettings s = Profile();
    s.setValue(KeyOf(strSection, strKey), strValue);
    s.sync();
}

void CSettings::WriteProfileStrings(const QString& strSection, const QStringList& keys,
                                    const QStringList& values)
{
    if (g_bReadOnly)
        return;
    QSettings s = Profile();
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i)
        s.setValue(KeyOf(strSection, keys[i]), values[i]);
    s.sync();
}

QString CSettings::FileName()
{
    return Profile().fileName();
}
