// The application profile: integers (and a few strings) by section and key,
// kept by QSettings under the program's organisation and application names.
#pragma once

#include <QString>
#include <QStringList>

class CSettings {
public:
    static const char* OrganizationName();  // "Local AppWizard-Generated Applications"
    static const char* ApplicationName();   // "ＫＶ シリーズ用"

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
