// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real files for the trash tests: a scratch tree under /tmp (reachable by an unprivileged user
// when the tests run as root), item builders, and a way to run the engine in a child process
// with another identity and a small descriptor limit.
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/dead_fuse.h"
#include "trash/trash.h"

namespace trash_test {

using test_support::DeadFuse;

constexpr uid_t kNobody = 65534;

inline bool IsRoot() { return geteuid() == 0; }

inline bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

inline void WriteFile(const std::string& p, const std::string& content = "data") {
  std::ofstream f(p, std::ios::binary);
  f << content;
  ASSERT_TRUE(f.good()) << p;
}

inline std::string ReadFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void MkDirs(const std::string& p, mode_t mode = 0700) {
  std::string cur;
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      cur = p.substr(0, i);
      if (mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
        FAIL() << cur << ": " << strerror(errno);
    }
  }
  chmod(p.c_str(), mode);
}

inline void Run(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A scratch directory under /tmp, removed with everything in it (mounts first).
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/brim-trash-test.XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
    chmod(path_.c_str(), 0755);
  }
  ~ScratchDir() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    if (!path_.empty()) {
      // --one-file-system: a mount left inside is never walked into.
      std::string cmd = "chmod -R u+rwx " + Quote(path_) +
                        " 2>/dev/null; rm -rf --one-file-system " + Quote(path_);
      (void)std::system(cmd.c_str());
    }
  }
  const std::string& path() const { return path_; }
  void Mounted(const std::string& p) { mounts_.push_back(p); }

 private:
  std::string path_;
  std::vector<std::string> mounts_;
};

// An item in a trash: files/<name> made by `make` (a plain file by default) and its .trashinfo.
inline void AddItem(const std::string& trash, const std::string& name,
                    const std::function<void(const std::string&)>& make = nullptr,
                    bool withInfo = true) {
  MkDirs(trash + "/files");
  MkDirs(trash + "/info");
  std::string item = trash + "/files/" + name;
  if (make)
    make(item);
  else
    WriteFile(item, "item " + name);
  if (withInfo)
    WriteFile(trash + "/info/" + name + ".trashinfo",
              "[Trash Info]\nPath=/somewhere\nDeletionDate=2024-01-01T10:00:00\n");
}

// A chain of `depth` folders named d below `top`, made relative to descriptors.
inline void MakeChain(const std::string& top, int depth) {
  MkDirs(top);
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0700), 0);
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  int f = openat(fd, "bottom", O_CREAT | O_WRONLY, 0600);
  close(f);
  close(fd);
}

inline void SetOld(const std::string& p) {
  timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

struct Outcome {
  uint64_t removed = 0;
  uint64_t failed = 0;
  bool cancelled = false;
  std::vector<brim::EmptyFailure> failures;
  bool childOk = true;

  bool HasError(int err) const {
    for (auto& f : failures)
      if (f.error == err) return true;
    return false;
  }
};

// Empties `dirs` in a child process: as user nobody when we are root (so that permission checks
// are real), always with a small descriptor limit. `during` runs once from the first progress
// call, inside the child.
inline Outcome EmptyInChild(const std::vector<std::string>& dirs, uid_t asUser,
                            const std::function<void()>& during = nullptr) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return {0, 0, false, {}, false};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    if (IsRoot() && asUser != 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(asUser, asUser, asUser) != 0 ||
          setresuid(asUser, asUser, asUser) != 0)
        _exit(3);
    }
    rlimit lim{48, 48};
    setrlimit(RLIMIT_NOFILE, &lim);
    bool called = false;
    brim::EmptyControl control;
    control.progress = [&](uint64_t) {
      if (!called && during) during();
      called = true;
    };
    brim::EmptyResult r = brim::EmptyTrashDirectories(dirs, control);
    std::string out = std::to_string(r.itemsRemoved) + " " + std::to_string(r.itemsFailed) + " " +
                      std::to_string(r.cancelled) + " " + std::to_string(r.failures.size()) + "\n";
    for (auto& f : r.failures)
      out += std::to_string(f.error) + " " + std::to_string(f.path.size()) + " " + f.path + "\n";
    size_t off = 0;
    while (off < out.size()) {
      ssize_t n = write(pipeFd[1], out.data() + off, out.size() - off);
      if (n <= 0) _exit(4);
      off += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(pipeFd[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.childOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(text);
  size_t count = 0;
  int cancelled = 0;
  in >> o.removed >> o.failed >> cancelled >> count;
  o.cancelled = cancelled != 0;
  for (size_t i = 0; i < count && in; ++i) {
    brim::EmptyFailure f;
    size_t len = 0;
    in >> f.error >> len;
    in.get();
    f.path.resize(len);
    in.read(f.path.data(), static_cast<std::streamsize>(len));
    o.failures.push_back(std::move(f));
  }
  return o;
}

// Hands the whole scratch tree to `uid` (links themselves, not their targets).
inline void GiveTo(const std::string& root, uid_t uid) {
  if (!IsRoot()) return;
  Run("chown -hR " + std::to_string(uid) + ":" + std::to_string(uid) + " " + Quote(root));
}

}  // namespace trash_test
