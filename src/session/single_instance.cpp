// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/single_instance.h"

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
#include <cstdio>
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
// Past the limit the peer that has dawdled longest makes room: a real start sends its request as
// soon as it connects, so only a silent one is ever dropped so.
constexpr int kMaxPeers = 32;
constexpr int kBacklog = 64;
// The longest answer line a later start reads (problem lines name paths).
constexpr qsizetype kMaxReplyLine = 8192;
constexpr qsizetype kMaxKeyPart = 40;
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

constexpr char kRequestPrefix[] = "TfrmBrimvale/Brimvale ";

const char* CommandWord(InstanceCommand command) {
  switch (command) {
    case InstanceCommand::Foreground:
      return "foreground";
    case InstanceCommand::Options:
      return "options";
    case InstanceCommand::EmptyRecent:
      return "empty-recent";
    case InstanceCommand::EmptyBin:
      return "empty-bin";
    case InstanceCommand::EmptyBoth:
      return "empty-both";
    case InstanceCommand::Quit:
      return "quit";
  }
  return "";
}

bool IsFieldKey(const QByteArray& key) {
  if (key.isEmpty() || key.size() > 64) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

// Percent-encoded values carry no space, line end or control character.
bool IsFieldValue(const QByteArray& value) {
  for (const char c : value)
    if (uchar(c) <= 32 || uchar(c) >= 127) return false;
  return true;
}

int DefaultLock(int fd, const QString&) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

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
int TakeLock(const QByteArray& path, const std::function<int(int)>& lock, UniqueFd& out) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    UniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return errno;
    if (const int error = lock(fd.get())) return error;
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

QByteArray InstanceRequest::field(const QByteArray& key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  return {};
}

QByteArray EncodeRequest(const InstanceRequest& request) {
  QByteArray line = kRequestPrefix;
  line += CommandWord(request.command);
  for (const auto& [key, value] : request.fields)
    if (IsFieldKey(key)) line += ' ' + key + '=' + value.toPercentEncoding();
  return line + '\n';
}

QByteArray CommandRequest(InstanceCommand command) { return EncodeRequest({command, {}}); }

std::optional<InstanceRequest> ParseRequest(const QByteArray& line) {
  if (!line.startsWith(kRequestPrefix) || line.size() > kMaxRequestLine) return std::nullopt;
  const QList<QByteArray> words = line.mid(qsizetype(sizeof kRequestPrefix) - 1).split(' ');
  InstanceRequest request;
  bool known = false;
  for (InstanceCommand c : kCommands) {
    if (words.first() == CommandWord(c)) {
      request.command = c;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  for (qsizetype i = 1; i < words.size(); ++i) {
    const qsizetype eq = words[i].indexOf('=');
    if (eq <= 0) return std::nullopt;
    const QByteArray key = words[i].left(eq), value = words[i].mid(eq + 1);
    if (!IsFieldKey(key) || !IsFieldValue(value)) return std::nullopt;
    request.fields.emplace_back(key, QByteArray::fromPercentEncoding(value));
  }
  return request;
}

InstanceReply::InstanceReply(UniqueFd fd) : fd_(std::move(fd)) {}
InstanceReply::~InstanceReply() { finish(kReplyEnding); }

void InstanceReply::line(const QByteArray& text) {
  if (!fd_) return;
  // Whole lines or none: a peer that reads nothing holds this thread for a second at most, and
  // then hears nothing more (a cut line would read as another).
  const QByteArray data = text.left(kMaxReplyLine - 1) + '\n';
  if (SendAll(fd_.get(), data, QDeadlineTimer(1000)) != 0) fd_.reset();
}

void InstanceReply::finish(const QByteArray& text) {
  if (!fd_) return;
  line(text);
  fd_.reset();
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

QStringList LockDirectories() {
  QStringList out;
  const QString xdg = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && IsOwnPrivateDirectory(xdg, true))
    out << QDir::cleanPath(xdg);
  const QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
  const QString own = PrivateDirectoryUnder(
      QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache"));
  if (!own.isEmpty() && !out.contains(own)) out << own;
  return out;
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

SingleInstance::SingleInstance(const QString& directory, QString name, QObject* parent)
    : SingleInstance(directory.isEmpty() ? QStringList() : QStringList{directory}, std::move(name),
                     parent) {}

SingleInstance::SingleInstance(QStringList directories, QString name, QObject* parent)
    : QObject(parent),
      directories_(std::move(directories)),
      directory_(directories_.value(0)),
      name_(std::move(name)),
      lockFunction_(DefaultLock) {}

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
  // Peers still sending hear nothing more: they look for the lock again.
  while (!peers_.empty()) dropPeer(peers_.front());
}

QString SingleInstance::lockPath() const {
  return directory_ + u'/' + name_ + QStringLiteral(".lock");
}
QString SingleInstance::socketPath() const {
  QString path = directory_ + u'/' + name_ + QStringLiteral(".socket");
  // A local socket's path has a fixed limit (108 bytes with its end); a deep home can pass it.
  // Then a short name of the same identity is used; past even that, no socket is served and the
  // lock alone keeps the copies apart.
  if (QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path))) return path;
  const QByteArray hash =
      QCryptographicHash::hash(name_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return directory_ + u'/' + QString::fromLatin1(hash) + QStringLiteral(".s");
}
bool SingleInstance::isListening() const { return bool(listener_); }

// 0 with the lock taken in `directory`, EWOULDBLOCK when a running copy holds it there, else
// why no lock can be had there.
int SingleInstance::tryDirectory(const QString& directory) {
  directory_ = directory;
  const QByteArray path = QFile::encodeName(lockPath());
  // Anything at the lock's name that is not our own plain file is nobody's lock: in a folder
  // that is ours alone it is replaced. A folder there may be the user's own: it stays, and the
  // next directory is tried.
  struct stat st {};
  if (::lstat(path.constData(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_uid == ::geteuid())) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::unlink(path.constData()) != 0 && errno != ENOENT) return errno;
  }
  return TakeLock(
      path, [this, &directory](int fd) { return lockFunction_(fd, directory); }, lock_);
}

SingleInstance::Role SingleInstance::start() {
  if (lock_) return Role::Primary;
  QStringList problems;
  for (const QString& directory : directories_) {
    const int error = tryDirectory(directory);
    if (error == EWOULDBLOCK) return Role::Secondary;
    if (error == 0) break;
    problems << QStringLiteral("%1 (%2)").arg(lockPath(),
                                              QString::fromLocal8Bit(std::strerror(error)));
  }
  if (!lock_) {
    // A lock that cannot be made anywhere must not stop the program: it then runs unguarded, as
    // it would have with no running copy, and says so once.
    directory_.clear();
    std::fprintf(stderr, "brimvale: no one-copy lock could be had%s%s; running unguarded\n",
                 problems.isEmpty() ? " (no private folder)" : ": ",
                 problems.join(QStringLiteral(", ")).toLocal8Bit().constData());
    return Role::Primary;
  }
  // Holding the lock, any socket file here was left by a copy that died.
  const QByteArray path = QFile::encodeName(socketPath());
  ::unlink(path.constData());
  if (const int error = ListenPrivate(directory_, path, kBacklog, listener_)) {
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
    if (peers_.size() >= size_t(kMaxPeers)) dropPeer(peers_.front());  // arrived first
    auto* peer = new Peer(std::move(fd), this);
    peers_.push_back(peer);
    connect(&peer->readable, &QSocketNotifier::activated, this, [this, peer] { readPeer(peer); });
    QTimer::singleShot(peerTimeoutMs_, peer, [this, peer] { dropPeer(peer); });
    readPeer(peer);
  }
}

void SingleInstance::readPeer(Peer* peer) {
  if (std::find(peers_.begin(), peers_.end(), peer) == peers_.end()) return;
  // Never buffer more than the longest request: a line that does not end by then ends the talk.
  bool ended = false;
  while (!peer->got.contains('\n') && peer->got.size() <= kMaxRequestLine) {
    char buffer[256];
    size_t got = 0;
    const int error =
        ReadSome(peer->fd.get(), buffer,
                 std::min(sizeof buffer, size_t(kMaxRequestLine + 1 - peer->got.size())), got);
    if (error == EAGAIN) break;
    if (error != 0 || got == 0) {
      ended = true;
      break;
    }
    peer->got.append(buffer, qsizetype(got));
  }
  const qsizetype end = peer->got.indexOf('\n');
  if (end < 0) {
    if (ended || peer->got.size() > kMaxRequestLine) dropPeer(peer);
    return;  // the rest of the line may still come, until the peer's deadline
  }
  const std::optional<InstanceRequest> request = ParseRequest(peer->got.left(end));
  if (!request) {
    dropPeer(peer);
    return;
  }
  // The talk now belongs to the command: no deadline, the answer comes when it is done.
  peer->readable.setEnabled(false);
  auto reply = std::make_shared<InstanceReply>(std::move(peer->fd));
  dropPeer(peer);
  reply->line(kReplyAccepted);
  emit commandReceived(request->command);
  if (request->command == InstanceCommand::Foreground) emit foregroundRequested();
  if (handler_) handler_(*request, std::move(reply));
}

void SingleInstance::dropPeer(Peer* peer) {
  const auto it = std::find(peers_.begin(), peers_.end(), peer);
  if (it == peers_.end()) return;  // dropped already
  peers_.erase(it);
  peer->readable.setEnabled(false);
  peer->fd.reset();
  peer->deleteLater();
}

bool SingleInstance::requestForeground(int timeoutMs) const {
  return send(InstanceCommand::Foreground, timeoutMs);
}

bool SingleInstance::send(InstanceCommand command, int timeoutMs) const {
  // The holder of the lock listens a moment after taking it: a start at the same instant may
  // find no socket yet (or a full queue), so it tries again until the deadline.
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const SendResult result = send(InstanceRequest{command, {}}, Remaining(deadline), 0);
    if (result.kind != SendResult::Kind::Unreachable) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(uint(std::min(50, Remaining(deadline))));
  }
}

SendResult SingleInstance::send(const InstanceRequest& request, int acceptMs, int replyMs) const {
  const QDeadlineTimer deadline(acceptMs);
  bool refused = false;
  SendResult result = sendLine(EncodeRequest(request), deadline, replyMs, &refused);
  // A copy of an older version hangs up on a line with fields it does not know: the command
  // alone then, since the fields only add to it.
  if (refused && !request.fields.empty() && !deadline.hasExpired())
    result = sendLine(CommandRequest(request.command), deadline, replyMs, &refused);
  return result;
}

SendResult SingleInstance::sendLine(const QByteArray& request, QDeadlineTimer deadline, int replyMs,
                                    bool* refused) const {
  SendResult result;
  *refused = false;
  const QByteArray path = QFile::encodeName(socketPath());
  UniqueFd fd;
  int error = OpenLocalSocket(fd);
  if (!error) error = ConnectLocal(fd.get(), path, deadline);
  if (!error) error = SendAll(fd.get(), request, deadline);
  if (error) return result;
  bool accepted = false;
  QByteArray buffer;
  for (;;) {
    const qsizetype end = buffer.indexOf('\n');
    if (end >= 0) {
      const QByteArray line = buffer.left(end);
      buffer.remove(0, end + 1);
      if (!accepted) {
        // A copy of an older version answers "ok" alone once it has taken the request.
        if (line == kReplyOk) {
          result.kind = SendResult::Kind::Answered;
          result.final = line;
          return result;
        }
        if (line != kReplyAccepted) return result;
        accepted = true;
        result.kind = SendResult::Kind::Lost;
        deadline = replyMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(replyMs);
      } else if (line == kReplyEnding) {
        result.kind = SendResult::Kind::Ending;
        return result;
      } else if (line == kReplyOk || line.startsWith("done")) {
        result.kind = SendResult::Kind::Answered;
        result.final = line;
        return result;
      } else if (result.lines.size() < 1000) {
        result.lines.push_back(line);
      }
      continue;
    }
    if (buffer.size() > kMaxReplyLine) return result;
    char chunk[4096];
    size_t got = 0;
    error = ReadSome(fd.get(), chunk, sizeof chunk, got);
    if (error == EAGAIN) {
      if (deadline.isForever()) {
        pollfd p{fd.get(), POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) return result;
      } else if (WaitFor(fd.get(), POLLIN, deadline) != 0) {
        return result;
      }
      continue;
    }
    if (error != 0 || got == 0) {
      *refused = !accepted && buffer.isEmpty();
      return result;
    }
    buffer.append(chunk, qsizetype(got));
  }
}

}  // namespace brim
