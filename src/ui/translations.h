// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's catalogue and Qt's own (the standard buttons' Yes, No, Cancel) for the user's
// language. English is the source language: it needs no catalogue.
#include <QLocale>
#include <QString>

namespace brim {

// The system locale, or the C locale where the messages' locale (LC_ALL, else LC_MESSAGES, else
// LANG) is plain C or POSIX: as with gettext, LANGUAGE is then not read, so a script's LC_ALL=C
// gets the English texts it parses.
QLocale SystemInterfaceLocale();

// Installs the catalogues for the first of the locale's interface languages (LANGUAGE, then
// LC_ALL, LC_MESSAGES or LANG for the system locale) that is English or has a catalogue of the
// program's, replacing those installed before. Qt's catalogue is loaded for that language where
// it is installed; without it Qt's own texts stay English. Returns the language loaded
// ("de", "pt_BR"), empty for English.
QString InstallTranslations(const QLocale& locale = SystemInterfaceLocale());

// Where Qt's own catalogues are looked for (tests point it elsewhere; empty: Qt's folder).
void SetQtTranslationsFolder(const QString& folder);

}  // namespace brim
