// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/message_box.h"

#include "activation/activation.h"

#include "base/handler.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace brim {
namespace {

bool gReportShowing = false;

PlainMessage& CurrentPlainMessage() {
  static PlainMessage show = PlainMessageBox;
  return show;
}

// Centred on the screen even when it has an owner (a dialog would centre on its owner). The size
// is only known once QMessageBox has laid itself out in its own showEvent.
class CentredBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (QScreen* screen = this->screen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Ask for the keyboard outright: a window manager does not always give it to a new
    // transient window, and then Enter and Escape would reach nothing until a click.
    activateWindow();
  }
};

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

// QMessageBox wraps a text wider than about half the screen on its own.
// Modal to the owner, not to the application: an application-modal box would also block the
// tray icon's own window, and with it the tray menu's Exit.
void RunBox(QMessageBox::Icon icon, const QString& text) {
  QWidget* owner = Owner();
  auto* box = new CentredBox(owner);
  box->setIcon(icon);
  box->setWindowTitle(QString::fromLatin1(kApplicationTitle));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  QPushButton* ok =
      box->addButton(QCoreApplication::translate("MessageBox", "OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  RunModalBox(box);
}

}  // namespace

int RunModalBox(QMessageBox* box) {
  QPointer<QMessageBox> guard(box);
  QPointer<QWidget> owner = box->parentWidget();
  // A box that a later start's command shows takes that start's token: on Wayland nothing else
  // brings it in front.
  QTimer::singleShot(0, box, [box] {
    const QByteArray token = TakePendingActivation();
    if (token.isEmpty()) return;
    ActivateWithToken(box->windowHandle(), token);
    CompleteStartup(token);
  });
  const int answer = box->exec();
  if (!guard) return QMessageBox::NoButton;
  delete box;
  // The keyboard goes back to the window the box came from; a minimised one stays minimised
  // (activating it would bring it back).
  if (owner && owner->isVisible() && !owner->isMinimized()) {
    owner->raise();
    owner->activateWindow();
  }
  return answer;
}

bool ShowErrorReport(const QString& message) {
  if (gReportShowing) return false;
  gReportShowing = true;
  struct Reset {
    ~Reset() { gReportShowing = false; }
  } reset;
  // The texts the program's own errors carry are marked in the "ErrorReport" context; any other
  // (a library's) is shown as it came.
  RunBox(QMessageBox::Critical,
         QCoreApplication::translate("ErrorReport", message.toUtf8().constData()) + u'.');
  return true;
}

void InstallDefaultErrorReport() {
  SetErrorReport([](const QString& message) { ShowErrorReport(message); });
}

void SetMessageOwner(QWidget* owner) { Owner() = owner; }

ScopedMessageOwner::ScopedMessageOwner(QWidget* owner) : previous_(Owner()) { Owner() = owner; }
ScopedMessageOwner::~ScopedMessageOwner() { Owner() = previous_; }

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
