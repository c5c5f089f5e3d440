// The deletion engine behind EmptyTrashDirectories.
//
// Hand-written on purpose: no well-kept C++ library removes a tree the way a trash needs it.
// std::filesystem::remove_all works on path strings (open to a folder being swapped for a link
// midway), recurses without bound, stops at the first error and has no notion of mount points.
// Here every step is relative to an open descriptor, links are removed and never followed, other
// mounts are never entered, the walk is iterative with a bounded number of open descriptors, and a
// failure is recorded and passed over. Another program emptying the same trash at the same time
// is expected: whatever vanishes under the walk counts as removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "base/unique_fd.h"
#include "trash/trash.h"
#include "trash/trash_dir.h"

namespace brim {
namespace {

using trash_detail::DirEntry;

constexpr size_t kMaxFailures = 20;
// Open descriptors kept per walk; deeper ancestors are closed and found again through "..".
constexpr size_t kFdWindow = 32;
// Subfolder names waiting along the current path; beyond this, ancestors forget their lists
// and read their folder again on the way back, so memory stays near one folder's worth.
constexpr size_t kPendingCap = 65536;
// Entries of one folder read and removed at a time (rm's fts reads 100,000): beyond a few
// thousand the inode order gains little, and memory stays a few MiB whatever the folder holds.
constexpr size_t kItemBatch = 65536;
// Entries removed between two looks at the cancel flag: a few microseconds of work.
constexpr unsigned kCancelStride = 64;
// Plain items of a batch worth a second thread that finishes them (see InfoFollower); below
// this, starting it costs more than it saves.
constexpr size_t kFollowFrom = 64;
// Items handed to that thread at a time, and how far it may fall behind. The slower of the two
// sets the pace either way; the lag only absorbs scheduling, and it is what is still to do when
// a stop comes (a few milliseconds here, more on a slow disk).
constexpr size_t kFollowChunk = 64;
constexpr size_t kFollowLag = 512;
// Fresh starts of one item's walk after another program removed the path under it.
constexpr int kMaxRestarts = 8;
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

int OpenDirAt(int dirFd, const char* name, Fd& out) {
  int fd = ::openat(dirFd, name, kDirFlags);
  if (fd < 0) return errno;
  out = Fd(fd);
  return 0;
}

// A handle on the folder itself that cannot read it: enough to check it and change its mode.
int OpenPathAt(int dirFd, const char* name, Fd& out) {
  int fd = ::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  out = Fd(fd);
  return 0;
}

int UnlinkAt(int dirFd, const char* name) {
  return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT ? 0 : errno;
}

int RemoveDirAt(int dirFd, const char* name) {
  return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

// Never replaces: a name that is taken stays with what holds it.
int RenameAt(int dirFd, const char* from, const char* to) {
  return ::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int StatFd(int fd, Identity& id) {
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

int StatAt(int dirFd, const char* name, struct stat& st) {
  return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int ChmodFd(int fd, mode_t mode) { return ::fchmod(fd, mode) == 0 ? 0 : errno; }

// fchmod refuses O_PATH descriptors; the /proc link reaches the same inode, never a link's target.
int ChmodPathFd(int pathFd, mode_t mode) {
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
void EnsureOwnerAccess(int fd, const Identity& id, uid_t me) {
  if (id.uid == me && (id.mode & S_IRWXU) != S_IRWXU) ChmodFd(fd, (id.mode & 07777) | S_IRWXU);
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

  explicit Shared(const EmptyControl& c) : control(c), observer(c.observer) {}

  bool Cancelled() {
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
};

// One trash directory being emptied: its descriptors and the file system it lives on.
struct TrashRoot {
  std::string path;
  Identity id;
  Fd trash;
  Fd files;
  Fd info;
  bool filesMissing = false;
};

// Removes items (files, links, whole trees) inside one trash. One per thread.
class Remover {
 public:
  Remover(Shared& shared, const TrashRoot& root) : shared_(shared), root_(root), me_(geteuid()) {}

  // Removes `name` (an entry of files/, of the type its listing gave).
  End RemoveItem(const std::string& name, unsigned char type) {
    item_ = &name;
    if (type != DT_DIR) {
      int err = UnlinkAt(root_.files.get(), name.c_str());
      if (err == 0) {
        Removed("");
        return End::kRemoved;
      }
      // EISDIR: it is (or has just become) a folder. Linux answers EISDIR for a folder.
      if (err != EISDIR) {
        shared_.Fail(PathOf(name), err);
        return End::kKept;
      }
    }
    return RemoveTree(name);
  }

 private:
  struct Pending {
    ino_t ino;
    std::string name;
  };
  struct Frame {
    Fd fd;
    Identity id;
    std::string name;              // in the parent
    std::vector<Pending> subdirs;  // still to enter
    std::vector<ino_t> skip;       // entries that could not be removed
    bool listed = false;
    bool rescan = false;  // read before: start again from the top
    bool failed = false;
  };
  // Where one step of a walk leaves it.
  enum class Step { kGoOn, kRemoved, kKept, kStopped, kLostPath };

  // For reports: the item under the name it is listed by, whatever name it is walked under.
  std::string PathOf(const std::string& leaf) const {
    std::string p = root_.path + "/files";
    if (stack_.empty()) return p + "/" + *item_;
    p += "/" + *item_;
    for (size_t i = 1; i < stack_.size(); ++i) p += "/" + stack_[i].name;
    return leaf.empty() ? p : p + "/" + leaf;
  }

  // `leaf` in the current folder, relative to the item (the first frame). Kept as the walk goes
  // down and up, so a deep tree costs no more per entry than its path's length.
  const std::string& RelativePath(const std::string& leaf) {
    relPath_.assign(relDir_);
    relPath_ += leaf;
    return relPath_;
  }

  void Push(Frame&& f) {
    if (!stack_.empty()) {
      relDir_ += f.name;
      relDir_ += '/';
    }
    stack_.push_back(std::move(f));
  }
  Frame Pop() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    if (!stack_.empty()) relDir_.resize(relDir_.size() - f.name.size() - 1);
    return f;
  }

  void Removed(const std::string& relativePath) {
    if (shared_.observer) shared_.observer->entryRemoved(root_.path, *item_, relativePath);
  }

  void Fail(Frame& f, ino_t ino, const std::string& name, int err) {
    shared_.Fail(PathOf(name), err);
    f.failed = true;
    f.skip.push_back(ino);
  }

  // Our own folder that we may not read or search: give ourselves u+rwx. The change is made
  // through an O_PATH descriptor, so it lands on the folder that was checked, never on a link.
  bool GrantAccess(int parentFd, const std::string& name) {
    Fd p;
    Identity id;
    if (OpenPathAt(parentFd, name.c_str(), p) != 0 || StatFd(p.get(), id) != 0) return false;
    if (!S_ISDIR(id.mode) || id.uid != me_ || !SameMount(id, root_.id)) return false;
    return ChmodPathFd(p.get(), (id.mode & 07777) | S_IRWXU) == 0;
  }

  void ShedDescriptors() {
    for (size_t i = 0; i + 1 < stack_.size(); ++i) stack_[i].fd.reset();
  }

  // Opens a folder to empty it: never through a link, never into another mount.
  int OpenDir(int parentFd, const std::string& name, Frame& out) {
    int err = OpenDirAt(parentFd, name.c_str(), out.fd);
    if (err == EMFILE || err == ENFILE) {
      ShedDescriptors();
      err = OpenDirAt(parentFd, name.c_str(), out.fd);
    }
    if (err == EACCES && GrantAccess(parentFd, name))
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

  // Reads a folder, removes everything in it that is not a folder (in inode order, which keeps
  // the inode table walk sequential), and lists the subfolders still to enter. False when
  // stopped.
  bool Scan(Frame& f) {
    // Only a second reading can meet entries that failed before.
    const bool skipping = f.rescan && !f.skip.empty();
    if (skipping) std::sort(f.skip.begin(), f.skip.end());
    trash_detail::DirStream stream(f.fd.get(), dirBuf_.get());
    int err = f.rescan ? stream.Rewind() : 0;
    f.listed = f.rescan = true;
    unsigned sinceCheck = 0;
    while (err == 0) {
      err = stream.Next(entries_, kItemBatch, shared_.control.cancel);
      if (err || entries_.empty()) break;
      std::sort(entries_.begin(), entries_.end(),
                [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });
      for (DirEntry& e : entries_) {
        if (++sinceCheck == kCancelStride) {
          sinceCheck = 0;
          if (shared_.Cancelled()) {
            entries_.clear();
            return false;
          }
        }
        if (skipping && std::binary_search(f.skip.begin(), f.skip.end(), e.ino)) continue;
        if (e.type != DT_DIR) {
          int uerr = UnlinkAt(f.fd.get(), e.name.c_str());
          if (uerr == 0) {
            if (shared_.observer) Removed(RelativePath(e.name));
            continue;
          }
          if (uerr != EISDIR) {
            Fail(f, e.ino, e.name, uerr);
            continue;
          }
        }
        f.subdirs.push_back({e.ino, std::move(e.name)});
      }
    }
    entries_.clear();
    if (err == ECANCELED) return !shared_.Cancelled();
    // ENOENT: the folder was removed under us, so nothing is left in it.
    if (err && err != ENOENT) {
      shared_.Fail(PathOf(""), err);
      f.failed = true;
    }
    // Entered from the back, in ascending inode order.
    std::sort(f.subdirs.begin(), f.subdirs.end(),
              [](const Pending& a, const Pending& b) { return a.ino > b.ino; });
    pending_ += f.subdirs.size();
    if (pending_ > kPendingCap) {
      for (size_t i = 0; i + 1 < stack_.size(); ++i) {
        pending_ -= stack_[i].subdirs.size();
        std::vector<Pending>().swap(stack_[i].subdirs);
        stack_[i].listed = false;
      }
    }
    return true;
  }

  // Goes down into the next subfolder of the current one, or removes what stands there instead.
  void EnterNext() {
    Frame& f = stack_.back();
    Pending next = std::move(f.subdirs.back());
    f.subdirs.pop_back();
    --pending_;
    Frame child;
    int err = OpenDir(f.fd.get(), next.name, child);
    if (err == 0) {
      if (stack_.size() >= kFdWindow) stack_[stack_.size() - kFdWindow].fd.reset();
      Push(std::move(child));  // `f` is not used past this point
      return;
    }
    if (err == ENOENT) return;  // removed by someone else since the listing
    if (err == ENOTDIR || err == ELOOP) {
      // Swapped for a file or a link since it was listed: remove that instead, unfollowed.
      err = UnlinkAt(f.fd.get(), next.name.c_str());
      if (err == 0) {
        if (shared_.observer) Removed(RelativePath(next.name));
        return;
      }
    }
    Fail(f, next.ino, next.name, err);
  }

  // The parent's descriptor, closed to save descriptors, found again through "..". It must be
  // the same folder: if the tree was moved while we were inside it, stop rather than guess.
  int ReopenParent(const Frame& child, Frame& parent) {
    Fd fd;
    int err = OpenDirAt(child.fd.get(), "..", fd);
    Identity id;
    if (err == 0) err = StatFd(fd.get(), id);
    if (err == 0 && (id.dev != parent.id.dev || id.ino != parent.id.ino)) err = ESTALE;
    if (err == 0) parent.fd = std::move(fd);
    return err;
  }

  // The current folder holds nothing more we can remove: remove it from its parent.
  Step Leave() {
    Frame done = Pop();
    if (stack_.empty()) {
      done.fd.reset();
      if (done.failed) return Step::kKept;
      if (int err = RemoveDirAt(root_.files.get(), done.name.c_str())) {
        shared_.Fail(PathOf(""), err);
        return Step::kKept;
      }
      Removed("");
      return Step::kRemoved;
    }
    Frame& parent = stack_.back();
    if (!parent.fd) {
      int err = ReopenParent(done, parent);
      // ENOENT: our folder was removed under us; its parent can only be found from the top.
      if (err == ENOENT) return Step::kLostPath;
      if (err) {
        Push(std::move(done));
        shared_.Fail(PathOf(""), err);
        return Step::kKept;
      }
    }
    done.fd.reset();
    if (!done.failed) {
      int err = RemoveDirAt(parent.fd.get(), done.name.c_str());
      if (err == 0) {
        if (shared_.observer) Removed(RelativePath(done.name));
        return Step::kGoOn;
      }
      shared_.Fail(PathOf(done.name), err);
    }
    parent.failed = true;
    parent.skip.push_back(done.id.ino);
    return Step::kGoOn;
  }

  // One depth-first pass over the folder `name` in files/, without recursion.
  Step Walk(const std::string& name) {
    Frame top;
    int err = OpenDir(root_.files.get(), name, top);
    if (err == ENOENT) return Step::kRemoved;
    if (err == ENOTDIR || err == ELOOP) {
      // Swapped for a file or a link since it was listed: remove that instead.
      err = UnlinkAt(root_.files.get(), name.c_str());
      if (err == 0) {
        Removed("");
        return Step::kRemoved;
      }
    }
    if (err) {
      shared_.Fail(PathOf(""), err);
      return Step::kKept;
    }
    Push(std::move(top));
    for (;;) {
      if (shared_.Cancelled()) return Step::kStopped;
      Frame& f = stack_.back();
      if (!f.listed && !Scan(f)) return Step::kStopped;
      if (!f.subdirs.empty()) {
        EnterNext();
        continue;
      }
      if (Step s = Leave(); s != Step::kGoOn) return s;
    }
  }

  // Removes the folder `name` in files/ and everything below it. The walk takes time and goes
  // by open descriptors: a folder restored (moved out of the trash) meanwhile would take the
  // walk with it to its restored place. So the folder is first renamed to a name of ours, where
  // a restore cannot find it, and given its name back if it is not wholly removed, so that it
  // stays listed.
  End RemoveTree(const std::string& name) {
    std::string walked = name;
    static std::atomic<unsigned> serial{0};
    const std::string staged =
        ".brimvale-emptying-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const int err = RenameAt(root_.files.get(), name.c_str(), staged.c_str());
    if (err == 0) {
      walked = staged;
    } else if (err == ENOENT) {
      return End::kRemoved;  // removed (or restored) by someone else since the listing
    }  // otherwise (a mount point, a file system without the call): walked where it is
    const End end = WalkItem(walked);
    if (end != End::kRemoved && walked != name) {
      // ENOENT: another copy emptying this trash has taken it over.
      const int back = RenameAt(root_.files.get(), walked.c_str(), name.c_str());
      if (back != 0 && back != ENOENT) shared_.Fail(root_.path + "/files/" + walked, back);
    }
    return end;
  }

  End WalkItem(const std::string& name) {
    for (int attempt = 1;; ++attempt) {
      Step s = Walk(name);
      stack_.clear();
      relDir_.clear();
      pending_ = 0;
      switch (s) {
        case Step::kRemoved:
          return End::kRemoved;
        case Step::kStopped:
          return End::kStopped;
        case Step::kLostPath:
          if (attempt < kMaxRestarts) continue;
          shared_.Fail(PathOf(""), ESTALE);
          return End::kKept;
        default:
          return End::kKept;
      }
    }
  }

  Shared& shared_;
  const TrashRoot& root_;
  const uid_t me_;
  const std::string* item_ = nullptr;
  std::vector<Frame> stack_;
  std::string relDir_;   // the names of stack_[1..] with a slash after each
  std::string relPath_;  // RelativePath's answer
  std::vector<DirEntry> entries_;
  std::unique_ptr<char[]> dirBuf_ =
      std::make_unique_for_overwrite<char[]>(trash_detail::DirStream::kDirBufSize);
  size_t pending_ = 0;
};

bool IsTrashInfo(const std::string& name) {
  static constexpr std::string_view kSuffix = ".trashinfo";
  return name.size() > kSuffix.size() &&
         std::string_view(name).substr(name.size() - kSuffix.size()) == kSuffix;
}

// files/ or info/ of a trash: a real folder on the trash's own mount.
Fd OpenPart(TrashRoot& root, Shared& shared, const char* part, bool* missing) {
  Fd fd;
  int err = OpenDirAt(root.trash.get(), part, fd);
  if (missing) *missing = err == ENOENT;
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
  root.files = OpenPart(root, shared, "files", &root.filesMissing);
  root.info = OpenPart(root, shared, "info", nullptr);
  return true;
}

// Ends one item: its .trashinfo goes only with the item itself, so a survivor stays listed.
void FinishItem(TrashRoot& root, Shared& shared, const std::string& name, End end) {
  if (end == End::kRemoved && root.info) {
    std::string info = name + ".trashinfo";
    if (int err = UnlinkAt(root.info.get(), info.c_str()))
      shared.Fail(root.path + "/info/" + info, err);
  }
  if (shared.observer) shared.observer->itemEnds(root.path, name, end == End::kRemoved);
}

End RemoveOne(Remover& remover, Shared& shared, TrashRoot& root, const DirEntry& e) {
  if (shared.observer) shared.observer->itemBegins(root.path, e.name);
  End end = remover.RemoveItem(e.name, e.type);
  FinishItem(root, shared, e.name, end);
  shared.ItemDone(end);
  return end;
}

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

// One batch of the items of files/. Plain entries are unlinked on this thread (unlinks in one
// folder serialise on its lock, so a second thread there only adds contention) and finished on
// the follower. Folders are spread over two threads, each in its own tree.
void RemoveBatch(TrashRoot& root, Shared& shared, std::vector<DirEntry>& items) {
  std::sort(items.begin(), items.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });

  std::vector<const DirEntry*> folders;
  for (const DirEntry& e : items)
    if (e.type == DT_DIR) folders.push_back(&e);
  std::atomic<size_t> nextFolder{0};
  auto folderWorker = [&] {
    Remover remover(shared, root);
    while (!shared.Cancelled()) {
      size_t i = nextFolder.fetch_add(1);
      if (i >= folders.size()) return;
      RemoveOne(remover, shared, root, *folders[i]);
    }
  };
  std::thread helper;
  if (folders.size() > 1) {
    try {
      helper = std::thread([&] {
        // Nothing may escape a thread: it would end the program in the middle of an empty.
        try {
          folderWorker();
        } catch (const std::exception& e) {
          qCInfo(lcTrash) << "folder worker stopped:" << e.what();
          shared.Fail(root.path + "/files", ENOMEM);
        } catch (...) {
          shared.Fail(root.path + "/files", EIO);
        }
      });
    } catch (const std::system_error&) {
      // One thread will do.
    }
  }
  // Whatever happens here, the helper is joined before `items` goes.
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{helper};
  {
    // Plain entries: one unlink each here, the rest on the follower. One that turns out to be a
    // folder after all (no type in the listing, or swapped since) goes the whole way here.
    Remover remover(shared, root);
    InfoFollower follower(root, shared, items.size() - folders.size());
    for (const DirEntry& e : items) {
      if (e.type == DT_DIR) continue;
      if (shared.Cancelled()) break;
      if (follower.Behind()) {
        RemoveOne(remover, shared, root, e);
        continue;
      }
      const int err = UnlinkAt(root.files.get(), e.name.c_str());
      if (err == EISDIR) {
        RemoveOne(remover, shared, root, e);
        continue;
      }
      if (err) shared.Fail(root.path + "/files/" + e.name, err);
      const End end = err ? End::kKept : End::kRemoved;
      follower.Add(e.name, end);
      shared.ItemDone(end);
    }
  }
  folderWorker();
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
  unsigned sinceCheck = 0;
  while (canJudge && root.info && stream.Next(infos, kItemBatch, shared.control.cancel) == 0 &&
         !infos.empty()) {
    for (const DirEntry& e : infos) {
      if (++sinceCheck == kCancelStride) {
        sinceCheck = 0;
        if (shared.Cancelled()) return;
      }
      if (!IsTrashInfo(e.name)) continue;
      std::string item = e.name.substr(0, e.name.size() - 10);
      struct stat st;
      if (root.files && StatAt(root.files.get(), item.c_str(), st) == 0) continue;
      if (StatAt(root.info.get(), e.name.c_str(), st) != 0) continue;
      if (st.st_mtim.tv_sec >= started.tv_sec - 2) continue;
      if (int err = UnlinkAt(root.info.get(), e.name.c_str()))
        shared.Fail(root.path + "/info/" + e.name, err);
    }
  }
  if (shared.Cancelled()) return;
  if (int err = UnlinkAt(root.trash.get(), "directorysizes"))
    shared.Fail(root.path + "/directorysizes", err);
}

void EmptyOne(const std::string& dir, Shared& shared, const timespec& started) {
  TrashRoot root;
  if (!OpenTrashRoot(dir, shared, root)) return;
  if (root.files) RemoveItems(root, shared);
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
