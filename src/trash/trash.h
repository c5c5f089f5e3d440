// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The freedesktop.org Trash: where the user's trash directories are, how many items the home
// trash holds, and a deletion engine that empties trash directories safely.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brim {

struct TrashPaths {
  std::string homeTrash;                           // $XDG_DATA_HOME/Trash
  std::string mountInfo = "/proc/self/mountinfo";  // tests hand in their own table
  uid_t uid = 0;
  int probeTimeoutMs = 500;  // bound for network mounts that may hang

  static TrashPaths ForCurrentUser();
};

// The home trash as a real folder, or "" when there is none. A link there is the user's own (a
// trash kept on another disk) and is followed, as the desktop's own tools do, waiting at most
// `timeoutMs` for it as for a network mount; a volume's trash never is.
std::string HomeTrashDirectory(const std::string& homeTrash, int timeoutMs = 500);

// Every trash directory of the user (each holding files/ and info/): the home trash first, then
// the per-volume ones that pass the Trash specification's checks. Missing ones are left out.
std::vector<std::string> FindTrashDirectories(const TrashPaths& paths);

// Item count of one trash directory (entries of files/) for a poll of the user-interface
// thread: exact up to kCountLimit, and kCountLimit for a trash that holds more (only its first
// entries are read). Cached on the folder's change time, so a poll of an unchanged trash costs a
// stat. The stat, and the read after a change, run on a thread of its own, waited for at most
// `waitMs` (the trash may be a link to a mount that never answers); an answer not back by then
// leaves the last one (-1 when there is none yet) until it is. -1 when the trash cannot be read.
class TrashCounter {
 public:
  static constexpr int64_t kCountLimit = 1000;
  explicit TrashCounter(std::string trashDir, int waitMs = 8);
  int64_t count();

 private:
  std::string dir_;
  int waitMs_;
  struct State;
  std::shared_ptr<State> state_;
};

// Items across several trash directories, uncached (used once before a confirmation); -1 when
// one of them exists but cannot be read.
int64_t CountTrashItems(const std::vector<std::string>& trashDirs);

// A folder being emptied is renamed files/.brimvale-emptying-<pid>-<n>, which no trash viewer
// lists; a process that ends mid-walk (killed, a power cut) leaves it so. This gives each such
// leftover of a process that no longer runs its item's name back, when that is certain: it is
// the only leftover and exactly one .trashinfo has no item beside it. Otherwise, or when that
// name is taken again, it gets the same name without the leading dot, so it is listed at least.
// Never renames over anything (RENAME_NOREPLACE); where that is refused, it stays as it is.
// Returns how many it renamed.
int RestoreLeftovers(const std::string& trashDir);

struct EmptyFailure {
  std::string path;  // as bytes; may be any byte sequence
  int error = 0;     // errno
};

struct EmptyResult {
  uint64_t itemsRemoved = 0;
  uint64_t itemsFailed = 0;  // items that stay because something in them could not be removed
  bool cancelled = false;    // stopped with work left; a partly removed item counts in neither
  std::vector<EmptyFailure> failures;  // the first 20, with reasons
};

// Told what an empty removes, from the deleting threads: one item's calls come from one thread in
// order; relativePath is "" for the item itself. Calls for different items may overlap.
class EmptyObserver {
 public:
  virtual ~EmptyObserver() = default;
  virtual void itemBegins(const std::string& trashDir, const std::string& item) = 0;
  virtual void entryRemoved(const std::string& trashDir, const std::string& item,
                            const std::string& relativePath) = 0;
  virtual void itemEnds(const std::string& trashDir, const std::string& item,
                        bool whollyRemoved) = 0;
};

struct EmptyControl {
  // Checked inside the walk too: a stop ends the work within a fraction of a second, and an
  // item not wholly removed keeps its .trashinfo.
  std::atomic<bool>* cancel = nullptr;
  // Called from a deleting thread (two work on folders), one call at a time, count rising.
  std::function<void(uint64_t itemsDone)> progress;
  EmptyObserver* observer = nullptr;
};

// Empties each trash directory: per item files/X then info/X.trashinfo, then orphaned
// .trashinfo files and directorysizes. Never follows a link or crosses into another mount.
EmptyResult EmptyTrashDirectories(const std::vector<std::string>& trashDirs,
                                  const EmptyControl& control = {});

}  // namespace brim
