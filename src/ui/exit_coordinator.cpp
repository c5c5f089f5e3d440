// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exit_coordinator.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace brim {
namespace {

// How often a pending Exit looks again whether the runs it ended have returned.
constexpr int kExitRetryMs = 50;

// Calls back whenever a window (a box, the trash's progress window) is shown in the program.
class WindowShowWatch : public QObject {
 public:
  WindowShowWatch(QObject* parent, std::function<void()> shown)
      : QObject(parent), shown_(std::move(shown)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};

}  // namespace

ExitCoordinator::ExitCoordinator(QObject* context, std::function<void()> finish,
                                 std::function<bool()> cancelWork)
    : context_(context), finish_(std::move(finish)), cancelWork_(std::move(cancelWork)) {}

ExitCoordinator::~ExitCoordinator() = default;  // the watch is the context's child

void ExitCoordinator::Exit() {
  if (EndNestedRuns()) {
    if (running_ > 0) {
      // Resumed by an event: the last running handler's return, or a window it opens meanwhile
      // (which the resumed Exit then ends).
      if (!watch_) {
        watch_ = new WindowShowWatch(context_, [this] { Queue(); });
        QApplication::instance()->installEventFilter(watch_);
      }
      return;
    }
    // A box outside every handler: looked at again shortly.
    QTimer::singleShot(kExitRetryMs, context_, [this] { RunHandler([this] { Exit(); }); });
    return;
  }
  finish_();
}

void ExitCoordinator::Resume() {
  if (watch_ && running_ == 0) Queue();
}

void ExitCoordinator::Queue() {
  QMetaObject::invokeMethod(
      context_,
      [this] {
        if (!watch_) return;  // an earlier call has run Exit already
        delete watch_;
        watch_ = nullptr;
        RunHandler([this] { Exit(); });
      },
      Qt::QueuedConnection);
}

bool ExitCoordinator::EndNestedRuns() {
  bool found = false;
  // Innermost first: each answer ends that box's loop once control is back in it. The bound
  // only guards against a box that will not go.
  for (int i = 0; i < 16; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    found = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->escapeButton())
      box->escapeButton()->click();  // No to the trash question
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  // The shell's work (the trash's deletion) stops after the current step.
  if (cancelWork_ && cancelWork_()) found = true;
  return found || running_ > 0;
}

}  // namespace brim
