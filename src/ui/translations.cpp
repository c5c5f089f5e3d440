// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace brim {
namespace {

// Holds the application's installed translators, one for the program's texts and one for Qt's,
// with the folder for the latter. InstallTranslations drops both, then walks the locale's
// languages until one is English or has a program catalogue. The folder is read only during that
// walk, so it must be set beforehand.
struct Installed {
  std::unique_ptr<QTranslator> program;
  std::unique_ptr<QTranslator> qt;
  QString qtFolder;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

// A null translator is skipped, which is the case on the first install.
void Remove(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

}  // namespace

QLocale SystemInterfaceLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) continue;
    // Only the first non-empty variable counts: LC_ALL empty, LC_MESSAGES=C and LANG=de_DE give
    // the C locale. The match is exact, so "C.UTF-8" counts as a system locale.
    return value == "C" || value == "POSIX" ? QLocale::c() : QLocale::system();
  }
  return QLocale::system();
}

void SetQtTranslationsFolder(const QString& folder) { Current().qtFolder = folder; }

QString InstallTranslations(const QLocale& locale) {
  Installed& current = Current();
  Remove(current.program);
  Remove(current.qt);
  // QTranslator::load(locale, ...) would take the first language with a catalogue, so an English
  // speaker who lists German second would get German: English ends the search here.
  for (const QString& name : locale.uiLanguages()) {
    const QLocale language(name);
    if (language.language() == QLocale::C) continue;
    if (language.language() == QLocale::English) return {};
    auto program = std::make_unique<QTranslator>();
    if (!program->load(language, QStringLiteral("brimvale"), QStringLiteral("_"),
                       QStringLiteral(":/i18n")))
      continue;
    // The application keeps a bare pointer; moving the unique_ptr below leaves the object where it
    // is.
    QCoreApplication::installTranslator(program.get());
    current.program = std::move(program);
    auto qt = std::make_unique<QTranslator>();
    const QString folder = current.qtFolder.isEmpty()
                               ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : current.qtFolder;
    // On failure current.qt stays null, as Remove left it.
    if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(qt.get());
      current.qt = std::move(qt);
    }
    return current.program->language();
  }
  return {};
}

}  // namespace brim
