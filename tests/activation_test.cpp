// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's token: where a start finds it, the launch time in an X11 startup id, and the
// Wayland request that ends a start on GNOME, against a compositor of the test's own that
// speaks just enough of the wire protocol.
#include "activation/activation.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <future>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(StartupToken, TheWaylandTokenFirstThenTheStartupIdBothLeaveTheEnvironment) {
  const struct {
    const char *activation, *startupId, *taken;
  } cases[] = {
      {"wl-token", "x11-id_TIME5", "wl-token"},
      {nullptr, "x11-id_TIME5", "x11-id_TIME5"},
      {"", "x11-id_TIME5", "x11-id_TIME5"},
      {nullptr, nullptr, ""},
      {"two words", nullptr, ""},  // unusable: dropped, not passed on
  };
  for (const auto& c : cases) {
    if (c.activation)
      qputenv("XDG_ACTIVATION_TOKEN", c.activation);
    else
      qunsetenv("XDG_ACTIVATION_TOKEN");
    if (c.startupId)
      qputenv("DESKTOP_STARTUP_ID", c.startupId);
    else
      qunsetenv("DESKTOP_STARTUP_ID");
    EXPECT_EQ(brim::TakeStartupToken(), QByteArray(c.taken));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
  }
}

TEST(StartupToken, TheLaunchTimeOfAnX11StartupId) {
  EXPECT_EQ(brim::StartupTime("gnome-shell/Brimvale/2406-1-host_TIME81234"), 81234u);
  EXPECT_EQ(brim::StartupTime("a_TIME1_TIME4294967295"), 4294967295u);
  EXPECT_EQ(brim::StartupTime("a_TIME4294967296"), 0u);  // past 32 bits
  EXPECT_EQ(brim::StartupTime("a_TIME12x"), 0u);
  EXPECT_EQ(brim::StartupTime("0f9c3e5a-1b2c-4d5e"), 0u);  // a Wayland token has none
}

// A compositor on a socket of its own: answers the registry with `globals`, then records the
// requests that follow until the client's second sync, which it answers, or an error event.
class FakeCompositor {
 public:
  explicit FakeCompositor(std::vector<QByteArray> globals, bool failWithError = false)
      : globals_(std::move(globals)), failWithError_(failWithError) {
    path_ = QFile::encodeName(dir_.path() + "/wayland-test");
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.constData(), size_t(path_.size()));
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    served_ = std::async(std::launch::async, [this] { return serve(); });
  }
  ~FakeCompositor() { ::close(listener_); }
  const QByteArray& path() const { return path_; }
  // Everything the client sent after its first sync.
  QByteArray requests() { return served_.get(); }

 private:
  static void Word(QByteArray& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), 4);
  }
  static QByteArray Message(uint32_t object, uint16_t opcode, const QByteArray& args) {
    QByteArray out;
    Word(out, object);
    Word(out, uint32_t(8 + args.size()) << 16 | opcode);
    return out + args;
  }
  static QByteArray String(const QByteArray& text) {
    QByteArray out;
    Word(out, uint32_t(text.size() + 1));
    return out + text + QByteArray(4 - text.size() % 4, '\0');
  }
  QByteArray readSome(int fd) {
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
  }
  QByteArray serve() {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return {};
    timeval limit{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray first;
    while (first.size() < 24) {  // get_registry and sync, 12 bytes each
      const QByteArray more = readSome(fd);
      if (more.isEmpty()) break;
      first += more;
    }
    QByteArray out;
    uint32_t name = 1;
    for (const QByteArray& global : globals_) {
      QByteArray args;
      Word(args, name++);
      args += String(global);
      Word(args, 3);
      out += Message(2, 0, args);
    }
    QByteArray done;
    Word(done, 0);
    if (failWithError_) {
      QByteArray args;
      Word(args, 1);
      Word(args, 1);
      args += String("no");
      out += Message(1, 0, args);
    }
    out += Message(3, 0, done);
    ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
    QByteArray rest;
    // bind (object 2), set_startup_id (object 4), sync (new id 5): ends with the sync.
    for (int i = 0; i < 20 && !rest.contains(Message(1, 0, QByteArray("\5\0\0\0", 4))); ++i) {
      const QByteArray more = readSome(fd);
      if (more.isEmpty()) break;
      rest += more;
    }
    if (!rest.isEmpty()) {
      const QByteArray answer = Message(5, 0, done);
      ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
    }
    ::close(fd);
    return rest;
  }

  QTemporaryDir dir_;
  QByteArray path_;
  int listener_ = -1;
  std::vector<QByteArray> globals_;
  bool failWithError_;
  std::future<QByteArray> served_;
};

TEST(WaylandStartupId, GnomesShellTakesTheTokenFromTheRightObject) {
  FakeCompositor compositor({"wl_compositor", "gtk_shell1", "xdg_wm_base"});
  EXPECT_EQ(brim::SetWaylandStartupId(compositor.path(), "0f9c3e5a-1b2c"), 0);
  const QByteArray sent = compositor.requests();
  // bind: registry (2), opcode 0, the global's name (2), its interface, version 1, new id 4.
  QByteArray bind;
  const uint32_t head[] = {2, uint32_t(8 + 4 + 16 + 4 + 4) << 16 | 0, 2, 11};
  bind.append(reinterpret_cast<const char*>(head), sizeof head);
  bind += QByteArray("gtk_shell1\0\0", 12);
  const uint32_t tail[] = {1, 4};
  bind.append(reinterpret_cast<const char*>(tail), sizeof tail);
  EXPECT_TRUE(sent.startsWith(bind));
  // set_startup_id: gtk_shell1 (4), opcode 1, the token as a string.
  QByteArray request;
  const uint32_t set[] = {4, uint32_t(8 + 4 + 16) << 16 | 1, 14};
  request.append(reinterpret_cast<const char*>(set), sizeof set);
  request += QByteArray("0f9c3e5a-1b2c\0\0\0", 16);
  EXPECT_TRUE(sent.contains(request));
}

TEST(WaylandStartupId, OtherCompositorsAndFailuresAreErrorsNotHangs) {
  {
    FakeCompositor compositor({"wl_compositor", "xdg_wm_base", "xdg_activation_v1"});
    EXPECT_EQ(brim::SetWaylandStartupId(compositor.path(), "token"), ENOENT);
    EXPECT_TRUE(compositor.requests().isEmpty());  // nothing bound, nothing asked
  }
  {
    FakeCompositor compositor({"gtk_shell1"}, true);
    EXPECT_EQ(brim::SetWaylandStartupId(compositor.path(), "token"), EPROTO);
  }
  QTemporaryDir empty;
  EXPECT_NE(brim::SetWaylandStartupId(QFile::encodeName(empty.path() + "/none"), "token"), 0);
  EXPECT_EQ(brim::SetWaylandStartupId(QByteArray(200, 'x'), "token"), ENAMETOOLONG);
}

}  // namespace
