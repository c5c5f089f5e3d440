// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a document or link with the desktop's default handler (xdg-open).
#include <QString>
#include <QStringList>

#include <functional>

namespace brim {

// What opening a target runs: a program and its argument vector, with no shell in between.
struct OpenCommand {
  QString program;
  QStringList arguments;
};

// Checks a target and builds the command that opens it. Accepted: http and https addresses,
// mailto: addresses, and existing local files (a relative path is taken against the current
// directory and passed on absolute, so no name is ever read as an option). Returns 0, or the
// errno value that refuses the target: ENOENT and the like from the file system for a missing
// file, EPROTONOSUPPORT for any other scheme, EINVAL for an address that does not parse, ENOPKG
// when xdg-open is not installed.
[[nodiscard]] int PrepareOpen(const QString& target, OpenCommand* command);

// Starts a command detached from this program; false when it could not be started.
using Launcher = std::function<bool(const OpenCommand& command)>;
bool StartDetached(const OpenCommand& command);

// What a handler's exit means, as an errno value (0: it opened the target). xdg-open's codes:
// 1 a bad command line (EINVAL), 2 no such file (ENOENT), 3 no program set up for it (ENOPKG),
// 4 the program failed (EIO); a crash or any other code is EIO.
int HandlerExitError(int exitCode, bool crashed);

// Starts a command and watches its exit from the event loop: `failed` is called with
// HandlerExitError's value when it ends in failure. False when it could not be started.
using LateFailure = std::function<void(int error)>;
bool StartWatched(const OpenCommand& command, LateFailure failed);

// PrepareOpen, then the launcher (StartWatched, telling `failed` of a handler that fails, unless
// a launcher is handed in). Returns 0 or an errno value (EIO when the handler would not start).
[[nodiscard]] int OpenWithDefaultHandler(const QString& target, const Launcher& launch = {},
                                         LateFailure failed = {});

}  // namespace brim
