// SPDX-License-Identifier: GPL-3.0-or-later
#include "cleaning/cleaning.h"

#include "settings/settings.h"
#include "shell/shell.h"

namespace brim {

Cleaner::Cleaner(ShellServices& shell, const TSettings& settings)
    : shell_(shell), settings_(settings) {}

void Cleaner::EmptyRecentDocs() { shell_.SHAddToRecentDocs(SHARD_PATHA, nullptr); }

uint32_t Cleaner::RecycleBinFlags() const {
  uint32_t flags = 0;
  if (settings_.NoSound == 1) flags |= SHERB_NOSOUND;
  if (settings_.NoConfirm == 1) flags |= SHERB_NOCONFIRMATION;
  if (settings_.NoProgress == 1) flags |= SHERB_NOPROGRESSUI;
  return flags;
}

void Cleaner::EmptyRecycleBin() { shell_.SHEmptyRecycleBinA(owner_, "", RecycleBinFlags()); }

bool Cleaner::RecycleBinHasItems() {
  SHQUERYRBINFO info;
  info.cbSize = 20;
  // A failed query counts as an empty bin: the recycle-bin commands then stay disabled rather
  // than offer to empty something we could not even look at.
  if (shell_.SHQueryRecycleBinA("C:\\", &info) != 0) return false;
  return info.i64NumItems > 0;
}

void Cleaner::EmptySelected() {
  if (settings_.RecentDocs == 1) EmptyRecentDocs();
  if (settings_.RecycleBin == 1) EmptyRecycleBin();
}

}  // namespace brim
