// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time and idle memory: a bare Qt Widgets program that creates one
// hidden main window and runs its event loop, nothing else. bench/startup.sh measures it beside
// brimvale.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare"));
  return app.exec();
}
