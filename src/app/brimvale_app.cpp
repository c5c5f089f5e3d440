#include "app/brimvale_app.h"

#include "platform/linux_shell.h"
#include "platform/reg_file.h"
#include "ui/brimvale_f.h"

#include <QApplication>

namespace brim {

int BrimvaleMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brimvale"));
  QApplication::setApplicationDisplayName(QStringLiteral("Brimvale"));
  QApplication::setQuitOnLastWindowClosed(false);

  RegFileStore registry(RegFileStore::DefaultFile());
  LinuxShell shell;
  auto* form = new TfrmBrimvale(FormServices{&registry, &shell, {}});
  frmBrimvale = form;
  form->FormCreate();
  const int rc = app.exec();
  delete form;
  frmBrimvale = nullptr;
  return rc;
}

}  // namespace brim
