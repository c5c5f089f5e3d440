// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's style with one repair: Fusion draws a check box's edge a shade darker than the
// window, which on a black high-contrast palette is no edge at all, so an unticked box does not
// show. There the edge is drawn in the text colour. Other styles draw as they always do.
#include <QProxyStyle>

namespace brim {

class ReadableStyle : public QProxyStyle {
 public:
  // Wraps `base` (owned), or a fresh copy of the application's current style.
  explicit ReadableStyle(QStyle* base = nullptr);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Makes the application's style a ReadableStyle around the style it has now.
void InstallReadableStyle();

}  // namespace brim
