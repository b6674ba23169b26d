/*
 * Turns a source address into a texture in three steps: decode() has a pool thread read and scale
 * the picture, take_decoded() receives the image through the application's event queue, and
 * updatePaintNode() makes the texture and lets the image go. The setters start a new decode once
 * the item is complete; componentComplete() starts the first. generation_ ties a result to its
 * request, so an overtaken one is dropped, and texture_stale_ tells the paint step to replace the
 * node.
 */
#include "ent-app/main/app/still_picture.h"

#include <QImageReader>
#include <QPointer>
#include <QQmlFile>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

#include <cmath>

namespace vestria {

namespace {

constexpr int kPreserveAspectCrop = 2;

enum Status { kNull = 0, kReady = 1, kLoading = 2, kError = 3 };

} // namespace

StillPicture::StillPicture(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

StillPicture::~StillPicture() = default;

void StillPicture::set_source(const QUrl &source) {
  if (source == source_) return;
  source_ = source;
  emit source_changed();
  // Until the item is complete the setters only store their value, so the initial bindings
  // together cost one decode.
  if (isComponentComplete()) decode();
}

void StillPicture::set_source_size(const QSize &size) {
  if (size == source_size_) return;
  source_size_ = size;
  emit source_size_changed();
  if (isComponentComplete()) decode();
}

void StillPicture::set_low_depth(bool low) {
  if (low == low_depth_) return;
  low_depth_ = low;
  emit low_depth_changed();
  if (isComponentComplete()) decode();
}

void StillPicture::set_fill_mode(int mode) {
  if (mode == fill_mode_) return;
  fill_mode_ = mode;
  emit fill_mode_changed();
  if (isComponentComplete()) decode();
}

void StillPicture::componentComplete() {
  QQuickItem::componentComplete();
  decode();
}

void StillPicture::set_status(int status) {
  if (status == status_) return;
  status_ = status;
  emit status_changed();
}

QSize StillPicture::decode_size(QSize stored, QSize requested, int fill_mode) {
  if (!stored.isValid() || stored.isEmpty()) return stored;
  const bool width_set = requested.width() > 0, height_set = requested.height() > 0;
  if (!width_set && !height_set) return stored;
  const double sx = width_set ? double(requested.width()) / stored.width() : 0.0;
  const double sy = height_set ? double(requested.height()) / stored.height() : 0.0;
  double scale = 0;
  // For 4000 x 3000 stored and 1000 x 1000 requested, sx is 0.25 and sy 0.333: cropping takes the
  // larger and decodes 1333 x 1000, which covers the request; otherwise the smaller gives 1000 x
  // 750, which fits inside it.
  if (width_set && height_set) scale = fill_mode == kPreserveAspectCrop ? std::max(sx, sy) : std::min(sx, sy);
  else scale = width_set ? sx : sy;
  // Decoded smaller, never larger than stored (as an Image decodes it).
  if (scale >= 1.0) return stored;
  // At least one pixel a side: 1000 x 2 at scale 0.1 would round to a height of 0 and becomes 100
  // x 1.
  return QSize(std::max(1, int(std::lround(stored.width() * scale))),
               std::max(1, int(std::lround(stored.height() * scale))));
}

QRect StillPicture::crop_rect(QSize decoded, QSize requested, int fill_mode) {
  if (fill_mode != kPreserveAspectCrop || !decoded.isValid() || decoded.isEmpty() || requested.width() <= 0 ||
      requested.height() <= 0)
    return QRect(QPoint(0, 0), decoded);
  // A side shorter than requested is kept whole. 1333 x 1000 for 1000 x 1000 keeps 1000 x 1000
  // from x = 167, which is 166.5 rounded up.
  const QSize kept = requested.boundedTo(decoded);
  return QRect(int(std::ceil((decoded.width() - kept.width()) / 2.0)),
               int(std::ceil((decoded.height() - kept.height()) / 2.0)), kept.width(), kept.height());
}

void StillPicture::decode() {
  // Counted up even for an empty source, so that a decode still running cannot bring its picture
  // back.
  const quint64 generation = ++generation_;
  decoded_ = QImage();
  if (source_.isEmpty()) {
    texture_stale_ = true;
    set_status(kNull);
    update();
    return;
  }
  set_status(kLoading);
  const QString path = QQmlFile::urlToLocalFileOrQrc(source_);
  const QSize requested = source_size_;
  const int fill = fill_mode_;
  // The worker gets copies of the settings and never touches the item's members, which may change
  // or go away meanwhile.
  QPointer<StillPicture> self(this);
  const bool low_depth = low_depth_;
  QThreadPool::globalInstance()->start([self, generation, path, requested, fill, low_depth] {
    QImageReader reader(path);
    // Where the reader cannot tell the size, neither scaling nor clipping is set and read() alone
    // decides the result.
    const QSize size = decode_size(reader.size(), requested, fill);
    if (size.isValid() && size != reader.size()) reader.setScaledSize(size);
    // Cropped, only the part drawn is kept: the centred part in whole texels, as the node would pick it.
    const QRect drawn = crop_rect(size, requested, fill);
    if (drawn.isValid() && drawn.size() != size) reader.setScaledClipRect(drawn);
    QImage image = reader.read();
    // A picture with an alpha channel keeps its format, since RGB16 has no room for transparency.
    if (low_depth && !image.isNull() && !image.hasAlphaChannel())
      image = image.convertToFormat(QImage::Format_RGB16, Qt::PreferDither | Qt::OrderedDither);
    // Posted to the application object because the item may be gone by then; self is tested when
    // the call runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, generation, image = std::move(image)] {
          if (self) self->take_decoded(generation, image);
        },
        Qt::QueuedConnection);
  });
}

void StillPicture::take_decoded(quint64 generation, const QImage &image) {
  if (generation != generation_) return;  // a later source or size is being decoded
  decoded_ = image;
  texture_stale_ = true;
  set_status(image.isNull() ? kError : kReady);
  update();
}

QSGNode *StillPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
  auto *node = static_cast<QSGImageNode *>(old);
  if (texture_stale_) {
    texture_stale_ = false;
    // The node owns its texture, so this frees both.
    delete node;
    node = nullptr;
    texture_size_ = QSize();
    texture_format_ = QImage::Format_Invalid;
    if (!decoded_.isNull() && window() != nullptr) {
      QSGTexture *texture = window()->createTextureFromImage(decoded_);
      if (texture != nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(texture);
        node->setFiltering(QSGTexture::Linear);
        texture_size_ = decoded_.size();
        texture_format_ = decoded_.format();
      }
    }
    decoded_ = QImage();  // the texture holds it from here
  } else if (node == nullptr && texture_size_.isValid()) {
    // The scene graph was lost with the texture: decode again.
    texture_size_ = QSize();
    texture_format_ = QImage::Format_Invalid;
    // Queued so that decode(), which emits signals and calls update(), does not run inside the
    // paint step. The size was cleared above, so another paint before then does not queue a second
    // decode.
    QMetaObject::invokeMethod(this, &StillPicture::decode, Qt::QueuedConnection);
    return nullptr;
  }
  if (node == nullptr) return nullptr;
  const QRectF target = boundingRect();
  QRectF source(QPointF(0, 0), QSizeF(texture_size_));
  if (fill_mode_ == kPreserveAspectCrop && target.width() > 0 && target.height() > 0) {
    // The centred part with the item's aspect ratio, in whole texels: where the picture was decoded at the drawn
    // size, each texel lands on one pixel instead of being blended between two.
    const double sx = target.width() / texture_size_.width(), sy = target.height() / texture_size_.height();
    if (sx > sy) {
      const int rows = int(sy / sx * texture_size_.height());
      source = QRectF(0, std::ceil((texture_size_.height() - rows) / 2.0), texture_size_.width(), rows);
    } else {
      // A 1000 x 500 texture in a 500 x 500 item has sx 0.5 and sy 1: 500 columns are shown,
      // starting at column 250.
      const int columns = int(sx / sy * texture_size_.width());
      source = QRectF(std::ceil((texture_size_.width() - columns) / 2.0), 0, columns, texture_size_.height());
    }
  }
  node->setRect(target);
  node->setSourceRect(source);
  return node;
}

} // namespace vestria
