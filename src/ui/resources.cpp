// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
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

constexpr int kMainIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The program icon with each size's picture decoded when a size it serves is first asked for.
// The tray wants small sizes only; the large ones (a quarter MiB for 256 px) are decoded only
// when a shown window takes them all. Each request goes to an icon holding only the picture
// that Qt's icon with all sizes would pick (the smallest at least as large, else the largest),
// so Qt's own code scales and draws it exactly as it would have.
class MainIconEngine : public QIconEngine {
 public:
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return sourceFor(size).actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return sourceFor(size).pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return sourceFor(size).pixmap(size / scale, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    sourceFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    // Every picture is a normal, off one, as addPixmap would have filed it.
    if (mode != QIcon::Normal || state != QIcon::Off) return {};
    QList<QSize> sizes;
    for (int side : kMainIconSizes) sizes.append(QSize(side, side));
    return sizes;
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("BrimvaleMainIcon"); }
  QIconEngine* clone() const override { return new MainIconEngine(*this); }

 private:
  QIcon& sourceFor(const QSize& size) {
    const qint64 area = qint64(size.width()) * size.height();
    int side = kMainIconSizes[std::size(kMainIconSizes) - 1];
    for (int candidate : kMainIconSizes) {
      if (qint64(candidate) * candidate >= area) {
        side = candidate;
        break;
      }
    }
    QIcon& source = sources_[side];
    if (source.isNull()) {
      const QPixmap picture = ReadPng(QStringLiteral(":/icons/brimvale-%1.png").arg(side));
      if (!picture.isNull()) source.addPixmap(picture);
    }
    return source;
  }

  QHash<int, QIcon> sources_;
};

}  // namespace

QIcon MainIcon() {
  InitResources();
  return QIcon(new MainIconEngine);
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
