// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's table of mounted file systems (/proc/self/mountinfo), read defensively: the text
// comes from outside the program and tests hand in their own.
#include <string>
#include <string_view>
#include <vector>

namespace brim {

struct MountEntry {
  std::string mountPoint;  // octal escapes (\040 ...) decoded; may hold any byte
  std::string fsType;
};

// Malformed lines are skipped; a mount point that is not absolute is dropped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// Empty when the file cannot be read.
std::vector<MountEntry> ReadMountInfo(const std::string& path);

// Kernel-internal file systems that never hold a user's trash.
bool IsPseudoFileSystem(std::string_view fsType);
// File systems whose answers may never come (a stale server, a hung user-space daemon).
bool MayHang(std::string_view fsType);

}  // namespace brim
