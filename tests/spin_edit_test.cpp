// SPDX-License-Identifier: GPL-3.0-or-later
// The minute box: what typing and pasting let in, the rewrite when the focus leaves, the steps of
// the buttons and arrow keys, the change signal, and the keys it keeps from the window.
#include "ui/spin_edit.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Static storage stands in for a capture: QAccessible::installUpdateHandler takes a plain function
// pointer, so the handler lambda can't hold a reference to a local list. The contents outlive a
// test, so a reader has to clear them before recording.
std::vector<QVariant>& Told() {
  static std::vector<QVariant> told;
  return told;
}

// Overriding the virtual Beep turns each refusal into a number the tests can compare. The count is
// not reset within a test, so setup must not cause a beep either.
struct CountingSpinEdit : TSpinEdit {
  using TSpinEdit::TSpinEdit;
  int beeps = 0;
  void Beep() override { ++beeps; }
};

// A window that records the keys its controls let through.
struct Window : QWidget {
  // Qt passes a key event on to the parent widget when the focused child ignores it. An empty list
  // therefore shows that the box accepted the keys, even ones that had no effect on its text.
  std::vector<int> keys;
  void keyPressEvent(QKeyEvent* e) override {
    // The modifier keys themselves (sent by key clicks with modifiers) do not count.
    if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Alt)
      keys.push_back(e->key());
  }
};

// Builds a new window for each test with two focus stops, the plain line edit first, so that one
// Tab from there lands in the box. Focus starts outside the box, which lets Enter set a text
// without triggering the rewrite done on leaving. The children belong to window_ and are deleted
// with it, so the raw pointers need no cleanup.
class SpinEditTest : public ::testing::Test {
 protected:
  SpinEditTest() {
    auto* layout = new QVBoxLayout(&window_);
    other_ = new QLineEdit(&window_);
    spin_ = new CountingSpinEdit(&window_);
    // A fixed size keeps positions predictable: the mouse test clicks at (4, 11), the left edge at
    // half of the 22 pixel height, away from the right side.
    spin_->setFixedSize(41, 22);
    layout->addWidget(other_);
    layout->addWidget(spin_);
    window_.show();
    // A widget has keyboard focus only while its window is active, so without this wait the later
    // hasFocus checks could fail.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    other_->setFocus(Qt::OtherFocusReason);
  }

  // Puts `text` in the box by program and tabs into it (whole text selected).
  void Enter(const QString& text) {
    // Set while the focus is still elsewhere. Calling this with the box already focused would make
    // the next line a departure from it, and a text such as "0" could be rewritten before the test
    // begins.
    spin_->setText(text);
    other_->setFocus(Qt::OtherFocusReason);
    // A real Tab key, not setFocus with another reason, because a line edit selects its whole text
    // on Tab focus. Cases that type straight away rely on that selection being replaced.
    QTest::keyClick(other_, Qt::Key_Tab);
    // A fatal assertion in a helper returns from the helper alone; the calling test still goes on.
    ASSERT_TRUE(spin_->hasFocus());
  }
  void Leave() {
    QTest::keyClick(spin_, Qt::Key_Tab);
    ASSERT_FALSE(spin_->hasFocus());
  }

  Window window_;
  QLineEdit* other_;
  CountingSpinEdit* spin_;
};

TEST_F(SpinEditTest, StartsWithOneAndSaysItHoldsTheMinutes) {
  EXPECT_EQ(spin_->text(), "1");
  EXPECT_EQ(spin_->accessibleName(), "Minutes");
}

TEST_F(SpinEditTest, TabbingInSelectsTheWholeTextAClickDoesNot) {
  Enter("42");
  EXPECT_EQ(spin_->selectedText(), "42");
  other_->setFocus(Qt::OtherFocusReason);
  // Focus gained by mouse places the caret instead of selecting, so the selection left from the
  // earlier Tab must be gone.
  QTest::mouseClick(spin_, Qt::LeftButton, {}, QPoint(4, 11));
  ASSERT_TRUE(spin_->hasFocus());
  EXPECT_EQ(spin_->selectedText(), "");
}

struct TypeCase {
  const char* name;
  const char* start;  // set by program, then tabbed into (all selected)
  std::function<void(QWidget*)> keys;
  const char* text;
  int beeps;
};

// The base fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Typing : public SpinEditTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Typing, KeepsNumberCharactersUpToTwo) {
  Enter(GetParam().start);
  GetParam().keys(spin_);
  EXPECT_EQ(spin_->text(), GetParam().text);
  EXPECT_EQ(spin_->beeps, GetParam().beeps);
  EXPECT_TRUE(window_.keys.empty());  // nothing reaches the window, Enter and Escape included
}

// Returns the action instead of doing it, since the case table is built before the fixture's
// widgets exist. Only the pointer is captured, so `s` must outlive the test, as string literals
// do.
auto Type(const char* s) {
  return [s](QWidget* w) { QTest::keyClicks(w, s); };
}
auto Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
  return [key, mods](QWidget* w) { QTest::keyClick(w, key, mods); };
}
// Runs `a` before `b`. Taking std::function lets the result be nested to chain three steps, as the
// Ctrl+A case does.
auto Both(std::function<void(QWidget*)> a, std::function<void(QWidget*)> b) {
  return [a, b](QWidget* w) {
    a(w);
    b(w);
  };
}

// Refused characters beep one by one and leave the selection alone: with "7" selected, "a 5" beeps
// for the letter and the blank, then 5 replaces the 7, giving "5" and two beeps. In "123" the
// third digit finds two characters present and beeps once. The text "100" set by program keeps its
// three characters, but a typed 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Typing,
    ::testing::Values(
        TypeCase{"digits_replace_selection", "1", Type("42"), "42", 0},
        TypeCase{"third_character_stops", "", Type("123"), "12", 1},
        TypeCase{"signs", "", Type("+-"), "+-", 0},
        TypeCase{"letter_and_blank_beep", "7", Type("a 5"), "5", 2},
        TypeCase{"enter_beeps_and_stays", "7", Key(Qt::Key_Return), "7", 1},
        TypeCase{"keypad_enter_beeps", "7", Key(Qt::Key_Enter, Qt::KeypadModifier), "7", 1},
        TypeCase{"escape_is_kept_quietly", "7", Key(Qt::Key_Escape), "7", 0},
        TypeCase{"backspace_edits", "", Both(Type("34"), Key(Qt::Key_Backspace)), "3", 0},
        TypeCase{"ctrl_a_then_type", "5",
                 Both(Both(Key(Qt::Key_End), Key(Qt::Key_A, Qt::ControlModifier)), Type("8")), "8",
                 0},
        TypeCase{"program_text_is_not_limited_but_typing_is", "100",
                 Both(Key(Qt::Key_End), Type("1")), "100", 1},
        TypeCase{"up_arrow_steps", "5", Key(Qt::Key_Up), "6", 0},
        TypeCase{"down_arrow_steps", "5", Key(Qt::Key_Down), "4", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, TypesTheLocaleDecimalSeparatorOnly) {
  const QString point = QLocale::system().decimalPoint();
  // Picks the separator the running system does not use, so the test holds under either
  // convention: with a comma as decimal point, the full stop is the one refused.
  const QString other = point == "." ? "," : ".";
  Enter("");
  QTest::keyClicks(spin_, "5" + other);
  EXPECT_EQ(spin_->text(), "5");
  EXPECT_EQ(spin_->beeps, 1);
  QTest::keyClicks(spin_, point);
  EXPECT_EQ(spin_->text(), "5" + point);
}

TEST_F(SpinEditTest, InputMethodCommitIsFilteredLikeTyping) {
  Enter("");
  QInputMethodEvent commit;
  // An input method delivers its text as one string without key events. The filter must work per
  // character: x is dropped with one beep while 7 and 9 stay, rather than the whole commit being
  // refused.
  commit.setCommitString("7x9");
  QApplication::sendEvent(spin_, &commit);
  EXPECT_EQ(spin_->text(), "79");
  EXPECT_EQ(spin_->beeps, 1);
}

struct PasteCase {
  const char* name;
  const char* start;
  bool selectAll;  // else the caret is at the end
  const char* clipboard;
  const char* text;
};

class Pasting : public SpinEditTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Pasting, StopsAtTwoCharactersUnfiltered) {
  Enter(GetParam().start);
  // End drops the selection made by tabbing in, so the paste adds to the text instead of replacing
  // it.
  if (!GetParam().selectAll) QTest::keyClick(spin_, Qt::Key_End);
  QGuiApplication::clipboard()->setText(GetParam().clipboard);
  QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(spin_->text(), GetParam().text);
}

// The room left decides how much is taken: "5" with the caret at its end has one place free, so
// "67" adds just the 6. Text already at or over two characters takes nothing and is not shortened.
// In the last case "4\n5" gives "4" although a second character would fit, so the line break ends
// the paste, not the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, Pasting,
    ::testing::Values(PasteCase{"long_text_cut", "", true, "12345", "12"},
                      PasteCase{"letters_not_filtered", "5", true, "ab", "ab"},
                      PasteCase{"after_one_character", "5", false, "67", "56"},
                      PasteCase{"full_box_takes_nothing", "12", false, "3", "12"},
                      PasteCase{"over_long_program_text", "100", false, "3", "100"},
                      PasteCase{"first_line_only", "", true, "4\n5", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, ShiftInsertPastesLimitedToo) {
  Enter("");
  QGuiApplication::clipboard()->setText("987");
  QTest::keyClick(spin_, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(spin_->text(), "98");
}

struct LeaveCase {
  const char* name;
  const char* text;
  const char* after;
};

class Leaving : public SpinEditTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, WholeNumbersOutsideTheRangeBecomeTheNearerBound) {
  Enter(GetParam().text);
  // Created after Enter, so the change made by setting the starting text is not counted.
  QSignalSpy changes(spin_, &TSpinEdit::changed);
  Leave();
  EXPECT_EQ(spin_->text(), GetParam().after);
  // A text that stays as it was must not signal; a rewritten one signals exactly once.
  EXPECT_EQ(changes.count(), QString(GetParam().text) == GetParam().after ? 0 : 1);
}

// What counts as a whole number decides the outcome. Leading blanks, a sign and $ for hex are
// read, so "$ff" is 255 and becomes 99, while a trailing blank or a signed hex value is left
// alone. 2147483647 still fits a signed 32-bit integer and becomes 99; one more does not fit and
// stays. Numbers inside the range keep their spelling, so "05" is not shortened to "5".
INSTANTIATE_TEST_SUITE_P(
    Table, Leaving,
    ::testing::Values(
        LeaveCase{"zero", "0", "1"}, LeaveCase{"double_zero", "00", "1"},
        LeaveCase{"negative", "-5", "1"}, LeaveCase{"above", "100", "99"},
        LeaveCase{"blanks_first", "  0", "1"}, LeaveCase{"hex_zero", "$0", "1"},
        LeaveCase{"hex_above", "$ff", "99"}, LeaveCase{"int_min", "-2147483648", "1"},
        LeaveCase{"int_max", "2147483647", "99"}, LeaveCase{"leading_zero_stays", "05", "05"},
        LeaveCase{"plus_stays", "+5", "+5"}, LeaveCase{"hex_inside_stays", "$A", "$A"},
        LeaveCase{"empty_stays", "", ""}, LeaveCase{"lone_sign_stays", "-", "-"},
        LeaveCase{"decimal_stays", "5.", "5."}, LeaveCase{"trailing_blank_stays", "0 ", "0 "},
        LeaveCase{"beyond_32_bits_stays", "2147483648", "2147483648"},
        LeaveCase{"signed_hex_stays", "-$5", "-$5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, LosingTheWindowOrAMenuIsNotLeaving) {
  Enter("0");
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
    // Sent directly to control the reason. "0" is a text that a real departure turns into "1", so
    // its survival shows that the rewrite was skipped.
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(spin_, &out);
    EXPECT_EQ(spin_->text(), "0");
  }
}

struct StepCase {
  const char* name;
  const char* text;
  const char* up;
  const char* down;
};

class Stepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(Stepping, FromTheWholeNumberOrOneClampedToTheRange) {
  TSpinEdit spin;
  spin.setText(GetParam().text);
  spin.StepUp();
  EXPECT_EQ(spin.text(), GetParam().up);
  // StepUp has replaced the text, so it is set again to give both directions the same start.
  spin.setText(GetParam().text);
  spin.StepDown();
  EXPECT_EQ(spin.text(), GetParam().down);
}

// The limit applies to the result of the step, not to its start: 150 down is 149, then 99, where
// limiting first would give 98. Text that is no number counts as 1, so up gives 2 and down stays
// at 1. Results are written in plain decimal: "$A" is 10 and steps to "11" or "9". The two integer
// extremes must come out at the bounds without wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Table, Stepping,
    ::testing::Values(StepCase{"middle", "5", "6", "4"}, StepCase{"bottom", "1", "2", "1"},
                      StepCase{"top", "99", "99", "98"}, StepCase{"leading_zero", "05", "6", "4"},
                      StepCase{"not_a_number", "abc", "2", "1"}, StepCase{"empty", "", "2", "1"},
                      StepCase{"above", "150", "99", "99"}, StepCase{"below", "-5", "1", "1"},
                      StepCase{"hex", "$A", "11", "9"},
                      StepCase{"int_max", "2147483647", "99", "99"},
                      StepCase{"int_min", "-2147483648", "1", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinEditTest, AButtonClickFocusesTheBoxAndStepsOnceOnRelease) {
  spin_->setText("5");
  QSignalSpy changes(spin_, &TSpinEdit::changed);
  // Press and release are sent apart to show that the press alone moves the focus but does not
  // step.
  QTest::mousePress(spin_->upButton(), Qt::LeftButton);
  EXPECT_TRUE(spin_->hasFocus());
  EXPECT_EQ(spin_->text(), "5");
  QTest::mouseRelease(spin_->upButton(), Qt::LeftButton);
  EXPECT_EQ(spin_->text(), "6");
  QTest::mouseClick(spin_->downButton(), Qt::LeftButton);
  QTest::mouseClick(spin_->downButton(), Qt::LeftButton);
  EXPECT_EQ(spin_->text(), "4");
  // One signal for each step, 5 to 6, then 5, then 4; the spy was created after the starting text
  // was set.
  EXPECT_EQ(changes.count(), 3);
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfterADelay) {
  EXPECT_EQ(spin_->upButton()->autoRepeatDelay(), 400);
  EXPECT_EQ(spin_->upButton()->autoRepeatInterval(), 100);
  spin_->setText("10");
  QElapsedTimer held;
  // -1 marks that no step has been seen, so later repeats don't overwrite the first time.
  qint64 firstStepMs = -1;
  QObject::connect(spin_, &TSpinEdit::changed, spin_, [&] {
    if (firstStepMs < 0) firstStepMs = held.elapsed();
  });
  // Started before the press, so the measured time can't come out shorter than the button's own
  // delay.
  held.start();
  QTest::mousePress(spin_->upButton(), Qt::LeftButton);
  // The step after the delay and one repeat, however long a busy machine takes to get there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spin_->text().toInt() >= 12; }));
  QTest::mouseRelease(spin_->upButton(), Qt::LeftButton);
  // Qt's coarse timers may fire up to 5% early, and round to the millisecond.
  EXPECT_GE(firstStepMs, 370) << "a step before the delay";
  // Then the one on release; timing may add repeats, never make them earlier.
  EXPECT_GE(spin_->text().toInt(), 13);
  // Two steps while held and one on release make 13 from 10; the bound leaves room for three more
  // repeats on a slow machine.
  EXPECT_LE(spin_->text().toInt(), 16);
}

TEST_F(SpinEditTest, ChangedOncePerRealChange) {
  QSignalSpy changes(spin_, &TSpinEdit::changed);
  spin_->setText("1");  // the text it has
  EXPECT_EQ(changes.count(), 0);
  spin_->setText("7");
  EXPECT_EQ(changes.count(), 1);
  Enter("7");
  changes.clear();
  // The 7 is selected, so typing replaces it with itself: an edit takes place, but the resulting
  // text is equal and no signal may follow.
  QTest::keyClicks(spin_, "7");  // typed over the same text
  EXPECT_EQ(changes.count(), 0);
  QTest::keyClicks(spin_, "3");
  EXPECT_EQ(changes.count(), 1);
  spin_->setText("99");
  spin_->StepUp();  // already at the top
  // The second signal comes from setting "99"; the step at the upper bound adds none.
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace

// Assistive technology sees a spin button with its value and range, and hears of each change;
// its text still reads as typed.
TEST_F(SpinEditTest, IsASpinButtonWithValueAndRangeToAssistiveTechnology) {
  std::vector<QVariant> told;
  QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged)
      Told().push_back(static_cast<QAccessibleValueChangeEvent*>(event)->value());
  });
  Told().clear();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(spin_);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::SpinBox);
  EXPECT_EQ(a->text(QAccessible::Name), "Minutes");
  QAccessibleValueInterface* value = a->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue(), QVariant(1));
  EXPECT_EQ(value->minimumValue(), QVariant(1));
  EXPECT_EQ(value->maximumValue(), QVariant(99));
  EXPECT_EQ(value->minimumStepSize(), QVariant(1));
  // The value and the text differ on purpose here: the number is 5, while the text interface must
  // still give both characters.
  spin_->setText("05");
  EXPECT_EQ(value->currentValue(), QVariant(5));
  ASSERT_NE(a->textInterface(), nullptr);
  EXPECT_EQ(a->textInterface()->text(0, 2), "05");
  EXPECT_EQ(a->text(QAccessible::Value), "05");
  spin_->setText("");
  // An empty box reports an invalid variant, not the 1 that stepping would assume.
  EXPECT_FALSE(value->currentValue().isValid());
  value->setCurrentValue(42);
  EXPECT_EQ(spin_->text(), "42");
  value->setCurrentValue(500);  // out of range: refused
  EXPECT_EQ(spin_->text(), "42");
  // The handler is global to the process, so it is removed before later tests change a value.
  QAccessible::installUpdateHandler(nullptr);
  // Events go out only where a platform bridge is on (not offscreen).
  if (QAccessible::isActive()) {
    // One entry per accepted change: "05" as 5, the emptied box as an invalid variant, then 42.
    // The refused 500 must leave no entry.
    EXPECT_EQ(Told(), (std::vector<QVariant>{5, QVariant(), 42}));
  }
  // The buttons stay the box's named children.
  QStringList children;
  for (int i = 0; i < a->childCount(); ++i) children << a->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(children.contains("Up") && children.contains("Down"))
      << children.join(',').toStdString();
}
