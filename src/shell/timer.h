// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window timer as the handlers see it: an interval, an enabled switch and a tick handler.
// The program's implementation is in platform/qt_timer.h; tests use a fake they fire by hand.
#include <functional>

namespace brim {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
  // Switching a stopped timer on may fail with a std::runtime_error ("Not enough timers
  // available"); switching a running one on changes nothing, its period is not restarted.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  std::function<void()> OnTimer;
};

}  // namespace brim
