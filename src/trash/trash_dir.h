// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Low-level directory reading shared by the trash counter and the deletion engine: one
// getdents64 loop over an open descriptor, no per-entry allocation beyond the names kept.
#include <sys/types.h>

#include <QLoggingCategory>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the trash code deliberately drops (failures beyond the report's list, probe time-outs).
// Off by default: QT_LOGGING_RULES="brimvale.trash.info=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(lcTrash)

namespace brim::trash_detail {

struct DirEntry {
  ino_t ino = 0;
  unsigned char type = 0;  // DT_* from the directory itself; DT_UNKNOWN on some file systems
  std::string name;
};

// All entries but . and .. of a freshly opened directory (or from its start with `rewind`).
// 0 or errno; ECANCELED once `stop` is set (checked between batches of entries).
int ReadEntries(int dirFd, std::vector<DirEntry>& out, bool rewind = false,
                const std::atomic<bool>* stop = nullptr);
// Reads a directory a part at a time, so a folder of millions of entries never sits in memory
// whole. Entries removed after they were read do not come back, and the reading goes on where it
// stopped: the way a folder is emptied while it is being read.
class DirStream {
 public:
  // `buffer` (kDirBufSize bytes, outliving the stream) saves an allocation per folder; null
  // makes one.
  static constexpr size_t kDirBufSize = 64 * 1024;
  explicit DirStream(int dirFd, char* buffer = nullptr) : fd_(dirFd), buf_(buffer) {}
  // From the start of the folder again.
  int Rewind();
  // Replaces `out` with up to `max` further entries; none once the folder is read to its end.
  // 0 or errno; ECANCELED once `stop` is set (checked between system calls).
  int Next(std::vector<DirEntry>& out, size_t max, const std::atomic<bool>* stop = nullptr);
  bool ended() const { return ended_; }

 private:
  int fd_;
  char* buf_;
  std::unique_ptr<char[]> own_;
  size_t len_ = 0, pos_ = 0;
  bool ended_ = false;
};

// Calls fn(ino, type, name) for every entry but . and .. of a freshly opened directory, without
// keeping the names. 0 or errno.
int VisitEntries(int dirFd, const std::function<void(ino_t, unsigned char, const char*)>& fn);

// Number of entries but . and .. of a freshly opened directory, or -1 with errno set.
int64_t CountEntries(int dirFd);

}  // namespace brim::trash_detail
