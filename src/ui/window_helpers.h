#pragma once
// Small helpers the program's own windows share.
#include <QCheckBox>
#include <QFont>
#include <QStringList>

class QScreen;
class QWidget;

namespace brim {

// The windows are laid out for 8-point MS Sans Serif; where that face is missing the first of
// `fallbacks` that exists stands in, at the same size.
QFont FormFont(const QStringList& fallbacks);

// Moves `window` so that the centre of its client area is the centre of the screen's free area
// (nothing without a screen). Its size must be final.
void CentreOnScreen(QWidget& window, const QScreen* screen);

}  // namespace brim

// A check box that takes a click anywhere in its laid-out rectangle, not only on its box and
// caption. The forms use it in place of QCheckBox.
class TCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
