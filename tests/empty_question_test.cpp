// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's own question before emptying the trash, answered from the keyboard: only a
// deliberate Yes deletes.
#include "dialogs/empty_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // False covers both a key that answers No and one that answers nothing, since the fallback click
  // on No then ends the question.
  bool deletes;
};

// gtest finds this through the argument's namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EmptyQuestionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EmptyQuestionKeys, OnlyADeliberateYesDeletes) {
  const KeyCase& c = GetParam();
  bool shown = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != QLatin1String(brim::kEmptyQuestionName)) return;
    // Stopped before the wait below, which runs the event loop: another tick there would send the
    // key twice.
    poll.stop();
    shown = true;
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    // keyClick delivers to the widget it is given, so the key goes where the keyboard focus is, as
    // real typing would.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(target, c.key, c.modifiers);
    // A key that answers nothing leaves the box up; close it the safe way.
    QTimer::singleShot(200, box, [box] { box->button(QMessageBox::No)->click(); });
  });
  // Started before the call, which blocks until the box is answered; the timer fires inside the
  // box's own event loop.
  poll.start();
  EXPECT_EQ(brim::AskEmptyTrash(nullptr, 5), c.deletes);
  // Without this, the rows expecting false would pass even if no question appeared.
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, EmptyQuestionKeys,
                         ::testing::Values(KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, false},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier,
                                                   false},
                                           KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                                           KeyCase{"AltN", Qt::Key_N, Qt::AltModifier, false},
                                           KeyCase{"AltY", Qt::Key_Y, Qt::AltModifier, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
