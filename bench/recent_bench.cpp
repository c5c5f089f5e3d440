// SPDX-License-Identifier: GPL-3.0-or-later
// What clearing the recent lists costs with sandboxed applications installed. The schedule may
// clear every minute, mostly lists that are already empty, so that is what is timed: a home
// with the desktop's list (empty) and 0 or N Flatpak applications, each with its own empty list,
// against the same clear with the sandboxes left out (the clear before they were looked at).
//
//   recent_bench DIR [apps, default 200] [rounds, default 15]
//
// Prints the median time of one clear for each contender and the ratios, first for the lists
// alone (ClearRecentFiles), then for the whole clear as the program runs it in a desktop session,
// whose session bus is asked about KDE's activity manager (a private dbus-daemon here). The
// yardstick is the clear from before the sandboxes were looked at: the desktop's lists, then the
// bus asked through GLib's gdbus tool in a child process, as the program did then.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/recent_docs.h"

namespace {

void Write(const std::string& path, const char* bytes) {
  const std::string dir = path.substr(0, path.rfind('/'));
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) std::exit(2);
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) std::exit(2);
  std::fputs(bytes, f);
  std::fclose(f);
  chmod(path.c_str(), 0600);
}

brim::RecentPlaces Home(const std::string& dir, int apps, bool sandboxes) {
  const std::string home = dir + "/home-" + std::to_string(apps);
  Write(home + "/.local/share/recently-used.xbel", brim::kEmptyXbel);
  for (int i = 0; i < apps; ++i)
    Write(home + "/.var/app/org.example.App" + std::to_string(i) + "/data/recently-used.xbel",
          brim::kEmptyXbel);
  brim::RecentPlaces places;
  places.home = QString::fromStdString(home);
  places.dataHome = places.home + "/.local/share";
  places.sandboxes = sandboxes;
  return places;
}

// The bus question as it was asked before: gdbus in a child process, killed when late.
void AskThroughTool(int timeoutMs) {
  const QString gdbus = QStandardPaths::findExecutable("gdbus");  // looked up each time, as then
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(gdbus, {"call", "--session", "--timeout", QString::number((timeoutMs + 999) / 1000),
                  "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                  "--method", "org.freedesktop.DBus.NameHasOwner", "org.kde.ActivityManager"});
  if (!p.waitForFinished(timeoutMs)) p.kill();
  (void)p.waitForFinished(1000);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [apps] [rounds]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int apps = argc > 2 ? std::atoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;
  struct Contender {
    const char* name;
    brim::RecentPlaces places;
    bool before;                       // the bus asked as before
    std::vector<double> lists, whole;  // microseconds per clear
  } contenders[] = {
      {"before (yardstick)", Home(dir, 0, false), true, {}, {}},
      {"without sandboxes", Home(dir, 0, false), false, {}, {}},
      {"0 sandboxed applications", Home(dir, 0, true), false, {}, {}},
      {"sandboxed applications", Home(dir, apps, true), false, {}, {}},
  };
  constexpr int kContenders = int(std::size(contenders));
  const int perRound = 200;
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < kContenders; ++k) {
      Contender& c = contenders[(r + k) % kContenders];
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < perRound; ++i)
        if (!brim::ClearRecentFiles(c.places).failures.empty()) return 1;
      c.lists.push_back(double(t.nsecsElapsed()) / 1e3 / perRound);
    }
  }
  // The whole clear, with a session bus as a desktop session has (its answer is that KDE's
  // activity manager is not there).
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  const bool haveBus = bus.waitForReadyRead(5000);
  if (haveBus) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    for (int r = 0; r < rounds; ++r) {
      for (int k = 0; k < kContenders; ++k) {
        Contender& c = contenders[(r + k) % kContenders];
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) {
          (void)brim::ClearRecentFiles(c.places);
          if (c.before)
            AskThroughTool(c.places.busTimeoutMs);
          else
            (void)brim::ClearActivityManagerStats(c.places.busTimeoutMs);
        }
        c.whole.push_back(double(t.nsecsElapsed()) / 1e3 / 10);
      }
    }
    bus.kill();
    bus.waitForFinished();
  }
  const double base = Median(contenders[0].lists);
  const double baseWhole = haveBus ? Median(contenders[0].whole) : 0;
  std::printf("%d sandboxed applications, %d rounds (median per clear)\n", apps, rounds);
  std::printf("%-28s %12s %8s %14s %8s\n", "", "lists only", "ratio", "with the bus", "ratio");
  for (const Contender& c : contenders) {
    const double l = Median(c.lists);
    std::printf("%-28s %9.1f us %7.2fx", c.name, l, l / base);
    if (haveBus) {
      const double w = Median(c.whole);
      std::printf(" %11.1f us %7.2fx", w, w / baseWhole);
    }
    std::printf("\n");
  }
  return 0;
}
