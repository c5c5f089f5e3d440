// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box while it is open, found the way a user sees it: among the top-level windows.
#include "ui/about_f.h"

#include <QApplication>

inline TAboutBox* OpenAboutBox() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<TAboutBox*>(window)) return box;
  return nullptr;
}
