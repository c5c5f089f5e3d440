#include "platform/message_box.h"

#include "app/handler.h"

#include <QMessageBox>
#include <QPushButton>

namespace brim {
namespace {

bool gReportShowing = false;

PlainMessage& CurrentPlainMessage() {
  static PlainMessage show = PlainMessageBox;
  return show;
}

// QMessageBox wraps a text wider than about half the screen on its own.
// Parentless and modal for the application: the options window may be hidden or going away
// while the box is up, and every other window of the program must wait for it.
void RunBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box;
  box.setIcon(icon);
  box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

bool ShowErrorReport(const QString& message) {
  if (gReportShowing) return false;
  gReportShowing = true;
  struct Reset {
    ~Reset() { gReportShowing = false; }
  } reset;
  RunBox(QMessageBox::Critical, message + u'.');
  return true;
}

void InstallDefaultErrorReport() {
  SetErrorReport([](const QString& message) { ShowErrorReport(message); });
}

void PlainMessageBox(const QString& text) { RunBox(QMessageBox::NoIcon, text); }

PlainMessage SetPlainMessage(PlainMessage show) {
  PlainMessage previous = std::move(CurrentPlainMessage());
  CurrentPlainMessage() = show ? std::move(show) : PlainMessage(PlainMessageBox);
  return previous;
}

void ShowPlainMessage(const QString& text) {
  // Copy first: the box runs a nested loop in which a handler may replace it.
  PlainMessage show = CurrentPlainMessage();
  show(text);
}

}  // namespace brim
