#pragma once
// One copy per desktop: a lock file in the user's runtime directory says who runs, and the running
// copy listens on a user-only local socket for the one command a later start sends.
#include "base/unique_fd.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QDeadlineTimer;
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

// Each command is one fixed line; the running copy answers a whole, known line with the ack and
// drops anything else. No line is the start of another, so a half line is never taken. A line
// may carry the launcher's activation token after a space, before its end.
inline constexpr char kForegroundRequest[] = "TfrmBrimvale/Brimvale foreground\n";
inline constexpr char kForegroundAck[] = "ok\n";
QByteArray CommandRequest(InstanceCommand command);
QByteArray CommandRequest(InstanceCommand command, const QByteArray& token);
// Whether a launcher's token can travel on the line: 1 to 255 bytes of printable ASCII, no
// space, quote or backslash (it also goes into X11 messages unquoted).
bool IsUsableToken(const QByteArray& token);

// $XDG_RUNTIME_DIR when it is a directory of ours that only we can enter, else the private
// directory brimvale in the user's cache folder ($XDG_CACHE_HOME, or ~/.cache). Empty when
// neither can be had.
QString RuntimeDirectory();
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
  SingleInstance(QString directory, QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock atomically. The holder becomes the primary and listens for requests; a copy
  // that finds the lock held is a secondary. A lock left by a dead process is taken over. When no
  // lock can be made at all (no usable directory), this copy runs as a primary without one.
  Role start();

  // Secondary: sends the foreground request. True when the running copy acknowledged it within
  // `timeoutMs`; false when nobody answered (a hung or half-started copy).
  bool requestForeground(int timeoutMs = 2000) const;
  // Secondary: sends `command`; true once the running copy has accepted it (it may still be
  // running it). A usable `token` goes with it; a copy that does not take tokens gets the
  // command alone.
  bool send(InstanceCommand command, int timeoutMs = 2000) const;
  bool send(InstanceCommand command, const QByteArray& token, int timeoutMs = 2000) const;

  // How long a connected peer may take to deliver the request before it is dropped.
  void setPeerTimeout(int milliseconds) { peerTimeoutMs_ = milliseconds; }

  bool isListening() const;
  QString lockPath() const;
  QString socketPath() const;

 signals:
  // A valid request arrived (primary only): every command, and the plain start's as well, with
  // the activation token of the start that sent it (empty when it had none).
  void commandReceived(brim::InstanceCommand command, const QByteArray& token = {});
  void foregroundRequested();

 private:
  class Peer;
  void acceptPeers();
  void readPeer(Peer* peer);
  void dropPeer(Peer* peer);
  void stopListening();
  bool sendLine(const QByteArray& request, const QDeadlineTimer& deadline) const;

  QString directory_;
  QString name_;
  UniqueFd lock_;
  UniqueFd listener_;
  QSocketNotifier* incoming_ = nullptr;
  int peerTimeoutMs_ = 2000;
  int peers_ = 0;
};

}  // namespace brim
