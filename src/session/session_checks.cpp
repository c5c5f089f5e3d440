// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_checks.h"

#include "base/unique_fd.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brim {
namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The display check's X connection, kept until the application has its own: when the last
// client leaves, an X server resets, and the application's connection would wait that out.
xcb_connection_t* g_displayCheck = nullptr;

// Connects a local stream socket to `path` (`abstract`: in the abstract namespace) within the
// deadline; the socket is left non-blocking. Returns 0, ETIMEDOUT when the peer took no
// connection in time, or the errno value that refused it.
[[nodiscard]] int ConnectLocal(const UniqueFd& fd, const QByteArray& path, bool abstract,
                               const QDeadlineTimer& deadline) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  if (fd.get() < 0) return EBADF;
  if (path.isEmpty() || size_t(path.size()) + offset >= sizeof addr.sun_path) return EINVAL;
  std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()) +
                                (abstract ? 0 : 1));
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), length) == 0) return 0;
  // A listener that no longer accepts leaves its queue full: that is a hung peer, not an absent
  // one.
  if (errno == EAGAIN) return ETIMEDOUT;
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd.get(), POLLOUT, 0};
  if (::poll(&p, 1, int(deadline.remainingTime())) <= 0) return ETIMEDOUT;
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

QByteArray Unescape(const QByteArray& value) { return QByteArray::fromPercentEncoding(value); }

struct BusAddress {
  QByteArray path;
  bool abstract = false;
  bool known = false;  // a local socket we can probe; other transports are not judged
};

// The first local-socket entry of a D-Bus address list ("unix:path=...;tcp:..."), which is
// where libdbus connects first.
BusAddress ParseBusAddress(const QByteArray& address) {
  BusAddress out;
  for (const QByteArray& entry : address.split(';')) {
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0 || entry.left(colon) != "unix") continue;
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
      const qsizetype eq = pair.indexOf('=');
      if (eq < 0) continue;
      const QByteArray key = pair.left(eq), value = Unescape(pair.mid(eq + 1));
      if (key == "path" || key == "abstract") {
        out.path = value;
        out.abstract = key == "abstract";
        out.known = true;
      } else if (key == "runtime" && value == "yes") {
        out.path = qgetenv("XDG_RUNTIME_DIR") + "/bus";
        out.known = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
      }
    }
    return out;
  }
  return out;
}

bool IsSocket(const QByteArray& path) {
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The platform plugins Qt can load, by file: its own folder and the ones the environment adds.
bool PlatformPluginInstalled(const QString& fileGlob) {
  QStringList dirs;
  for (const QString& dir : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':'))
    if (!dir.isEmpty()) dirs << dir;
  for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':'))
    if (!dir.isEmpty()) dirs << dir + QStringLiteral("/platforms");
  dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  for (const QString& dir : dirs)
    if (!QDir(dir).entryList({fileGlob}, QDir::Files).isEmpty()) return true;
  return false;
}

bool X11DisplayAnswers(int argc, char** argv) {
  QByteArray name = qgetenv("DISPLAY");
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "-display") || !std::strcmp(argv[i], "--display")) name = argv[i + 1];
  if (name.isEmpty()) return false;
  // The same call Qt's X11 plugin makes first: it fails at once when nobody listens. A server
  // that many clients reach at the same instant may turn one away, so a refusal is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) ::usleep(100 * 1000);
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (ok) {
      EndDisplayCheck();
      g_displayCheck = connection;
      return true;
    }
    if (connection) xcb_disconnect(connection);
  }
  return false;
}

bool WaylandDisplayAnswers() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return true;  // handed over by a parent
  QByteArray name = qgetenv("WAYLAND_DISPLAY");
  if (name.isEmpty()) name = "wayland-0";  // libwayland's own default
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    name = runtime + '/' + name;
  }
  // Closed on every return path; Qt's children must not inherit it.
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  return ConnectLocal(fd, name, false, QDeadlineTimer(1000)) == 0;
}

// Whether Qt's plugin `name` (options after ':' dropped) would open.
bool PlatformCanStart(const QString& candidate, int argc, char** argv, QString* why) {
  const QString name = candidate.section(u':', 0, 0).trimmed();
  if (name == QLatin1String("xcb")) {
    if (X11DisplayAnswers(argc, argv)) return true;
    *why = qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("DISPLAY is not set")
                                                  : QStringLiteral("the X display does not answer");
    return false;
  }
  if (name.startsWith(QLatin1String("wayland"))) {
    if (!PlatformPluginInstalled(QStringLiteral("libqwayland*.so"))) {
      *why = QStringLiteral("Qt's Wayland support is not installed");
      return false;
    }
    if (WaylandDisplayAnswers()) return true;
    *why = QStringLiteral("the Wayland display does not answer");
    return false;
  }
  // Platforms with no display server to ask (offscreen, minimal, vnc, eglfs, ...): their
  // plugin must be there, or Qt aborts.
  if (!name.isEmpty() &&
      PlatformPluginInstalled(QStringLiteral("libq") + name + QStringLiteral(".so")))
    return true;
  *why = QStringLiteral("no Qt platform \"%1\"").arg(name);
  return false;
}

}  // namespace

void EndDisplayCheck() {
  if (g_displayCheck) xcb_disconnect(g_displayCheck);
  g_displayCheck = nullptr;
}

QStringList PlatformCandidates(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform"))
      return QString::fromLocal8Bit(argv[i + 1]).split(u';', Qt::SkipEmptyParts);
  const QString env = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!env.isEmpty()) return env.split(u';', Qt::SkipEmptyParts);
  QStringList out;
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland"))
    out << QStringLiteral("wayland");
  out << QStringLiteral("xcb");
  return out;
}

bool DesktopDisplayAvailable(int argc, char** argv, QString* why) {
  QStringList reasons;
  const QStringList candidates = PlatformCandidates(argc, argv);
  for (const QString& candidate : candidates) {
    QString reason;
    if (PlatformCanStart(candidate, argc, argv, &reason)) return true;
    reasons << reason;
  }
  if (why)
    *why = candidates.isEmpty() ? QStringLiteral("no Qt platform given")
                                : reasons.join(QStringLiteral("; "));
  return false;
}

BusState ProbeSessionBus(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  BusAddress bus;
  if (address.isEmpty()) {
    // libdbus looks in the runtime folder next (and would autolaunch a bus after that).
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !IsSocket(runtime + "/bus")) return BusState::None;
    bus.path = runtime + "/bus";
    bus.known = true;
  } else if (address.startsWith("disabled:")) {
    return BusState::None;
  } else {
    bus = ParseBusAddress(address);
    if (!bus.known) return BusState::Answers;  // tcp and the like: not ours to judge
  }
  // By hand rather than through libdbus or QtDBus: neither bounds the handshake in time.
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (const int error = ConnectLocal(fd, bus.path, bus.abstract, deadline))
    return error == ETIMEDOUT ? BusState::Silent : BusState::Unusable;
  // A zero byte, then the first authentication line; any line back shows a live bus.
  QByteArray uid = QByteArray::number(::geteuid()).toHex();
  const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
  if (::send(fd.get(), hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) != hello.size())
    return BusState::Unusable;
  QByteArray reply;
  while (!reply.contains('\n')) {
    pollfd p{fd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return BusState::Silent;
    char buffer[256];
    const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return BusState::Unusable;
    reply.append(buffer, n);
  }
  return BusState::Answers;
}

bool PrepareDesktopSession(int argc, char** argv, int busTimeoutMs) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kSessionSignals) {
    std::signal(s, SIG_DFL);
    sigaddset(&set, s);
  }
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);

  QString why;
  if (!DesktopDisplayAvailable(argc, argv, &why)) {
    std::fprintf(stderr, "Brimvale: no desktop display could be opened (%s).\n",
                 why.toLocal8Bit().constData());
    return false;
  }
  if (ProbeSessionBus(busTimeoutMs) == BusState::Silent) {
    // Qt's parts that use the bus would wait on it for good; without it the program runs
    // with its bus features off. Children started from here inherit the same view.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    std::fprintf(stderr,
                 "Brimvale: the session bus does not answer; running without it this time.\n");
  }
  return true;
}

}  // namespace brim
