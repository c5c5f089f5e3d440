#pragma once
// Small helpers the program's own windows share.
#include <QFont>
#include <QStringList>

class QScreen;
class QWidget;

namespace brim {

// The windows are laid out for 8-point MS Sans Serif; where that face is missing the first of
// `fallbacks` that exists stands in, at the same size.
QFont FormFont(const QStringList& fallbacks);

// Moves `window` so that its centre is the centre of the screen's free area (nothing without a
// screen). Its size must be final.
void CentreOnScreen(QWidget& window, const QScreen* screen);

}  // namespace brim
