#include "presentation/rising_image.h"

#include <algorithm>
#include <cstring>

namespace {

void FillRows(QImage& image, int from, Rgb back) {
  const QRgb pixel = 0xFF000000u | back;
  for (int y = from; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill_n(row, image.width(), pixel);
  }
}

void ReleaseStore(void* info) {
  delete static_cast<std::shared_ptr<QImage>*>(info);
}

}  // namespace

void MoveRowsUp(QImage& image, int rows, Rgb back) {
  rows = std::min(rows, image.height());
  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  std::memmove(bits, bits + rows * stride,
               static_cast<std::size_t>(image.height() - rows) * static_cast<std::size_t>(stride));
  FillRows(image, image.height() - rows, back);
}

void RisingImage::Adopt(const QImage& image) {
  Store(image, 0);
}

void RisingImage::Store(const QImage& image, int roomBelow) {
  if (image.isNull()) {
    store_.reset();
    image_ = QImage();
    return;
  }
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  height_ = pixels.height();
  store_ = std::make_shared<QImage>(pixels.width(), height_ + roomBelow, QImage::Format_RGB32);
  for (int y = 0; y < height_; ++y) {
    std::memcpy(store_->scanLine(y), pixels.constScanLine(y),
                static_cast<std::size_t>(pixels.bytesPerLine()));
  }
  ShowFrom(0);
}

void RisingImage::ShowFrom(int firstRow) {
  firstRow_ = firstRow;
  image_ = QImage(store_->scanLine(firstRow), store_->width(), height_, store_->bytesPerLine(),
                  QImage::Format_RGB32, ReleaseStore, new std::shared_ptr<QImage>(store_));
}

// Drawing on a copy of the image that someone still holds leaves the store for a copy of its own.
bool RisingImage::ShowsTheStore() const {
  return store_ && image_.isDetached() && image_.constBits() == store_->constScanLine(firstRow_);
}

void RisingImage::MoveRowsUp(int rows, Rgb back) {
  if (image_.isNull() || rows <= 0) return;
  // The room below comes with the first move: most images never move.
  if (!ShowsTheStore() || store_->height() == height_) Store(QImage(image_), image_.height());
  const int height = image_.height();
  rows = std::min(rows, height);
  if (firstRow_ + rows + height > store_->height()) {
    // Out of rows below: the rows that stay go back to the store's top.
    std::memmove(
        store_->scanLine(0), store_->constScanLine(firstRow_ + rows),
        static_cast<std::size_t>(height - rows) * static_cast<std::size_t>(store_->bytesPerLine()));
    ShowFrom(0);
  } else {
    ShowFrom(firstRow_ + rows);
  }
  FillRows(image_, height - rows, back);
}
