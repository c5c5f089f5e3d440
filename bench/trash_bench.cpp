// Times the trash deletion engine against rm -rf, trash-cli's trash-empty and BleachBit on the
// same trashes, and the cost of the cached item count. Run through bench/run-trash-bench.sh,
// which prepares a loop-mounted ext4 file system; see bench/README.md.
//
//   trash_bench <work-dir> [--quick] [--rounds N] [--only flat|nested|chain|query]
//               [--contenders ours,thumbs,rm -rf,trash-cli,bleachbit] [--flat N] [--thumbs N]
//
// "thumbs" is ours with a thumbnail cache of N pictures (20,000 unless told) in the bench home,
// one in twenty of them of trashed files, which the empty deletes.
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "platform/thumbnails.h"
#include "platform/trash.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "trash_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

int MkdirAt(int dirFd, const char* name) {
  if (mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST) Die(std::string("mkdir ") + name);
  int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Die(std::string("open ") + name);
  return fd;
}

void WriteFile(int dirFd, const std::string& name, const char* data, size_t size) {
  int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) Die("write " + name);
  close(fd);
}

void WriteInfo(int infoFd, const std::string& item) {
  std::string text = "[Trash Info]\nPath=/bench/" + item + "\nDeletionDate=2024-01-01T10:00:00\n";
  WriteFile(infoFd, item + ".trashinfo", text.data(), text.size());
}

const char kKiB[1024] = {'x'};

enum class Shape { Flat, Nested, Chain };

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

int64_t CountFiles(const std::string& trash) { return brim::CountTrashItems({trash}); }

// The maximum RSS of the last child that Run waited for, in KiB.
long childMaxRssKiB = -1;

// Runs a program with HOME and XDG_DATA_HOME pointed at the bench home; true on exit status 0.
bool Run(const std::vector<std::string>& argv, const std::string& home) {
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
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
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
  return std::fclose(f) == 0 && ok;
}

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  return Be32(uint32_t(data.size())) + body + Be32(uint32_t(crc));
}

// A small PNG as thumbnailers write one: header, Thumb::URI and Thumb::MTime, one IDAT.
std::string ThumbnailPng(const std::string& uri) {
  static const std::string tail = [] {
    std::string pixels(1 + 128 * 3, '\x40');
    pixels[0] = 0;
    std::string idat;
    for (int row = 0; row < 128; ++row) idat += pixels;
    uLongf size = compressBound(idat.size());
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
             idat.size());
    z.resize(size);
    return PngChunk("tEXt", std::string("Thumb::MTime\0", 13) + "1700000000") +
           PngChunk("IDAT", z) + PngChunk("IEND", "");
  }();
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(128) + Be32(128) + std::string("\x08\x02\x00\x00\x00", 5)) +
         PngChunk("tEXt", std::string("Thumb::URI\0", 11) + uri) + tail;
}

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
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    s += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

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
      malloc_trim(0);  // what an earlier run freed must not hide this run's growth
      const bool peakReset = ResetPeakRss();
      const long rss0 = StatusKiB("VmRSS");
      const double cpu0 = CpuSeconds();
      auto t0 = Clock::now();
      bool ok = c.run(home, trash);
      double secs = std::chrono::duration<double>(Clock::now() - t0).count();
      const double cpu = CpuSeconds() - cpu0;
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
  std::printf("  %-10s %10s %8s %10s %12s\n", "median", "time", "x ours", "x rm -rf", "memory");
  const double rmMedian = Median(times["rm -rf"]);
  for (const Contender& c : contenders) {
    auto& v = times[c.name];
    if (v.empty()) {
      std::printf("  %-10s %10s %8s  (failed every round)\n", c.name.c_str(), "-", "-");
      continue;
    }
    double m = Median(v);
    char mem[48] = "-";
    if (!memories[c.name].empty())
      std::snprintf(mem, sizeof mem, "%s%.1f MiB",
                    c.name == "ours" || c.name == "thumbs" ? "+" : "", Median(memories[c.name]));
    std::printf("  %-10s %10s %8.2f %10.2f %12s%s\n", c.name.c_str(), Seconds(m).c_str(),
                ours > 0 ? m / ours : 0, rmMedian > 0 ? m / rmMedian : 0, mem,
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
  }

  std::vector<Contender> all = {
      {"ours",
       [](const std::string&, const std::string& trash) {
         brim::EmptyResult r = brim::EmptyTrashDirectories({trash});
         return r.itemsFailed == 0 && r.failures.empty();
       }},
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
  if (only.empty() || only == "flat")
    Scenario(work, (std::to_string(flatCount) + " flat one-KiB items").c_str(), Shape::Flat,
             flatCount, rounds, all);
  if (only.empty() || only == "nested")
    Scenario(work, "10,000 one-KiB files in nested folders (20 items, 620 folders)", Shape::Nested,
             0, std::max(rounds, 5), all);
  if (only.empty() || only == "chain")
    Scenario(work, "one 10,000-deep folder chain", Shape::Chain, 0, std::max(rounds, 5), all);
  if (only.empty() || only == "query") Query(work, flatCount);
  return 0;
}
