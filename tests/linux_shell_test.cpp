// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux shell's recycle-bin calls on real trashes in the private home: items put there by
// GLib's gio and by trash-cli, emptied by the real engine, the question, progress window, sound
// and failure report around it, and the guard against a second empty.
#include "platform/linux_shell.h"
#include "cleaning/cleaning.h"
#include "dialogs/empty_dialogs.h"
#include "platform/sound.h"
#include "settings/settings.h"
#include "support/fake_timer.h"
#include "support/memory_registry.h"
#include "support/shell_peers.h"
#include "ui/brimvale_f.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace brim;
using namespace peers;

namespace {

QString Trash() { return DataHome() + QStringLiteral("/Trash"); }

// Hidden and system entries count too, so a leftover of any kind shows up. A missing folder gives
// an empty list as well, so an empty result does not prove that the folder exists.
QStringList Entries(const QString& dir) {
  QStringList names =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// Blank pieces are skipped because output ends in a newline: "a\nb\n" splits into three pieces but
// counts as 2.
int Lines(const QByteArray& text) {
  int n = 0;
  for (const QByteArray& line : text.split('\n'))
    if (!line.trimmed().isEmpty()) ++n;
  return n;
}

// A visible top-level window with this object name, or null.
template <class T>
T* Window(const char* name) {
  // The name selects the window and the cast comes last, so a visible window with the right name
  // but another type gives null.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == QLatin1String(name)) return qobject_cast<T*>(w);
  return nullptr;
}

// Runs `act` once, from the event loop, as soon as `find` returns a window.
template <class T>
void WhenShown(const char* name, std::function<void(T*)> act) {
  // The calls under test block until their window is answered, so this has to be set up before
  // them. `act` is copied into the timer's handler, but whatever it captures by reference must
  // live until it has run.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    if (T* w = Window<T>(name)) {
      // Stopped before `act` runs, because `act` may make calls that spin the event loop, and
      // another tick would then run it a second time.
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// Asks for drive C and returns the count left in the record, whatever the status was; callers that
// care about success pass `status`.
int64_t Query(LinuxShell& shell, int32_t* status = nullptr) {
  SHQUERYRBINFO info;
  info.cbSize = 20;
  // An impossible count, so a call that never wrote the field shows up as -7 and cannot pass for
  // an empty trash.
  info.i64NumItems = -7;
  const int32_t s = shell.SHQueryRecycleBinA("C:\\", &info);
  if (status) *status = s;
  return info.i64NumItems;
}

class ShellTrash : public ::testing::Test {
 protected:
  // Every test starts from an erased home, so items left by the one before cannot shift the
  // counts. The two sentinel files lie outside the trash, one of them right beside it in the data
  // folder, and ExpectSentinels reads them again afterwards.
  void SetUp() override {
    QDir(Home()).removeRecursively();
    QDir().mkpath(Home());
    // With the variable unset, programs that follow the XDG base directory rules fall back to the
    // data folder under the home.
    qunsetenv("XDG_DATA_HOME");
    WriteFile(Home() + "/keep.txt", "sentinel");
    WriteFile(DataHome() + "/user-places.xbel", "favourites");
    // Only a volume of the test's own: the machine's real mounts are never looked at.
    mountInfo_ = Home() + "/mountinfo";
    WriteFile(mountInfo_, "");
  }

  LinuxShell::Environment env() {
    LinuxShell::Environment e;
    e.trash.homeTrash = Trash().toStdString();
    e.trash.mountInfo = mountInfo_.toStdString();
    e.trash.uid = getuid();
    e.pollWaitMs = 10000;  // a loaded machine must not make a late answer of what is checked
    e.confirm = [this](QWidget*, int64_t items) {
      asked.push_back(items);
      return answer;
    };
    e.report = [this](QWidget*, const EmptyResult& r) { reports.push_back(r); };
    e.playSound = [this] { ++sounds; };
    e.progressShowDelayMs = 0;
    return e;
  }

  // Four items in the home trash: two by gio, two (one a folder) by trash-cli.
  void TrashFourWithPeers() {
    const QString work = Home() + "/work";
    WriteFile(work + "/by gio.txt", "a");
    // A trashed folder is one item however much it holds, so each tool adds a file and a folder: 2
    // + 2 = 4, the number the tests expect from here on.
    WriteFile(work + "/gio folder/inner.txt", "b");
    WriteFile(work + "/by-trash-put.txt", "c");
    WriteFile(work + "/put folder/deep/inner.txt", "d");
    // Never trashed, though it sits in the same folder as the items that are; it shows that
    // emptying does not reach back to where they came from.
    WriteFile(work + "/stays.txt", "sentinel");
    const Result gio = Exec("gio", {"trash", work + "/by gio.txt", work + "/gio folder"});
    ASSERT_TRUE(gio.ok()) << gio.err.toStdString();
    const Result put = Exec("trash-put", {work + "/by-trash-put.txt", work + "/put folder"});
    ASSERT_TRUE(put.ok()) << put.err.toStdString();
    ASSERT_EQ(Entries(Trash() + "/files").size(), 4);
  }

  // Needs TrashFourWithPeers to have run first, since that is what writes stays.txt.
  void ExpectSentinels() {
    EXPECT_EQ(ReadFile(Home() + "/keep.txt"), "sentinel");
    EXPECT_EQ(ReadFile(Home() + "/work/stays.txt"), "sentinel");
    EXPECT_EQ(ReadFile(DataHome() + "/user-places.xbel"), "favourites");
  }

  QString mountInfo_;
  // What the recorded question replies; true lets the deletion go ahead.
  bool answer = true;
  // The count handed to each question, in order; -1 means that the count was not known.
  std::vector<int64_t> asked;
  std::vector<EmptyResult> reports;
  int sounds = 0;
};

}  // namespace

TEST_F(ShellTrash, PeersItemsAreCountedAndGoneAfterASilentEmpty) {
  TrashFourWithPeers();
  LinuxShell shell(env());
  // Starts as a value other than S_OK, so the check below proves that the query succeeded.
  int32_t status = -1;
  EXPECT_EQ(Query(shell, &status), 4);
  EXPECT_EQ(status, S_OK);
  // trash-cli and gio read the same trash on their own, so the shell's count is compared with two
  // outside witnesses before and after the emptying.
  EXPECT_EQ(Lines(Exec("trash-list", {}).out), 4);
  {
    PrivateBus bus;  // gio reads trash:// through gvfs, which needs a session bus
    ASSERT_TRUE(bus.ok());
    const Result listed = Exec("gio", {"list", "trash://"});
    ASSERT_TRUE(listed.ok()) << listed.err.toStdString();
    EXPECT_EQ(Lines(listed.out), 4);
  }

  // 7 is 1 + 2 + 4: no question, no progress window and no sound, which is why all three recorders
  // must stay untouched below.
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 7), S_OK);

  EXPECT_EQ(Query(shell, &status), 0);
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(Entries(Trash() + "/files"), QStringList{});
  // An item is a file or folder in files plus a record in info. Both must go, because a record
  // left behind would still be listed by trash-cli.
  EXPECT_EQ(Entries(Trash() + "/info"), QStringList{});
  EXPECT_EQ(Lines(Exec("trash-list", {}).out), 0);
  {
    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    const Result listed = Exec("gio", {"list", "trash://"});
    ASSERT_TRUE(listed.ok()) << listed.err.toStdString();
    EXPECT_EQ(Lines(listed.out), 0);
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(sounds, 0);
  ExpectSentinels();
}

TEST_F(ShellTrash, TheRealQuestionAnsweredYesEmptiesAndTheSoundPlays) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  e.confirm = nullptr;  // the shell's own question
  LinuxShell shell(e);
  QString question;
  // Set up before the call, which does not return until the box is answered. The text is copied
  // here because the box can be gone by the time the call is back.
  WhenShown<QMessageBox>(kEmptyQuestionName, [&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  // With flags 0 nothing is suppressed, so the question, the progress window and the sound are all
  // allowed.
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), S_OK);
  EXPECT_EQ(question, "Are you sure you want to permanently delete all 4 items in the trash?");
  EXPECT_EQ(Query(shell), 0);
  EXPECT_EQ(Lines(Exec("trash-list", {}).out), 0);
  EXPECT_EQ(sounds, 1);
  EXPECT_TRUE(reports.empty());
  ExpectSentinels();
}

// One item: the question says when it is a folder, so "1 item" never hides all it holds.
TEST_F(ShellTrash, TheQuestionSaysWhenTheOneItemIsAFolder) {
  const QString work = Home() + "/work";
  WriteFile(work + "/big/a", "x");
  WriteFile(work + "/one.txt", "x");
  for (const char* item : {"big", "one.txt"}) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(Exec("gio", {"trash", work + "/" + item}).ok());
    LinuxShell::Environment e = env();
    e.confirm = nullptr;
    LinuxShell shell(e);
    QString question;
    WhenShown<QMessageBox>(kEmptyQuestionName, [&](QMessageBox* box) {
      question = box->text();
      box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), E_ABORT);
    EXPECT_EQ(question, std::string(item) == "big"
                            ? "Are you sure you want to permanently delete the 1 item in the "
                              "trash, a folder, with everything in it?"
                            : "Are you sure you want to permanently delete the 1 item in the "
                              "trash?");
    EXPECT_TRUE(shell.outcomes().lastEmpty.declined);
    ASSERT_TRUE(Exec("trash-empty", {}).ok());
  }
}

TEST_F(ShellTrash, TheRealQuestionAnsweredNoEmptiesNothing) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  e.confirm = nullptr;
  int engineRuns = 0;
  // Counts the runs but still deletes for real, so a deletion started despite the No would show
  // both in the counter and in the trash.
  e.empty = [&](const auto& dirs, const auto& control) {
    ++engineRuns;
    return EmptyTrashDirectories(dirs, control);
  };
  LinuxShell shell(e);
  WhenShown<QMessageBox>(kEmptyQuestionName,
                         [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  // A refusal is reported as E_ABORT, not as success, so a caller can tell it from an emptied
  // trash.
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), E_ABORT);
  EXPECT_EQ(engineRuns, 0);
  EXPECT_EQ(Query(shell), 4);
  EXPECT_EQ(Lines(Exec("trash-list", {}).out), 4);
  EXPECT_EQ(sounds, 0);
  // The guard against a second empty has to be released on the refused path too, or later requests
  // would be turned away as busy.
  EXPECT_FALSE(shell.emptying());
}

// A trash with nothing in it and the flags of the call; neither state may lead to a window, a
// sound or a run of the engine.
struct EmptyTrashCase {
  const char* name;
  bool createTrash;  // an empty trash, or none at all
  uint32_t flags;
};

void PrintTo(const EmptyTrashCase& c, std::ostream* os) {
  *os << c.name << " (trash " << (c.createTrash ? "empty" : "missing") << ", flags " << c.flags
      << ")";
}

class AlreadyEmpty : public ShellTrash, public ::testing::WithParamInterface<EmptyTrashCase> {};

TEST_P(AlreadyEmpty, NoQuestionNoWindowNoSound) {
  const EmptyTrashCase& c = GetParam();
  if (c.createTrash) {
    QDir().mkpath(Trash() + "/files");
    QDir().mkpath(Trash() + "/info");
  }
  LinuxShell::Environment e = env();
  int engineRuns = 0;
  // The counter shows that the call ends before the engine, which a status of S_OK alone would not
  // tell.
  e.empty = [&](const auto& dirs, const auto& control) {
    ++engineRuns;
    return EmptyTrashDirectories(dirs, control);
  };
  LinuxShell shell(e);
  int32_t status = -1;
  EXPECT_EQ(Query(shell, &status), 0);
  EXPECT_EQ(status, S_OK);
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", c.flags), S_OK);
  // Runs whatever is still queued, so a window that was only scheduled would be open by the next
  // check.
  QApplication::processEvents();
  EXPECT_EQ(Window<QProgressDialog>(kEmptyProgressName), nullptr);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(engineRuns, 0);
  // One comparison for both states: an empty trash must still be there, and a missing one must
  // still be missing.
  EXPECT_EQ(c.createTrash, Exists(Trash())) << "a missing trash is not created";
}

INSTANTIATE_TEST_SUITE_P(Table, AlreadyEmpty,
                         ::testing::Values(EmptyTrashCase{"empty_all_windows", true, 0},
                                           EmptyTrashCase{"missing_all_windows", false, 0},
                                           EmptyTrashCase{"missing_silent", false, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTrash, ASecondRequestDuringTheQuestionReturnsAtOnce) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  int32_t second = 0;
  // The question's handler needs the shell, but the shell is built from the environment holding
  // that handler, so the pointer is filled in afterwards and before the first call.
  LinuxShell* self = nullptr;
  e.confirm = [&](QWidget*, int64_t) {
    // What a minute tick or tray double-click would do while the question is open.
    second = self->SHEmptyRecycleBinA(nullptr, "", 7);
    // Neither the outer call nor the refused one may have deleted anything before the question is
    // answered.
    EXPECT_EQ(Entries(Trash() + "/files").size(), 4);
    return true;
  };
  LinuxShell shell(e);
  self = &shell;
  // 6 is 2 + 4: the question is asked, with no progress window and no sound.
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 6), S_OK);
  EXPECT_EQ(second, E_BUSY);
  EXPECT_EQ(Query(shell), 0);
}

TEST_F(ShellTrash, DuringTheDeletionTheLoopRunsTheProgressShowsAndASecondRequestReturns) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  std::atomic<bool> release{false};
  // The real engine, held back until the test has seen the state during the deletion.
  e.empty = [&](const auto& dirs, const EmptyControl& control) {
    for (int i = 0; i < 500 && !release; ++i) QThread::msleep(10);
    return EmptyTrashDirectories(dirs, control);
  };
  LinuxShell shell(e);
  QString progressText;
  int32_t second = 0;
  int ticks = 0;
  int ticksAtShow = -1;
  QTimer timer;  // the program's own timers keep firing in the nested loop
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    // Released once the loop has been seen running during the deletion.
    if (ticksAtShow >= 0 && ticks - ticksAtShow > 5) release = true;
  });
  timer.start();
  WhenShown<QProgressDialog>(kEmptyProgressName, [&](QProgressDialog* dialog) {
    progressText = dialog->labelText();
    EXPECT_TRUE(shell.emptying());
    second = shell.SHEmptyRecycleBinA(nullptr, "", 7);
    ticksAtShow = ticks;
  });
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", SHERB_NOCONFIRMATION | SHERB_NOSOUND), S_OK);
  EXPECT_TRUE(release) << "returned before the deletion was released";
  EXPECT_EQ(second, E_BUSY);
  EXPECT_EQ(progressText, "Deleting items: 0 of 4");
  EXPECT_GT(ticks, 5);
  EXPECT_EQ(Query(shell), 0);
  EXPECT_FALSE(shell.emptying());
  QApplication::processEvents();
  EXPECT_EQ(Window<QProgressDialog>(kEmptyProgressName), nullptr) << "the window stayed";
}

// One big folder: the item count says nothing while it goes, so the bar runs without an end and
// the text counts the files and folders removed; the space freed comes from the trash's own
// record of the folder's size, and the outcome keeps both.
TEST_F(ShellTrash, ABigFolderShowsWhatIsRemovedSoFar) {
  const QString work = Home() + "/work";
  for (const char* name : {"a", "b", "c"}) WriteFile(work + "/big/" + name, "x");
  ASSERT_TRUE(Exec("gio", {"trash", work + "/big"}).ok());
  WriteFile(Trash() + "/directorysizes", "12345 1700000000 big\n");
  LinuxShell::Environment e = env();
  e.empty = [](const auto& dirs, const EmptyControl& control) {
    // The walk of a big folder, slowed down so the window is seen during it.
    control.observer->itemBegins(dirs.front(), "big");
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < 1000; ++i)
        control.observer->entryRemoved(dirs.front(), "big", "f" + std::to_string(i));
      QThread::msleep(150);
    }
    return EmptyTrashDirectories(dirs, control);
  };
  LinuxShell shell(e);
  QStringList texts;
  bool endless = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* dialog = Window<QProgressDialog>(kEmptyProgressName)) {
      if (texts.isEmpty() || texts.back() != dialog->labelText()) texts << dialog->labelText();
      endless = dialog->minimum() == 0 && dialog->maximum() == 0;
    }
  });
  look.start();
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", SHERB_NOCONFIRMATION | SHERB_NOSOUND), S_OK);
  EXPECT_TRUE(endless);
  const QString some = QStringLiteral("Deleting items: 0 of 1\n%1 files and folders removed")
                           .arg(QLocale().toString(2000));
  EXPECT_TRUE(texts.contains(some)) << texts.join(" | ").toStdString();
  const LinuxShell::EmptyRecord& r = shell.outcomes().lastEmpty;
  EXPECT_EQ(r.result.itemsRemoved, 1u);
  EXPECT_EQ(r.entries, 4000u + 4u);  // the slowed walk's, then the folder, its three files
  EXPECT_TRUE(r.bytesKnown);
  EXPECT_EQ(r.bytes, 12345u);
  EXPECT_EQ(EmptyProgressText(1, 1, 4004, 12345),
            QStringLiteral("Deleting items: 1 of 1\n%1 files and folders removed, %2 freed")
                .arg(QLocale().toString(4004), QLocale().formattedDataSize(12345, 1)));
}

TEST_F(ShellTrash, CancelInTheProgressWindowReachesTheEngine) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  bool sawCancel = false;
  // Stands in for the engine and deletes nothing: it waits up to about 5 seconds for the cancel
  // flag and hands back what it saw.
  e.empty = [&](const auto&, const EmptyControl& control) {
    for (int i = 0; i < 500 && !control.cancel->load(); ++i) QThread::msleep(10);
    sawCancel = control.cancel->load();
    EmptyResult r;
    r.cancelled = sawCancel;
    return r;
  };
  LinuxShell shell(e);
  WhenShown<QProgressDialog>(kEmptyProgressName, [](QProgressDialog* dialog) {
    // The progress dialog's push button is its Cancel button.
    dialog->findChild<QPushButton*>()->click();
  });
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", SHERB_NOCONFIRMATION), E_ABORT);
  EXPECT_TRUE(sawCancel);
  // The sound was not suppressed by the flags, so its absence shows that a cancelled run plays
  // none.
  EXPECT_EQ(sounds, 0);
  EXPECT_TRUE(reports.empty());
}

// An engine that works until it is stopped (4 s at most) and tells whether the stop came.
decltype(LinuxShell::Environment::empty) EngineAwaitingTheStop(std::atomic<bool>& sawCancel) {
  return [&sawCancel](const auto&, const EmptyControl& control) {
    for (int i = 0; i < 400 && !control.cancel->load(); ++i) QThread::msleep(10);
    sawCancel = control.cancel->load();
    EmptyResult r;
    r.cancelled = sawCancel;
    return r;
  };
}

// Exit stops an empty under way through CancelEmpty, with the progress window and without it
// ("No Progress"): the engine sees the stop at once instead of running to the end.
class CancelEmpty : public ShellTrash, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CancelEmpty, ReachesTheEngineQuickly) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  std::atomic<bool> sawCancel{false};
  e.empty = EngineAwaitingTheStop(sawCancel);
  LinuxShell shell(e);
  QTimer::singleShot(100, [&shell] { EXPECT_TRUE(shell.CancelEmpty()); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", GetParam()), E_ABORT);
  EXPECT_TRUE(sawCancel);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(sounds, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CancelEmpty,
                         ::testing::Values(SHERB_NOCONFIRMATION,
                                           SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI),
                         [](const auto& info) {
                           return std::string(info.param & SHERB_NOPROGRESSUI ? "no_progress"
                                                                              : "with_progress");
                         });

// The whole way from the menu's Exit, with "No Progress" and "No Confirm" on: the window's Exit
// stops the empty under way at once instead of waiting for all of it to go.
TEST_F(ShellTrash, ExitFromTheWindowStopsASilentEmptyQuickly) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  std::atomic<bool> sawCancel{false};
  e.empty = EngineAwaitingTheStop(sawCancel);
  LinuxShell shell(e);
  MemoryRegistry store;
  store.setDword("No Progress", 1);
  store.setDword("No Confirm", 1);
  store.setDword("No Sound", 1);
  FakeTimers timers;
  QPointer<TfrmBrimvale> form = new TfrmBrimvale(FormServices{&store, &shell, timers.factory()});
  form->FormCreate();
  form->RunCommand(&TfrmBrimvale::mnuEmptyBinPopClick);
  // Exit once the empty is under way.
  QTimer look;
  look.setInterval(10);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!shell.emptying()) return;
    look.stop();
    form->mnuExitPop->trigger();
  });
  look.start();
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 6000));
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(shell.emptying());
}

// A deletion held in the kernel by a mount that stopped answering never sees the stop: Cancel
// still ends the call within a bound, and the worker, left behind, ends on its own later.
TEST_F(ShellTrash, AStopReachesTheCallerEvenWhenTheDeletionIsStuck) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> ended{false};
  };
  // Shared and not a local of the test, because the worker can outlive the call that started it;
  // the engine's copy of the pointer keeps the gate alive until the worker is through.
  auto gate = std::make_shared<Gate>();
  e.empty = [gate](const auto&, const EmptyControl&) {
    std::unique_lock<std::mutex> lock(gate->mutex);
    // Looks only at the gate and never at the cancel flag, which makes this deletion deaf to a
    // stop.
    gate->opened.wait(lock, [&] { return gate->open; });
    gate->ended = true;
    return EmptyResult{};
  };
  LinuxShell shell(e);
  // Fires inside the call's own event loop, 200 ms in, when the deletion is already stuck. The
  // result must be true because there is a run to stop.
  QTimer::singleShot(200, [&shell] { EXPECT_TRUE(shell.CancelEmpty()); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", SHERB_NOCONFIRMATION), E_ABORT);
  EXPECT_LT(clock.elapsed(), 5000);
  // Still false, so the call came back without the worker and not because the worker had finished.
  EXPECT_FALSE(gate->ended);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(sounds, 0);
  {
    // The flag changes under the mutex, so the worker cannot miss the wake-up between testing it
    // and going to sleep.
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  // Lets the worker get past the gate before the test ends.
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate->ended.load(); }, 5000));
}

// The session's end (SIGTERM ends every event loop) during a deletion: the call returns only
// once the worker has stopped at a clean point, so the program never ends between an item's
// removal and its record's.
TEST_F(ShellTrash, TheEndOfTheLoopsWaitsForTheDeletionToStop) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  std::atomic<bool> finished{false};
  e.empty = [&](const auto&, const EmptyControl& control) {
    while (!control.cancel->load()) QThread::msleep(5);
    QThread::msleep(300);  // what was handed over is still finished
    finished = true;
    EmptyResult r;
    r.cancelled = true;
    return r;
  };
  LinuxShell shell(e);
  QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "",
                                     SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND),
            E_ABORT);
  EXPECT_TRUE(finished) << "returned while the worker was still deleting";
}

TEST_F(ShellTrash, WithoutTheProgressWindowTheCallerStillWaitsForTheEnd) {
  TrashFourWithPeers();
  LinuxShell::Environment e = env();
  bool finished = false;
  e.empty = [&](const auto& dirs, const EmptyControl& control) {
    QThread::msleep(200);  // an empty that takes a while
    EmptyResult r = EmptyTrashDirectories(dirs, control);
    finished = true;
    return r;
  };
  LinuxShell shell(e);
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 3), S_OK);
  EXPECT_TRUE(finished);
  EXPECT_EQ(sounds, 1);
}

// The count before the question stuck on a mount that does not answer: the window's loop keeps
// running, the question comes with the count unknown, and no second count thread starts while
// the first is stuck.
TEST_F(ShellTrash, AStuckCountNeverHoldsTheWindowAndStartsNoSecondCount) {
  TrashFourWithPeers();
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int started = 0;
    int returned = 0;
  };
  auto gate = std::make_shared<Gate>();
  LinuxShell::Environment e = env();
  e.countTimeoutMs = 200;
  e.count = [gate](const std::vector<std::string>& dirs) -> int64_t {
    std::unique_lock lock(gate->mutex);
    ++gate->started;
    gate->changed.wait(lock, [&] { return gate->open; });
    ++gate->returned;
    gate->changed.notify_all();
    return CountTrashItems(dirs);
  };
  LinuxShell shell(e);
  answer = false;
  bool ticked = false;
  QTimer::singleShot(20, [&] { ticked = true; });
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), E_ABORT);
  EXPECT_TRUE(ticked) << "the event loop did not run while the count was stuck";
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), E_ABORT);
  EXPECT_EQ(asked, (std::vector<int64_t>{-1, -1}));
  {
    std::unique_lock lock(gate->mutex);
    EXPECT_EQ(gate->started, 1);
    gate->open = true;
    gate->changed.notify_all();
    gate->changed.wait(lock, [&] { return gate->returned == 1; });
  }
  // Answered at last: an empty after that counts again and asks with the number (the stuck
  // thread marks itself done just after the gate saw it return).
  for (QDeadlineTimer deadline(10000); asked.back() == -1 && !deadline.hasExpired();) {
    QThread::msleep(10);
    EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", 0), E_ABORT);
  }
  EXPECT_EQ(asked.back(), 4);
  EXPECT_EQ(Query(shell), 4);
}

// The flags of the call and whether the failure must reach the user through `report`; the status
// is E_FAIL either way.
struct FailureCase {
  const char* name;
  uint32_t flags;
  bool reported;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name << " (flags " << c.flags << (c.reported ? ", reported)" : ", silent)");
}

class Failures : public ShellTrash, public ::testing::WithParamInterface<FailureCase> {};

// An item the engine cannot remove (immutable), with and without the shell's windows.
TEST_P(Failures, AreReportedOnlyWhenAWindowWasAllowed) {
  const FailureCase& c = GetParam();
  TrashFourWithPeers();
  // Deep inside the trashed folder on purpose: its parent folders cannot be removed while it is
  // there, so the whole item has to stay.
  const QString stuck = Trash() + "/files/put folder/deep/inner.txt";
  if (!Exec("chattr", {"+i", stuck}).ok())
    GTEST_SKIP() << "needs root on a file system with chattr";
  LinuxShell shell(env());
  const int32_t status = shell.SHEmptyRecycleBinA(nullptr, "", c.flags);
  // Cleared before the first check, so a failing assertion cannot leave behind a file that the
  // next SetUp is unable to delete.
  Exec("chattr", {"-i", stuck});
  EXPECT_EQ(status, E_FAIL);
  ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
  if (c.reported) {
    ASSERT_FALSE(reports[0].failures.empty());
    // EPERM is what Linux gives for removing an immutable file, and its text is the reason looked
    // for in the report.
    EXPECT_EQ(reports[0].failures[0].error, EPERM);
    const QString text = EmptyFailureText(reports[0]);
    EXPECT_TRUE(text.contains("inner.txt: Operation not permitted")) << text.toStdString();
  }
  // What could not go stays listed; the rest is gone.
  EXPECT_EQ(Entries(Trash() + "/files"), QStringList{"put folder"});
  // The record stays with its folder; without it the remaining item would drop out of trash-cli's
  // list.
  EXPECT_EQ(Entries(Trash() + "/info"), QStringList{"put folder.trashinfo"});
  EXPECT_EQ(Lines(Exec("trash-list", {}).out), 1);
  // The sound follows its flag alone, even after a failure: 7 and 5 contain the 4 and stay silent,
  // 2 and 0 do not and play once.
  EXPECT_EQ(sounds, (c.flags & SHERB_NOSOUND) ? 0 : 1);
}

// 7 suppresses both windows, 5 is 1 + 4 and leaves the progress window, 2 leaves the question and
// 0 leaves both. One allowed window is enough for a report.
INSTANTIATE_TEST_SUITE_P(Table, Failures,
                         ::testing::Values(FailureCase{"silent", 7, false},
                                           FailureCase{"progress_window", 5, true},
                                           FailureCase{"question_only", 2, true},
                                           FailureCase{"all_windows_and_sound", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmptyReport, NamesShowAsPlainTextWithTheSystemsReason) {
  EmptyResult r;
  r.itemsFailed = 2;
  // Markup and a line break in one name: the first must show as typed, and the second must not be
  // able to fake another line of the report.
  r.failures.push_back({"/t/files/<b>bold</b>\nsecond line", EACCES});
  // These bytes are not valid UTF-8, so the check below looks only at how the line ends.
  r.failures.push_back({std::string("/t/files/bad\xff\xfe", 15), EBUSY});
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  WhenShown<QMessageBox>(kEmptyReportName, [&](QMessageBox* box) {
    shown = box->text();
    format = box->textFormat();
    box->button(QMessageBox::Ok)->click();
  });
  ReportEmptyFailures(nullptr, r);
  EXPECT_EQ(format, Qt::PlainText);
  const QStringList lines = shown.split('\n');
  // One heading and one line for each failure; a line break let through from the first name would
  // make it 4.
  ASSERT_EQ(lines.size(), 3) << shown.toStdString();
  EXPECT_EQ(lines[0], "2 items could not be deleted.");
  EXPECT_EQ(lines[1], "/t/files/<b>bold</b>?second line: Permission denied");
  EXPECT_TRUE(lines[2].endsWith(": Device or resource busy")) << lines[2].toStdString();
}

struct QueryCase {
  const char* name;
  const char* root;
  uint32_t cbSize;
  bool ok;
};

void PrintTo(const QueryCase& c, std::ostream* os) {
  *os << c.name << " (root " << (c.root ? c.root : "null") << ", cbSize " << c.cbSize
      << (c.ok ? ", answered)" : ", refused)");
}

class QueryArguments : public ShellTrash, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryArguments, OnlyDriveCWithTheClassicRecordSize) {
  const QueryCase& c = GetParam();
  TrashFourWithPeers();
  LinuxShell shell(env());
  SHQUERYRBINFO info;
  info.cbSize = c.cbSize;
  const int32_t status = shell.SHQueryRecycleBinA(c.root, &info);
  EXPECT_EQ(status == S_OK, c.ok);
  // A copy: the packed record's count is misaligned, and EXPECT_EQ takes a reference.
  const int64_t items = info.i64NumItems;
  EXPECT_EQ(items, c.ok ? 4 : 0);
}

// Each refused row differs from the accepted drive_c row in one thing only, the root or the size,
// so a failure points straight at its cause.
INSTANTIATE_TEST_SUITE_P(Table, QueryArguments,
                         ::testing::Values(QueryCase{"drive_c", "C:\\", 20, true},
                                           QueryCase{"lower_case", "c:\\", 20, true},
                                           QueryCase{"other_drive", "D:\\", 20, false},
                                           QueryCase{"all_drives", "", 20, false},
                                           QueryCase{"null_root", nullptr, 20, false},
                                           QueryCase{"wide_record", "C:\\", 24, false},
                                           QueryCase{"no_size", "C:\\", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTrash, AnUnreadableTrashIsAFailedQueryAndNoItems) {
  QDir().mkpath(Trash());
  // A plain file where the folder should be, so listing it fails, unlike a trash that is missing
  // or empty.
  WriteFile(Trash() + "/files", "not a folder");
  LinuxShell shell(env());
  int32_t status = S_OK;
  Query(shell, &status);
  EXPECT_NE(status, S_OK);
  // The cleaner treats the failed query as having nothing to empty.
  EXPECT_FALSE(Cleaner(shell, TSettings{}).RecycleBinHasItems());
  SHQUERYRBINFO info;
  EXPECT_NE(shell.SHQueryRecycleBinA("C:\\", nullptr), S_OK);
  (void)info;
}

// The trash kept on another disk through the user's own link: counted, asked about and emptied
// there, the link kept. A trash that cannot be read is no empty trash: the deletion runs and
// reports, rather than the call answering "nothing to do".
TEST_F(ShellTrash, ALinkedHomeTrashIsEmptiedAndAnUnreadableOneIsReported) {
  const QString real = Home() + "/other disk/Trash";
  WriteFile(real + "/files/a.txt", "x");
  WriteFile(real + "/info/a.txt.trashinfo",
            "[Trash Info]\nPath=/tmp/a.txt\nDeletionDate=2024-01-01T00:00:00\n");
  // The link can be created only if the folder that will hold it exists.
  QDir().mkpath(QFileInfo(Trash()).path());
  ASSERT_TRUE(QFile::link(real, Trash()));
  {
    LinuxShell shell(env());
    for (const char* drive : {"", "C:\\"}) {
      SCOPED_TRACE(drive);
      // Written again for each drive because the round before emptied it. The info record is
      // written only once, so the second round has an item without a record, and it still counts
      // as 1.
      WriteFile(real + "/files/a.txt", "x");
      EXPECT_TRUE(Cleaner(shell, TSettings{}).RecycleBinHasItems());
      asked.clear();
      // Both roots must reach the linked trash. Only the question is left on, since it is what
      // reveals the count.
      EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, drive, SHERB_NOPROGRESSUI | SHERB_NOSOUND), S_OK);
      EXPECT_EQ(asked, std::vector<int64_t>{1});
      EXPECT_EQ(Entries(real + "/files"), QStringList{});
      EXPECT_EQ(Entries(real + "/info"), QStringList{});
    }
  }
  EXPECT_TRUE(QFileInfo(Trash()).isSymLink());

  // Removes the link itself and not the folder it points to, making room for a real but unreadable
  // trash.
  QFile::remove(Trash());
  QDir().mkpath(Trash());
  WriteFile(Trash() + "/files", "not a folder");
  LinuxShell shell(env());
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "", SHERB_NOPROGRESSUI | SHERB_NOSOUND), E_FAIL);
  // The 1 is left over from the last round of the loop above; only the -1 belongs to this call.
  EXPECT_EQ(asked, (std::vector<int64_t>{1, -1})) << "asked, with the count not known";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].failures.empty());
}

TEST_F(ShellTrash, DriveCLooksEmptyYetTheEmptyReachesEveryVolumesTrash) {
  const QString volume = Home() + "/volume";
  const QString uid = QString::number(getuid());
  // A volume's own trash for one user is a folder at its top named after the user's id, as the
  // freedesktop.org trash rules have it.
  WriteFile(volume + "/.Trash-" + uid + "/files/on-volume.txt", "x");
  WriteFile(volume + "/.Trash-" + uid + "/info/on-volume.txt.trashinfo",
            "[Trash Info]\nPath=on-volume.txt\nDeletionDate=2024-01-01T00:00:00\n");
  WriteFile(volume + "/data.txt", "sentinel");
  // Written in the layout of Linux's mountinfo, where the fifth field is the mount point; that is
  // how the shell learns of this volume.
  WriteFile(mountInfo_, "40 25 8:1 / " + QFile::encodeName(volume) +
                            " rw,relatime shared:1 - ext4 /dev/vdb rw\n");
  LinuxShell shell(env());
  TSettings settings;
  settings.NoConfirm = settings.NoProgress = settings.NoSound = 1;
  Cleaner cleaner(shell, settings);
  // False although the volume holds an item, because this check looks at drive C alone;
  // EmptyRecycleBin then clears the volume all the same.
  EXPECT_FALSE(cleaner.RecycleBinHasItems());
  cleaner.EmptyRecycleBin();
  EXPECT_EQ(Entries(volume + "/.Trash-" + uid + "/files"), QStringList{});
  EXPECT_EQ(Entries(volume + "/.Trash-" + uid + "/info"), QStringList{});
  EXPECT_EQ(ReadFile(volume + "/data.txt"), "sentinel");

  // Drive C alone leaves the volume's trash.
  WriteFile(volume + "/.Trash-" + uid + "/files/again.txt", "x");
  TrashFourWithPeers();
  // Naming drive C limits the emptying to the home trash: its four items go and the volume's new
  // file stays.
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "C:\\", 7), S_OK);
  EXPECT_EQ(Query(shell), 0);
  EXPECT_EQ(Entries(volume + "/.Trash-" + uid + "/files"), QStringList{"again.txt"});
  EXPECT_EQ(shell.SHEmptyRecycleBinA(nullptr, "E:\\", 7), E_INVALIDARG);
}

TEST(EventSound, ReturnsAtOnceAndSaysNothingWithoutASoundServer) {
  QTemporaryDir dir;
  const QByteArray log = QFile::encodeName(dir.path() + "/stderr");
  // Pushes out buffered text before the descriptor changes, so earlier output does not land in the
  // log.
  fflush(stderr);
  const int saved = dup(2);
  const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Redirects the descriptor itself, so messages from C libraries and child processes that inherit
  // it are caught too.
  dup2(fd, 2);
  ::close(fd);

  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(PlayEventSound("trash-empty", "Trash emptied"));
  // Taken before the waiting below, so it measures the first call alone.
  const qint64 took = clock.elapsed();
  // A second sound is taken only once the first has ended; wait for that twice.
  for (int round = 0; round < 2; ++round)
    while (!PlayEventSound("trash-empty", "Trash emptied") && clock.elapsed() < 10000)
      QThread::msleep(10);
  // A call is accepted only after the sound before it has ended, so by now anything the earlier
  // sounds had to say is in the log. All the waits share the one limit of 10 seconds.
  while (!PlayEventSound("trash-empty", "Trash emptied") && clock.elapsed() < 10000)
    QThread::msleep(10);

  fflush(stderr);
  dup2(saved, 2);
  ::close(saved);
  EXPECT_LT(took, 500);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(ReadFile(dir.path() + "/stderr"), "");
}
