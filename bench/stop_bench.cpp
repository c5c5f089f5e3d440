// SPDX-License-Identifier: GPL-3.0-or-later
// How long each kind of stop takes to end an empty that is under way: the progress window's
// Cancel, a termination signal (the session's end takes the same path: the application's loops
// are told to exit), and the tray menu's Exit. The options window and shell are the program's
// own; the deletion is the real engine on a real trash.
//
//   stop_bench DIR flat|nested|deep cancel|sigterm|exit [delay-ms]
//
// DIR should be a tmpfs or the bench's loop-mounted ext4 (a trash of 500,000 files is built in
// it). Prints the time from the stop to the end and what is left in the trash.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/empty_dialogs.h"
#include "platform/linux_shell.h"
#include "session/termination_signals.h"
#include "store/reg_file.h"
#include "trash/trash.h"
#include "ui/brimvale_f.h"

namespace {

void Files(int dirFd, int n) {
  for (int i = 0; i < n; ++i) {
    std::string name = "f" + std::to_string(i);
    int fd = openat(dirFd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
}

int Sub(int parentFd, const char* name) {
  mkdirat(parentFd, name, 0700);
  return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// One item "big" of 500,000 files in the given shape.
void Build(const std::string& trash, const std::string& shape) {
  std::string cmd = "mkdir -p '" + trash + "/files' '" + trash + "/info'";
  if (std::system(cmd.c_str()) != 0) std::exit(2);
  FILE* info = std::fopen((trash + "/info/big.trashinfo").c_str(), "w");
  std::fputs("[Trash Info]\nPath=/tmp/big\nDeletionDate=2024-01-01T10:00:00\n", info);
  std::fclose(info);
  int files = open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY);
  int big = Sub(files, "big");
  if (shape == "flat") {
    Files(big, 500000);
  } else if (shape == "nested") {
    for (int i = 0; i < 1000; ++i) {
      int d = Sub(big, ("n" + std::to_string(i)).c_str());
      Files(d, 500);
      close(d);
    }
  } else {  // deep: a chain of 25,000 folders with 20 files in each
    int cur = dup(big);
    for (int i = 0; i < 25000; ++i) {
      Files(cur, 20);
      int next = Sub(cur, "d");
      close(cur);
      cur = next;
    }
    close(cur);
  }
  close(big);
  close(files);
  sync();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DIR flat|nested|deep cancel|sigterm|exit [delay-ms]\n",
                 argv[0]);
    return 2;
  }
  const std::string root = argv[1], shape = argv[2], stop = argv[3];
  const int delayMs = argc > 4 ? std::atoi(argv[4]) : 1500;
  const std::string trash = root + "/Trash";
  Build(trash, shape);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  brim::TerminationSignals signals_;
  QObject::connect(&signals_, &brim::TerminationSignals::received,
                   [] { QCoreApplication::exit(0); });

  brim::LinuxShell::Environment env;
  env.trash.homeTrash = trash;
  env.trash.mountInfo = root + "/no-mounts";
  env.playSound = [] {};
  env.report = [](QWidget*, const brim::EmptyResult&) {};
  env.progressShowDelayMs = 0;
  brim::LinuxShell shell(env);
  brim::RegFileStore registry(QString::fromStdString(root + "/settings.reg"));
  QPointer<TfrmBrimvale> form = new TfrmBrimvale(FormServices{&registry, &shell, {}});
  form->Settings.RecycleBin = 1;
  form->Settings.DoubleClick = 1;
  form->Settings.NoConfirm = 1;
  form->Settings.NoSound = 1;

  QElapsedTimer sinceStop;
  qint64 endedMs = -1;
  QTimer::singleShot(delayMs, [&] {
    sinceStop.start();
    if (stop == "cancel") {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(brim::kEmptyProgressName))
          if (auto* b = w->findChild<QPushButton*>()) b->click();
    } else if (stop == "sigterm") {
      ::kill(getpid(), SIGTERM);
    } else {
      form->mnuExitPop->trigger();
    }
  });
  QObject::connect(form.data(), &QObject::destroyed, [&] {
    endedMs = sinceStop.elapsed();
    QCoreApplication::exit(0);
  });

  QElapsedTimer total;
  total.start();
  form->trayMessage(brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK);
  if (stop == "exit" && form)
    app.exec();  // the form goes once Exit has run
  else
    endedMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
  const qint64 totalMs = total.elapsed();
  delete form.data();

  struct stat st;
  const bool itemLeft = lstat((trash + "/files/big").c_str(), &st) == 0;
  const bool infoLeft = lstat((trash + "/info/big.trashinfo").c_str(), &st) == 0;
  std::printf(
      "%s %s: stop after %d ms, ended %lld ms after the stop (run %lld ms); item %s, "
      ".trashinfo %s\n",
      shape.c_str(), stop.c_str(), delayMs, static_cast<long long>(endedMs),
      static_cast<long long>(totalMs), itemLeft ? "left" : "gone", infoLeft ? "kept" : "gone");
  return itemLeft == infoLeft ? 0 : 1;
}
