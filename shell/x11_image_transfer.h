// How the window's pictures travel to the X server.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Has the toolkit send the window's pictures to the X server inside its requests rather than
// through shared memory. With shared memory every repaint first waits for the server to answer
// that it has finished reading the last one, a round trip that, on a loaded machine, waits for
// the server to be scheduled; the game's repaints are a few small bands, which the requests
// carry at no more cost. A choice the player made in the environment (QT_XCB_NO_MITSHM) stands.
// Call before the application object is made.
void PreferImagesInRequests();

// Puts parts of a picture straight into a window on the X server. The toolkit's way to the
// screen (a paint event, its backing store, the flush) costs several times the transfer itself
// for the one or two cells that most passes change.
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

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t gc_ = 0;
  std::uint32_t askedWindow_ = 0;
  bool fits_ = false;
  std::vector<std::uint8_t> rows_;  // a part's rows side by side, as the request carries them
};
