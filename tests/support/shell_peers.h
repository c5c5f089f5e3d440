// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for tests that drive real desktop peers (gio, trash-cli, python3-gi, gdbus) in the
// private home that tests/support/sandboxed gives each test program.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace peers {

struct Result {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  bool ok() const { return exitCode == 0; }
};

inline Result Exec(const QString& program, const QStringList& args, int timeoutMs = 30000,
                   const QByteArray& input = {}) {
  QProcess p;
  p.start(program, args);
  Result r;
  if (!p.waitForStarted(5000)) {
    r.err = "could not start " + program.toUtf8();
    return r;
  }
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    r.err = "timed out";
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// The system's python, which has the gi bindings (a developer's own python may not).
inline QString Python() { return QStringLiteral("/usr/bin/python3"); }

inline QString Home() { return QDir::homePath(); }
inline QString DataHome() { return Home() + QStringLiteral("/.local/share"); }

inline void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool Exists(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A private session bus for one test: started on construction, stopped on destruction, and set
// as DBUS_SESSION_BUS_ADDRESS in between for this process and the children it starts.
class PrivateBus {
 public:
  // `listen`: a D-Bus address for the daemon to listen on instead of its own choice.
  explicit PrivateBus(const QString& listen = {}) : previous_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
    QStringList args{QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")};
    if (!listen.isEmpty()) args << QStringLiteral("--address=") + listen;
    daemon_.start(QStringLiteral("dbus-daemon"), args);
    if (!daemon_.waitForStarted(5000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = daemon_.readLine().trimmed();
    if (!address_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
  }
  ~PrivateBus() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", previous_);
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  bool ok() const { return !address_.isEmpty(); }

 private:
  QByteArray previous_;
  QByteArray address_;
  QProcess daemon_;
};

}  // namespace peers
