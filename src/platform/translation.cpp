/*
 * Picks Japanese or English from environment variables, loads the English catalogue and swaps user
 * texts for their entries. InstallTranslation() sets the shared g_language that Tr() goes by;
 * until it has run, texts come back unchanged. Entries are keyed by the Japanese source text
 * itself, so rewording a text loses its entry.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTranslator>

namespace {

const char* const kContext = "kvpc";
UiLanguage g_language = UI_JAPANESE;

UiLanguage LanguageOfLocale(const QByteArray& locale)
{
    // So C.UTF-8 gives Japanese, while en_US.UTF-8 and de_DE.UTF-8 both give English.
    if (locale.startsWith("ja") || locale == "C" || locale.startsWith("C.") || locale == "POSIX")
        return UI_JAPANESE;
    return UI_ENGLISH;
}

// The entry of one text, or a null string when there is none.
QString Lookup(const QString& strText)
{
    const QByteArray utf8 = strText.toUtf8();
    const QString str = QCoreApplication::translate(kContext, utf8.constData());
    // translate() hands the source text back when it finds nothing, so an unchanged result counts
    // as no entry.
    return str == strText ? QString() : str;
}

bool HasNonAscii(const QString& str)
{
    for (QChar c : str)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

}  // namespace

UiLanguage ChooseUiLanguage()
{
    const QByteArray forced = qgetenv("KVPC_LANG");
    if (forced == "ja")
        return UI_JAPANESE;
    if (forced == "en")
        return UI_ENGLISH;
    // Any other KVPC_LANG value, such as fr, is ignored and lands here; a variable set to an empty
    // value counts as unset.
    for (const char* pszVar : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(pszVar);
        if (!value.isEmpty())
            return LanguageOfLocale(value);
    }
    return UI_JAPANESE;
}

UiLanguage InstallTranslation()
{
    static QTranslator s_translator;
    g_language = UI_JAPANESE;
    // Starting again without the translator lets a repeated call fall back to Japanese.
    QCoreApplication::removeTranslator(&s_translator);
    if (ChooseUiLanguage() != UI_ENGLISH || !QCoreApplication::instance())
        return g_language;
    QStringList folders;
    const QString strOwn = qEnvironmentVariable("KVPC_TRANSLATIONS_DIR");
    if (!strOwn.isEmpty())
        folders << strOwn;
    const QString strExe = QCoreApplication::applicationDirPath();
    folders << strExe + QStringLiteral("/translations") << strExe + QStringLiteral("/../share/kvpc/translations")
            << strExe + QStringLiteral("/../../share/kvpc/translations");
    for (const QString& strFolder : folders) {
        // load() also tries shortened names such as kvpc, so the exact file must exist first.
        if (QFileInfo::exists(strFolder + QStringLiteral("/kvpc_en.qm")) &&
            s_translator.load(QStringLiteral("kvpc_en"), strFolder)) {
            QCoreApplication::installTranslator(&s_translator);
            g_language = UI_ENGLISH;
            break;
        }
    }
    return g_language;
}

UiLanguage CurrentUiLanguage()
{
    return g_language;
}

QString Tr(const QString& strText)
{
    // Every entry holds Japanese: a text of ASCII alone (numbers, names) has none.
    if (g_language == UI_JAPANESE || !HasNonAscii(strText))
        return strText;
    QString str = Lookup(strText);
    if (!str.isNull())
        return str;
    if (!strText.contains(QLatin1Char('\n')))
        return strText;
    // Lines without an entry, empty ones included, stay as they are, so the line count never
    // changes.
    QStringList lines = strText.split(QLatin1Char('\n'));
    for (QString& strLine : lines) {
        const QString strEntry = strLine.isEmpty() ? QString() : Lookup(strLine);
        if (!strEntry.isNull())
            strLine = strEntry;
    }
    return lines.join(QLatin1Char('\n'));
}

QString Tr(const char* pszUtf8)
{
    return Tr(QString::fromUtf8(pszUtf8));
}
