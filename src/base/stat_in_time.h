// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stat of a path that may lead onto a mount that never answers (a network server that is
// gone, a hung user-space file system), given up after a while.
#include <sys/stat.h>

#include <chrono>
#include <string>

namespace brim {

// stat(2), links followed, on a thread of its own. 0, the stat's errno, or ETIMEDOUT when it
// did not end within `limit` (its thread is left blocked).
[[nodiscard]] int StatInTime(const std::string& path, struct stat& st,
                             std::chrono::milliseconds limit);

}  // namespace brim
