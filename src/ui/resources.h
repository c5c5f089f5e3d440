// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures: the icon "MAINICON" (window, tray, About box) and the link cursor.
#include <QCursor>
#include <QIcon>
#include <QString>

#include <optional>

namespace brim {

// Makes the pictures reachable under ":/"; they live in a static library, so the linker would
// otherwise drop them. Safe to call any number of times.
void InitResources();

// The program icon: the 32 x 32, 16-colour drawing with its larger renderings.
QIcon MainIcon();

// A cursor from the program's resources by name ("LINKCURSOR": the hand over links, hot spot
// (12, 9)); nothing when there is no such cursor or it cannot be read.
std::optional<QCursor> LoadCursorResource(const QString& name);
inline std::optional<QCursor> LinkCursor() {
  return LoadCursorResource(QStringLiteral("LINKCURSOR"));
}

}  // namespace brim
