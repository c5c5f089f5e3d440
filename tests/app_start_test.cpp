// SPDX-License-Identifier: GPL-3.0-or-later
// The running copy's side of start and end: the foreground request and the end of the session,
// which must close nothing by query.
#include "app/brimvale_app.h"
#include "session/termination_signals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class RefusesClose : public QWidget {
 public:
  int closeQueries = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeQueries;
    event->ignore();
  }
};

TEST(BringToFront, HiddenWindowStaysHidden) {
  RefusesClose window;
  brim::BringToFront(&window);
  QTest::qWait(20);  // nothing may show it in that time
  EXPECT_FALSE(window.isVisible());
}

TEST(BringToFront, ShownWindowBecomesActive) {
  QWidget window, other;
  window.setWindowTitle("Brimvale");
  window.show();
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  brim::BringToFront(&window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(EndRunWhenClosed, RefusedCloseKeepsRunningAcceptedCloseEndsAfterTheWindowIsGone) {
  auto* refusing = new RefusesClose;
  QPointer<QWidget> guard(refusing);
  int ended = 0;
  brim::EndRunWhenClosed(refusing, [&] { ++ended; });
  refusing->show();
  refusing->close();
  QTest::qWait(20);  // the run may not end in that time
  EXPECT_EQ(ended, 0);
  ASSERT_FALSE(guard.isNull());
  delete refusing;  // the final path deletes it outright: the run ends once
  EXPECT_EQ(ended, 1);

  // Exit: a release is posted and the close goes through.
  auto* closing = new QWidget;
  guard = closing;
  bool goneWhenEnded = false;
  brim::EndRunWhenClosed(closing, [&] {
    ++ended;
    goneWhenEnded = true;
  });
  closing->show();
  closing->deleteLater();
  EXPECT_TRUE(closing->close());
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
  EXPECT_TRUE(goneWhenEnded);
  EXPECT_EQ(ended, 2);
}

TEST(SessionEnd, QuitEndsTheRunOnceWithoutAskingAnyWindow) {
  RefusesClose window;
  window.show();
  int ended = 0;
  brim::SessionEnd end([&] { ++ended; });
  qApp->installEventFilter(&end);
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
  QEvent again(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &again);
  qApp->removeEventFilter(&end);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(end.requested());
  EXPECT_EQ(window.closeQueries, 0);
  EXPECT_TRUE(window.isVisible());
}

class TerminationSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignalTest, ArrivesInTheEventLoop) {
  brim::TerminationSignals signals_;
  ASSERT_TRUE(signals_.isActive());
  QSignalSpy received(&signals_, &brim::TerminationSignals::received);
  ASSERT_EQ(::raise(GetParam()), 0);  // the process lives on: the handler only notes it
  ASSERT_TRUE(received.wait(2000));
  EXPECT_EQ(received.first().first().toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           switch (info.param) {
                             case SIGTERM:
                               return std::string("SIGTERM");
                             case SIGHUP:
                               return std::string("SIGHUP");
                             default:
                               return std::string("SIGINT");
                           }
                         });

// A process stuck where its event loop never runs (a call that does not return) still ends
// by the signal once the deadline passes; an orderly end before it keeps the process alive.
TEST_P(TerminationSignalTest, EndsAStuckProcessAfterTheDeadline) {
  brim::TerminationSignals signals_;
  ASSERT_TRUE(signals_.isActive());
  signals_.setHardDeadline(200);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::raise(GetParam());
    for (int i = 0; i < 100; ++i) ::usleep(100000);  // no event loop: only the deadline helps
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status))
      << "the stuck child lived on and exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
}

TEST(TerminationSignalDeadline, AnOrderlyEndInTimeDisarmsIt) {
  {
    brim::TerminationSignals signals_;
    signals_.setHardDeadline(300);
    ASSERT_EQ(::raise(SIGTERM), 0);  // handled before raise returns: the deadline runs
  }
  QTest::qWait(900);  // well past the deadline: this process is still here
  SUCCEED();
}

}  // namespace
