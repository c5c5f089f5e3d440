#include "platform/activation.h"

#include "platform/single_instance.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace brim {
namespace {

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

}  // namespace

QByteArray TakeStartupToken() {
  QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
  if (token.isEmpty()) token = qgetenv("DESKTOP_STARTUP_ID");
  qunsetenv("XDG_ACTIVATION_TOKEN");
  qunsetenv("DESKTOP_STARTUP_ID");
  return IsUsableToken(token) ? token : QByteArray();
}

uint32_t StartupTime(const QByteArray& token) {
  const qsizetype at = token.lastIndexOf("_TIME");
  if (at < 0) return 0;
  bool ok = false;
  const qulonglong time = token.mid(at + 5).toULongLong(&ok);
  return ok && time <= 0xffffffffULL ? uint32_t(time) : 0;
}

void ActivateWithToken(QWindow* window, const QByteArray& token) {
  if (!window) return;
  if (token.isEmpty()) {
    window->requestActivate();
    return;
  }
  if (OnWayland()) {
    // Qt's Wayland plugin (6.4) takes the token from the environment when it asks to be
    // activated, and removes it there.
    qputenv("XDG_ACTIVATION_TOKEN", token);
    window->requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return;
  }
  xcb_connection_t* c = X11Connection();
  if (!c) {
    window->requestActivate();
    return;
  }
  // What Qt would send, with the launch's time instead of our last event's: source 1 (an
  // application), the time the user asked for the start.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window->winId());
  event.type = Atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1;
  event.data.data32[1] = StartupTime(token);
  event.data.data32[2] = XCB_WINDOW_NONE;
  xcb_send_event(c, 0, RootWindow(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void CompleteStartup(const QByteArray& token) {
  xcb_connection_t* c = X11Connection();
  if (!c || token.isEmpty()) return;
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
