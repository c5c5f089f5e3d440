// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each form of it asks for, and the one-line error for what it cannot.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using brim::CommandLine;
using brim::InstanceCommand;
using Action = CommandLine::Action;

// One command line and what parsing must make of it. The args leave out the program name, which
// the test puts in front. The command counts only in Run rows and errorContains only in Error
// rows.
struct LineCase {
  const char* name;
  QStringList args;
  Action action;
  InstanceCommand command;
  const char* errorContains;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row with it;
// without it the row would appear as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name << ": " << c.args.join(' ').toStdString();
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, Parses) {
  const LineCase& c = GetParam();
  const CommandLine line = brim::ParseCommandLine(QStringList{"brimvale"} + c.args);
  EXPECT_EQ(line.action, c.action) << line.error.toStdString();
  // The other actions carry no command worth comparing, so their rows leave it at its default.
  if (c.action == Action::Run) {
    EXPECT_EQ(line.command, c.command);
  }
  if (c.action == Action::Error) {
    // Only a fragment is compared, such as the name of the refused option, so the wording around
    // it is free to change.
    EXPECT_TRUE(line.error.contains(QString::fromLatin1(c.errorContains)))
        << line.error.toStdString();
    EXPECT_FALSE(line.error.contains('\n')) << "one line";
  }
}

// One command given twice is accepted, but two different ones are refused, and for --options with
// --empty-both the error must name the second. A bad option is an error even when --help follows
// it. The row names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"Plain", {}, Action::Run, InstanceCommand::Foreground, ""},
        LineCase{"Help", {"--help"}, Action::Help, {}, ""},
        LineCase{"HelpShort", {"-h"}, Action::Help, {}, ""},
        LineCase{"Version", {"--version"}, Action::Version, {}, ""},
        LineCase{"VersionShort", {"-v"}, Action::Version, {}, ""},
        LineCase{"Options", {"--options"}, Action::Run, InstanceCommand::Options, ""},
        LineCase{"EmptyRecent", {"--empty-recent"}, Action::Run, InstanceCommand::EmptyRecent, ""},
        LineCase{"EmptyBin", {"--empty-bin"}, Action::Run, InstanceCommand::EmptyBin, ""},
        LineCase{"EmptyBoth", {"--empty-both"}, Action::Run, InstanceCommand::EmptyBoth, ""},
        LineCase{"Quit", {"--quit"}, Action::Run, InstanceCommand::Quit, ""},
        LineCase{"SameCommandTwice", {"--quit", "--quit"}, Action::Run, InstanceCommand::Quit, ""},
        // QApplication's own options pass through; a session manager restarts with -session.
        LineCase{
            "QtSession", {"-session", "1234abcd"}, Action::Run, InstanceCommand::Foreground, ""},
        LineCase{"QtPlatformWithCommand",
                 {"-platform", "xcb", "--empty-bin"},
                 Action::Run,
                 InstanceCommand::EmptyBin,
                 ""},
        LineCase{"Unknown", {"--bogus"}, Action::Error, {}, "bogus"},
        LineCase{"TwoCommands", {"--quit", "--empty-bin"}, Action::Error, {}, "one command"},
        LineCase{"CommandAndHelpStillTwo",
                 {"--options", "--empty-both"},
                 Action::Error,
                 {},
                 "--empty-both"},
        LineCase{"Stray", {"stray"}, Action::Error, {}, "stray"},
        LineCase{"ValueOnAFlag", {"--quit=now"}, Action::Error, {}, "--quit"},
        LineCase{"QtOptionWithoutValue", {"-platform"}, Action::Error, {}, "platform"},
        LineCase{"BadBeforeHelp", {"--bogus", "--help"}, Action::Error, {}, "bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpText, ListsEveryOptionAndExitCode) {
  const QString help = brim::HelpText("/usr/bin/brimvale");
  // The help shows only the last part of the path it was given: /usr/bin/brimvale becomes
  // brimvale.
  EXPECT_TRUE(help.startsWith("Usage: brimvale ")) << help.toStdString();
  // The exit codes are looked for with two spaces on either side, so that a digit inside other
  // text does not pass for one.
  for (const char* option : {"--help", "--version", "--options", "--empty-recent", "--empty-bin",
                             "--empty-both", "--quit", "  0  ", "  1  ", "  2  "})
    EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
  EXPECT_FALSE(help.contains("-session")) << "Qt's own options stay out of the help";
}

}  // namespace
