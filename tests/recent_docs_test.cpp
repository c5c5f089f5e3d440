// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing the desktop's recent-documents lists, checked against GTK's own recent manager
// (python3-gi) and a stand-in for KDE's activity manager on a private session bus.
#include "platform/recent_docs.h"
#include "platform/linux_shell.h"
#include "support/shell_peers.h"
#include "trash_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using namespace brim;
using namespace peers;

namespace {

// GTK's recent manager: "add PATH..." records documents, "count" prints what it reads, "watch"
// prints the count, waits for a line on stdin, then prints the count it reloads.
const char kGtkRecent[] = R"PY(
import sys, time, os
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, GLib
manager = Gtk.RecentManager.get_default()
ctx = GLib.MainContext.default()
def spin(seconds, until):
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        while ctx.iteration(False):
            pass
        time.sleep(0.02)
def saved(n):
    try:
        with open(os.path.join(GLib.get_user_data_dir(), 'recently-used.xbel'), 'rb') as f:
            return f.read().count(b'<bookmark href=') >= n
    except OSError:
        return False
mode = sys.argv[1]
if mode == 'add':
    for path in sys.argv[2:]:
        data = Gtk.RecentData()
        data.mime_type = 'text/plain'; data.app_name = 'peer'; data.app_exec = 'peer %u'
        manager.add_full('file://' + path, data)
    spin(5, lambda: saved(len(sys.argv) - 2))
    print(len(manager.get_items()))
elif mode == 'count':
    print(len(manager.get_items()))
elif mode == 'watch':
    print(len(manager.get_items()), flush=True)
    sys.stdin.readline()
    spin(5, lambda: len(manager.get_items()) == 0)
    print(len(manager.get_items()))
)PY";

// Counts through a new GTK process, so the number comes from what is on disk and not from a
// manager that already held the list. A peer that did not run cleanly gives -1, which differs from
// the 0 of an empty list.
int GtkCount() {
  const Result r = Exec(
      Python(), {QStringLiteral("-c"), QString::fromUtf8(kGtkRecent), QStringLiteral("count")});
  return r.ok() ? r.out.trimmed().toInt() : -1;
}

// KDE's activity manager as far as this program talks to it: the scoring object records each
// call it gets into a file.
const char kActivityManager[] = R"PY(
import sys
from gi.repository import Gio, GLib
xml = '''<node><interface name="org.kde.ActivityManager.ResourcesScoring">
<method name="DeleteRecentStats"><arg type="s" direction="in"/><arg type="i" direction="in"/>
<arg type="s" direction="in"/></method></interface></node>'''
out = sys.argv[1]
node = Gio.DBusNodeInfo.new_for_xml(xml)
def call(conn, sender, path, iface, method, params, invocation):
    with open(out, 'a') as f:
        f.write('%s %s %s\n' % (iface, method, params.unpack()))
    invocation.return_value(None)
def acquired(conn, name):
    conn.register_object('/ActivityManager/Resources/Scoring', node.interfaces[0], call)
def owned(conn, name):
    print('ready', flush=True)
Gio.bus_own_name(Gio.BusType.SESSION, 'org.kde.ActivityManager', 0, acquired, owned, None)
GLib.MainLoop().run()
)PY";

// The mask drops the file-type bits and keeps the permission bits, so the result compares directly
// with 0600. stat follows links: for a link the answer is the target's mode.
mode_t Mode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

// A rename puts another inode under the same name while a write in place keeps it, so comparing
// this before and after a clear tells which one happened.
ino_t Inode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_ino;
}

RecentPlaces Places() { return RecentPlaces::ForCurrentUser(); }

// Gives each test an empty home and the default data home. Cleaning happens before a test and not
// after it, so a test's files stay until the next one built on this fixture starts.
class RecentDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deletes everything below Home(), so the binary has to run with a throwaway home directory.
    QDir(Home()).removeRecursively();
    QDir().mkpath(Home());
    qunsetenv("XDG_DATA_HOME");
  }
  QString xbel() const { return DataHome() + QStringLiteral("/recently-used.xbel"); }
};

}  // namespace

TEST_F(RecentDocs, GtkReadsAnEmptyListAfterTheClearAndARunningGtkReloadsIt) {
  WriteFile(Home() + "/a.txt", "a");
  WriteFile(Home() + "/b.txt", "b");
  const Result added = Exec(
      Python(), {"-c", QString::fromUtf8(kGtkRecent), "add", Home() + "/a.txt", Home() + "/b.txt"});
  ASSERT_TRUE(added.ok()) << added.err.toStdString();
  ASSERT_EQ(added.out.trimmed(), "2");
  ASSERT_EQ(GtkCount(), 2);
  ::chmod(QFile::encodeName(xbel()).constData(), 0644);
  // The list was just loosened to 0644, so the later check for 0600 can pass only if the clear
  // sets the mode. This inode is the baseline for the rename check.
  const ino_t before = Inode(xbel());

  // A GTK program that is running while the list is cleared.
  QProcess watcher;
  watcher.start(Python(), {"-c", QString::fromUtf8(kGtkRecent), "watch"});
  // The script prints its first count after loading the list. Without this wait the clear could
  // come first, and the watcher would read an empty list from the start and prove nothing about
  // reloading.
  ASSERT_TRUE(watcher.waitForReadyRead(10000));
  ASSERT_EQ(watcher.readLine().trimmed(), "2");

  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);

  // Ends the script's readline. It then turns the GLib main loop for up to 5 seconds until the
  // count is 0, so the 15 seconds allowed here leave room for that. The first count was read
  // above, so the output left holds just the second.
  watcher.write("go\n");
  ASSERT_TRUE(watcher.waitForFinished(15000));
  EXPECT_EQ(watcher.readAllStandardOutput().trimmed(), "0") << "a running GTK kept the old list";
  EXPECT_EQ(GtkCount(), 0);
  EXPECT_EQ(ReadFile(xbel()), QByteArray(kEmptyXbel));
  EXPECT_EQ(Mode(xbel()), 0600u);
  EXPECT_NE(Inode(xbel()), before) << "replaced in place rather than by a rename";
  EXPECT_TRUE(Exists(Home() + "/a.txt"));
  // Hidden is included because a temporary file's name may begin with a dot. Any name besides the
  // list itself fails the comparison.
  EXPECT_EQ(QDir(DataHome()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"recently-used.xbel"})
      << "a temporary file was left behind";
}

// Ties kEmptyXbel to GTK: the constant has to equal, byte for byte, what purge_items() leaves in
// the file. If GTK's output changes, this is the test that shows it.
TEST_F(RecentDocs, TheEmptyFormIsWhatGtksOwnPurgeWrites) {
  WriteFile(Home() + "/a.txt", "a");
  ASSERT_TRUE(Exec(Python(), {"-c", QString::fromUtf8(kGtkRecent), "add", Home() + "/a.txt"}).ok());
  const char kPurge[] = R"PY(
import os, time, gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, GLib
m = Gtk.RecentManager.get_default()
m.purge_items()
ctx = GLib.MainContext.default()
path = os.path.join(GLib.get_user_data_dir(), 'recently-used.xbel')
end = time.monotonic() + 5
while time.monotonic() < end and b'<bookmark' in open(path, 'rb').read():
    while ctx.iteration(False): pass
    time.sleep(0.05)
)PY";
  // The script keeps the main loop turning until the file holds no bookmark element, for at most 5
  // seconds, because the write does not happen inside purge_items() itself.
  ASSERT_TRUE(Exec(Python(), {"-c", kPurge}).ok());
  EXPECT_EQ(ReadFile(xbel()), QByteArray(kEmptyXbel));
}

TEST_F(RecentDocs, AbsentListsStayAbsentAndOtherFlagsDoNothing) {
  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  for (const QString& path : {xbel(), Home() + "/.recently-used.xbel", Home() + "/.recently-used",
                              DataHome() + "/RecentDocuments"})
    EXPECT_FALSE(Exists(path)) << path.toStdString();

  WriteFile(xbel(), "<xbel>full</xbel>");
  const char name[] = "/home/x";
  shell.SHAddToRecentDocs(SHARD_PATHA, name);  // adding a document is not served
  shell.SHAddToRecentDocs(3, nullptr);
  EXPECT_EQ(ReadFile(xbel()), "<xbel>full</xbel>");
}

TEST_F(RecentDocs, OlderListsAreRewrittenInTheirOwnEmptyForm) {
  WriteFile(Home() + "/.recently-used.xbel", "<xbel><bookmark href=\"file:///x\"/></xbel>");
  WriteFile(Home() + "/.recently-used",
            "<?xml version=\"1.0\"?>\n<RecentFiles><RecentItem>"
            "<URI>file:///x</URI></RecentItem></RecentFiles>\n");
  ::chmod(QFile::encodeName(Home() + "/.recently-used").constData(), 0664);
  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.listsEmptied, 2);
  EXPECT_TRUE(r.failures.empty());
  EXPECT_EQ(ReadFile(Home() + "/.recently-used.xbel"), QByteArray(kEmptyXbel));
  EXPECT_EQ(ReadFile(Home() + "/.recently-used"),
            "<?xml version=\"1.0\"?>\n<RecentFiles>\n</RecentFiles>\n");
  EXPECT_EQ(Mode(Home() + "/.recently-used"), 0600u);
  EXPECT_FALSE(Exists(xbel()));
}

TEST_F(RecentDocs, AnAlreadyEmptyListIsNotWrittenAgain) {
  WriteFile(xbel(), kEmptyXbel);
  ::chmod(QFile::encodeName(xbel()).constData(), 0600);
  const ino_t before = Inode(xbel());
  ClearRecentFiles(Places());
  EXPECT_EQ(Inode(xbel()), before);
  ::chmod(QFile::encodeName(xbel()).constData(), 0644);  // but a readable one is tightened
  ClearRecentFiles(Places());
  EXPECT_EQ(Mode(xbel()), 0600u);
}

TEST_F(RecentDocs, KdeEntriesGoAndNothingElseIsTouched) {
  const QString dir = DataHome() + "/RecentDocuments";
  const QString outside = Home() + "/outside";
  WriteFile(outside + "/target.txt", "keep");
  WriteFile(outside + "/inner/keep.desktop", "keep");
  WriteFile(dir + "/report.odt.desktop", "[Desktop Entry]\nURL=file:///x\n");
  WriteFile(dir + "/weird\nname.desktop", "x");
  ASSERT_EQ(::symlink(QFile::encodeName(outside + "/target.txt").constData(),
                      QFile::encodeName(dir + "/link.desktop").constData()),
            0);
  ASSERT_EQ(::symlink(QFile::encodeName(outside + "/inner").constData(),
                      QFile::encodeName(dir + "/dirlink.desktop").constData()),
            0);
  ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(dir + "/dangling.desktop").constData()), 0);
  QDir().mkpath(dir + "/folder.desktop");
  WriteFile(dir + "/folder.desktop/inside.desktop", "keep");
  WriteFile(dir + "/notes.txt", "keep");
  WriteFile(dir + "/.desktop", "keep");
  WriteFile(DataHome() + "/user-places.xbel", "favourites");

  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.entriesRemoved, 5);
  EXPECT_TRUE(r.failures.empty());
  QStringList left =
      QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, (QStringList{".desktop", "folder.desktop", "notes.txt"}));
  EXPECT_EQ(ReadFile(outside + "/target.txt"), "keep");
  EXPECT_EQ(ReadFile(outside + "/inner/keep.desktop"), "keep");
  EXPECT_EQ(ReadFile(dir + "/folder.desktop/inside.desktop"), "keep");
  EXPECT_EQ(ReadFile(DataHome() + "/user-places.xbel"), "favourites");
}

// Here the folder itself is the link. Listing it would show precious.desktop, a name that fits the
// removal rule, so the link has to be noticed before any entry is looked at.
TEST_F(RecentDocs, ARecentDocumentsFolderThatIsALinkIsNotEntered) {
  const QString elsewhere = Home() + "/elsewhere";
  WriteFile(elsewhere + "/precious.desktop", "keep");
  QDir().mkpath(DataHome());
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                      QFile::encodeName(DataHome() + "/RecentDocuments").constData()),
            0);
  ClearRecentFiles(Places());
  EXPECT_EQ(ReadFile(elsewhere + "/precious.desktop"), "keep");
}

// Every list that is a link to a file elsewhere: the link is replaced by the empty list and the
// file it pointed to keeps its bytes and its mode.
TEST_F(RecentDocs, AListThatIsALinkIsReplacedAndItsTargetKept) {
  const struct {
    QString list;
    QByteArray empty;
  } lists[] = {
      {DataHome() + "/recently-used.xbel", kEmptyXbel},
      {Home() + "/.recently-used.xbel", kEmptyXbel},
      {Home() + "/.recently-used", "<?xml version=\"1.0\"?>\n<RecentFiles>\n</RecentFiles>\n"},
  };
  const QString outside = Home() + "/outside";
  int n = 0;
  for (const auto& l : lists) {
    const QString target = outside + "/precious" + QString::number(n++);
    // One target already holds the empty form with the list's own mode: still not touched.
    WriteFile(target, n == 1 ? QByteArray(kEmptyXbel) : QByteArray("a user's file"));
    ::chmod(QFile::encodeName(target).constData(), n == 1 ? 0600 : 0644);
    QDir().mkpath(QFileInfo(l.list).path());
    ASSERT_EQ(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(l.list).constData()), 0);
  }
  ASSERT_EQ(::symlink("/nonexistent/list", QFile::encodeName(DataHome() + "/dangling").constData()),
            0);

  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.listsEmptied, 3);
  EXPECT_TRUE(r.failures.empty());
  n = 0;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list.toStdString());
    const QString target = outside + "/precious" + QString::number(n++);
    EXPECT_EQ(ReadFile(target), n == 1 ? QByteArray(kEmptyXbel) : QByteArray("a user's file"));
    EXPECT_EQ(Mode(target), n == 1 ? 0600u : 0644u);
    EXPECT_FALSE(QFileInfo(l.list).isSymLink());
    EXPECT_EQ(ReadFile(l.list), l.empty);
    EXPECT_EQ(Mode(l.list), 0600u);
  }
  EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A link that leads nowhere is no list: nothing is created at its far end or in its place.
TEST_F(RecentDocs, ADanglingLinkIsLeftAlone) {
  QDir().mkpath(DataHome());
  const QString missing = Home() + "/gone/recent.xbel";
  QDir().mkpath(Home() + "/gone");
  ASSERT_EQ(
      ::symlink(QFile::encodeName(missing).constData(), QFile::encodeName(xbel()).constData()), 0);
  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.listsEmptied, 0);
  EXPECT_TRUE(r.failures.empty());
  EXPECT_FALSE(Exists(missing));
  EXPECT_TRUE(QFileInfo(xbel()).isSymLink());
}

struct DataHomeCase {
  const char* name;
  const char* value;     // nullptr: unset
  const char* expected;  // relative to HOME, or absolute
};

class DataHomeSetting : public ::testing::TestWithParam<DataHomeCase> {};

// An absolute value is used as given. A variable that is unset, empty or relative gives the
// default below the home directory, as the XDG base directory rules ask.
TEST_P(DataHomeSetting, IsTakenFromTheEnvironmentWhenAbsolute) {
  const DataHomeCase& c = GetParam();
  if (c.value)
    qputenv("XDG_DATA_HOME", c.value);
  else
    qunsetenv("XDG_DATA_HOME");
  const QString expected = QString::fromUtf8(c.expected).startsWith('/')
                               ? QString::fromUtf8(c.expected)
                               : Home() + "/" + c.expected;
  EXPECT_EQ(RecentPlaces::ForCurrentUser().dataHome, expected);
  qunsetenv("XDG_DATA_HOME");
}

INSTANTIATE_TEST_SUITE_P(Table, DataHomeSetting,
                         ::testing::Values(DataHomeCase{"unset", nullptr, ".local/share"},
                                           DataHomeCase{"empty", "", ".local/share"},
                                           DataHomeCase{"relative", "data", ".local/share"},
                                           DataHomeCase{"absolute", "/srv/data", "/srv/data"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecentDocs, AnotherDataHomeIsHonoured) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  WriteFile(data.path() + "/recently-used.xbel", "<xbel>full</xbel>");
  // Written while the variable still points elsewhere, so the test counts on DataHome() naming the
  // default place whatever the variable says. This file must outlive the clear, which serves the
  // one data home in force.
  WriteFile(xbel(), "<xbel>default place</xbel>");
  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ReadFile(data.path() + "/recently-used.xbel"), QByteArray(kEmptyXbel));
  EXPECT_EQ(ReadFile(xbel()), "<xbel>default place</xbel>");
}

// The bus as the session names it (DBUS_SESSION_BUS_ADDRESS), or found only in the runtime
// folder as systemd's user bus is, a folder whose name needs escaping in a bus address; there a
// socket of another user's is no bus of ours (it could answer for one), as libdbus and GLib judge.
enum class BusFound { kSessionAddress, kRuntimeFolder, kSomeoneElsesSocket };

class ActivityManagerOn : public testing::TestWithParam<BusFound> {};

TEST_P(ActivityManagerOn, ItsRecentStatisticsAreClearedWhenItRuns) {
  const BusFound found = GetParam();
  if (found == BusFound::kSomeoneElsesSocket && ::geteuid() != 0) {
    GTEST_SKIP() << "giving the socket to another user needs root";
  }
  QTemporaryDir dir;
  const QString runtime = dir.path() + "/run dir";
  ASSERT_TRUE(QDir().mkpath(runtime));
  const bool inRuntime = found != BusFound::kSessionAddress;
  PrivateBus bus(inRuntime ? "unix:path=" + QString(runtime).replace(" ", "%20") + "/bus" : "");
  ASSERT_TRUE(bus.ok());
  const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QString record = dir.path() + "/calls";
  QProcess service;
  service.start(Python(), {"-c", QString::fromUtf8(kActivityManager), record});
  ASSERT_TRUE(service.waitForReadyRead(10000)) << service.readAllStandardError().toStdString();
  ASSERT_EQ(service.readLine().trimmed(), "ready");
  if (found == BusFound::kSomeoneElsesSocket) {
    ASSERT_EQ(::chown(QFile::encodeName(runtime + "/bus").constData(), 65534, 65534), 0);
  }
  if (inRuntime) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }

  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  qputenv("XDG_RUNTIME_DIR", previousRuntime);
  EXPECT_EQ(ReadFile(record),
            found == BusFound::kSomeoneElsesSocket
                ? QByteArray()
                : "org.kde.ActivityManager.ResourcesScoring DeleteRecentStats ('', 0, "
                  "'everything')\n");
  service.kill();
  service.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(ActivityManager, ActivityManagerOn,
                         testing::Values(BusFound::kSessionAddress, BusFound::kRuntimeFolder,
                                         BusFound::kSomeoneElsesSocket),
                         [](const auto& info) {
                           switch (info.param) {
                             case BusFound::kSessionAddress:
                               return std::string("session_address");
                             case BusFound::kRuntimeFolder:
                               return std::string("runtime_folder");
                             case BusFound::kSomeoneElsesSocket:
                               break;
                           }
                           return std::string("someone_elses_socket");
                         });

// A bus as far as the clear talks to one, on a plain socket (GLib only reads and writes its
// messages), that answers DeleteRecentStats and hangs up in the same breath.
const char kHangUpBus[] = R"PY(
import socket, sys
from gi.repository import Gio, GLib
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(4)
print('ready', flush=True)
answers = {'Hello': GLib.Variant('(s)', (':1.1',)), 'NameHasOwner': GLib.Variant('(b)', (True,))}
while True:
    c, _ = s.accept()
    f = c.makefile('rb')
    for line in f:
        line = line.strip(b'\0\r\n')
        if line == b'AUTH': c.sendall(b'REJECTED EXTERNAL\r\n')
        elif line.startswith(b'AUTH EXTERNAL'): c.sendall(b'OK ' + b'0' * 32 + b'\r\n')
        elif line.startswith(b'BEGIN'): break
        else: c.sendall(b'ERROR\r\n')
    while True:
        head = f.read(16)
        if len(head) < 16: break
        blob = head + f.read(Gio.DBusMessage.bytes_needed(head) - 16)
        call = Gio.DBusMessage.new_from_blob(blob, Gio.DBusCapabilityFlags.NONE)
        reply = call.new_method_reply()
        if call.get_member() in answers: reply.set_body(answers[call.get_member()])
        c.sendall(reply.to_blob(Gio.DBusCapabilityFlags.NONE))
        if call.get_member() == 'DeleteRecentStats': break
    f.close(); c.close()
)PY";

// Each clear's connection goes with it, whether the bus keeps it open or hangs up (which leaves
// GDBus work to do after the clear has ended).
class EachClear : public testing::TestWithParam<bool> {};

TEST_P(EachClear, LeavesNoConnectionBehind) {
  QTemporaryDir dir;
  std::optional<PrivateBus> daemon;
  QProcess hangUp;
  if (GetParam()) {
    const QString path = dir.path() + "/bus";
    hangUp.start(Python(), {"-c", QString::fromUtf8(kHangUpBus), path});
    ASSERT_TRUE(hangUp.waitForReadyRead(10000)) << hangUp.readAllStandardError().toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(path));
  } else {
    daemon.emplace();
    ASSERT_TRUE(daemon->ok());
  }
  const auto openFiles = [] {
    return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size();
  };
  (void)ClearActivityManagerStats(1000);  // GLib's threads and their own descriptors
  const qsizetype before = openFiles();
  int cleared = 0;
  for (int i = 0; i < 30; ++i) cleared += ClearActivityManagerStats(1000);
  EXPECT_LE(openFiles(), before + 2);  // a clear every minute must not run out of descriptors
  EXPECT_EQ(cleared, GetParam() ? 30 : 0);
  if (GetParam()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  hangUp.kill();
  hangUp.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(ActivityManager, EachClear, testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "bus_hangs_up" : "bus_daemon");
});

TEST(ActivityManager, AbsentOrNoBusIsNoErrorAndQuick) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(ClearActivityManagerStats(1000));  // the sandbox has no bus at all
  {
    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    EXPECT_FALSE(ClearActivityManagerStats(1000));  // a bus without it
  }
  // Two calls that each waited out 1000 ms would reach 2000 and fail, so at least one must return
  // early.
  EXPECT_LT(clock.elapsed(), 2000);
}

// A session bus that goes quiet after the handshake: it agrees to everything, then reads the
// messages and never answers them.
const char kQuietBus[] = R"PY(
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(4)
print('ready', flush=True)
conns = []
while True:
    c, _ = s.accept(); conns.append(c)
    f = c.makefile('rb')
    for line in f:
        line = line.strip(b'\0\r\n')
        if line == b'AUTH': c.sendall(b'REJECTED EXTERNAL\r\n')
        elif line.startswith(b'AUTH EXTERNAL'): c.sendall(b'OK ' + b'0' * 32 + b'\r\n')
        elif line.startswith(b'NEGOTIATE_UNIX_FD'): c.sendall(b'AGREE_UNIX_FD\r\n')
        elif line.startswith(b'BEGIN'): break
        else: c.sendall(b'ERROR\r\n')
    if c.recv(4096):
        print('called', flush=True)
)PY";

// Where the bus stops answering: taking the connection (the listen backlog accepts, nobody
// reads), after the handshake, at the first call, or an address whose way to the bus GLib
// cannot stop in time (autolaunch, here a dbus-launch that takes its time).
class HungBus : public testing::TestWithParam<const char*> {};

TEST_P(HungBus, CannotHangTheClear) {
  const std::string where = GetParam();
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.path() + "/bus");
  QByteArray address = "unix:path=" + path;
  QProcess quiet;
  int fd = -1;
  const QByteArray previousPath = qgetenv("PATH"), previousDisplay = qgetenv("DISPLAY");
  if (where == "at_the_handshake") {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 16), 0);
  } else if (where == "after_the_handshake") {
    quiet.start(Python(), {"-c", QString::fromUtf8(kQuietBus), QFile::decodeName(path)});
    ASSERT_TRUE(quiet.waitForReadyRead(10000)) << quiet.readAllStandardError().toStdString();
  } else {
    WriteFile(dir.path() + "/dbus-launch", "#!/bin/sh\nsleep 10\n");
    ::chmod(QFile::encodeName(dir.path() + "/dbus-launch").constData(), 0755);
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + previousPath);
    qputenv("DISPLAY", ":99");
    address = "unix:path=" + path + ";autolaunch:";  // the first is not there
  }
  const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  WriteFile(DataHome() + "/recently-used.xbel", "<xbel>full</xbel>");

  QElapsedTimer clock;
  clock.start();
  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  const qint64 took = clock.elapsed();
  qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
  qputenv("PATH", previousPath);
  qputenv("DISPLAY", previousDisplay);
  if (fd >= 0) ::close(fd);
  quiet.kill();
  quiet.waitForFinished();
  if (where == "after_the_handshake") {
    EXPECT_TRUE(quiet.readAllStandardOutput().contains("called"));
  }
  EXPECT_LT(took, 3000);
  EXPECT_EQ(ReadFile(DataHome() + "/recently-used.xbel"), QByteArray(kEmptyXbel));
}

INSTANTIATE_TEST_SUITE_P(ActivityManager, HungBus,
                         testing::Values("at_the_handshake", "after_the_handshake",
                                         "on_the_way_there"));

namespace {

// GTK's recent manager of an application whose XDG_DATA_HOME is `dataHome`, as Flatpak and Snap
// set it: "add" records the documents, anything else prints the count it reads.
Result GtkIn(const QString& dataHome, const QStringList& args) {
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
  QStringList all{"-c", QString::fromUtf8(kGtkRecent)};
  all += args;
  Result r = Exec(Python(), all);
  qunsetenv("XDG_DATA_HOME");
  return r;
}

void Link(const QString& target, const QString& at) {
  QDir().mkpath(QFileInfo(at).path());
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
      << at.toStdString();
}

}  // namespace

// Lists written by GTK itself inside a Flatpak application's data folder and in a Snap's
// revisions and common folder; the Snap's "current" link leads to one of the revisions.
TEST_F(RecentDocs, SandboxedApplicationsListsAreClearedOnceEach) {
  WriteFile(Home() + "/a.txt", "a");
  WriteFile(Home() + "/b.txt", "b");
  const QStringList sandboxes{
      Home() + "/.var/app/org.example.Editor/data",
      Home() + "/snap/editor/12/.local/share",
      Home() + "/snap/editor/13/.local/share",
      Home() + "/snap/editor/common/.local/share",
  };
  for (const QString& data : sandboxes) {
    const Result r = GtkIn(data, {"add", Home() + "/a.txt", Home() + "/b.txt"});
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    ASSERT_EQ(r.out.trimmed(), "2") << data.toStdString();
  }
  Link("13", Home() + "/snap/editor/current");
  // A KDE application in a Flatpak keeps its entries in its own RecentDocuments.
  WriteFile(Home() + "/.var/app/org.kde.Viewer/data/RecentDocuments/a.txt.desktop", "[Desktop]");
  // An application that made no list gets none.
  QDir().mkpath(Home() + "/.var/app/org.example.Quiet/data");
  QDir().mkpath(Home() + "/snap/quiet/5/.local/share");

  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  const RecentClearResult& r = shell.outcomes().lastRecent;
  EXPECT_TRUE(r.failures.empty());
  EXPECT_EQ(r.listsEmptied, 4) << "a list was cleared twice (through the current link?)";
  EXPECT_EQ(r.entriesCleared, 9u) << "2 documents in each of 4 lists, and KDE's entry";
  EXPECT_EQ(shell.lastError(), 0);
  for (const QString& data : sandboxes) {
    SCOPED_TRACE(data.toStdString());
    EXPECT_EQ(GtkIn(data, {"count"}).out.trimmed(), "0");
    EXPECT_EQ(ReadFile(data + "/recently-used.xbel"), QByteArray(kEmptyXbel));
    EXPECT_EQ(Mode(data + "/recently-used.xbel"), 0600u);
  }
  EXPECT_TRUE(QFileInfo(Home() + "/snap/editor/current").isSymLink());
  EXPECT_FALSE(Exists(Home() + "/.var/app/org.kde.Viewer/data/RecentDocuments/a.txt.desktop"));
  EXPECT_FALSE(Exists(Home() + "/.var/app/org.example.Quiet/data/recently-used.xbel"));
  EXPECT_FALSE(Exists(Home() + "/snap/quiet/5/.local/share/recently-used.xbel"));
  EXPECT_FALSE(Exists(xbel())) << "the desktop's own list was created";
}

// An application can put links into its own folders: none is entered or written through.
TEST_F(RecentDocs, LinksInSandboxedFoldersAreNeverFollowed) {
  const QString outside = Home() + "/outside";
  const QByteArray full = "<xbel><bookmark href=\"file:///secret\"/></xbel>";
  WriteFile(outside + "/precious.xbel", full);
  ::chmod(QFile::encodeName(outside + "/precious.xbel").constData(), 0644);
  WriteFile(outside + "/app/data/recently-used.xbel", full);
  WriteFile(outside + "/data/recently-used.xbel", full);
  WriteFile(outside + "/snaprev/.local/share/recently-used.xbel", full);
  WriteFile(outside + "/share/recently-used.xbel", full);
  const QString linkedList = Home() + "/.var/app/org.link.List/data/recently-used.xbel";
  Link(outside + "/precious.xbel", linkedList);
  Link(outside + "/app", Home() + "/.var/app/org.link.Folder");      // the application folder
  Link(outside + "/data", Home() + "/.var/app/org.link.Data/data");  // its data folder
  Link(outside + "/snaprev", Home() + "/snap/linked/7");             // a Snap revision
  Link(outside + "/snaprev", Home() + "/snap/linkedsnap");           // a whole Snap
  Link(outside + "/share", Home() + "/snap/other/3/.local/share");   // a Snap's data folder

  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_TRUE(r.failures.empty());
  EXPECT_EQ(r.listsEmptied, 1);
  // The list that was a link is now a plain empty list; what it led to keeps every byte.
  EXPECT_FALSE(QFileInfo(linkedList).isSymLink());
  EXPECT_EQ(ReadFile(linkedList), QByteArray(kEmptyXbel));
  EXPECT_EQ(ReadFile(outside + "/precious.xbel"), full);
  EXPECT_EQ(Mode(outside + "/precious.xbel"), 0644u);
  for (const char* kept : {"/app/data/recently-used.xbel", "/data/recently-used.xbel",
                           "/snaprev/.local/share/recently-used.xbel", "/share/recently-used.xbel"})
    EXPECT_EQ(ReadFile(outside + kept), full) << kept;
}

// A link that an application leaves in its folder may lead to a network mount whose server is
// gone, where any look blocks in the kernel: the clear runs on the user-interface thread and
// looks through none of them, neither the list's own link nor a folder's on the way to it.
// The user's own lists may be links, followed; sandboxed ones never are.
TEST_F(RecentDocs, LinksToAMountThatNeverAnswersCannotHangTheClear) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  trash_test::ScratchDir scratch;
  const std::string dead = scratch.path() + "/dead";
  trash_test::MkDirs(dead);
  trash_test::DeadFuse fuse(scratch, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  const QString to = QString::fromStdString(dead);
  Link(to + "/list.xbel", Home() + "/.var/app/org.dead.List/data/recently-used.xbel");
  Link(to + "/data", Home() + "/.var/app/org.dead.Data/data");
  Link(to + "/share", Home() + "/snap/dead/1/.local/share");
  Link(to + "/local", Home() + "/snap/dead/2/.local");
  const QStringList own{xbel(), Home() + "/.recently-used.xbel", Home() + "/.recently-used"};
  for (const QString& list : own) Link(to + "/own", list);
  // Should the clear block, the mount goes after a while, which releases it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int waited = 0; !done && waited < 5000; waited += 10) usleep(10 * 1000);
    fuse.Abort();
  });
  QElapsedTimer clock;
  clock.start();
  const RecentClearResult r = ClearRecentFiles(Places());
  const qint64 ms = clock.elapsed();
  done = true;
  watchdog.join();
  EXPECT_LT(ms, 2000) << "the clear blocked on the dead mount";
  std::vector<std::string> failed;
  for (const RecentFailure& f : r.failures) {
    EXPECT_EQ(f.error, ETIMEDOUT) << f.path;
    failed.push_back(f.path);
  }
  std::vector<std::string> expected;
  for (const QString& list : own) expected.push_back(QFile::encodeName(list).toStdString());
  std::sort(failed.begin(), failed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(failed, expected) << "the user's own lists, whose targets did not answer";
  for (const QString& list : own) EXPECT_TRUE(QFileInfo(list).isSymLink()) << "left as it was";
  EXPECT_EQ(r.listsEmptied, 1) << "the list that was a link, now a plain empty one";
  EXPECT_EQ(ReadFile(Home() + "/.var/app/org.dead.List/data/recently-used.xbel"),
            QByteArray(kEmptyXbel));
}

// A list that cannot be rewritten is reported (its path and why) while the others are cleared.
// An application can leave a list of any size in its folder; a sparse one costs it nothing.
// The clear replaces it without reading it through (a terabyte reads for minutes).
TEST_F(RecentDocs, AHugeListInASandboxIsReplacedWithoutBeingReadThrough) {
  const QString list = Home() + "/.var/app/org.example.Huge/data/recently-used.xbel";
  WriteFile(list, "<xbel><bookmark href=\"file:///a\"/>");
  ASSERT_EQ(::truncate(QFile::encodeName(list).constData(), off_t(1) << 40), 0);
  QElapsedTimer clock;
  clock.start();
  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(r.failures.empty());
  EXPECT_EQ(r.entriesCleared, 1u);
  EXPECT_EQ(ReadFile(list), QByteArray(kEmptyXbel));
}

// A list written through a shared mapping whose page is already dirty keeps its times and size:
// only reading it shows what it holds.
TEST_F(RecentDocs, AListChangedThroughASharedMappingIsClearedAgain) {
  const QString sandboxed = Home() + "/.var/app/org.example.Mapper/data/recently-used.xbel";
  const size_t n = std::strlen(kEmptyXbel);
  const QByteArray full =
      QByteArray("<xbel><bookmark href=\"file:///y\"/></xbel>").leftJustified(qsizetype(n), ' ');
  std::vector<void*> maps;
  for (const QString& list : {xbel(), sandboxed}) {
    WriteFile(list, kEmptyXbel);
    ::chmod(QFile::encodeName(list).constData(), 0600);
    const int fd = ::open(QFile::encodeName(list).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* map = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(map, MAP_FAILED);
    auto* bytes = static_cast<volatile char*>(map);
    bytes[0] = bytes[0];  // dirty from now on: later stores stamp nothing
    maps.push_back(map);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(ClearRecentFiles(Places()).listsEmptied, 2);  // both read, and found empty
  for (void* map : maps) {
    std::memcpy(map, full.constData(), n);
    ::munmap(map, n);
  }
  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.entriesCleared, 2u);
  for (const QString& list : {xbel(), sandboxed})
    EXPECT_EQ(ReadFile(list), QByteArray(kEmptyXbel)) << list.toStdString();
}

namespace {

// What a clear as an unprivileged user (nobody, in a child, when the tests run as root) reports:
// "error path" a failure a line, after a first line with the count of failures beyond those.
QStringList FailuresAsNobody(const QString& home) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return {"pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFd[0]);
    if (::geteuid() == 0 &&
        (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(3);
    RecentPlaces places;
    places.home = home;
    places.dataHome = home + "/.local/share";
    const RecentClearResult r = ClearRecentFiles(places);
    std::string out = std::to_string(r.moreFailures) + "\n";
    for (const RecentFailure& f : r.failures)
      out += std::to_string(f.error) + " " + f.path.substr(size_t(home.size())) + "\n";
    (void)!::write(pipeFd[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  QByteArray out;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// An application may take the rights to its own folders. Whatever level it closes, the lists
// below stay, and the clear says so; a RecentDocuments it cannot write to is one failure, not
// one for each of its entries.
TEST_F(RecentDocs, SandboxedFoldersThatCannotBeEnteredAreReported) {
  QTemporaryDir dir;
  const QString home = dir.path();
  const QString full = "<xbel><bookmark href=\"file:///a\"/></xbel>";
  struct Closed {
    const char* folder;  // made unsearchable
    const char* list;    // below it
  };
  const Closed kClosed[] = {
      {"/.var/app/a", "/.var/app/a/data/recently-used.xbel"},
      {"/.var/app/b/data", "/.var/app/b/data/recently-used.xbel"},
      {"/snap/s/1/.local", "/snap/s/1/.local/share/recently-used.xbel"},
      {"/snap/t/1/.local/share", "/snap/t/1/.local/share/recently-used.xbel"},
      {"/snap/u", "/snap/u/1/.local/share/recently-used.xbel"},
  };
  for (const Closed& c : kClosed) WriteFile(home + c.list, full.toUtf8());
  for (int i = 0; i < 100; ++i)
    WriteFile(home + "/.var/app/k/data/RecentDocuments/" + QString::number(i) + ".desktop", "x");
  ASSERT_EQ(std::system(("chown -R 65534:65534 '" + home.toStdString() + "'").c_str()), 0);
  for (const Closed& c : kClosed) ::chmod(QFile::encodeName(home + c.folder).constData(), 0);
  ::chmod(QFile::encodeName(home + "/.var/app/k/data/RecentDocuments").constData(), 0500);

  const QStringList lines = FailuresAsNobody(home);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], "0") << "failures beyond those listed";
  QStringList expected;
  for (const Closed& c : kClosed) expected << QString("%1 %2").arg(EACCES).arg(c.folder);
  expected << QString("%1 /.var/app/k/data/RecentDocuments").arg(EACCES);
  QStringList got = lines.mid(1);
  got.sort();
  expected.sort();
  EXPECT_EQ(got, expected);
  for (const Closed& c : kClosed) {
    ::chmod(QFile::encodeName(home + c.folder).constData(), 0700);
    EXPECT_EQ(ReadFile(home + c.list), full.toUtf8()) << c.list;
  }
  ::chmod(QFile::encodeName(home + "/.var/app/k/data/RecentDocuments").constData(), 0700);
}

// An application that fills its RecentDocuments as fast as the clear empties it cannot hold
// the clear (the UI thread) longer than the sandboxes' share of it.
TEST_F(RecentDocs, AnApplicationCannotHoldTheClear) {
  const std::string folder =
      QFile::encodeName(Home() + "/.var/app/org.example.Filler/data/RecentDocuments").toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  std::atomic<bool> stop{false};
  std::vector<std::thread> fillers;
  fillers.reserve(4);
  for (int t = 0; t < 4; ++t)
    fillers.emplace_back([&, t] {
      for (uint64_t i = 0; !stop; ++i) {
        const std::string name =
            folder + "/" + std::to_string(t) + "-" + std::to_string(i) + ".desktop";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  QElapsedTimer clock;
  clock.start();
  const RecentClearResult r = ClearRecentFiles(Places());
  const qint64 took = clock.elapsed();
  stop = true;
  for (std::thread& f : fillers) f.join();
  EXPECT_LT(took, 2500);
  EXPECT_GT(r.entriesRemoved, 0);
}

TEST_F(RecentDocs, AListThatCannotBeRewrittenIsReportedAndTheRestCleared) {
  const QString stuck = Home() + "/.var/app/org.example.Stuck/data/recently-used.xbel";
  WriteFile(Home() + "/.recently-used.xbel", "<xbel><bookmark href=\"file:///x\"/></xbel>");
  QDir().mkpath(stuck);  // a folder where the list should be
  LinuxShell shell;
  shell.SHAddToRecentDocs(SHARD_PATHA, nullptr);
  const RecentClearResult& r = shell.outcomes().lastRecent;
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].path, QFile::encodeName(stuck).toStdString());
  EXPECT_EQ(r.failures[0].error, EISDIR);
  EXPECT_EQ(shell.lastError(), EISDIR);
  EXPECT_EQ(r.entriesCleared, 1u);
  EXPECT_EQ(ReadFile(Home() + "/.recently-used.xbel"), QByteArray(kEmptyXbel));

  // No room to write the empty list (a full disk): the file-size limit refuses the write, as
  // it does for root too. The list keeps what it had and no temporary file is left.
  ::rmdir(QFile::encodeName(stuck).constData());
  const QByteArray full = "<xbel><bookmark href=\"file:///y\"/></xbel>";
  WriteFile(stuck, full);
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit none = old;
  none.rlim_cur = 0;
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  const RecentClearResult noRoom = ClearRecentFiles(Places());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  ASSERT_EQ(noRoom.failures.size(), 1u);
  EXPECT_EQ(noRoom.failures[0].error, EFBIG);
  EXPECT_EQ(noRoom.entriesCleared, 0u) << "the entries of a list that kept them were counted";
  EXPECT_EQ(ReadFile(stuck), full);
  EXPECT_EQ(QDir(QFileInfo(stuck).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"recently-used.xbel"});
}

// The clear skips reading a list it found empty before while its stat is unchanged: a list
// written in place since (same file, new content) is still cleared.
TEST_F(RecentDocs, AListWrittenInPlaceAfterAClearIsClearedAgain) {
  const QString sandboxed = Home() + "/.var/app/org.example.Editor/data/recently-used.xbel";
  for (const QString& list : {xbel(), sandboxed}) {
    WriteFile(list, kEmptyXbel);
    ::chmod(QFile::encodeName(list).constData(), 0600);
  }
  // Lists changed within the last tenth of a second are always read.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(ClearRecentFiles(Places()).listsEmptied, 2);
  EXPECT_EQ(ClearRecentFiles(Places()).listsEmptied, 2);  // from the stamps alone
  const QByteArray full = "<xbel><bookmark href=\"file:///y\"/></xbel>";
  for (const QString& list : {xbel(), sandboxed}) {
    const ino_t before = Inode(list);
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));  // in place: the same inode and mode
    ASSERT_EQ(f.write(full.leftJustified(qsizetype(std::strlen(kEmptyXbel)), ' ')),
              qsizetype(std::strlen(kEmptyXbel)));
    f.close();
    ASSERT_EQ(Inode(list), before);
  }
  const RecentClearResult r = ClearRecentFiles(Places());
  EXPECT_EQ(r.entriesCleared, 2u);
  for (const QString& list : {xbel(), sandboxed})
    EXPECT_EQ(ReadFile(list), QByteArray(kEmptyXbel)) << list.toStdString();
}
