#include "app/brimvale_app.h"

#include "base/handler.h"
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

namespace brim {

namespace {
// A termination signal ends the program within this time, whatever it is doing.
constexpr int kTerminationDeadlineMs = 900;
}  // namespace

void BringToFront(QWidget* window) {
  if (!window || !window->isVisible()) return;
  window->raise();
  window->activateWindow();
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

int BrimvaleMain(int argc, char** argv) {
  // Qt would abort without a display, and wait for good on a session bus that never answers.
  if (!PrepareDesktopSession(argc, argv)) return 1;
  QApplication app(argc, argv);
  const QString title = QString::fromLatin1(kApplicationTitle);
  QApplication::setApplicationName(title);
  QApplication::setApplicationDisplayName(title);
  QApplication::setQuitOnLastWindowClosed(false);

  // A later copy only asks the running one to come forward; it reads and writes no settings.
  SingleInstance instance(RuntimeDirectory(),
                          InstanceName(QStringLiteral("TfrmBrimvale"), title,
                                       DisplayKeyFromEnvironment()));
  if (instance.start() == SingleInstance::Role::Secondary) {
    instance.requestForeground();
    return 0;
  }

  InstallDefaultErrorReport();

  // exit() rather than quit(): quit() would first ask every window to close.
  SessionEnd sessionEnd([] { QCoreApplication::exit(0); });
  app.installEventFilter(&sessionEnd);
  TerminationSignals signals_;
  signals_.setHardDeadline(kTerminationDeadlineMs);
  QObject::connect(&signals_, &TerminationSignals::received, &sessionEnd, &SessionEnd::trigger);

  RegFileStore registry(RegFileStore::DefaultFile());
  LinuxShell shell;
  QPointer<TfrmBrimvale> form = new TfrmBrimvale(FormServices{&registry, &shell, {}});
  SetMessageOwner(form);
  EndRunWhenClosed(form, [] { QCoreApplication::exit(0); });
  QObject::connect(&instance, &SingleInstance::foregroundRequested, &app,
                   [&form] { RunHandler([&form] { BringToFront(form); }); });

  RunHandler([&form] { form->FormCreate(); });

  // The session may have ended inside a box the start-up sequence showed; exec would not notice.
  if (!sessionEnd.requested() && form) app.exec();

  // The final path: the window goes (and with it the tray icon) without any close query.
  app.removeEventFilter(&sessionEnd);
  delete form.data();
  return 0;
}

}  // namespace brim
