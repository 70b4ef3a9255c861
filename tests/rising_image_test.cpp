// An image whose pixels move up: the same pixels as moving the rows of a plain image, however
// often they move, and a copy taken on the way keeps the pixels it had.
#include "presentation/rising_image.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr Rgb Back = 0x123456;

// Every row a colour of its own.
QImage Rows(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (y * 0x010203u + x));
  }
  return image;
}

TEST(RisingImage, MovesItsPixelsAsMovingTheRowsOfAPlainImageDoesEveryTime) {
  struct Case {
    int rows;     // moved each time
    int drawnAt;  // a row drawn on after each move
  };
  for (const Case c : {Case{3, 10}, Case{7, 0}, Case{40, 39}, Case{41, 20}}) {
    QImage plain = Rows(5, 41);
    RisingImage rising;
    rising.Adopt(plain);
    // Far more moves than the store has rows below the image.
    for (int move = 1; move <= 60; ++move) {
      MoveRowsUp(plain, c.rows, Back);
      rising.MoveRowsUp(c.rows, Back);
      plain.setPixel(move % 5, c.drawnAt, 0xFF000000u | move);
      rising.Image().setPixel(move % 5, c.drawnAt, 0xFF000000u | move);
      ASSERT_EQ(rising.Image(), plain) << c.rows << " rows, move " << move;
    }
  }
}

TEST(RisingImage, ACopyTakenBeforeAMoveOrADrawingKeepsItsPixels) {
  RisingImage rising;
  rising.Adopt(Rows(4, 30));
  std::vector<std::pair<QImage, QImage>> copies;  // each copy and its pixels when taken
  for (int move = 1; move <= 40; ++move) {
    const QImage copy = rising.Image();
    copies.emplace_back(copy, copy.copy());
    rising.MoveRowsUp(move % 2 == 0 ? 7 : 1, Back);
    rising.Image().setPixel(0, 29, 0xFF000000u | move);
  }
  for (std::size_t i = 0; i < copies.size(); ++i)
    EXPECT_EQ(copies[i].first, copies[i].second) << "copy " << i;
}

}  // namespace
