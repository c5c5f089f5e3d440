// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "trash/mount_table.h"
#include "trash/trash_dir.h"

namespace brim {
namespace {

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

struct FoundTrash {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
};

// The per-volume trashes under one mount's top directory that pass the Trash specification's
// checks: .Trash must be a real directory with the sticky bit, so other users cannot swap our
// $uid folder; each candidate must be a real directory that we own.
std::vector<FoundTrash> ProbeTopDir(const std::string& topDir, uid_t uid) {
  std::vector<FoundTrash> found;
  const std::string base = topDir == "/" ? std::string() : topDir;
  const std::string uidText = std::to_string(uid);
  struct stat st;
  const std::string shared = base + "/.Trash";
  if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = shared + "/" + uidText;
    if (lstat(mine.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid)
      found.push_back({mine, st.st_dev, st.st_ino});
  }
  const std::string own = base + "/.Trash-" + uidText;
  if (lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid)
    found.push_back({own, st.st_dev, st.st_ino});
  return found;
}

// A probe of a mount that may never answer runs on its own thread; when the time is up we stop
// waiting and leave the thread blocked in the kernel, holding nothing but this record. The record
// stays in a table while the thread is stuck, so a dead mount costs one thread in all, not one per
// look: once a probe has outlived a look's wait, the mount is skipped at once until it returns.
// A probe still within its time (another thread's look under way) is waited for instead.
struct PendingProbe {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool late = false;  // a look gave up waiting for it
  std::vector<FoundTrash> found;
};

struct ProbeTable {
  std::mutex mutex;
  std::map<std::pair<std::string, uid_t>, std::shared_ptr<PendingProbe>> stuck;
};

ProbeTable& Probes() {
  static ProbeTable* table = new ProbeTable;  // never destroyed: stuck threads may outlive main
  return *table;
}

// Null when the mount is skipped this time: an earlier probe of it was given up and has not
// returned yet, or there is no thread to spare (better to skip the mount than to risk a hang).
// `look` is what the probe does, ProbeTopDir by default.
std::shared_ptr<PendingProbe> StartProbe(const std::string& topDir, uid_t uid,
                                         std::function<std::vector<FoundTrash>()> look = nullptr) {
  ProbeTable& table = Probes();
  std::lock_guard tableLock(table.mutex);
  const auto key = std::make_pair(topDir, uid);
  if (auto it = table.stuck.find(key); it != table.stuck.end()) {
    std::lock_guard lock(it->second->mutex);
    if (!it->second->finished && !it->second->late) return it->second;
    if (!it->second->finished) {
      qCInfo(lcTrash) << "still no answer from" << topDir.c_str() << "- skipped";
      return nullptr;
    }
    table.stuck.erase(it);
  }
  auto probe = std::make_shared<PendingProbe>();
  try {
    if (!look) look = [topDir, uid] { return ProbeTopDir(topDir, uid); };
    std::thread([probe, look = std::move(look)] {
      std::vector<FoundTrash> found;
      try {
        found = look();
      } catch (const std::exception&) {
        // Out of memory: the mount is left out.
      }
      std::lock_guard lock(probe->mutex);
      probe->found = std::move(found);
      probe->finished = true;
      probe->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  table.stuck[key] = probe;
  return probe;
}

// A probe answered in time: it needs no record.
void ProbeAnswered(const std::string& topDir, uid_t uid, const std::shared_ptr<PendingProbe>& p) {
  ProbeTable& table = Probes();
  std::lock_guard lock(table.mutex);
  auto it = table.stuck.find(std::make_pair(topDir, uid));
  if (it != table.stuck.end() && it->second == p) table.stuck.erase(it);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

TrashPaths TrashPaths::ForCurrentUser() {
  TrashPaths p;
  p.uid = getuid();
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (dataHome && dataHome[0] == '/') {
    base = dataHome;
  } else {
    std::string home = HomeDirectory();
    if (!home.empty()) base = home + "/.local/share";
  }
  if (!base.empty()) p.homeTrash = base + "/Trash";
  return p;
}

namespace {

// The home trash as a real folder, with its identity. A link is followed on a probe thread of
// its own, as a mount that may hang is: the trash it leads to may be on a network mount whose
// server is gone. Its key in the probe table cannot be a mount's top folder (those are absolute).
std::optional<FoundTrash> HomeTrash(const std::string& homeTrash, int timeoutMs) {
  struct stat st;
  if (homeTrash.empty() || lstat(homeTrash.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return FoundTrash{homeTrash, st.st_dev, st.st_ino};
  if (!S_ISLNK(st.st_mode)) return std::nullopt;
  const std::string key = "home trash link " + homeTrash;
  const uid_t uid = getuid();
  const auto probe = StartProbe(key, uid, [homeTrash] {
    std::vector<FoundTrash> found;
    char* real = realpath(homeTrash.c_str(), nullptr);
    if (!real) return found;
    std::string resolved(real);
    free(real);
    struct stat target;
    if (stat(resolved.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
      found.push_back({std::move(resolved), target.st_dev, target.st_ino});
    return found;
  });
  if (!probe) return std::nullopt;
  std::unique_lock lock(probe->mutex);
  if (!probe->done.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                            [&] { return probe->finished; })) {
    probe->late = true;
    qCInfo(lcTrash) << "no answer in time from" << homeTrash.c_str();
    return std::nullopt;
  }
  std::vector<FoundTrash> found = probe->found;  // another look may share the probe
  lock.unlock();
  ProbeAnswered(key, uid, probe);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

}  // namespace

std::string HomeTrashDirectory(const std::string& homeTrash, int timeoutMs) {
  std::optional<FoundTrash> home = HomeTrash(homeTrash, timeoutMs);
  return home ? std::move(home->path) : std::string();
}

std::vector<std::string> FindTrashDirectories(const TrashPaths& paths) {
  std::vector<FoundTrash> found;
  if (std::optional<FoundTrash> home = HomeTrash(paths.homeTrash, paths.probeTimeoutMs))
    found.push_back(std::move(*home));

  std::vector<MountEntry> mounts = ReadMountInfo(paths.mountInfo);
  mounts.erase(std::remove_if(mounts.begin(), mounts.end(),
                              [](const MountEntry& m) { return IsPseudoFileSystem(m.fsType); }),
               mounts.end());

  // Start every slow probe at once so that several dead servers cost one timeout, not several.
  std::vector<std::shared_ptr<PendingProbe>> pending(mounts.size());
  for (size_t i = 0; i < mounts.size(); ++i)
    if (MayHang(mounts[i].fsType)) pending[i] = StartProbe(mounts[i].mountPoint, paths.uid);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(std::max(0, paths.probeTimeoutMs));

  for (size_t i = 0; i < mounts.size(); ++i) {
    std::vector<FoundTrash> here;
    if (!MayHang(mounts[i].fsType)) {
      here = ProbeTopDir(mounts[i].mountPoint, paths.uid);
    } else if (auto& probe = pending[i]) {
      std::unique_lock lock(probe->mutex);
      if (probe->done.wait_until(lock, deadline, [&] { return probe->finished; })) {
        here = probe->found;  // another look may share the probe
        lock.unlock();
        ProbeAnswered(mounts[i].mountPoint, paths.uid, probe);
      } else {
        probe->late = true;
        qCInfo(lcTrash) << "no answer in time from" << mounts[i].mountPoint.c_str();
      }
    }
    // Bind mounts and the home trash's own volume can show the same directory twice.
    for (FoundTrash& t : here) {
      bool seen = std::any_of(found.begin(), found.end(), [&](const FoundTrash& f) {
        return f.dev == t.dev && f.ino == t.ino;
      });
      if (!seen) found.push_back(std::move(t));
    }
  }

  std::vector<std::string> dirs;
  dirs.reserve(found.size());
  for (FoundTrash& f : found) dirs.push_back(std::move(f.path));
  return dirs;
}

struct TrashCounter::State {
  std::string filesPath;
  std::mutex mutex;
  std::condition_variable read;
  bool reading = false;  // a read of files/ is under way on its own thread
  bool valid = false;    // the key below still describes `count`
  dev_t dev = 0;
  ino_t ino = 0;
  timespec ctime{};
  timespec mtime{};
  int64_t count = -1;  // what the last read found; -1 before any or when it failed

  bool Matches(const struct stat& st) const {
    return valid && dev == st.st_dev && ino == st.st_ino && SameTime(ctime, st.st_ctim) &&
           SameTime(mtime, st.st_mtim);
  }

  // Looks at files/ and reads it again when it changed since the last read. On a thread of its
  // own: a home trash linked to a network mount may block any look at it.
  static void Poll(const std::shared_ptr<State>& s) {
    struct stat st;
    const int err = lstat(s->filesPath.c_str(), &st) == 0 ? 0 : errno;
    {
      std::lock_guard lock(s->mutex);
      if (err || !S_ISDIR(st.st_mode) || s->Matches(st)) {
        if (err || !S_ISDIR(st.st_mode)) {
          s->valid = false;
          s->count = err == ENOENT ? 0 : -1;  // no trash yet is an empty trash
        }
        s->reading = false;
        s->read.notify_all();
        return;
      }
    }
    Read(s, st);
  }

  // Reads the first entries of files/ as it was when `st` was taken.
  static void Read(const std::shared_ptr<State>& s, const struct stat& st) {
    int64_t n = -1;
    bool same = false;
    int fd = open(s->filesPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      try {
        // Only the first entries: a trash of a million takes a third of a second to read.
        trash_detail::DirStream stream(fd);
        std::vector<trash_detail::DirEntry> first;
        if (stream.Next(first, static_cast<size_t>(kCountLimit)) == 0)
          n = static_cast<int64_t>(first.size());
      } catch (const std::bad_alloc&) {
      }
      struct stat after;
      same = fstat(fd, &after) == 0 && after.st_dev == st.st_dev && after.st_ino == st.st_ino;
      close(fd);
    }
    // File systems stamp times with a coarse clock: a change made within the same tick as the
    // one we keyed on would keep the key. Trust the key only once it is clearly in the past.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t ageNs = (int64_t(now.tv_sec) - st.st_ctim.tv_sec) * 1000000000LL +
                          (now.tv_nsec - st.st_ctim.tv_nsec);
    std::lock_guard lock(s->mutex);
    s->dev = st.st_dev;
    s->ino = st.st_ino;
    s->ctime = st.st_ctim;
    s->mtime = st.st_mtim;
    s->count = n;
    s->valid = n >= 0 && same && ageNs > 100'000'000;  // 100 ms: well above any kernel tick
    s->reading = false;
    s->read.notify_all();
  }
};

TrashCounter::TrashCounter(std::string trashDir, int waitMs)
    : dir_(std::move(trashDir)), waitMs_(waitMs), state_(std::make_shared<State>()) {
  state_->filesPath = dir_ + "/files";
}

int64_t TrashCounter::count() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  // Even the stat goes on a thread of its own, waited for a short while. An unchanged folder
  // costs that stat: any entry added, removed or renamed changes its change and modification
  // times. A read after a change takes well under a millisecond, but the folder's lock holds it
  // up while another program moves many files in or an empty removes them (80 to 100 ms on a
  // million items), and a mount may not answer at all. An answer not back in time leaves the
  // last one standing until the next poll; one that never comes costs that one thread.
  if (!s.reading) {
    s.reading = true;
    try {
      std::thread([state = state_] { State::Poll(state); }).detach();
    } catch (const std::system_error&) {
      lock.unlock();
      State::Poll(state_);
      lock.lock();
    }
  }
  s.read.wait_for(lock, std::chrono::milliseconds(waitMs_), [&] { return !s.reading; });
  return s.count;
}

namespace {

constexpr std::string_view kStagedPrefix = ".brimvale-emptying-";

// The pid in ".brimvale-emptying-<pid>-<n>", or 0 when the name is not of that form.
pid_t StagedPid(std::string_view name) {
  if (name.substr(0, kStagedPrefix.size()) != kStagedPrefix) return 0;
  name.remove_prefix(kStagedPrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  const auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9) return 0;
  return static_cast<pid_t>(std::atol(std::string(name.substr(0, dash)).c_str()));
}

// A process that still runs (or that we may not signal: then it runs too) keeps its folders.
bool ProcessGone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

int RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  return renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

}  // namespace

int64_t CountTrashItems(const std::vector<std::string>& trashDirs) {
  int64_t total = 0;
  bool unknown = false;
  for (const std::string& dir : trashDirs) {
    int trashFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (trashFd < 0) {
      unknown |= errno != ENOENT;
      continue;
    }
    int filesFd = openat(trashFd, "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(trashFd);
    if (filesFd < 0) {
      unknown |= errno != ENOENT;
      continue;
    }
    int64_t n = 0;
    bool staged = false;
    const int err = trash_detail::VisitEntries(filesFd, [&](ino_t, unsigned char, const char* e) {
      ++n;
      staged |= e[0] == '.' && StagedPid(e) > 0;
    });
    close(filesFd);
    if (err) n = -1;
    if (n > 0) total += n;
    unknown |= n < 0;
    // A leftover of an empty that never finished is listed again before anything is asked.
    if (staged) (void)RestoreLeftovers(dir);
  }
  // A trash that cannot be read is not an empty one: the caller goes on to the deletion, whose
  // report says what is wrong, instead of answering "nothing to do".
  return unknown ? -1 : total;
}

int RestoreLeftovers(const std::string& trashDir) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const int trashFd = open(trashDir.c_str(), kFlags);
  if (trashFd < 0) return 0;
  const int filesFd = openat(trashFd, "files", kFlags);
  const int infoFd = openat(trashFd, "info", kFlags);
  close(trashFd);
  int restored = 0;
  std::vector<std::string> leftovers;
  if (filesFd >= 0)
    (void)trash_detail::VisitEntries(filesFd, [&](ino_t, unsigned char, const char* name) {
      if (const pid_t pid = StagedPid(name); pid > 0 && ProcessGone(pid))
        leftovers.emplace_back(name);
    });
  if (!leftovers.empty()) {
    // The item's own name is the one whose .trashinfo has no item beside it. The staged name
    // does not say which: only when one leftover meets one such record is the pair certain.
    // Without info/ there is none, and the leftover is still listed under its own name.
    std::vector<std::string> orphans;
    constexpr std::string_view kSuffix = ".trashinfo";
    if (infoFd >= 0)
      (void)trash_detail::VisitEntries(infoFd, [&](ino_t, unsigned char, const char* entry) {
        const std::string_view n(entry);
        if (orphans.size() > 1 || n.size() <= kSuffix.size() ||
            n.substr(n.size() - kSuffix.size()) != kSuffix)
          return;
        const std::string item(n.substr(0, n.size() - kSuffix.size()));
        struct stat st;
        if (fstatat(filesFd, item.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
          orphans.push_back(item);
      });
    for (const std::string& leftover : leftovers) {
      // Never over an item that has the name now (one trashed again meanwhile): that stays,
      // and so does this one, under a name the viewers list. Where the file system cannot
      // rename without replacing, the leftover stays as it is.
      int err = EEXIST;
      if (leftovers.size() == 1 && orphans.size() == 1)
        err = RenameNoReplace(filesFd, leftover, orphans.front());
      if (err == EEXIST) err = RenameNoReplace(filesFd, leftover, leftover.substr(1));
      if (err == 0)
        ++restored;
      else
        qCInfo(lcTrash) << "left" << leftover.c_str() << "as it is:" << strerror(err);
    }
  }
  if (filesFd >= 0) close(filesFd);
  if (infoFd >= 0) close(infoFd);
  return restored;
}

}  // namespace brim
