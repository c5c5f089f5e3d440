// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash/mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace brim {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel escapes space, tab, newline and backslash in paths as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && IsOctal(s[i + 1]) && IsOctal(s[i + 2]) &&
        IsOctal(s[i + 3])) {
      int v = (s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0');
      if (v <= 0xff) {
        out.push_back(static_cast<char>(v));
        i += 3;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // id parent major:minor root mount-point options [optional fields...] - type source
    // super-options
    std::vector<std::string_view> f = SplitFields(line);
    if (f.size() < 8) continue;
    size_t sep = 6;
    while (sep < f.size() && f[sep] != "-") ++sep;
    if (sep + 1 >= f.size()) continue;
    std::string point = Unescape(f[4]);
    if (point.empty() || point[0] != '/') continue;
    mounts.push_back({std::move(point), Unescape(f[sep + 1])});
  }
  return mounts;
}

std::vector<MountEntry> ReadMountInfo(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string text;
  std::array<char, 16384> buf;
  // A real table is a few kilobytes; a bound keeps a hostile replacement from eating memory.
  constexpr size_t kMaxSize = 16u << 20;
  for (;;) {
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf.data(), static_cast<size_t>(n));
    if (text.size() > kMaxSize) break;
  }
  close(fd);
  return ParseMountInfo(text);
}

bool IsPseudoFileSystem(std::string_view t) {
  static constexpr std::string_view kPseudo[] = {
      "proc",       "sysfs",      "cgroup",       "cgroup2",  "devpts",      "devtmpfs",
      "autofs",     "securityfs", "debugfs",      "tracefs",  "pstore",      "bpf",
      "mqueue",     "hugetlbfs",  "fusectl",      "configfs", "binfmt_misc", "efivarfs",
      "rpc_pipefs", "nsfs",       "selinuxfs",    "smackfs",  "apparmorfs",  "nfsd",
      "sockfs",     "pipefs",     "anon_inodefs", "usbfs",    "xenfs",       "cpuset",
      "ramfs",      "devfs",      "rootfs"};
  for (std::string_view p : kPseudo)
    if (t == p) return true;
  return false;
}

bool MayHang(std::string_view t) {
  static constexpr std::string_view kNetwork[] = {
      "nfs",  "nfs4",  "cifs",      "smb3",   "smbfs", "ncpfs", "9p",       "afs",      "ceph",
      "coda", "davfs", "glusterfs", "lustre", "gfs2",  "ocfs2", "virtiofs", "orangefs", "beegfs"};
  for (std::string_view n : kNetwork)
    if (t == n) return true;
  // Every FUSE file system (sshfs, rclone, ntfs-3g...) answers through a process that may hang.
  return t.substr(0, 4) == "fuse" && t != "fusectl";
}

}  // namespace brim
