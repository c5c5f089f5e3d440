/*
 * Keeps the path of a file-backed key store and works out its default place under the user's
 * configuration folder.
 */
#include "platform/reg_file.h"

#include <QDir>
#include <QStandardPaths>

namespace brim {

RegFileStore::RegFileStore(QString file) : file_(std::move(file)) {}

QString RegFileStore::DefaultFile() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset, so the path does not depend on the working
  // directory.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return base + "/Larchmoor/Brimvale.reg";
}

// TODO(store): parser, writer, atomic save.
int32_t RegFileStore::openKey(const std::string&, std::unique_ptr<RegistryKey>*) {
  return kRegFileNotFound;
}
int32_t RegFileStore::createKey(const std::string&, std::unique_ptr<RegistryKey>*) {
  return kRegAccessDenied;
}

}  // namespace brim
