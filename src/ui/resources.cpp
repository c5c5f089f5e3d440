#include "ui/resources.h"

#include <QPixmap>

#include <mutex>

static void initBrimvaleResources() { Q_INIT_RESOURCE(brimvale); }

namespace brim {

void InitResources() {
  static std::once_flag once;
  std::call_once(once, initBrimvaleResources);
}

QIcon MainIcon() {
  InitResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/brimvale-%1.png").arg(size), QSize(size, size));
  return icon;
}

std::optional<QCursor> LoadCursorResource(const QString& name) {
  InitResources();
  // PNG carries no hot spot, so each cursor's lives here.
  struct Entry {
    const char* name;
    int hotX, hotY;
  };
  static constexpr Entry kCursors[] = {{"LINKCURSOR", 12, 9}};
  for (const Entry& e : kCursors) {
    if (name != QLatin1String(e.name)) continue;
    QPixmap pixmap(QStringLiteral(":/") + name);
    if (pixmap.isNull()) return std::nullopt;
    return QCursor(pixmap, e.hotX, e.hotY);
  }
  return std::nullopt;
}

}  // namespace brim
