// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/brimvale_app.h"

#include "activation/activation.h"
#include "app/command_line.h"
#include "app/command_outcome.h"
#include "base/handler.h"
#include "cleaning/cleaning.h"
#include "dialogs/message_box.h"
#include "platform/linux_shell.h"
#include "platform/sound.h"
#include "session/session_checks.h"
#include "session/single_instance.h"
#include "session/termination_signals.h"
#include "settings/settings.h"
#include "store/reg_file.h"
#include "ui/brimvale_f.h"
#include "ui/readable_style.h"
#include "ui/translations.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>

namespace brim {

namespace {
// A termination signal ends the program within this time, whatever it is doing.
constexpr int kTerminationDeadlineMs = 900;
}  // namespace

void BringToFront(QWidget* window, const QByteArray& token) {
  if (!window || !window->isVisible()) {
    CompleteStartup(token);
    return;
  }
  window->raise();
  ActivateWithToken(window->windowHandle(), token);
  CompleteStartup(token);
}

void EndRunWhenClosed(QWidget* mainWindow, std::function<void()> end) {
  mainWindow->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(mainWindow, &QObject::destroyed, QCoreApplication::instance(),
                   [end = std::move(end)] {
                     if (end) end();
                   });
}

SessionEnd::SessionEnd(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {}

void SessionEnd::trigger() {
  if (requested_) return;
  requested_ = true;
  if (end_) end_();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
    trigger();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

namespace {

// How long a start waits for a copy that holds the lock but does not answer (one on its way out,
// or one just starting): past it, that copy is taken as hung.
constexpr int kUnansweredMs = 15000;
// How long the accepted foreground, options and quit commands may take to be carried out.
constexpr int kCarryOutMs = 10000;

using Handler = void (TfrmBrimvale::*)();

Handler HandlerFor(InstanceCommand command) {
  switch (command) {
    case InstanceCommand::Options:
      return &TfrmBrimvale::mnuOptionsPopClick;
    case InstanceCommand::EmptyRecent:
      return &TfrmBrimvale::mnuBrimvalePopClick;
    case InstanceCommand::EmptyBin:
      return &TfrmBrimvale::mnuEmptyBinPopClick;
    case InstanceCommand::EmptyBoth:
      return &TfrmBrimvale::mnuEmptyBothPopClick;
    case InstanceCommand::Quit:
      return &TfrmBrimvale::mnuExitPopClick;
    case InstanceCommand::Foreground:
      break;
  }
  return nullptr;
}

// What each command of a later start runs in the running copy: the tray menu's own handlers.
// `token`: the activation token of the start that asked, spent on the window it shows. `reply`
// hears how it went: "ok", an empty's outcome, or (dropped unanswered) "ending".
void CarryOut(TfrmBrimvale* form, LinuxShell& shell, InstanceCommand command,
              const QByteArray& token, const std::shared_ptr<InstanceReply>& reply) {
  if (!form || form->Closing) {
    CompleteStartup(token);
    return;
  }
  if (command == InstanceCommand::Foreground) {
    // With no icon to click, a launcher start is the way back to the window.
    if (form->TrayIconSeen())
      BringToFront(form, token);
    else
      form->ShowOptions(token);
    if (reply) reply->finish(kReplyOk);
    return;
  }
  auto before = std::make_shared<LinuxShell::Outcomes>();
  form->RunCommand(
      HandlerFor(command), token, [&shell, before] { *before = shell.outcomes(); },
      [&shell, command, before, reply](bool ran) {
        if (!reply || (!ran && command != InstanceCommand::Quit)) return;  // "ending"
        if (IsEmptyCommand(command))
          SendOutcome(*reply, OutcomeFrom(command, *before, shell.outcomes()));
        else
          reply->finish(kReplyOk);
      });
}

// Printed once the application and its catalogues are up: in the user's language.
void PrintProblem(const QString& line) {
  std::fprintf(stderr, "brimvale: %s\n", line.toLocal8Bit().constData());
}

int Report(const CommandOutcome& outcome) {
  std::printf("%s\n", SummaryLine(outcome).toLocal8Bit().constData());
  for (const QString& line : ProblemLines(outcome)) PrintProblem(line);
  std::fflush(stdout);
  return ExitCodeFor(outcome);
}

// A later start: hands the command to the running copy and tells its outcome. A copy on its way
// out is waited for; nullopt when it has gone and this start is to run the command itself.
std::optional<int> SendToRunningCopy(SingleInstance& instance, InstanceCommand command,
                                     const QByteArray& token) {
  InstanceRequest request{command, {}};
  if (!token.isEmpty()) request.fields.emplace_back("token", token);
  QDeadlineTimer unanswered(kUnansweredMs);
  while (instance.start() == SingleInstance::Role::Secondary) {
    // An empty waits for its question and its work as long as they take.
    const SendResult result =
        instance.send(request, 2000, IsEmptyCommand(command) ? -1 : kCarryOutMs);
    switch (result.kind) {
      case SendResult::Kind::Answered:
        if (IsEmptyCommand(command)) {
          if (const std::optional<CommandOutcome> outcome = ReadOutcome(command, result))
            return Report(*outcome);
          // An older running copy takes the command without telling how it went.
          PrintProblem(QCoreApplication::translate(
              "CommandOutcome", "the running copy took the command but gave no outcome"));
          return kExitFailure;
        }
        if (command != InstanceCommand::Quit) return kExitOk;
        // Ended once the lock is free: a start right after this one finds no copy going away.
        for (QDeadlineTimer gone(kUnansweredMs); !gone.hasExpired(); QThread::msleep(20))
          if (instance.start() == SingleInstance::Role::Primary) return kExitOk;
        PrintProblem(QCoreApplication::translate("CommandOutcome", "the running copy did not end"));
        return kExitFailure;
      case SendResult::Kind::Lost:
        // An empty may have been partly done: not again. The others are asked anew, of the
        // next copy or of this one.
        if (IsEmptyCommand(command)) {
          PrintProblem(QCoreApplication::translate(
              "CommandOutcome", "the running copy ended before it finished the command"));
          return kExitFailure;
        }
        unanswered = QDeadlineTimer(kUnansweredMs);
        break;
      case SendResult::Kind::Ending:
        unanswered = QDeadlineTimer(kUnansweredMs);  // alive, and going: wait for it
        break;
      case SendResult::Kind::Unreachable:
        if (unanswered.hasExpired()) {
          PrintProblem(
              QCoreApplication::translate("CommandOutcome", "the running copy does not answer"));
          return kExitFailure;
        }
        break;
    }
    QThread::msleep(50);
  }
  return std::nullopt;
}

// No copy running and an --empty-* command: it runs here once, with the question, progress and
// sound the options say, and the program ends, as trash-empty does. Later starts meanwhile hear
// "ending" and wait for this one to end.
int RunOnce(InstanceCommand command) {
  int handlerErrors = 0;
  SetErrorReport([&handlerErrors](const QString& message) {
    ++handlerErrors;
    // The program's own error texts are marked in this context, as the message box shows them.
    PrintProblem(QCoreApplication::translate("ErrorReport", message.toUtf8().constData()));
  });
  TerminationSignals signals_;
  signals_.setHardDeadline(kTerminationDeadlineMs);
  // Ends the nested loops: the question says No, and the deletion stops at a clean point.
  QObject::connect(&signals_, &TerminationSignals::received, [] { QCoreApplication::exit(0); });

  RegFileStore registry(RegFileStore::DefaultFile());
  TSettings settings;
  RunHandler([&] { LoadSettings(registry, settings); });
  LinuxShell shell;
  Cleaner cleaner(shell, settings);
  const LinuxShell::Outcomes before = shell.outcomes();
  RunHandler([&] {
    if (command != InstanceCommand::EmptyBin) cleaner.EmptyRecentDocs();
    if (command != InstanceCommand::EmptyRecent) cleaner.EmptyRecycleBin();
  });
  const int code = Report(OutcomeFrom(command, before, shell.outcomes()));
  WaitForEventSound(3000);
  return handlerErrors > 0 ? kExitFailure : code;
}

}  // namespace

int BrimvaleMain(int argc, char** argv) {
  // The command line first: help, version and usage errors need no display, bus or settings.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(HelpText(arguments.value(0)).toLocal8Bit().constData(), stdout);
      return kExitOk;
    case CommandLine::Action::Version:
      std::printf("%s\n", kVersionLine);
      return kExitOk;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "brimvale: %s\n", line.error.toLocal8Bit().constData());
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }

  // Qt would abort without a display, and wait for good on a session bus that never answers.
  // Before Qt starts: its X11 plugin would take the startup id for its first window.
  const QByteArray startupToken = TakeStartupToken();
  if (!PrepareDesktopSession(argc, argv)) return kExitFailure;
  QApplication app(argc, argv);
  EndDisplayCheck();
  const QString title = QString::fromLatin1(kApplicationTitle);
  QApplication::setApplicationName(title);
  QApplication::setApplicationDisplayName(title);
  // Lets docks and Wayland compositors match our windows to the installed launcher.
  QGuiApplication::setDesktopFileName(QStringLiteral(BRIMVALE_APP_ID));
  QApplication::setQuitOnLastWindowClosed(false);
  (void)InstallTranslations();
  InstallReadableStyle();

  // A later copy only hands its command to the running one; it reads and writes no settings.
  SingleInstance instance(LockDirectories(), InstanceName(QStringLiteral("TfrmBrimvale"), title,
                                                          DisplayKeyFromEnvironment()));
  if (const std::optional<int> code = SendToRunningCopy(instance, line.command, startupToken)) {
    // The running copy spent the token on the window it showed, or never took it.
    CompleteStartup(startupToken);
    return *code;
  }
  // Quit and a run-once empty bring no window of this start's to the front.
  if (line.command == InstanceCommand::Quit || IsEmptyCommand(line.command))
    CompleteStartup(startupToken);
  if (line.command == InstanceCommand::Quit) {
    // Nothing runs that could be ended; without a lock, nothing could be reached either.
    if (instance.guarded()) return kExitOk;
    PrintProblem(QCoreApplication::translate("CommandOutcome", "no running copy could be reached"));
    return kExitFailure;
  }
  if (IsEmptyCommand(line.command)) return RunOnce(line.command);

  InstallDefaultErrorReport();

  // exit() rather than quit(): quit() would first ask every window to close. No command is
  // taken from then on.
  SessionEnd sessionEnd([&instance] {
    instance.stopListening();
    QCoreApplication::exit(0);
  });
  app.installEventFilter(&sessionEnd);
  TerminationSignals signals_;
  signals_.setHardDeadline(kTerminationDeadlineMs);
  QObject::connect(&signals_, &TerminationSignals::received, &sessionEnd, &SessionEnd::trigger);

  RegFileStore registry(RegFileStore::DefaultFile());
  LinuxShell shell;
  QPointer<TfrmBrimvale> form = new TfrmBrimvale(FormServices{&registry, &shell, {}, true});
  form->setExitBegins([&instance] { instance.stopListening(); });
  SetMessageOwner(form);
  EndRunWhenClosed(form, [] { QCoreApplication::exit(0); });
  instance.setRequestHandler(
      [&form, &shell](const InstanceRequest& request, std::shared_ptr<InstanceReply> reply) {
        RunHandler([&] { CarryOut(form, shell, request.command, request.field("token"), reply); });
      });

  RunHandler([&form] { form->FormCreate(); });
  // Started with --options and no copy running: this copy shows it once it is up.
  if (line.command != InstanceCommand::Foreground)
    RunHandler([&] { CarryOut(form, shell, line.command, startupToken, nullptr); });
  else
    CompleteStartup(startupToken);  // the window starts minimised or in the tray, not in front

  // The session may have ended inside a box the start-up sequence showed; exec would not notice.
  if (!sessionEnd.requested() && form) app.exec();

  // The final path: the window goes (and with it the tray icon) without any close query.
  instance.stopListening();
  app.removeEventFilter(&sessionEnd);
  delete form.data();
  return 0;
}

}  // namespace brim
