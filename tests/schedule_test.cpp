// SPDX-License-Identifier: GPL-3.0-or-later
// The minute schedule: when the clean runs for a given period text, what a text that is not a
// number does on each tick, and the number conversion behind the comparisons.
#include "cleaning/schedule.h"
#include "base/handler.h"
#include "cleaning/variant_number.h"
#include "support/fake_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace brim;

namespace {

class ScheduleTest : public ::testing::Test {
 protected:
  ScheduleTest() {
    auto timer = std::make_unique<FakeTimer>();
    timer_ = timer.get();
    schedule_ =
        std::make_unique<MinuteSchedule>(std::move(timer), [this] { cleans_.push_back(tick_); });
    previous_ = SetErrorReport([this](const QString& m) { errors_.push_back(m); });
  }
  ~ScheduleTest() override { SetErrorReport(previous_); }

  // Fires `count` ticks; returns the tick numbers (from 1 after arming) on which a clean ran.
  std::vector<int> Run(int count) {
    cleans_.clear();
    // tick_ is the member, not a local, because the clean callback reads it while fire() runs.
    for (tick_ = 1; tick_ <= count; ++tick_) timer_->fire();
    return cleans_;
  }

  FakeTimer* timer_;
  std::unique_ptr<MinuteSchedule> schedule_;
  std::vector<int> cleans_;
  std::vector<QString> errors_;
  int tick_ = 0;
  ErrorReport previous_;
};

TEST_F(ScheduleTest, TimerTicksEveryMinuteFromCreation) {
  EXPECT_EQ(timer_->interval(), 60000);
  EXPECT_TRUE(timer_->enabled());
}

// With no period set yet, the same failure shows in two ways: fired through the timer it reaches
// the error hook once per tick, called directly it is thrown to the caller.
TEST_F(ScheduleTest, TickBeforeAnyArmingIsAnInvalidOperation) {
  EXPECT_TRUE(Run(2).empty());
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[0], "Invalid variant operation");
  EXPECT_THROW(schedule_->tmrDocsTimer(), std::runtime_error);
}

TEST_F(ScheduleTest, ArmingOffStopsTheTimerAndKeepsPeriodAndCount) {
  schedule_->ArmSchedule(true, "5");
  Run(3);
  schedule_->ArmSchedule(false, "7");
  EXPECT_FALSE(timer_->enabled());
  EXPECT_EQ(schedule_->ScheduleMinutes(), QString("5"));
  // Arming sets the count to 1 and each tick without a clean adds one, so three ticks give 4.
  EXPECT_EQ(schedule_->MinuteCount, 4);
  EXPECT_TRUE(Run(10).empty());  // a stopped timer does not tick
}

TEST_F(ScheduleTest, RearmingRestartsTheCountButNotTheRunningTimer) {
  schedule_->ArmSchedule(true, "3");
  Run(2);
  ASSERT_EQ(schedule_->MinuteCount, 3);
  schedule_->ArmSchedule(true, "3");
  EXPECT_EQ(schedule_->MinuteCount, 1);
  EXPECT_EQ(timer_->starts, 1);  // enabled once at creation, never restarted
  // With the count at 3 the very next tick would have cleaned. Back at 1, the clean falls on the
  // third tick again.
  EXPECT_EQ(Run(3), std::vector<int>{3});
}

TEST_F(ScheduleTest, RefusedTimerFailsAfterPeriodAndCountAreSet) {
  schedule_->ArmSchedule(false, "");
  schedule_->ArmSchedule(true, "4");
  Run(2);
  // The timer has to be off first: arming while it runs does not start it again, so the refusal
  // would not come into play.
  schedule_->ArmSchedule(false, "");
  timer_->refuse = true;
  try {
    schedule_->ArmSchedule(true, "9");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  EXPECT_EQ(schedule_->ScheduleMinutes(), QString("9"));
  EXPECT_EQ(schedule_->MinuteCount, 1);
  EXPECT_FALSE(timer_->enabled());
}

TEST_F(ScheduleTest, TextThatIsNotANumberFailsEveryTickAndCountsNothing) {
  for (const char* text : {"", "abc", " ", "-", "1e2", "$10", "1 2"}) {
    SCOPED_TRACE(text);
    errors_.clear();
    schedule_->ArmSchedule(true, text);
    EXPECT_TRUE(Run(3).empty());
    EXPECT_EQ(errors_, std::vector<QString>(3, "Invalid variant type conversion"));
    EXPECT_EQ(schedule_->MinuteCount, 1);
    EXPECT_TRUE(timer_->enabled());
  }
  // Re-arming with a number ends the errors.
  errors_.clear();
  schedule_->ArmSchedule(true, "2");
  EXPECT_EQ(Run(4), (std::vector<int>{2, 4}));
  EXPECT_TRUE(errors_.empty());
}

struct PeriodCase {
  const char* name;
  const char* text;
  std::vector<int> cleans;  // ticks with a clean among the first `ticks`
  int ticks;
};

// ScheduleTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class Period : public ScheduleTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(Period, CleansOnTheseTicksAfterArming) {
  schedule_->ArmSchedule(true, GetParam().text);
  EXPECT_EQ(Run(GetParam().ticks), GetParam().cleans);
  EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Period,
    ::testing::Values(
        PeriodCase{"one_every_tick", "1", {1, 2, 3}, 3}, PeriodCase{"two", "2", {2, 4, 6}, 7},
        PeriodCase{"leading_zero_is_five", "05", {5, 10, 15}, 16},
        PeriodCase{"ninety_nine", "99", {99, 198}, 200},
        PeriodCase{"blanks_and_plus_sign", " +3 ", {3, 6}, 7},
        PeriodCase{"one_point_zero_is_one", "1.0", {1, 2}, 2},
        PeriodCase{"zero_waits_for_the_wrap", "0", {256, 512}, 600},
        PeriodCase{"double_zero", "00", {256}, 300}, PeriodCase{"triple_zero", "000", {256}, 300},
        PeriodCase{"three_digits", "100", {100, 200}, 250},
        PeriodCase{"largest_byte", "255", {255, 510}, 520},
        PeriodCase{"above_a_byte_never", "256", {}, 1100},
        PeriodCase{"nine_nine_nine_never", "999", {}, 1100},
        PeriodCase{"negative_never", "-5", {}, 600}, PeriodCase{"fraction_never", "2.5", {}, 600}),
    [](const auto& info) { return std::string(info.param.name); });

struct ConversionCase {
  const char* name;
  const char* text;
  double value;  // NaN: refused
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ReadsDigitsBlanksSignAndSeparator) {
  const ConversionCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  // NaN is unequal even to itself, so a refusal has to be detected with isnan, not by comparing.
  if (std::isnan(c.value)) {
    try {
      VariantToDouble(text, u',');
      FAIL() << "converted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid variant type conversion");
    }
  } else {
    EXPECT_EQ(VariantToDouble(text, u','), c.value);
  }
}

const double kRefused = std::nan("");
// 400 nines exceed the largest double, about 1.8e308. The string has namespace scope because the
// case keeps just its c_str() pointer, which must stay valid until the test runs.
const std::string kHuge(400, '9');

INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(
        ConversionCase{"digits", "42", 42}, ConversionCase{"leading_zero", "05", 5},
        ConversionCase{"zero", "0", 0}, ConversionCase{"blanks", "\t 7 ", 7},
        ConversionCase{"plus", "+8", 8}, ConversionCase{"minus", "-5", -5},
        ConversionCase{"point", "1.5", 1.5}, ConversionCase{"locale_comma", "1,5", 1.5},
        ConversionCase{"trailing_point", "3.", 3}, ConversionCase{"leading_point", ".5", 0.5},
        ConversionCase{"long_digits", "12345678901234567890", 12345678901234567890.0},
        ConversionCase{"empty", "", kRefused}, ConversionCase{"blank", "  ", kRefused},
        ConversionCase{"lone_sign", "+", kRefused}, ConversionCase{"two_signs", "+-1", kRefused},
        ConversionCase{"lone_point", ".", kRefused},
        ConversionCase{"two_points", "1.2.3", kRefused},
        ConversionCase{"inner_blank", "1 2", kRefused}, ConversionCase{"exponent", "1e2", kRefused},
        ConversionCase{"hex", "0x1F", kRefused}, ConversionCase{"dollar_hex", "$1F", kRefused},
        ConversionCase{"infinity", "inf", kRefused}, ConversionCase{"letters", "five", kRefused},
        ConversionCase{"arabic_indic_digit", "\u0665", kRefused},
        ConversionCase{"too_large_for_a_double", kHuge.c_str(), kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The count starts again before the clean runs: a tick that arrives while the clean waits in its
// question (a nested event loop) is an ordinary first minute, and a clean that fails is not
// retried on the next minute.
TEST(ScheduleCleanTest, TickDuringTheCleanOrAfterAFailedCleanDoesNotCleanAgain) {
  std::vector<QString> errors;
  const ErrorReport previous = SetErrorReport([&](const QString& m) { errors.push_back(m); });
  auto owned = std::make_unique<FakeTimer>();
  FakeTimer* timer = owned.get();
  int cleans = 0;
  bool nestedTick = false;
  bool fail = false;
  MinuteSchedule schedule(std::move(owned), [&] {
    ++cleans;
    if (nestedTick) {
      nestedTick = false;
      timer->fire();  // the minute passes while the question is up
    }
    if (fail) throw std::runtime_error("the trash could not be read");
  });
  schedule.ArmSchedule(true, "2");

  nestedTick = true;
  timer->fire();
  timer->fire();  // the second minute: cleans, and a tick comes in during the clean
  EXPECT_EQ(cleans, 1);
  EXPECT_EQ(schedule.MinuteCount, 2);  // the nested tick was the new period's first minute
  timer->fire();
  EXPECT_EQ(cleans, 2);  // ... so the period after it ends one minute later, as counted
  EXPECT_EQ(schedule.MinuteCount, 1);

  fail = true;
  timer->fire();
  timer->fire();  // fails
  EXPECT_EQ(cleans, 3);
  ASSERT_EQ(errors.size(), 1u);
  timer->fire();  // the next minute does not retry the failed clean
  EXPECT_EQ(cleans, 3);
  SetErrorReport(previous);
}
