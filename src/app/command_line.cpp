// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <array>

namespace brim {
namespace {

// Turns an argument list into one CommandLine value and builds the help text. Both use AddOptions
// to set up a parser, so what help describes and what parsing accepts cannot drift apart.
// ParseCommandLine rules out unreadable options, then stray arguments, then several commands, and
// only then looks at help and version. Each call builds its own parser, so nothing is shared
// between calls.
struct CommandOption {
  const char* name;
  InstanceCommand command;
  const char* description;
};

// A row is both the registered option and the key ParseCommandLine looks up, so adding one is
// enough to have a command parsed and listed in the help. Foreground has no row because it is what
// remains when no command is given.
constexpr std::array kCommandOptions = {
    CommandOption{"options", InstanceCommand::Options, "Show the options window."},
    CommandOption{"empty-recent", InstanceCommand::EmptyRecent,
                  "Empty the recent-documents list, as the menu's Empty Recent Docs."},
    CommandOption{"empty-bin", InstanceCommand::EmptyBin,
                  "Empty the trash, as the menu's Empty Recycling Bin (with the confirmation, "
                  "progress and sound settings)."},
    CommandOption{"empty-both", InstanceCommand::EmptyBoth,
                  "Empty both, as the menu's Empty Both."},
    CommandOption{"quit", InstanceCommand::Quit, "End the running copy, as the menu's Exit."},
};

// Options QApplication reads itself; a session manager restarts programs with -session.
constexpr std::array kQtValueOptions = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "display",
    "geometry",
    "style",
    "stylesheet",
    "session",
    "name",
    "title",
};
// These take no value. Put in the list above, "-reverse --quit" would lose --quit as the value of
// -reverse.
constexpr std::array kQtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void AddOptions(QCommandLineParser& parser) {
  // -platform and the like are single-dash words; -h and -v stay as they are.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Clears the recent-documents list and empties the trash from the notification area.\n"
      "With no option, starts the program, or shows the running copy's options window where no\n"
      "notification area shows its icon. A command goes to the copy running on this desktop.\n"
      "The --empty-* commands wait until the work is done, print what was removed on standard\n"
      "output and what could not be on standard error; with no copy running they run once here\n"
      "and end. --options with no copy running starts one; --quit then does nothing."));
  parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Show this help and exit.")));
  parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("Show the version and exit.")));
  for (const CommandOption& o : kCommandOptions)
    parser.addOption(
        QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.description)));
  // The value name makes the parser take the next word along: in "-platform xcb", xcb would
  // otherwise be left as a positional argument, which ParseCommandLine refuses.
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  AddOptions(parser);
  CommandLine out;
  // parse() only reports a failure, where process() would print the message and exit by itself;
  // the caller picks the output and the exit code.
  if (!parser.parse(arguments)) {
    out.action = CommandLine::Action::Error;
    out.error = parser.errorText();
    return out;
  }
  if (!parser.positionalArguments().isEmpty()) {
    out.action = CommandLine::Action::Error;
    out.error =
        QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    return out;
  }
  QStringList given;
  // Each row is asked for once, so "--quit --quit" counts as one command, while "--quit --options"
  // gives two, named in table order as "--options, --quit".
  for (const CommandOption& o : kCommandOptions) {
    const QString name = QString::fromLatin1(o.name);
    if (parser.isSet(name)) {
      given << QStringLiteral("--") + name;
      out.command = o.command;
    }
  }
  if (given.size() > 1) {
    out.action = CommandLine::Action::Error;
    out.error =
        QStringLiteral("Only one command at a time: %1.").arg(given.join(QStringLiteral(", ")));
    return out;
  }
  // Help goes before version, and both go before a command: "--quit --help" only shows the help,
  // since the command is used for Action::Run alone. A usage error has already returned above,
  // even with --help present.
  if (parser.isSet(QStringLiteral("help")))
    out.action = CommandLine::Action::Help;
  else if (parser.isSet(QStringLiteral("version")))
    out.action = CommandLine::Action::Version;
  return out;
}

QString HelpText(const QString& programName) {
  QCommandLineParser parser;
  AddOptions(parser);
  QString text = parser.helpText();
  // The parser names the program only once an application object exists, which --help does
  // not wait for: the usage line is written here.
  const qsizetype end = text.indexOf(u'\n');
  // Only the text before the first newline is replaced. A start as "/usr/bin/brimvale" gives
  // "Usage: brimvale [options]".
  text.replace(0, end,
               QStringLiteral("Usage: %1 [options]").arg(QFileInfo(programName).fileName()));
  // The numbers repeat kExitOk, kExitFailure and kExitUsage by hand, so a change to those
  // constants has to be made here too.
  text += QStringLiteral(
      "\nExit status:\n"
      "  0  Success: the command was carried out, or the program ended normally.\n"
      "  1  Failure: something could not be removed, the question was answered No, the empty\n"
      "     was cancelled, no desktop display could be opened, or the running copy did not\n"
      "     answer.\n"
      "  2  Usage error: an unknown option, a stray argument or several commands.\n");
  return text;
}

}  // namespace brim
