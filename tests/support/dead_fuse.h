// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test_support {

// A FUSE mount whose daemon never answers: every lookup on it blocks, as on a dead server.
// Abort() (or the end of the scope) detaches it and drops the connection, which releases any
// probe still blocked in the kernel.
struct DeadFuse {
  // `scratch` is told of the mount, so that it never removes a tree with a mount inside.
  template <class Scratch>
  DeadFuse(Scratch& scratch, const std::string& at) : at_(at) {
    fd_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      why = "no /dev/fuse";
      return;
    }
    const std::string opts = "fd=" + std::to_string(fd_) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("stale", at.c_str(), "fuse.stale", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
      why = std::string("cannot mount FUSE here: ") + strerror(errno);
      Abort();
      return;
    }
    scratch.Mounted(at);
  }
  ~DeadFuse() { Abort(); }
  void Abort() {
    if (fd_ < 0) return;
    umount2(at_.c_str(), MNT_DETACH);
    close(fd_);
    fd_ = -1;
  }
  std::string why;

 private:
  std::string at_;
  int fd_ = -1;
};

}  // namespace test_support
