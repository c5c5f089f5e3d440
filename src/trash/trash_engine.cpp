// SPDX-License-Identifier: GPL-3.0-or-later
// The deletion engine behind EmptyTrashDirectories.
//
// Hand-written on purpose: no well-kept C++ library removes a tree the way a trash needs it.
// std::filesystem::remove_all works on path strings (open to a folder being swapped for a link
// midway), recurses without bound, stops at the first error and has no notion of mount points.
// Here every step is relative to an open descriptor, links are removed and never followed, other
// mounts are never entered, the walk is iterative with a bounded number of open descriptors, and a
// failure is recorded and passed over. Another program emptying the same trash at the same time
// is expected: whatever vanishes under the walk counts as removed.
//
// In order: the system-call helpers; the walk of one folder tree (a folder at a time, shared out
// over a pool of threads sized to the machine, since a folder's entries share its lock but
// different folders do not); the follower that finishes plain items behind the thread unlinking
// them; and the order in which a trash is emptied.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "base/unique_fd.h"
#include "trash/trash.h"
#include "trash/trash_dir.h"

namespace brim {
namespace {

using trash_detail::DirEntry;

constexpr size_t kMaxFailures = 20;
// Entries of one folder read and removed at a time (rm's fts reads 100,000): beyond a few
// thousand the inode order gains little, and memory stays a few MiB whatever the folder holds.
constexpr size_t kItemBatch = 65536;
// Threads emptying folders at most. Folders are handed out one at a time, so more threads only
// help while there are that many folders in reach; past eight the kernel's locks on the shared
// inode tables cost more than the threads bring.
constexpr unsigned kMaxWorkers = 8;
// Open folder descriptors the walk keeps at most (fewer under a low descriptor limit); beyond
// that a folder's descriptor is closed once a thread goes below it, and found again through ".."
// on the way back up.
constexpr size_t kMaxHeldFds = 256;
// Subfolder names waiting to be entered, over all folders; beyond this, folders forget their lists
// and read their folder again once everything else in them is done, so memory stays near one
// folder's worth whatever the tree.
constexpr size_t kPendingCap = 65536;
// With an observer, removals made in an item by another thread than the one that began it, told
// by that one, at most this many waiting: a stop is told at most this far behind.
constexpr size_t kEventLag = 32;
// Plain items of a batch worth a second thread that finishes them (see InfoFollower); below
// this, starting it costs more than it saves.
constexpr size_t kFollowFrom = 64;
// Items handed to that thread at a time, and how far it may fall behind. The slower of the two
// sets the pace either way; the lag only absorbs scheduling, and it is what is still to do when
// a stop comes (a few milliseconds here, more on a slow disk).
constexpr size_t kFollowChunk = 64;
constexpr size_t kFollowLag = 512;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

using Fd = UniqueFd;

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t mountId = 0;
  bool hasMountId = false;
  uid_t uid = 0;
  mode_t mode = 0;
};

// One helper per system call, one convention: 0 on success, else the errno value. A removal
// that meets ENOENT succeeds: an entry another program removed first is as gone as ours.

[[nodiscard]] int OpenDirAt(int dirFd, const char* name, Fd& out) {
  int fd = ::openat(dirFd, name, kDirFlags);
  if (fd < 0) return errno;
  out = Fd(fd);
  return 0;
}

// A handle on the folder itself that cannot read it: enough to check it and change its mode.
[[nodiscard]] int OpenPathAt(int dirFd, const char* name, Fd& out) {
  int fd = ::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  out = Fd(fd);
  return 0;
}

[[nodiscard]] int UnlinkAt(int dirFd, const char* name) {
  return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT ? 0 : errno;
}

[[nodiscard]] int RemoveDirAt(int dirFd, const char* name) {
  return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

// Never replaces: a name that is taken stays with what holds it.
[[nodiscard]] int RenameAt(int dirFd, const char* from, const char* to) {
  return ::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

[[nodiscard]] int StatFd(int fd, Identity& id) {
  struct statx stx;
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
              STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID, &stx) != 0)
    return errno;
  id.dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  id.ino = stx.stx_ino;
  id.hasMountId = (stx.stx_mask & STATX_MNT_ID) != 0;
  id.mountId = stx.stx_mnt_id;
  id.uid = stx.stx_uid;
  id.mode = stx.stx_mode;
  return 0;
}

[[nodiscard]] int StatAt(int dirFd, const char* name, struct stat& st) {
  return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

[[nodiscard]] int ChmodFd(int fd, mode_t mode) { return ::fchmod(fd, mode) == 0 ? 0 : errno; }

// fchmod refuses O_PATH descriptors; the /proc link reaches the same inode, never a link's target.
[[nodiscard]] int ChmodPathFd(int pathFd, mode_t mode) {
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", pathFd);
  return ::chmod(procPath, mode) == 0 ? 0 : errno;
}

bool SameMount(const Identity& a, const Identity& b) {
  if (a.dev != b.dev) return false;
  // Bind mounts keep the device number; the mount id tells them apart.
  return !(a.hasMountId && b.hasMountId) || a.mountId == b.mountId;
}

// Our own folder without full access for us: give ourselves u+rwx so it can be emptied.
// A failure shows when the folder is read.
void EnsureOwnerAccess(int fd, const Identity& id, uid_t me) {
  if (id.uid == me && (id.mode & S_IRWXU) != S_IRWXU)
    (void)ChmodFd(fd, (id.mode & 07777) | S_IRWXU);
}

// How one item ended.
enum class End { kRemoved, kKept, kStopped };

// What the whole operation shares between its threads.
struct Shared {
  const EmptyControl& control;
  EmptyObserver* const observer;
  std::mutex mutex;
  EmptyResult result;
  uint64_t done = 0;
  std::atomic<bool> stopped{false};  // cancelled with work left
  std::atomic<bool> broken{false};   // a thread ran out of memory: wind down as for a stop

  explicit Shared(const EmptyControl& c) : control(c), observer(c.observer) {}

  bool Cancelled() {
    if (broken.load(std::memory_order_relaxed)) return true;
    if (!control.cancel || !control.cancel->load(std::memory_order_relaxed)) return false;
    stopped.store(true, std::memory_order_relaxed);
    return true;
  }
  void Fail(std::string path, int error) {
    std::lock_guard lock(mutex);
    if (result.failures.size() < kMaxFailures) {
      result.failures.push_back({std::move(path), error});
      return;
    }
    qCInfo(lcTrash) << "not removed (beyond the report):" << path.c_str() << std::strerror(error);
  }
  // A stopped item counts in neither total: it is neither gone nor known to be stuck.
  void ItemDone(End end) {
    if (end == End::kStopped) return;
    std::lock_guard lock(mutex);
    ++(end == End::kRemoved ? result.itemsRemoved : result.itemsFailed);
    ++done;
    if (control.progress) control.progress(done);
  }
  // What escaped a thread: reported, and the rest of the work winds down.
  void Broke(const std::string& where, const std::exception* e) {
    if (e) qCInfo(lcTrash) << "worker stopped:" << e->what();
    broken.store(true);
    try {
      Fail(where, e ? ENOMEM : EIO);
    } catch (...) {
    }
  }
};

// One trash directory being emptied: its descriptors and the file system it lives on.
struct TrashRoot {
  std::string path;
  Identity id;
  Fd trash;
  Fd files;
  Fd info;
  bool filesMissing = false;
  bool infoMissing = false;
};

// Ends one item: its .trashinfo goes only with the item itself, so a survivor stays listed.
void FinishItem(TrashRoot& root, Shared& shared, const std::string& name, End end) {
  if (end == End::kRemoved && root.info) {
    std::string info = name + ".trashinfo";
    if (int err = UnlinkAt(root.info.get(), info.c_str()))
      shared.Fail(root.path + "/info/" + info, err);
  }
  if (shared.observer) shared.observer->itemEnds(root.path, name, end == End::kRemoved);
}

// ---- The walk: folders of one trash emptied a folder at a time by a pool of threads ----
//
// Each folder being emptied is a Node. The thread that opens a folder reads it, unlinks every
// entry that is not a folder, keeps the list of its subfolders, and goes on into one of them;
// idle threads take the other names. A folder is removed by whichever thread finishes the last
// thing inside it, which then goes on in the folder above. Nothing is followed by path: a name is
// only ever opened relative to its parent's descriptor, without following links, and never on
// another mount.

struct Pending {
  ino_t ino;
  std::string name;
};

struct Item;

// A folder being emptied. The pool's mutex guards everything here but the fields fixed at its
// opening (parent, item, name, id) and what its opener writes before anyone else sees it.
struct Node {
  Node* parent = nullptr;  // null: the item's own folder, in files/
  Item* item = nullptr;
  std::string name;  // in the parent (the name walked under for the item's own folder)
  Identity id;
  Fd fd;                       // closed when descriptors run short, found again from below
  int users = 1;               // threads using fd outside the mutex (first its reader)
  std::vector<Pending> names;  // subfolders listed and not yet taken; ascending inode from the back
  // 1 while it has names to hand out (or is still being read), one per subfolder taken and not
  // yet finished, and one per thread standing in it. At 0 nothing more in it can be removed,
  // and it may be gone the moment the mutex is let go: a thread touches only a folder it holds.
  int refs = 1;
  bool queued = false;         // where other threads look for names to take
  size_t listedAt = SIZE_MAX;  // its place among the folders with names
  size_t openAt = SIZE_MAX;    // its place among the folders holding a descriptor
  bool relist = false;         // its names were dropped: read it again once all else is done
  std::vector<ino_t> skip;     // entries that could not be removed, passed over when read again
  bool failed = false;         // something inside stays
  bool stopped = false;        // a stop came inside
};

// A folder of files/ being removed. With an observer, its calls come from the thread that began
// it (the observer may keep per-thread state): removals another thread makes wait here for it.
struct Item {
  explicit Item(const DirEntry& e) : entry(e) {}
  const DirEntry& entry;
  std::string walked;
  const void* owner = nullptr;  // the worker that began it
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> events;  // relative paths removed, in order
  bool done = false;
  End end = End::kKept;
};

// One thread's state in the pool.
struct Worker {
  std::string rel;  // the current folder relative to its item, a slash after each name
  std::vector<DirEntry> entries;
  std::unique_ptr<char[]> dirBuf =
      std::make_unique_for_overwrite<char[]>(trash_detail::DirStream::kDirBufSize);
  Item* owns = nullptr;  // with an observer: the item this thread began and must end
};

// How many threads empty folders: the cores this process may run on, bounded. On btrfs every
// change to a subvolume's folders goes through one b-tree, so threads beyond two only spin on
// its locks (measured: four times the CPU for the same time).
unsigned WorkerCount(int filesFd) {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned n = sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set)) : 2;
  struct statfs fs {};
  if (::fstatfs(filesFd, &fs) == 0 && fs.f_type == BTRFS_SUPER_MAGIC) n = std::min(n, 2u);
  return std::clamp(n, 1u, kMaxWorkers);
}

// Descriptors the walk may keep: well inside the process's limit, which tests and some
// sessions keep low, leaving room for each thread's folder in hand.
size_t HeldFdBudget(unsigned workers) {
  rlimit lim{};
  size_t soft = getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY
                    ? size_t(lim.rlim_cur)
                    : 1024;
  size_t spare = soft > 64 ? (soft - 32) / 2 : soft / 4;
  spare = spare > 2 * workers ? spare - 2 * workers : 1;
  return std::clamp<size_t>(spare, 1, kMaxHeldFds);
}

class TreePool {
 public:
  TreePool(Shared& shared, TrashRoot& root, unsigned workers)
      : shared_(shared),
        root_(root),
        observer_(shared.observer),
        me_(geteuid()),
        fdBudget_(HeldFdBudget(workers)),
        workers_(workers) {}
  ~TreePool() { Join(); }
  TreePool(const TreePool&) = delete;
  TreePool& operator=(const TreePool&) = delete;

  // A folder of files/ to remove; `e` outlives the pool.
  void Add(const DirEntry& e) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::make_unique<Item>(e));
      if (idle_ == 0) return;
    }
    wake_.notify_one();
  }

  // The helper threads: at once, or (for a single folder, which may be a chain with nothing to
  // share, where idle threads only cost) once a folder has names for others to take.
  void Start(bool now) {
    if (now)
      Spawn();
    else
      lazy_ = true;
  }

  // Nothing more will be added: the calling thread works too, until every folder is done.
  void Run() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_.notify_all();
    Work();
    Join();
  }

 private:
  enum class Task { kNone, kName, kItem, kVisit, kFinish };

  // Helpers start on what was added; they wait for more until Run's thread ends the pool. Only
  // ever called by one thread.
  void Spawn() {
    for (unsigned i = 1; i < workers_; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads will do
      }
    }
  }

  void Join() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    threads_.clear();
  }

  void Work() {
    {
      std::lock_guard lock(mutex_);
      ++active_;
    }
    Worker w;
    for (;;) {
      // Nothing may escape a thread: it would end the program in the middle of an empty.
      try {
        Node* n = nullptr;
        Pending p;
        Item* item = nullptr;
        const Task task = Next(w, n, p, item);
        if (task == Task::kNone) return;
        if (task == Task::kItem) {
          StartItem(w, *item);
        } else if (task == Task::kFinish) {
          FinishTree(w, *item);
        } else {
          if (observer_) RelOf(n, w.rel);
          Continue(w, task == Task::kVisit ? n : Descend(w, n, p));
        }
      } catch (const std::exception& e) {
        shared_.Broke(root_.path + "/files", &e);
      } catch (...) {
        shared_.Broke(root_.path + "/files", nullptr);
      }
    }
  }

  // The next thing for this thread to do; waits while others work and there is nothing to take.
  Task Next(Worker& w, Node*& n, Pending& p, Item*& item) {
    std::unique_lock lock(mutex_);
    if (!w.owns) --active_;
    for (;;) {
      const bool stop = shared_.Cancelled();
      if (w.owns) {
        // With an observer this thread ends what it began before it takes anything else. Once a
        // thread has failed, what it held may never finish: the item is ended as stopped.
        if (shared_.broken.load(std::memory_order_relaxed)) {
          item = w.owns;
          std::lock_guard itemLock(item->mutex);
          item->end = End::kStopped;
          return Task::kFinish;
        }
        if (Task t = TakeQueued(w.owns, stop, n, p); t != Task::kNone) return t;
        lock.unlock();
        const bool done = WaitOwned(w);
        lock.lock();
        if (done) {
          item = w.owns;
          return Task::kFinish;
        }
        continue;
      }
      // A tree of its own first: threads in different trees share no folder's lock.
      if (!stop && nextItem_ < items_.size()) {
        ++active_;
        item = items_[nextItem_++].get();
        return Task::kItem;
      }
      if (Task t = TakeQueued(nullptr, stop, n, p); t != Task::kNone) {
        ++active_;
        return t;
      }
      if (done_) return Task::kNone;
      if (closed_ && queue_.empty() && active_ == 0 && (stop || nextItem_ == items_.size())) {
        done_ = true;
        lock.unlock();
        wake_.notify_all();
        return Task::kNone;
      }
      // Woken by names to take, an item, the end. A stop needs no waking: the threads at work
      // see it, and the last of them to come here ends the pool.
      ++idle_;
      wake_.wait(lock);
      --idle_;
    }
  }

  // A name from a folder where others may take them (of `only` when given). After a stop the
  // names are dropped instead, and the thread stands in the folder (holding what they held) to
  // finish it if nothing else is inside.
  Task TakeQueued(const Item* only, bool stop, Node*& n, Pending& p) {
    for (size_t i = queue_.size(); i-- > 0;) {
      Node* q = queue_[i];
      if (only && q->item != only) continue;
      n = q;
      if (stop) {
        DropNames(q);
        q->stopped = true;
        return Task::kVisit;
      }
      TakeName(q, p);
      return Task::kName;
    }
    return Task::kNone;
  }

  // Under the mutex: a folder's descriptor counted in, and out (handed to the caller to close).
  void Opened(Node* n) {
    ++held_;
    n->openAt = open_.size();
    open_.push_back(n);
  }
  Fd Closed(Node* n) {
    --held_;
    open_[n->openAt] = open_.back();
    open_[n->openAt]->openAt = n->openAt;
    open_.pop_back();
    n->openAt = SIZE_MAX;
    return std::move(n->fd);
  }

  // Under the mutex: the last name of a folder leaves it with no names to hand out.
  void TakeName(Node* n, Pending& p) {
    p = std::move(n->names.back());
    n->names.pop_back();
    --pending_;
    ++n->users;
    if (n->names.empty()) {
      Unqueue(n);
      Unlist(n);
    } else {
      ++n->refs;
    }
  }

  // Under the mutex: a folder's names, dropped (after a stop, or to save memory).
  void DropNames(Node* n) {
    pending_ -= n->names.size();
    std::vector<Pending>().swap(n->names);
    Unqueue(n);
    Unlist(n);
  }

  void Unlist(Node* n) {
    if (n->listedAt == SIZE_MAX) return;
    listed_[n->listedAt] = listed_.back();
    listed_[n->listedAt]->listedAt = n->listedAt;
    listed_.pop_back();
    n->listedAt = SIZE_MAX;
  }

  // Under the mutex: too many names waiting. Every other folder that someone will come back to
  // (a thread stands in it, or a subfolder is still being emptied) forgets its list.
  void Forget(const Node* keep) {
    for (size_t i = listed_.size(); i-- > 0;) {
      Node* m = listed_[i];
      if (m == keep || m->refs < 2) continue;
      DropNames(m);
      m->relist = true;
      --m->refs;
    }
  }

  void Unqueue(Node* n) {
    if (!n->queued) return;
    n->queued = false;
    queue_.erase(std::find(queue_.begin(), queue_.end(), n));
  }

  // Under the mutex: others may take names from a folder that has more than one left.
  bool Queue(Node* n) {
    if (n->queued || n->names.size() < 2 || !n->fd) return false;
    n->queued = true;
    queue_.push_back(n);
    return idle_ > 0;
  }

  // The folder's path relative to its item, a slash after each name.
  static void RelOf(const Node* n, std::string& out) {
    out.clear();
    std::vector<const std::string*> names;
    for (; n && n->parent; n = n->parent) names.push_back(&n->name);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      out += **it;
      out += '/';
    }
  }

  // For reports: the item under the name it is listed by, whatever name it is walked under.
  std::string PathOf(const Node* n, const std::string& leaf) const {
    std::string rel;
    RelOf(n, rel);
    std::string p = root_.path + "/files/" + n->item->entry.name;
    if (!rel.empty()) p += "/" + rel.substr(0, rel.size() - 1);
    return leaf.empty() ? p : p + "/" + leaf;
  }

  // ---- telling the observer ----

  void Tell(Worker& w, Item& item, std::string rel) {
    if (!observer_) return;
    if (item.owner == &w) {
      Drain(item);
      observer_->entryRemoved(root_.path, item.entry.name, rel);
      return;
    }
    std::unique_lock lock(item.mutex);
    item.changed.wait(lock, [&] { return item.events.size() < kEventLag; });
    item.events.push_back(std::move(rel));
    lock.unlock();
    item.changed.notify_all();
  }

  // The owner tells what others removed.
  void Drain(Item& item) {
    std::deque<std::string> batch;
    for (;;) {
      {
        std::lock_guard lock(item.mutex);
        if (item.events.empty()) return;
        batch.swap(item.events);
      }
      item.changed.notify_all();
      for (const std::string& rel : batch)
        observer_->entryRemoved(root_.path, item.entry.name, rel);
      batch.clear();
    }
  }

  // The owner with nothing of its item to take: tells what others remove there until it is done.
  bool WaitOwned(Worker& w) {
    Item& item = *w.owns;
    {
      std::unique_lock lock(item.mutex);
      item.changed.wait_for(lock, std::chrono::milliseconds(1),
                            [&] { return !item.events.empty() || item.done; });
    }
    Drain(item);
    std::lock_guard lock(item.mutex);
    return item.done;
  }

  // ---- one folder ----

  // Our own folder that we may not read or search: give ourselves u+rwx. The change is made
  // through an O_PATH descriptor, so it lands on the folder that was checked, never on a link.
  [[nodiscard]] int GrantAccess(int parentFd, const std::string& name) {
    Fd p;
    Identity id;
    if (int err = OpenPathAt(parentFd, name.c_str(), p)) return err;
    if (int err = StatFd(p.get(), id)) return err;
    if (!S_ISDIR(id.mode) || id.uid != me_ || !SameMount(id, root_.id)) return EACCES;
    return ChmodPathFd(p.get(), (id.mode & 07777) | S_IRWXU);
  }

  // Opens a folder to empty it: never through a link, never into another mount.
  [[nodiscard]] int OpenDir(int parentFd, const std::string& name, Node& out) {
    int err = OpenDirAt(parentFd, name.c_str(), out.fd);
    if (err == EMFILE || err == ENFILE) {
      ShedDescriptors();
      err = OpenDirAt(parentFd, name.c_str(), out.fd);
    }
    if (err == EACCES && GrantAccess(parentFd, name) == 0)
      err = OpenDirAt(parentFd, name.c_str(), out.fd);
    if (err == 0) err = StatFd(out.fd.get(), out.id);
    if (err == 0 && !SameMount(out.id, root_.id)) err = EXDEV;
    if (err) {
      out.fd.reset();
      return err;
    }
    EnsureOwnerAccess(out.fd.get(), out.id, me_);
    out.name = name;
    return 0;
  }

  // Out of descriptors all the same (others of the process hold them): every folder's that no
  // thread uses is closed, to be found again from below.
  void ShedDescriptors() {
    std::vector<Fd> closing;
    std::lock_guard lock(mutex_);
    for (size_t i = open_.size(); i-- > 0;) {
      Node* n = open_[i];
      if (n->users != 0) continue;
      Unqueue(n);
      closing.push_back(Closed(n));
    }
  }

  // Reads a folder, removes everything in it that is not a folder (in inode order, which keeps
  // the inode table walk sequential), and lists its subfolders. False when stopped. Nobody else
  // sees the folder yet.
  bool Scan(Worker& w, Node& n, bool again = false) {
    trash_detail::DirStream stream(n.fd.get(), w.dirBuf.get());
    // Only a second reading can meet entries that failed before.
    const bool skipping = again && !n.skip.empty();
    if (skipping) std::sort(n.skip.begin(), n.skip.end());
    int err = again ? stream.Rewind() : 0;
    while (err == 0) {
      err = stream.Next(w.entries, kItemBatch, shared_.control.cancel);
      if (err || w.entries.empty()) break;
      std::sort(w.entries.begin(), w.entries.end(),
                [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });
      for (DirEntry& e : w.entries) {
        if (shared_.Cancelled()) {
          w.entries.clear();
          return false;
        }
        if (skipping && std::binary_search(n.skip.begin(), n.skip.end(), e.ino)) continue;
        if (e.type != DT_DIR) {
          const int uerr = UnlinkAt(n.fd.get(), e.name.c_str());
          if (uerr == 0) {
            if (observer_) Tell(w, *n.item, w.rel + e.name);
            continue;
          }
          if (uerr != EISDIR) {
            shared_.Fail(PathOf(&n, e.name), uerr);
            n.failed = true;
            n.skip.push_back(e.ino);
            continue;
          }
        }
        n.names.push_back({e.ino, std::move(e.name)});
      }
    }
    w.entries.clear();
    if (err == ECANCELED) return !shared_.Cancelled();
    // ENOENT: the folder was removed under us, so nothing is left in it.
    if (err && err != ENOENT) {
      shared_.Fail(PathOf(&n, ""), err);
      n.failed = true;
    }
    // Taken from the back, in ascending inode order.
    std::sort(n.names.begin(), n.names.end(),
              [](const Pending& a, const Pending& b) { return a.ino > b.ino; });
    return true;
  }

  // Makes a freshly read folder visible to the others; its reader stands in it.
  void Publish(Node* n, bool listed) {
    bool wake = false, share = false;
    {
      std::lock_guard lock(mutex_);
      --n->users;
      if (!listed) {
        n->stopped = true;
        n->names.clear();
      }
      // With nothing to hand out, what the listing held is now the reader's.
      if (!n->names.empty()) {
        ++n->refs;
        pending_ += n->names.size();
        n->listedAt = listed_.size();
        listed_.push_back(n);
        if (pending_ > kPendingCap) Forget(n);
        wake = Queue(n);
        share = n->queued;
      }
    }
    if (wake) wake_.notify_all();
    // While helpers wait to be started, this is the only thread at work.
    if (share && lazy_) {
      lazy_ = false;
      Spawn();
    }
  }

  // Begins a folder of files/. The walk takes time and goes by open descriptors: a folder
  // restored (moved out of the trash) meanwhile would take the walk with it to its restored
  // place. So the folder is first renamed to a name of ours, where a restore cannot find it, and
  // given its name back if it is not wholly removed, so that it stays listed.
  void StartItem(Worker& w, Item& item) {
    const std::string& name = item.entry.name;
    if (observer_) {
      w.owns = &item;
      item.owner = &w;
      observer_->itemBegins(root_.path, name);
    }
    w.rel.clear();
    static std::atomic<unsigned> serial{0};
    const std::string staged =
        ".brimvale-emptying-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    item.walked = name;
    const int err = RenameAt(root_.files.get(), name.c_str(), staged.c_str());
    if (err == 0) {
      item.walked = staged;
    } else if (err == ENOENT) {
      return EndItem(w, item, End::kRemoved);  // removed (or restored) by someone else
    }  // otherwise (a mount point, a file system without the call): walked where it is
    auto top = std::make_unique<Node>();
    top->item = &item;
    int oerr = OpenDir(root_.files.get(), item.walked, *top);
    if (oerr == ENOENT) return EndItem(w, item, End::kRemoved);
    if (oerr == ENOTDIR || oerr == ELOOP) {
      // Swapped for a file or a link since it was listed: remove that instead.
      oerr = UnlinkAt(root_.files.get(), item.walked.c_str());
      if (oerr == 0) {
        Tell(w, item, std::string());
        return EndItem(w, item, End::kRemoved);
      }
    }
    if (oerr) {
      shared_.Fail(root_.path + "/files/" + name, oerr);
      return EndItem(w, item, End::kKept);
    }
    Node* n = top.release();
    Held(n);
    Publish(n, Scan(w, *n));
    Continue(w, n);
  }

  // Under the mutex: a folder's descriptor found again. True when others may now take names there.
  bool Install(Node* n, Fd fd) {
    if (!fd) return false;
    n->fd = std::move(fd);
    Opened(n);
    return Queue(n);
  }

  void Held(Node* n) {
    std::lock_guard lock(mutex_);
    Opened(n);
  }

  // Into the subfolder `p` of `n` (taken from it, which holds `n`), or removes what stands there
  // instead. Returns the folder the thread now stands in: the subfolder, or `n` again.
  Node* Descend(Worker& w, Node* n, Pending& p) {
    auto child = std::make_unique<Node>();
    child->parent = n;
    child->item = n->item;
    int err = OpenDir(n->fd.get(), p.name, *child);
    if (err == ENOTDIR || err == ELOOP) {
      // Swapped for a file or a link since it was listed: remove that instead, unfollowed.
      err = UnlinkAt(n->fd.get(), p.name.c_str());
      if (err == 0 && observer_) Tell(w, *n->item, w.rel + p.name);
    }
    // ENOENT: removed by someone else since the listing.
    if (err && err != ENOENT) shared_.Fail(PathOf(n, p.name), err);
    Fd closing;
    {
      std::lock_guard lock(mutex_);
      --n->users;
      if (err == 0 && child->fd) {
        Opened(child.get());
        // Short of descriptors: this one is found again from below when it is needed.
        if (held_ > fdBudget_ && n->users == 0 && n->fd) {
          Unqueue(n);
          closing = Closed(n);
        }
      } else if (err && err != ENOENT) {
        n->failed = true;
        n->skip.push_back(p.ino);
      }
    }
    closing.reset();
    if (!child->fd) return n;
    if (observer_) {
      w.rel += p.name;
      w.rel += '/';
    }
    Node* c = child.release();
    Publish(c, Scan(w, *c));
    return c;
  }

  // From `n` (which the thread holds) on: into its next subfolder, or, once nothing else is
  // inside, removes it and goes up.
  void Continue(Worker& w, Node* n) {
    for (;;) {
      Pending p;
      bool finished = false;
      {
        std::unique_lock lock(mutex_);
        if (!n->names.empty() && shared_.Cancelled()) {
          DropNames(n);
          n->stopped = true;
          --n->refs;
        }
        if (!n->names.empty() && !n->fd) {
          // Closed to save descriptors, and not found again from below.
          lock.unlock();
          Fd fd;
          const int err = Reach(n, fd);
          if (err && err != ENOENT) shared_.Fail(PathOf(n, ""), err);
          lock.lock();
          const bool wake = err == 0 && !n->fd && Install(n, std::move(fd));
          if (err && !n->names.empty()) {
            // ENOENT: removed under us with everything in it.
            if (err != ENOENT) n->failed = true;
            DropNames(n);
            --n->refs;
          }
          lock.unlock();
          if (wake) wake_.notify_all();
          continue;
        }
        if (n->names.empty()) {
          finished = --n->refs == 0;
        } else {
          // What this thread held on `n` goes to the subfolder it takes.
          TakeName(n, p);
          --n->refs;
        }
      }
      if (!p.name.empty()) {
        n = Descend(w, n, p);
        continue;
      }
      if (!finished) return;  // others are inside; the last one out finishes it
      // After a stop nothing more is removed, not even an emptied folder.
      if (shared_.Cancelled()) n->stopped = true;
      if (n->relist && !n->stopped && Relist(w, n)) continue;
      Node* parent = n->parent;
      if (!Complete(w, n)) return;
      n = parent;  // holding what `n` held on it
    }
  }

  // A folder that forgot its list, now with nothing else inside being emptied (the thread holds
  // it alone): read again, passing over what could not be removed. False when it is gone.
  bool Relist(Worker& w, Node* n) {
    n->relist = false;
    if (!n->fd) {
      Fd fd;
      const int err = Reach(n, fd);
      if (err) {
        if (err != ENOENT) {
          shared_.Fail(PathOf(n, ""), err);
          n->failed = true;
        }
        return false;
      }
      std::lock_guard lock(mutex_);
      n->users = 1;                     // before anyone may close it
      (void)Install(n, std::move(fd));  // nothing to hand out yet
    }
    {
      std::lock_guard lock(mutex_);
      n->refs = 1;
      n->users = 1;
    }
    Publish(n, Scan(w, *n, true));
    return true;
  }

  // The parent's descriptor, closed to save descriptors, found again through "..". It must be
  // the same folder: if the tree was moved while we were inside it, stop rather than guess.
  [[nodiscard]] static int ReopenParent(int childFd, const Identity& parent, Fd& out) {
    Fd fd;
    if (int err = OpenDirAt(childFd, "..", fd)) return err;
    Identity id;
    if (int err = StatFd(fd.get(), id)) return err;
    if (id.dev != parent.dev || id.ino != parent.ino) return ESTALE;
    out = std::move(fd);
    return 0;
  }

  // A folder whose descriptor is closed, from the nearest folder above with one open, a name at
  // a time, each the folder that was there before. ENOENT: it is gone.
  [[nodiscard]] int Reach(Node* target, Fd& out) {
    std::vector<Node*> down;
    Node* base = nullptr;
    int fd = root_.files.get();
    {
      std::lock_guard lock(mutex_);
      for (Node* x = target; x; x = x->parent) {
        if (x->fd) {
          base = x;
          ++x->users;
          fd = x->fd.get();
          break;
        }
        down.push_back(x);
      }
    }
    Fd cur;
    int err = 0;
    if (down.empty()) {
      // Found again meanwhile by another thread: a descriptor of our own on it.
      const int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (dup < 0) err = errno;
      cur = Fd(dup);
    }
    for (auto it = down.rbegin(); it != down.rend() && err == 0; ++it) {
      Fd next;
      Identity id;
      err = OpenDirAt(fd, (*it)->name.c_str(), next);
      if (err == 0) err = StatFd(next.get(), id);
      if (err == 0 && (id.dev != (*it)->id.dev || id.ino != (*it)->id.ino)) err = ESTALE;
      if (err == 0) {
        cur = std::move(next);
        fd = cur.get();
      }
    }
    if (base) {
      std::lock_guard lock(mutex_);
      --base->users;
    }
    if (err == 0) out = std::move(cur);
    return err;
  }

  // `n` holds nothing more we can remove: removes it from its parent (unless something inside
  // stays). False when `n` was the item itself; else the thread now holds the parent.
  bool Complete(Worker& w, Node* n) {
    // Owns `n` from here: it is freed on every way out.
    std::unique_ptr<Node> done(n);  // cppcheck-suppress unreadVariable
    Node* const parent = n->parent;
    Fd own;
    {
      std::lock_guard lock(mutex_);
      if (n->fd) {
        own = Closed(n);
      }
    }
    int parentFd = root_.files.get();
    bool parentGone = false, usingParent = false;
    if (parent) {
      {
        std::lock_guard lock(mutex_);
        if (parent->fd) {
          ++parent->users;
          usingParent = true;
          parentFd = parent->fd.get();
        }
      }
      if (!usingParent) {
        Fd fd;
        int err = own ? ReopenParent(own.get(), parent->id, fd) : ENOENT;
        // ENOENT: this folder was removed under us; its parent is found from above.
        if (err == ENOENT) err = Reach(parent, fd);
        bool wake = false;
        {
          std::lock_guard lock(mutex_);
          if (err == 0) {
            if (!parent->fd) wake = Install(parent, std::move(fd));
            ++parent->users;
            usingParent = true;
            parentFd = parent->fd.get();
          }
        }
        if (wake) wake_.notify_all();
        if (err == ENOENT) {
          parentGone = true;  // and this folder with it
        } else if (err) {
          shared_.Fail(PathOf(parent, ""), err);
          n->failed = true;
        }
      }
    }
    own.reset();
    bool removed = false;
    if (!n->failed && !n->stopped) {
      int err = parentGone ? 0 : RemoveDirAt(parentFd, n->name.c_str());
      // Swapped for a link or a file while we were inside: that goes instead, unfollowed.
      if (err == ENOTDIR) err = UnlinkAt(parentFd, n->name.c_str());
      if (err == 0) {
        removed = true;
        if (observer_)
          Tell(w, *n->item, parent ? w.rel.substr(0, w.rel.size() - 1) : std::string());
      } else {
        shared_.Fail(PathOf(n, ""), err);
      }
    }
    if (observer_ && parent) w.rel.resize(w.rel.size() - n->name.size() - 1);
    if (!parent) {
      EndItem(w, *n->item, n->stopped ? End::kStopped : removed ? End::kRemoved : End::kKept);
      return false;
    }
    std::lock_guard lock(mutex_);
    if (!removed) {
      (n->stopped ? parent->stopped : parent->failed) = true;
      parent->skip.push_back(n->id.ino);
    }
    if (usingParent) --parent->users;
    return true;
  }

  // The item's folder is finished: ended here, or by the thread that began it.
  void EndItem(Worker& w, Item& item, End end) {
    if (observer_ && item.owner != &w) {
      {
        std::lock_guard lock(item.mutex);
        item.done = true;
        item.end = end;
      }
      item.changed.notify_all();
      return;
    }
    {
      std::lock_guard lock(item.mutex);
      item.end = end;
    }
    FinishTree(w, item);
  }

  void FinishTree(Worker& w, Item& item) {
    if (observer_) Drain(item);
    w.owns = nullptr;
    const std::string& name = item.entry.name;
    End end;
    {
      std::lock_guard lock(item.mutex);
      end = item.end;
    }
    if (end != End::kRemoved && item.walked != name) {
      // ENOENT: another copy emptying this trash has taken it over. Never over a name that is
      // taken again meanwhile: what holds it now stays, and this stays under our name.
      const int back = RenameAt(root_.files.get(), item.walked.c_str(), name.c_str());
      if (back != 0 && back != ENOENT) shared_.Fail(root_.path + "/files/" + item.walked, back);
    }
    FinishItem(root_, shared_, name, end);
    shared_.ItemDone(end);
  }

  Shared& shared_;
  TrashRoot& root_;
  EmptyObserver* const observer_;
  const uid_t me_;
  const size_t fdBudget_;
  const unsigned workers_;
  std::vector<std::thread> threads_;
  bool lazy_ = false;  // helpers start when there is something to share

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::unique_ptr<Item>> items_;
  size_t nextItem_ = 0;
  std::vector<Node*> queue_;   // folders with names for anyone to take
  std::vector<Node*> open_;    // folders holding a descriptor
  std::vector<Node*> listed_;  // folders with names
  size_t pending_ = 0;         // their names
  size_t held_ = 0;            // their number
  unsigned active_ = 0;        // threads at work (counted out while they look for more)
  unsigned idle_ = 0;          // threads waiting for work
  bool closed_ = false;        // nothing more will be added
  bool done_ = false;
};

// ---- The follower ----

// Finishes plain items (not folders) behind the thread that unlinks them from files/: tells the
// observer, removes each .trashinfo. It works in info/ while that thread works in files/, so
// neither waits on the other's folder lock, and on two cores a large trash empties in little
// more than the time the unlinks in files/ take. Items are counted when their file goes, so a
// stop takes effect at the next item; what was handed over is still finished before the batch
// ends. Without a thread of its own it finishes each item at once.
class InfoFollower {
 public:
  InfoFollower(TrashRoot& root, Shared& shared, size_t plainItems) : root_(root), shared_(shared) {
    if (plainItems < kFollowFrom) return;
    try {
      // Handing over never allocates: the queue holds at most one lag and one chunk.
      chunk_.reserve(kFollowChunk);
      queue_.reserve(kFollowLag + kFollowChunk);
      spare_.reserve(kFollowLag + kFollowChunk);
      thread_ = std::thread([this] { Run(); });
    } catch (const std::exception&) {
      // Finished inline.
    }
  }
  ~InfoFollower() { Close(); }

  // `name` stays valid until Close(); `end` is how its unlink in files/ went.
  void Add(const std::string& name, End end) {
    if (!thread_.joinable()) {
      Finish(name, end);
      return;
    }
    chunk_.push_back({&name, end});
    if (chunk_.size() == kFollowChunk) Hand();
  }

  // Far behind: the unlinking thread had better finish the next item itself. With an observer
  // that reads each .trashinfo, finishing an item costs more than unlinking it, and this shares
  // the work out so that neither thread idles.
  bool Behind() const {
    return thread_.joinable() && outstanding_.load(std::memory_order_relaxed) >= kFollowLag / 2;
  }

  // Waits until everything handed over is finished.
  void Close() {
    if (!thread_.joinable()) return;
    Hand();
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  struct Job {
    const std::string* name;
    End end;
  };

  void Finish(const std::string& name, End end) {
    if (shared_.observer) {
      shared_.observer->itemBegins(root_.path, name);
      if (end == End::kRemoved) shared_.observer->entryRemoved(root_.path, name, std::string());
    }
    FinishItem(root_, shared_, name, end);
  }

  void Hand() {
    if (chunk_.empty()) return;
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return outstanding_.load(std::memory_order_relaxed) < kFollowLag; });
    outstanding_.fetch_add(chunk_.size(), std::memory_order_relaxed);
    queue_.insert(queue_.end(), chunk_.begin(), chunk_.end());
    lock.unlock();
    chunk_.clear();
    wake_.notify_one();
  }

  void Run() {
    std::vector<Job>& jobs = spare_;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return;
        jobs.swap(queue_);
      }
      for (size_t i = 0; i < jobs.size(); ++i) {
        // Nothing may escape a thread: it would end the program in the middle of an empty.
        try {
          Finish(*jobs[i].name, jobs[i].end);
        } catch (...) {
          try {
            shared_.Fail(root_.path + "/info/" + *jobs[i].name + ".trashinfo", ENOMEM);
          } catch (...) {
          }
        }
        // Room is made a chunk at a time, so the unlinking thread goes on while this one works.
        if ((i + 1) % kFollowChunk == 0 || i + 1 == jobs.size()) {
          {
            std::lock_guard lock(mutex_);
            outstanding_.fetch_sub((i % kFollowChunk) + 1, std::memory_order_relaxed);
          }
          room_.notify_one();
        }
      }
      jobs.clear();
    }
  }

  TrashRoot& root_;
  Shared& shared_;
  std::vector<Job> chunk_;  // the unlinking thread's, not yet handed over
  std::mutex mutex_;
  std::condition_variable wake_, room_;
  std::vector<Job> queue_;
  std::vector<Job> spare_;              // the follower's, swapped with queue_
  std::atomic<size_t> outstanding_{0};  // handed over, not yet finished; changed under mutex_
  bool closed_ = false;
  std::thread thread_;
};

bool IsTrashInfo(const std::string& name) {
  static constexpr std::string_view kSuffix = ".trashinfo";
  return name.size() > kSuffix.size() &&
         std::string_view(name).substr(name.size() - kSuffix.size()) == kSuffix;
}

// One batch of the items of files/. Folders go to the pool, whose threads start on them at once.
// Plain entries are unlinked on this thread (unlinks in one folder serialise on its lock, so a
// second thread there only adds contention) and finished on the follower; this thread then joins
// the pool.
void RemoveBatch(TrashRoot& root, Shared& shared, std::vector<DirEntry>& items) {
  std::sort(items.begin(), items.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });
  size_t folders = 0;
  for (const DirEntry& e : items) folders += e.type == DT_DIR;
  TreePool pool(shared, root, folders ? WorkerCount(root.files.get()) : 1);
  for (const DirEntry& e : items)
    if (e.type == DT_DIR) pool.Add(e);
  // Several folders start at once; a single one waits for the plain items, as it always has.
  if (folders > 1) pool.Start(true);
  {
    // One that turns out to be a folder after all (no type in the listing, or swapped since)
    // goes to the pool.
    InfoFollower follower(root, shared, items.size() - folders);
    for (const DirEntry& e : items) {
      if (e.type == DT_DIR) continue;
      if (shared.Cancelled()) break;
      const int err = UnlinkAt(root.files.get(), e.name.c_str());
      if (err == EISDIR) {
        pool.Add(e);
        continue;
      }
      if (err) shared.Fail(root.path + "/files/" + e.name, err);
      const End end = err ? End::kKept : End::kRemoved;
      if (follower.Behind()) {
        // Finished here, as the follower would.
        if (shared.observer) {
          shared.observer->itemBegins(root.path, e.name);
          if (end == End::kRemoved) shared.observer->entryRemoved(root.path, e.name, std::string());
        }
        FinishItem(root, shared, e.name, end);
      } else {
        follower.Add(e.name, end);
      }
      shared.ItemDone(end);
    }
  }
  if (folders == 1) pool.Start(false);
  pool.Run();
}

// Every item of files/, read a batch at a time: enough entries for the inode order to pay, and
// memory bounded whatever the trash holds.
void RemoveItems(TrashRoot& root, Shared& shared) {
  trash_detail::DirStream stream(root.files.get());
  std::vector<DirEntry> items;
  while (!shared.Cancelled()) {
    if (int err = stream.Next(items, kItemBatch, shared.control.cancel)) {
      if (err != ECANCELED || !shared.Cancelled()) shared.Fail(root.path + "/files", err);
      return;
    }
    if (items.empty()) return;
    RemoveBatch(root, shared, items);
  }
}

// Orphaned .trashinfo files and the size cache. A .trashinfo written moments ago may belong to
// an item that another program is putting into the trash right now (info is written before the
// move): keep it.
void RemoveLeftovers(TrashRoot& root, Shared& shared, const timespec& started) {
  // Only with files/ readable (or truly absent) can an entry there be known to be missing.
  const bool canJudge = root.files || root.filesMissing;
  std::vector<DirEntry> infos;
  trash_detail::DirStream stream(root.info ? root.info.get() : -1);
  while (canJudge && root.info && stream.Next(infos, kItemBatch, shared.control.cancel) == 0 &&
         !infos.empty()) {
    for (const DirEntry& e : infos) {
      if (shared.Cancelled()) return;
      if (!IsTrashInfo(e.name)) continue;
      std::string item = e.name.substr(0, e.name.size() - 10);
      struct stat st;
      if (root.files && StatAt(root.files.get(), item.c_str(), st) == 0) continue;
      if (StatAt(root.info.get(), e.name.c_str(), st) != 0) continue;
      // A folder under a record's name is no record (and was reported with its item if it had
      // one): not ours to judge.
      if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
      if (st.st_mtim.tv_sec >= started.tv_sec - 2) continue;
      if (int err = UnlinkAt(root.info.get(), e.name.c_str()))
        shared.Fail(root.path + "/info/" + e.name, err);
    }
  }
  if (shared.Cancelled()) return;
  if (int err = UnlinkAt(root.trash.get(), "directorysizes"))
    shared.Fail(root.path + "/directorysizes", err);
}

// files/ or info/ of a trash: a real folder on the trash's own mount.
Fd OpenPart(TrashRoot& root, Shared& shared, const char* part, bool& missing) {
  Fd fd;
  int err = OpenDirAt(root.trash.get(), part, fd);
  missing = err == ENOENT;
  Identity id;
  if (err == 0) err = StatFd(fd.get(), id);
  if (err == 0 && !SameMount(id, root.id)) err = EXDEV;
  if (err) {
    if (err != ENOENT) shared.Fail(root.path + "/" + part, err);
    return Fd();
  }
  EnsureOwnerAccess(fd.get(), id, geteuid());
  return fd;
}

bool OpenTrashRoot(const std::string& dir, Shared& shared, TrashRoot& root) {
  root.path = dir;
  int err = OpenDirAt(AT_FDCWD, dir.c_str(), root.trash);
  if (err == 0) err = StatFd(root.trash.get(), root.id);
  // Checked when found, and again here: a volume's shared .Trash may have been swapped for a
  // link since, and what it leads to is nobody's trash of ours.
  if (err == 0 && root.id.uid != geteuid()) err = EPERM;
  if (err) {
    if (err != ENOENT) shared.Fail(dir, err);
    return false;
  }
  root.files = OpenPart(root, shared, "files", root.filesMissing);
  root.info = OpenPart(root, shared, "info", root.infoMissing);
  return true;
}

void EmptyOne(const std::string& dir, Shared& shared, const timespec& started) {
  TrashRoot root;
  if (!OpenTrashRoot(dir, shared, root)) return;
  // An item's record goes with it, or the item stays: with info/ there but out of reach (on
  // another file system, unreadable), nothing is removed that would leave its record behind.
  if (root.files && (root.info || root.infoMissing)) RemoveItems(root, shared);
  if (!shared.Cancelled()) RemoveLeftovers(root, shared, started);
}

}  // namespace

EmptyResult EmptyTrashDirectories(const std::vector<std::string>& trashDirs,
                                  const EmptyControl& control) {
  Shared shared(control);
  timespec started{};
  clock_gettime(CLOCK_REALTIME, &started);
  for (const std::string& dir : trashDirs) {
    if (shared.Cancelled()) break;
    EmptyOne(dir, shared, started);
  }
  shared.result.cancelled = shared.stopped.load();
  return std::move(shared.result);
}

}  // namespace brim
