#pragma once
// The program's own pictures: the icon "MAINICON" (window, tray, About box) and the link cursor.
#include <QCursor>
#include <QIcon>

namespace brim {
QIcon MainIcon();
}
