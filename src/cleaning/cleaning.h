// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two cleaning effects, the selected clean that combines them, and the question whether the
// home trash holds anything. They read the settings record and act through the shell interface.
#include <cstdint>

class QWidget;

namespace brim {

class ShellServices;
struct TSettings;

class Cleaner {
 public:
  Cleaner(ShellServices& shell, const TSettings& settings);
  // The window that owns the shell's question and progress windows.
  void setOwner(QWidget* owner) { owner_ = owner; }

  void EmptyRecentDocs();
  void EmptyRecycleBin();
  bool RecycleBinHasItems();
  void EmptySelected();
  // The flags EmptyRecycleBin passes, built from NoSound, NoConfirm, NoProgress.
  uint32_t RecycleBinFlags() const;

 private:
  ShellServices& shell_;
  const TSettings& settings_;
  QWidget* owner_ = nullptr;
};

}  // namespace brim
