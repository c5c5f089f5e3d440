// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon decodes its pictures as they are asked for; what it hands out must be what an
// icon holding every picture from the start gives: the same pick, scaling and generated modes.
#include "ui/resources.h"

#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon AllPictures() {
  brim::InitResources();
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImageReader reader(QStringLiteral(":/icons/brimvale-%1.png").arg(side), "png");
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

QImage Painted(const QIcon& icon, const QSize& size, QIcon::Mode mode) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  icon.paint(&painter, out.rect(), Qt::AlignCenter, mode);
  return out;
}

TEST(MainIcon, HandsOutWhatTheIconWithEveryPictureWould) {
  const QIcon lazy = brim::MainIcon();
  const QIcon full = AllPictures();
  EXPECT_FALSE(lazy.isNull());
  EXPECT_EQ(lazy.availableSizes(), full.availableSizes());
  EXPECT_EQ(lazy.availableSizes(QIcon::Disabled), full.availableSizes(QIcon::Disabled));
  const QSize sizes[] = {{8, 8},   {16, 16},   {22, 22},   {24, 24},   {31, 31}, {32, 32}, {40, 40},
                         {64, 64}, {100, 100}, {256, 256}, {300, 300}, {22, 16}, {16, 40}};
  for (const QSize& size : sizes) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " mode " << mode);
      EXPECT_EQ(lazy.actualSize(size, mode), full.actualSize(size, mode));
      EXPECT_EQ(lazy.pixmap(size, mode).toImage(), full.pixmap(size, mode).toImage());
      EXPECT_EQ(Painted(lazy, size, mode), Painted(full, size, mode));
    }
  }
}

// Panels draw tray icons at these sizes: each gets its own drawn picture, not a resampled one.
TEST(MainIcon, PanelSizesGetTheirDrawnPicture) {
  const QIcon icon = brim::MainIcon();
  for (int side : {16, 22, 24, 32}) {
    SCOPED_TRACE(side);
    const QImage drawn = QImage(QStringLiteral(":/icons/brimvale-%1.png").arg(side))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(icon.pixmap(QSize(side, side))
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn);
  }
}

}  // namespace
