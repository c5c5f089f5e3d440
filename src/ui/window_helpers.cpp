// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_helpers.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brim {

QFont FormFont(const QStringList& fallbacks) {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + fallbacks);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

void CentreOnScreen(QWidget& window, const QScreen* screen) {
  if (!screen) return;
  // The client area is what is centred, whatever frame the window manager puts round it:
  // setGeometry places the client area, where move() would put the frame's corner.
  const QSize size = window.size();
  window.setGeometry(QRect(
      screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2), size));
}

namespace {

double Luminance(const QColor& colour) {
  const auto channel = [](float c) {
    return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
         0.0722 * channel(rgb.blueF());
}

constexpr double kReadableContrast = 4.5;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableLinkColour(const QPalette& palette) {
  const QColor background = palette.color(QPalette::Window);
  QColor link = palette.color(QPalette::Link);
  if (ContrastRatio(link, background) >= kReadableContrast) return link;
  // Towards white on a dark background, towards black on a light one, keeping the hue.
  const bool dark = Luminance(background) < 0.18;
  float h = 0, s = 0, l = 0, a = 0;
  link.toHsl().getHslF(&h, &s, &l, &a);
  for (int step = 0; step < 20; ++step) {
    l = std::clamp(l + (dark ? 0.05f : -0.05f), 0.0f, 1.0f);
    const QColor candidate = QColor::fromHslF(h, s, l, a);
    if (ContrastRatio(candidate, background) >= kReadableContrast) return candidate.toRgb();
  }
  return palette.color(QPalette::WindowText);
}

}  // namespace brim
