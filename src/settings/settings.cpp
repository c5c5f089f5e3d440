// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "shell/registry.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace brim {

namespace {

struct Flag {
  const char* name;
  uint8_t TSettings::*field;
};

// Read order; the write order puts "Minutes" between "Minute Option" and "No Confirm".
constexpr Flag kFlags[] = {
    {"Recycle Bin", &TSettings::RecycleBin},   {"Recent Docs", &TSettings::RecentDocs},
    {"Double click", &TSettings::DoubleClick}, {"Minute Option", &TSettings::MinuteOption},
    {"No Confirm", &TSettings::NoConfirm},     {"No Progress", &TSettings::NoProgress},
    {"No Sound", &TSettings::NoSound},
};

// Failed saves are invisible to the user by design; this is where they can be seen
// (QT_LOGGING_RULES="brimvale.store.warning=true").
Q_LOGGING_CATEGORY(lcStore, "brimvale.store", QtCriticalMsg)

int32_t WriteFlag(RegistryKey& key, const char* name, uint8_t flag) {
  const uint8_t number[4] = {flag, 0, 0, 0};
  return key.setValue(name, kRegDword, number, sizeof number);
}

}  // namespace

void LoadSettings(Registry& registry, TSettings& settings) {
  std::unique_ptr<RegistryKey> key;
  if (registry.openKey(kBrimvaleKey, &key) != kRegSuccess || !key) return;

  // Only the low byte of each number counts; its type is not looked at.
  for (const Flag& f : kFlags) {
    uint8_t buffer[4] = {};
    uint32_t type = 0;
    uint32_t size = sizeof buffer;
    if (key->queryValue(f.name, &type, buffer, &size) == kRegSuccess && size >= 1)
      settings.*f.field = buffer[0];
  }

  // At most three characters and the terminator; a value of exactly four bytes without one is
  // taken whole. The buffer starts zeroed, so a shorter value ends where its bytes do.
  uint8_t buffer[4] = {};
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  if (key->queryValue("Minutes", &type, buffer, &size) == kRegSuccess) {
    const size_t length = std::min<size_t>(size, sizeof buffer);
    const auto* text = reinterpret_cast<const char*>(buffer);
    settings.Minutes = QString::fromUtf8(text, qsizetype(strnlen(text, length)));
  }
  key->close();
}

int32_t SaveSettings(Registry& registry, const TSettings& settings) {
  std::unique_ptr<RegistryKey> key;
  const int32_t status = registry.createKey(kBrimvaleKey, &key);
  if (status != kRegSuccess) return status;
  if (!key) return kRegAccessDenied;

  // Every value is tried even after one fails; the first failure is the outcome, and the
  // commit on close counts as much as the writes.
  int32_t outcome = kRegSuccess;
  const auto keep = [&](const char* what, int32_t result) {
    if (result == kRegSuccess) return;
    qCWarning(lcStore) << "saving the options:" << what << "failed with status" << result;
    if (outcome == kRegSuccess) outcome = result;
  };
  keep("Recycle Bin", WriteFlag(*key, "Recycle Bin", settings.RecycleBin));
  keep("Recent Docs", WriteFlag(*key, "Recent Docs", settings.RecentDocs));
  keep("Double click", WriteFlag(*key, "Double click", settings.DoubleClick));
  keep("Minute Option", WriteFlag(*key, "Minute Option", settings.MinuteOption));
  QByteArray minutes = settings.Minutes.toUtf8();
  minutes.append('\0');
  keep("Minutes",
       key->setValue("Minutes", kRegSz, reinterpret_cast<const uint8_t*>(minutes.constData()),
                     uint32_t(minutes.size())));
  keep("No Confirm", WriteFlag(*key, "No Confirm", settings.NoConfirm));
  keep("No Progress", WriteFlag(*key, "No Progress", settings.NoProgress));
  keep("No Sound", WriteFlag(*key, "No Sound", settings.NoSound));
  keep("writing the file", key->close());
  return outcome;
}

}  // namespace brim
