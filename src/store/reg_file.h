// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry stand-in: HKEY_CURRENT_USER as a registry export text file that users can read.
#include "shell/registry.h"

#include <QString>

namespace brim {

class RegFileStore final : public Registry {
 public:
  // `file` is the .reg file holding the keys below HKEY_CURRENT_USER.
  explicit RegFileStore(QString file);
  // $XDG_CONFIG_HOME/Larchmoor/Brimvale.reg (~/.config when the variable is unset).
  static QString DefaultFile();

  int32_t openKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) override;
  int32_t createKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) override;

  const QString& file() const { return file_; }

 private:
  QString file_;
};

}  // namespace brim
