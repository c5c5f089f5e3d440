// SPDX-License-Identifier: GPL-3.0-or-later
// Themes: the About box's links in the palette's link colour, lifted where it would not stand out
// from a dark window, and the check boxes' edges visible under a black high-contrast palette.
#include "support/fake_shell.h"
#include "ui/about_f.h"
#include "ui/readable_style.h"
#include "ui/window_helpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

namespace {

struct LinkCase {
  const char* name;
  QColor window, link;
  bool keptAsIs;  // readable already: the theme's own colour is drawn
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkColour : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkColour, ReadableAndTheThemesOwnWhereItIs) {
  const LinkCase& c = GetParam();
  QPalette palette;
  palette.setColor(QPalette::Window, c.window);
  palette.setColor(QPalette::WindowText, c.window.lightness() < 128 ? Qt::white : Qt::black);
  palette.setColor(QPalette::Link, c.link);
  const QColor shown = brim::ReadableLinkColour(palette);
  EXPECT_GE(brim::ContrastRatio(shown, c.window), 4.5) << shown.name().toStdString();
  EXPECT_EQ(shown == c.link, c.keptAsIs) << shown.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Themes, LinkColour,
    ::testing::Values(
        LinkCase{"LightDefault", QColor(0xef, 0xef, 0xef), Qt::blue, true},
        LinkCase{"DarkWithQtsBlue", QColor(0x2e, 0x2f, 0x30), Qt::blue, false},
        LinkCase{"DarkWithItsOwn", QColor(0x2e, 0x2f, 0x30), QColor(0x6c, 0xb4, 0xff), true},
        LinkCase{"BlackWithBlue", Qt::black, Qt::blue, false},
        LinkCase{"BlackWithYellow", Qt::black, Qt::yellow, true},
        LinkCase{"WhiteWithPaleLink", Qt::white, QColor(0x99, 0xcc, 0xff), false},
        LinkCase{"GreyWithGrey", QColor(0x80, 0x80, 0x80), QColor(0x88, 0x88, 0x88), false}),
    [](const auto& info) { return std::string(info.param.name); });

QPalette Dark() {
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Window, QColor(0x2e, 0x2f, 0x30));
  p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  return p;
}

// Opened under one theme, switched to another while open: the links follow.
TEST(AboutBoxLinks, FollowThePaletteWhileOpen) {
  FakeShell shell;
  TAboutBox box(nullptr, shell);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  auto* link = box.findChild<QLabel*>(QStringLiteral("lblWebsite"));
  const auto contrast = [&] {
    return brim::ContrastRatio(link->palette().color(QPalette::WindowText),
                               box.palette().color(QPalette::Window));
  };
  EXPECT_EQ(link->palette().color(QPalette::WindowText), box.palette().color(QPalette::Link));
  box.setPalette(Dark());
  EXPECT_GE(contrast(), 4.5);
  EXPECT_TRUE(link->font().underline());
  box.setPalette(QApplication::style()->standardPalette());
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// An unticked box under Fusion on black: its edge is drawn, in the text colour.
TEST(ReadableStyle, UntickedBoxShowsOnBlack) {
  // Two of them: the repaired one's base draws through the repair.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  ASSERT_NE(fusion, nullptr);
  brim::ReadableStyle style(QStyleFactory::create(QStringLiteral("fusion")));
  QPalette black;
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
    black.setColor(role, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text}) black.setColor(role, Qt::white);
  const auto edgePixels = [&](QStyle* drawing) {
    QCheckBox box(QStringLiteral("No Sound"));
    box.setStyle(drawing);
    box.setPalette(black);
    box.resize(box.sizeHint());
    const QImage picture = box.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = drawing->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    int lit = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
      for (int x = indicator.left(); x <= indicator.right(); ++x)
        if (qGray(picture.pixel(x, y)) > 128) ++lit;
    return lit;
  };
  EXPECT_EQ(edgePixels(fusion.get()), 0) << "Fusion itself now draws the edge: the repair can go";
  EXPECT_GE(edgePixels(&style), 4 * (13 - 1));
}

}  // namespace
