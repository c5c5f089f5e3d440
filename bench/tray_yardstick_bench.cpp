// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time and idle memory: the smallest Qt program that shows at idle
// what brimvale shows, a hidden main window and a tray icon with a two-item context menu, and
// nothing else. It links Qt only. bench/idle_yardstick.sh measures it beside brimvale.
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Yardstick"));

  QMenu menu;
  menu.addAction(QStringLiteral("Options"), &window, &QWidget::show);
  menu.addAction(QStringLiteral("Exit"), &app, &QCoreApplication::quit);

  // A picture drawn here rather than read from a file, so no image reader is involved.
  QPixmap picture(32, 32);
  picture.fill(QColor(0x2e, 0x7d, 0x32));
  QSystemTrayIcon tray{QIcon(picture)};
  tray.setToolTip(QStringLiteral("Yardstick"));
  tray.setContextMenu(&menu);
  tray.show();
  return app.exec();
}
