// The deletion engine behind EmptyTrashDirectories.
//
// Hand-written on purpose: no well-kept C++ library removes a tree the way a trash needs it.
// std::filesystem::remove_all works on path strings (open to a folder being swapped for a link
// midway), recurses without bound, stops at the first error and has no notion of mount points.
// Here every step is relative to an open descriptor, links are removed and never followed, other
// mounts are never entered, the walk is iterative with a bounded number of open descriptors, and a
// failure is recorded and passed over.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/trash.h"
#include "platform/trash_dir.h"

namespace brim {
namespace {

using trash_detail::DirEntry;
using trash_detail::ReadEntries;

constexpr size_t kMaxFailures = 20;
// Open descriptors kept per walk; deeper ancestors are closed and found again through "..".
constexpr size_t kFdWindow = 32;
// Subfolder names waiting along the current path; beyond this, ancestors forget their lists
// and read their folder again on the way back, so memory stays near one folder's worth.
constexpr size_t kPendingCap = 65536;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t mountId = 0;
  bool hasMountId = false;
  uid_t uid = 0;
  mode_t mode = 0;
};

int Identify(int fd, Identity& id) {
  struct statx stx;
  if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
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

// What the whole operation shares between its threads.
struct Shared {
  const EmptyControl& control;
  std::mutex mutex;
  EmptyResult result;
  uint64_t done = 0;
  bool stopped = false;  // cancelled with work left

  explicit Shared(const EmptyControl& c) : control(c) {}

  bool Cancelled() {
    if (!control.cancel || !control.cancel->load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(mutex);
    stopped = true;
    return true;
  }
  void Fail(std::string path, int error) {
    std::lock_guard lock(mutex);
    if (result.failures.size() < kMaxFailures) result.failures.push_back({std::move(path), error});
  }
  void ItemDone(bool removed) {
    std::lock_guard lock(mutex);
    ++(removed ? result.itemsRemoved : result.itemsFailed);
    ++done;
    if (control.progress) control.progress(done);
  }
};

// One trash directory being emptied: its descriptors and the file system it lives on.
struct TrashRoot {
  std::string path;
  Identity id;
  int filesFd = -1;
  int infoFd = -1;
};

// Removes items (files, links, whole trees) inside one trash. One per thread.
class Remover {
 public:
  Remover(Shared& shared, const TrashRoot& root) : shared_(shared), root_(root), me_(geteuid()) {}
  ~Remover() { CloseAll(); }

  // Removes `name` in `dirFd` (an entry of files/). True when it is gone.
  bool RemoveItem(const std::string& name, unsigned char type) {
    item_ = &name;
    if (type != DT_DIR) {
      if (unlinkat(root_.filesFd, name.c_str(), 0) == 0 || errno == ENOENT) {
        Removed("");
        return true;
      }
      // EISDIR: it is (or has just become) a folder. Linux answers EISDIR for a folder.
      if (errno != EISDIR) {
        shared_.Fail(root_.path + "/files/" + name, errno);
        return false;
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
    int fd = -1;
    Identity id;
    std::string name;                // in the parent
    std::vector<Pending> subdirs;    // still to enter
    std::vector<ino_t> skip;         // entries that could not be removed
    bool listed = false;
    bool rescan = false;  // read before: start again from the top
    bool failed = false;
  };

  // Tells the observer, if any, that `leaf` in the current folder (or the item, for "") is gone.
  void Removed(const std::string& leaf) {
    EmptyObserver* observer = shared_.control.observer;
    if (!observer) return;
    std::string rel;
    if (!leaf.empty()) {
      for (size_t i = 1; i < stack_.size(); ++i) (rel += stack_[i].name) += '/';
      rel += leaf;
    }
    observer->entryRemoved(root_.path, *item_, rel);
  }

  std::string PathOf(const std::string& leaf) const {
    std::string p = root_.path + "/files";
    for (const Frame& f : stack_) p += "/" + f.name;
    return leaf.empty() ? p : p + "/" + leaf;
  }

  bool SameMount(const Identity& id) const {
    if (id.dev != root_.id.dev) return false;
    // Bind mounts keep the device number; the mount id tells them apart.
    return !(id.hasMountId && root_.id.hasMountId) || id.mountId == root_.id.mountId;
  }

  // Our own folder that we may not read or search: give ourselves u+rwx. The change is made
  // through an O_PATH descriptor, so it lands on the folder that was checked, never on a link.
  bool GrantAccess(int parentFd, const std::string& name) {
    int p = openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (p < 0) return false;
    Identity id;
    bool ok = Identify(p, id) == 0 && S_ISDIR(id.mode) && id.uid == me_ && SameMount(id);
    if (ok) {
      char procPath[64];
      std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", p);
      ok = chmod(procPath, (id.mode & 07777) | S_IRWXU) == 0;
    }
    close(p);
    return ok;
  }

  void ShedDescriptors() {
    for (size_t i = 0; i + 1 < stack_.size(); ++i)
      if (stack_[i].fd >= 0) {
        close(stack_[i].fd);
        stack_[i].fd = -1;
      }
  }

  // Opens a folder to empty it: never through a link, never into another mount.
  int OpenDir(int parentFd, const std::string& name, Frame& out) {
    int fd = openat(parentFd, name.c_str(), kDirFlags);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
      ShedDescriptors();
      fd = openat(parentFd, name.c_str(), kDirFlags);
    }
    if (fd < 0 && errno == EACCES && GrantAccess(parentFd, name))
      fd = openat(parentFd, name.c_str(), kDirFlags);
    if (fd < 0) return errno;
    if (int err = Identify(fd, out.id)) {
      close(fd);
      return err;
    }
    if (!SameMount(out.id)) {
      close(fd);
      return EXDEV;
    }
    // Emptying needs write and search permission on the folder itself.
    if (out.id.uid == me_ && (out.id.mode & S_IRWXU) != S_IRWXU)
      fchmod(fd, (out.id.mode & 07777) | S_IRWXU);
    out.fd = fd;
    out.name = name;
    return 0;
  }

  // Reads a folder, removes everything in it that is not a folder (in inode order, which keeps
  // the inode table walk sequential), and lists the subfolders still to enter.
  void Scan(Frame& f) {
    // Only a second reading can meet entries that failed before.
    const bool skipping = f.rescan && !f.skip.empty();
    if (skipping) std::sort(f.skip.begin(), f.skip.end());
    if (int err = ReadEntries(f.fd, entries_, /*rewind=*/f.rescan)) {
      f.listed = f.rescan = true;
      shared_.Fail(PathOf(""), err);
      f.failed = true;
      return;
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });
    for (DirEntry& e : entries_) {
      if (skipping && std::binary_search(f.skip.begin(), f.skip.end(), e.ino)) continue;
      if (e.type != DT_DIR) {
        if (unlinkat(f.fd, e.name.c_str(), 0) == 0 || errno == ENOENT) {
          Removed(e.name);
          continue;
        }
        if (errno != EISDIR) {
          shared_.Fail(PathOf(e.name), errno);
          f.failed = true;
          f.skip.push_back(e.ino);
          continue;
        }
      }
      f.subdirs.push_back({e.ino, std::move(e.name)});
    }
    entries_.clear();
    f.listed = f.rescan = true;
    // Entered from the back: keep ascending inode order.
    std::reverse(f.subdirs.begin(), f.subdirs.end());
    pending_ += f.subdirs.size();
    if (pending_ > kPendingCap) {
      for (size_t i = 0; i + 1 < stack_.size(); ++i) {
        pending_ -= stack_[i].subdirs.size();
        std::vector<Pending>().swap(stack_[i].subdirs);
        stack_[i].listed = false;
      }
    }
  }

  void CloseAll() {
    for (Frame& f : stack_)
      if (f.fd >= 0) close(f.fd);
    stack_.clear();
    pending_ = 0;
  }

  // Removes the folder `name` in files/ and everything below it, depth first, without recursion.
  bool RemoveTree(const std::string& name) {
    CloseAll();
    {
      Frame top;
      int err = OpenDir(root_.filesFd, name, top);
      if (err == ENOENT) {
        Removed("");
        return true;
      }
      if (err == ENOTDIR || err == ELOOP) {
        // Swapped for a file or a link since it was listed: remove that instead.
        if (unlinkat(root_.filesFd, name.c_str(), 0) == 0 || errno == ENOENT) {
          Removed("");
          return true;
        }
        err = errno;
      }
      if (err) {
        shared_.Fail(PathOf(name), err);
        return false;
      }
      stack_.push_back(std::move(top));
    }
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (!f.listed) Scan(f);
      if (!f.subdirs.empty()) {
        Pending next = std::move(f.subdirs.back());
        f.subdirs.pop_back();
        --pending_;
        Frame child;
        int err = OpenDir(f.fd, next.name, child);
        if (err == 0) {
          if (stack_.size() >= kFdWindow) {
            Frame& old = stack_[stack_.size() - kFdWindow];
            if (old.fd >= 0) {
              close(old.fd);
              old.fd = -1;
            }
          }
          stack_.push_back(std::move(child));
          continue;
        }
        if (err == ENOENT) continue;
        if (err == ENOTDIR || err == ELOOP) {
          if (unlinkat(f.fd, next.name.c_str(), 0) == 0 || errno == ENOENT) {
            Removed(next.name);
            continue;
          }
          err = errno;
        }
        shared_.Fail(PathOf(next.name), err);
        f.failed = true;
        f.skip.push_back(next.ino);
        continue;
      }

      // This folder is empty (or holds what could not be removed): leave it for its parent.
      Frame done = std::move(stack_.back());
      stack_.pop_back();
      int parentFd = root_.filesFd;
      if (!stack_.empty()) {
        Frame& parent = stack_.back();
        if (parent.fd < 0) {
          int fd = openat(done.fd, "..", kDirFlags);
          Identity id;
          if (fd < 0 || Identify(fd, id) != 0 || id.dev != parent.id.dev ||
              id.ino != parent.id.ino) {
            // The tree was moved while we were inside it: stop here rather than guess.
            int err = fd < 0 ? errno : ESTALE;
            if (fd >= 0) close(fd);
            stack_.push_back(std::move(done));
            shared_.Fail(PathOf(""), err);
            CloseAll();
            return false;
          }
          parent.fd = fd;
        }
        parentFd = parent.fd;
      }
      close(done.fd);
      bool removed = false;
      if (!done.failed) {
        removed = unlinkat(parentFd, done.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
        if (!removed) shared_.Fail(PathOf(done.name), errno);
        else Removed(stack_.empty() ? std::string() : done.name);
      }
      if (stack_.empty()) return removed;
      if (!removed) {
        stack_.back().failed = true;
        stack_.back().skip.push_back(done.id.ino);
      }
    }
    return false;
  }

  Shared& shared_;
  const TrashRoot& root_;
  const uid_t me_;
  const std::string* item_ = nullptr;
  std::vector<Frame> stack_;
  std::vector<DirEntry> entries_;
  size_t pending_ = 0;
};

bool IsTrashInfo(const std::string& name) {
  static constexpr std::string_view kSuffix = ".trashinfo";
  return name.size() > kSuffix.size() &&
         std::string_view(name).substr(name.size() - kSuffix.size()) == kSuffix;
}

void EmptyOne(const std::string& dir, Shared& shared, const timespec& started) {
  TrashRoot root;
  root.path = dir;
  int trashFd = open(dir.c_str(), kDirFlags);
  if (trashFd < 0) {
    if (errno != ENOENT) shared.Fail(dir, errno);
    return;
  }
  if (int err = Identify(trashFd, root.id)) {
    shared.Fail(dir, err);
    close(trashFd);
    return;
  }
  const uid_t me = geteuid();
  bool filesMissing = false;
  auto openPart = [&](const char* part, bool* missing) {
    int fd = openat(trashFd, part, kDirFlags);
    if (fd < 0) {
      if (errno != ENOENT) shared.Fail(dir + "/" + part, errno);
      if (missing) *missing = errno == ENOENT;
      return -1;
    }
    Identity id;
    if (Identify(fd, id) != 0 || id.dev != root.id.dev ||
        (id.hasMountId && root.id.hasMountId && id.mountId != root.id.mountId)) {
      shared.Fail(dir + "/" + part, EXDEV);
      close(fd);
      return -1;
    }
    if (id.uid == me && (id.mode & S_IRWXU) != S_IRWXU) fchmod(fd, (id.mode & 07777) | S_IRWXU);
    return fd;
  };
  root.filesFd = openPart("files", &filesMissing);
  root.infoFd = openPart("info", nullptr);

  std::vector<DirEntry> items;
  if (root.filesFd >= 0) {
    if (int err = ReadEntries(root.filesFd, items)) shared.Fail(dir + "/files", err);
  }
  std::sort(items.begin(), items.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.ino < b.ino; });

  // Per item: files/X first, then its info/X.trashinfo, so a survivor stays listed.
  auto finishItem = [&](const std::string& name, bool removed) {
    if (shared.control.observer) shared.control.observer->itemEnds(dir, name, removed);
    if (removed && root.infoFd >= 0) {
      std::string info = name + ".trashinfo";
      if (unlinkat(root.infoFd, info.c_str(), 0) != 0 && errno != ENOENT)
        shared.Fail(dir + "/info/" + info, errno);
    }
    shared.ItemDone(removed);
  };

  // Plain entries go on this thread: unlinks in one folder serialise on its lock, so a second
  // thread only adds contention there. Folders are spread over two threads, each in its own tree.
  std::vector<const DirEntry*> folders;
  for (const DirEntry& e : items)
    if (e.type == DT_DIR) folders.push_back(&e);
  std::atomic<size_t> nextFolder{0};
  auto folderWorker = [&] {
    Remover remover(shared, root);
    for (;;) {
      if (shared.Cancelled()) return;
      size_t i = nextFolder.fetch_add(1);
      if (i >= folders.size()) return;
      if (shared.control.observer) shared.control.observer->itemBegins(dir, folders[i]->name);
      finishItem(folders[i]->name, remover.RemoveItem(folders[i]->name, DT_DIR));
    }
  };
  std::thread helper;
  if (folders.size() > 1) {
    try {
      helper = std::thread(folderWorker);
    } catch (const std::system_error&) {
      // One thread will do.
    }
  }
  {
    Remover remover(shared, root);
    for (const DirEntry& e : items) {
      if (e.type == DT_DIR) continue;
      if (shared.Cancelled()) break;
      if (shared.control.observer) shared.control.observer->itemBegins(dir, e.name);
      finishItem(e.name, remover.RemoveItem(e.name, e.type));
    }
  }
  folderWorker();
  if (helper.joinable()) helper.join();

  if (!shared.Cancelled()) {
    // Orphaned .trashinfo files. One written moments ago may belong to an item that another
    // program is putting into the trash right now (info is written before the move): keep it.
    std::vector<DirEntry> infos;
    // Only with files/ readable (or truly absent) can an entry there be known to be missing.
    bool canJudge = root.filesFd >= 0 || filesMissing;
    if (canJudge && root.infoFd >= 0 && ReadEntries(root.infoFd, infos) == 0) {
      for (const DirEntry& e : infos) {
        if (!IsTrashInfo(e.name)) continue;
        std::string item = e.name.substr(0, e.name.size() - 10);
        struct stat st;
        if (root.filesFd >= 0 && fstatat(root.filesFd, item.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
          continue;
        if (fstatat(root.infoFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (st.st_mtim.tv_sec >= started.tv_sec - 2) continue;
        if (unlinkat(root.infoFd, e.name.c_str(), 0) != 0 && errno != ENOENT)
          shared.Fail(dir + "/info/" + e.name, errno);
      }
    }
    if (unlinkat(trashFd, "directorysizes", 0) != 0 && errno != ENOENT)
      shared.Fail(dir + "/directorysizes", errno);
  }

  if (root.filesFd >= 0) close(root.filesFd);
  if (root.infoFd >= 0) close(root.infoFd);
  close(trashFd);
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
  shared.result.cancelled = shared.stopped;
  return std::move(shared.result);
}

}  // namespace brim
