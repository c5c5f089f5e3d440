// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per desktop: naming of the lock and socket, the private directory, and the socket's
// behaviour towards well-behaved, hostile and dead peers. Clients run on a thread of their own
// with blocking calls, as a second copy would, while the main loop serves.
#include "session/single_instance.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using brim::SingleInstance;

// Runs `work` on another thread while this thread's event loop serves; gives up after 10 s.
template <class F>
auto RunAside(F work) {
  // launch::async forces a real thread; a deferred task would run inside get() and block the loop
  // that has to answer it.
  auto result = std::async(std::launch::async, std::move(work));
  QDeadlineTimer deadline(10000);
  // wait_for with zero just polls. qWait runs the event loop between polls, which lets a server
  // living in this thread accept and reply.
  while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
         !deadline.hasExpired())
    QTest::qWait(5);
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  return result.get();
}

// Serves this thread's event loop until `spy` holds at least `n` signals; gives up after 10 s.
bool WaitForCount(const QSignalSpy& spy, int n) {
  return QTest::qWaitFor([&spy, n] { return spy.count() >= n; }, 10000);
}

// Returns the number of a process that has ended. The waitpid matters: until it is reaped, a
// finished child still holds its number and would count as existing.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A socket file with nobody listening, as a killed copy leaves it.
void LeaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  // The extra byte copies the terminating zero, so path and zero together must fit sun_path.
  std::memcpy(addr.sun_path, native.constData(), size_t(native.size()) + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::listen(fd, 1);
  ::close(fd);
  // Closing the descriptor leaves the bound name in the folder; that leftover is what a new copy
  // has to cope with.
  ASSERT_TRUE(QFileInfo::exists(path));
}

struct DisplayCase {
  const char* name;
  const char* wayland;
  const char* x11;
  const char* key;
};

class DisplayKeyTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayKeyTest, NamesTheDesktop) {
  const DisplayCase& c = GetParam();
  EXPECT_EQ(brim::DisplayKey(QString::fromUtf8(c.wayland), QString::fromUtf8(c.x11)),
            QString::fromUtf8(c.key));
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayKeyTest,
                         ::testing::Values(DisplayCase{"Local", "", ":0", "x11-_0"},
                                           DisplayCase{"ScreenIsSameDesktop", "", ":0.1", "x11-_0"},
                                           DisplayCase{"UnixHostIsLocal", "", "unix:0.0", "x11-_0"},
                                           DisplayCase{"RemoteHost", "", "localhost:10.0",
                                                       "x11-localhost_10"},
                                           DisplayCase{"WaylandWinsOverXwayland", "wayland-0", ":0",
                                                       "wayland-wayland-0"},
                                           DisplayCase{"WaylandPathStaysInDirectory", "../../etc/x",
                                                       "", "wayland-.._.._etc_x"},
                                           DisplayCase{"NoDisplay", "", "", "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayKey, LongNamesAreShortenedButStayDistinct) {
  // The two names differ in their 201st character alone, far past the 60 allowed, so plainly
  // cutting them would give equal keys.
  const QString a = brim::DisplayKey(QString(200, u'a') + u'1', {});
  const QString b = brim::DisplayKey(QString(200, u'a') + u'2', {});
  EXPECT_LE(a.size(), 60);
  EXPECT_NE(a, b);
  const QString name = brim::InstanceName("TfrmBrimvale", "Brimvale", a);
  EXPECT_TRUE(name.startsWith("TfrmBrimvale-Brimvale-wayland-")) << name.toStdString();
  EXPECT_FALSE(name.contains(u'/'));
}

class RuntimeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    for (const char* name : kSaved) saved_.append(qgetenv(name));
    qputenv("TMPDIR", QFile::encodeName(tmp_.path() + "/tmp"));
    qputenv("HOME", QFile::encodeName(tmp_.path() + "/home"));
    qunsetenv("XDG_CACHE_HOME");
    QDir().mkpath(tmp_.path() + "/tmp");
    QDir().mkpath(tmp_.path() + "/home");
  }
  void TearDown() override {
    for (int i = 0; i < saved_.size(); ++i) {
      if (saved_[i].isNull())
        qunsetenv(kSaved[i]);
      else
        qputenv(kSaved[i], saved_[i]);
    }
  }
  // Where the copies meet without a usable runtime folder: in the user's own cache folder.
  QString fallback() const { return tmp_.path() + "/home/.cache/brimvale"; }
  static mode_t modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
  }

  static constexpr const char* kSaved[] = {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "XDG_CACHE_HOME"};
  QTemporaryDir tmp_;
  QList<QByteArray> saved_;
};

TEST_F(RuntimeDirectoryTest, UsesPrivateXdgRuntimeDir) {
  const QString xdg = tmp_.path() + "/run";
  ASSERT_EQ(::mkdir(QFile::encodeName(xdg).constData(), 0700), 0);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
  EXPECT_EQ(brim::RuntimeDirectory(), xdg);
}

TEST_F(RuntimeDirectoryTest, WithoutXdgCreatesPrivateDirectoryInTheHome) {
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
  EXPECT_EQ(modeOf(fallback()), mode_t(0700));
  // A second run finds and accepts its own directory.
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
  // An absolute XDG_CACHE_HOME is honoured; a relative one is not.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp_.path() + "/cache"));
  EXPECT_EQ(brim::RuntimeDirectory(), tmp_.path() + "/cache/brimvale");
  qputenv("XDG_CACHE_HOME", "cache");
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
}

TEST_F(RuntimeDirectoryTest, OpenXdgRuntimeDirIsNotUsed) {
  const QString xdg = tmp_.path() + "/open";
  // The umask reduces the mode given to mkdir, so the chmod is needed to really open the folder to
  // all.
  ASSERT_EQ(::mkdir(QFile::encodeName(xdg).constData(), 0777), 0);
  ::chmod(QFile::encodeName(xdg).constData(), 0777);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
}

TEST_F(RuntimeDirectoryTest, WhatOthersPutInTheSharedTemporaryFolderDoesNotMatter) {
  // What another user could plant: the old shared name, open to all or a link to their folder.
  const QString planted = tmp_.path() + "/tmp/brimvale-" + QString::number(::geteuid());
  ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
  ::chmod(QFile::encodeName(planted).constData(), 0777);
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
  // The second half plants a link under the same name. Either way the answer must be the folder in
  // the home.
  ASSERT_TRUE(QDir(planted).removeRecursively());
  ASSERT_TRUE(QFile::link(tmp_.path(), planted));
  EXPECT_EQ(brim::RuntimeDirectory(), fallback());
}

TEST_F(RuntimeDirectoryTest, PlantedFallbackIsRefused) {
  // Someone else's choice of directory must never be used: an open one, or a link to anywhere,
  // or any folder inside a base that others can write to.
  const QString base = tmp_.path() + "/base";
  const QString planted = base + "/brimvale";
  // Mode 0755 lets others merely read the folder, and that is already enough to refuse it.
  ASSERT_TRUE(QDir().mkpath(planted));
  ::chmod(QFile::encodeName(planted).constData(), 0755);
  EXPECT_EQ(brim::PrivateDirectoryUnder(base), QString());

  ASSERT_TRUE(QDir(planted).removeRecursively());
  const QString target = tmp_.path() + "/elsewhere";
  // The target is private at 0700, so the refusal comes from the link and not from the permissions
  // behind it.
  ASSERT_EQ(::mkdir(QFile::encodeName(target).constData(), 0700), 0);
  ASSERT_TRUE(QFile::link(target, planted));
  EXPECT_EQ(brim::PrivateDirectoryUnder(base), QString());

  // Removes the link, not its target. With nothing left at the name, the open base is the reason
  // for the next refusal.
  ASSERT_TRUE(QFile::remove(planted));
  ::chmod(QFile::encodeName(base).constData(), 0777);
  EXPECT_EQ(brim::PrivateDirectoryUnder(base), QString());
  ::chmod(QFile::encodeName(base).constData(), 0755);
  // The same base is accepted at 0755: others may read it but not write to it, and the folder is
  // given out again.
  EXPECT_EQ(brim::PrivateDirectoryUnder(base), planted);
}

// The instances built here share one folder and one name, so they compete for the same lock and
// socket. The name must stay the same in make() and requestFromAside().
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::unique_ptr<SingleInstance> make() {
    auto instance = std::make_unique<SingleInstance>(dir_.path(), "TfrmBrimvale-Brimvale-x11-_0");
    // A short timeout keeps the silent-peer tests quick; the tests that wait 300 or 400 ms rely on
    // it being lower than that.
    instance->setPeerTimeout(200);
    return instance;
  }
  // A second copy's whole conversation, on its own thread.
  bool requestFromAside(int timeoutMs = 2000) {
    const QString dir = dir_.path();
    return RunAside([dir, timeoutMs] {
      // Built inside the lambda so that the object and its socket belong to the thread that uses
      // them.
      SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
      // The role comes first: a copy that became Primary has nobody to ask, and && then skips the
      // request.
      return second.start() == SingleInstance::Role::Secondary &&
             second.requestForeground(timeoutMs);
    });
  }

  QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, SecondCopyReachesTheFirstOnce) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  EXPECT_TRUE(first->isListening());
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);

  EXPECT_TRUE(requestFromAside());
  (void)WaitForCount(requests, 1);
  EXPECT_EQ(requests.count(), 1);
  EXPECT_TRUE(requestFromAside());
  (void)WaitForCount(requests, 2);
  EXPECT_EQ(requests.count(), 2);
  // Only the owner can reach the socket.
  EXPECT_EQ(QFileInfo(first->socketPath()).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
}

TEST_F(SingleInstanceTest, LockIsFreedWhenTheFirstCopyEnds) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  EXPECT_EQ(make()->start(), SingleInstance::Role::Secondary);
  first.reset();
  auto next = make();
  EXPECT_EQ(next->start(), SingleInstance::Role::Primary);
  EXPECT_TRUE(next->isListening());
}

struct StaleCase {
  const char* name;
  bool otherHost;
};

class StaleLockTest : public SingleInstanceTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleLockTest, LockAndSocketOfADeadCopyDoNotBlock) {
  auto probe = make();
  {
    QFile lock(probe->lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    const QByteArray host =
        GetParam().otherHost ? QByteArray("renamed-host") : QSysInfo::machineHostName().toUtf8();
    lock.write(QByteArray::number(DeadPid()) + "\nbrimvale\n" + host + "\n");
    lock.flush();
    // A host-name change hides whether the holder lives; only its age tells then.
    lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                     QFileDevice::FileModificationTime);
  }
  LeaveDeadSocket(probe->socketPath());

  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  ASSERT_TRUE(first->isListening());
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);
  EXPECT_TRUE(requestFromAside());
  (void)WaitForCount(requests, 1);
  EXPECT_EQ(requests.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stale, StaleLockTest,
                         ::testing::Values(StaleCase{"DeadProcess", false},
                                           StaleCase{"OtherHostName", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, LiveHolderKeepsAnOldLock) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  {
    QFile lock(first->lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    lock.setFileTime(QDateTime::currentDateTime().addSecs(-86400),
                     QFileDevice::FileModificationTime);
  }
  EXPECT_EQ(make()->start(), SingleInstance::Role::Secondary);
  EXPECT_TRUE(QFileInfo::exists(first->lockPath()));
}

TEST_F(SingleInstanceTest, HeldLockWithNobodyAnsweringStillEndsTheSecondCopy) {
  auto probe = make();
  QLockFile held(probe->lockPath());  // held by this live process
  ASSERT_TRUE(held.tryLock(0));

  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(requestFromAside(300));  // no socket at all

  // A copy that accepts but never answers (hung): the request gives up on time.
  QLocalServer mute;
  ASSERT_TRUE(mute.listen(probe->socketPath()));
  EXPECT_FALSE(requestFromAside(300));
  // Two requests of about 300 ms each fit well within 3 s, so a hang in either one shows.
  EXPECT_LT(timer.elapsed(), 3000);
}

struct PeerCase {
  const char* name;
  QByteArray data;
  bool isRequest;
};

class HostilePeerTest : public SingleInstanceTest,
                        public ::testing::WithParamInterface<PeerCase> {};

TEST_P(HostilePeerTest, OnlyTheExactRequestCounts) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);

  const QString path = first->socketPath();
  const QByteArray data = GetParam().data;
  const bool closedByServer = RunAside([path, data] {
    QLocalSocket peer;
    peer.connectToServer(path);
    if (!peer.waitForConnected(2000)) return false;
    if (!data.isEmpty()) peer.write(data);
    QDeadlineTimer deadline(3000);
    while (peer.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired()) {
      if (peer.bytesToWrite() > 0)
        peer.waitForBytesWritten(50);
      else
        peer.waitForReadyRead(50);
      peer.readAll();
    }
    return peer.state() == QLocalSocket::UnconnectedState;
  });
  if (GetParam().isRequest)
    (void)WaitForCount(requests, 1);
  else
    QTest::qWait(20);  // no request may come of it
  EXPECT_TRUE(closedByServer);
  EXPECT_EQ(requests.count(), GetParam().isRequest ? 1 : 0);

  // The copy keeps serving.
  EXPECT_TRUE(requestFromAside());
  (void)WaitForCount(requests, GetParam().isRequest ? 2 : 1);
  EXPECT_EQ(requests.count(), GetParam().isRequest ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostilePeerTest,
    ::testing::Values(
        PeerCase{"Garbage", "GET / HTTP/1.0\r\n\r\n", false},
        PeerCase{"Zeros", QByteArray(64, '\0'), false},
        PeerCase{"Huge", QByteArray(4 << 20, 'A'), false}, PeerCase{"Silent", QByteArray(), false},
        PeerCase{"TruncatedRequest", QByteArray(brim::kForegroundRequest).left(10), false},
        PeerCase{"RequestWithTrailingBytes",
                 QByteArray(brim::kForegroundRequest) + QByteArray(100000, 'x'), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every command reaches the running copy as itself; a plain start's is also the foreground one.
TEST_F(SingleInstanceTest, EachCommandArrivesAsSent) {
  using brim::InstanceCommand;
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QSignalSpy commands(first.get(), &SingleInstance::commandReceived);
  QSignalSpy foreground(first.get(), &SingleInstance::foregroundRequested);
  const QString dir = dir_.path();
  const std::vector<InstanceCommand> all = {InstanceCommand::Foreground,  InstanceCommand::Options,
                                            InstanceCommand::EmptyRecent, InstanceCommand::EmptyBin,
                                            InstanceCommand::EmptyBoth,   InstanceCommand::Quit};
  for (InstanceCommand command : all) {
    EXPECT_TRUE(RunAside([dir, command] {
      SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
      return second.start() == SingleInstance::Role::Secondary && second.send(command);
    }));
  }
  (void)WaitForCount(commands, int(all.size()));
  ASSERT_EQ(commands.count(), int(all.size()));
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(commands.at(int(i)).at(0).value<InstanceCommand>(), all[i]);
  EXPECT_EQ(foreground.count(), 1);
}

// A later start's activation token travels with its command as a field, byte for byte, whatever
// it holds (the value is percent-encoded on the line).
TEST_F(SingleInstanceTest, TheLaunchersTokenGoesWithTheCommand) {
  using brim::InstanceCommand;
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QList<QByteArray> arrived;
  first->setRequestHandler([&arrived](const brim::InstanceRequest& r, auto reply) {
    EXPECT_EQ(r.command, InstanceCommand::Options);
    arrived << r.field("token");
    reply->finish(brim::kReplyOk);
  });
  const QString dir = dir_.path();
  const QByteArray cases[] = {"gnome-shell/Brimvale/2406-1-host_TIME81234",
                              "0f9c3e5a-1b2c-4d5e-8f90-a1b2c3d4e5f6",
                              QByteArray(255, 't'),
                              "two words",
                              "line\nbreak",
                              "quote\"d=%"};
  for (const QByteArray& token : cases) {
    EXPECT_TRUE(RunAside([dir, token] {
      SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
      return second.start() == SingleInstance::Role::Secondary &&
             second.send(brim::InstanceRequest{InstanceCommand::Options, {{"token", token}}}, 2000,
                         2000)
                     .kind == brim::SendResult::Kind::Answered;
    })) << token.constData();
  }
  QTRY_COMPARE(arrived.size(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(arrived.at(int(i)), cases[i]) << i;
}

// A running copy of an older version hangs up on a line with fields: the later start sends the
// command alone, and it runs once.
TEST_F(SingleInstanceTest, ACopyThatTakesNoFieldsGetsTheCommandAlone) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  const QString path = first->socketPath();
  first.reset();
  QLocalServer old;
  old.setSocketOptions(QLocalServer::UserAccessOption);
  ASSERT_TRUE(old.listen(path));
  QList<QByteArray> lines;
  QObject::connect(&old, &QLocalServer::newConnection, [&] {
    QLocalSocket* peer = old.nextPendingConnection();
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [&lines, peer] {
      if (!peer->canReadLine()) return;
      const QByteArray line = peer->readLine();
      lines << line;
      if (line == brim::CommandRequest(brim::InstanceCommand::EmptyBin)) peer->write("ok\n");
      peer->disconnectFromServer();
    });
  });
  const QString dir = dir_.path();
  SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
  EXPECT_TRUE(RunAside([&second] {
    return second
               .send(brim::InstanceRequest{brim::InstanceCommand::EmptyBin,
                                           {{"token", "some-token_TIME5"}}},
                     3000, 3000)
               .kind == brim::SendResult::Kind::Answered;
  }));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "TfrmBrimvale/Brimvale empty-bin token=some-token_TIME5\n");
  EXPECT_EQ(lines[1], brim::CommandRequest(brim::InstanceCommand::EmptyBin));
}

// A command cut short, or one that is only the start of another, is dropped; nothing runs.
TEST_F(SingleInstanceTest, HalfACommandRunsNothing) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QSignalSpy commands(first.get(), &SingleInstance::commandReceived);
  const QString path = first->socketPath();
  for (const QByteArray& half :
       {brim::CommandRequest(brim::InstanceCommand::EmptyBoth).chopped(1),
        QByteArray("TfrmBrimvale/Brimvale empty-"), QByteArray("TfrmBrimvale/Brimvale empty-all\n"),
        QByteArray("TfrmBrimvale/Brimvale empty-bin token-cut-sh"),
        QByteArray("TfrmBrimvale/Brimvale empty-bin \n"),
        QByteArray("TfrmBrimvale/Brimvale empty-bin a b\n")}) {
    EXPECT_TRUE(RunAside([path, half] {
      QLocalSocket peer;
      peer.connectToServer(path);
      if (!peer.waitForConnected(2000)) return false;
      peer.write(half);
      peer.waitForBytesWritten(1000);
      // Either the copy hangs up at once (no command starts so), or at its peer timeout.
      return peer.waitForDisconnected(3000) || peer.state() == QLocalSocket::UnconnectedState;
    }));
  }
  QTest::qWait(300);  // nothing may run in that time
  EXPECT_EQ(commands.count(), 0);
}

TEST_F(SingleInstanceTest, FloodOfSilentPeersDoesNotLockOut) {
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 50; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(first->socketPath());
  }
  QTest::qWait(400);  // past the peer timeout
  EXPECT_TRUE(requestFromAside());
  (void)WaitForCount(requests, 1);
  EXPECT_EQ(requests.count(), 1);
}

// A copy of an older version answers a bare "ok" once it has taken a request: that is an answer.
TEST_F(SingleInstanceTest, AnOlderCopysBareOkIsAnAnswer) {
  auto probe = make();
  QLockFile held(probe->lockPath());
  ASSERT_TRUE(held.tryLock(0));
  QLocalServer old;
  ASSERT_TRUE(old.listen(probe->socketPath()));
  QObject::connect(&old, &QLocalServer::newConnection, [&old] {
    QLocalSocket* peer = old.nextPendingConnection();
    QObject::connect(peer, &QLocalSocket::readyRead, [peer] {
      if (peer->readAll().endsWith('\n')) peer->write("ok\n");
    });
  });
  const QString dir = dir_.path();
  const brim::SendResult r = RunAside([dir] {
    SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
    EXPECT_EQ(second.start(), SingleInstance::Role::Secondary);
    return second.send({brim::InstanceCommand::Foreground, {}}, 2000, 2000);
  });
  EXPECT_EQ(r.kind, brim::SendResult::Kind::Answered);
  EXPECT_EQ(r.final, "ok");
}

// Silent peers holding every place cannot keep a real start out: the one that dawdled longest
// makes room, long before its own deadline.
TEST_F(SingleInstanceTest, IdlePeersMakeRoomForARealCommand) {
  auto first = make();
  first->setPeerTimeout(10000);
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(first->socketPath());
  }
  QTest::qWait(50);  // let the copy take them in first; none of them ever speaks
  EXPECT_TRUE(requestFromAside(1500));
  (void)WaitForCount(requests, 1);
  EXPECT_EQ(requests.count(), 1);
}

// The answer follows the command: "accepted" at once, the handler's final line when it is done;
// a request the copy drops unanswered (it is ending) is "ending", and once the copy stops
// listening a start finds nobody. Fields the copy does not know are let through.
TEST_F(SingleInstanceTest, AnswersSayWhatBecameOfTheCommand) {
  using brim::InstanceCommand;
  using Kind = brim::SendResult::Kind;
  auto first = make();
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  std::shared_ptr<brim::InstanceReply> held;
  brim::InstanceRequest seen;
  first->setRequestHandler([&](const brim::InstanceRequest& r, auto reply) {
    seen = r;
    if (r.command == InstanceCommand::EmptyBin) {
      held = reply;  // answered later
      QTimer::singleShot(100, [&held] {
        held->line("problem x");
        held->finish("done end=done");
        held.reset();
      });
    } else if (r.command == InstanceCommand::Options) {
      reply->finish(brim::kReplyOk);
    }  // anything else: dropped unanswered
  });
  const QString dir = dir_.path();
  const auto ask = [dir](brim::InstanceRequest request) {
    return RunAside([dir, request] {
      SingleInstance second(dir, "TfrmBrimvale-Brimvale-x11-_0");
      EXPECT_EQ(second.start(), SingleInstance::Role::Secondary);
      return second.send(request, 2000, 5000);
    });
  };
  brim::SendResult r = ask({InstanceCommand::EmptyBin, {{"token", "a b=c\n%"}, {"x", ""}}});
  EXPECT_EQ(r.kind, Kind::Answered);
  EXPECT_EQ(r.final, "done end=done");
  EXPECT_EQ(r.lines, std::vector<QByteArray>{"problem x"});
  EXPECT_EQ(seen.field("token"), "a b=c\n%");
  r = ask({InstanceCommand::Options, {}});
  EXPECT_EQ(r.kind, Kind::Answered);
  EXPECT_EQ(r.final, "ok");
  EXPECT_EQ(ask({InstanceCommand::EmptyRecent, {}}).kind, Kind::Ending);
  first->stopListening();
  EXPECT_FALSE(first->isListening());
  EXPECT_EQ(ask({InstanceCommand::Options, {}}).kind, Kind::Unreachable);

  EXPECT_FALSE(brim::ParseRequest("TfrmBrimvale/Brimvale options bad"));
  EXPECT_FALSE(brim::ParseRequest("TfrmBrimvale/Brimvale options a=b c"));
  EXPECT_TRUE(brim::ParseRequest("TfrmBrimvale/Brimvale options later-field=1"));
}

// Whatever sits at the lock's name, and a file system without locks: still one copy. In our own
// folder, what is not our own plain file is replaced; a folder there stays (it may be the user's)
// and the lock goes to the next folder, as it does where the file system refuses locks.
struct BlockedLockCase {
  const char* name;
  void (*plant)(const QString& path);
  bool lockless;    // the first folder's file system gives ENOLCK
  bool movesAside;  // the lock ends up in the second folder
};

// GoogleTest finds this function by argument lookup and prints the case name; without it the
// struct would appear as raw bytes.
void PrintTo(const BlockedLockCase& c, std::ostream* os) { *os << c.name; }

class BlockedLockTest : public SingleInstanceTest,
                        public ::testing::WithParamInterface<BlockedLockCase> {
 protected:
  std::unique_ptr<SingleInstance> makeIn(const QStringList& dirs, const QString& lockless) {
    auto instance = std::make_unique<SingleInstance>(dirs, "TfrmBrimvale-Brimvale-x11-_0");
    instance->setLockFunction([lockless](int fd, const QString& dir) {
      if (dir == lockless) return ENOLCK;
      return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    });
    return instance;
  }
};

TEST_P(BlockedLockTest, OneCopyAllTheSame) {
  if (!GetParam().plant && !GetParam().lockless && ::geteuid() != 0)
    GTEST_SKIP() << "needs root to leave a file of another user";
  const QString runtime = dir_.path() + "/runtime", cache = dir_.path() + "/cache";
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(cache));
  const QStringList dirs{runtime, cache};
  const QString lockless = GetParam().lockless ? runtime : QString();
  const QString planted = makeIn({runtime}, {})->lockPath();
  if (GetParam().plant) {
    GetParam().plant(planted);
  } else if (!GetParam().lockless) {
    // Another user's lock file, as a copy run by root with our runtime folder leaves it.
    ASSERT_TRUE(QFile(planted).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0600), 0);
  }

  auto first = makeIn(dirs, lockless);
  ASSERT_EQ(first->start(), SingleInstance::Role::Primary);
  EXPECT_TRUE(first->guarded());
  EXPECT_TRUE(first->isListening());
  EXPECT_EQ(QFileInfo(first->lockPath()).path(), GetParam().movesAside ? cache : runtime);
  QSignalSpy requests(first.get(), &SingleInstance::foregroundRequested);
  EXPECT_TRUE(RunAside([this, dirs, lockless] {
    auto second = makeIn(dirs, lockless);
    return second->start() == SingleInstance::Role::Secondary && second->requestForeground(2000);
  }));
  (void)WaitForCount(requests, 1);
  EXPECT_EQ(requests.count(), 1);
  if (GetParam().plant && GetParam().movesAside) {
    EXPECT_TRUE(QFileInfo(planted).isDir()) << "a folder of the user's is left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, BlockedLockTest,
    ::testing::Values(
        BlockedLockCase{"Folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, false,
                        true},
        BlockedLockCase{"DanglingLink",
                        [](const QString& p) { ASSERT_TRUE(QFile::link("/nonexistent/lock", p)); },
                        false, false},
        BlockedLockCase{"Fifo",
                        [](const QString& p) {
                          ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
                        },
                        false, false},
        BlockedLockCase{"OtherUsersFile", nullptr, false, false},
        BlockedLockCase{"NoLocks", nullptr, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No lock anywhere: the program still runs (unguarded) and says so once on standard error.
TEST_F(SingleInstanceTest, NoLockAnywhereRunsUnguardedAndSaysSoOnce) {
  const QString a = dir_.path() + "/a", b = dir_.path() + "/b";
  ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
  SingleInstance first(QStringList{a, b}, "TfrmBrimvale-Brimvale-x11-_0");
  first.setLockFunction([](int, const QString&) { return ENOLCK; });
  const int saved = ::dup(2);
  const QString log = dir_.path() + "/stderr";
  const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  const SingleInstance::Role role = first.start();
  ::fflush(stderr);
  ::dup2(saved, 2);
  ::close(fd);
  ::close(saved);
  EXPECT_EQ(role, SingleInstance::Role::Primary);
  EXPECT_FALSE(first.guarded());
  EXPECT_FALSE(first.isListening());
  QFile text(log);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QByteArray said = text.readAll();
  EXPECT_EQ(said.count('\n'), 1) << said.constData();
  EXPECT_TRUE(said.contains("no one-copy lock")) << said.constData();
}

// A folder deep enough that the socket's full name would pass the system's limit: the copies
// still meet on a shorter name; deeper still, the lock alone keeps them apart.
TEST_F(SingleInstanceTest, ADeepFolderKeepsOneCopy) {
  // At 80 the plain socket path would be 80 + 1 + 28 = 109 characters, over the 107 that sun_path
  // holds beside its zero, but a shorter name fits. At 200 the folder alone is too long.
  for (const int depth : {80, 200}) {
    SCOPED_TRACE(depth);
    QString dir = dir_.path() + u'/';
    // Pads the path to exactly depth characters: if it has 20 so far, a depth of 80 adds 60.
    dir += QString(depth - dir.size(), u'd');
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString name = "TfrmBrimvale-Brimvale-x11-_0";
    SingleInstance first(dir, name);
    ASSERT_EQ(first.start(), SingleInstance::Role::Primary);
    if (depth < 100) {
      EXPECT_LT(QFile::encodeName(first.socketPath()).size(), 108);
    }
    EXPECT_EQ(first.isListening(), depth < 100);
    QSignalSpy requests(&first, &SingleInstance::foregroundRequested);
    const bool answered = RunAside([dir, name] {
      SingleInstance second(dir, name);
      return second.start() == SingleInstance::Role::Secondary && second.requestForeground(2000);
    });
    // At 200 the second copy still learns from the lock that it is Secondary, but there is no
    // socket to send its request to.
    EXPECT_EQ(answered, depth < 100);
    SingleInstance third(dir, name);
    EXPECT_EQ(third.start(), SingleInstance::Role::Secondary);
  }
}

}  // namespace
