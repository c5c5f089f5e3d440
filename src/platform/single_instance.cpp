#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brim {
namespace {

// A flood of connections must not grow without bound; one request at a time is the normal case.
constexpr int kMaxPeers = 8;
constexpr qsizetype kMaxKeyPart = 40;
constexpr qsizetype kMaxToken = 255;
// After the descriptor table ran full, the next look at the queue waits this long, not a loop.
constexpr int kAcceptRetryMs = 200;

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
    InstanceCommand::Foreground, InstanceCommand::Options,   InstanceCommand::EmptyRecent,
    InstanceCommand::EmptyBin,   InstanceCommand::EmptyBoth, InstanceCommand::Quit,
};

qsizetype LongestRequest() {
  qsizetype longest = 0;
  for (InstanceCommand c : kCommands) longest = std::max(longest, CommandRequest(c).size());
  return longest + 1 + kMaxToken;
}

bool IsTokenByte(char c) { return c > ' ' && c <= '~' && c != '"' && c != '\\'; }

// What `got` holds of `command`'s line: Whole (with the token after it, if any), Partial (it
// may still become one), or None.
enum class Match { None, Partial, Whole };
Match MatchRequest(const QByteArray& got, InstanceCommand command, QByteArray& token) {
  const QByteArray line = CommandRequest(command);
  const QByteArray bare = line.chopped(1);
  if (got.startsWith(line)) {
    token.clear();
    return Match::Whole;
  }
  if (!got.startsWith(bare + ' ')) return line.startsWith(got) ? Match::Partial : Match::None;
  qsizetype end = bare.size() + 1;
  while (end < got.size() && end - bare.size() - 1 <= kMaxToken && IsTokenByte(got[end])) ++end;
  const qsizetype length = end - bare.size() - 1;
  if (length > kMaxToken) return Match::None;
  if (end == got.size()) return Match::Partial;
  if (got[end] != '\n' || length == 0) return Match::None;
  token = got.mid(bare.size() + 1, length);
  return Match::Whole;
}

int Remaining(const QDeadlineTimer& deadline) {
  return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// The local socket by hand, on the system calls: Qt's local sockets live in its network module,
// which would otherwise be loaded (with the proxy and Kerberos libraries behind it) at every
// start for this alone. One convention for every helper: 0 on success, else the errno value.
// Every socket is non-blocking; waits are bounded by a deadline.

int LocalAddress(const QByteArray& path, sockaddr_un& address, socklen_t& length) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) return ENAMETOOLONG;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));  // zeroed: ends there
  length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
  return 0;
}

int OpenLocalSocket(UniqueFd& out) {
  out.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  return out ? 0 : errno;
}

// Until `fd` is ready for `events` (or has an error or hang-up for the next call to find), or
// ETIMEDOUT at the deadline.
int WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, Remaining(deadline));
    if (n > 0) return 0;
    if (n == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
}

int ConnectLocal(int fd, const QByteArray& path, const QDeadlineTimer& deadline) {
  sockaddr_un address;
  socklen_t length = 0;
  if (const int error = LocalAddress(path, address, length)) return error;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  if (const int error = WaitFor(fd, POLLOUT, deadline)) return error;
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

// Sends all of `data` by the deadline. MSG_NOSIGNAL: a peer gone away is EPIPE, not SIGPIPE.
int SendAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n >= 0) {
      sent += n;
    } else if (errno == EAGAIN) {
      if (const int error = WaitFor(fd, POLLOUT, deadline)) return error;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// What is there now, at most `size` bytes; `got` 0 with success is the end of the stream, and
// EAGAIN that nothing is there yet.
int ReadSome(int fd, char* buffer, size_t size, size_t& got) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) {
      got = size_t(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

// Takes the one-copy lock at `path`: 0, EWOULDBLOCK when another copy holds it, else why it
// cannot be made. By hand rather than QLockFile, which syncs its file to disk on every start (up
// to tens of milliseconds where the folder is on a disk): the kernel drops an flock with the
// process that held it, so a lock is never stale and its file needs no content. The holder
// removes the file while still holding it, so a file is only taken while it is still the one
// named `path`.
int TakeLock(const QByteArray& path, UniqueFd& out) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    UniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return errno;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return errno;
    struct stat held {
    }, named{};
    if (::fstat(fd.get(), &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      out = std::move(fd);
      return 0;
    }
    // Its holder removed it between our open and our lock: the next file is the lock.
  }
  return EAGAIN;
}

// Listens on `path` with access for the owner alone. The socket is made with the owner's rights
// only (on Linux a socket's mode before bind() is the mode of the file it makes) under a name of
// this process beside it, and only renamed into place once it listens, so its name never leads
// to it with wider rights, nor before it listens. No staging folder: removing one costs a
// discard on a disk-backed folder.
int ListenPrivate(const QString& directory, const QByteArray& path, int backlog, UniqueFd& out) {
  sockaddr_un address;
  socklen_t length = 0;
  if (const int error = LocalAddress(path, address, length)) return error;
  // Shorter than any name socketPath() gives, so it fits where `path` does. One of a process
  // that died with the same number is stale.
  const QByteArray staged = QFile::encodeName(directory) + "/.s" + QByteArray::number(::getpid());
  ::unlink(staged.constData());
  UniqueFd fd;
  int error = OpenLocalSocket(fd);
  if (!error && ::fchmod(fd.get(), 0600) != 0) error = errno;
  if (!error) error = LocalAddress(staged, address, length);
  if (!error && ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
    error = errno;
  if (!error && ::chmod(staged.constData(), 0600) != 0) error = errno;
  if (!error && ::listen(fd.get(), backlog) != 0) error = errno;
  if (!error && ::rename(staged.constData(), path.constData()) != 0) error = errno;
  if (error) ::unlink(staged.constData());
  if (!error) out = std::move(fd);
  return error;
}

}  // namespace

QByteArray CommandRequest(InstanceCommand command) {
  switch (command) {
    case InstanceCommand::Foreground:
      return QByteArray(kForegroundRequest);
    case InstanceCommand::Options:
      return QByteArrayLiteral("TfrmBrimvale/Brimvale options\n");
    case InstanceCommand::EmptyRecent:
      return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-recent\n");
    case InstanceCommand::EmptyBin:
      return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-bin\n");
    case InstanceCommand::EmptyBoth:
      return QByteArrayLiteral("TfrmBrimvale/Brimvale empty-both\n");
    case InstanceCommand::Quit:
      return QByteArrayLiteral("TfrmBrimvale/Brimvale quit\n");
  }
  return {};
}

QByteArray CommandRequest(InstanceCommand command, const QByteArray& token) {
  QByteArray line = CommandRequest(command);
  if (IsUsableToken(token)) line.insert(line.size() - 1, ' ' + token);
  return line;
}

bool IsUsableToken(const QByteArray& token) {
  return !token.isEmpty() && token.size() <= kMaxToken &&
         std::all_of(token.begin(), token.end(), IsTokenByte);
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
  return PrivateDirectoryUnder(
      QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache"));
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

// One connected later start: its socket and what it sent so far.
class SingleInstance::Peer : public QObject {
 public:
  Peer(UniqueFd socket, QObject* parent)
      : QObject(parent), fd(std::move(socket)), readable(fd.get(), QSocketNotifier::Read) {}
  // Declared in this order so the notifier goes before its descriptor closes.
  UniqueFd fd;
  QSocketNotifier readable;
  QByteArray got;
};

SingleInstance::SingleInstance(QString directory, QString name, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  // Close the socket before giving up the lock, so a copy that takes the lock next never finds
  // our socket file in its way while we still answer on it.
  stopListening();
  if (lock_) ::unlink(QFile::encodeName(lockPath()).constData());
  lock_.reset();
}

void SingleInstance::stopListening() {
  if (!listener_) return;
  delete incoming_;
  incoming_ = nullptr;
  listener_.reset();
  ::unlink(QFile::encodeName(socketPath()).constData());
}

QString SingleInstance::lockPath() const {
  return directory_ + u'/' + name_ + QStringLiteral(".lock");
}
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
bool SingleInstance::isListening() const { return bool(listener_); }

SingleInstance::Role SingleInstance::start() {
  if (directory_.isEmpty()) {
    qWarning().noquote() << "No private folder for the one-copy lock; running unguarded.";
    return Role::Primary;
  }
  // A folder, a link or anything else but a plain file at the lock's name is nobody's lock,
  // and no lock can be made there. Run unguarded; a later start locks normally once the name
  // is free again.
  struct stat st {};
  if (::lstat(QFile::encodeName(lockPath()).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    qWarning().noquote() << "The one-copy lock" << lockPath()
                         << "is not a plain file; running unguarded.";
    return Role::Primary;
  }
  if (const int error = TakeLock(QFile::encodeName(lockPath()), lock_)) {
    // A lock that cannot be made at all (directory gone, no permission) must not stop the
    // program: it then runs unguarded, as it would have with no running copy.
    return error == EWOULDBLOCK ? Role::Secondary : Role::Primary;
  }
  // Holding the lock, any socket file here was left by a copy that died.
  const QByteArray path = QFile::encodeName(socketPath());
  ::unlink(path.constData());
  if (const int error = ListenPrivate(directory_, path, kMaxPeers, listener_)) {
    qWarning().noquote() << "Cannot listen on" << socketPath() << "("
                         << QString::fromLocal8Bit(std::strerror(error))
                         << "); a later start cannot bring this copy forward.";
    return Role::Primary;
  }
  incoming_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
  connect(incoming_, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
  return Role::Primary;
}

void SingleInstance::acceptPeers() {
  for (;;) {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN) {
        // Out of descriptors or memory: the queue keeps the peer; look again a little later
        // instead of waking at once for the same full table.
        incoming_->setEnabled(false);
        QTimer::singleShot(kAcceptRetryMs, incoming_, [this] { incoming_->setEnabled(true); });
      }
      return;
    }
    // Past the limit a peer is hung up on at once (its descriptor closes here).
    if (peers_ >= kMaxPeers) continue;
    ++peers_;
    auto* peer = new Peer(std::move(fd), this);
    connect(&peer->readable, &QSocketNotifier::activated, this, [this, peer] { readPeer(peer); });
    QTimer::singleShot(peerTimeoutMs_, peer, [this, peer] { dropPeer(peer); });
    readPeer(peer);
  }
}

void SingleInstance::readPeer(Peer* peer) {
  if (!peer->fd) return;
  // Never buffer more than the longest request: whatever matches none ends the talk.
  const qsizetype longest = LongestRequest();
  bool ended = false;
  while (peer->got.size() < longest) {
    char buffer[64];
    size_t got = 0;
    const int error = ReadSome(peer->fd.get(), buffer,
                               std::min(sizeof buffer, size_t(longest - peer->got.size())), got);
    if (error == EAGAIN) break;
    if (error != 0 || got == 0) {
      ended = true;
      break;
    }
    peer->got.append(buffer, qsizetype(got));
  }
  bool partial = false;
  for (InstanceCommand command : kCommands) {
    QByteArray token;
    const Match match = MatchRequest(peer->got, command, token);
    if (match == Match::Whole) {
      // The answer is three bytes into an empty buffer: it never has to wait.
      ::send(peer->fd.get(), kForegroundAck, sizeof kForegroundAck - 1,
             MSG_NOSIGNAL | MSG_DONTWAIT);
      dropPeer(peer);
      emit commandReceived(command, token);
      if (command == InstanceCommand::Foreground) emit foregroundRequested();
      return;
    }
    partial = partial || match == Match::Partial;
  }
  // Wait for the rest of a request only while what came so far can still become one.
  if (!partial || ended) dropPeer(peer);
}

void SingleInstance::dropPeer(Peer* peer) {
  if (!peer->fd) return;
  peer->readable.setEnabled(false);
  peer->fd.reset();
  --peers_;
  peer->deleteLater();
}

bool SingleInstance::requestForeground(int timeoutMs) const {
  return send(InstanceCommand::Foreground, timeoutMs);
}

bool SingleInstance::send(InstanceCommand command, int timeoutMs) const {
  return send(command, {}, timeoutMs);
}

bool SingleInstance::send(InstanceCommand command, const QByteArray& token, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  if (!IsUsableToken(token)) return sendLine(CommandRequest(command), deadline);
  // A copy started before tokens went with the commands hangs up on one that has it.
  return sendLine(CommandRequest(command, token), deadline) ||
         (!deadline.hasExpired() && sendLine(CommandRequest(command), deadline));
}

bool SingleInstance::sendLine(const QByteArray& request, const QDeadlineTimer& deadline) const {
  const QByteArray path = QFile::encodeName(socketPath());
  UniqueFd fd;
  // The holder of the lock listens a moment after taking it: a start at the same instant may
  // find no socket yet (or a full queue), so it tries again until the deadline.
  for (;;) {
    int error = OpenLocalSocket(fd);
    if (!error) error = ConnectLocal(fd.get(), path, deadline);
    if (!error) break;
    fd.reset();
    if (deadline.hasExpired() || (error != ENOENT && error != ECONNREFUSED && error != EAGAIN))
      return false;
    QThread::msleep(uint(std::min(50, Remaining(deadline))));
  }
  if (SendAll(fd.get(), request, deadline) != 0) return false;
  const QByteArray expected(kForegroundAck);
  QByteArray answer;
  while (answer.size() < expected.size()) {
    char buffer[sizeof kForegroundAck];
    size_t got = 0;
    const int error = ReadSome(fd.get(), buffer, size_t(expected.size() - answer.size()), got);
    if (error == EAGAIN) {
      if (WaitFor(fd.get(), POLLIN, deadline) != 0) break;
      continue;
    }
    if (error != 0 || got == 0) break;
    answer.append(buffer, qsizetype(got));
  }
  return answer == expected;
}

}  // namespace brim
