// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recent_docs.h"

#include "base/stat_in_time.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

namespace brim {

// What GTK's Gtk.RecentManager.purge_items() leaves behind (no newline at the end).
const char kEmptyXbel[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    "></xbel>";

namespace {

// Lists that cannot be cleared. Shown by default: the user asked for the clear.
Q_LOGGING_CATEGORY(lcRecent, "brimvale.recent", QtWarningMsg)

// The list format of the desktops before XBEL (~/.recently-used): an empty root element.
const char kEmptyRecentFiles[] = "<?xml version=\"1.0\"?>\n<RecentFiles>\n</RecentFiles>\n";

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr size_t kMaxFailures = 20;
constexpr std::chrono::milliseconds kLinkLookLimit{250};  // a healthy mount answers in far less

struct ListKind {
  const char* name;
  QByteArray empty;
  std::string_view marker;  // what starts one document's entry in the list
};

const ListKind& XbelList() {
  static const ListKind kind{"recently-used.xbel", QByteArray(kEmptyXbel), "<bookmark "};
  return kind;
}

// Logged as listed: a folder an application made unwritable could fail on each of its entries
// every minute, and the rest are told as a number when the clear ends.
void Fail(RecentClearResult& result, const std::string& path, int error) {
  if (result.failures.size() == kMaxFailures) {
    ++result.moreFailures;
    return;
  }
  qCWarning(lcRecent).noquote() << "cannot clear" << QString::fromLocal8Bit(path) << "-"
                                << QString::fromLocal8Bit(std::strerror(error));
  result.failures.push_back({path, error});
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// An open folder: closed when it goes.
struct Dir {
  int fd = -1;
  std::string path;  // for reports only
  Dir() = default;
  Dir(int f, std::string p) : fd(f), path(std::move(p)) {}
  Dir(Dir&& o) noexcept : fd(std::exchange(o.fd, -1)), path(std::move(o.path)) {}
  Dir& operator=(Dir&&) = delete;
  ~Dir() {
    if (fd >= 0) ::close(fd);
  }
  explicit operator bool() const { return fd >= 0; }
  // A folder below this one, not entered when it is a link. Absent, a link or not a folder
  // gives nothing and no error; anything else is an error in *error.
  Dir Sub(const char* name, int* error = nullptr) const {
    const int f = ::openat(fd, name, kDirFlags);
    if (f < 0 && error)
      *error = (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) ? 0 : errno;
    return Dir(f, Join(path, name));
  }
};

// The time the sandboxed applications' folders may take of one clear, which runs on the UI
// thread: an application can fill its folder faster than the clear empties it, or leave
// hundreds of thousands of folders to walk. What is left when it is spent is reported and waits
// for the next clear.
class Budget {
 public:
  explicit Budget(std::chrono::milliseconds span) : end_(std::chrono::steady_clock::now() + span) {}
  // True once the time is spent; the first call to find it so reports `path` as not finished.
  bool Spent(RecentClearResult& result, const std::string& path) {
    if (!spent_ && std::chrono::steady_clock::now() < end_) return false;
    if (!spent_) Fail(result, path, ETIMEDOUT);
    spent_ = true;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point end_;
  bool spent_ = false;
};

constexpr std::chrono::milliseconds kSandboxBudget{1000};

enum class Rewrite { Absent, Unchanged, Written, Failed };

// Opens a list to read without touching its access time where the user owns it: the clear
// reads each list every minute. -1 with errno set.
int OpenToRead(int dirFd, const char* name, int flags) {
  const int fd = ::openat(dirFd, name, flags | O_RDONLY | O_NOATIME | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno != EPERM) return fd;
  return ::openat(dirFd, name, flags | O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // not the owner
}

// True when the list at `name`, whose stat (not following a link) is `st`, is already in its
// empty form: an owner-only plain file holding exactly that. Read each time rather than judged
// by its stat: a write through a shared mapping, or within a coarse clock's tick, leaves times
// and size as they were.
bool IsEmptyForm(int dirFd, const char* name, const struct stat& st, const ListKind& kind) {
  if (!S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600 || st.st_size != kind.empty.size())
    return false;
  const int fd = OpenToRead(dirFd, name, O_NOFOLLOW);
  if (fd < 0) return false;
  QByteArray now(kind.empty.size() + 1, '\0');
  const ssize_t got = ::read(fd, now.data(), size_t(now.size()));
  ::close(fd);
  return got == kind.empty.size() && QByteArrayView(now.constData(), got) == kind.empty;
}

// How many documents the list names: a count of the marker that starts each entry. Read through
// a link where the list is the user's own, never from anything but a plain file. Only the first
// kCountBytes are counted: a sandboxed application can leave a list of any size (a sparse file of
// a terabyte reads for minutes), and the clear replaces it whatever its size.
constexpr size_t kCountBytes = size_t(16) << 20;  // some 40,000 of GTK's entries
uint64_t CountEntries(int dirFd, const char* name, std::string_view marker, bool followLink) {
  const int fd = OpenToRead(dirFd, name, O_NOCTTY | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return 0;
  struct stat st;
  uint64_t n = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A marker may straddle two reads: the tail of one read is kept for the next.
    std::string buf;
    std::vector<char> chunk(1 << 16);
    for (size_t total = 0; total < kCountBytes;) {
      const ssize_t got = ::read(fd, chunk.data(), std::min(chunk.size(), kCountBytes - total));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += size_t(got);
      buf.append(chunk.data(), static_cast<size_t>(got));
      size_t at = 0;
      while ((at = buf.find(marker, at)) != std::string::npos) {
        ++n;
        at += marker.size();
      }
      const size_t keep = std::min(buf.size(), marker.size() - 1);
      buf.erase(0, buf.size() - keep);
    }
  }
  ::close(fd);
  return n;
}

// Writes `bytes` to a new owner-only file beside `name` and renames it over `name`, so the name
// itself is replaced: a symbolic link there is swapped for a plain file and its target is left
// as it was, which is what GLib's g_file_set_contents (GTK's own writes) does. By hand because
// QSaveFile writes through a link to its target, and both work on paths, where this works below
// a folder opened without following links.
// 0 or errno.
int ReplaceFileAt(int dirFd, const char* name, const QByteArray& bytes) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // Only needs to differ from names already there: O_EXCL makes it safe.
    uint64_t random =
        (uint64_t(::getpid()) << 32) ^ uint64_t(attempt) ^ uint64_t(std::time(nullptr));
    (void)::getrandom(&random, sizeof random, GRND_NONBLOCK);
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random));
    temp = std::string(name) + "." + suffix;
    fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
  for (qsizetype done = 0; !err && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      err = errno;
    else if (n == 0)
      err = EIO;
    else
      done += n;
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::renameat(dirFd, temp.c_str(), dirFd, name) != 0) err = errno;
  if (err) (void)::unlinkat(dirFd, temp.c_str(), 0);
  return err;
}

// Replaces an existing list with its empty form through a temporary file and a rename, so a
// program that watches the list never reads half a file. Already empty lists are left as they
// are: the schedule may run every minute and need not write the disk each time. A link is
// never written through. Where the list is the user's own (`followLink`), one that leads nowhere
// counts as no list; in an application's folder a link is not looked through at all (it may
// lead anywhere, a mount that never answers included) and is replaced as it is.
Rewrite RewriteEmptyAt(int dirFd, const char* name, const ListKind& kind, bool followLink,
                       uint64_t& entries, int& error) {
  error = 0;
  struct stat st;
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return error == ENOENT ? Rewrite::Absent : Rewrite::Failed;
  }
  if (S_ISLNK(st.st_mode)) {
    if (!followLink) {
      error = ReplaceFileAt(dirFd, name, kind.empty);
      return error ? Rewrite::Failed : Rewrite::Written;
    }
    // Where it leads may be a mount that never answers: looked at in time, and a list whose
    // target does not answer stays as it is, reported.
    struct stat target;
    error =
        StatInTime("/proc/self/fd/" + std::to_string(dirFd) + "/" + name, target, kLinkLookLimit);
    if (error) return error == ENOENT ? Rewrite::Absent : Rewrite::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    error = EISDIR;
    return Rewrite::Failed;
  } else if (IsEmptyForm(dirFd, name, st, kind)) {
    return Rewrite::Unchanged;
  }
  const uint64_t named = CountEntries(dirFd, name, kind.marker, followLink);
  // The list names the user's documents: readable by the owner only, whatever it was before.
  error = ReplaceFileAt(dirFd, name, kind.empty);
  if (error) return Rewrite::Failed;  // its entries are still there
  entries += named;
  return Rewrite::Written;
}

void ClearList(const Dir& dir, const ListKind& kind, bool followLink, RecentClearResult& result) {
  int error = 0;
  switch (RewriteEmptyAt(dir.fd, kind.name, kind, followLink, result.entriesCleared, error)) {
    case Rewrite::Written:
    case Rewrite::Unchanged:
      ++result.listsEmptied;
      break;
    case Rewrite::Failed:
      Fail(result, Join(dir.path, kind.name), error);
      break;
    case Rewrite::Absent:
      break;
  }
}

// KDE keeps one .desktop file per recent document. Only entries named *.desktop that are plain
// files or links go; a link is removed itself, never followed, and a RecentDocuments that is
// itself a link is not entered. A refusal that holds for the whole folder (no write to it, a
// read-only mount) ends it there, reported once.
void RemoveKdeEntries(const Dir& parent, RecentClearResult& result, Budget* budget) {
  int error = 0;
  Dir folder = parent.Sub("RecentDocuments", &error);
  if (!folder) {
    if (error) Fail(result, folder.path, error);
    return;
  }
  const int dirFd = ::dup(folder.fd);
  DIR* dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
  if (!dir) {
    Fail(result, folder.path, errno);
    if (dirFd >= 0) ::close(dirFd);
    return;
  }
  static constexpr char kSuffix[] = ".desktop";
  constexpr size_t kSuffixLen = sizeof(kSuffix) - 1;
  while (dirent* entry = ::readdir(dir)) {
    if (budget && budget->Spent(result, folder.path)) break;
    const size_t len = std::strlen(entry->d_name);
    if (len <= kSuffixLen ||
        std::memcmp(entry->d_name + len - kSuffixLen, kSuffix, kSuffixLen) != 0)
      continue;
    struct stat st;
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
      ++result.entriesRemoved;
      ++result.entriesCleared;
    } else if (errno == EACCES || errno == EROFS) {
      Fail(result, folder.path, errno);
      break;
    } else if (errno != ENOENT) {
      Fail(result, Join(folder.path, entry->d_name), errno);
    }
  }
  ::closedir(dir);
}

// A data folder as an application's XDG_DATA_HOME: GTK's list and KDE's entries.
void ClearDataFolder(const Dir& data, bool followLink, RecentClearResult& result, Budget* budget) {
  ClearList(data, XbelList(), followLink, result);
  RemoveKdeEntries(data, result, budget);
}

// The entries of a folder that may be folders of their own: links and files are passed over
// where the folder says what an entry is (DT_UNKNOWN on some file systems).
std::vector<std::pair<std::string, unsigned char>> Subfolders(const Dir& dir,
                                                              RecentClearResult& result,
                                                              Budget& budget) {
  std::vector<std::pair<std::string, unsigned char>> names;
  const int fd = ::dup(dir.fd);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    Fail(result, dir.path, errno);
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (dirent* e = ::readdir(d)) {
    if (budget.Spent(result, dir.path)) break;
    if (e->d_name[0] == '.') continue;  // ".", ".." and nothing an installer makes
    if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;
    names.emplace_back(e->d_name, e->d_type);
  }
  ::closedir(d);
  return names;
}

// Most applications' folders hold nothing to clear: no list or an empty one, and no
// RecentDocuments. Two stats and a read in the data folder tell that; anything else takes the
// long way. The
// folders on the way (`path`, below `dirFd`) are opened without following a link, as the long
// way does: a link there may lead to a mount that never answers.
bool NothingToClear(int dirFd, const std::string& path, RecentClearResult& result) {
  // One call for the whole way where the kernel has it (5.6 on), a folder at a time otherwise.
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  int fd = static_cast<int>(::syscall(SYS_openat2, dirFd, path.c_str(), &how, sizeof how));
  if (fd < 0 && errno == ENOSYS) {
    for (size_t at = 0; at < path.size();) {
      const size_t slash = std::min(path.find('/', at), path.size());
      const std::string part = path.substr(at, slash - at);
      const int next = ::openat(fd < 0 ? dirFd : fd, part.c_str(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int err = errno;
      if (fd >= 0) ::close(fd);
      fd = next;
      errno = err;
      if (fd < 0) break;
      at = slash + 1;
    }
  }
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;  // the long way's too
  const Dir data(fd, std::string());
  struct stat st;
  bool emptied = false;
  if (::fstatat(data.fd, "recently-used.xbel", &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!IsEmptyForm(data.fd, "recently-used.xbel", st, XbelList())) return false;
    emptied = true;
  } else if (errno != ENOENT) {
    return false;
  }
  if (::fstatat(data.fd, "RecentDocuments", &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
    return false;
  if (emptied) ++result.listsEmptied;
  return true;
}

// Sandboxed applications keep their lists in folders of their own, where the desktop's clear
// never looks. No link below the home is followed: an application can put one in its folder.
// A folder on the way that cannot be entered (an application can take the rights to its own)
// is reported, as its lists stay.
void ClearSandboxes(const Dir& home, RecentClearResult& result) {
  Budget budget(kSandboxBudget);
  // A folder below `dir`, or nothing, with what kept it closed reported.
  const auto enter = [&](const Dir& dir, const char* name) {
    int error = 0;
    Dir sub = dir ? dir.Sub(name, &error) : Dir();
    if (error) Fail(result, sub.path, error);
    return sub;
  };
  // Flatpak: ~/.var/app/<id>/data is the application's XDG_DATA_HOME.
  if (const Dir apps = enter(enter(home, ".var"), "app")) {
    for (const auto& [id, type] : Subfolders(apps, result, budget)) {
      if (budget.Spent(result, apps.path)) break;
      if (type == DT_DIR && NothingToClear(apps.fd, id + "/data", result)) continue;
      if (const Dir data = enter(enter(apps, id.c_str()), "data"))
        ClearDataFolder(data, /*followLink=*/false, result, &budget);
    }
  }
  // Snap: ~/snap/<name>/<revision>/.local/share, and the same under common/. "current" is a
  // link to one of the revisions and is passed over with every other link.
  if (const Dir snaps = enter(home, "snap")) {
    for (const auto& [name, nameType] : Subfolders(snaps, result, budget)) {
      const Dir snap = enter(snaps, name.c_str());
      if (!snap) continue;
      for (const auto& [revision, type] : Subfolders(snap, result, budget)) {
        if (budget.Spent(result, snap.path)) break;
        if (type == DT_DIR && NothingToClear(snap.fd, revision + "/.local/share", result)) continue;
        if (const Dir data = enter(enter(enter(snap, revision.c_str()), ".local"), "share"))
          ClearDataFolder(data, /*followLink=*/false, result, &budget);
      }
    }
  }
}

}  // namespace

RecentPlaces RecentPlaces::ForCurrentUser() {
  RecentPlaces places;
  places.home = QDir::homePath();
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  places.dataHome =
      QDir::isAbsolutePath(dataHome) ? dataHome : places.home + QStringLiteral("/.local/share");
  return places;
}

RecentClearResult ClearRecentFiles(const RecentPlaces& places) {
  RecentClearResult result;
  // The home and the data folder are the user's to place: a link to either is followed.
  const auto open = [&](const QString& path) {
    const std::string native = QFile::encodeName(path).toStdString();
    const int fd = path.isEmpty() ? -1 : ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && !path.isEmpty() && errno != ENOENT) Fail(result, native, errno);
    return Dir(fd, native);
  };
  if (const Dir data = open(places.dataHome))
    ClearDataFolder(data, /*followLink=*/true, result, /*budget=*/nullptr);
  if (const Dir home = open(places.home)) {
    // Older GTK releases kept the same XBEL list in the home folder.
    static const ListKind kOldXbel{".recently-used.xbel", QByteArray(kEmptyXbel), "<bookmark "};
    static const ListKind kRecentFiles{".recently-used", QByteArray(kEmptyRecentFiles),
                                       "<RecentItem>"};
    ClearList(home, kOldXbel, /*followLink=*/true, result);
    ClearList(home, kRecentFiles, /*followLink=*/true, result);
    if (places.sandboxes) ClearSandboxes(home, result);
  }
  if (result.moreFailures)
    qCWarning(lcRecent).noquote() << "cannot clear" << result.moreFailures << "more";
  return result;
}

}  // namespace brim
