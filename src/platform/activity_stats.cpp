// SPDX-License-Identifier: GPL-3.0-or-later
// KDE's activity manager asked to forget its recent statistics, over a private connection to the
// session bus made with GLib's GDBus. Its asynchronous calls can be cancelled at every step, the
// connection and the handshake included, so a bus that takes the connection and never answers
// costs the timeout and no more; libdbus (under QtDBus) waits 25 s there. In process rather than
// through the gdbus tool: the schedule may clear every minute, and starting a program each time
// cost seven times what this does (see bench/README.md).
// GLib's headers before any of Qt's: their structs have members named like Qt's keyword macros.
#include <gio/gio.h>

#include "platform/recent_docs.h"

#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace brim {

namespace {

// Bus calls whose failure the program drops on purpose (the clear goes on without them).
Q_LOGGING_CATEGORY(lcBus, "brimvale.bus", QtCriticalMsg)

// The session's bus as libdbus finds it, kept to local sockets: the session's own entries of
// the unix transport, or the runtime folder's socket when it is the user's. Other transports are
// left out, since GDBus cannot stop them in time: autolaunch runs dbus-launch and waits for it
// (and may start a bus of its own), nonce-tcp reads its nonce file without a limit, tcp waits on
// name look-ups. Empty when nothing is left.
std::string SessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    std::string local;
    for (const char *entry = address, *end; *entry; entry = *end ? end + 1 : end) {
      end = std::strchr(entry, ';');
      if (!end) end = entry + std::strlen(entry);
      if (std::strncmp(entry, "unix:", 5) != 0) continue;
      if (!local.empty()) local += ';';
      local.append(entry, size_t(end - entry));
    }
    return local;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return "";
  const std::string path = std::string(runtime) + "/bus";
  // Another user's socket could stand in for the bus; libdbus and GLib refuse it too.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
    return "";
  // Escaped as a D-Bus address value: anything but the optionally escaped bytes as %XX.
  std::string escaped = "unix:path=";
  for (const char c : path) {
    if (std::strchr("-_/\\.*", c) || g_ascii_isalnum(c)) {
      escaped += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned char>(c));
      escaped += hex;
    }
  }
  return escaped;
}

// The context the talks of this thread run on, made once and kept. GDBus leaves work for it
// that may come after a talk has ended (the signal that the bus closed the connection, which
// holds the connection): on a context that went with its talk that work would never run and
// would keep the context, the connection and its socket for good; here the next talk runs it.
GMainContext* TalkContext() {
  struct Owned {
    GMainContext* context = g_main_context_new();
    ~Owned() { g_main_context_unref(context); }
  };
  thread_local Owned owned;
  return owned.context;
}

// One conversation with the bus, on a main context that runs only while this waits, so nothing
// of it reaches the program's event loop. Every step ends by the deadline: the timer cancels
// whatever is under way, and each step waits for its own (then cancelled) end.
class BusTalk {
 public:
  explicit BusTalk(int timeoutMs)
      : context_(TalkContext()),
        cancel_(g_cancellable_new()),
        timer_(g_timeout_source_new(guint(timeoutMs > 0 ? timeoutMs : 1))) {
    g_main_context_push_thread_default(context_);
    runPending();  // what the last talk's connection left
    g_source_set_callback(
        timer_,
        [](gpointer cancel) {
          g_cancellable_cancel(G_CANCELLABLE(cancel));
          return G_SOURCE_REMOVE;
        },
        cancel_, nullptr);
    g_source_attach(timer_, context_);
  }
  ~BusTalk() {
    // Every step has ended, so these hold the last references but for what GDBus left on the
    // context: the connection's going closes it, in GDBus's own thread.
    if (done_) g_object_unref(done_);
    if (bus_) g_object_unref(bus_);
    g_source_destroy(timer_);
    g_source_unref(timer_);
    runPending();
    g_main_context_pop_thread_default(context_);
    g_object_unref(cancel_);
  }
  BusTalk(const BusTalk&) = delete;
  BusTalk& operator=(const BusTalk&) = delete;

  // Connects and says Hello, which the bus wants first. The Hello is ours rather than GDBus's
  // (the message-bus flag): GDBus's own cannot be cancelled and waits 25 s for a quiet bus.
  bool connect(const std::string& address) {
    g_dbus_connection_new_for_address(address.c_str(),
                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr,
                                      cancel_, store, &result_);
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_finish(wait(), &error);
    drop(error, "connect");
    if (!bus_) return false;
    GVariant* name = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "Hello", nullptr, G_VARIANT_TYPE("(s)"));
    if (!name) return false;
    g_variant_unref(name);
    return true;
  }

  // The reply, owned by the caller, or null (logged) when the call failed or the time is up.
  GVariant* call(const char* dest, const char* path, const char* interface, const char* method,
                 GVariant* args, const GVariantType* replyType) {
    // Never started for this: a service that is not running stays so.
    g_dbus_connection_call(bus_, dest, path, interface, method, args, replyType,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancel_, store, &result_);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(bus_, wait(), &error);
    drop(error, method);
    return reply;
  }

 private:
  void runPending() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
  }
  static void store(GObject*, GAsyncResult* result, gpointer slot) {
    *static_cast<GAsyncResult**>(slot) = G_ASYNC_RESULT(g_object_ref(result));
  }
  // Runs the context until the step under way ends; the result is released with the next step
  // or the talk.
  GAsyncResult* wait() {
    if (done_) g_object_unref(done_);
    while (!result_) g_main_context_iteration(context_, TRUE);
    done_ = std::exchange(result_, nullptr);
    return done_;
  }
  static void drop(GError* error, const char* what) {
    if (!error) return;
    qCWarning(lcBus) << "activity manager:" << what << "failed:" << error->message;
    g_error_free(error);
  }

 private:
  GMainContext* context_;
  GCancellable* cancel_;
  GSource* timer_;
  GDBusConnection* bus_ = nullptr;
  GAsyncResult* result_ = nullptr;
  GAsyncResult* done_ = nullptr;
};

}  // namespace

bool ClearActivityManagerStats(int timeoutMs) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return false;
  BusTalk talk(timeoutMs);
  if (!talk.connect(address)) return false;
  // Asked first whether it runs: calling it directly would start it where it is installed but
  // not running.
  GVariant* owned = talk.call(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.ActivityManager"), G_VARIANT_TYPE("(b)"));
  if (!owned) return false;
  gboolean running = FALSE;
  g_variant_get(owned, "(b)", &running);
  g_variant_unref(owned);
  if (!running) return false;
  GVariant* done = talk.call("org.kde.ActivityManager", "/ActivityManager/Resources/Scoring",
                             "org.kde.ActivityManager.ResourcesScoring", "DeleteRecentStats",
                             g_variant_new("(sis)", "", 0, "everything"), nullptr);
  if (!done) return false;
  g_variant_unref(done);
  return true;
}

}  // namespace brim
