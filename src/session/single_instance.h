// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy per desktop: a lock file in the user's runtime directory says who runs, and the running
// copy listens on a user-only local socket for the one command a later start sends.
#include "base/unique_fd.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;

namespace brim {

// What a later start asks of the running copy: one command per start.
enum class InstanceCommand {
  Foreground,   // a plain start
  Options,      // --options
  EmptyRecent,  // --empty-recent
  EmptyBin,     // --empty-bin
  EmptyBoth,    // --empty-both
  Quit,         // --quit
};

// A request is one line: "TfrmBrimvale/Brimvale <command>", then optional " key=value" fields
// (the value percent-encoded), then "\n". Unknown fields are ignored, so a later start can add
// one without breaking an older running copy; an unknown command or a malformed line is dropped.
struct InstanceRequest {
  InstanceCommand command = InstanceCommand::Foreground;
  std::vector<std::pair<QByteArray, QByteArray>> fields;
  QByteArray field(const QByteArray& key) const;
};
inline constexpr char kForegroundRequest[] = "TfrmBrimvale/Brimvale foreground\n";
inline constexpr qsizetype kMaxRequestLine = 1024;
QByteArray EncodeRequest(const InstanceRequest& request);
QByteArray CommandRequest(InstanceCommand command);
// `line` without its "\n".
std::optional<InstanceRequest> ParseRequest(const QByteArray& line);

// The running copy's answer, line by line: "accepted" as soon as the request is read, then any
// number of "problem <percent-encoded text>" lines, then one final line: "ok" (carried out),
// "done <fields>" (an empty's outcome) or "ending" (this copy is ending and will not carry it
// out: wait for it to end and try again).
inline constexpr char kReplyAccepted[] = "accepted";
inline constexpr char kReplyOk[] = "ok";
inline constexpr char kReplyEnding[] = "ending";

// The running copy's side of one accepted request. Held while the command runs; dropped
// unanswered (the copy ended first, the command never ran), it answers "ending".
class InstanceReply {
 public:
  explicit InstanceReply(UniqueFd fd);
  ~InstanceReply();
  InstanceReply(const InstanceReply&) = delete;
  InstanceReply& operator=(const InstanceReply&) = delete;

  void line(const QByteArray& text);    // a "problem" line or the like; never the final one
  void finish(const QByteArray& text);  // the final line; later calls do nothing
  bool finished() const { return !fd_; }

 private:
  UniqueFd fd_;
};

// What a later start learnt from the running copy.
struct SendResult {
  enum class Kind {
    Answered,     // a final line other than "ending"
    Ending,       // the copy is on its way out and did not take the command
    Unreachable,  // no socket, no room, or no "accepted" in time
    Lost,         // accepted, then the copy went away before its final line
  };
  Kind kind = Kind::Unreachable;
  QByteArray final;               // the final line, without "\n"
  std::vector<QByteArray> lines;  // the lines between "accepted" and the final one
};

// $XDG_RUNTIME_DIR when it is a directory of ours that only we can enter, else the private
// directory brimvale in the user's cache folder ($XDG_CACHE_HOME, or ~/.cache). Empty when
// neither can be had.
QString RuntimeDirectory();
// Where the lock may live, in the order tried: the runtime directory, then the cache one.
QStringList LockDirectories();
// `base`/brimvale, created 0700 if missing (and `base` with it); empty unless `base` is ours and
// writable by nobody else and brimvale is a real directory (not a symbolic link) owned by us
// with no access for group or others.
QString PrivateDirectoryUnder(const QString& base);

// The desktop this process talks to, as a word fit for a file name: the Wayland display when
// there is one, else the X display without its screen number, else "none".
QString DisplayKey(const QString& waylandDisplay, const QString& x11Display);
QString DisplayKeyFromEnvironment();

// File-name base shared by the lock and the socket of one identity on one display.
QString InstanceName(const QString& windowClass, const QString& windowText,
                     const QString& displayKey);

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Role { Primary, Secondary };

  // `directory`: where the lock and socket live; `name`: their common base (InstanceName).
  SingleInstance(const QString& directory, QString name, QObject* parent = nullptr);
  // Tries each directory in turn: where the lock cannot be made (a folder at its name, a file
  // system without locks), the next one is used.
  SingleInstance(QStringList directories, QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock atomically. The holder becomes the primary and listens for requests; a copy
  // that finds the lock held is a secondary. A lock left by a dead process is taken over, and
  // anything at the lock's name in our own directory that is not our plain file is replaced.
  // When no lock can be made anywhere, this copy says so once on standard error and runs as a
  // primary without one. May be called again on a secondary (the holder may have ended).
  Role start();
  bool guarded() const { return bool(lock_); }

  // Secondary: sends the foreground request. True when the running copy accepted it within
  // `timeoutMs`; false when nobody answered (a hung or half-started copy).
  bool requestForeground(int timeoutMs = 2000) const;
  // Secondary: sends `command`; true once the running copy has accepted it (it may still be
  // running it).
  bool send(InstanceCommand command, int timeoutMs = 2000) const;
  // Secondary: one try. `acceptMs` bounds the connection and the "accepted" line; `replyMs` the
  // wait for the final line after it (negative: no bound, as the copy has taken it).
  SendResult send(const InstanceRequest& request, int acceptMs, int replyMs) const;

  // Primary: what runs each accepted request. Without one, every request is answered "ending"
  // once the signals below have been emitted.
  using RequestHandler =
      std::function<void(const InstanceRequest&, std::shared_ptr<InstanceReply>)>;
  void setRequestHandler(RequestHandler handler) { handler_ = std::move(handler); }

  // Closes the socket: later starts find none and wait for the lock. Peers still talking are
  // hung up on; requests already handed on are answered by their handler.
  void stopListening();

  // How the lock is taken on an open file: 0 or an errno value (EWOULDBLOCK when held). Tests
  // stand in a file system without locks.
  using LockFunction = std::function<int(int fd, const QString& directory)>;
  void setLockFunction(LockFunction lock) { lockFunction_ = std::move(lock); }

  // How long a connected peer may take to deliver the request before it is dropped.
  void setPeerTimeout(int milliseconds) { peerTimeoutMs_ = milliseconds; }

  bool isListening() const;
  QString lockPath() const;
  QString socketPath() const;

 signals:
  // A valid request arrived (primary only): every command, and the plain start's as well.
  void commandReceived(brim::InstanceCommand command);
  void foregroundRequested();

 private:
  class Peer;
  void acceptPeers();
  void readPeer(Peer* peer);
  void dropPeer(Peer* peer);
  [[nodiscard]] int tryDirectory(const QString& directory);
  // One try of `send` with a line made already; `refused`: the peer hung up on it unanswered.
  SendResult sendLine(const QByteArray& request, QDeadlineTimer deadline, int replyMs,
                      bool* refused) const;

  QStringList directories_;
  QString directory_;  // the one of directories_ the lock was taken or found held in
  QString name_;
  UniqueFd lock_;
  UniqueFd listener_;
  QSocketNotifier* incoming_ = nullptr;
  int peerTimeoutMs_ = 500;
  std::vector<Peer*> peers_;  // in order of arrival
  RequestHandler handler_;
  LockFunction lockFunction_;
};

}  // namespace brim
