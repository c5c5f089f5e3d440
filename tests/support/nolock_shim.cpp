// SPDX-License-Identifier: GPL-3.0-or-later
// LD_PRELOAD shim for the end-to-end tests: flock() on a file under $BRIMVALE_NOLOCK_UNDER fails
// with ENOLCK, as on a network file system without a lock daemon; everything else is untouched.
#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int flock(int fd, int operation) {
  using Flock = int (*)(int, int);
  static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
  const char* under = std::getenv("BRIMVALE_NOLOCK_UNDER");
  if (under && *under) {
    char link[64], path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      if (std::strncmp(path, under, std::strlen(under)) == 0) {
        errno = ENOLCK;
        return -1;
      }
    }
  }
  return real ? real(fd, operation) : (errno = ENOSYS, -1);
}
