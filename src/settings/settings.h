// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options record and its persistent form under
// HKEY_CURRENT_USER\Software\Larchmoor\Brimvale.
#include <QString>

#include <cstdint>

namespace brim {

class Registry;

inline constexpr const char* kBrimvaleKey = "Software\\Larchmoor\\Brimvale";

// Flags are 8-bit; a flag is on only when it is exactly 1.
struct TSettings {
  uint8_t RecycleBin = 0;
  uint8_t RecentDocs = 0;
  uint8_t DoubleClick = 0;
  uint8_t MinuteOption = 0;
  QString Minutes;  // the spin box's text, stored as bytes (UTF-8)
  uint8_t NoConfirm = 0;
  uint8_t NoProgress = 0;
  uint8_t NoSound = 0;

  bool operator==(const TSettings&) const = default;
};

// Copies whatever the store holds into `settings`; unreadable values keep what they held.
void LoadSettings(Registry& registry, TSettings& settings);
// Writes the record. Returns kRegSuccess only when the key was created, every value written and
// the store committed; else the first failing status (logged under brimvale.store). Nothing is
// shown to the user either way.
int32_t SaveSettings(Registry& registry, const TSettings& settings);

}  // namespace brim
