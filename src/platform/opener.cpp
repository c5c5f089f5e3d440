// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/opener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace brim {

namespace {

// Lower-cased, so HTTP: and http: compare alike. An empty result sends the target down the local
// file path.
QString SchemeOf(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  const auto match = scheme.match(target);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

}  // namespace

int PrepareOpen(const QString& target, OpenCommand* command) {
  QString argument;
  const QString scheme = SchemeOf(target);
  if (!scheme.isEmpty()) {
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto"))
      return EPROTONOSUPPORT;
    const QUrl url(target);
    if (!url.isValid()) return EINVAL;
    // A mailto: address has no host; its recipient is the URL's path, so mailto:?subject=x is
    // refused.
    if (scheme == QLatin1String("mailto") ? url.path().isEmpty() : url.host().isEmpty())
      return EINVAL;
    argument = url.toString(QUrl::FullyEncoded);
  } else {
    // Without this an empty target would become the current directory plus a slash, which exists
    // and would be opened.
    if (target.isEmpty()) return ENOENT;
    argument = QDir::isAbsolutePath(target) ? target : QDir::currentPath() + u'/' + target;
    struct stat st;
    if (::stat(QFile::encodeName(argument).constData(), &st) != 0) return errno;
  }
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) return ENOPKG;
  // Written only on success; a null command just runs the checks.
  if (command) *command = OpenCommand{program, {argument}};
  return 0;
}

bool StartDetached(const OpenCommand& command) {
  QProcess process;
  process.setProgram(command.program);
  process.setArguments(command.arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  return process.startDetached();
}

int HandlerExitError(int exitCode, bool crashed) {
  if (crashed) return EIO;
  switch (exitCode) {
    case 0:
      return 0;
    case 1:
      return EINVAL;
    case 2:
      return ENOENT;
    case 3:
      return ENOPKG;
    default:
      return EIO;
  }
}

bool StartWatched(const OpenCommand& command, LateFailure failed) {
  // Not detached: only a child of ours tells how it ended. xdg-open returns once the handler
  // runs (or at once when there is none), so the process lives no longer than that.
  auto* process = new QProcess;
  process->setProgram(command.program);
  process->setArguments(command.arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed = std::move(failed)](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     const int error = HandlerExitError(code, status == QProcess::CrashExit);
                     if (error && failed) failed(error);
                   });
  process->start();
  if (process->waitForStarted(5000)) return true;
  delete process;
  return false;
}

int OpenWithDefaultHandler(const QString& target, const Launcher& launch, LateFailure failed) {
  OpenCommand command;
  if (const int error = PrepareOpen(target, &command)) return error;
  const bool started = launch ? launch(command) : StartWatched(command, std::move(failed));
  return started ? 0 : EIO;
}

}  // namespace brim
