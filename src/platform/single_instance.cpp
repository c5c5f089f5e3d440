#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brim {
namespace {

// A flood of connections must not grow without bound; one request at a time is the normal case.
constexpr int kMaxPeers = 8;
constexpr qsizetype kMaxKeyPart = 40;
constexpr int kStaleLockMs = 10000;

bool IsOwnPrivateDirectory(const QString& path, bool followLinks) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
    return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Keeps a name part to letters, digits and . _ - so it can never leave the directory, and short
// enough that the socket path stays within the system's limit.
QString FileNamePart(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    out += plain ? c : QChar(u'_');
  }
  if (out.size() > kMaxKeyPart) {
    const QByteArray hash =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    out = out.left(kMaxKeyPart - 13) + u'-' + QString::fromLatin1(hash);
  }
  return out;
}

constexpr InstanceCommand kCommands[] = {
    InstanceCommand::Foreground, InstanceCommand::Options,  InstanceCommand::EmptyRecent,
    InstanceCommand::EmptyBin,   InstanceCommand::EmptyBoth, InstanceCommand::Quit,
};

qsizetype LongestRequest() {
  qsizetype longest = 0;
  for (InstanceCommand c : kCommands) longest = std::max(longest, CommandRequest(c).size());
  return longest;
}

int Remaining(const QDeadlineTimer& deadline) {
  return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

}  // namespace

QByteArray CommandRequest(InstanceCommand command) {
  switch (command) {
    case InstanceCommand::Foreground: return QByteArray(kForegroundRequest);
    case InstanceCommand::Options: return QByteArrayLiteral("TfrmBrimvale/Brimvale options\n");
    case InstanceCommand::EmptyRecent: return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-recent\n");
    case InstanceCommand::EmptyBin: return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-bin\n");
    case InstanceCommand::EmptyBoth: return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-both\n");
    case InstanceCommand::Quit: return QByteArrayLiteral("TfrmBrimvale/Brimvale quit\n");
  }
  return {};
}

QString PrivateDirectoryUnder(const QString& base) {
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) return {};
  // The base must be ours and closed to writing by others, or someone else could have put the
  // folder (or a link) there first. Links up to the base are the user's own choice.
  if (!QDir().mkpath(base)) return {};
  struct stat st {};
  if (::stat(QFile::encodeName(base).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
    return {};
  const QString dir = QDir::cleanPath(base) + QStringLiteral("/brimvale");
  const QByteArray native = QFile::encodeName(dir);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
  return IsOwnPrivateDirectory(dir, false) ? dir : QString();
}

QString RuntimeDirectory() {
  const QString xdg = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && IsOwnPrivateDirectory(xdg, true))
    return QDir::cleanPath(xdg);
  // Not the shared temporary folder: another user could create our folder there first. The
  // cache folder lies in the user's home, where only the user can make it.
  const QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
  return PrivateDirectoryUnder(QDir::isAbsolutePath(cache)
                                   ? cache
                                   : QDir::homePath() + QStringLiteral("/.cache"));
}

QString DisplayKey(const QString& waylandDisplay, const QString& x11Display) {
  if (!waylandDisplay.isEmpty()) return QStringLiteral("wayland-") + FileNamePart(waylandDisplay);
  if (!x11Display.isEmpty()) {
    // host:display.screen; every screen of a display is one desktop, and "unix:" is the local host.
    QString display = x11Display;
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon >= 0) {
      const qsizetype dot = display.indexOf(u'.', colon);
      if (dot >= 0) display.truncate(dot);
      if (display.left(colon) == QLatin1String("unix")) display.remove(0, colon);
    }
    return QStringLiteral("x11-") + FileNamePart(display);
  }
  return QStringLiteral("none");
}

QString DisplayKeyFromEnvironment() {
  return DisplayKey(QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY")),
                    QString::fromLocal8Bit(qgetenv("DISPLAY")));
}

QString InstanceName(const QString& windowClass, const QString& windowText,
                     const QString& displayKey) {
  return FileNamePart(windowClass) + u'-' + FileNamePart(windowText) + u'-' + displayKey;
}

SingleInstance::SingleInstance(QString directory, QString name, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  // Close the socket before giving up the lock, so a copy that takes the lock next never finds
  // our socket file in its way while we still answer on it.
  delete server_;
  server_ = nullptr;
  lock_.reset();
}

QString SingleInstance::lockPath() const { return directory_ + u'/' + name_ + QStringLiteral(".lock"); }
QString SingleInstance::socketPath() const {
  const QString path = directory_ + u'/' + name_ + QStringLiteral(".socket");
  // A local socket's path has a fixed limit (108 bytes with its end); a deep home can pass it.
  // Then a short name of the same identity is used; past even that, no socket is served and the
  // lock alone keeps the copies apart.
  if (QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path))) return path;
  const QByteArray hash =
      QCryptographicHash::hash(name_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return directory_ + u'/' + QString::fromLatin1(hash) + QStringLiteral(".s");
}
bool SingleInstance::isListening() const { return server_ && server_->isListening(); }

SingleInstance::Role SingleInstance::start() {
  if (directory_.isEmpty()) {
    qWarning().noquote() << "No private folder for the one-copy lock; running unguarded.";
    return Role::Primary;
  }
  // A folder, a link or anything else but a plain file at the lock's name is nobody's lock:
  // QLockFile would take it as held for good. Run unguarded; a later start locks normally once
  // the name is free again.
  struct stat st {};
  if (::lstat(QFile::encodeName(lockPath()).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    qWarning().noquote() << "The one-copy lock" << lockPath()
                         << "is not a plain file; running unguarded.";
    return Role::Primary;
  }
  lock_ = std::make_unique<QLockFile>(lockPath());
  // A lock whose holder is dead (or is not a process of ours) is taken over at once. Age only
  // matters for a lock QLockFile cannot judge (written under another host name); a live holder
  // never loses its lock either way, because taking over needs the holder's own file lock.
  lock_->setStaleLockTime(kStaleLockMs);
  if (!lock_->tryLock(0)) {
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    // A lock that cannot be made at all (directory gone, no permission) must not stop the
    // program: it then runs unguarded, as it would have with no running copy.
    return held ? Role::Secondary : Role::Primary;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setMaxPendingConnections(kMaxPeers);
  // Holding the lock, any socket file here was left by a copy that died.
  QLocalServer::removeServer(socketPath());
  if (server_->listen(socketPath()))
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
  else
    qWarning().noquote() << "Cannot listen on" << socketPath() << "(" << server_->errorString()
                         << "); a later start cannot bring this copy forward.";
  return Role::Primary;
}

void SingleInstance::acceptPeers() {
  while (QLocalSocket* peer = server_->nextPendingConnection()) {
    if (peers_ >= kMaxPeers) {
      peer->abort();
      peer->deleteLater();
      continue;
    }
    ++peers_;
    connect(peer, &QObject::destroyed, this, [this] { --peers_; });
    // Never buffer more than the longest request: whatever matches none ends the talk.
    peer->setReadBufferSize(qint64(LongestRequest()));
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readPeer(peer); });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    QTimer::singleShot(peerTimeoutMs_, peer, [this, peer] { dropPeer(peer); });
    if (peer->bytesAvailable() > 0) readPeer(peer);
  }
}

void SingleInstance::readPeer(QLocalSocket* peer) {
  const QByteArray got = peer->peek(LongestRequest());
  bool partial = false;
  for (InstanceCommand command : kCommands) {
    const QByteArray request = CommandRequest(command);
    if (got.startsWith(request)) {
      peer->read(request.size());
      disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
      peer->write(kForegroundAck);
      peer->disconnectFromServer();
      emit commandReceived(command);
      if (command == InstanceCommand::Foreground) emit foregroundRequested();
      return;
    }
    partial = partial || request.startsWith(got);
  }
  // Wait for the rest of a request only while what came so far can still become one.
  if (!partial) dropPeer(peer);
}

void SingleInstance::dropPeer(QLocalSocket* peer) {
  disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
  peer->abort();
  peer->deleteLater();
}

bool SingleInstance::requestForeground(int timeoutMs) const {
  return send(InstanceCommand::Foreground, timeoutMs);
}

bool SingleInstance::send(InstanceCommand command, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  // The holder of the lock listens a moment after taking it: a start at the same instant may
  // find no socket yet, so it tries again until the deadline.
  for (;;) {
    socket.connectToServer(socketPath());
    if (socket.waitForConnected(Remaining(deadline))) break;
    const auto error = socket.error();
    socket.abort();
    if (deadline.hasExpired() || (error != QLocalSocket::ServerNotFoundError &&
                                  error != QLocalSocket::ConnectionRefusedError))
      return false;
    QThread::msleep(uint(std::min(50, Remaining(deadline))));
  }
  socket.write(CommandRequest(command));
  socket.flush();
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
  }
  const QByteArray expected(kForegroundAck);
  QByteArray answer;
  while (answer.size() < expected.size()) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Remaining(deadline))) break;
    answer += socket.read(expected.size() - answer.size());
  }
  socket.abort();
  return answer == expected;
}

}  // namespace brim
