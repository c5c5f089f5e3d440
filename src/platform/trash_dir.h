#pragma once
// Low-level directory reading shared by the trash counter and the deletion engine: one
// getdents64 loop over an open descriptor, no per-entry allocation beyond the names kept.
#include <sys/types.h>

#include <QLoggingCategory>

#include <atomic>
#include <cstdint>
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
// Number of entries but . and .. of a freshly opened directory, or -1 with errno set.
int64_t CountEntries(int dirFd);

}  // namespace brim::trash_detail
