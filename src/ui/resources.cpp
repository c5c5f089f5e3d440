#include "ui/resources.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <mutex>

static void initBrimvaleResources() { Q_INIT_RESOURCE(brimvale); }

namespace brim {

void InitResources() {
  static std::once_flag once;
  std::call_once(once, initBrimvaleResources);
}

namespace {

// Our pictures are all PNG, which Qt decodes itself. Named as PNG with format detection off, the
// reader asks no image plugin: QIcon::addFile and QPixmap(file) let every installed plugin (gif,
// ico, jpeg, ...) look at the file first, which loads them all at start and keeps them mapped.
QPixmap ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon MainIcon() {
  InitResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QPixmap picture = ReadPng(QStringLiteral(":/icons/brimvale-%1.png").arg(size));
    if (!picture.isNull()) icon.addPixmap(picture);
  }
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
    const QPixmap pixmap = ReadPng(QStringLiteral(":/") + name);
    if (pixmap.isNull()) return std::nullopt;
    return QCursor(pixmap, e.hotX, e.hotY);
  }
  return std::nullopt;
}

}  // namespace brim
