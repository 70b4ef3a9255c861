// An image whose pixels move up often, as the field's do at every rise: once it first moves, it
// lies in a store with as many rows again below it, so that moving its pixels up mostly moves
// where it starts in the store, and only now and then its rows back to the store's top.
#pragma once

#include <QImage>
#include <memory>

#include "presentation/colours.h"

class RisingImage {
 public:
  // Takes the image's pixels into a store of its own.
  void Adopt(const QImage& image);
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  // Moves every pixel up by the rows, leaving the back colour in the rows uncovered.
  void MoveRowsUp(int rows, Rgb back);

 private:
  // Shows the store's rows from the first on as the image. Each image over the store keeps it
  // alive, so a copy of the image taken meanwhile never points into a store that is gone.
  void ShowFrom(int firstRow);
  // Takes the image's pixels into a new store with the rows of room below them.
  void Store(const QImage& image, int roomBelow);
  bool ShowsTheStore() const;

  std::shared_ptr<QImage> store_;
  int firstRow_ = 0;
  int height_ = 0;
  QImage image_;
};

// Moves the rows of an image up, leaving the back colour in the rows uncovered at the bottom.
void MoveRowsUp(QImage& image, int rows, Rgb back);
