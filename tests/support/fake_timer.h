// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timer that tests fire by hand, and that can refuse to start like a system out of timers.
#include "shell/timer.h"

#include <QObject>

#include <memory>
#include <stdexcept>
#include <vector>

struct FakeTimer : brim::Timer {
  int interval_ = 0;
  bool enabled_ = false;
  bool refuse = false;  // switching on a stopped timer then throws
  int starts = 0;       // how often a stopped timer was switched on

  void setInterval(int ms) override { interval_ = ms; }
  int interval() const override { return interval_; }
  void setEnabled(bool on) override {
    if (on == enabled_) return;  // a running timer is not restarted
    if (on && refuse) throw std::runtime_error("Not enough timers available");
    if (on) ++starts;
    enabled_ = on;
  }
  bool enabled() const override { return enabled_; }

  // One period has passed.
  void fire() {
    if (enabled_ && OnTimer) OnTimer();
  }
};

// Hands out FakeTimers and remembers them, in the order they were made.
struct FakeTimers {
  std::vector<FakeTimer*> made;
  std::function<std::unique_ptr<brim::Timer>(QObject*)> factory() {
    return [this](QObject*) {
      auto timer = std::make_unique<FakeTimer>();
      made.push_back(timer.get());
      return timer;
    };
  }
};
