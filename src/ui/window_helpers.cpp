#include "ui/window_helpers.h"

#include <QScreen>
#include <QWidget>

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

}  // namespace brim
