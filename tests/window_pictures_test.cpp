// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the options window, the About box, the question and the progress window in the
// user's language (the system locale's, as the program loads it) and under a chosen palette,
// for a person to look at. Runs only when BRIMVALE_PICTURES names a folder;
// tests/e2e/window_pictures.sh runs it under a private X server for each language and theme.
//   BRIMVALE_PICTURES_THEME: light (the style's own palette), dark, contrast (high contrast)
#include "dialogs/empty_dialogs.h"
#include "support/shown_options.h"
#include "ui/about_f.h"
#include "ui/brimvale_f.h"
#include "ui/readable_style.h"
#include "ui/translations.h"
#include "ui/window_helpers.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProgressDialog>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

// A dark theme that sets no link colour of its own (Qt's default blue stays), and a
// high-contrast one in the manner of the usual black themes.
QPalette Theme(const QString& name) {
  QPalette p = QApplication::style()->standardPalette();
  if (name == QLatin1String("dark")) {
    const QColor window(0x2e, 0x2f, 0x30), base(0x1b, 0x1c, 0x1d), text(0xee, 0xee, 0xee);
    for (auto role : {QPalette::Window, QPalette::Button}) p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(role, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(0x4a, 0x4b, 0x4c));
    p.setColor(QPalette::Midlight, QColor(0x3c, 0x3d, 0x3e));
    p.setColor(QPalette::Mid, QColor(0x25, 0x26, 0x27));
    p.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1a));
    p.setColor(QPalette::Shadow, Qt::black);
  } else if (name == QLatin1String("contrast")) {
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
      p.setColor(role, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(role, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(QPalette::Disabled, role, QColor(0x00, 0xff, 0x00));
    p.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(0xff, 0xff, 0x00));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, Qt::white);
    p.setColor(QPalette::Mid, Qt::white);
    p.setColor(QPalette::Dark, Qt::white);
    p.setColor(QPalette::Shadow, Qt::white);
  }
  return p;
}

bool Save(QWidget* w, const QDir& dir, const char* name) {
  const QString file = dir.filePath(QString::fromLatin1(name));
  std::cout << "picture: " << file.toStdString() << " (" << w->width() << "x" << w->height()
            << ")\n";
  return w->grab().save(file, "PNG");
}

TEST(WindowPictures, SavesEachWindow) {
  const QString folder = qEnvironmentVariable("BRIMVALE_PICTURES");
  if (folder.isEmpty()) GTEST_SKIP() << "BRIMVALE_PICTURES not set";
  const QDir dir(folder);
  ASSERT_TRUE(dir.exists());
  std::cout << "language: " << brim::InstallTranslations().toStdString() << "\n";
  brim::InstallReadableStyle();  // as the program does
  QApplication::setPalette(Theme(qEnvironmentVariable("BRIMVALE_PICTURES_THEME")));

  ShownOptions shown(ShownOptions::Options::Sample);
  TfrmBrimvale& form = shown.form;
  FakeShell& shell = shown.shell;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QCoreApplication::sendPostedEvents();  // pending layouts land; the grab paints at once
  EXPECT_TRUE(Save(&form, dir, "options.png"));

  {
    TAboutBox box(nullptr, shell);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::sendPostedEvents();  // pending layouts land; the grab paints at once
    EXPECT_TRUE(Save(&box, dir, "about.png"));
    const QColor link =
        box.findChild<QLabel*>(QStringLiteral("lblWebsite"))->palette().color(QPalette::WindowText);
    const double contrast = brim::ContrastRatio(link, box.palette().color(QPalette::Window));
    std::cout << "link colour " << link.name().toStdString() << ", contrast " << contrast << ":1\n";
    EXPECT_GE(contrast, 4.5);
  }

  // Pictured and answered as soon as it is up.
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, qApp, [&] {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (question == nullptr || !question->isVisible()) return;
    look.stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Save(question, dir, "question.png"));
    question->button(QMessageBox::No)->click();
  });
  look.start();
  EXPECT_FALSE(brim::AskEmptyTrash(&form, 3));

  {
    brim::EmptyProgressWindow progress(
        &form, 40, [] {}, 0);
    progress.setDone(12);
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(brim::kEmptyProgressName)) window = w;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::sendPostedEvents();  // pending layouts land; the grab paints at once
    EXPECT_TRUE(Save(window, dir, "progress.png"));
  }
}

}  // namespace
