// SPDX-License-Identifier: GPL-3.0-or-later
// The options window's commands: the two menus, the recycle-bin state, the window's own
// double-click, the tray icon's record and messages, and Exit, also from inside nested runs.
#include "base/handler.h"
#include "dialogs/empty_dialogs.h"
#include "dialogs/message_box.h"
#include "support/fake_shell.h"
#include "support/fake_timer.h"
#include "support/memory_registry.h"
#include "support/open_about_box.h"
#include "ui/about_f.h"
#include "ui/brimvale_f.h"
#include "ui/spin_edit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// QString. The macros open that namespace when Qt was built with one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using Calls = std::vector<std::string>;
// The fake shell records its calls as text, and the tests compare these strings. For the tray icon
// the number is the message sent: 0 adds the icon, 2 deletes it.
const std::string kAddTray = "Shell_NotifyIconA(0)";
const std::string kDeleteTray = "Shell_NotifyIconA(2)";
const std::string kRecent = "SHAddToRecentDocs(2)";

// A shell whose empty can run a nested loop of its own (a question, a progress window), and
// that notes its trash queries in the order log.
struct CommandShell : FakeShell {
  // The fixture points this and the registry's pointer at one list, so that trash queries and
  // settings loads can be compared in order. While it is null nothing is logged.
  std::vector<std::string>* order = nullptr;
  // Runs inside the empty call and gets the window that is to own a question or progress window.
  // It may turn an event loop of its own or throw.
  std::function<void(QWidget* owner)> onEmpty;
  std::function<void()> onCancel;  // set by an empty that can be stopped
  int32_t SHQueryRecycleBinA(const char* root, brim::SHQUERYRBINFO* info) override {
    if (order) order->push_back("query");
    return FakeShell::SHQueryRecycleBinA(root, info);
  }
  int32_t SHEmptyRecycleBinA(QWidget* owner, const char* root, uint32_t flags) override {
    // The base records the call first, so it is in the list while the nested run is still up, and
    // also when onEmpty throws.
    FakeShell::SHEmptyRecycleBinA(owner, root, flags);
    if (onEmpty) onEmpty(owner);
    return 0;
  }
  bool CancelEmpty() override {
    // Returning false means there is nothing to stop. A test that sets the hook must clear it
    // before the locals it refers to go out of scope.
    if (!onCancel) return false;
    onCancel();
    return true;
  }
};

// Logs each opening of a key as a load, next to the shell's queries in the shared list.
struct OrderRegistry : MemoryRegistry {
  std::vector<std::string>* order = nullptr;
  int32_t openKey(const std::string& subkey, std::unique_ptr<brim::RegistryKey>* key) override {
    if (order) order->push_back("load");
    return MemoryRegistry::openKey(subkey, key);
  }
};

// The text the fake shell records for an empty with these flags, which ends in ",5)" for 5.
std::string EmptyCall(uint32_t flags) {
  return "SHEmptyRecycleBinA(\"\"," + std::to_string(flags) + ")";
}

// Runs the real window on a fake registry, shell and timers, and collects the texts that would
// otherwise open boxes. The window is not made in the constructor, so a test can first change the
// stored options or the trash count. The three selecting options begin as 0: a command that still
// reaches the shell cannot be following them.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    // Both setters return the hook they replace. The lambdas hold this fixture, so the destructor
    // has to put the previous hooks back before they are left pointing at a dead object.
    previousReport_ = brim::SetErrorReport([this](const QString& m) { errors_.push_back(m); });
    previousMessage_ = brim::SetPlainMessage([this](const QString& m) { messages_.push_back(m); });
    store_.order = &order_;
    shell_.order = &order_;
    // Options a user could have: the commands must not look at them.
    StoreFlags(/*recent*/ 0, /*recycle*/ 0, /*doubleClick*/ 0);
    store_.setDword("No Sound", 1);
    store_.setDword("No Confirm", 1);
    store_.setString("Minutes", "5");
  }
  ~CommandsTest() override {
    // The window goes first, because its destruction still calls the shell, which is a member
    // here. After an Exit the pointer is already null, and deleting null does nothing.
    delete form_.data();
    brim::SetErrorReport(previousReport_);
    brim::SetPlainMessage(previousMessage_);
  }

  void StoreFlags(uint32_t recent, uint32_t recycle, uint32_t doubleClick) {
    store_.setDword("Recent Docs", recent);
    store_.setDword("Recycle Bin", recycle);
    store_.setDword("Double click", doubleClick);
  }
  // Creating the window queries the trash, loads the options and adds the tray icon. Both logs are
  // cleared afterwards, so a test sees only what it causes itself. Whatever the start should find
  // in the store or the shell must be set before this call. The window is still hidden on return.
  TfrmBrimvale& Start() {
    form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory()});
    form_->FormCreate();
    shell_.calls.clear();
    order_.clear();
    return *form_;
  }
  TfrmBrimvale& Shown() {
    Start().ShowOptions();
    // Showing is asynchronous. Clicks and checks of the active window are reliable only once the
    // activation has arrived.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_));
    return *form_;
  }
  FakeTimer& tmrQueryBin() { return *timers_.made.at(1); }  // made after tmrDocs

  // A double-click where a user would make it, at a point of the client area.
  void DoubleClickAt(QPoint point) {
    QWidget* central = form_->centralWidget();
    // childAt gives null where no child covers the point, and the click then goes to the central
    // widget. Otherwise the child gets it, with the point mapped to its own coordinates, as with a
    // real mouse. Sending every click to the central widget would make each control look like free
    // surface.
    QWidget* target = central->childAt(point);
    if (!target) target = central;
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(central, point));
  }

  // The four items that need something in the trash, always in this order so they can be compared
  // in one go. The items for recent documents alone are left out, since they stay enabled with an
  // empty trash.
  std::vector<bool> BinItemsEnabled() const {
    return {form_->mnuEmptyBin->isEnabled(), form_->mnuEmptyBinPop->isEnabled(),
            form_->mnuEmptyBothPop->isEnabled(), form_->mnuEmptyBoth->isEnabled()};
  }

  OrderRegistry store_;
  CommandShell shell_;
  FakeTimers timers_;
  std::vector<std::string> order_;
  std::vector<QString> errors_;
  std::vector<QString> messages_;
  brim::ErrorReport previousReport_;
  brim::PlainMessage previousMessage_;
  // Does not own the window, but turns null when the window frees itself after Exit. The
  // destructor and WindowGone depend on that.
  QPointer<TfrmBrimvale> form_;
};

// --- Menus -----------------------------------------------------------------------------------

struct Item {
  QString name;
  QString text;  // empty: a separator
};

std::vector<Item> Items(const QMenu* menu) {
  std::vector<Item> out;
  for (const QAction* a : menu->actions()) out.push_back({a->objectName(), a->text()});
  return out;
}

bool operator==(const Item& a, const Item& b) { return a.name == b.name && a.text == b.text; }
void PrintTo(const Item& i, std::ostream* os) {
  *os << i.name.toStdString() << " \"" << i.text.toStdString() << '"';
}

TEST_F(CommandsTest, MenusHoldTheItemsInOrderWithoutShortcuts) {
  TfrmBrimvale& form = Start();
  ASSERT_EQ(form.menuBar(), form.MainMenu1);
  const QList<QAction*> bar = form.MainMenu1->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->menu(), form.mnuFile);
  EXPECT_EQ(bar[0]->text(), "&File");
  EXPECT_EQ(bar[1]->menu(), form.mnuHelp);
  EXPECT_EQ(bar[1]->text(), "&Help");

  EXPECT_EQ(Items(form.mnuFile), (std::vector<Item>{{"mnuBrimvale", "Empty Recent &Docs"},
                                                    {"mnuEmptyBin", "Empty &Recycling Bin"},
                                                    {"N3", ""},
                                                    {"mnuEmptyBoth", "Empty &Both"},
                                                    {"N1", ""},
                                                    {"mnuExit", "E&xit"}}));
  EXPECT_EQ(Items(form.mnuHelp), (std::vector<Item>{{"mnuAbout", "&About"}}));
  EXPECT_EQ(Items(form.PopupMenu1), (std::vector<Item>{{"mnuBrimvalePop", "Empty Recent &Docs"},
                                                       {"mnuEmptyBinPop", "Empty &Recycling Bin"},
                                                       {"N4", ""},
                                                       {"mnuEmptyBothPop", "Empty &Both"},
                                                       {"N5", ""},
                                                       {"mnuOptionsPop", "&Options"},
                                                       {"N6", ""},
                                                       {"mnuExitPop", "E&xit"}}));
  for (QMenu* menu : {form.mnuFile, form.mnuHelp, form.PopupMenu1})
    for (QAction* a : menu->actions()) {
      EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
      // Separators have no text and no other item lacks one, so an empty text in the lists above
      // does stand for a separator.
      EXPECT_EQ(a->isSeparator(), a->text().isEmpty()) << a->objectName().toStdString();
    }

  // "Empty &Both" is the File menu's default item, which the styles draw bold; the tray menu
  // has none.
  EXPECT_EQ(form.mnuFile->defaultAction(), form.mnuEmptyBoth);
  EXPECT_EQ(form.PopupMenu1->defaultAction(), nullptr);
}

struct CommandCase {
  const char* name;
  // A pointer to member, because the table is built before any window exists. Each test applies it
  // to the window it has made.
  QAction* TfrmBrimvale::*item;
  Calls calls;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from CommandsTest.
class Command : public CommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// Whatever "Empty Documents Menu" and "Empty Recycling Bin" say (both off here), each command
// makes its own calls, and the empty uses the sound, question and progress options.
TEST_P(Command, CallsTheShellWhateverTheOptionsSelect) {
  shell_.binItems = 2;  // the recycle-bin items are enabled
  TfrmBrimvale& form = Start();
  (form.*GetParam().item)->trigger();
  QCoreApplication::processEvents();  // the tray menu's commands come through the event loop
  EXPECT_EQ(shell_.calls, GetParam().calls);
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(form.isVisible());
}

// Follows from what the fixture stores: No Sound and No Confirm are 1, and No Progress is not
// stored. That makes 4 + 1 = 5, without the progress flag.
const uint32_t kQuietFlags = brim::SHERB_NOSOUND | brim::SHERB_NOCONFIRMATION;
INSTANTIATE_TEST_SUITE_P(
    Menus, Command,
    ::testing::Values(
        CommandCase{"EmptyRecentDocs", &TfrmBrimvale::mnuBrimvale, {kRecent}},
        CommandCase{"EmptyRecentDocsPop", &TfrmBrimvale::mnuBrimvalePop, {kRecent}},
        CommandCase{"EmptyBin", &TfrmBrimvale::mnuEmptyBin, {EmptyCall(kQuietFlags)}},
        CommandCase{"EmptyBinPop", &TfrmBrimvale::mnuEmptyBinPop, {EmptyCall(kQuietFlags)}},
        CommandCase{"EmptyBoth", &TfrmBrimvale::mnuEmptyBoth, {kRecent, EmptyCall(kQuietFlags)}},
        CommandCase{
            "EmptyBothPop", &TfrmBrimvale::mnuEmptyBothPop, {kRecent, EmptyCall(kQuietFlags)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, TrayMenuOptionsShowsTheWindow) {
  TfrmBrimvale& form = Start();
  form.mnuOptionsPop->trigger();
  EXPECT_FALSE(form.isVisible()) << "runs from the event loop, after the menu's handler";
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }));
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(CommandsTest, AboutOpensAFreshModalBoxOwnedByTheWindowAndFreesIt) {
  TfrmBrimvale& form = Shown();
  std::vector<QPointer<TAboutBox>> seen;
  for (int run = 0; run < 2; ++run) {
    // Triggering the item blocks until the box closes, so the look at it is queued first and runs
    // in the box's own event loop. It must also close the box, or the trigger would not return.
    QTimer::singleShot(0, qApp, [&] {
      auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
      seen.emplace_back(box);
      // Inside a lambda this returns from the lambda alone. It keeps a null box from being used
      // below, while the test itself goes on.
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->parentWidget(), &form);
      box->cmdCloseClick();
    });
    form.mnuAbout->trigger();
    // The box must be gone as soon as the trigger returns, not just hidden, or each use of the
    // menu would leave one more child on the window.
    EXPECT_TRUE(form.findChildren<TAboutBox*>().empty());
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].isNull());
  EXPECT_TRUE(seen[1].isNull());
  EXPECT_TRUE(form.findChildren<TAboutBox*>().empty());
}

// --- Recycle-bin state -----------------------------------------------------------------------

TEST_F(CommandsTest, BinItemsFollowTheTrashAtStartAndOnEveryPoll) {
  const std::vector<bool> on(4, true), off(4, false);
  shell_.binItems = 3;
  // Made by hand because Start would clear the logs checked below, and because the poll timer is
  // looked at before FormCreate has run.
  form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory()});
  EXPECT_EQ(tmrQueryBin().interval(), 3000);
  EXPECT_TRUE(tmrQueryBin().enabled()) << "from creation";
  form_->FormCreate();
  EXPECT_EQ(BinItemsEnabled(), on);
  // Asked once, before the settings are read.
  ASSERT_GE(order_.size(), 2u);
  EXPECT_EQ(order_[0], "query");
  EXPECT_EQ(order_[1], "load");
  EXPECT_EQ(shell_.lastQueryRoot, "C:\\");

  shell_.binItems = 0;
  EXPECT_EQ(BinItemsEnabled(), on) << "only the poll looks again";
  tmrQueryBin().fire();
  EXPECT_EQ(BinItemsEnabled(), off);
  EXPECT_TRUE(form_->mnuBrimvale->isEnabled());
  EXPECT_TRUE(form_->mnuBrimvalePop->isEnabled());

  shell_.binItems = 1;
  tmrQueryBin().fire();
  EXPECT_EQ(BinItemsEnabled(), on);
  // A trash that cannot be read counts as empty.
  shell_.queryStatus = int32_t(0x80004005);
  tmrQueryBin().fire();
  EXPECT_EQ(BinItemsEnabled(), off);

  // Nothing the window does switches the poll off.
  form_->ShowOptions();
  form_->cmdOkay->click();
  form_->cmdCancel->click();
  EXPECT_TRUE(tmrQueryBin().enabled());
  // All that polling and clicking has left no call but the one that added the icon: looking at the
  // trash never empties it.
  EXPECT_EQ(shell_.calls, Calls{kAddTray});
}

TEST_F(CommandsTest, StartWithAnEmptyTrashDisablesTheBinItems) {
  Start();
  EXPECT_EQ(BinItemsEnabled(), std::vector<bool>(4, false));
  form_->mnuEmptyBin->trigger();
  EXPECT_TRUE(shell_.calls.empty()) << "a disabled item does nothing";
}

// --- Double-click on the window --------------------------------------------------------------

struct ClickCase {
  const char* name;
  QPoint point;  // in the client area
  bool counts;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClick : public CommandsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, OnlyTheFreeSurfaceCounts) {
  // With items in the trash, a double-click that counts leads to an empty. An empty trash would
  // lead to the message instead.
  shell_.binItems = 4;
  Shown();
  DoubleClickAt(GetParam().point);
  EXPECT_EQ(shell_.calls, GetParam().counts ? Calls{EmptyCall(kQuietFlags)} : Calls{});
  EXPECT_TRUE(messages_.empty());
}

// The points are pixels of the client area and depend on the layout: moving a control can turn a
// gap into a button. A disabled control is still no free surface, as the sub-option and Apply
// show. The point {20, 226} serves as the free spot in other tests too.
INSTANTIATE_TEST_SUITE_P(Surface, DoubleClick,
                         ::testing::Values(ClickCase{"BandBelowTheGroupBox", {20, 226}, true},
                                           ClickCase{"GapBetweenOkayAndCancel", {107, 228}, true},
                                           ClickCase{"GapBetweenCancelAndApply", {167, 220}, true},
                                           ClickCase{"LeftStrip", {1, 100}, true},
                                           ClickCase{"RightOfApply", {225, 230}, true},
                                           ClickCase{"GroupBoxItself", {8, 140}, false},
                                           ClickCase{"Label", {20, 138}, false},
                                           ClickCase{"CheckBox", {40, 27}, false},
                                           ClickCase{"DisabledSubOption", {50, 90}, false},
                                           ClickCase{"SpinBox", {80, 184}, false},
                                           ClickCase{"OkayButton", {70, 226}, false},
                                           ClickCase{"DisabledApplyButton", {190, 226}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, DoubleClickOnAnEmptyOrUnreadableTrashSaysAlreadyEmpty) {
  Shown();
  DoubleClickAt({20, 226});
  shell_.binItems = 5;
  // The trash now holds 5 items but cannot be read. The second message therefore comes from the
  // status, which outweighs the count.
  shell_.queryStatus = int32_t(0x80004005);
  DoubleClickAt({20, 226});
  EXPECT_EQ(messages_, std::vector<QString>(2, "Already Empty"));
  EXPECT_TRUE(shell_.calls.empty());
  // A right-button double-click is no double-click of the window.
  shell_.queryStatus = 0;
  // The trash can be read again and still holds 5, so a left double-click here would empty it.
  // Only the button keeps the list of calls empty.
  QTest::mouseDClick(form_->centralWidget(), Qt::RightButton, {}, {20, 226});
  EXPECT_TRUE(shell_.calls.empty());
}

// --- Tray icon -------------------------------------------------------------------------------

TEST_F(CommandsTest, TrayIconRecordAddedLastAndRemovedWithTheWindow) {
  // Made in two steps to show that construction alone adds no icon; FormCreate does.
  form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory()});
  EXPECT_TRUE(shell_.calls.empty());
  form_->FormCreate();
  EXPECT_EQ(shell_.calls, Calls{kAddTray});
  EXPECT_FALSE(form_->isVisible());

  const brim::NOTIFYICONDATA& data = form_->IconData;
  EXPECT_EQ(data.cbSize, 88u);
  // The record holds the window as a TrayWindow, so the form is converted to that base before the
  // pointers are compared.
  EXPECT_EQ(data.hWnd, static_cast<brim::TrayWindow*>(form_));
  EXPECT_EQ(data.uID, 0u);
  EXPECT_EQ(data.uFlags, 7u);
  EXPECT_EQ(data.uCallbackMessage, 0x401u);
  ASSERT_NE(data.hIcon, nullptr);
  EXPECT_FALSE(data.hIcon->isNull());
  EXPECT_EQ(data.hostMenu, form_->PopupMenu1);
  // The initialiser fills the rest of the array with zeros, so comparing all 64 bytes also covers
  // what follows the text.
  char tip[64] = "Brimvale 2.0";
  EXPECT_EQ(std::memcmp(data.szTip, tip, sizeof tip), 0) << "zero-padded to the end";

  delete form_.data();
  // Destroying the window is enough to take the icon away. Both calls carry the tip, hence the two
  // equal entries below.
  EXPECT_EQ(shell_.calls, (Calls{kAddTray, kDeleteTray}));
  EXPECT_EQ(shell_.trayTips, std::vector<std::string>(2, "Brimvale 2.0"));
}

// Three stored options, one message from the tray and its effect. A row expects shell calls, or a
// shown window, or neither, but not both together.
struct TrayCase {
  const char* name;
  // Stored as plain numbers so that a row can use 2, which counts as off. A recent value of 2
  // leaves only the bin to be emptied, and a doubleClick of 2 shows the window as 0 does.
  uint32_t recent, recycle, doubleClick;
  uint32_t message;
  intptr_t lParam;
  Calls calls;
  bool shown;
};

void PrintTo(const TrayCase& c, std::ostream* os) { *os << c.name; }

class TrayMessage : public CommandsTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayMessage, DoubleClickCleansOrShowsOthersIgnored) {
  const TrayCase& c = GetParam();
  StoreFlags(c.recent, c.recycle, c.doubleClick);
  shell_.binItems = 1;
  TfrmBrimvale& form = Start();
  // The tray's own message number comes first and the mouse message last. The handler must check
  // both: the OtherMessage row has the right mouse message under the wrong number and does
  // nothing.
  form.trayMessage(c.message, 0, c.lParam);
  if (c.shown)
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  else
    QTest::qWait(20);  // nothing may show in that time
  EXPECT_EQ(form.isVisible(), c.shown);
  EXPECT_EQ(shell_.calls, c.calls);
  // The popup menu belongs to the right press alone, so the release and the double-click of that
  // button must leave none open.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(messages_.empty());
}

const uint32_t kTray = brim::WM_TRAYICON;
INSTANTIATE_TEST_SUITE_P(
    Messages, TrayMessage,
    ::testing::Values(
        TrayCase{"CleansBoth",
                 1,
                 1,
                 1,
                 kTray,
                 brim::WM_LBUTTONDBLCLK,
                 {kRecent, EmptyCall(kQuietFlags)},
                 false},
        TrayCase{"CleansDocsOnly", 1, 0, 1, kTray, brim::WM_LBUTTONDBLCLK, {kRecent}, false},
        TrayCase{"FlagTwoCountsAsOff",
                 2,
                 1,
                 1,
                 kTray,
                 brim::WM_LBUTTONDBLCLK,
                 {EmptyCall(kQuietFlags)},
                 false},
        TrayCase{"BothEffectsOffDoNothing", 0, 0, 1, kTray, brim::WM_LBUTTONDBLCLK, {}, false},
        TrayCase{"OptionOffShowsTheWindow", 1, 1, 0, kTray, brim::WM_LBUTTONDBLCLK, {}, true},
        TrayCase{"OptionTwoShowsTheWindow", 1, 1, 2, kTray, brim::WM_LBUTTONDBLCLK, {}, true},
        TrayCase{"LeftPress", 1, 1, 1, kTray, brim::WM_LBUTTONDOWN, {}, false},
        TrayCase{"LeftRelease", 1, 1, 1, kTray, brim::WM_LBUTTONUP, {}, false},
        TrayCase{"RightRelease", 1, 1, 1, kTray, brim::WM_RBUTTONUP, {}, false},
        TrayCase{"RightDoubleClick", 1, 1, 1, kTray, 0x206, {}, false},
        TrayCase{"MiddlePress", 1, 1, 1, kTray, brim::WM_MBUTTONDOWN, {}, false},
        TrayCase{"Move", 1, 1, 1, kTray, 0x200, {}, false},
        TrayCase{"OtherMessage", 1, 1, 1, brim::WM_USER + 2, brim::WM_LBUTTONDBLCLK, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, TrayDoubleClickOnAShownWindowOnlyBringsItForward) {
  TfrmBrimvale& form = Shown();
  // An edit that has not been applied. If the double-click loaded the options again, the stored
  // value would replace it.
  form.SpinEdit1->setText("7");
  QWidget other;
  other.show();
  // Another window takes the activation first. Otherwise the wait further down would pass on a
  // form that had been active all along.
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.trayMessage(brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.SpinEdit1->text(), "7");
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(CommandsTest, RightPressPopsTheTrayMenuAtTheCursorAndItsCommandRunsAfter) {
  shell_.binItems = 1;
  TfrmBrimvale& form = Start();
  QCursor::setPos(300, 200);
  bool popped = false;
  // The right press does not return while the menu is open, so this is queued beforehand and runs
  // in the menu's loop. The flag is checked outside as well, because expectations in a lambda that
  // never ran would fail nothing.
  QTimer::singleShot(0, qApp, [&] {
    popped = QApplication::activePopupWidget() == form.PopupMenu1;
    EXPECT_TRUE(form.PopupMenu1->geometry().contains(QCursor::pos()) ||
                form.PopupMenu1->pos() == QCursor::pos())
        << "menu at " << form.PopupMenu1->pos().x() << "," << form.PopupMenu1->pos().y();
    QTest::keyClick(form.PopupMenu1, Qt::Key_D);  // "Empty Recent &Docs"
  });
  form.trayMessage(brim::WM_TRAYICON, 0, brim::WM_RBUTTONDOWN);
  EXPECT_TRUE(popped);
  EXPECT_FALSE(form.PopupMenu1->isVisible());
  EXPECT_FALSE(form.isVisible()) << "a hidden window stays hidden";
  EXPECT_TRUE(shell_.calls.empty()) << "the chosen command runs once the handler has returned";
  QCoreApplication::processEvents();
  EXPECT_EQ(shell_.calls, Calls{kRecent});

  // Clicking elsewhere closes the menu and runs nothing.
  QTimer::singleShot(0, qApp, [&] { form.PopupMenu1->close(); });
  form.trayMessage(brim::WM_TRAYICON, 0, brim::WM_RBUTTONDOWN);
  QCoreApplication::processEvents();
  EXPECT_EQ(shell_.calls, Calls{kRecent});
}

// --- Exit ------------------------------------------------------------------------------------

class ExitTest : public CommandsTest {
 protected:
  // Waits for the window to free itself; true when it did and the icon went with it.
  bool WindowGone() {
    // The window is freed from the event loop and not within the command, so its end has to be
    // waited for.
    const bool gone = QTest::qWaitFor([this] { return form_.isNull(); }, 3000);
    // The check for an empty list comes first because back() on one is undefined. Removing the
    // icon must be the very last call, so nothing may reach the shell after it.
    return gone && !shell_.calls.empty() && shell_.calls.back() == kDeleteTray;
  }
};

TEST_F(ExitTest, MenuBarAndTrayMenuExitSaveAndFreeTheWindow) {
  // The first window frees itself, so the second pass starts a new one on the same store and
  // shell.
  for (auto item : {&TfrmBrimvale::mnuExit, &TfrmBrimvale::mnuExitPop}) {
    StoreFlags(1, 1, 0);
    Shown();
    // Wipes the stored options after the window has loaded them. The values read back below can
    // then only have been written on the way out.
    store_.keys.clear();
    QSignalSpy destroyed(form_.data(), &QObject::destroyed);
    (form_->*item)->trigger();
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(store_.dword("Recent Docs"), 1u) << "saved on the way";
    EXPECT_EQ(store_.string("Minutes"), "5");
    // These timers belonged to the window just freed. An empty list keeps the next window's timers
    // at the places tmrQueryBin counts on.
    timers_.made.clear();
  }
  EXPECT_TRUE(errors_.empty());
}

// Commands from later starts: Exit tells once that no new command is taken; a command that
// comes after it does not run and says so; one under way is stopped, returns and says so, all
// before the window goes.
TEST_F(ExitTest, CommandsFromLaterStartsHearWhetherTheyRan) {
  StoreFlags(0, 1, 0);
  Start();
  int told = 0;
  form_->setExitBegins([&] { ++told; });
  std::vector<std::string> heard;
  bool windowThereAtTheAnswer = false;
  // Turns the event loop as a long deletion would, until the cancel hook sets stop. That lets the
  // timer below bring in Exit and another command while this one is still on the stack.
  shell_.onEmpty = [&](QWidget*) {  // a deletion that goes on until it is stopped
    bool stop = false;
    shell_.onCancel = [&] { stop = true; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return stop; }, 5000));
    // The hook refers to stop, a local of this call, and must not outlive it.
    shell_.onCancel = nullptr;
  };
  // Makes the callback for a command's answer. The label is copied because the callback is used
  // after this lambda has returned, whereas the list belongs to the test and is shared by
  // reference.
  const auto note = [&](std::string what) {
    return [&heard, what](bool ran) { heard.push_back(what + (ran ? " ran" : " not run")); };
  };
  // The third argument is called when the command begins, the fourth when it is over, with whether
  // it ran.
  form_->RunCommand(
      &TfrmBrimvale::mnuEmptyBinPopClick, {}, [&] { heard.push_back("bin begins"); },
      [&](bool ran) {
        note("bin")(ran);
        // Exit has to let the stopped command return and answer before the window is freed.
        windowThereAtTheAnswer = !form_.isNull();
      });
  // Exit and another command once the deletion is under way.
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    // The cancel hook is set only while the deletion runs, which makes it the sign to go on. The
    // timer is stopped before the commands are given, so they are given once.
    if (!shell_.onCancel) return;
    look.stop();
    form_->RunCommand(&TfrmBrimvale::mnuExitPopClick, {}, {}, [&](bool ran) {
      note("quit")(ran);
      form_->Exit();  // a second Exit tells nothing new
    });
    // Comes after Exit and is refused. Its begin callback is never called, so the list below has
    // no "recent begins".
    form_->RunCommand(
        &TfrmBrimvale::mnuBrimvalePopClick, {}, [&] { heard.push_back("recent begins"); },
        note("recent"));
  });
  look.start();
  EXPECT_TRUE(WindowGone());
  EXPECT_EQ(told, 1);
  // The order is part of the check: quit answers first, the later command is turned away next, and
  // the bin command answers last because it is still unwinding. It counts as run although it was
  // stopped, since it had begun.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"bin begins", "quit ran", "recent not run", "bin ran"}));
  EXPECT_TRUE(windowThereAtTheAnswer);
  EXPECT_EQ(std::count(shell_.calls.begin(), shell_.calls.end(), kRecent), 0);
}

// Declared ahead because the two types need each other: a case's functions take the test by
// reference, and the test takes the case as its parameter.
class ExitFromNestedRun;

// A nested run that belongs to the window, and how to tell it is up.
struct NestedCase {
  const char* name;
  std::function<void(ExitFromNestedRun&)> open;  // returns when the nested run has ended
  // Polled from a timer while open blocks. The first true answer makes the test choose Exit.
  std::function<bool()> up;
  // Runs after the window has freed itself, so it may use the test's flags but not form(), which
  // would dereference null. It may be left empty.
  std::function<void(ExitFromNestedRun&)> check;
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class ExitFromNestedRun : public ExitTest, public ::testing::WithParamInterface<NestedCase> {
 public:
  // The fixture's members are protected. These two open them to the lambdas of the table, which
  // are not members of the class.
  TfrmBrimvale& form() { return *form_; }
  CommandShell& shell() { return shell_; }
  // Begins as true, so the check for No passes only if the question really came back with that
  // answer.
  bool answered = true;
  bool cancelled = false;
};

bool ModalUp() { return QApplication::activeModalWidget() != nullptr; }

// The tray menu's Exit, chosen while the run is up: the run ends, the settings are saved, the
// icon goes and the window is freed, with nothing left open.
TEST_P(ExitFromNestedRun, EndsTheRunThenExits) {
  const NestedCase& c = GetParam();
  brim::SetPlainMessage({});  // the real boxes
  // With all three options on, a tray double-click cleans instead of showing the window. That is
  // how several rows get into the shell's empty, where their nested run lives.
  StoreFlags(1, 1, 1);
  store_.setDword("No Confirm", 0);
  shell_.binItems = 3;
  Start();
  // Only what Exit saves can be in the store at the end.
  store_.keys.clear();

  int picks = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
    if (picks || !c.up()) return;
    // Counted before the menu opens, so later ticks of the timer do nothing and Exit is chosen
    // once.
    ++picks;
    // Through the tray menu, as a user would: right press, then the menu's Exit.
    QTimer::singleShot(0, qApp, [this] {
      // X is the mnemonic of "E&xit". The key press is queued ahead because the right press below
      // blocks for as long as the menu is open.
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_X);
    });
    form_->trayMessage(brim::WM_TRAYICON, 0, brim::WM_RBUTTONDOWN);
  });
  poll.start();
  // A run nobody ends would block the test: fail instead.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, qApp, [] {
    // Hiding a dialog ends its exec, so the blocked call can return and the test finishes with
    // this failure. The loop is there because boxes can be stacked.
    ADD_FAILURE() << "nested run still open";
    while (QWidget* w = QApplication::activeModalWidget()) w->hide();
  });
  watchdog.start(8000);

  // Blocks inside the nested run. Everything that ends it comes from the two timers, which
  // therefore have to be running already.
  c.open(*this);
  // A 0 here would mean that the run never came up and Exit was never chosen.
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(WindowGone());
  EXPECT_EQ(store_.dword("Recent Docs"), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(OpenAboutBox(), nullptr);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
  if (c.check) c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitFromNestedRun,
    ::testing::Values(
        NestedCase{"AboutBox",
                   [](ExitFromNestedRun& t) {
                     t.form().ShowOptions();
                     t.form().mnuAbout->trigger();
                   },
                   [] { return OpenAboutBox() != nullptr; },
                   {}},
        NestedCase{"MessageOverTheAboutBox",
                   [](ExitFromNestedRun& t) {
                     t.shell().executeResult = 2;  // Read Me fails: a plain message on top
                     t.shell().error = ENOENT;
                     // Queued before the box opens, so the click runs in its event loop. The
                     // failing Read Me then puts a message on top, and Exit has two nested runs to
                     // end, the inner one first.
                     QTimer::singleShot(0, qApp, [] {
                       OpenAboutBox()->findChild<QPushButton*>("cmdReadme")->click();
                     });
                     t.form().ShowOptions();
                     t.form().mnuAbout->trigger();
                   },
                   [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                   {}},
        NestedCase{"AlreadyEmpty",
                   [](ExitFromNestedRun& t) {
                     // Replaces the 3 set by the test body, so the double-click meets an empty
                     // trash and opens the message.
                     t.shell().binItems = 0;
                     t.form().ShowOptions();
                     EXPECT_TRUE(QTest::qWaitForWindowActive(&t.form()));
                     QTest::mouseDClick(t.form().centralWidget(), Qt::LeftButton, {}, {20, 226});
                   },
                   ModalUp,
                   {}},
        NestedCase{"ShellQuestion",
                   [](ExitFromNestedRun& t) {
                     // The real question is asked from within the fake empty, so it blocks inside
                     // the handling of the tray double-click. Its answer is kept for the check
                     // afterwards.
                     t.shell().onEmpty = [&t](QWidget* owner) {
                       t.answered = brim::AskEmptyTrash(owner, 3);
                     };
                     t.form().trayMessage(brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK);
                   },
                   ModalUp,
                   [](ExitFromNestedRun& t) { EXPECT_FALSE(t.answered) << "ended as No"; }},
        NestedCase{"ProgressWindow",
                   [](ExitFromNestedRun& t) {
                     t.shell().onEmpty = [&t](QWidget* owner) {
                       QEventLoop loop;
                       brim::EmptyProgressWindow window(
                           owner, 100,
                           [&] {
                             // The end of the way a stop takes: Exit reaches the shell's
                             // CancelEmpty, the hook there calls the window's cancel, and that
                             // leads to this callback. Quitting the loop then lets the empty
                             // return.
                             t.cancelled = true;
                             loop.quit();
                           },
                           0);
                       // The shell's cancel is the window's Cancel, as in the real shell.
                       t.shell().onCancel = [&window] { window.cancel(); };
                       loop.exec();
                       // The hook refers to the progress window, a local that is about to go, so
                       // it is cleared first.
                       t.shell().onCancel = nullptr;
                     };
                     t.form().trayMessage(brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK);
                   },
                   [] {
                     // This window is looked for by its object name among the top-level widgets,
                     // not as the active modal one. It counts as up as soon as it exists.
                     for (QWidget* w : QApplication::topLevelWidgets())
                       if (w->objectName() == brim::kEmptyProgressName) return true;
                     return false;
                   },
                   [](ExitFromNestedRun& t) { EXPECT_TRUE(t.cancelled); }},
        NestedCase{"ErrorReport",
                   [](ExitFromNestedRun& t) {
                     // The fixture's hook only notes the text and would open nothing. This one
                     // shows the real box, which is the nested run of this row; the fixture's
                     // destructor puts the earlier hook back.
                     brim::SetErrorReport([](const QString& m) { brim::ShowErrorReport(m); });
                     // The exception leaves the shell's empty in the middle of a command and has
                     // to end up in the error report, whose box then waits for Exit.
                     t.shell().onEmpty = [](QWidget*) { throw std::runtime_error("Disk gone"); };
                     t.form().trayMessage(brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK);
                   },
                   ModalUp,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
