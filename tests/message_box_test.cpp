// SPDX-License-Identifier: GPL-3.0-or-later
// The error report behind RunHandler and the plain message box, driven like a user would: the box
// is found as the active modal widget and answered from a timer while its loop runs.
#include "dialogs/message_box.h"
#include "base/handler.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// A copy of what the box looked like while it was open, because the box may be gone once the call
// that showed it returns.
struct SeenBox {
  bool seen = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QStringList buttons;
  bool wordWrap = false;
  Qt::WindowModality modality = Qt::NonModal;
  QPoint centre, screenCentre;
};

// Looks for the modal message box every 10 ms until it shows, records it, lets `answer` close
// it. Each retry is a new timer that holds copies of the arguments, never of itself.
void PollForBox(SeenBox* seen, const std::function<void(QMessageBox*)>& answer) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) {
    QTimer::singleShot(10, [seen, answer] { PollForBox(seen, answer); });
    return;
  }
  seen->seen = true;
  seen->title = box->windowTitle();
  seen->text = box->text();
  seen->icon = box->icon();
  seen->format = box->textFormat();
  for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    seen->wordWrap = label->wordWrap();
  seen->modality = box->windowModality();
  seen->centre = box->frameGeometry().center();
  seen->screenCentre = box->screen()->availableGeometry().center();
  answer(box);
}

// Waits for the next modal message box, records it, lets `answer` close it.
void AnswerNextBox(SeenBox* seen, std::function<void(QMessageBox*)> answer) {
  QTimer::singleShot(0, [seen, answer = std::move(answer)] { PollForBox(seen, answer); });
}

// Presses the first button, which is enough because the boxes in these tests have only an OK.
void PressOk(QMessageBox* box) { box->buttons().first()->click(); }

class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override { brim::InstallDefaultErrorReport(); }
  void TearDown() override { brim::SetErrorReport(nullptr); }
};

TEST_F(ErrorReportTest, EscapedErrorShowsStopBoxWithPeriodAndSkipsRestOfHandler) {
  SeenBox seen;
  AnswerNextBox(&seen, PressOk);
  bool restRan = false;
  const bool ok = brim::RunHandler([&] {
    throw std::runtime_error("Not enough timers available");
    restRan = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(restRan);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.title, "Brimvale");
  EXPECT_EQ(seen.text, "Not enough timers available.");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

TEST_F(ErrorReportTest, PeriodIsAppendedEvenAfterOneAndMarkupStaysText) {
  SeenBox seen;
  AnswerNextBox(&seen, PressOk);
  brim::RunHandler([] { throw std::runtime_error("<b>/tmp/x</b> failed."); });
  // The period is added without looking at how the message ends, so "failed." becomes "failed..".
  EXPECT_EQ(seen.text, "<b>/tmp/x</b> failed..");
  EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST_F(ErrorReportTest, ErrorsRaisedWhileOneIsShowingAreNotStacked) {
  // A timer keeps failing under the open report, as a schedule would while the user is away.
  int raised = 0;
  QTimer failing;
  failing.setInterval(5);
  QObject::connect(&failing, &QTimer::timeout, [&] {
    ++raised;
    brim::RunHandler([] { throw std::runtime_error("again"); });
  });
  int boxesOpen = 0, mostOpen = 0;
  SeenBox seen;
  AnswerNextBox(&seen, [&](QMessageBox* box) {
    failing.start();
    (void)QTest::qWaitFor([&] { return raised > 3; });
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++boxesOpen;
    mostOpen = boxesOpen;
    failing.stop();
    PressOk(box);
  });
  brim::RunHandler([] { throw std::runtime_error("first"); });
  EXPECT_EQ(seen.text, "first.");
  EXPECT_GT(raised, 3);
  EXPECT_EQ(mostOpen, 1);

  // Once it is answered, the next error is reported again.
  SeenBox next;
  AnswerNextBox(&next, PressOk);
  brim::RunHandler([] { throw std::runtime_error("later"); });
  EXPECT_EQ(next.text, "later.");
}

struct KeyCase {
  const char* name;
  Qt::Key key;
};

class PlainMessageKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PlainMessageKeyTest, OneOkAnswersTheKey) {
  SeenBox seen;
  // Sent to the box and not to its button, so the box itself has to turn the key into an answer.
  AnswerNextBox(&seen, [](QMessageBox* box) { QTest::keyClick(box, GetParam().key); });
  QTimer guard;  // a key that the box ignores must fail the test, not hang it
  bool guardFired = false;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    guardFired = true;
    // Closing the box ends its loop, so the test reaches the check of `guardFired` and fails
    // there.
    if (auto* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(3000);
  brim::ShowPlainMessage(QStringLiteral("Already Empty"));
  EXPECT_FALSE(guardFired);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.title, "Brimvale");
  EXPECT_EQ(seen.text, "Already Empty");
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, QStringList{"OK"});
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  // Allows the horizontal and vertical offsets to add up to 4 pixels, so 2 and 1 pass as 3, which
  // leaves room for rounding.
  EXPECT_LE((seen.centre - seen.screenCentre).manhattanLength(), 4);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlainMessageKeyTest,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return},
                                           KeyCase{"Enter", Qt::Key_Enter},
                                           KeyCase{"Escape", Qt::Key_Escape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainMessage, LongTextIsWrappedWithinTheScreen) {
  SeenBox seen;
  QSize size, screen;
  AnswerNextBox(&seen, [&](QMessageBox* box) {
    // Sizes have to be read while the box is still open, before PressOk closes it.
    size = box->frameGeometry().size();
    screen = box->screen()->availableGeometry().size();
    PressOk(box);
  });
  // 24 characters repeated 40 times make 960, far too long for a single line on an ordinary
  // screen.
  brim::PlainMessageBox(QStringLiteral("could not open the link ").repeated(40));
  ASSERT_TRUE(seen.seen);
  EXPECT_TRUE(seen.wordWrap);
  EXPECT_LE(size.width(), screen.width());
}

TEST(PlainMessage, CanBeReplacedAndRestored) {
  QStringList shown;
  brim::PlainMessage previous = brim::SetPlainMessage([&](const QString& text) { shown << text; });
  brim::ShowPlainMessage(QStringLiteral("Already Empty"));
  EXPECT_EQ(shown, QStringList{"Already Empty"});
  brim::SetPlainMessage(previous);

  SeenBox seen;
  AnswerNextBox(&seen, PressOk);
  brim::ShowPlainMessage(QStringLiteral("back to the box"));
  EXPECT_TRUE(seen.seen);
}

}  // namespace
