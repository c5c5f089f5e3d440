// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window timer on Qt's event loop.
#include "shell/timer.h"

#include <memory>

class QObject;

namespace brim {

std::unique_ptr<Timer> MakeQtTimer(QObject* parent);

}  // namespace brim
