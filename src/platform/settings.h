// The application profile: integers (and a few strings) by section and key,
// kept by QSettings as $XDG_CONFIG_HOME/kvpc/kvpc.conf. A profile at the
// place earlier versions used is moved there at the first use.
#pragma once

#include <QString>
#include <QStringList>

class CSettings {
public:
    static const char* OrganizationName();  // "kvpc"
    static const char* ApplicationName();   // "kvpc"
    // Organisation and application of the profile of earlier versions.
    static const char* LegacyOrganizationName();  // "Local AppWizard-Generated Applications"
    static const char* LegacyApplicationName();   // "ＫＶ シリーズ用"

    // Commands that only read data sets set this: every write of the
    // profile is then left out, and an older profile is read where it is
    // instead of being moved.
    static void SetReadOnly(bool bReadOnly);
    static bool IsReadOnly();

    // Reads an integer; a missing key, a value that is not an integer or one
    // outside [nMin, nMax] yields nDefault.
    static int GetProfileInt(const QString& strSection, const QString& strKey, int nDefault,
                             int nMin, int nMax);
    // Reads an integer without a range (missing or not a number: nDefault).
    static int GetProfileInt(const QString& strSection, const QString& strKey, int nDefault);
    static void WriteProfileInt(const QString& strSection, const QString& strKey, int nValue);

    static QString GetProfileString(const QString& strSection, const QString& strKey,
                                    const QString& strDefault = QString());
    static void WriteProfileString(const QString& strSection, const QString& strKey,
                                   const QString& strValue);

    // Several keys of one section at once, with one write of the profile to
    // disk (keys[i] takes values[i]).
    static void WriteProfileStrings(const QString& strSection, const QStringList& keys,
                                    const QStringList& values);

    // Where the profile lives (for messages and tests).
    static QString FileName();
};
