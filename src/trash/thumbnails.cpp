// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash/thumbnails.h"

#include "base/stat_in_time.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "trash/thumb_png.h"
#include "trash/trash_dir.h"

namespace brim {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr const char* kSizeFolders[] = {"normal", "large", "x-large", "xx-large"};
// Programs with failure markers under fail/; each folder stays open for the empty's length.
constexpr size_t kMaxFailFolders = 64;
// Folders kept open in all, sandboxed applications' caches included: well below the descriptor
// limit whatever is installed.
constexpr size_t kMaxFolders = 512;
// A .trashinfo is a few lines; anything longer is not one.
constexpr size_t kMaxTrashInfo = 64 * 1024;
// How long a look at a trashed file's old place may take: a local one takes microseconds.
constexpr int kLookTimeoutMs = 1000;

// The path characters GLib leaves as they are in a file URI (its UNSAFE_PATH set): the
// unreserved ones and ! $ & ' ( ) * + , / : = @.
bool KeptInUriSlow(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("-_.!~*'()/&=:@+$,", c) != nullptr && c != 0;
}

struct UriTable {
  bool kept[256];
  UriTable() {
    for (int c = 0; c < 256; ++c) kept[c] = KeptInUriSlow(static_cast<unsigned char>(c));
  }
};

bool KeptInUri(unsigned char c) {
  static const UriTable table;
  return table.kept[c];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// MD5 of a URI, the key of the in-memory name set.
struct Key {
  uint64_t hi = 0, lo = 0;
  bool operator<(const Key& o) const { return hi < o.hi || (hi == o.hi && lo < o.lo); }
};

Key Md5Key(std::string_view text) {
  // One hasher per thread: a fresh one allocates, and this runs for every removed entry.
  static thread_local QCryptographicHash h(QCryptographicHash::Md5);
  h.reset();
  h.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  const QByteArrayView d = h.resultView();
  Key k;
  for (int i = 0; i < 8; ++i) k.hi = (k.hi << 8) | static_cast<unsigned char>(d[i]);
  for (int i = 8; i < 16; ++i) k.lo = (k.lo << 8) | static_cast<unsigned char>(d[i]);
  return k;
}

// "<32 lowercase hex>.png", the only names the cache's writers use.
bool ParseThumbnailName(std::string_view name, Key& k) {
  if (name.size() != 36 || name.substr(32) != ".png") return false;
  k = {};
  for (size_t i = 0; i < 32; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    uint64_t& half = i < 16 ? k.hi : k.lo;
    half = (half << 4) | static_cast<uint64_t>(HexValue(c));
  }
  return true;
}

std::string NameOf(const Key& k) {
  static const char kHex[] = "0123456789abcdef";
  std::string s(32, '0');
  for (int i = 0; i < 16; ++i) {
    s[15 - i] = kHex[(k.hi >> (4 * i)) & 15];
    s[31 - i] = kHex[(k.lo >> (4 * i)) & 15];
  }
  return s + ".png";
}

// Two file URIs for one path, however each writer escaped it.
bool SameUri(const std::string& a, const std::string& b) {
  if (a == b) return true;
  constexpr std::string_view kScheme = "file://";
  if (a.compare(0, kScheme.size(), kScheme) != 0 || b.compare(0, kScheme.size(), kScheme) != 0)
    return false;
  auto da = PercentDecode(std::string_view(a).substr(kScheme.size()));
  auto db = PercentDecode(std::string_view(b).substr(kScheme.size()));
  return da && db && *da == *db;
}

std::string Join(const std::string& base, std::string_view rel) {
  std::string p = base;
  if (p.empty() || p.back() != '/') p += '/';
  p += rel;
  return p;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The Path value of the [Trash Info] group, as written (still escaped).
std::optional<std::string> TrashInfoPath(std::string_view text) {
  bool inGroup = false;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      inGroup = line == "[Trash Info]";
      continue;
    }
    if (!inGroup) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (key != "Path") continue;
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

namespace {

// FileUri into a buffer that is kept from one entry to the next.
void AssignFileUri(std::string& uri, std::string_view absolutePath) {
  static const char kHex[] = "0123456789ABCDEF";
  uri.assign("file://");
  if (absolutePath.empty() || absolutePath.front() != '/') uri += '/';
  uri.reserve(uri.size() + absolutePath.size() * 3);
  for (unsigned char c : absolutePath) {
    if (KeptInUri(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
}

// Most paths have nothing to drop: "/" then components that are neither empty, "." nor "..".
bool AlreadyCanonical(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  if (path.size() == 1) return true;
  for (size_t i = 1; i <= path.size();) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(i, end - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = end + 1;
  }
  return true;
}

}  // namespace

std::string FileUri(std::string_view absolutePath) {
  std::string uri;
  AssignFileUri(uri, absolutePath);
  return uri;
}

std::string CanonicalPath(std::string_view path) {
  if (AlreadyCanonical(path)) return std::string(path);
  // As GLib: exactly two leading slashes mean something of their own and stay; more are one.
  const size_t leading = path.find_first_not_of('/');
  std::string out = (leading == 2) ? "//" : "/";
  std::vector<size_t> starts;  // where each kept component begins in `out`
  size_t i = leading == std::string_view::npos ? path.size() : leading;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      if (!starts.empty()) {
        out.resize(starts.back());
        starts.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      starts.push_back(out.size());
      out += part;
      out += '/';
    }
    i = end + 1;
  }
  if (out.size() > 1 && !starts.empty()) out.pop_back();
  return out;
}

std::string ThumbnailName(std::string_view uri) { return NameOf(Md5Key(uri)); }

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string ThumbnailCacheDir() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/thumbnails";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
      h = pw->pw_dir;
  return h.empty() ? std::string() : h + "/.cache/thumbnails";
}

// ---------------------------------------------------------------------------------------------

struct ThumbnailPurge::Impl {
  struct Match {
    uint32_t folder;
    Key key;
    std::string uri;
  };
  // One deleting thread's item: calls for it all come from that thread.
  struct Trash;
  struct Item {
    bool active = false;
    const Trash* trash = nullptr;  // of the last item: most empties have one trash
    std::string trashDir, name;
    std::string original, inTrash;  // canonical locations; original empty when unknown
    std::vector<Match> matches;
    std::string path, uri, infoName;  // scratch, kept to save allocations
    std::vector<char> info;
  };
  struct Trash {
    std::string dir;
    std::string base;      // what relative Paths are relative to
    std::string filesDir;  // canonical <dir>/files
    int infoFd = -1;
    // Cleared once O_NOATIME is refused (a .trashinfo of another owner).
    mutable std::atomic<bool> noAtime{true};
  };

  std::string homeTrash;
  std::vector<int> folders;                     // size and fail folders, by index
  std::vector<std::pair<Key, uint32_t>> names;  // sorted: thumbnail and the folder holding it
  std::atomic<uint64_t> deleted{0};
  std::atomic<bool> looksHang{false};  // a look at a file's place got no answer in time
  const uint64_t serial = NextSerial();

  std::mutex mutex;  // guards trashes and items
  std::vector<std::unique_ptr<Trash>> trashes;
  std::unordered_map<std::thread::id, std::unique_ptr<Item>> items;

  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
  }

  ~Impl() {
    for (int fd : folders) close(fd);
    for (auto& t : trashes)
      if (t->infoFd >= 0) close(t->infoFd);
  }

  void AddCache(int cacheFd);
  void AddSandboxCaches(const std::string& home);

  // Reads one folder's thumbnail names; keeps it open when it has any.
  void AddFolder(int parentFd, const char* name) {
    if (folders.size() >= kMaxFolders) return;
    int fd = openat(parentFd, name, kDirFlags);
    if (fd < 0) return;
    const size_t before = names.size();
    const auto index = static_cast<uint32_t>(folders.size());
    // Names are parsed as they are read: a cache holds thousands, and none needs keeping.
    const int err = trash_detail::VisitEntries(fd, [&](ino_t, unsigned char type, const char* n) {
      Key k;
      if ((type == DT_REG || type == DT_UNKNOWN) && ParseThumbnailName(n, k))
        names.emplace_back(k, index);
    });
    if (err) names.resize(before);
    if (names.size() > before)
      folders.push_back(fd);
    else
      close(fd);
  }

  Item& ThisThreadsItem() {
    struct Cached {
      uint64_t serial = 0;
      Item* item = nullptr;
    };
    static thread_local Cached cached;
    if (cached.serial != serial) {
      std::lock_guard lock(mutex);
      auto& slot = items[std::this_thread::get_id()];
      if (!slot) slot = std::make_unique<Item>();
      cached = {serial, slot.get()};
    }
    return *cached.item;
  }

  Trash& TrashFor(const std::string& dir) {
    std::lock_guard lock(mutex);
    for (const auto& t : trashes)
      if (t->dir == dir) return *t;
    auto t = std::make_unique<Trash>();
    t->dir = dir;
    const std::string canon = CanonicalPath(dir);
    const std::string name = BaseName(canon), parent = Parent(canon);
    // Relative Paths start from the folder holding the trash: $XDG_DATA_HOME for the home
    // trash, the volume's top for $topdir/.Trash-$uid; and from the top for $topdir/.Trash/$uid.
    const bool home = !homeTrash.empty() && canon == CanonicalPath(homeTrash);
    const bool sharedVolumeTrash = !home && AllDigits(name) && BaseName(parent) == ".Trash";
    t->base = sharedVolumeTrash ? Parent(parent) : parent;
    t->filesDir = CanonicalPath(canon + "/files");
    int trashFd = open(dir.c_str(), kDirFlags);
    if (trashFd >= 0) {
      t->infoFd = openat(trashFd, "info", kDirFlags);
      close(trashFd);
    }
    trashes.push_back(std::move(t));
    return *trashes.back();
  }

  // Where the item was before it was trashed, from its .trashinfo; empty when unknown.
  // This runs once per item on the deletion's path: one open, one bounded read, one close. Not a
  // link (O_NOFOLLOW); a folder fails the read, a FIFO answers at once (O_NONBLOCK), and no user
  // can make a device node that would answer any other way.
  // Without O_NOATIME the first read of a fresh file writes its inode back (relatime), a
  // journal transaction per item for a file about to be deleted.
  std::string OriginalLocation(const Trash& t, const std::string& item, Item& it) {
    if (t.infoFd < 0) return {};
    std::string& infoName = it.infoName;
    infoName.assign(item);
    infoName += ".trashinfo";
    int fd = -1;
    if (t.noAtime.load(std::memory_order_relaxed)) {
      fd = openat(t.infoFd, infoName.c_str(), kFileFlags | O_NOATIME);
      if (fd < 0 && errno == EPERM) t.noAtime.store(false, std::memory_order_relaxed);
    }
    if (fd < 0) fd = openat(t.infoFd, infoName.c_str(), kFileFlags);
    if (fd < 0) return {};
    std::vector<char>& buf = it.info;
    buf.resize(kMaxTrashInfo);
    ssize_t n;
    while ((n = read(fd, buf.data(), buf.size())) < 0 && errno == EINTR) {
    }
    close(fd);
    const std::optional<std::string> raw =
        TrashInfoPath(std::string_view(buf.data(), n > 0 ? static_cast<size_t>(n) : 0));
    if (!raw || raw->empty()) return {};
    const std::optional<std::string> path = PercentDecode(*raw);
    if (!path || path->empty()) return {};
    if ((*path)[0] == '/') return CanonicalPath(*path);
    return CanonicalPath(Join(t.base, *path));
  }

  void Look(Item& it, const std::string& base, const std::string& rel) {
    // No program can have opened a longer path to make a thumbnail of it.
    if (base.empty() || base.size() + 1 + rel.size() >= PATH_MAX) return;
    it.path.assign(base);
    if (!rel.empty()) {
      if (it.path.back() != '/') it.path += '/';
      it.path += rel;
    }
    AssignFileUri(it.uri, it.path);
    const Key k = Md5Key(it.uri);
    auto range = std::equal_range(names.begin(), names.end(), std::make_pair(k, uint32_t(0)),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto i = range.first; i != range.second; ++i) it.matches.push_back({i->second, k, it.uri});
  }

  // Deletes one matching thumbnail unless it belongs to another file: its Thumb::URI names
  // another one, or its Thumb::MTime (and Thumb::Size, where recorded) describe the file that is
  // at that place now (made anew after the trashed one left).
  void Delete(const Match& m) {
    const int dirFd = folders[m.folder];
    const std::string name = NameOf(m.key);
    int fd = openat(dirFd, name.c_str(), kFileFlags);
    if (fd < 0) return;
    struct stat st;
    ThumbText text;
    ThumbTextTag tag = ThumbTextTag::Unreadable;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) tag = ReadThumbText(fd, st.st_size, text);
    close(fd);
    if (tag != ThumbTextTag::Read) return;
    if (text.uri && !SameUri(*text.uri, m.uri)) return;
    if (text.mtime && DescribesLiveFile(m.uri, *text.mtime, text.size)) return;
    if (unlinkat(dirFd, name.c_str(), 0) == 0) deleted.fetch_add(1, std::memory_order_relaxed);
  }

  bool DescribesLiveFile(const std::string& uri, int64_t mtime, std::optional<int64_t> size) {
    constexpr std::string_view kScheme = "file://";
    if (uri.compare(0, kScheme.size(), kScheme) != 0) return false;
    const std::optional<std::string> path =
        PercentDecode(std::string_view(uri).substr(kScheme.size()));
    struct stat st;
    if (!path || !StatInTime(*path, st)) return false;
    return st.st_mtim.tv_sec == mtime && (!size || st.st_size == *size);
  }

  // The place a trashed file came from may be on a network mount whose server is gone: the stat
  // runs on a thread of its own and is given up after a while, and once one is, every later one
  // of this purge is too (one blocked thread in all). What is not known is taken as no file.
  // Followed if a link, as thumbnailers read the file's times through it.
  bool StatInTime(const std::string& path, struct stat& st) {
    if (looksHang.load(std::memory_order_relaxed)) return false;
    const int err = brim::StatInTime(path, st, std::chrono::milliseconds(kLookTimeoutMs));
    if (err == ETIMEDOUT || err == EAGAIN) looksHang.store(true, std::memory_order_relaxed);
    return err == 0;
  }
};

void ThumbnailPurge::Impl::AddCache(int cacheFd) {
  for (const char* size : kSizeFolders) AddFolder(cacheFd, size);
  int failFd = openat(cacheFd, "fail", kDirFlags);
  if (failFd >= 0) {
    // Only the names taken are kept: an application's own cache may hold any number.
    std::vector<std::string> programs;
    (void)trash_detail::VisitEntries(failFd, [&](ino_t, unsigned char type, const char* name) {
      if (programs.size() < kMaxFailFolders && (type == DT_DIR || type == DT_UNKNOWN))
        programs.emplace_back(name);
    });
    for (const std::string& p : programs) AddFolder(failFd, p.c_str());
    close(failFd);
  }
}

// A sandboxed application's XDG_CACHE_HOME is ~/.var/app/<id>/cache. Nothing below the home is
// followed if it is a link: the application can put one in its own folder.
void ThumbnailPurge::Impl::AddSandboxCaches(const std::string& home) {
  const int homeFd = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (homeFd < 0) return;
  const int varFd = openat(homeFd, ".var", kDirFlags);
  close(homeFd);
  const int appsFd = varFd >= 0 ? openat(varFd, "app", kDirFlags) : -1;
  if (varFd >= 0) close(varFd);
  if (appsFd < 0) return;
  std::vector<trash_detail::DirEntry> apps;
  if (trash_detail::ReadEntries(appsFd, apps) == 0) {
    for (const auto& app : apps) {
      if (folders.size() >= kMaxFolders) break;
      if ((app.type != DT_DIR && app.type != DT_UNKNOWN) || app.name[0] == '.') continue;
      const int appFd = openat(appsFd, app.name.c_str(), kDirFlags);
      const int cache = appFd >= 0 ? openat(appFd, "cache", kDirFlags) : -1;
      const int thumbs = cache >= 0 ? openat(cache, "thumbnails", kDirFlags) : -1;
      if (thumbs >= 0) AddCache(thumbs);
      for (int fd : {thumbs, cache, appFd})
        if (fd >= 0) close(fd);
    }
  }
  close(appsFd);
}

std::unique_ptr<ThumbnailPurge> ThumbnailPurge::Open(const std::string& cacheDir,
                                                     const std::string& homeTrash,
                                                     const std::string& sandboxHome) {
  auto impl = std::make_unique<Impl>();
  impl->homeTrash = homeTrash;
  if (!cacheDir.empty()) {
    const int cacheFd = open(cacheDir.c_str(), kDirFlags);
    if (cacheFd >= 0) {
      impl->AddCache(cacheFd);
      close(cacheFd);
    }
  }
  if (!sandboxHome.empty()) impl->AddSandboxCaches(sandboxHome);
  if (impl->names.empty()) return nullptr;
  std::sort(impl->names.begin(), impl->names.end());
  return std::unique_ptr<ThumbnailPurge>(new ThumbnailPurge(std::move(impl)));
}

ThumbnailPurge::ThumbnailPurge(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ThumbnailPurge::~ThumbnailPurge() = default;

// The purge never stops an empty: should memory run out, it forgets the item, whose thumbnails
// then stay.
void ThumbnailPurge::itemBegins(const std::string& trashDir, const std::string& item) {
  Impl::Item* it = nullptr;
  try {
    it = &impl_->ThisThreadsItem();
    it->active = false;
    if (!it->trash || it->trash->dir != trashDir) it->trash = &impl_->TrashFor(trashDir);
    const Impl::Trash& t = *it->trash;
    it->trashDir = trashDir;
    it->name = item;
    it->matches.clear();
    // Read now: the engine removes the .trashinfo once the item is gone.
    it->original = impl_->OriginalLocation(t, item, *it);
    // An entry of files/ is one plain name; anything else goes the long way.
    if (!item.empty() && item != "." && item != ".." && item.find('/') == std::string::npos) {
      it->inTrash.assign(t.filesDir);
      if (it->inTrash.back() != '/') it->inTrash += '/';
      it->inTrash += item;
    } else {
      it->inTrash = CanonicalPath(trashDir + "/files/" + item);
    }
    it->active = true;
  } catch (...) {
    if (it) it->active = false;
  }
}

void ThumbnailPurge::entryRemoved(const std::string& trashDir, const std::string& item,
                                  const std::string& relativePath) {
  Impl::Item* it = nullptr;
  try {
    it = &impl_->ThisThreadsItem();
    if (!it->active || it->name != item || it->trashDir != trashDir) return;
    impl_->Look(*it, it->original, relativePath);
    impl_->Look(*it, it->inTrash, relativePath);
  } catch (...) {
    if (it) it->active = false;
  }
}

void ThumbnailPurge::itemEnds(const std::string& trashDir, const std::string& item,
                              bool whollyRemoved) {
  Impl::Item* it = nullptr;
  try {
    it = &impl_->ThisThreadsItem();
    if (!it->active || it->name != item || it->trashDir != trashDir) return;
    // What is left of a partly removed item still shows in the trash: its pictures stay with it.
    if (whollyRemoved)
      for (const Impl::Match& m : it->matches) impl_->Delete(m);
  } catch (...) {
  }
  if (it) {
    it->active = false;
    it->matches.clear();
  }
}

uint64_t ThumbnailPurge::thumbnailsDeleted() const {
  return impl_->deleted.load(std::memory_order_relaxed);
}

}  // namespace brim
