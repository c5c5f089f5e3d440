/*
 * Records the user id for trash lookup; the search and both counts answer empty or zero without
 * reading the disk.
 */
#include "platform/trash.h"

#include <unistd.h>

namespace brim {

// TODO(trash): engine, mounts, counter.
TrashPaths TrashPaths::ForCurrentUser() {
  TrashPaths p;
  // The real user id; the deletion engine compares owners with the effective one.
  p.uid = getuid();
  return p;
}
std::vector<std::string> FindTrashDirectories(const TrashPaths&) { return {}; }
struct TrashCounter::State {};
TrashCounter::TrashCounter(std::string dir) : dir_(std::move(dir)) {}
int64_t TrashCounter::count() { return 0; }
int64_t CountTrashItems(const std::vector<std::string>&) { return 0; }
EmptyResult EmptyTrashDirectories(const std::vector<std::string>&, const EmptyControl&) {
  return {};
}

}  // namespace brim
