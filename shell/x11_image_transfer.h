// How the window's pictures travel to the X server.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

// Puts parts of a picture straight into a window on the X server. The toolkit's way to the
// screen (a paint event, its backing store, the flush) costs several times the transfer itself
// for the one or two cells that most passes change.
//
// Where the server shares memory with the game, the pixels go through a ring of shared memory
// and the requests carry only where they are: the socket then copies a few bytes instead of a
// cell's picture, which at the larger view sizes is most of what a change costs. The ring is
// two halves; when the puts move on to the other half, a request that the server answers is
// sent behind them, and a half is written again only once that answer says the server has read
// it. At the pace of the game's changes that is long since true, so nothing waits.
class WindowImagePut {
 public:
  // Works only where the application runs on X.
  WindowImagePut();
  ~WindowImagePut();
  WindowImagePut(const WindowImagePut&) = delete;
  WindowImagePut& operator=(const WindowImagePut&) = delete;

  // Whether the window's pixels are the words of an RGB32 picture (8 bits of red, green and
  // blue, little end first), which go to the server as they are. Asked of the server once per
  // window.
  bool Fits(std::uint32_t window);
  // Sends the `part` of `picture` (RGB32) to `at` in the window, in as many requests as the
  // server takes.
  void Put(std::uint32_t window, const QImage& picture, const QRect& part, QPoint at);
  // Sends what was put to the server now.
  void Flush();

 private:
  void Asked(std::uint32_t window);
  bool ShareMemory();
  // Where in the ring `bytes` go, once the server has read what was there before.
  std::size_t RingPlaceFor(std::size_t bytes);
  void CopyRows(std::uint8_t* to, const QImage& picture, const QRect& rows) const;

  struct SharedRing {
    std::uint32_t Segment = 0;
    std::uint8_t* Memory = nullptr;
    std::size_t Next = 0;  // where the next put's pixels go
    int Half = 0;          // the half that `Next` is in
    // For each half, the request whose answer says the server has read it.
    std::array<std::optional<unsigned int>, 2> ReadBehind;
  };

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t gc_ = 0;
  std::uint32_t askedWindow_ = 0;
  bool fits_ = false;
  std::vector<std::uint8_t> rows_;  // a part's rows side by side, as the request carries them
  bool sharingAsked_ = false;
  std::optional<SharedRing> ring_;
};
