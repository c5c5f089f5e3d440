// SPDX-License-Identifier: GPL-3.0-or-later
// The options window: its layout, the start-up state for stored records, and what Okay, Apply,
// Cancel, the close box and the keyboard do to the store, the schedule and the window.
#include "base/handler.h"
#include "support/fake_shell.h"
#include "support/fake_timer.h"
#include "support/memory_registry.h"
#include "ui/brimvale_f.h"
#include "ui/spin_edit.h"
#include "ui/title_bar.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>

// GoogleTest finds PrintTo through the argument's namespace, so it has to sit in the one QString
// is in, also when Qt is built inside a namespace of its own. With it, failed comparisons show
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class OptionsWindowTest : public ::testing::Test {
 protected:
  OptionsWindowTest() {
    // The report hook is global and this one captures the fixture, so the destructor has to put
    // the old one back before errors_ goes away.
    previous_ = brim::SetErrorReport([this](const QString& m) { errors_.push_back(m); });
  }
  ~OptionsWindowTest() override {
    // The window goes first, while the hook and the fakes it points to still exist; the members
    // are destroyed after this body. form_ is null in tests that build their window on the stack
    // or let it free itself.
    delete form_;
    brim::SetErrorReport(previous_);
  }

  // Builds the window and runs its start-up sequence against the store as it is now.
  TfrmBrimvale& Start() {
    form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory()});
    form_->FormCreate();
    return *form_;
  }
  TfrmBrimvale& Shown() {
    Start().ShowOptions();
    // Focus and key tests need an active window, not just a visible one. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_));
    return *form_;
  }
  // Index 0 is the first timer the factory made, so it belongs to the first window of a test even
  // if a second one is built later.
  FakeTimer& tmrDocs() { return *timers_.made.at(0); }

  // The store as a user would have left it: only "Empty Documents Menu", period 1.
  void StoreDesignState() {
    for (const char* flag :
         {"Recycle Bin", "Double click", "Minute Option", "No Confirm", "No Progress", "No Sound"})
      store_.setDword(flag, 0);
    store_.setDword("Recent Docs", 1);
    store_.setString("Minutes", "1");
  }

  MemoryRegistry store_;
  FakeShell shell_;
  FakeTimers timers_;
  std::vector<QString> errors_;
  brim::ErrorReport previous_;
  TfrmBrimvale* form_ = nullptr;
};

// --- Layout -----------------------------------------------------------------------------------

struct Place {
  const char* name;
  // Positions are relative to the parent, which is GroupBox1 when inGroup is set. A width of -1 is
  // skipped in the same way as a height of -1.
  int x, y, width, height;  // height -1: sized to its text
  const char* text;
  bool inGroup;
};

class Layout : public OptionsWindowTest, public ::testing::WithParamInterface<Place> {};

TEST_P(Layout, PlaceSizeAndCaption) {
  // Built without FormCreate, so the table describes the controls as constructed, before records
  // are loaded into them.
  TfrmBrimvale form(FormServices{&store_, &shell_, timers_.factory()});
  const Place& p = GetParam();
  auto* w = form.findChild<QWidget*>(p.name);
  ASSERT_NE(w, nullptr);
  // The parent is checked along with the position, since the same x and y mean another place under
  // another parent.
  EXPECT_EQ(w->parentWidget(), p.inGroup ? form.GroupBox1 : form.centralWidget());
  EXPECT_EQ(w->pos(), QPoint(p.x, p.y));
  if (p.width > 0) {
    EXPECT_EQ(w->width(), p.width);
  }
  if (p.height > 0) {
    EXPECT_EQ(w->height(), p.height);
  }
  // A group box has a title and no text property; the lookup then yields an empty string, which
  // the cast below replaces with the title.
  QString text = w->property("text").toString();
  if (auto* box = qobject_cast<QGroupBox*>(w)) text = box->title();
  EXPECT_EQ(text, p.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(Place{"GroupBox1", 2, 0, 223, 212, "", false},
                      Place{"chkRecent", 16, 19, 200, 17, "Empty Documents Menu", true},
                      Place{"chkRecycle", 16, 43, 200, 17, "Empty Recycling Bin", true},
                      Place{"chkNoConfirm", 30, 64, 186, 17, "No Confirmation", true},
                      Place{"chkNoProgress", 30, 87, 186, 17, "No Progress Dialog", true},
                      Place{"chkNoSound", 30, 110, 186, 17, "No Sound", true},
                      Place{"Label1", 13, 134, -1, -1, "When to empty selected items::", true},
                      Place{"chkDoubleClk", 16, 154, 201, 17, "Double-click of system tray icon",
                            true},
                      Place{"chkMinutes", 16, 177, 105, 17, "Every:", true},
                      Place{"SpinEdit1", 73, 175, 41, 22, "1", true},
                      Place{"Label2", 120, 178, -1, -1, "minute(s)", true},
                      Place{"cmdOkay", 49, 216, 55, 24, "&Okay", false},
                      Place{"cmdCancel", 110, 216, 55, 24, "&Cancel", false},
                      Place{"cmdApply", 169, 216, 55, 24, "Apply", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsWindowTest, WindowFrameFontAndDesignState) {
  // FormCreate is not called, so the ticks, the button states and the timer checked below come
  // from construction alone.
  TfrmBrimvale form(FormServices{&store_, &shell_, timers_.factory()});
  EXPECT_EQ(form.windowTitle(), "Brimvale");
  EXPECT_EQ(form.metaObject()->className(), QByteArray("TfrmBrimvale"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.centralWidget()->size(), QSize(226, 242));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed border
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // This is the family asked for, which holds whether or not the font is installed on the machine
  // running the test.
  EXPECT_EQ(form.font().families().value(0), "MS Sans Serif");
  EXPECT_EQ(form.font().pointSize(), 8);

  EXPECT_TRUE(form.chkRecent->isChecked());
  for (QCheckBox* box : {form.chkRecycle, form.chkNoConfirm, form.chkNoProgress, form.chkNoSound,
                         form.chkDoubleClk, form.chkMinutes})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_TRUE(form.cmdOkay->isDefault());
  EXPECT_FALSE(form.cmdApply->isEnabled());
  // In milliseconds: one tick a minute, which lets the schedule count minutes by counting ticks.
  EXPECT_EQ(tmrDocs().interval(), 60000);
  EXPECT_TRUE(tmrDocs().enabled());  // counts from creation until start-up arms or stops it
}

TEST_F(OptionsWindowTest, AMenuBarAddsToTheHeightOnly) {
  TfrmBrimvale form(FormServices{&store_, &shell_, timers_.factory()});
  form.menuBar()->addMenu("&File");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.centralWidget()->size(), QSize(226, 242));
  // The window grows by the bar's height instead of giving up client area. The buttons end at 216
  // + 24 = 240 of 242, so a bar taken out of that height would push them out of view.
  EXPECT_EQ(form.size(), QSize(226, 242 + form.menuBar()->height()));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST_F(OptionsWindowTest, NoCaptionIsClippedInTheFontAtHand) {
  TfrmBrimvale form(FormServices{&store_, &shell_, timers_.factory()});
  for (QCheckBox* box : form.GroupBox1->findChildren<QCheckBox*>()) {
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    const int textEnd = box->x() + indicator + box->fontMetrics().horizontalAdvance(box->text());
    // "Every:" must also end before the spin box that lies over the rest of its box.
    const int limit = box == form.chkMinutes ? form.SpinEdit1->x() : box->geometry().right() + 1;
    EXPECT_LE(textEnd, limit) << box->text().toStdString();
  }
  for (QLabel* label : {form.Label1, form.Label2}) {
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LE(label->geometry().right(), form.GroupBox1->width() - 2)
        << label->text().toStdString();
  }
  for (QPushButton* button : {form.cmdOkay, form.cmdCancel, form.cmdApply}) {
    const QString text = QString(button->text()).remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(text) + 8, button->width())
        << text.toStdString();
  }
}

TEST_F(OptionsWindowTest, TabOrderFromTheSpinBoxThroughEveryOption) {
  StoreDesignState();
  store_.setDword("Recycle Bin", 1);  // the sub-options take the focus only while enabled
  Shown();
  EXPECT_EQ(QApplication::focusWidget(), form_->SpinEdit1);  // first activation
  // The text is selected on first activation, so typing replaces it. Later tests rely on this when
  // they type a digit and expect it alone.
  EXPECT_EQ(form_->SpinEdit1->selectedText(), "1");
  QStringList order;
  // Eleven stops: the fourteen controls of the layout table less the group box and the two labels.
  // Apply is among them because loading the ticked recycle box enables it; a disabled button would
  // be skipped. The sub-options come in the reverse of their order on screen.
  for (int i = 0; i < 11; ++i) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order.join(' '),
            "SpinEdit1 chkRecent chkRecycle chkNoSound chkNoProgress chkNoConfirm chkDoubleClk "
            "chkMinutes cmdOkay cmdCancel cmdApply");
  EXPECT_EQ(QApplication::focusWidget(), form_->SpinEdit1);  // round again
}

TEST_F(OptionsWindowTest, ScreenReadersHearCaptionsAndTheMinutes) {
  Start();
  // Asks for the name as assistive tools do. Check boxes and buttons answer with their caption,
  // without the ampersand, while the spin box has no caption and needs a name set for it.
  const auto name = [](QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(form_->chkRecent), "Empty Documents Menu");
  EXPECT_EQ(name(form_->chkDoubleClk), "Double-click of system tray icon");
  EXPECT_EQ(name(form_->cmdOkay), "Okay");
  EXPECT_EQ(name(form_->SpinEdit1), "Minutes");
}

// --- Start-up ---------------------------------------------------------------------------------

struct StartCase {
  const char* name;
  std::function<void(MemoryRegistry&)> store;  // applied over the design state
  // Leaves the store without records. The store function is then not called and may be empty, as
  // calling an empty std::function would throw.
  bool noKey;
  const char* text;
  const char* ticked;  // names of the ticked boxes, in table order
  bool apply;
  // Whether the timer still runs after start-up; it is already counting when the window is built,
  // so false means that start-up stopped it.
  bool scheduled;
};

class StartUp : public OptionsWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, ControlsScheduleAndApplyFollowTheStore) {
  const StartCase& c = GetParam();
  if (!c.noKey) {
    StoreDesignState();
    c.store(store_);
  }
  TfrmBrimvale& form = Start();
  EXPECT_EQ(form.SpinEdit1->text(), c.text);
  QStringList ticked;
  // The boxes are visited in a fixed order because the names are joined and compared as one
  // string; expected lists must follow it.
  for (QCheckBox* box : {form.chkRecent, form.chkRecycle, form.chkNoConfirm, form.chkNoProgress,
                         form.chkNoSound, form.chkDoubleClk, form.chkMinutes})
    if (box->isChecked()) ticked << box->objectName();
  EXPECT_EQ(ticked.join(' '), c.ticked);
  EXPECT_EQ(form.cmdApply->isEnabled(), c.apply);
  // The sub-options follow the recycle box when records are loaded, not just when a user clicks
  // it.
  for (QCheckBox* sub : {form.chkNoConfirm, form.chkNoProgress, form.chkNoSound})
    EXPECT_EQ(sub->isEnabled(), form.chkRecycle->isChecked());
  EXPECT_EQ(tmrDocs().enabled(), c.scheduled);
  if (c.scheduled) {
    EXPECT_EQ(form.schedule().ScheduleMinutes(), QString(c.text));
  }
  // Start-up sets the controls and the schedule but leaves the window hidden until ShowOptions.
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(errors_.empty());
}

// What a user can see and reach of the window once shown: every control's state, the menus'
// items, the size, and the order of the children (the tab chain and screen readers walk it).
QStringList Visible(TfrmBrimvale& form) {
  QStringList out;
  out << form.SpinEdit1->text()
      << QString::number(form.width()) + "x" + QString::number(form.height());
  for (QWidget* w : form.findChildren<QWidget*>())
    out << w->objectName() + (w->isEnabled() ? " on" : " off") +
               (qobject_cast<QCheckBox*>(w) && static_cast<QCheckBox*>(w)->isChecked() ? " ticked"
                                                                                       : "");
  for (QAction* a : form.findChildren<QAction*>())
    out << a->objectName() + (a->isEnabled() ? " on" : " off");
  return out;
}

// The program makes the controls and the menu bar at the window's first show. Until then none
// exist while the schedule already runs; once shown, the window is the one made at once.
TEST_P(StartUp, MadeAtTheFirstShowAsTheStartUpWouldHaveLeftThem) {
  const StartCase& c = GetParam();
  if (!c.noKey) {
    StoreDesignState();
    c.store(store_);
  }
  shell_.binItems = 0;  // the menus' bin items off: a state the late menu bar must take over
  // The last field puts off making the controls. Everything checked before ShowOptions has to work
  // without them, the schedule above all.
  form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory(), true});
  form_->FormCreate();
  EXPECT_FALSE(form_->ControlsBuilt());
  EXPECT_EQ(form_->findChild<QWidget*>("chkRecent"), nullptr);
  EXPECT_EQ(form_->menuWidget(), nullptr);
  // The action exists and is already switched off although there is no menu bar yet, so the bar
  // made later has to show that state.
  EXPECT_FALSE(form_->mnuEmptyBinPop->isEnabled());
  EXPECT_EQ(tmrDocs().enabled(), c.scheduled);
  if (c.scheduled) {
    EXPECT_EQ(form_->schedule().ScheduleMinutes(), QString(c.text));
  }

  // The reference: a window with its controls made at once, from the same store and shell. It is
  // built after the checks on tmrDocs(), and its timer comes later in the list, so index 0 stays
  // with form_.
  TfrmBrimvale eager(FormServices{&store_, &shell_, timers_.factory()});
  eager.FormCreate();
  eager.ShowOptions();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&eager));
  form_->ShowOptions();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  ASSERT_TRUE(form_->ControlsBuilt());
  EXPECT_EQ(form_->SpinEdit1->text(), c.text);
  EXPECT_EQ(form_->cmdApply->isEnabled(), c.apply);
  // One comparison covers control states, menu items, size and child order, so a difference caused
  // by late building shows up here.
  EXPECT_EQ(Visible(*form_), Visible(eager));
  EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUp,
    ::testing::Values(
        StartCase{"first_start", {}, true, "1", "", true, false},
        StartCase{"design_state", [](MemoryRegistry&) {}, false, "1", "chkRecent", false, false},
        StartCase{"stored_zero_reads_one", [](MemoryRegistry& r) { r.setString("Minutes", "0"); },
                  false, "1", "chkRecent", false, false},
        StartCase{"stored_empty_reads_one", [](MemoryRegistry& r) { r.setString("Minutes", ""); },
                  false, "1", "chkRecent", false, false},
        // The text's change ticks "Every:", which the copy then clears from the store.
        StartCase{"other_period_alone", [](MemoryRegistry& r) { r.setString("Minutes", "5"); },
                  false, "5", "chkRecent", true, false},
        StartCase{"every_five",
                  [](MemoryRegistry& r) {
                    r.setString("Minutes", "5");
                    r.setDword("Minute Option", 1);
                  },
                  false, "5", "chkRecent chkMinutes", true, true},
        StartCase{"double_click_arms_too",
                  [](MemoryRegistry& r) {
                    r.setString("Minutes", "00");
                    r.setDword("Double click", 1);
                  },
                  false, "00", "chkRecent chkDoubleClk", true, true},
        StartCase{"flag_two_ticks_and_enables",
                  [](MemoryRegistry& r) {
                    r.setDword("Recycle Bin", 2);
                    r.setDword("No Sound", 0x101);
                  },
                  false, "1", "chkRecent chkRecycle chkNoSound", true, false},
        StartCase{"three_digits_kept",
                  [](MemoryRegistry& r) {
                    r.setString("Minutes", "250");
                    r.setDword("Minute Option", 1);
                    r.setDword("Recent Docs", 0);
                  },
                  false, "250", "chkMinutes", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Handlers ---------------------------------------------------------------------------------

TEST_F(OptionsWindowTest, TypingInTheSpinBoxTicksEveryAndEnablesApply) {
  StoreDesignState();
  Shown();
  ASSERT_FALSE(form_->cmdApply->isEnabled());
  // The "1" is selected, so the key replaces it and gives "7". The change of text is what ticks
  // "Every:" and enables Apply.
  QTest::keyClicks(form_->SpinEdit1, "7");
  EXPECT_EQ(form_->SpinEdit1->text(), "7");
  EXPECT_TRUE(form_->chkMinutes->isChecked());
  EXPECT_TRUE(form_->cmdApply->isEnabled());
}

TEST_F(OptionsWindowTest, RecycleBoxGreysTheSubOptionsAtOnce) {
  StoreDesignState();
  Start();
  // Changed from code in a window that is not shown: the handlers react to the change of state,
  // not to a click.
  form_->chkRecycle->setChecked(true);
  EXPECT_TRUE(form_->chkNoSound->isEnabled());
  EXPECT_TRUE(form_->cmdApply->isEnabled());
  form_->chkRecycle->setChecked(false);
  EXPECT_FALSE(form_->chkNoConfirm->isEnabled());
  EXPECT_FALSE(form_->chkNoProgress->isEnabled());
  EXPECT_FALSE(form_->chkNoSound->isEnabled());
}

TEST_F(OptionsWindowTest, EveryCheckBoxEnablesApplyOnAnyChangeOnly) {
  StoreDesignState();
  Start();
  for (QCheckBox* box : form_->GroupBox1->findChildren<QCheckBox*>()) {
    // Switched off again in each round, as the previous box has just turned it on.
    form_->cmdApply->setEnabled(false);
    box->setChecked(box->isChecked());  // no change, no handler
    EXPECT_FALSE(form_->cmdApply->isEnabled()) << box->objectName().toStdString();
    box->setChecked(!box->isChecked());
    EXPECT_TRUE(form_->cmdApply->isEnabled()) << box->objectName().toStdString();
  }
}

TEST_F(OptionsWindowTest, OkayStoresControlsArmsAndHides) {
  StoreDesignState();
  Shown();
  form_->chkDoubleClk->setChecked(true);  // "Every:" stays clear
  form_->chkRecycle->setChecked(true);
  form_->chkNoConfirm->setChecked(true);
  // Setting the text ticks "Every:", so the box has to be cleared after it. In the other order
  // "Minute Option" would be stored as 1.
  form_->SpinEdit1->setText("12");
  form_->chkMinutes->setChecked(false);
  QTest::mouseClick(form_->cmdOkay, Qt::LeftButton);
  EXPECT_EQ(store_.string("Minutes"), "12");
  EXPECT_EQ(store_.dword("Double click"), 1u);
  EXPECT_EQ(store_.dword("Minute Option"), 0u);
  EXPECT_EQ(store_.dword("Recycle Bin"), 1u);
  EXPECT_EQ(store_.dword("No Confirm"), 1u);
  EXPECT_EQ(store_.dword("Recent Docs"), 1u);
  // Armed by the double-click box alone, since "Every:" was cleared.
  EXPECT_TRUE(tmrDocs().enabled());
  EXPECT_EQ(form_->schedule().ScheduleMinutes(), QString("12"));
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(form_->cmdApply->isEnabled());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(OptionsWindowTest, ApplyStoresArmsAndTheWindowStays) {
  StoreDesignState();
  Shown();
  QTest::keyClicks(form_->SpinEdit1, "3");
  QTest::mouseClick(form_->cmdApply, Qt::LeftButton);
  EXPECT_EQ(store_.string("Minutes"), "3");
  EXPECT_EQ(store_.dword("Minute Option"), 1u);
  EXPECT_TRUE(tmrDocs().enabled());
  // Arming starts the count at 1, not 0, and ticks add to it.
  EXPECT_EQ(form_->schedule().MinuteCount, 1);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_FALSE(form_->cmdApply->isEnabled());
  // Unticking both switches stops the schedule on the next Apply.
  form_->chkMinutes->setChecked(false);
  // The double-click box was clear from the start, so with "Every:" gone neither switch is left.
  form_->cmdApply->click();
  EXPECT_FALSE(tmrDocs().enabled());
}

TEST_F(OptionsWindowTest, CancelHidesReloadsAndLeavesTheScheduleAlone) {
  StoreDesignState();
  store_.setDword("Minute Option", 1);
  store_.setString("Minutes", "4");
  Shown();
  // One tick moves the count from 1 to 2, below the period of 4. The value gives the test
  // something to lose if Cancel armed the schedule again.
  tmrDocs().fire();
  form_->SpinEdit1->setText("9");
  form_->chkRecent->setChecked(false);
  form_->chkMinutes->setChecked(false);
  store_.setString("Minutes", "0");  // changed behind the window: Cancel shows it as it is
  form_->cmdCancel->click();
  EXPECT_FALSE(form_->isVisible());
  // Reloading on Cancel shows the stored "0" unchanged, whereas start-up would turn it into "1".
  EXPECT_EQ(form_->SpinEdit1->text(), "0");
  EXPECT_TRUE(form_->chkRecent->isChecked());
  EXPECT_TRUE(form_->chkMinutes->isChecked());
  EXPECT_FALSE(form_->cmdApply->isEnabled());
  EXPECT_EQ(form_->schedule().ScheduleMinutes(), QString("4"));
  // Both the period of "4" and the count of 2 survive, although the controls now show another
  // text.
  EXPECT_EQ(form_->schedule().MinuteCount, 2);
  EXPECT_TRUE(tmrDocs().enabled());
}

TEST_F(OptionsWindowTest, CloseBoxSavesTheRecordHidesAndKeepsTheEdits) {
  StoreDesignState();
  Shown();
  form_->chkRecycle->setChecked(true);
  // Emptied so that the records found afterwards must have been written by closing the window.
  store_.keys.clear();
  EXPECT_FALSE(form_->close());  // refused
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(store_.dword("Recycle Bin"), 0u);  // the record, not the controls
  EXPECT_EQ(store_.dword("Recent Docs"), 1u);
  EXPECT_EQ(store_.string("Minutes"), "1");
  form_->ShowOptions();
  EXPECT_TRUE(form_->chkRecycle->isChecked());
  // The pending edit is still there and can still be applied, in contrast to Cancel, which reloads
  // the controls.
  EXPECT_TRUE(form_->cmdApply->isEnabled());
}

TEST_F(OptionsWindowTest, SessionEndSavesHidesAndDoesNotObject) {
  StoreDesignState();
  Shown();
  // Nothing was edited, so the record reappearing below shows that the session's end saves
  // regardless of changes.
  store_.keys.clear();
  form_->FormSessionEnd();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(store_.dword("Recent Docs"), 1u);
}

TEST_F(OptionsWindowTest, ExitSavesClosesAndFreesTheWindowShownOrHidden) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    StoreDesignState();
    if (shown)
      Shown();
    else
      Start();
    QPointer<TfrmBrimvale> window = form_;
    form_ = nullptr;  // it frees itself
    store_.keys.clear();
    window->Exit();
    ASSERT_FALSE(window.isNull());  // freed only once pending events are handled
    EXPECT_EQ(window->Closing, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(store_.dword("Recent Docs"), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    timers_.made.clear();
  }
}

TEST_F(OptionsWindowTest, RefusedTimerAfterOkayKeepsTheWindowAndApply) {
  StoreDesignState();
  Shown();
  // The timer has to be off here, so that Okay needs to start it and meets the refusal.
  ASSERT_FALSE(tmrDocs().enabled());
  tmrDocs().refuse = true;
  form_->chkMinutes->setChecked(true);
  form_->cmdOkay->click();
  EXPECT_EQ(errors_, std::vector<QString>{"Not enough timers available"});
  EXPECT_EQ(store_.dword("Minute Option"), 1u);  // saved before the arming failed
  // A failed arming stops Okay before it hides the window or disables Apply, so the user can try
  // again.
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(form_->cmdApply->isEnabled());
  form_->cmdApply->click();
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(form_->cmdApply->isEnabled());
  // The edits are still in the controls, so once a timer is granted the same Okay goes through.
  tmrDocs().refuse = false;
  form_->cmdOkay->click();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(form_->cmdApply->isEnabled());
}

TEST_F(OptionsWindowTest, ScheduleCleansThroughTheWindowAndReportsABadText) {
  StoreDesignState();
  store_.setDword("Minute Option", 1);
  store_.setString("Minutes", "2");
  Shown();
  shell_.calls.clear();  // the tray icon's NIM_ADD
  // With a period of 2 the count goes from 1 to 2 on the first tick, which does nothing yet; the
  // second one empties the documents menu.
  tmrDocs().fire();
  EXPECT_TRUE(shell_.calls.empty());
  tmrDocs().fire();
  EXPECT_EQ(shell_.calls, std::vector<std::string>{"SHAddToRecentDocs(2)"});
  // An empty text applies as it is and fails on every tick.
  form_->SpinEdit1->clear();
  form_->cmdApply->click();
  EXPECT_EQ(store_.string("Minutes"), "");
  tmrDocs().fire();
  tmrDocs().fire();
  // One report for each of the two ticks: the failure does not stop the timer.
  EXPECT_EQ(errors_, std::vector<QString>(2, "Invalid variant type conversion"));
}

TEST_F(OptionsWindowTest, ZeroTypedThenTabBecomesOneButAltOAppliesZero) {
  StoreDesignState();
  Shown();
  QTest::keyClicks(form_->SpinEdit1, "0");
  // Leaving the spin box by Tab rewrites "0" as "1".
  QTest::keyClick(form_->SpinEdit1, Qt::Key_Tab);
  EXPECT_EQ(form_->SpinEdit1->text(), "1");

  // Focus gained with the Tab reason selects the text, so the next "0" replaces the "1" instead of
  // being added to it.
  form_->SpinEdit1->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form_->SpinEdit1, "0");
  // The shortcut clicks Okay without moving the focus, so the rewrite on leaving does not happen
  // and "0" is stored. Qt animates such a click, so the window hides a little later and has to be
  // waited for.
  QTest::keyClick(form_->SpinEdit1, Qt::Key_O, Qt::AltModifier);
  QTRY_VERIFY(!form_->isVisible());
  EXPECT_EQ(store_.string("Minutes"), "0");
  EXPECT_EQ(form_->schedule().ScheduleMinutes(), QString("0"));
  EXPECT_FALSE(form_->cmdApply->isEnabled());  // hiding is not leaving: no rewrite afterwards
  EXPECT_EQ(form_->SpinEdit1->text(), "0");
}

TEST_F(OptionsWindowTest, EnterAndEscapeClickTheButtonsOutsideTheSpinBox) {
  StoreDesignState();
  Shown();
  // In the spin box neither reaches a button.
  QTest::keyClick(form_->SpinEdit1, Qt::Key_Return);
  // Either key would hide the window if it reached its button, so the window staying visible
  // covers both.
  QTest::keyClick(form_->SpinEdit1, Qt::Key_Escape);
  EXPECT_TRUE(form_->isVisible());

  // With modifiers neither acts.
  form_->chkRecycle->setFocus();
  QTest::keyClick(form_->chkRecycle, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(form_->chkRecycle, Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(form_->isVisible());

  // Enter on a check box clicks Okay.
  QTest::keyClick(form_->chkRecycle, Qt::Key_Space);
  // The space before it ticks the box, and the record checked below shows that Enter saved this
  // through Okay.
  QTest::keyClick(form_->chkRecycle, Qt::Key_Return);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(store_.dword("Recycle Bin"), 1u);

  // Enter on the focused Apply button clicks Apply, not Okay.
  form_->ShowOptions();
  // This change also enables Apply, which could not take the focus while disabled.
  form_->chkNoSound->setChecked(true);
  form_->cmdApply->setFocus();
  // Enter on the number pad carries the keypad modifier, which must not block it as Shift and
  // Control do above.
  QTest::keyClick(form_->cmdApply, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(store_.dword("No Sound"), 1u);

  // Escape anywhere else clicks Cancel.
  form_->chkRecent->setFocus();
  QTest::keyClick(form_->chkRecent, Qt::Key_Escape);
  EXPECT_FALSE(form_->isVisible());
}

// A click anywhere in a check box's laid-out rectangle toggles it, also right of its caption;
// one just outside does not.
TEST_F(OptionsWindowTest, ACheckBoxTakesClicksOverItsWholeWidth) {
  StoreDesignState();
  TfrmBrimvale& form = Shown();
  for (QCheckBox* box :
       {form.chkRecent, form.chkRecycle, form.chkNoConfirm, form.chkDoubleClk, form.chkMinutes}) {
    if (!box->isEnabled()) form.chkRecycle->setChecked(true);
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
    EXPECT_NE(box->isChecked(), before) << box->objectName().toStdString();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() + 1, box->height() / 2));
    EXPECT_NE(box->isChecked(), before) << box->objectName().toStdString();
  }
}

// Where the window draws its own title bar (GNOME on Wayland), it offers the buttons the window
// can use: close always, minimise only while no tray shows the icon, never maximise; close asks
// the window as the compositor's close box would. Elsewhere the window manager's frame has the
// minimise box on the same terms.
TEST_F(OptionsWindowTest, TitleBarButtonsFollowTheTray) {
  StoreDesignState();
  for (const bool own : {true, false}) {
    delete form_;
    form_ = new TfrmBrimvale(FormServices{&store_, &shell_, timers_.factory(), false, own});
    form_->FormCreate();
    form_->ShowOptions();
    for (const bool tray : {true, false, true}) {
      form_->trayIconSeen(tray);
      EXPECT_EQ(bool(form_->windowFlags() & Qt::WindowMinimizeButtonHint), !own && !tray);
      EXPECT_FALSE(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
      if (!own) continue;
      ASSERT_NE(form_->TitleBar, nullptr);
      EXPECT_TRUE(form_->windowFlags() & Qt::FramelessWindowHint);
      EXPECT_EQ(form_->TitleBar->minimiseButton()->isVisibleTo(form_), !tray);
      EXPECT_EQ(form_->TitleBar->findChildren<QToolButton*>().size(), 2);
    }
    if (own) {
      form_->TitleBar->closeButton()->click();
      EXPECT_FALSE(form_->isVisible());  // to the tray, as the close box takes it
    } else {
      EXPECT_EQ(form_->TitleBar, nullptr);
    }
  }
}

TEST_F(OptionsWindowTest, CentredFirstThenLeftWhereTheUserPutIt) {
  StoreDesignState();
  Shown();
  const QRect area = form_->screen()->availableGeometry();
  // The position compared leaves out the window frame, whose title bar can push the contents down,
  // so the vertical margin is wider than the horizontal one.
  EXPECT_LE(std::abs(form_->geometry().center().x() - area.center().x()), 2);
  EXPECT_LE(std::abs(form_->geometry().center().y() - area.center().y()), 40);
  form_->move(10, 20);
  // Read back instead of assuming 10, 20, since the window manager may have the last word on the
  // place.
  const QPoint moved = form_->pos();
  form_->HideToTray();
  form_->ShowOptions();
  EXPECT_EQ(form_->pos(), moved);
}

}  // namespace
