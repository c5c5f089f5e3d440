// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_timer.h"

#include <QTimer>

namespace brim {
namespace {

class QtTimer final : public Timer {
 public:
  explicit QtTimer(QObject* parent) : timer_(parent) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (OnTimer) OnTimer();
    });
  }
  void setInterval(int ms) override { timer_.setInterval(ms); }
  int interval() const override { return timer_.interval(); }
  void setEnabled(bool on) override {
    if (on == timer_.isActive()) return;  // re-enabling must not restart the period
    if (on)
      timer_.start();
    else
      timer_.stop();
  }
  bool enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> MakeQtTimer(QObject* parent) { return std::make_unique<QtTimer>(parent); }

}  // namespace brim
