// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the options window on whatever display the test runs on and saves a picture of it, for a
// person to compare with the intended layout. Runs only when BRIMVALE_SCREENSHOT names the file
// (tests/e2e/options_screenshot.sh does this under a private X server).
#include "support/shown_options.h"
#include "ui/spin_edit.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QPixmap>
#include <QTest>

#include <iostream>

TEST(OptionsScreenshot, SavesTheShownWindow) {
  const QString file = qEnvironmentVariable("BRIMVALE_SCREENSHOT");
  if (file.isEmpty()) GTEST_SKIP() << "BRIMVALE_SCREENSHOT not set";

  ShownOptions shown(ShownOptions::Options::Sample);
  TfrmBrimvale& form = shown.form;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QCoreApplication::sendPostedEvents();  // pending layouts land; the grab paints at once

  const QFontInfo font(form.font());
  std::cout << "font: " << font.family().toStdString() << " " << font.pointSizeF() << "pt "
            << font.pixelSize() << "px; logical dpi " << form.logicalDpiX() << "; window "
            << form.width() << "x" << form.height() << "; client " << form.centralWidget()->width()
            << "x" << form.centralWidget()->height() << "\n";
  ASSERT_TRUE(form.grab().save(file, "PNG"));
}
