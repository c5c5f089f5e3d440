// SPDX-License-Identifier: GPL-3.0-or-later
// The longest stall of the event loop while the tray's trash poll runs on a big trash: polls
// after changes, a trashing of many files by another program, and an empty with its progress
// window, all with the real shell on a real trash. The user-interface thread's loop is sampled
// by a 1 ms timer; a stall is the longest gap between two of its ticks beyond its period.
//
//   poll_stall_bench DIR [items, default 1000000] [trashed, default 100000]
//
// DIR should be a tmpfs or a loop-mounted ext4 without discard (the bench's items and their
// .trashinfo files are empty files, so a million of each fit in inodes alone). Beside ours it
// times the poll as it was (a full count of files/ on the user-interface thread).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/linux_shell.h"
#include "trash/trash.h"

namespace {

void MakeDirs(const std::string& path) {
  if (std::system(("mkdir -p '" + path + "'").c_str()) != 0) std::exit(2);
}

void Create(int dirFd, const std::string& name) {
  const int fd = openat(dirFd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) std::exit(2);
  close(fd);
}

// Items with their (empty) .trashinfo files.
void Fill(const std::string& trash, const std::string& prefix, int64_t n) {
  const int files = open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY);
  const int info = open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY);
  for (int64_t i = 0; i < n; ++i) {
    const std::string name = prefix + std::to_string(i);
    Create(files, name);
    Create(info, name + ".trashinfo");
  }
  close(files);
  close(info);
}

// The loop's longest gap between ticks of a 1 ms timer, beyond the 1 ms.
class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0) worst_ = std::max(worst_, now - last_ - 1'000'000);
      last_ = now;
    });
  }
  void start() {
    worst_ = 0;
    last_ = -1;
    clock_.start();
    timer_.start();
  }
  double stopMs() {
    timer_.stop();
    return double(worst_) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1, worst_ = 0;
};

// One poll as the tray makes it: the longest so far in `worst` (ms), the items it saw.
void TimedPoll(brim::LinuxShell& shell, double& worst, int64_t* lastItems = nullptr) {
  brim::SHQUERYRBINFO info;
  info.cbSize = sizeof info;
  QElapsedTimer t;
  t.start();
  (void)shell.SHQueryRecycleBinA("C:\\", &info);
  worst = std::max(worst, double(t.nsecsElapsed()) / 1e6);
  if (lastItems) *lastItems = info.i64NumItems;
}

// Runs the loop for `ms`, polling every `everyMs` as the tray does (it polls every 3 s; more
// often here to meet more of the trash's states); returns the longest poll.
double PollFor(brim::LinuxShell& shell, int ms, int everyMs, int64_t* lastItems = nullptr) {
  double worst = 0;
  QTimer poll;
  poll.setInterval(everyMs);
  QObject::connect(&poll, &QTimer::timeout, [&] { TimedPoll(shell, worst, lastItems); });
  poll.start();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [items] [trashed]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string dir = argv[1];
  const int64_t items = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const int64_t trashed = argc > 3 ? std::atoll(argv[3]) : 100000;
  const std::string trash = dir + "/home/.local/share/Trash";
  MakeDirs(trash + "/files");
  MakeDirs(trash + "/info");
  MakeDirs(dir + "/outside");
  std::fprintf(stderr, "building %lld items...\n", static_cast<long long>(items));
  Fill(trash, "item", items);
  sync();

  brim::LinuxShell::Environment env;
  env.trash.homeTrash = trash;
  env.trash.mountInfo = dir + "/mountinfo";  // no volume trashes
  if (FILE* f = std::fopen(env.trash.mountInfo.c_str(), "w")) std::fclose(f);
  env.thumbnailCache = "";
  env.recent.home = QString::fromStdString(dir + "/home");
  env.confirm = [](QWidget*, int64_t) { return true; };
  env.report = [](QWidget*, const brim::EmptyResult&) {};
  env.playSound = [] {};
  brim::LinuxShell shell(env);
  StallMeter meter;

  // The poll as it was: a full count on this thread after a change.
  const int filesFd = open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY);
  double oldPoll = 0;
  for (int i = 0; i < 5; ++i) {
    Create(filesFd, "touch" + std::to_string(i));
    QElapsedTimer t;
    t.start();
    (void)brim::CountTrashItems({trash});
    oldPoll = std::max(oldPoll, double(t.nsecsElapsed()) / 1e6);
  }

  // Polls right after a change.
  double afterChange = 0;
  meter.start();
  for (int i = 0; i < 20; ++i) {
    Create(filesFd, "change" + std::to_string(i));
    afterChange = std::max(afterChange, PollFor(shell, 60, 50));
  }
  const double afterChangeStall = meter.stopMs();

  // Another program trashes many files meanwhile (renames into files/, writes each .trashinfo).
  MakeDirs(dir + "/outside/many");
  {
    const int out = open((dir + "/outside/many").c_str(), O_RDONLY | O_DIRECTORY);
    for (int64_t i = 0; i < trashed; ++i) Create(out, "t" + std::to_string(i));
    close(out);
  }
  std::atomic<bool> done{false};
  std::thread trasher([&] {
    const int out = open((dir + "/outside/many").c_str(), O_RDONLY | O_DIRECTORY);
    const int info = open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY);
    for (int64_t i = 0; i < trashed; ++i) {
      const std::string name = "t" + std::to_string(i);
      Create(info, name + ".trashinfo");
      if (renameat(out, name.c_str(), filesFd, name.c_str()) != 0) std::exit(2);
    }
    close(out);
    close(info);
    done = true;
  });
  meter.start();
  QElapsedTimer trashing;
  trashing.start();
  double duringTrashing = 0;
  while (!done) duringTrashing = std::max(duringTrashing, PollFor(shell, 200, 50));
  const double trashingStall = meter.stopMs();
  const double trashingS = double(trashing.elapsed()) / 1e3;
  trasher.join();

  // The empty, with its progress window, while the poll goes on.
  double duringEmpty = 0;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] { TimedPoll(shell, duringEmpty); });
  meter.start();
  poll.start();
  QElapsedTimer emptying;
  emptying.start();
  const int32_t status = shell.SHEmptyRecycleBinA(nullptr, "C:\\", brim::SHERB_NOCONFIRMATION);
  const double emptyS = double(emptying.elapsed()) / 1e3;
  poll.stop();
  const double emptyStall = meter.stopMs();
  // And polls of the emptied (on ext4 still large) folder.
  int64_t left = -1;
  meter.start();
  const double afterEmpty = PollFor(shell, 500, 50, &left);
  const double afterEmptyStall = meter.stopMs();
  close(filesFd);

  std::printf("%lld items, %lld trashed meanwhile; empty status %d, %lld left\n",
              static_cast<long long>(items), static_cast<long long>(trashed), status,
              static_cast<long long>(left));
  std::printf("%-34s %14s %16s\n", "", "longest poll", "longest stall");
  std::printf("%-34s %11.2f ms %13s\n", "full count (the poll as it was)", oldPoll, "-");
  std::printf("%-34s %11.2f ms %13.2f ms\n", "polls after a change", afterChange, afterChangeStall);
  std::printf("%-34s %11.2f ms %13.2f ms  (%.1f s)\n", "while many files are trashed",
              duringTrashing, trashingStall, trashingS);
  std::printf("%-34s %11.2f ms %13.2f ms  (%.1f s)\n", "during the empty", duringEmpty, emptyStall,
              emptyS);
  std::printf("%-34s %11.2f ms %13.2f ms\n", "polls of the emptied trash", afterEmpty,
              afterEmptyStall);
  return 0;
}
