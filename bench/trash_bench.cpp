// SPDX-License-Identifier: GPL-3.0-or-later
// Times the trash deletion engine against rm -rf, trash-cli's trash-empty and BleachBit on the
// same trashes, and the cost of the cached item count. Run through bench/run-trash-bench.sh,
// which prepares a loop-mounted ext4 file system; see bench/README.md.
//
//   trash_bench <work-dir> [--quick] [--rounds N] [--only flat,nested,tree,chain,query]
//               [--contenders ours,floor,before,before+thumbs,thumbs,rm -rf,trash-cli,bleachbit]
//               [--flat N] [--thumbs N] [--baseline PROGRAM]
//
// "floor" is the least any deleter of the same data must do: read a folder, sort by inode,
// unlink; files/ and info/ on two threads, a folder per task on as many threads as ours. "before"
// is the engine of another build (`--baseline`, a trash_bench of it), timed inside its own
// process. "thumbs" is ours with a thumbnail cache of N pictures (20,000 unless told) in the
// bench home, one in twenty of them of trashed files, which the empty deletes.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "trash/thumbnails.h"
#include "trash/trash.h"

// Builds a throwaway trash for each contender in each round, times one emptying of it, checks what
// is left and prints medians. main turns the arguments into a contender list, Scenario drives the
// build, prepare, run, verify and delete cycle for one shape, and Query times counting alone. Some
// contenders call the library inside this process and the others are started by Run, so memory is
// measured in two ways; the global childMaxRssKiB tells Scenario which applies. A set-up step that
// fails through Die ends the whole program, while a contender that fails is only tallied.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Exits with status 2, as a usage error does, which keeps it apart from the 1 that --empty returns
// for failed items. The bench home in use stays on disk.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "trash_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

// Works from an open parent, so no path grows with depth, and accepts a folder that already
// exists. The caller owns the returned descriptor and must close it.
int MkdirAt(int dirFd, const char* name) {
  if (mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST) Die(std::string("mkdir ") + name);
  int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Die(std::string("open ") + name);
  return fd;
}

// A short write counts as a failure, because a truncated file would change the work being timed.
void WriteFile(int dirFd, const std::string& name, const char* data, size_t size) {
  int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) Die("write " + name);
  close(fd);
}

// The recorded path is /bench/ plus the item name. BuildThumbnailCache spells the same paths for
// its matching pictures, so the two must change together. Nothing is percent-encoded here; the
// item names in use need no escaping.
void WriteInfo(int infoFd, const std::string& item) {
  std::string text = "[Trash Info]\nPath=/bench/" + item + "\nDeletionDate=2024-01-01T10:00:00\n";
  WriteFile(infoFd, item + ".trashinfo", text.data(), text.size());
}

// Only the first byte is set; the other 1023 are zero.
const char kKiB[1024] = {'x'};

enum class Shape { Flat, Nested, Tree, Chain };

// One file of every folder of the tree shape below `dir`: fan-outs per level, files per leaf.
constexpr int kTreeFanout[] = {4, 5, 5, 5, 10};
constexpr int kTreeLeafFiles = 20;

void BuildTree(int dirFd, int level) {
  char name[32];
  if (level == int(std::size(kTreeFanout))) {
    for (int f = 0; f < kTreeLeafFiles; ++f) {
      std::snprintf(name, sizeof name, "file-%02d.c", f);
      WriteFile(dirFd, name, kKiB, sizeof kKiB);
    }
    return;
  }
  for (int i = 0; i < kTreeFanout[level]; ++i) {
    std::snprintf(name, sizeof name, "dir-%d", i);
    int sub = MkdirAt(dirFd, name);
    BuildTree(sub, level + 1);
    close(sub);
  }
}

// Builds <home>/.local/share/Trash with files/ and info/ for one shape; returns the trash path.
std::string BuildTrash(const std::string& home, Shape shape, int flatCount) {
  std::string trash = home + "/.local/share/Trash";
  std::string cmd = "mkdir -p '" + trash + "'";
  if (std::system(cmd.c_str()) != 0) Die("mkdir -p " + trash);
  int t = open(trash.c_str(), O_RDONLY | O_DIRECTORY);
  if (t < 0) Die("open " + trash);
  int files = MkdirAt(t, "files");
  int info = MkdirAt(t, "info");
  char name[64];
  switch (shape) {
    case Shape::Flat:
      // Info written next to its item, as a trashing program does.
      for (int i = 0; i < flatCount; ++i) {
        std::snprintf(name, sizeof name, "item-%06d.txt", i);
        WriteFile(files, name, kKiB, sizeof kKiB);
        WriteInfo(info, name);
      }
      break;
    case Shape::Nested:
      // 20 items x 5 x 5 folders x 20 one-KiB files = 10,000 files in 620 folders.
      for (int a = 0; a < 20; ++a) {
        std::snprintf(name, sizeof name, "project-%02d", a);
        int da = MkdirAt(files, name);
        WriteInfo(info, name);
        for (int b = 0; b < 5; ++b) {
          std::snprintf(name, sizeof name, "dir-%d", b);
          int db = MkdirAt(da, name);
          for (int c = 0; c < 5; ++c) {
            std::snprintf(name, sizeof name, "sub-%d", c);
            int dc = MkdirAt(db, name);
            for (int f = 0; f < 20; ++f) {
              std::snprintf(name, sizeof name, "file-%02d.dat", f);
              WriteFile(dc, name, kKiB, sizeof kKiB);
            }
            close(dc);
          }
          close(db);
        }
        close(da);
      }
      break;
    case Shape::Tree: {
      // A trashed source tree: 100,000 files in 5,624 folders, five deep.
      int top = MkdirAt(files, "source-tree");
      WriteInfo(info, "source-tree");
      BuildTree(top, 0);
      close(top);
      break;
    }
    case Shape::Chain: {
      int fd = MkdirAt(files, "chain");
      WriteInfo(info, "chain");
      for (int i = 0; i < 10000; ++i) {
        int next = MkdirAt(fd, "d");
        close(fd);
        fd = next;
      }
      WriteFile(fd, "bottom.txt", kKiB, sizeof kKiB);
      close(fd);
      break;
    }
  }
  close(files);
  close(info);
  syncfs(t);  // the creation's write-back must not land inside a timed run
  close(t);
  return trash;
}

// Reads afresh on each call, unlike the TrashCounter that Query times. Scenario takes 0 after a
// run as proof that the trash was emptied.
int64_t CountFiles(const std::string& trash) { return brim::CountTrashItems({trash}); }

// The maximum RSS of the last child that Run waited for, in KiB.
long childMaxRssKiB = -1;

// Runs a program with HOME and XDG_DATA_HOME pointed at the bench home; true on exit status 0.
// What it prints goes to `out` when given.
bool Run(const std::vector<std::string>& argv, const std::string& home,
         std::string* out = nullptr) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (!std::strncmp(*e, "HOME=", 5) || !std::strncmp(*e, "XDG_DATA_HOME=", 14)) continue;
    env.push_back(*e);
  }
  env.push_back("HOME=" + home);
  env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  int pipeFd[2] = {-1, -1};
  if (out && pipe2(pipeFd, O_CLOEXEC) != 0) Die("pipe");
  if (out)
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  if (out) {
    close(pipeFd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
    close(pipeFd[0]);
  }
  if (rc != 0) return false;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  childMaxRssKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when missing.
long StatusKiB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long v = -1;
  // A line has the key, a colon, padding, the number and a unit; atol skips the padding and stops
  // at the unit. Testing for the colon at position n keeps a longer key with the same start from
  // matching.
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, key, n) && line[n] == ':') v = std::atol(line + n + 1);
  std::fclose(f);
  return v;
}

// Sets the peak RSS (VmHWM) to the current RSS, so what a run adds can be read after it.
bool ResetPeakRss() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  // The text is buffered, so the kernel may refuse it only at fclose. Closing comes first in the
  // expression so that the file is closed even when fputs failed.
  return std::fclose(f) == 0 && ok;
}

// Most significant byte first, as PNG wants its integers: 128 becomes 00 00 00 80.
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string PngChunk(const std::string& type, const std::string& data) {
  // The checksum covers type and data but not the length, and the length counts the data alone. An
  // empty IEND is thus 12 bytes: length 0, type, checksum.
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  return Be32(uint32_t(data.size())) + body + Be32(uint32_t(crc));
}

// A small PNG as thumbnailers write one: header, Thumb::URI and Thumb::MTime, one IDAT.
std::string ThumbnailPng(const std::string& uri) {
  // Built once and shared by every picture, so compression is paid for a single time and only the
  // URI chunk differs between files.
  static const std::string tail = [] {
    // One row is a filter byte, 0 for none, and 128 RGB pixels: 385 bytes, or 49,280 for the 128
    // rows.
    std::string pixels(1 + 128 * 3, '\x40');
    pixels[0] = 0;
    std::string idat;
    for (int row = 0; row < 128; ++row) idat += pixels;
    // compress takes the buffer's capacity in size and replaces it with the length used, hence the
    // resize afterwards.
    uLongf size = compressBound(idat.size());
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
             idat.size());
    z.resize(size);
    // The explicit length 13 keeps the zero byte that separates a tEXt keyword from its text; a
    // plain literal would stop before it. The 11 for Thumb::URI below does the same.
    return PngChunk("tEXt", std::string("Thumb::MTime\0", 13) + "1700000000") +
           PngChunk("IDAT", z) + PngChunk("IEND", "");
  }();
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(128) + Be32(128) + std::string("\x08\x02\x00\x00\x00", 5)) +
         PngChunk("tEXt", std::string("Thumb::URI\0", 11) + uri) + tail;
}

// Set by --thumbs or by the last argument of --build, and must be final before a cache is built.
int thumbnailCount = 20000;

// <home>/.cache/thumbnails with `thumbnailCount` pictures over normal and large: every 20th of
// the trashed files (flat items, or files of the nested shape), the rest of files elsewhere.
// Returns how many belong to trashed files.
int BuildThumbnailCache(const std::string& home, Shape shape) {
  const std::string cache = home + "/.cache/thumbnails";
  std::string cmd = "mkdir -p '" + cache + "/normal' '" + cache + "/large' '" + cache +
                    "/fail/gnome-thumbnail-factory'";
  if (std::system(cmd.c_str()) != 0) Die("mkdir " + cache);
  int c = open(cache.c_str(), O_RDONLY | O_DIRECTORY);
  if (c < 0) Die("open " + cache);
  int normal = MkdirAt(c, "normal"), large = MkdirAt(c, "large");
  int matched = 0;
  char name[96];
  for (int i = 0; i < thumbnailCount; ++i) {
    std::string path;
    if (i % 20 == 0 && shape == Shape::Flat) {
      std::snprintf(name, sizeof name, "/bench/item-%06d.txt", i);
      path = name;
    } else if (i % 20 == 0 && shape == Shape::Tree && i / 20 < 100000) {
      // Leaf folders in order; file-00..19 of each.
      const int n = i / 20, leaf = n / kTreeLeafFiles;
      std::snprintf(
          name, sizeof name, "/bench/source-tree/dir-%d/dir-%d/dir-%d/dir-%d/dir-%d/file-%02d.c",
          leaf / 1250, leaf / 250 % 5, leaf / 50 % 5, leaf / 10 % 5, leaf % 10, n % kTreeLeafFiles);
      path = name;
    } else if (i % 20 == 0 && shape == Shape::Nested && i / 20 < 10000) {
      const int n = i / 20;
      std::snprintf(name, sizeof name, "/bench/project-%02d/dir-%d/sub-%d/file-%02d.dat", n / 500,
                    n / 100 % 5, n / 20 % 5, n % 20);
      path = name;
    } else {
      std::snprintf(name, sizeof name, "/home/someone/Pictures/photo %06d.jpg", i);
      path = name;
    }
    matched += path.rfind("/bench/", 0) == 0;
    const std::string uri = brim::FileUri(path);
    const std::string png = ThumbnailPng(uri);
    WriteFile(i % 2 ? large : normal, brim::ThumbnailName(uri), png.data(), png.size());
  }
  close(normal);
  close(large);
  syncfs(c);
  close(c);
  return matched;
}

// A missing folder counts as empty, names starting with a dot are skipped, and the fail folder is
// left out.
int64_t CountThumbnails(const std::string& home) {
  int64_t n = 0;
  for (const char* size : {"normal", "large"}) {
    const std::string dir = home + "/.cache/thumbnails/" + size;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
  }
  return n;
}

// Threads the engine empties folders with: the cores this process may use, at most eight (two
// on btrfs).
unsigned EngineThreads(const std::string& trash) {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned n = sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set)) : 2;
  struct statfs fs {};
  if (statfs(trash.c_str(), &fs) == 0 && fs.f_type == BTRFS_SUPER_MAGIC) n = std::min(n, 2u);
  return std::clamp(n, 1u, 8u);
}

// The floor: what any deleter of this data must do and nothing more. No checks, no reports, no
// stop, descriptors kept open (the limit is raised for the deep chain): read a folder, sort its
// entries by inode, unlink them; every subfolder is a task for a pool of threads, and a folder
// goes once the last task inside it is done. info/ is emptied on a thread of its own meanwhile.
class Floor {
 public:
  explicit Floor(unsigned threads) : threads_(threads) {}

  bool Empty(const std::string& trash) {
    int t = open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (t < 0) return false;
    int files = openat(t, "files", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int info = openat(t, "info", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(t);
    if (files < 0 || info < 0) return false;
    std::thread infoThread([&] {
      std::vector<Entry> entries;
      Read(info, entries);
      for (const Entry& e : entries) unlinkat(info, e.name.c_str(), 0);
      close(info);
    });
    auto* top = new Task{files, nullptr, {}};
    Push(top);
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads_; ++i) pool.emplace_back([this] { Work(); });
    Work();
    for (auto& th : pool) th.join();
    infoThread.join();
    return true;
  }

 private:
  struct Entry {
    ino_t ino;
    unsigned char type;
    std::string name;
  };
  struct Task {
    int fd;
    Task* parent;
    std::string name;
    std::atomic<int> refs{1};
  };

  static void Read(int fd, std::vector<Entry>& out) {
    DIR* d = fdopendir(dup(fd));
    if (!d) return;
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
        out.push_back({e->d_ino, e->d_type, e->d_name});
    closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.ino < b.ino; });
  }

  void Push(Task* t) {
    {
      std::lock_guard lock(mutex_);
      ++outstanding_;
      tasks_.push_back(t);
    }
    wake_.notify_one();
  }

  void Work() {
    std::vector<Entry> entries;
    for (;;) {
      Task* t;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !tasks_.empty() || outstanding_ == 0; });
        if (tasks_.empty()) return;
        t = tasks_.back();
        tasks_.pop_back();
      }
      // Into one subfolder here, the others for whoever is free.
      while (t) {
        entries.clear();
        Read(t->fd, entries);
        Task* next = nullptr;
        for (const Entry& e : entries) {
          if (e.type != DT_DIR) {
            unlinkat(t->fd, e.name.c_str(), 0);
            continue;
          }
          int fd = openat(t->fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (fd < 0) continue;
          t->refs.fetch_add(1);
          auto* c = new Task{fd, t, e.name};
          if (next) Push(next);
          next = c;
        }
        Task* done = t;
        t = next;
        Release(done);
      }
      std::unique_lock lock(mutex_);
      if (--outstanding_ == 0) wake_.notify_all();
    }
  }

  void Release(Task* t) {
    while (t && t->refs.fetch_sub(1) == 1) {
      Task* parent = t->parent;
      close(t->fd);
      if (parent) unlinkat(parent->fd, t->name.c_str(), AT_REMOVEDIR);
      delete t;
      t = parent;
    }
  }

  const unsigned threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task*> tasks_;
  int outstanding_ = 0;  // tasks pushed and not yet done
};

// For a contender timed in its own process: its own time and CPU, in seconds, once it has run.
double reportedSeconds = -1, reportedCpu = -1;

// "...; 161 ms (cpu 160 ms)" as trash_bench --empty prints it.
bool ParseEmptyReport(const std::string& text) {
  auto value = [](const char* p) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    while (end && *end == ' ') ++end;
    return end && std::strncmp(end, "ms", 2) == 0 ? v / 1000 : v;
  };
  const size_t semi = text.find("; ");
  const size_t cpu = text.find("(cpu ");
  if (semi == std::string::npos || cpu == std::string::npos) return false;
  reportedSeconds = value(text.c_str() + semi + 2);
  reportedCpu = value(text.c_str() + cpu + 5);
  return text.rfind("removed ", 0) == 0 && text.find("failed 0") != std::string::npos;
}

std::string baseline;  // --baseline: another build's trash_bench

// Only run is timed, and it returns whether the contender itself reported success; Scenario checks
// the result separately. An empty prepare means no thumbnail cache is built or checked.
struct Contender {
  std::string name;
  std::function<bool(const std::string& home, const std::string& trash)> run;
  int flatRounds = 0;  // if set, at most this many rounds on 100,000 flat items (slow peers)
  // Untimed set-up after the trash is built; returns how many thumbnails the run must delete.
  std::function<int(const std::string& home, Shape shape)> prepare;
};

// User and system time of this process and its finished children: on a shared machine the wall
// time also holds the time other work had the cores.
double CpuSeconds() {
  double s = 0;
  // RUSAGE_CHILDREN includes a child only after it has been waited for. Run waits before
  // returning, so a difference taken around it holds the peer's time.
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    s += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

// Takes a copy because it sorts. An even count averages the middle two, so 1, 2, 4, 9 gives 3; an
// empty list gives 0, which Scenario treats as no result.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Seconds(double s) {
  char buf[32];
  if (s < 1)
    std::snprintf(buf, sizeof buf, "%.0f ms", s * 1000);
  else
    std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

void Scenario(const std::string& work, const char* title, Shape shape, int flatCount, int rounds,
              const std::vector<Contender>& contenders) {
  std::printf("\n== %s (%d rounds, contenders alternate) ==\n", title, rounds);
  std::fflush(stdout);
  std::map<std::string, std::vector<double>> times;
  std::map<std::string, int> failures;
  std::map<std::string, std::vector<double>> memories;  // MiB: growth for ours, max RSS for peers
  std::map<std::string, std::vector<double>> cpus;
  std::set<std::string> inProcess;  // memory as growth of this process's peak
  int serial = 0;
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < contenders.size(); ++k) {
      const Contender& c = contenders[(k + r) % contenders.size()];
      if (shape == Shape::Flat && c.flatRounds > 0 && r >= c.flatRounds) continue;
      std::string home = work + "/home-" + std::to_string(serial++);
      std::string trash = BuildTrash(home, shape, flatCount);
      const int doomed = c.prepare ? c.prepare(home, shape) : 0;
      const int64_t thumbsBefore = c.prepare ? CountThumbnails(home) : 0;
      int64_t before = CountFiles(trash);
      childMaxRssKiB = -1;
      reportedSeconds = reportedCpu = -1;
      malloc_trim(0);  // what an earlier run freed must not hide this run's growth
      const bool peakReset = ResetPeakRss();
      const long rss0 = StatusKiB("VmRSS");
      const double cpu0 = CpuSeconds();
      auto t0 = Clock::now();
      bool ok = c.run(home, trash);
      double secs = std::chrono::duration<double>(Clock::now() - t0).count();
      double cpu = CpuSeconds() - cpu0;
      if (reportedSeconds >= 0) {
        secs = reportedSeconds;
        cpu = reportedCpu;
      }
      // Ours runs in this process: its peak RSS above what the process held before. A peer is a
      // child: its own maximum RSS, from wait4.
      std::string memory;
      char memBuf[64];
      if (childMaxRssKiB >= 0) {
        std::snprintf(memBuf, sizeof memBuf, "max RSS %.1f MiB", double(childMaxRssKiB) / 1024);
        memory = memBuf;
        memories[c.name].push_back(double(childMaxRssKiB) / 1024);
      } else if (peakReset && rss0 >= 0) {
        const double grew = double(StatusKiB("VmHWM") - rss0) / 1024;
        std::snprintf(memBuf, sizeof memBuf, "peak RSS +%.1f MiB", grew);
        memory = memBuf;
        memories[c.name].push_back(grew);
        inProcess.insert(c.name);
      }
      int64_t left = CountFiles(trash);
      if (c.prepare && CountThumbnails(home) != thumbsBefore - doomed) {
        std::printf("  round %d %-10s wrong thumbnails: %lld of %lld left, expected %lld\n", r + 1,
                    c.name.c_str(), (long long)CountThumbnails(home), (long long)thumbsBefore,
                    (long long)(thumbsBefore - doomed));
        ok = false;
      }
      if (!ok || left != 0) {
        ++failures[c.name];
        std::printf("  round %d %-10s FAILED (exit %s, %lld of %lld items left) after %s\n", r + 1,
                    c.name.c_str(), ok ? "ok" : "error", (long long)left, (long long)before,
                    Seconds(secs).c_str());
      } else {
        times[c.name].push_back(secs);
        cpus[c.name].push_back(cpu);
        std::printf("  round %d %-10s %s (cpu %s, %s)\n", r + 1, c.name.c_str(),
                    Seconds(secs).c_str(), Seconds(cpu).c_str(), memory.c_str());
      }
      std::fflush(stdout);
      // Clear away whatever is left, untimed, so the next build starts from a clean directory.
      std::string rm = "rm -rf '" + home + "'";
      if (std::system(rm.c_str()) != 0) Die("cleanup");
      int w = open(work.c_str(), O_RDONLY | O_DIRECTORY);
      syncfs(w);
      close(w);
    }
  }
  double ours = Median(times[contenders[0].name]);
  std::printf("  %-10s %10s %10s %8s %8s %10s %16s\n", "median", "time", "cpu", "x ours", "x floor",
              "x rm -rf", "memory");
  const double rmMedian = Median(times["rm -rf"]);
  const double floorMedian = Median(times["floor"]);
  for (const Contender& c : contenders) {
    auto& v = times[c.name];
    if (v.empty()) {
      std::printf("  %-10s %10s %8s  (failed every round)\n", c.name.c_str(), "-", "-");
      continue;
    }
    double m = Median(v);
    char mem[48] = "-";
    if (!memories[c.name].empty())
      std::snprintf(mem, sizeof mem, "%s%.1f MiB", inProcess.count(c.name) ? "+" : "",
                    Median(memories[c.name]));
    std::printf("  %-10s %10s %10s %8.2f %8.2f %10.2f %16s%s\n", c.name.c_str(), Seconds(m).c_str(),
                Seconds(Median(cpus[c.name])).c_str(), ours > 0 ? m / ours : 0,
                floorMedian > 0 ? m / floorMedian : 0, rmMedian > 0 ? m / rmMedian : 0, mem,
                failures[c.name] ? "  (some rounds failed)" : "");
  }
  const auto& thumbs = times["thumbs"];
  const auto& rm = times["rm -rf"];
  if (!thumbs.empty() && ours > 0) {
    std::printf("  with a %d-thumbnail cache: %.2fx ours without it", thumbnailCount,
                Median(thumbs) / ours);
    if (!rm.empty()) std::printf(", %.2fx rm -rf", Median(thumbs) / Median(rm));
    std::printf("\n");
  }
  std::fflush(stdout);
}

// Returns the mean over all calls, which must be above zero, and leaves the final count in last.
double MicrosPerCount(brim::TrashCounter& counter, int calls, int64_t* last) {
  auto t0 = Clock::now();
  for (int i = 0; i < calls; ++i) *last = counter.count();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / calls;
}

void Query(const std::string& work, int flatCount) {
  std::printf("\n== query: TrashCounter::count on the home trash ==\n");
  std::string home = work + "/home-query";
  std::string trash = BuildTrash(home, Shape::Flat, flatCount);
  brim::TrashCounter counter(trash);
  int64_t n = 0;
  auto t0 = Clock::now();
  n = counter.count();
  double first = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cached = MicrosPerCount(counter, 100000, &n);
  std::printf("  %lld items: first count %.0f us, then %.2f us per poll (cached)\n", (long long)n,
              first, cached);

  brim::EmptyResult r = brim::EmptyTrashDirectories({trash});
  t0 = Clock::now();
  n = counter.count();
  first = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  cached = MicrosPerCount(counter, 100000, &n);
  t0 = Clock::now();
  for (int i = 0; i < 1000; ++i) brim::CountTrashItems({trash});
  double uncached = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 1000;
  std::printf(
      "  after emptying %llu items: first count %.0f us, then %.2f us per poll (cached); "
      "an uncached read of the once-large folder costs %.0f us\n",
      (unsigned long long)r.itemsRemoved, first, cached, uncached);
  std::string rm = "rm -rf '" + home + "'";
  if (std::system(rm.c_str()) != 0) Die("cleanup");
}

// --only takes one shape or several, comma-separated.
bool Picked(const std::string& only, const char* shape) {
  return only.empty() ||
         ("," + only + ",").find(std::string(",") + shape + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s <work-dir> [--quick] [--rounds N] [--only flat|nested|chain|query]\n",
                 argv[0]);
    return 2;
  }
  if (std::string(argv[1]) == "--empty" && (argc == 3 || argc == 4)) {
    // Profiling aid: empty one trash directory (with a thumbnail cache when given) and say what
    // happened.
    std::unique_ptr<brim::ThumbnailPurge> purge;
    if (argc == 4) purge = brim::ThumbnailPurge::Open(argv[3], argv[2]);
    brim::EmptyControl control;
    control.observer = purge.get();
    const double cpu0 = CpuSeconds();
    auto t0 = Clock::now();
    brim::EmptyResult r = brim::EmptyTrashDirectories({argv[2]}, control);
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("removed %llu, failed %llu, %llu thumbnails deleted; %s (cpu %s)\n",
                (unsigned long long)r.itemsRemoved, (unsigned long long)r.itemsFailed,
                purge ? (unsigned long long)purge->thumbnailsDeleted() : 0ULL,
                Seconds(secs).c_str(), Seconds(CpuSeconds() - cpu0).c_str());
    for (const brim::EmptyFailure& f : r.failures)
      std::printf("  %s: %s\n", f.path.c_str(), std::strerror(f.error));
    return r.itemsFailed ? 1 : 0;
  }
  if (std::string(argv[1]) == "--build" && (argc == 4 || argc == 5 || argc == 6)) {
    // Profiling aid: <home> flat|nested|chain [flat count] [thumbs]
    std::string shape = argv[3];
    const Shape s = shape == "chain"    ? Shape::Chain
                    : shape == "nested" ? Shape::Nested
                    : shape == "tree"   ? Shape::Tree
                                        : Shape::Flat;
    BuildTrash(argv[2], s, argc >= 5 ? std::atoi(argv[4]) : 10000);
    if (argc == 6) {
      thumbnailCount = std::atoi(argv[5]);
      BuildThumbnailCache(argv[2], s);
    }
    return 0;
  }
  std::string work = argv[1];
  int rounds = 3;
  int flatCount = 100000;
  std::string only;
  std::string pick;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--quick")
      rounds = 1;
    else if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--flat" && i + 1 < argc)
      flatCount = std::max(1, std::atoi(argv[++i]));
    else if (a == "--contenders" && i + 1 < argc)
      pick = argv[++i];
    else if (a == "--thumbs" && i + 1 < argc)
      thumbnailCount = std::max(1, std::atoi(argv[++i]));
    else if (a == "--baseline" && i + 1 < argc)
      baseline = argv[++i];
  }
  if (pick.empty())
    pick = baseline.empty() ? "ours,floor,thumbs,rm -rf,trash-cli,bleachbit"
                            : "ours,floor,before,thumbs,rm -rf,trash-cli,bleachbit";
  // The floor keeps a descriptor per folder of the deep chain open.
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536) {
    lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 65536);
    (void)setrlimit(RLIMIT_NOFILE, &lim);
  }

  std::vector<Contender> all = {
      {"ours",
       [](const std::string&, const std::string& trash) {
         brim::EmptyResult r = brim::EmptyTrashDirectories({trash});
         return r.itemsFailed == 0 && r.failures.empty();
       }},
      {"floor", [](const std::string&,
                   const std::string& trash) { return Floor(EngineThreads(trash)).Empty(trash); }},
      {"before",
       [](const std::string& home, const std::string& trash) {
         std::string out;
         return !baseline.empty() && Run({baseline, "--empty", trash}, home, &out) &&
                ParseEmptyReport(out);
       }},
      {"before+thumbs",
       [](const std::string& home, const std::string& trash) {
         std::string out;
         return !baseline.empty() &&
                Run({baseline, "--empty", trash, home + "/.cache/thumbnails"}, home, &out) &&
                ParseEmptyReport(out);
       },
       0, BuildThumbnailCache},
      {"thumbs",
       [](const std::string& home, const std::string& trash) {
         // As the shell does it: the cache is read on the deleting side, inside the timing.
         auto purge = brim::ThumbnailPurge::Open(home + "/.cache/thumbnails", trash);
         brim::EmptyControl control;
         control.observer = purge.get();
         brim::EmptyResult r = brim::EmptyTrashDirectories({trash}, control);
         return purge && r.itemsFailed == 0 && r.failures.empty();
       },
       0, BuildThumbnailCache},
      {"rm -rf",
       [](const std::string& home, const std::string& trash) {
         return Run({"rm", "-rf", trash + "/files", trash + "/info"}, home);
       }},
      {"trash-cli",
       [](const std::string& home, const std::string&) { return Run({"trash-empty"}, home); }, 2},
      {"bleachbit",
       [](const std::string& home, const std::string&) {
         return Run({"bleachbit", "--clean", "system.trash"}, home);
       },
       1},
  };
  if (!pick.empty()) {
    std::vector<Contender> chosen;
    for (auto& c : all)
      if (("," + pick + ",").find("," + c.name + ",") != std::string::npos) chosen.push_back(c);
    if (chosen.empty() || chosen[0].name != "ours") {
      std::fprintf(stderr, "--contenders must include ours\n");
      return 2;
    }
    all = chosen;
  }

  std::printf("trash_bench in %s, %d round(s)\n", work.c_str(), rounds);
  if (Picked(only, "flat"))
    Scenario(work, (std::to_string(flatCount) + " flat one-KiB items").c_str(), Shape::Flat,
             flatCount, rounds, all);
  if (Picked(only, "nested"))
    Scenario(work, "10,000 one-KiB files in nested folders (20 items, 620 folders)", Shape::Nested,
             0, std::max(rounds, 5), all);
  if (Picked(only, "tree"))
    Scenario(work, "a source tree: 100,000 one-KiB files in 5,624 folders, 5 deep (one item)",
             Shape::Tree, 0, rounds, all);
  if (Picked(only, "chain"))
    Scenario(work, "one 10,000-deep folder chain", Shape::Chain, 0, std::max(rounds, 5), all);
  if (Picked(only, "query")) Query(work, flatCount);
  return 0;
}
