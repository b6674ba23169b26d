// A picture that is decoded off the UI thread at the size it is drawn and then lives only as its texture
// (QML: StillPicture { source; sourceSize; fillMode }). An Image keeps its decoded copy in memory beside the
// texture for as long as it shows; for a window-sized backdrop that is several megabytes held for nothing.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vestria {

class StillPicture : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE set_source NOTIFY source_changed)
  // Decoded at this size (0 x 0: as stored); with PreserveAspectCrop the picture is decoded to cover it.
  Q_PROPERTY(QSize sourceSize READ source_size WRITE set_source_size NOTIFY source_size_changed)
  // Image's values: 0 Stretch, 2 PreserveAspectCrop (centred); the others draw as Stretch.
  Q_PROPERTY(int fillMode READ fill_mode WRITE set_fill_mode NOTIFY fill_mode_changed)
  // Always decoded off the UI thread; kept so a reader of Image's properties finds it.
  Q_PROPERTY(bool asynchronous READ asynchronous CONSTANT)
  // Kept at 16 bits a pixel (an opaque picture, dithered), half the memory of 32: for a picture drawn faint
  // enough that the steps between its shades fall below one of the window's.
  Q_PROPERTY(bool low_depth READ low_depth WRITE set_low_depth NOTIFY low_depth_changed)
  // Image's values: 0 Null, 1 Ready, 2 Loading, 3 Error.
  Q_PROPERTY(int status READ status NOTIFY status_changed)

 public:
  explicit StillPicture(QQuickItem *parent = nullptr);
  ~StillPicture() override;

  QUrl source() const { return source_; }
  void set_source(const QUrl &source);
  QSize source_size() const { return source_size_; }
  void set_source_size(const QSize &size);
  int fill_mode() const { return fill_mode_; }
  void set_fill_mode(int mode);
  bool low_depth() const { return low_depth_; }
  void set_low_depth(bool low);
  bool asynchronous() const { return true; }
  int status() const { return status_; }

  // Whether a decoded copy is still held in memory (it goes once its texture is made).
  bool holds_decoded_image() const { return !decoded_.isNull(); }

  // The size a picture of `stored` pixels is decoded at for `requested` and `fill_mode`.
  static QSize decode_size(QSize stored, QSize requested, int fill_mode);
  // The part of a picture decoded at `decoded` that is kept: with PreserveAspectCrop the centred part of the
  // requested size, otherwise all of it.
  static QRect crop_rect(QSize decoded, QSize requested, int fill_mode);
  // Size and format of the picture the texture holds (invalid and Format_Invalid while it holds none).
  QSize texture_size() const { return texture_size_; }
  QImage::Format texture_format() const { return texture_format_; }

 signals:
  void source_changed();
  void source_size_changed();
  void fill_mode_changed();
  void low_depth_changed();
  void status_changed();

 protected:
  QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
  void componentComplete() override;

 private:
  void decode();
  void take_decoded(quint64 generation, const QImage &image);
  void set_status(int status);

  QUrl source_;
  QSize source_size_;
  int fill_mode_ = 0;
  bool low_depth_ = false;
  QImage::Format texture_format_ = QImage::Format_Invalid;
  int status_ = 0;
  quint64 generation_ = 0;
  QImage decoded_;          // until its texture is made
  QSize texture_size_;      // of the texture the node shows; invalid while there is none
  bool texture_stale_ = false;
};

} // namespace vestria
