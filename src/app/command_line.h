// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line, read before anything else starts: --help and --version need no
// display, no bus and no settings, and a bad command line starts nothing.
#include "session/single_instance.h"

#include <QString>
#include <QStringList>

namespace brim {

inline constexpr char kVersionLine[] = "Brimvale 2.0";

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // not carried out, or not everything removed
inline constexpr int kExitUsage = 2;    // unknown option, stray argument or several commands

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  InstanceCommand command = InstanceCommand::Foreground;  // Foreground: a plain start
  QString error;                                          // one line naming the problem, for Error
};

// `arguments` as in argv, the program's name first. Qt's own options (-platform, -session, ...)
// are let through for QApplication.
CommandLine ParseCommandLine(const QStringList& arguments);
// The --help text: usage, options and exit codes.
QString HelpText(const QString& programName);

}  // namespace brim
