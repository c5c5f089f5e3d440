// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

// Lays out a strip of icon, bold title and two buttons as a child of the given window, and copies
// the window's title and icon once at the end. Nothing here listens for later changes, so
// updateTitle must be called again when either changes. The buttons act on the window directly,
// while a left press on the bar starts a system move. The window must not be null, since
// updateTitle reads it back as the parent.
TTitleBar::TTitleBar(QWidget* window)
    : QWidget(window),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      minimise_(new QToolButton(this)),
      close_(new QToolButton(this)) {
  setObjectName(QStringLiteral("TitleBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 3, 6, 3);
  row->setSpacing(4);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setAlignment(Qt::AlignCenter);
  minimise_->setObjectName(QStringLiteral("TitleBarMinimise"));
  close_->setObjectName(QStringLiteral("TitleBarClose"));
  minimise_->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  minimise_->setToolTip(tr("Minimise"));
  close_->setToolTip(tr("Close"));
  for (QToolButton* button : {minimise_, close_}) {
    button->setAutoRaise(true);
    // Without focus, clicking a button leaves the keyboard with the window's current control.
    button->setFocusPolicy(Qt::NoFocus);
    // 30 - 6 = 24 pixels, which with the 3-pixel margins above and below fills kHeight exactly.
    button->setFixedSize(kHeight - 6, kHeight - 6);
  }
  row->addWidget(icon_);
  // The stretch of 1 gives the title the spare width and keeps the buttons at the far edge.
  row->addWidget(title_, 1);
  row->addWidget(minimise_);
  row->addWidget(close_);
  connect(minimise_, &QToolButton::clicked, this, [window] { window->showMinimized(); });
  // What the compositor's close box would do: the window's own close query decides.
  connect(close_, &QToolButton::clicked, this, [window] { window->close(); });
  updateTitle();
}

void TTitleBar::setMinimiseButton(bool shown) { minimise_->setVisible(shown); }

void TTitleBar::updateTitle() {
  QWidget* window = parentWidget();
  title_->setText(window->windowTitle());
  icon_->setPixmap(window->windowIcon().pixmap(16, 16));
}

void TTitleBar::mousePressEvent(QMouseEvent* event) {
  // The compositor moves the window: a Wayland client cannot place itself.
  if (event->button() == Qt::LeftButton && window()->windowHandle() &&
      window()->windowHandle()->startSystemMove()) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window).darker(108));
  painter.setPen(palette().color(QPalette::Mid));
  // QRect's bottom is its last pixel row, so the line falls inside the bar.
  painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
