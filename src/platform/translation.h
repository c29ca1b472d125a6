// The language of the user interface. Japanese is the program's own: every
// text in the source is Japanese and shown as it is. English comes from
// Qt's translation system (translations/kvpc_en.ts, built into kvpc_en.qm),
// looked up at the points where a text reaches the user: message boxes,
// status texts, menus, dialog controls, drawn text, window titles and the
// command line's messages. Texts built with .arg() or by concatenation
// translate their template before they are composed.
//
// Stored files (data set headers, text export) never pass through Tr(): they
// stay the same in every language.
#pragma once

#include <QString>

enum UiLanguage {
    UI_JAPANESE = 0,
    UI_ENGLISH = 1,
};

// KVPC_LANG=ja|en forces a language. Otherwise the first of LC_ALL,
// LC_MESSAGES and LANG that is set decides: "ja…", "C", "C.…", "POSIX" (or
// none set) is Japanese, any other language English.
UiLanguage ChooseUiLanguage();

// Loads kvpc_en.qm when ChooseUiLanguage() says English, from the first of
// $KVPC_TRANSLATIONS_DIR, <program folder>/translations,
// <program folder>/../share/kvpc/translations and
// <program folder>/../../share/kvpc/translations that has it (needs the
// application object). Returns the language in effect: Japanese when no
// translation was found.
UiLanguage InstallTranslation();

// The language InstallTranslation() put in effect.
UiLanguage CurrentUiLanguage();

// The text in the language in effect: the whole text's entry, else (for a
// text of several lines) each line's entry, else the text as it is.
QString Tr(const QString& strText);
QString Tr(const char* pszUtf8);
