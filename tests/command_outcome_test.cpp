// SPDX-License-Identifier: GPL-3.0-or-later
// What an --empty-* command tells its caller: the outcome as the running copy sends it and the
// start reads it back, and the line, the problems and the exit code the user gets from it.
#include "app/command_outcome.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace brim;

namespace {

// The outcome as it arrives at the start that asked, through a real socket.
CommandOutcome Carried(InstanceCommand command, const CommandOutcome& sent) {
  // A connected pair of sockets stands in for the two processes: the reply writes to the first end
  // and this function reads from the second, as the asking start would.
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  {
    // The inner scope ends the reply, and with it the UniqueFd that holds the writing end, before
    // anything is read. The read loop stops at end of file, which needs that end closed; held
    // open, it would block for good. Nobody reads while the outcome is sent, so it must also fit
    // into the socket's buffer.
    InstanceReply reply{UniqueFd(fds[0])};
    SendOutcome(reply, sent);
  }
  QByteArray data;
  char buffer[4096];
  // A result of 0 is end of file and -1 an error, and both end the loop. The length is passed to
  // append because the buffer has no terminating zero.
  for (ssize_t n; (n = ::read(fds[1], buffer, sizeof buffer)) > 0;) data.append(buffer, n);
  ::close(fds[1]);
  SendResult result;
  // As each line ends in a newline, the split leaves an empty piece at the end: "a\nb\n" gives a,
  // b and an empty one. Text in that piece would mean a line was cut off. Once it is dropped, b is
  // the final line and a goes into lines.
  QList<QByteArray> lines = data.split('\n');
  EXPECT_TRUE(lines.last().isEmpty());
  lines.removeLast();
  result.kind = SendResult::Kind::Answered;
  result.final = lines.takeLast();
  for (const QByteArray& line : lines) result.lines.push_back(line);
  const std::optional<CommandOutcome> got = ReadOutcome(command, result);
  EXPECT_TRUE(got.has_value());
  // If nothing could be read, the check above has noted it, and the caller goes on with a default
  // outcome instead of dereferencing an empty optional.
  return got.value_or(CommandOutcome{});
}

// An outcome and the words it must produce. The problems list also decides the expected exit code:
// 0 when it is empty, otherwise 1.
struct OutcomeCase {
  const char* name;
  InstanceCommand command;
  CommandOutcome outcome;
  const char* summary;
  QStringList problems;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// Builds an outcome with only the trash part set. An absent byte count means the freed size is
// unknown, and the summary then leaves the size out; that differs from a known 0.
CommandOutcome Trash(uint64_t items, uint64_t entries, std::optional<uint64_t> bytes,
                     CommandOutcome::End end = CommandOutcome::End::Done) {
  CommandOutcome o;
  o.trash = true;
  o.items = items;
  o.entries = entries;
  o.bytes = bytes;
  o.end = end;
  return o;
}

CommandOutcome Failing() {
  CommandOutcome o = Trash(2, 7, std::nullopt);
  o.itemsFailed = 1;
  // The second text holds a tab and a percent sign, which must come through the line format
  // unchanged.
  o.problems << "/home/u/.local/share/Trash/files/stuck: Operation not permitted"
             << "/odd name with\ttab and % sign: Permission denied";
  return o;
}

// With recentRan false the counts 2 and 3 stay set on purpose: the row that uses it shows that the
// summary passes over them when the clear did not run.
CommandOutcome Both(bool recentRan, int failures) {
  CommandOutcome o = Trash(1, 1, 10);
  o.recent = true;
  o.recentRan = recentRan;
  o.recentLists = 2;
  o.recentEntries = 3;
  o.recentFailures = failures;
  if (failures > 0)
    o.recentProblems << "/home/u/.local/share/recently-used.xbel: Permission denied";
  return o;
}

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, ReadsBackAsSentAndTellsTheUser) {
  const OutcomeCase& c = GetParam();
  const CommandOutcome got = Carried(c.command, c.outcome);
  // The same expectations apply before and after the trip through the socket. A failure in both
  // points to the wording, a failure in the carried one alone to sending or reading.
  for (const CommandOutcome* o : {&c.outcome, &got}) {
    SCOPED_TRACE(o == &got ? "carried" : "sent");
    EXPECT_EQ(SummaryLine(*o).toStdString(), c.summary);
    EXPECT_EQ(ProblemLines(*o), c.problems);
    EXPECT_EQ(ExitCodeFor(*o), c.problems.isEmpty() ? 0 : 1);
  }
}

// The rows cover the edges of the wording: singular for 1, no bracket when nothing was removed,
// 2048 bytes as 2.0 KiB and 100 still in bytes. A declined, stopped or busy empty keeps the normal
// summary and tells its reason as a problem, so it exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Outcome,
    ::testing::Values(
        OutcomeCase{"EmptyTrash",
                    InstanceCommand::EmptyBin,
                    Trash(0, 0, 0),
                    "Removed 0 items from the trash.",
                    {}},
        OutcomeCase{"Removed",
                    InstanceCommand::EmptyBin,
                    Trash(3, 999, 2048),
                    "Removed 3 items from the trash (999 files and folders, 2.0 KiB freed).",
                    {}},
        OutcomeCase{"SizeUnknown",
                    InstanceCommand::EmptyBin,
                    Trash(1, 1, std::nullopt),
                    "Removed 1 item from the trash (1 file or folder).",
                    {}},
        OutcomeCase{"Failed",
                    InstanceCommand::EmptyBin,
                    Failing(),
                    "Removed 2 items from the trash (7 files and folders).",
                    {"1 item could not be deleted",
                     "could not delete /home/u/.local/share/Trash/files/stuck: Operation not "
                     "permitted",
                     "could not delete /odd name with\ttab and % sign: Permission denied"}},
        OutcomeCase{"Declined",
                    InstanceCommand::EmptyBin,
                    Trash(0, 0, 0, CommandOutcome::End::Declined),
                    "Removed 0 items from the trash.",
                    {"the trash was not emptied: the question was answered No"}},
        OutcomeCase{"Cancelled",
                    InstanceCommand::EmptyBin,
                    Trash(4, 9, 100, CommandOutcome::End::Cancelled),
                    "Removed 4 items from the trash (9 files and folders, 100 bytes freed).",
                    {"the empty was stopped before the end; the rest stays in the trash"}},
        OutcomeCase{"Busy",
                    InstanceCommand::EmptyBin,
                    Trash(0, 0, 0, CommandOutcome::End::Busy),
                    "Removed 0 items from the trash.",
                    {"an empty was already under way; the trash was not emptied"}},
        OutcomeCase{"Both",
                    InstanceCommand::EmptyBoth,
                    Both(true, 0),
                    "Removed 1 item from the trash (1 file or folder, 10 bytes freed); emptied 2 "
                    "recent-documents lists (3 entries cleared).",
                    {}},
        OutcomeCase{"RecentFailed",
                    InstanceCommand::EmptyBoth,
                    Both(true, 1),
                    "Removed 1 item from the trash (1 file or folder, 10 bytes freed); emptied 2 "
                    "recent-documents lists (3 entries cleared).",
                    {"1 recent-documents lists could not be cleared",
                     "could not clear /home/u/.local/share/recently-used.xbel: Permission denied"}},
        OutcomeCase{"RecentNotRun",
                    InstanceCommand::EmptyBoth,
                    Both(false, 0),
                    "Removed 1 item from the trash (1 file or folder, 10 bytes freed); left the "
                    "recent documents as they were.",
                    {"the recent documents were not cleared: the program was ending"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The shell's records before and after a command: only what the command's own calls did counts.
TEST(OutcomeFrom, TakesTheCallsMadeMeanwhile) {
  // The call counter is compared between the two records. While it is equal in both, no empty ran
  // in between, and lastEmpty says nothing about this command.
  LinuxShell::Outcomes before, after;
  after.emptyCalls = before.emptyCalls;
  CommandOutcome o = OutcomeFrom(InstanceCommand::EmptyBin, before, after);
  EXPECT_EQ(o.end, CommandOutcome::End::Ending) << "asked, but no empty ran";
  after.emptyCalls = 1;
  // A failing status with some items removed still ends as Done; what went wrong is told through
  // the problems instead.
  after.lastEmpty.status = E_FAIL;
  after.lastEmpty.result.itemsRemoved = 5;
  after.lastEmpty.result.itemsFailed = 1;
  after.lastEmpty.result.failures.push_back({"/t/files/x\nnext", EPERM});
  after.lastEmpty.bytesKnown = false;
  o = OutcomeFrom(InstanceCommand::EmptyBin, before, after);
  EXPECT_EQ(o.end, CommandOutcome::End::Done);
  EXPECT_EQ(o.items, 5u);
  EXPECT_FALSE(o.bytes);
  ASSERT_EQ(o.problems.size(), 1);
  // The newline in the file name arrives as a question mark. Outcomes travel as lines, so a raw
  // one would split this problem in two.
  EXPECT_TRUE(o.problems[0].startsWith("/t/files/x?next: ")) << o.problems[0].toStdString();
  // Clears what the first empty left behind. The counter stays at 1 against 0, so the record still
  // counts as a call made meanwhile.
  after.lastEmpty = {};
  after.lastEmpty.status = E_ABORT;
  after.lastEmpty.declined = true;
  EXPECT_EQ(OutcomeFrom(InstanceCommand::EmptyBin, before, after).end,
            CommandOutcome::End::Declined);
  EXPECT_FALSE(OutcomeFrom(InstanceCommand::EmptyBin, before, after).recent);
  // This command did ask for the recent documents, but neither record shows a call for them, so
  // they count as not run.
  EXPECT_FALSE(OutcomeFrom(InstanceCommand::EmptyRecent, before, after).recentRan);
}

}  // namespace
