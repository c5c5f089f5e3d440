// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title bar the options window draws itself where the compositor draws none and Qt's own
// would offer buttons the window cannot use (GNOME on Wayland: Qt's has minimise and maximise
// on a fixed-size window). Icon, title, minimise where asked, close; it moves the window.
#include <QWidget>

class QLabel;
class QToolButton;

class TTitleBar : public QWidget {
 public:
  explicit TTitleBar(QWidget* window);

  static constexpr int kHeight = 30;

  void setMinimiseButton(bool shown);
  QToolButton* minimiseButton() const { return minimise_; }
  QToolButton* closeButton() const { return close_; }
  void updateTitle();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* icon_;
  QLabel* title_;
  QToolButton* minimise_;
  QToolButton* close_;
};
