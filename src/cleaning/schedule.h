// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The minute schedule: a one-minute timer and a counter that run the selected clean once the
// chosen number of minutes has passed.
#include "shell/timer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace brim {

class MinuteSchedule {
 public:
  static constexpr int kInterval = 60000;

  // Takes the window's `tmrDocs`: sets its interval and tick handler and switches it on, so the
  // first minute counts from the window's creation. `emptySelected` is the clean to run.
  MinuteSchedule(std::unique_ptr<Timer> timer, std::function<void()> emptySelected);

  // on: remember `text` as the period, restart the count at 1 and make sure the timer runs
  // (may throw when the system refuses a timer; the period and count are set by then).
  // off: stop the timer; period and count stay.
  void ArmSchedule(bool on, const QString& text);

  // One tick. Throws "Invalid variant operation" before the first arming and "Invalid variant
  // type conversion" when the period text is not a number; the count is then left alone.
  void tmrDocsTimer();

  Timer& tmrDocs() { return *timer_; }
  const std::optional<QString>& ScheduleMinutes() const { return minutes_; }
  uint8_t MinuteCount = 1;

 private:
  std::unique_ptr<Timer> timer_;
  std::function<void()> emptySelected_;
  std::optional<QString> minutes_;  // no value until the first arming
};

}  // namespace brim
