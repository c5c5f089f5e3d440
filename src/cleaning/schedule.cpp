// SPDX-License-Identifier: GPL-3.0-or-later
#include "cleaning/schedule.h"

#include "base/handler.h"
#include "cleaning/variant_number.h"

#include <stdexcept>

namespace brim {

MinuteSchedule::MinuteSchedule(std::unique_ptr<Timer> timer, std::function<void()> emptySelected)
    : timer_(std::move(timer)), emptySelected_(std::move(emptySelected)) {
  timer_->setInterval(kInterval);
  timer_->OnTimer = [this] { RunHandler([this] { tmrDocsTimer(); }); };
  RunHandler([this] { timer_->setEnabled(true); });
}

void MinuteSchedule::ArmSchedule(bool on, const QString& text) {
  if (!on) {
    timer_->setEnabled(false);
    return;
  }
  minutes_ = text;
  MinuteCount = 1;
  timer_->setEnabled(true);
}

void MinuteSchedule::tmrDocsTimer() {
  if (!minutes_)
    throw std::runtime_error(QT_TRANSLATE_NOOP("ErrorReport", "Invalid variant operation"));
  // Both comparisons are numeric; a period that is negative, fractional or above 255 simply
  // never equals the counter.
  const double minutes = VariantToDouble(*minutes_);
  if (minutes == 1.0) {
    emptySelected_();
    return;
  }
  if (double(MinuteCount) == minutes) {
    // "Every N minutes" means every N ticks: the next period counts from the start again.
    // Reset before the clean, so a tick delivered while the clean waits in the shell's own
    // window (or a clean that fails) does not clean again on the very next minute.
    MinuteCount = 1;
    emptySelected_();
    return;
  }
  ++MinuteCount;  // wraps from 255 to 0
}

}  // namespace brim
