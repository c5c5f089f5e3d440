// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_cursors.h"

#include <map>

namespace brim::ScreenCursors {

namespace {
// Only touched from the user-interface thread.
std::map<int, QCursor>& table() {
  // Made at the first call, so it does not depend on the order of static initialisation.
  static std::map<int, QCursor> cursors;
  return cursors;
}
}  // namespace

void set(int index, std::optional<QCursor> cursor) {
  if (cursor)
    table().insert_or_assign(index, *cursor);
  else
    table().erase(index);
}

bool registered(int index) { return table().count(index) != 0; }

QCursor cursor(int index) {
  // find() rather than operator[], which would insert a missing index and make registered() true
  // for it.
  auto it = table().find(index);
  return it == table().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

}  // namespace brim::ScreenCursors
