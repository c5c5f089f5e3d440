// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen's cursor table: cursors registered under small indices, so that widgets can share
// one loaded cursor by number. An index with nothing registered gives the arrow.
#include <QCursor>

#include <optional>

namespace brim::ScreenCursors {

// Registers the cursor under index, replacing whatever was there; no cursor clears the entry.
void set(int index, std::optional<QCursor> cursor);
bool registered(int index);
// The cursor registered under index, or the arrow.
QCursor cursor(int index);

}  // namespace brim::ScreenCursors
