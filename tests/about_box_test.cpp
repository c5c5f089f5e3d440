// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: layout and texts, keyboard, the three links and their failure, the link cursor.
#include "dialogs/message_box.h"
#include "platform/screen_cursors.h"
#include "support/fake_shell.h"
#include "support/open_about_box.h"
#include "ui/about_f.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>

namespace {

// Runs fn on the next modal window that opens, once the nested loop is running.
void onNextModal(std::function<void(QWidget*)> fn) {
  // The zero timer waits for the next event loop, so this must be called just before the code that
  // opens the window. Any loop run in between would fire it early, with no modal window yet. What
  // fn captures by reference must still be alive when it runs.
  QTimer::singleShot(0, qApp, [fn] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    fn(modal);
  });
}

// Gives each test a fresh box on a fake shell that records calls instead of opening anything. The
// box starts hidden: tests of layout use it so, while those that need focus or clicks call showBox
// first.
class AboutBoxTest : public ::testing::Test {
 protected:
  // A missing child is reported by name and returned as null. ASSERT cannot be used here because
  // it returns without a value.
  template <typename T>
  T* child(const char* name) {
    T* w = box->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Waits for activation because QApplication::focusWidget gives a widget only while one of the
  // program's windows is active.
  void showBox() {
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
  }

  // Declared before the box, which is given a reference to it, so it is built first and destroyed
  // last.
  FakeShell shell;
  std::unique_ptr<TAboutBox> box = std::make_unique<TAboutBox>(nullptr, shell);
};

// Checks the box without showing it: fixed size, frame buttons, then each control's place and text
// against a table, and last the overlaps and parents that the table cannot express.
TEST_F(AboutBoxTest, LayoutAndTextsAsDrawn) {
  EXPECT_EQ(box->windowTitle(), "About Brimvale");
  EXPECT_EQ(box->size(), QSize(281, 189));
  EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "dialog border: not resizable";
  // The mask fails on any one of the hints, so close, minimise, maximise and help must all be
  // absent.
  EXPECT_FALSE(box->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                     Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(box->font().pointSize(), 8);

  struct Expect {
    const char* name;
    QPoint pos;
    QString text;
  };
  // Positions are relative to each widget's parent, not to the window: lblEmail at {75, 57} inside
  // GroupBox2 at {2, 68} is at {77, 125} in the box.
  const Expect texts[] = {
      {"GroupBox1", {2, 0}, "Version Information"},
      {"Version", {13, 20}, "Version:                2.0"},
      {"ProductName", {13, 41}, "Build Date:            June 14, 2004"},
      {"GroupBox2", {2, 68}, "Support Information"},
      {"Label1", {11, 31}, "Web site:"},
      {"lblWebsite", {75, 31}, "http://larchmoor.example/support.html"},
      {"Label2", {11, 57}, "E-mail:"},
      {"lblEmail", {75, 57}, "help@larchmoor.example"},
      {"cmdReadme", {209, 130}, "&Read Me"},
      {"cmdClose", {2, 164}, "&Close"},
      {"Copyright", {70, 169}, "Copyright © 2004 Larchmoor"},
  };
  for (const Expect& e : texts) {
    QWidget* w = child<QWidget>(e.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), e.pos) << e.name;
    // Labels, buttons and group boxes keep their caption under different getters. A widget of
    // another kind leaves this empty and fails the comparison.
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    EXPECT_EQ(text, e.text) << e.name;
  }
  EXPECT_EQ(child<QWidget>("GroupBox1")->size(), QSize(207, 66));
  EXPECT_EQ(child<QWidget>("GroupBox2")->size(), QSize(277, 92));
  EXPECT_EQ(child<QWidget>("cmdClose")->size(), QSize(63, 23));
  EXPECT_EQ(child<QWidget>("cmdReadme")->size(), QSize(63, 23));
  // Labels inside a group box are its children; Read Me is the window's, drawn above the box.
  EXPECT_EQ(child<QWidget>("lblEmail")->parentWidget()->objectName(), "GroupBox2");
  EXPECT_EQ(child<QWidget>("cmdReadme")->parentWidget(), box.get());
  const auto siblings = box->children();
  // Qt paints later siblings over earlier ones. Read Me covers rows 130 to 152, inside the group
  // box's 68 to 159, so it must come later in the list to be seen and clicked.
  EXPECT_GT(siblings.indexOf(child<QWidget>("cmdReadme")),
            siblings.indexOf(child<QWidget>("GroupBox2")));

  auto* icon = child<QLabel>("ProgramIcon");
  EXPECT_EQ(icon->geometry(), QRect(229, 17, 32, 32));
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));

  for (const char* link : {"lblWebsite", "lblEmail"}) {
    auto* l = child<QLabel>(link);
    EXPECT_TRUE(l->font().underline()) << link;
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::blue)) << link;
  }
  EXPECT_TRUE(child<QPushButton>("cmdClose")->isDefault());
  // Every text fits inside its parent, and Read Me covers none of them.
  const QRect readme = child<QWidget>("cmdReadme")->geometry();
  for (QLabel* l : box->findChildren<QLabel*>()) {
    EXPECT_TRUE(l->parentWidget()->rect().contains(l->geometry())) << l->objectName().toStdString();
    // Labels may sit in a group box while Read Me is the window's own child, so the label is
    // mapped to window coordinates before the two are compared.
    const QRect inBox(l->mapTo(box.get(), QPoint(0, 0)), l->size());
    EXPECT_FALSE(inBox.intersects(readme)) << l->objectName().toStdString();
  }
}

// The "hint" property is what a click opens, as AboutLinkTest checks. For the web site it equals
// the visible text, while the e-mail label shows the bare address and its hint adds the mailto
// scheme and a subject.
TEST_F(AboutBoxTest, HintsCarryTheTargetsAndAreNoToolTips) {
  auto* web = child<QLabel>("lblWebsite");
  EXPECT_EQ(web->property("hint").toString(), web->text());
  EXPECT_TRUE(web->text().endsWith(".example/support.html"));
  EXPECT_EQ(child<QLabel>("lblEmail")->property("hint").toString(),
            "mailto:help@larchmoor.example?Subject=Brimvale question or comment");
  EXPECT_EQ(child<QPushButton>("cmdReadme")->property("hint").toString(), "readme.txt");
  for (QWidget* w : box->findChildren<QWidget*>()) EXPECT_TRUE(w->toolTip().isEmpty());
}

// Tab goes Close, Read Me and round to Close again; Backtab from Close wraps the other way. The
// focus widget is fetched anew for each key because the key before has moved it.
TEST_F(AboutBoxTest, OnlyTheButtonsTakeFocusCloseFirst) {
  showBox();
  auto* close = child<QPushButton>("cmdClose");
  auto* readme = child<QPushButton>("cmdReadme");
  EXPECT_EQ(QApplication::focusWidget(), close);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), readme);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), close);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), readme);
  for (QWidget* w : box->findChildren<QWidget*>())
    if (w != close && w != readme) {
      EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
    }
}

TEST_F(AboutBoxTest, EnterRightAfterOpeningCloses) {
  // Queued before exec, which blocks until the box closes. The key goes to the dialog itself
  // rather than to a button, so it is the default button that answers.
  onNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  // 1 is QDialog::Accepted; a rejected dialog would give 0.
  EXPECT_EQ(box->exec(), 1);
  EXPECT_TRUE(shell.calls.empty());
}

// QDialog closes on Escape by default, so the key is sent both to the focused button and to the
// box itself, to show that neither way closes it.
TEST_F(AboutBoxTest, EscapeDoesNothing) {
  showBox();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(box.get(), Qt::Key_Escape);
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(shell.calls.empty());
}

// With the focus on Read Me, Enter presses that button and not the default Close, so the box stays
// open and exactly one call is recorded.
TEST_F(AboutBoxTest, EnterOnReadMeOpensTheReadMeAndStaysOpen) {
  showBox();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Stops the test here if nothing was recorded, before the first element is read.
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0], "ShellExecuteA(open,readme.txt,1)");
  EXPECT_TRUE(box->isVisible());
}

// Each of the three links opens its hint with the verb "open" and SW_SHOWNORMAL.
class AboutLinkTest : public AboutBoxTest, public ::testing::WithParamInterface<const char*> {};

// Runs once per name in the list below. The expected call is built from the widget's own hint, so
// this test covers the click while the hint test covers the hint's value.
TEST_P(AboutLinkTest, ClickOpensTheHint) {
  showBox();
  auto* w = child<QWidget>(GetParam());
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0],
            "ShellExecuteA(open," + w->property("hint").toString().toStdString() + ",1)");
  EXPECT_TRUE(box->isVisible());
  // Other buttons and a release outside do nothing.
  QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center());
  EXPECT_EQ(shell.calls.size(), 1u);
}

// The last argument names each run after its widget, such as "lblEmail", instead of a number.
// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Links, AboutLinkTest,
                         ::testing::Values("lblWebsite", "lblEmail", "cmdReadme"),
                         [](const auto& info) { return std::string(info.param); });

// A result of 2 counts as failure, and the message text comes from the error code, here ENOENT.
// The click does not return until the message box closes, so the queued function has filled the
// locals before they are checked.
TEST_F(AboutBoxTest, FailedOpenShowsTheSystemTextAndTheBoxStaysOpen) {
  showBox();
  shell.executeResult = 2;
  shell.error = ENOENT;
  QString caption, text;
  // Starts at -1 so that a function that did not run cannot be taken for a box without buttons.
  int buttons = -1;
  onNextModal([&](QWidget* modal) {
    auto* msg = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(msg, nullptr);
    // The About box's own box, and it has the keyboard.
    EXPECT_EQ(msg->parentWidget(), box.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(msg));
    caption = msg->windowTitle();
    text = msg->text();
    buttons = static_cast<int>(msg->buttons().size());
    EXPECT_EQ(msg->icon(), QMessageBox::NoIcon);
    QTest::keyClick(msg, Qt::Key_Escape);  // Escape answers the one button as Enter would
  });
  auto* readme = child<QPushButton>("cmdReadme");
  QTest::mouseClick(readme, Qt::LeftButton);
  EXPECT_EQ(caption, "Brimvale");
  EXPECT_EQ(text, "No such file or directory");
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
  // The keyboard is back with the About box.
  EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
}

// Tests both sides of the limit, 33 and 32, by calling the click handler directly with the button
// as sender. No function is queued for the success case, since no message box may open there.
TEST_F(AboutBoxTest, ResultAbove32IsSuccessAnd32IsFailure) {
  showBox();
  shell.executeResult = 33;
  box->UrlMailClick(child<QPushButton>("cmdReadme"));
  EXPECT_FALSE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
  shell.executeResult = 32;
  shell.error = EACCES;
  // Set only from inside the modal box, so it proves that the failure did open one.
  bool shown = false;
  onNextModal([&](QWidget* modal) {
    shown = true;
    QTest::keyClick(modal, Qt::Key_Return);
  });
  box->UrlMailClick(child<QPushButton>("cmdReadme"));
  EXPECT_TRUE(shown);
}

// The stranger carries a valid hint, so its type is the only reason left to ignore it. A null
// sender must be ignored as well.
TEST_F(AboutBoxTest, SenderThatIsNoLabelOrButtonIsIgnored) {
  QObject stranger;
  stranger.setProperty("hint", "readme.txt");
  box->UrlMailClick(&stranger);
  box->UrlMailClick(nullptr);
  EXPECT_TRUE(shell.calls.empty());
}

// Checks the registered cursor and also that both links use one with the same hot spot. Label1 is
// the counter-example: ordinary labels keep the arrow.
TEST_F(AboutBoxTest, LinkCursorIsRegisteredUnderFive) {
  ASSERT_TRUE(brim::ScreenCursors::registered(TAboutBox::crLinkCursor));
  const QCursor hand = brim::ScreenCursors::cursor(TAboutBox::crLinkCursor);
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.hotSpot(), QPoint(12, 9));
  EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
  for (const char* link : {"lblWebsite", "lblEmail"}) {
    EXPECT_EQ(child<QLabel>(link)->cursor().shape(), Qt::BitmapCursor) << link;
    EXPECT_EQ(child<QLabel>(link)->cursor().hotSpot(), QPoint(12, 9)) << link;
  }
  EXPECT_EQ(child<QLabel>("Label1")->cursor().shape(), Qt::ArrowCursor);
}

// The registration is shared by all boxes, so one made earlier is still there when the next box is
// built. A box whose loader returns nothing must clear it, or the old cursor would stay
// registered.
TEST_F(AboutBoxTest, UnloadableCursorLeavesFiveUnregisteredAndTheArrow) {
  ASSERT_TRUE(brim::ScreenCursors::registered(TAboutBox::crLinkCursor));  // from the fixture's box
  TAboutBox broken(nullptr, shell, [] { return std::optional<QCursor>(); });
  EXPECT_FALSE(brim::ScreenCursors::registered(TAboutBox::crLinkCursor));
  for (const char* name : {"lblWebsite", "lblEmail"})
    EXPECT_EQ(broken.findChild<QLabel*>(name)->cursor().shape(), Qt::ArrowCursor) << name;
  // The next box registers it again.
  TAboutBox again(nullptr, shell);
  EXPECT_TRUE(brim::ScreenCursors::registered(TAboutBox::crLinkCursor));
}

TEST(AboutBoxExecute, EachUseMakesAFreshBoxAndFreesIt) {
  FakeShell shell;
  QWidget owner;
  // A QPointer turns null when its object is deleted, which lets the end of the test tell a freed
  // box from a hidden one.
  QList<QPointer<TAboutBox>> seen;
  for (int i = 0; i < 2; ++i) {
    onNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<TAboutBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box, OpenAboutBox());
      EXPECT_EQ(box->parentWidget(), &owner);
      EXPECT_TRUE(box->isModal());
      seen.push_back(box);
      // Closing the box ends its modal loop, which lets Execute return and the checks below run.
      QTest::mouseClick(box->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    });
    TAboutBox::Execute(&owner, shell);
    // Checked after each round, so a box left over from the first cannot pass for the second one.
    EXPECT_EQ(OpenAboutBox(), nullptr);
    EXPECT_TRUE(owner.findChildren<TAboutBox*>().isEmpty());
  }
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(seen[0].isNull() && seen[1].isNull());
}

// Deleting the owner also deletes the About box, its child, while Execute is still inside the
// modal loop. Execute must therefore not touch or free the box again afterwards. The owner is on
// the heap because the queued function deletes it.
TEST(AboutBoxExecute, OwnerGoneDuringTheRunIsNoCrash) {
  FakeShell shell;
  auto* owner = new QWidget;
  onNextModal([owner](QWidget*) { delete owner; });
  TAboutBox::Execute(owner, shell);
  EXPECT_EQ(OpenAboutBox(), nullptr);
}

}  // namespace

// For a look at the real thing: tests/e2e/about_screenshot.sh runs this under an X server with
// BRIMVALE_ABOUT_SCREENSHOT naming the PNG to write.
TEST(AboutBoxPicture, Screenshot) {
  const QString path = qEnvironmentVariable("BRIMVALE_ABOUT_SCREENSHOT");
  // Ordinary runs leave the variable unset and skip, so no picture is written.
  if (path.isEmpty()) GTEST_SKIP() << "set BRIMVALE_ABOUT_SCREENSHOT to a PNG path";
  FakeShell shell;
  TAboutBox box(nullptr, shell);
  box.show();
  // Exposed is enough here: painting needs no keyboard focus, so the test does not wait for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QCoreApplication::sendPostedEvents();  // pending layouts land; the grab paints at once
  ASSERT_TRUE(box.grab().save(path, "PNG"));
}

namespace {

// The X server's focused top-level window as xdotool sees it (0 when none).
WId XActiveWindow() {
  // Gives 0 as well when xdotool cannot be started, takes over five seconds or prints something
  // that is not a number, so callers can simply poll again.
  QProcess p;
  p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
  if (!p.waitForFinished(5000)) return 0;
  return WId(p.readAllStandardOutput().trimmed().toULongLong());
}

// Blocks until xdotool has ended. The key goes to whichever window has the X focus, unlike
// QTest::keyClick, which hands it straight to a chosen widget.
void XKey(const char* key) {
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
}

}  // namespace

// Under a real window manager (tests/e2e/about_keyboard.sh: Xvfb and openbox) with real key
// presses: the box that Read Me opens when it cannot open the read-me takes the keyboard at
// once, and gives it back to the About box when it closes. Five rounds, since a lost focus
// showed only now and then.
TEST(AboutBoxKeyboard, ABoxFromTheAboutBoxTakesAndGivesBackTheKeyboard) {
  if (qEnvironmentVariable("BRIMVALE_REAL_KEYBOARD") != QLatin1String("1"))
    GTEST_SKIP() << "needs an X server with a window manager (tests/e2e/about_keyboard.sh)";
  FakeShell shell;
  shell.executeResult = 2;
  shell.error = ENOENT;
  // As in the program: the options window, hidden, owns the About box and the message boxes.
  QWidget form;
  brim::SetMessageOwner(&form);
  // Runs on every way out, a failed ASSERT included. It is declared after the form, so the owner
  // is cleared before the form is destroyed.
  auto restore = qScopeGuard([] { brim::SetMessageOwner(nullptr); });
  TAboutBox box(&form, shell);
  box.setWindowModality(Qt::WindowModal);
  // Uses show and not exec, so the test goes on and can press Read Me itself.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
  auto* readme = box.findChild<QPushButton*>(QStringLiteral("cmdReadme"));
  ASSERT_NE(readme, nullptr);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    bool activeInX = false;
    bool closedByHand = false;
    std::string seen;
    onNextModal([&](QWidget* modal) {
      // Nobody's Escape closed it: close it so the run goes on, and count a failure.
      QTimer::singleShot(5000, modal, [&closedByHand, modal] {
        // The modal box is the timer's context, so a box destroyed before the five seconds are up
        // cancels this.
        closedByHand = true;
        static_cast<QDialog*>(modal)->reject();
      });
      // The window manager's word, not Qt's: Qt calls a modal box active at once.
      QDeadlineTimer deadline(5000);
      WId x = 0;
      while ((x = XActiveWindow()) != modal->winId() && !deadline.hasExpired()) QTest::qWait(50);
      // Compares the last id the loop read, so the verdict and the text below describe the same
      // moment.
      activeInX = x == modal->winId();
      seen = "X active " + std::to_string(x) + ", box " + std::to_string(modal->winId());
      // Sent even when the wait ran out. The key may then reach another window, and the timer
      // above closes the box instead.
      XKey("Escape");
    });
    // Returns only after the message box has closed, so the flags set by the queued function are
    // final when checked below.
    readme->click();
    EXPECT_TRUE(activeInX) << "the box did not get the keyboard: " << seen;
    EXPECT_FALSE(closedByHand) << "Escape did not reach the box";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
    // Polls X too, up to five seconds at 50 ms steps, because Qt may report the box active before
    // the window manager does.
    QDeadlineTimer deadline(5000);
    while (XActiveWindow() != box.winId() && !deadline.hasExpired()) QTest::qWait(50);
    EXPECT_EQ(XActiveWindow(), box.winId()) << "the keyboard did not come back to the About box";
  }
}
