/*
 * Builds a font request and positions a window; neither function keeps any state.
 */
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
  // Halves round down: a 281 x 189 window starts 140 left of and 94 above the centre.
  window.move(screen->availableGeometry().center() -
              QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace brim
