#include "platform/recent_docs.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brim {

// What GTK's Gtk.RecentManager.purge_items() leaves behind (no newline at the end).
const char kEmptyXbel[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    "></xbel>";

namespace {

// Bus calls whose failure the program drops on purpose (the clear goes on without them).
Q_LOGGING_CATEGORY(lcBus, "brimvale.bus", QtCriticalMsg)

// The list format of the desktops before XBEL (~/.recently-used): an empty root element.
const char kEmptyRecentFiles[] = "<?xml version=\"1.0\"?>\n<RecentFiles>\n</RecentFiles>\n";

enum class Rewrite { Absent, Unchanged, Written, Failed };

// Writes `bytes` to a new owner-only file beside `path` and renames it over `path`, so the name
// itself is replaced: a symbolic link there is swapped for a plain file and its target is left
// as it was, which is what GLib's g_file_set_contents (GTK's own writes) does. By hand because
// QSaveFile writes through a link to its target, and GLib is not linked here.
bool ReplaceFile(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += n;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

// Replaces an existing list with its empty form through a temporary file and a rename, so a
// program that watches the list never reads half a file. Already empty lists are left as they
// are: the schedule may run every minute and need not write the disk each time. A link is
// never written through; one that leads nowhere counts as no list.
Rewrite RewriteEmpty(const QString& path, const QByteArray& empty) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st;
  if (::lstat(native.constData(), &st) != 0)
    return errno == ENOENT ? Rewrite::Absent : Rewrite::Failed;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (::stat(native.constData(), &target) != 0)
      return errno == ENOENT ? Rewrite::Absent : Rewrite::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    return Rewrite::Failed;
  } else if ((st.st_mode & 07777) == 0600 && st.st_size == empty.size()) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == empty) return Rewrite::Unchanged;
  }
  // The list names the user's documents: readable by the owner only, whatever it was before.
  return ReplaceFile(path, empty) ? Rewrite::Written : Rewrite::Failed;
}

// KDE keeps one .desktop file per recent document. Only entries named *.desktop that are plain
// files or links go; a link is removed itself, never followed, and a RecentDocuments that is
// itself a link is not entered.
void RemoveKdeEntries(const QString& folder, RecentClearResult& result) {
  const QByteArray dirPath = QFile::encodeName(folder);
  const int dirFd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    if (errno != ENOENT) ++result.failures;
    return;
  }
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    ++result.failures;
    return;
  }
  static constexpr char kSuffix[] = ".desktop";
  constexpr size_t kSuffixLen = sizeof(kSuffix) - 1;
  while (dirent* entry = ::readdir(dir)) {
    const size_t len = std::strlen(entry->d_name);
    if (len <= kSuffixLen || std::memcmp(entry->d_name + len - kSuffixLen, kSuffix, kSuffixLen))
      continue;
    struct stat st;
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0)
      ++result.entriesRemoved;
    else if (errno != ENOENT)
      ++result.failures;
  }
  ::closedir(dir);
}

// True when a session bus is set up for this session. Without one, asking GLib's tools would
// make them start a bus of their own.
bool SessionBusConfigured() {
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return !address.startsWith("disabled:");
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  struct stat st;
  return ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &st) == 0 &&
         S_ISSOCK(st.st_mode);
}

}  // namespace

RecentPlaces RecentPlaces::ForCurrentUser() {
  RecentPlaces places;
  places.home = QDir::homePath();
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  places.dataHome =
      QDir::isAbsolutePath(dataHome) ? dataHome : places.home + QStringLiteral("/.local/share");
  return places;
}

RecentClearResult ClearRecentFiles(const RecentPlaces& places) {
  RecentClearResult result;
  const QByteArray xbel(kEmptyXbel);
  const struct {
    QString path;
    QByteArray empty;
  } lists[] = {
      {places.dataHome + QStringLiteral("/recently-used.xbel"), xbel},
      // Older GTK releases kept the same XBEL list in the home folder.
      {places.home + QStringLiteral("/.recently-used.xbel"), xbel},
      {places.home + QStringLiteral("/.recently-used"), QByteArray(kEmptyRecentFiles)},
  };
  for (const auto& list : lists) {
    switch (RewriteEmpty(list.path, list.empty)) {
      case Rewrite::Written:
      case Rewrite::Unchanged:
        ++result.listsEmptied;
        break;
      case Rewrite::Failed:
        ++result.failures;
        break;
      case Rewrite::Absent:
        break;
    }
  }
  RemoveKdeEntries(places.dataHome + QStringLiteral("/RecentDocuments"), result);
  return result;
}

bool ClearActivityManagerStats(int timeoutMs) {
  if (!SessionBusConfigured()) return false;
  const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
  if (gdbus.isEmpty()) return false;
  // GLib's gdbus in a child process rather than QtDBus: QtDBus waits without limit for a bus
  // that accepts the connection but never answers, and would freeze the program with it. A
  // child that does not finish in time is killed.
  QElapsedTimer clock;
  clock.start();
  const auto run = [&](const QStringList& args, QByteArray* out) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(gdbus, args);
    // At most timeoutMs, so it fits.
    const int left = static_cast<int>(std::max<qint64>(1, timeoutMs - clock.elapsed()));
    if (!p.waitForFinished(left)) {
      p.kill();
      p.waitForFinished(1000);
      qCWarning(lcBus) << "gdbus" << args.value(9) << "got no answer in time";
      return false;
    }
    if (out) *out = p.readAllStandardOutput();
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
      qCWarning(lcBus).noquote() << "gdbus" << args.value(9) << "failed:"
                                 << QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return ok;
  };
  const QString seconds = QString::number(std::max(1, (timeoutMs + 999) / 1000));
  // Ask first whether it runs: calling it directly would start the service when it is
  // installed but not running.
  QByteArray reply;
  if (!run({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--timeout"),
            seconds, QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("--object-path"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
            QStringLiteral("org.kde.ActivityManager")},
           &reply) ||
      !reply.contains("true"))
    return false;
  return run({QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--timeout"),
              seconds, QStringLiteral("--dest"), QStringLiteral("org.kde.ActivityManager"),
              QStringLiteral("--object-path"), QStringLiteral("/ActivityManager/Resources/Scoring"),
              QStringLiteral("--method"),
              QStringLiteral("org.kde.ActivityManager.ResourcesScoring.DeleteRecentStats"),
              QStringLiteral("''"), QStringLiteral("0"), QStringLiteral("'everything'")},
             nullptr);
}

}  // namespace brim
