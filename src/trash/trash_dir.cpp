// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash/trash_dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

// Lists open directories straight from getdents64, up to 64 KiB of records per system call, on
// descriptors that stay the caller's to close. ForEach runs to the end in one call and serves the
// collecting, visiting and counting functions, while DirStream keeps its place in a half-used
// batch between calls. The reading position belongs to the descriptor, so a second pass needs a
// seek back to the start.
Q_LOGGING_CATEGORY(lcTrash, "brimvale.trash", QtWarningMsg)

namespace brim::trash_detail {
namespace {

constexpr size_t kBufSize = 64 * 1024;

// Matches the record layout getdents64 fills in: the name starts at byte 19 (8 + 8 + 2 + 1) and
// runs past the declared array to its terminating zero.
struct RawDirent {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

bool IsDots(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

// Calls fn(ino, type, name) for every entry; 0 or errno.
template <typename Fn>
int ForEach(int dirFd, bool rewind, const std::atomic<bool>* stop, Fn&& fn) {
  if (rewind && lseek(dirFd, 0, SEEK_SET) < 0) return errno;
  // On the heap, not in thread-local storage: every thread of the program (Qt's among them)
  // would carry and clear a static one from its start.
  const std::unique_ptr<char[]> owned(new (std::nothrow) char[kBufSize]);
  if (!owned) return ENOMEM;
  char* const buf = owned.get();
  for (;;) {
    if (stop && stop->load(std::memory_order_relaxed)) return ECANCELED;
    ssize_t n = getdents64(dirFd, buf, kBufSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t pos = 0; pos < n;) {
      auto* d = reinterpret_cast<RawDirent*>(buf + pos);
      // A zero length would leave pos where it is and loop on the same record for ever.
      if (d->reclen == 0) return EIO;
      pos += d->reclen;
      if (!IsDots(d->name)) fn(static_cast<ino_t>(d->ino), d->type, d->name);
    }
  }
}

}  // namespace

int ReadEntries(int dirFd, std::vector<DirEntry>& out, bool rewind, const std::atomic<bool>* stop) {
  out.clear();
  return ForEach(dirFd, rewind, stop, [&](ino_t ino, unsigned char type, const char* name) {
    out.push_back(DirEntry{ino, type, std::string(name)});
  });
}

int DirStream::Rewind() {
  if (lseek(fd_, 0, SEEK_SET) < 0) return errno;
  // Records still buffered come from the old position and would otherwise be handed out ahead of
  // the fresh ones.
  len_ = pos_ = 0;
  ended_ = false;
  return 0;
}

int DirStream::Next(std::vector<DirEntry>& out, size_t max, const std::atomic<bool>* stop) {
  out.clear();
  if (!buf_) {
    own_ = std::make_unique_for_overwrite<char[]>(kDirBufSize);
    buf_ = own_.get();
  }
  while (out.size() < max && !ended_) {
    if (pos_ == len_) {
      if (stop && stop->load(std::memory_order_relaxed)) return ECANCELED;
      ssize_t n = getdents64(fd_, buf_, kDirBufSize);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) {
        ended_ = true;
        break;
      }
      len_ = static_cast<size_t>(n);
      pos_ = 0;
    }
    // Stopping at max leaves the rest of the batch for the next call: with 5 buffered entries and
    // max 2, the calls give 2, 2, then 1 plus at most one from a refill.
    while (pos_ < len_ && out.size() < max) {
      RawDirent d;
      std::memcpy(&d, buf_ + pos_, offsetof(RawDirent, name));
      if (d.reclen == 0 || pos_ + d.reclen > len_) return EIO;
      const char* name = buf_ + pos_ + offsetof(RawDirent, name);
      pos_ += d.reclen;
      if (!IsDots(name))
        out.push_back(DirEntry{static_cast<ino_t>(d.ino), d.type, std::string(name)});
    }
  }
  return 0;
}

int VisitEntries(int dirFd, const std::function<void(ino_t, unsigned char, const char*)>& fn) {
  return ForEach(dirFd, false, nullptr, fn);
}

int64_t CountEntries(int dirFd) {
  int64_t n = 0;
  int err = ForEach(dirFd, false, nullptr, [&](ino_t, unsigned char, const char*) { ++n; });
  if (err != 0) {
    // The count so far is dropped, since a partial number would pass for a full one.
    errno = err;
    return -1;
  }
  return n;
}

}  // namespace brim::trash_detail
