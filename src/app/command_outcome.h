// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an --empty-* command did, carried from the copy that ran it to the start that asked, and
// told to the user there: one line on standard output, the problems on standard error.
#include "platform/linux_shell.h"
#include "platform/recent_docs.h"
#include "session/single_instance.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace brim {

bool IsEmptyCommand(InstanceCommand command);

struct CommandOutcome {
  enum class End {
    Done,       // carried out (some items may still have failed)
    Declined,   // the question was answered No
    Cancelled,  // stopped before the end (Cancel, Exit, the session's end)
    Busy,       // an empty was already under way
    Ending,     // the copy ended before it could carry the command out
  };
  bool trash = false;  // the trash was asked for
  End end = End::Done;
  uint64_t items = 0;
  uint64_t itemsFailed = 0;
  uint64_t entries = 0;  // files and folders, the items included
  std::optional<uint64_t> bytes;
  bool recent = false;  // the recent lists were asked for
  bool recentRan = false;
  int recentLists = 0;
  uint64_t recentEntries = 0;  // documents the emptied lists named
  int recentFailures = 0;
  QStringList problems;        // "path: reason", one per failure the engine kept
  QStringList recentProblems;  // "path: reason", one per list that could not be cleared
};

// The outcome of `command` from the shell's records before and after it ran.
CommandOutcome OutcomeFrom(InstanceCommand command, const LinuxShell::Outcomes& before,
                           const LinuxShell::Outcomes& after);

// The answer lines to a later start (problem lines, then the final "done" line), and back.
void SendOutcome(InstanceReply& reply, const CommandOutcome& outcome);
std::optional<CommandOutcome> ReadOutcome(InstanceCommand command, const SendResult& result);

// What the user reads: the standard output line, the standard error lines, and the exit code
// (1 when anything asked for was not removed).
QString SummaryLine(const CommandOutcome& outcome);
QStringList ProblemLines(const CommandOutcome& outcome);
int ExitCodeFor(const CommandOutcome& outcome);

}  // namespace brim
