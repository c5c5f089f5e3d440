// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying beside a dead mount: a bindfs volume with a trash of ours, its server stopped with
// SIGSTOP. Ten rounds of "find the trashes, empty them" with items in the home trash; prints
// per round the time taken, what was found, and the process's thread count.
//
//   sudo dead_mount_bench [DIR]      (needs root and bindfs; DIR defaults to /tmp)
#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "trash/trash.h"

namespace {

int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

void Sh(const std::string& cmd) {
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (geteuid() != 0) {
    std::fprintf(stderr, "needs root\n");
    return 2;
  }
  const std::string base = std::string(argc > 1 ? argv[1] : "/tmp") + "/dead-mount-bench";
  const std::string src = base + "/src", mnt = base + "/mnt", home = base + "/home/Trash";
  Sh("rm -rf '" + base + "' && mkdir -p '" + src + "' '" + mnt + "' '" + home + "'");
  pid_t server = fork();
  if (server == 0) {
    execlp("bindfs", "bindfs", "-f", src.c_str(), mnt.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100; ++i) {  // wait for the mount to appear
    struct stat a, b;
    if (stat(mnt.c_str(), &a) == 0 && stat(base.c_str(), &b) == 0 && a.st_dev != b.st_dev) break;
    usleep(20000);
  }
  const std::string uid = std::to_string(getuid());
  Sh("mkdir -p '" + mnt + "/.Trash-" + uid + "/files' '" + mnt + "/.Trash-" + uid + "/info'");

  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.homeTrash = home;
  std::printf("live: %zu trash dirs found\n", brim::FindTrashDirectories(paths).size());
  kill(server, SIGSTOP);
  std::printf("bindfs stopped; threads before: %d\n", Threads());

  for (int round = 1; round <= 10; ++round) {
    Sh("mkdir -p '" + home + "/files/item/sub' '" + home + "/info' && touch '" + home +
       "/info/item.trashinfo' '" + home + "/files/item/sub/f'");
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> dirs = brim::FindTrashDirectories(paths);
    auto t1 = std::chrono::steady_clock::now();
    brim::EmptyResult r = brim::EmptyTrashDirectories(dirs);
    auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("empty %2d: find %.1f ms, empty %.1f ms, %zu dirs, %llu removed, threads %d\n",
                round, ms(t1 - t0), ms(t2 - t1), dirs.size(),
                static_cast<unsigned long long>(r.itemsRemoved), Threads());
  }
  kill(server, SIGCONT);
  umount2(mnt.c_str(), MNT_DETACH);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  Sh("rm -rf '" + base + "'");
  return 0;
}
