// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/reg_file.h"

#include "store/reg_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brim {

namespace {

Q_LOGGING_CATEGORY(lcStore, "brimvale.store", QtCriticalMsg)

// A lock whose owner died is taken over at once, except one killed before it wrote its id into
// the lock file: that one counts as stale by age. Saves take well under a second (files are
// capped at a few MiB), so a short stale time only delays the next save after such a crash.
constexpr int kLockStaleMs = 5000;
constexpr int kLockWaitMs = 10000;
constexpr uint32_t kMaxValueSize = 1024 * 1024;
constexpr qsizetype kMaxNameSize = 16383;
constexpr char kHive[] = "HKEY_CURRENT_USER\\";

bool IsText(const std::string& s, qsizetype maxSize) {
  if (qsizetype(s.size()) > maxSize) return false;
  const QByteArray bytes(s.data(), qsizetype(s.size()));
  for (char c : bytes)
    if (uchar(c) < 0x20 || c == 0x7f) return false;
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// A key path the file can hold: text, no empty component, no leading or trailing backslash.
bool ValidSubkey(const std::string& subkey) {
  if (subkey.empty() || !IsText(subkey, 4096)) return false;
  for (QStringView part : QString::fromUtf8(subkey).tokenize(u'\\'))
    if (part.isEmpty()) return false;
  return true;
}

QString SectionPath(const std::string& subkey) {
  return QLatin1String(kHive) + QString::fromUtf8(subkey);
}

// The file's keys, or an errno value: ENOENT when there is no file, EBADMSG when it does not
// parse, any other for a file that cannot be read.
[[nodiscard]] int ReadDocument(const QString& file, RegDocument* doc, QByteArray* bytes) {
  // Only a regular file is read: a FIFO or device put in its place would block start-up or
  // feed us endless bytes. O_NONBLOCK keeps the open itself from waiting on a FIFO.
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (error) {
    ::close(fd);
    return error;
  }
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return EIO;
  }
  // One byte past the limit is enough to know the file is too large.
  *bytes = f.read(kRegMaxFileSize + 1);
  if (f.error() != QFileDevice::NoError) return EIO;  // QFile keeps no errno
  return ParseRegFile(*bytes, doc) == 0 ? 0 : EBADMSG;
}

// The registry's status for a read's errno value.
int32_t ReadStatus(int error) {
  switch (error) {
    case 0:
      return kRegSuccess;
    case ENOENT:
      return kRegFileNotFound;
    case EBADMSG:
      return kRegInvalidData;
    default:
      return kRegAccessDenied;
  }
}

// The registry's status for a save's errno value: any failure but a file too large is denied.
int32_t SaveStatus(int error) {
  if (error == 0) return kRegSuccess;
  return error == EFBIG ? kRegInvalidData : kRegAccessDenied;
}

// Creates the missing directories of `dir`, each private to the user.
[[nodiscard]] int MakePrivateDirs(const QString& dir) {
  if (QFileInfo(dir).isDir()) return 0;
  const QString parent = QFileInfo(dir).path();
  if (parent != dir)
    if (const int error = MakePrivateDirs(parent)) return error;
  if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0) return 0;
  const int error = errno;
  return QFileInfo(dir).isDir() ? 0 : error;
}

// Moves a file that can't be parsed out of the way, so a save never destroys what a user or
// another program left there.
[[nodiscard]] int MoveAside(const QString& file) {
  const QString base =
      file + ".bad-" +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  QString target = base;
  for (int n = 2; QFileInfo::exists(target); ++n) target = base + '-' + QString::number(n);
  // A link the user made (a dotfile manager's) stays, and the save writes through it: what it
  // led to is kept as a copy. QFile keeps no errno.
  if (QFileInfo(file).isSymLink()) return QFile::copy(file, target) ? 0 : EIO;
  return QFile::rename(file, target) ? 0 : EIO;
}

// Applies `writes` to the key at `path` in the file, under the lock shared by every process
// using the file: re-reads the file so that what others saved meanwhile is kept, then replaces
// it atomically. Returns 0 or an errno value (EFBIG: the result would be too large to load).
[[nodiscard]] int Commit(const QString& file, const QString& path, const QList<RegValue>& writes) {
  if (const int error = MakePrivateDirs(QFileInfo(file).path())) return error;
  QLockFile lock(file + ".lock");
  lock.setStaleLockTime(kLockStaleMs);
  if (!lock.tryLock(kLockWaitMs)) return EAGAIN;

  RegDocument doc;
  QByteArray old;
  const int read = ReadDocument(file, &doc, &old);
  if (read == EBADMSG) {
    doc = RegDocument{};
    if (const int error = MoveAside(file)) return error;
    old.clear();
  } else if (read != 0 && read != ENOENT) {
    return read;
  }
  RegSection& section = doc.ensure(path);
  for (const RegValue& v : writes) section.set(v);
  const QByteArray text = SerializeRegFile(doc);
  if (text == old) return 0;
  // Never write a file that the next load would refuse.
  if (text.size() > kRegMaxFileSize) return EFBIG;

  QSaveFile out(file);
  // The old file stays as it was unless the whole new one reached the disk (full disk, size
  // limit, read-only folder all fail here, most of them only at commit).
  const bool opened = out.open(QIODevice::WriteOnly);
  if (opened) out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  if (!opened || out.write(text) != text.size() || !out.commit()) {
    qCWarning(lcStore).noquote() << "cannot write" << file << ":" << out.errorString();
    return EIO;
  }
  return 0;
}

class RegFileKey final : public RegistryKey {
 public:
  // A write key keeps the values it had when opened plus its own writes, so it reads them back.
  RegFileKey(QString file, QString path, RegSection snapshot, bool writable)
      : file_(std::move(file)),
        path_(std::move(path)),
        snapshot_(std::move(snapshot)),
        writable_(writable) {}
  ~RegFileKey() override { close(); }

  int32_t queryValue(const std::string& name, uint32_t* type, uint8_t* data,
                     uint32_t* size) override {
    if (closed_) return kRegAccessDenied;
    if (data && !size) return kRegInvalidData;
    const RegValue* v = snapshot_.find(QString::fromUtf8(name));
    if (!v) return kRegFileNotFound;
    const auto length = uint32_t(v->data.size());
    if (type) *type = v->type;
    if (!data) {
      if (size) *size = length;
      return kRegSuccess;
    }
    if (length > *size) {
      *size = length;
      return kRegMoreData;
    }
    if (length) std::memcpy(data, v->data.constData(), length);
    *size = length;
    return kRegSuccess;
  }

  int32_t setValue(const std::string& name, uint32_t type, const uint8_t* data,
                   uint32_t size) override {
    if (closed_ || !writable_) return kRegAccessDenied;
    // Names the file could not hold, oversized values and missing data are refused.
    if (!IsText(name, kMaxNameSize) || size > kMaxValueSize || (size && !data))
      return kRegInvalidData;
    RegValue v{QString::fromUtf8(name), type,
               QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))};
    snapshot_.set(v);
    bool replaced = false;
    for (RegValue& w : writes_) {
      if (w.name.compare(v.name, Qt::CaseInsensitive) == 0) {
        w = v;
        replaced = true;
      }
    }
    if (!replaced) writes_.append(v);
    return kRegSuccess;
  }

  int32_t close() override {
    if (closed_) return closeStatus_;
    closed_ = true;
    if (writable_) closeStatus_ = SaveStatus(Commit(file_, path_, writes_));
    return closeStatus_;
  }

 private:
  QString file_;
  QString path_;
  RegSection snapshot_;
  QList<RegValue> writes_;
  bool writable_;
  bool closed_ = false;
  int32_t closeStatus_ = kRegSuccess;
};

}  // namespace

RegFileStore::RegFileStore(QString file) : file_(std::move(file)) {}

QString RegFileStore::DefaultFile() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return base + "/Larchmoor/Brimvale.reg";
}

// No lock for reading: saves replace the file by rename, so a reader sees the old or new file.
int32_t RegFileStore::openKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) {
  if (!key) return kRegInvalidData;
  if (!ValidSubkey(subkey)) return kRegFileNotFound;
  RegDocument doc;
  QByteArray bytes;
  if (const int error = ReadDocument(file_, &doc, &bytes)) return ReadStatus(error);
  const QString path = SectionPath(subkey);
  if (!doc.hasKey(path)) return kRegFileNotFound;
  const RegSection* section = doc.find(path);
  *key =
      std::make_unique<RegFileKey>(file_, path, section ? *section : RegSection{path, {}}, false);
  return kRegSuccess;
}

// The key itself comes into being when the returned key is closed.
int32_t RegFileStore::createKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) {
  if (!key || !ValidSubkey(subkey)) return kRegAccessDenied;
  RegDocument doc;
  QByteArray bytes;
  const int read = ReadDocument(file_, &doc, &bytes);
  // An unreadable file is not overwritten; one that can't be parsed is moved aside on close.
  if (read != 0 && read != ENOENT && read != EBADMSG) return kRegAccessDenied;
  const QString path = SectionPath(subkey);
  const RegSection* section = read == 0 ? doc.find(path) : nullptr;
  *key = std::make_unique<RegFileKey>(file_, path, section ? *section : RegSection{path, {}}, true);
  return kRegSuccess;
}

}  // namespace brim
