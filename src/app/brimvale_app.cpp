#include "app/brimvale_app.h"

#include "app/command_line.h"
#include "base/handler.h"
#include "platform/activation.h"
#include "platform/linux_shell.h"
#include "platform/message_box.h"
#include "platform/reg_file.h"
#include "platform/session_checks.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "ui/brimvale_f.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <cstdio>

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

// What each command of a later start runs in the running copy: the tray menu's own handlers.
// `token`: the activation token of the start that asked, spent on the window it shows.
void CarryOut(TfrmBrimvale* form, InstanceCommand command, const QByteArray& token) {
  if (!form) {
    CompleteStartup(token);
    return;
  }
  switch (command) {
    case InstanceCommand::Foreground:
      // With no icon to click, a launcher start is the way back to the window.
      if (form->TrayIconSeen())
        BringToFront(form, token);
      else
        form->ShowOptions(token);
      break;
    case InstanceCommand::Options:
      form->RunCommand(&TfrmBrimvale::mnuOptionsPopClick, token);
      break;
    case InstanceCommand::EmptyRecent:
      form->RunCommand(&TfrmBrimvale::mnuBrimvalePopClick, token);
      break;
    case InstanceCommand::EmptyBin:
      form->RunCommand(&TfrmBrimvale::mnuEmptyBinPopClick, token);
      break;
    case InstanceCommand::EmptyBoth:
      form->RunCommand(&TfrmBrimvale::mnuEmptyBothPopClick, token);
      break;
    case InstanceCommand::Quit:
      form->RunCommand(&TfrmBrimvale::mnuExitPopClick, token);
      break;
  }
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

  // A later copy only hands its command to the running one; it reads and writes no settings.
  SingleInstance instance(RuntimeDirectory(), InstanceName(QStringLiteral("TfrmBrimvale"), title,
                                                           DisplayKeyFromEnvironment()));
  if (instance.start() == SingleInstance::Role::Secondary) {
    if (line.command == InstanceCommand::Foreground) {
      if (!instance.send(InstanceCommand::Foreground, startupToken)) CompleteStartup(startupToken);
      return kExitOk;
    }
    if (instance.send(line.command, startupToken)) return kExitOk;
    CompleteStartup(startupToken);
    std::fprintf(stderr, "brimvale: the running copy did not take the command\n");
    return kExitFailure;
  }
  // Nothing runs that could be ended.
  if (line.command == InstanceCommand::Quit) return kExitOk;

  InstallDefaultErrorReport();

  // exit() rather than quit(): quit() would first ask every window to close.
  SessionEnd sessionEnd([] { QCoreApplication::exit(0); });
  app.installEventFilter(&sessionEnd);
  TerminationSignals signals_;
  signals_.setHardDeadline(kTerminationDeadlineMs);
  QObject::connect(&signals_, &TerminationSignals::received, &sessionEnd, &SessionEnd::trigger);

  RegFileStore registry(RegFileStore::DefaultFile());
  LinuxShell shell;
  QPointer<TfrmBrimvale> form = new TfrmBrimvale(FormServices{&registry, &shell, {}, true});
  SetMessageOwner(form);
  EndRunWhenClosed(form, [] { QCoreApplication::exit(0); });
  QObject::connect(&instance, &SingleInstance::commandReceived, &app,
                   [&form](InstanceCommand command, const QByteArray& token) {
                     RunHandler([&form, command, &token] { CarryOut(form, command, token); });
                   });

  RunHandler([&form] { form->FormCreate(); });
  // Started with a command and no copy running: this copy carries it out once it is up.
  if (line.command != InstanceCommand::Foreground)
    RunHandler([&form, &line, &startupToken] { CarryOut(form, line.command, startupToken); });
  else
    CompleteStartup(startupToken);  // the window starts minimised or in the tray, not in front

  // The session may have ended inside a box the start-up sequence showed; exec would not notice.
  if (!sessionEnd.requested() && form) app.exec();

  // The final path: the window goes (and with it the tray icon) without any close query.
  app.removeEventFilter(&sessionEnd);
  delete form.data();
  return 0;
}

}  // namespace brim
