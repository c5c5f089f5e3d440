// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/readable_style.h"

#include "ui/window_helpers.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace brim {

ReadableStyle::ReadableStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QApplication::style()->name())) {}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element != PE_IndicatorCheckBox ||
      baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    return;
  // Fusion's edge: the window colour darkened by 140 % (then lightened by 10 %), drawn between
  // the window and the box's base colour. Where it stands out from neither, it is redrawn.
  const QPalette& palette = option->palette;
  const QColor edge = palette.color(QPalette::Window).darker(140).lighter(110);
  if (ContrastRatio(edge, palette.color(QPalette::Window)) >= 1.5 ||
      ContrastRatio(edge, palette.color(QPalette::Base)) >= 1.5)
    return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(palette.color(QPalette::WindowText), 1));
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

void InstallReadableStyle() { QApplication::setStyle(new ReadableStyle); }

}  // namespace brim
