// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/stat_in_time.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace brim {

namespace {

// Looks given up on whose threads are still blocked. Past a few, no more are started: a mount
// that never answers, asked every minute, would otherwise keep a thread for each time.
std::atomic<int> blocked{0};
constexpr int kMaxBlocked = 4;

}  // namespace

int StatInTime(const std::string& path, struct stat& st, std::chrono::milliseconds limit) {
  struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int error = 0;
    struct stat st {};
  };
  if (blocked.load() >= kMaxBlocked) return ETIMEDOUT;
  auto p = std::make_shared<Pending>();
  try {
    std::thread([p, path] {
      struct stat got {};
      const int error = ::stat(path.c_str(), &got) == 0 ? 0 : errno;
      std::lock_guard lock(p->mutex);
      p->error = error;
      p->st = got;
      p->finished = true;
      if (p->abandoned) --blocked;
      p->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return EAGAIN;  // no thread to look on
  }
  std::unique_lock lock(p->mutex);
  if (!p->done.wait_for(lock, limit, [&] { return p->finished; })) {
    p->abandoned = true;
    ++blocked;
    return ETIMEDOUT;
  }
  if (p->error == 0) st = p->st;
  return p->error;
}

}  // namespace brim
