#pragma once
// Low-level directory reading shared by the trash counter and the deletion engine: one
// getdents64 loop over an open descriptor, no per-entry allocation beyond the names kept.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brim::trash_detail {

struct DirEntry {
  ino_t ino = 0;
  unsigned char type = 0;  // DT_* from the directory itself; DT_UNKNOWN on some file systems
  std::string name;
};

// All entries but . and .. of a freshly opened directory (or from its start with `rewind`).
// 0 or errno.
int ReadEntries(int dirFd, std::vector<DirEntry>& out, bool rewind = false);
// Number of entries but . and .. of a freshly opened directory, or -1 with errno set.
int64_t CountEntries(int dirFd);

}  // namespace brim::trash_detail
