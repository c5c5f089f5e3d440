// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the program's own windows share.
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QStringList>

class QPalette;
class QScreen;
class QWidget;

namespace brim {

// The windows are laid out for 8-point MS Sans Serif; where that face is missing the first of
// `fallbacks` that exists stands in, at the same size.
QFont FormFont(const QStringList& fallbacks);

// Moves `window` so that the centre of its client area is the centre of the screen's free area
// (nothing without a screen). Its size must be final.
void CentreOnScreen(QWidget& window, const QScreen* screen);

// The palette's link colour, made lighter or darker where it would stand out too little from
// the window's background (contrast under 4.5:1, as a dark palette with the default blue link
// gives): links stay readable under light, dark and high-contrast themes alike.
QColor ReadableLinkColour(const QPalette& palette);

// The contrast of two colours by their relative luminance, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace brim

// A check box that takes a click anywhere in its laid-out rectangle, not only on its box and
// caption. The forms use it in place of QCheckBox.
class TCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
