// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window as the program shows it, over fakes that live as long as the window.
#include "support/fake_shell.h"
#include "support/fake_timer.h"
#include "support/memory_registry.h"
#include "ui/brimvale_f.h"

struct ShownOptions {
  enum class Options { Defaults, Sample };

  // Sample: the ticks and period the pictures show (recent list, trash without asking, every
  // 15 minutes).
  explicit ShownOptions(Options options = Options::Defaults) {
    if (options == Options::Sample) {
      store.setDword("Recent Docs", 1);
      store.setDword("Recycle Bin", 1);
      store.setDword("No Confirm", 1);
      store.setDword("Minute Option", 1);
      store.setString("Minutes", "15");
    }
    form.FormCreate();
    form.ShowOptions();
  }

  MemoryRegistry store;
  FakeShell shell;
  FakeTimers timers;
  TfrmBrimvale form{FormServices{&store, &shell, timers.factory()}};
};
