// The running copy's side of start and end: the foreground request and the end of the session,
// which must close nothing by query.
#include "app/brimvale_app.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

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
  QTest::qWait(20);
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
  QTest::qWait(20);
  EXPECT_EQ(ended, 0);
  ASSERT_FALSE(guard.isNull());
  delete refusing;  // the final path deletes it outright: the run ends once
  EXPECT_EQ(ended, 1);

  // Exit: a release is posted and the close goes through.
  auto* closing = new QWidget;
  guard = closing;
  bool goneWhenEnded = false;
  brim::EndRunWhenClosed(closing, [&] { ++ended; goneWhenEnded = true; });
  closing->show();
  closing->deleteLater();
  EXPECT_TRUE(closing->close());
  QTest::qWait(20);
  EXPECT_TRUE(guard.isNull());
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
                             case SIGTERM: return std::string("SIGTERM");
                             case SIGHUP: return std::string("SIGHUP");
                             default: return std::string("SIGINT");
                           }
                         });

}  // namespace
