// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation/activation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brim {
namespace {

// A token also goes into X11 messages unquoted: 1 to 255 bytes of printable ASCII, no space,
// quote or backslash.
bool IsUsableToken(const QByteArray& token) {
  return !token.isEmpty() && token.size() <= 255 &&
         std::all_of(token.begin(), token.end(),
                     [](char c) { return c > ' ' && c <= '~' && c != '"' && c != '\\'; });
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Wayland's wire format by hand, for the one request of GNOME's private protocol we send: the
// build has no libwayland headers, and Qt does not speak gtk_shell1. A message is the object id,
// then its size in bytes (header included) << 16 | the opcode, then 32-bit words; a string is its
// length with the NUL, then its bytes padded to a word.
class WaylandWire {
 public:
  void word(uint32_t value) { args_.append(reinterpret_cast<const char*>(&value), 4); }
  void string(const QByteArray& text) {
    word(uint32_t(text.size() + 1));
    args_.append(text);
    args_.append(QByteArray(4 - text.size() % 4, '\0'));
  }
  // The message with the arguments given so far, which are then cleared.
  QByteArray message(uint32_t object, uint16_t opcode) {
    QByteArray out;
    const uint32_t header[2] = {object, uint32_t(8 + args_.size()) << 16 | opcode};
    out.append(reinterpret_cast<const char*>(header), 8);
    out.append(args_);
    args_.clear();
    return out;
  }

 private:
  QByteArray args_;
};

uint32_t WordAt(const QByteArray& data, qsizetype at) {
  uint32_t value = 0;
  std::memcpy(&value, data.constData() + at, 4);
  return value;
}

constexpr uint32_t kDisplay = 1, kRegistry = 2, kFirstSync = 3, kShell = 4, kSecondSync = 5;

int WriteAll(int fd, const QByteArray& data) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    sent += n;
  }
  return 0;
}

}  // namespace

int SetWaylandStartupId(const QByteArray& socketPath, const QByteArray& token, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.isEmpty() || size_t(socketPath.size()) >= sizeof address.sun_path)
    return ENAMETOOLONG;
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const auto closeFd = qScopeGuard([fd] { ::close(fd); });
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return errno;

  WaylandWire wire;
  wire.word(kRegistry);
  QByteArray out = wire.message(kDisplay, 1);  // get_registry
  wire.word(kFirstSync);
  out += wire.message(kDisplay, 0);  // sync: its done ends the list of globals
  if (const int error = WriteAll(fd, out)) return error;

  QByteArray in;
  uint32_t shellName = 0;
  bool bound = false;
  for (;;) {
    // Whole messages first; then more from the socket.
    while (in.size() >= 8) {
      const uint32_t object = WordAt(in, 0);
      const uint32_t size = WordAt(in, 4) >> 16, opcode = WordAt(in, 4) & 0xffff;
      if (size < 8 || size % 4) return EPROTO;
      if (in.size() < qsizetype(size)) break;
      const QByteArray body = in.mid(8, qsizetype(size) - 8);
      in.remove(0, qsizetype(size));
      if (object == kDisplay && opcode == 0) return EPROTO;  // the compositor's error event
      if (object == kRegistry && opcode == 0 && body.size() >= 12) {
        const uint32_t length = WordAt(body, 4);
        if (length > 0 && qsizetype(length) <= body.size() - 8 &&
            QByteArray(body.constData() + 8, qsizetype(length) - 1) == "gtk_shell1")
          shellName = WordAt(body, 0);
      } else if (object == kFirstSync && opcode == 0) {
        if (!shellName) return ENOENT;
        wire.word(shellName);
        wire.string("gtk_shell1");
        wire.word(1);
        wire.word(kShell);
        out = wire.message(kRegistry, 0);  // bind, version 1
        wire.string(token);
        out += wire.message(kShell, 1);  // set_startup_id
        wire.word(kSecondSync);
        out += wire.message(kDisplay, 0);
        if (const int error = WriteAll(fd, out)) return error;
        bound = true;
      } else if (object == kSecondSync && opcode == 0 && bound) {
        return 0;
      }
    }
    pollfd p{fd, POLLIN, 0};
    const int ready =
        ::poll(&p, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, timeoutMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? ETIMEDOUT : errno;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? ECONNRESET : errno;
    in.append(buffer, qsizetype(n));
    if (in.size() > (1 << 20)) return EPROTO;  // no compositor sends that much for this
  }
}

QByteArray TakeStartupToken() {
  QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
  if (token.isEmpty()) token = qgetenv("DESKTOP_STARTUP_ID");
  qunsetenv("XDG_ACTIVATION_TOKEN");
  qunsetenv("DESKTOP_STARTUP_ID");
  return IsUsableToken(token) ? token : QByteArray();
}

namespace {
QByteArray gPendingActivation;
}  // namespace

void SetPendingActivation(const QByteArray& token) { gPendingActivation = token; }
QByteArray TakePendingActivation() { return std::exchange(gPendingActivation, {}); }

uint32_t StartupTime(const QByteArray& token) {
  const qsizetype at = token.lastIndexOf("_TIME");
  if (at < 0) return 0;
  bool ok = false;
  const qulonglong time = token.mid(at + 5).toULongLong(&ok);
  return ok && time <= 0xffffffffULL ? uint32_t(time) : 0;
}

void ActivateWithToken(QWindow* window, const QByteArray& token) {
  if (!window) return;
  if (OnWayland()) {
    // Qt's Wayland plugin (6.4) takes the token from the environment when it asks to be
    // activated, and removes it there.
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token);
    window->requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return;
  }
  xcb_connection_t* c = X11Connection();
  if (!c) {
    window->requestActivate();
    return;
  }
  // Mapping asks for the normal state (ICCCM): it brings the window back from minimised even
  // where Qt has not yet heard that the window manager minimised it, and does nothing to a
  // window that is shown.
  xcb_map_window(c, xcb_window_t(window->winId()));
  xcb_flush(c);
  // Qt asks with the time of the last event it had, which it has also given the window as its
  // user time: the window manager takes it unless the user did something since.
  window->requestActivate();
  const uint32_t launched = StartupTime(token);
  if (!launched) return;  // a zero time would be taken as "now" and beat any user's action
  // A copy that waited idle has only an old time; the launch's is when the user asked. Whichever
  // is newer wins; the other is dropped (or marks a window that is not in view).
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window->winId());
  event.type = Atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1;  // from an application
  event.data.data32[1] = launched;
  event.data.data32[2] = XCB_WINDOW_NONE;
  xcb_send_event(c, 0, RootWindow(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void CompleteStartup(const QByteArray& token) {
  if (token.isEmpty()) return;
  if (OnWayland()) {
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty()) path = "wayland-0";
    if (!path.startsWith('/')) path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
    // Other compositors end the start with the activation, or on their own timeout.
    (void)SetWaylandStartupId(path, token);
    return;
  }
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  // The message goes to the root window in pieces of 20 bytes, the first typed _BEGIN, the
  // text ending with its NUL. The token holds no space, quote or backslash: no quoting needed.
  const QByteArray message = "remove: ID=" + token + '\0';
  const xcb_window_t root = RootWindow(c);
  // The pieces name a window of the sender's, so receivers can tell concurrent messages apart.
  const xcb_window_t sender = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
  for (qsizetype at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, message.constData() + at,
                size_t(std::min<qsizetype>(20, message.size() - at)));
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_destroy_window(c, sender);
  xcb_flush(c);
}

}  // namespace brim
