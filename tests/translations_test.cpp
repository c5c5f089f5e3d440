// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped catalogues: each loads for its locale with Qt's own, the program stays English
// without them, and in each language every text of the fixed layouts fits its control and every
// window's access keys differ. Measured with the fonts the tests draw with.
#include "ui/translations.h"
#include "app/command_outcome.h"
#include "cleaning/variant_number.h"
#include "dialogs/empty_dialogs.h"
#include "dialogs/message_box.h"
#include "support/fake_shell.h"
#include "support/fake_timer.h"
#include "support/memory_registry.h"
#include "support/shown_options.h"
#include "ui/about_f.h"
#include "ui/brimvale_f.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <iostream>
#include <map>
#include <set>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

struct Language {
  const char* code;          // the catalogue's name: brimvale_<code>.qm
  const char* recyclingBin;  // "Empty Recycling Bin" in it
  QFontDatabase::WritingSystem script;
};

const Language kLanguages[] = {
    {"de", "Papierkorb leeren", QFontDatabase::Latin},
    {"fr", "Vider la corbeille", QFontDatabase::Latin},
    {"es", "Vaciar la papelera", QFontDatabase::Latin},
    {"it", "Svuota cestino", QFontDatabase::Latin},
    {"pt_BR", "Esvaziar lixeira", QFontDatabase::Latin},
    {"pl", "Opróżnij kosz", QFontDatabase::Latin},
    {"ru", "Очистить корзину", QFontDatabase::Cyrillic},
    {"nl", "Prullenbak legen", QFontDatabase::Latin},
    {"ja", "ゴミ箱を空にする", QFontDatabase::Japanese},
    {"zh_CN", "清空回收站", QFontDatabase::SimplifiedChinese},
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

// Leaves the program English for the next test, whatever this one loaded.
struct EnglishAfter {
  ~EnglishAfter() {
    brim::SetQtTranslationsFolder({});
    (void)brim::InstallTranslations(QLocale(QLocale::English));
  }
};

QString Tr(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

// The access key of a text: the letter after a single '&' (lower case), or none.
QChar AccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

QString Plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

class TranslatedLayout : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    if (QFontDatabase::families(GetParam().script).isEmpty())
      GTEST_SKIP() << "no font for " << GetParam().code << "'s script here";
    ASSERT_EQ(brim::InstallTranslations(QLocale(QString::fromLatin1(GetParam().code))),
              QString::fromLatin1(GetParam().code));
  }

  // The room a text control needs: its own position with the width its text asks for.
  static QRect Needed(QWidget* w) {
    QRect r = w->geometry();
    if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w))
      r.setWidth(std::max(w->sizeHint().width(), 1));
    return r;
  }

  // Every leaf control inside its parent (within the group boxes' frames), no two of them
  // overlapping, group titles and button texts within their controls.
  static void ExpectFits(QWidget* window, const char* lang) {
    std::vector<std::pair<QWidget*, QRect>> leaves;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window)) continue;
      if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title().isEmpty()) continue;
        const int title = group->fontMetrics().horizontalAdvance(group->title());
        EXPECT_LE(title + 16, group->width()) << lang << ": " << Name(w) << " title";
        continue;
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int text = button->fontMetrics().horizontalAdvance(Plain(button->text()));
        // Two pixels clear of the bevel on each side, as the English texts are.
        EXPECT_LE(text + 4, contents.width())
            << lang << ": " << Name(w) << " \"" << button->text().toStdString() << "\"";
      }
      const bool leaf = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                        w->objectName() == QLatin1String("SpinEdit1");
      if (!leaf || w->parentWidget()->objectName() == QLatin1String("SpinEdit1")) continue;
      const QRect needed = Needed(w);
      QWidget* parent = w->parentWidget();
      const QRect room =
          qobject_cast<QGroupBox*>(parent) ? parent->rect().adjusted(1, 1, -1, -1) : parent->rect();
      EXPECT_TRUE(room.contains(needed))
          << lang << ": " << Name(w) << " needs " << needed.width() << " px from x " << needed.x()
          << ", its parent is " << room.right() + 1 << " wide";
      // A label keeps a pixel clear on either side: texts that touch read as one. (A check box's
      // size hint has its own room past the text.)
      const int clear = qobject_cast<QLabel*>(w) ? 1 : 0;
      leaves.emplace_back(w, QRect(parent->mapTo(window, needed.topLeft()), needed.size())
                                 .adjusted(-clear, 0, clear, 0));
    }
    for (size_t i = 0; i < leaves.size(); ++i)
      for (size_t j = i + 1; j < leaves.size(); ++j)
        EXPECT_FALSE(leaves[i].second.intersects(leaves[j].second))
            << lang << ": " << Name(leaves[i].first) << " runs into " << Name(leaves[j].first);
  }

  static void ExpectUniqueKeys(const QStringList& texts, const std::string& where) {
    std::map<QChar, QString> seen;
    for (const QString& text : texts) {
      const QChar key = AccessKey(text);
      if (key.isNull()) continue;
      const auto [it, fresh] = seen.emplace(key, text);
      EXPECT_TRUE(fresh) << where << ": \"" << text.toStdString() << "\" and \""
                         << it->second.toStdString() << "\" share the key";
    }
  }
};

TEST_P(TranslatedLayout, OptionsWindowTextsFitAndKeysDiffer) {
  const EnglishAfter english;
  const char* lang = GetParam().code;
  ShownOptions shown;
  TfrmBrimvale& form = shown.form;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("chkRecycle"))->text(),
            QString::fromUtf8(GetParam().recyclingBin));
  ExpectFits(form.centralWidget(), lang);

  // The window's keys: its menu bar's and its controls'; then each menu's own.
  QStringList window;
  for (QAction* a : form.menuBar()->actions()) window << a->text();
  for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) window << b->text();
  ExpectUniqueKeys(window, std::string(lang) + " options window");
  for (QMenu* menu : form.findChildren<QMenu*>()) {
    QStringList items;
    for (QAction* a : menu->actions()) items << a->text();
    ExpectUniqueKeys(items, std::string(lang) + " menu " + menu->objectName().toStdString());
  }
  QStringList tray;
  for (QAction* a : form.PopupMenu1->actions()) tray << a->text();
  ExpectUniqueKeys(tray, std::string(lang) + " tray menu");
  EXPECT_EQ(tray.filter(QRegularExpression(QStringLiteral("&"))).size(), 5) << lang;
}

TEST_P(TranslatedLayout, AboutBoxTextsFit) {
  const EnglishAfter english;
  FakeShell shell;
  TAboutBox box(nullptr, shell);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_EQ(box.size(), QSize(281, 189));
  ExpectFits(&box, GetParam().code);
  QStringList keys;
  for (QAbstractButton* b : box.findChildren<QAbstractButton*>()) keys << b->text();
  ExpectUniqueKeys(keys, std::string(GetParam().code) + " About box");
}

// The question's and the report's standard buttons come from Qt's own catalogue.
TEST_P(TranslatedLayout, QuestionSpeaksTheLanguageWithQtsButtons) {
  const EnglishAfter english;
  QString text, yes;
  QTimer::singleShot(0, qApp, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    yes = box->button(QMessageBox::Yes)->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(brim::AskEmptyTrash(nullptr, 3));
  EXPECT_FALSE(text.contains(QLatin1String("Are you sure"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u'3')) << text.toStdString();
  EXPECT_NE(yes, QLatin1String("&Yes")) << GetParam().code << ": Qt's catalogue not loaded";
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

// The plural forms follow each language's rules (Russian: 1, 2-4, 5 and up, again by the last
// digit past the teens).
TEST(Translations, PluralFormsFollowTheCount) {
  const EnglishAfter english;
  ASSERT_EQ(brim::InstallTranslations(QLocale(QStringLiteral("ru"))), QStringLiteral("ru"));
  const auto question = [](int64_t n) { return brim::EmptyQuestionText(n).toStdString(); };
  EXPECT_EQ(question(3), "Окончательно удалить все 3 объекта из корзины?");
  EXPECT_EQ(question(5), "Окончательно удалить все 5 объектов из корзины?");
  EXPECT_EQ(question(21), "Окончательно удалить 21 объект из корзины?");
  EXPECT_EQ(question(5000000000), "Окончательно удалить все 5000000000 объектов из корзины?");
}

// The --empty-* commands' lines are read by people: they follow the language and its plural
// forms (Polish: 1, 2-4 and 22-24, the rest).
TEST(Translations, CommandOutcomeSpeaksTheLanguage) {
  const EnglishAfter english;
  ASSERT_EQ(brim::InstallTranslations(QLocale(QStringLiteral("pl"))), QStringLiteral("pl"));
  const auto summary = [](uint64_t items, uint64_t entries) {
    brim::CommandOutcome o;
    o.trash = true;
    o.items = items;
    o.entries = entries;
    return brim::SummaryLine(o).toStdString();
  };
  EXPECT_EQ(summary(1, 1), "Usunięto 1 element z kosza (1 plik lub katalog).");
  EXPECT_EQ(summary(3, 22), "Usunięto 3 elementy z kosza (22 pliki i katalogi).");
  EXPECT_EQ(summary(5, 12), "Usunięto 5 elementów z kosza (12 plików i katalogów).");
  brim::CommandOutcome o;
  o.trash = true;
  o.end = brim::CommandOutcome::End::Declined;
  o.itemsFailed = 2;
  o.problems << QStringLiteral("/t/x: Permission denied");
  EXPECT_EQ(brim::ProblemLines(o),
            (QStringList{QStringLiteral("kosz nie został opróżniony: na pytanie odpowiedziano Nie"),
                         QStringLiteral("nie można usunąć 2 elementów"),
                         QStringLiteral("nie można usunąć /t/x: Permission denied")}));

  ASSERT_EQ(brim::InstallTranslations(QLocale(QStringLiteral("de"))), QStringLiteral("de"));
  o = {};
  o.trash = o.recent = o.recentRan = true;
  o.items = 12;
  o.entries = 15;
  o.recentLists = 2;
  o.recentEntries = 1;
  EXPECT_EQ(brim::SummaryLine(o).toStdString(),
            "12 Objekte aus dem Papierkorb entfernt (15 Dateien und Ordner); 2 Dokumentenverläufe "
            "geleert (1 Eintrag entfernt).");
}

// The program's own error texts are shown translated; a text it does not know, as it came.
TEST(Translations, ErrorReportsSpeakTheLanguage) {
  const EnglishAfter english;
  ASSERT_EQ(brim::InstallTranslations(QLocale(QStringLiteral("de"))), QStringLiteral("de"));
  const auto shown = [](const char* message) {
    QString text;
    QTimer::singleShot(0, qApp, [&text] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text() + u'|' + box->buttons().value(0)->text();
      box->buttons().value(0)->click();
    });
    EXPECT_TRUE(brim::ShowErrorReport(QString::fromLatin1(message)));
    return text.toStdString();
  };
  EXPECT_EQ(shown(brim::kInvalidVariantConversion), "Ungültige Variant-Typumwandlung.|OK");
  EXPECT_EQ(shown("No such file or directory"), "No such file or directory.|OK");
}

// English is the source: no catalogue, and the texts exactly as written.
TEST(Translations, EnglishAndUnknownLanguagesKeepTheSourceTexts) {
  const EnglishAfter english;
  for (const char* name : {"en_US", "en_GB", "C", "xx_YY", "cs_CZ"}) {
    EXPECT_EQ(brim::InstallTranslations(QLocale(QString::fromLatin1(name))), QString()) << name;
    EXPECT_EQ(Tr("TfrmBrimvale", "Empty Recycling Bin"), "Empty Recycling Bin") << name;
    EXPECT_EQ(brim::EmptyQuestionText(2),
              "Are you sure you want to permanently delete all 2 items in the trash?");
  }
}

// Without Qt's catalogues installed the program's own still loads, and Qt's buttons stay
// English.
TEST(Translations, ProgramCatalogueLoadsWithoutQtsOwn) {
  const EnglishAfter english;
  const QTemporaryDir empty;
  brim::SetQtTranslationsFolder(empty.path());
  ASSERT_EQ(brim::InstallTranslations(QLocale(QStringLiteral("de"))), QStringLiteral("de"));
  EXPECT_EQ(Tr("TfrmBrimvale", "Empty Recycling Bin"), "Papierkorb leeren");
  EXPECT_EQ(Tr("QPlatformTheme", "&Yes"), "&Yes");
}

// What the program's start reads: LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG, with no
// generated locale needed. Each case runs this program again with that environment.
struct EnvironmentCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> env;
  const char* expected;  // "Empty Recycling Bin" as then shown
  const char* yes;       // Qt's own Yes
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class SystemLocale : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(SystemLocale, PicksTheUsersLanguage) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(v);
  for (const auto& [name, value] : GetParam().env)
    env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
  env.insert(QStringLiteral("BRIMVALE_PRINT_SYSTEM_TEXTS"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=SystemLocaleChild.Prints")});
  ASSERT_TRUE(child.waitForFinished(30000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_TRUE(
      out.contains(QStringLiteral("text=") + QString::fromUtf8(GetParam().expected) + u'\n'))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("yes=") + QString::fromUtf8(GetParam().yes) + u'\n'))
      << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLocale,
    ::testing::Values(
        EnvironmentCase{"Lang", {{"LANG", "de_DE.UTF-8"}}, "Papierkorb leeren", "&Ja"},
        EnvironmentCase{"LcAllOverLang",
                        {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}},
                        "Vider la corbeille",
                        "&Oui"},
        EnvironmentCase{"LanguageList",
                        {{"LANG", "C.UTF-8"}, {"LANGUAGE", "pt_BR:pt"}},
                        "Esvaziar lixeira",
                        "&Sim"},
        EnvironmentCase{"EnglishFirst",
                        {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}},
                        "Empty Recycling Bin",
                        "&Yes"},
        EnvironmentCase{
            "JapaneseWithoutItsLocale", {{"LANG", "ja_JP.UTF-8"}}, "ゴミ箱を空にする", "はい(&Y)"},
        EnvironmentCase{"C", {{"LANG", "C"}}, "Empty Recycling Bin", "&Yes"},
        // As gettext has it: a script's LC_ALL=C outweighs the user's LANGUAGE list.
        EnvironmentCase{"LcAllCOverLanguage",
                        {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}, {"LC_ALL", "C"}},
                        "Empty Recycling Bin",
                        "&Yes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Run by SystemLocale in a child: the texts the system locale's catalogues give.
TEST(SystemLocaleChild, Prints) {
  if (qEnvironmentVariableIsEmpty("BRIMVALE_PRINT_SYSTEM_TEXTS"))
    GTEST_SKIP() << "run by SystemLocale.PicksTheUsersLanguage";
  const EnglishAfter english;
  (void)brim::InstallTranslations();
  std::cout << "text=" << Tr("TfrmBrimvale", "Empty Recycling Bin").toStdString() << "\n"
            << "yes=" << Tr("QPlatformTheme", "&Yes").toStdString() << "\n";
}

// The catalogues as a translator leaves them: every text translated, its placeholders and its
// single access key kept.
TEST(Catalogues, EveryTextTranslatedWithItsPlaceholdersAndKey) {
  const QDir folder(QStringLiteral(BRIMVALE_TRANSLATIONS_DIR));
  const QStringList files = folder.entryList({QStringLiteral("brimvale_*.ts")});
  ASSERT_EQ(files.size(), qsizetype(std::size(kLanguages)));
  const QRegularExpression placeholder(QStringLiteral("%\\d"));
  const auto placeholders = [&](const QString& text) {
    std::multiset<QString> found;
    for (const auto& m : placeholder.globalMatch(text)) found.insert(m.captured());
    return found;
  };
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    int messages = 0;
    const auto check = [&](const QString& text) {
      ++messages;
      EXPECT_FALSE(text.isEmpty()) << name.toStdString() << ": " << source.toStdString();
      EXPECT_EQ(placeholders(text), placeholders(source))
          << name.toStdString() << ": " << text.toStdString();
      EXPECT_EQ(AccessKey(text).isNull(), AccessKey(source).isNull())
          << name.toStdString() << ": " << text.toStdString();
    };
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("source")) source = xml.readElementText();
      if (xml.name() != QLatin1String("translation")) continue;
      EXPECT_TRUE(xml.attributes().value(QLatin1String("type")).isEmpty())
          << name.toStdString() << ": " << source.toStdString() << " is unfinished";
      // Plain text, or one <numerusform> per plural form.
      QString text;
      bool forms = false;
      while (xml.readNext() != QXmlStreamReader::EndElement ||
             xml.name() != QLatin1String("translation")) {
        if (xml.atEnd()) break;
        if (xml.isCharacters()) text += xml.text();
        if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
          forms = true;
          check(xml.readElementText());
        }
      }
      if (!forms) check(text);
    }
    EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    EXPECT_GT(messages, 0) << name.toStdString();
  }
}

}  // namespace
