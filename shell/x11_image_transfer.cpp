/*
 * Copies rectangles of a picture into an X window over a connection borrowed from the toolkit. Put
 * first goes through Fits, which queries a window when it differs from the last one asked about
 * and, if its pixels match, makes the graphics context that Put draws with. Pixels that fit half
 * the ring travel through shared memory, set up at the first such put; larger ones, or all of them
 * where sharing failed, travel inside the requests. Requests may stay in the connection's buffer
 * until Flush.
 */
#include "shell/x11_image_transfer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int BytesPerPixel = 4;
// A put request's own bytes before its pixels, with the length of a big request.
constexpr std::uint32_t PutRequestHeaderBytes = 28;
// Each half of the shared ring holds the changes of many passes (a cell of the field at 3× is
// 56 KiB) and every page of it stays with the game once used, so it is kept small; a larger
// change (the logo sliding in, a whole new screen) goes inside its requests.
constexpr std::size_t RingHalfBytes = std::size_t{256} << 10;
constexpr std::size_t RingBytes = 2 * RingHalfBytes;
constexpr std::size_t RingAlignment = 64;

// Replies and errors from xcb are malloc'd and belong to the caller. A null one is fine here,
// since free ignores it, but a copy of this struct would free the same block twice.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

// The visual's own record does not carry its depth, so that comes back through `depth`, which is
// left untouched when nothing is found. The result points into the connection's setup data and
// must not be freed.
const xcb_visualtype_t* VisualOf(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t& depth) {
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
       xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
         xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id != id) continue;
        depth = depths.data->depth;
        return visuals.data;
      }
    }
  }
  return nullptr;
}

// 32 bits a pixel at this depth, padded to 32 bits a row.
bool WordPixels(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth)
      return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
  }
  return false;
}
}  // namespace

WindowImagePut::WindowImagePut() {
  if (const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    connection_ = x11->connection();
}

WindowImagePut::~WindowImagePut() {
  if (connection_ == nullptr) return;
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
  if (!ring_) return;
  // The connection outlives this object, so an answer nobody collects would stay queued in it.
  for (const auto& readBehind : ring_->ReadBehind)
    if (readBehind) xcb_discard_reply(connection_, *readBehind);
  // The server takes requests in order, so puts still queued are read before the detach, and
  // munmap removes only this process's mapping.
  xcb_shm_detach(connection_, ring_->Segment);
  xcb_flush(connection_);
  munmap(ring_->Memory, RingBytes);
}

// Asked once: memory shared by a descriptor (the extension's version 1.2), which works only
// where the server runs on this machine; the server says at once whether it took it.
bool WindowImagePut::ShareMemory() {
  if (sharingAsked_) return ring_.has_value();
  // Set before the first attempt, so that any early return below is final and later puts do not
  // repeat the round trips.
  sharingAsked_ = true;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_shm_id);
  if (extension == nullptr || extension->present == 0) return false;
  const Freed<xcb_shm_query_version_reply_t> version{
      xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr)};
  if (version.reply == nullptr ||
      (version.reply->major_version == 1 && version.reply->minor_version < 2))
    return false;
  const int fd = memfd_create("poromuni-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = MAP_FAILED;
  // A new memory file is empty, and touching mapped pages past its end would kill the process, so
  // it gets its size first. If that fails, `memory` is still MAP_FAILED and both failures leave by
  // the same exit.
  if (ftruncate(fd, static_cast<off_t>(RingBytes)) == 0)
    memory = mmap(nullptr, RingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  const std::uint32_t segment = xcb_generate_id(connection_);
  // The descriptor goes to the server with the request, which closes it here once sent.
  const Freed<xcb_generic_error_t> refused{xcb_request_check(
      connection_, xcb_shm_attach_fd_checked(connection_, segment, fd, /*read_only=*/1))};
  if (refused.reply != nullptr) {
    munmap(memory, RingBytes);
    return false;
  }
  ring_ = SharedRing{segment, static_cast<std::uint8_t*>(memory), 0, 0, {}};
  return true;
}

// Returns an offset from the ring's start; needs the ring set up and `bytes` no larger than a
// half. With Next at 200 KiB, a 56 KiB cell ends exactly at 256 KiB and still fits; the one after
// it moves to the second half, at offset 256 KiB.
std::size_t WindowImagePut::RingPlaceFor(std::size_t bytes) {
  SharedRing& ring = *ring_;
  const std::size_t halfEnd = static_cast<std::size_t>(ring.Half + 1) * RingHalfBytes;
  if (ring.Next + bytes > halfEnd) {
    // The focus itself is of no interest: the answer can only come after the server has handled
    // the puts sent before it.
    ring.ReadBehind[ring.Half] = xcb_get_input_focus(connection_).sequence;
    ring.Half = 1 - ring.Half;
    ring.Next = static_cast<std::size_t>(ring.Half) * RingHalfBytes;
    // Empty the first time a half is entered, so there is nothing to wait for then. Otherwise this
    // blocks until the answer arrives, and the reset keeps it from being collected or discarded
    // again.
    if (auto& readBehind = ring.ReadBehind[ring.Half]) {
      std::free(xcb_get_input_focus_reply(connection_, {*readBehind}, nullptr));
      readBehind.reset();
    }
  }
  const std::size_t place = ring.Next;
  // Rounded up to the alignment: 100 bytes advance Next by 128.
  ring.Next += (bytes + RingAlignment - 1) / RingAlignment * RingAlignment;
  return place;
}

void WindowImagePut::CopyRows(std::uint8_t* to, const QImage& picture, const QRect& rows) const {
  const auto rowBytes = static_cast<std::size_t>(rows.width()) * BytesPerPixel;
  for (int y = rows.top(); y <= rows.bottom(); ++y, to += rowBytes)
    std::memcpy(to, picture.constScanLine(y) + rows.left() * BytesPerPixel, rowBytes);
}

void WindowImagePut::Asked(std::uint32_t window) {
  // Noted before the query, so that a window that fails it is not asked about again at every put.
  askedWindow_ = window;
  fits_ = false;
  const Freed<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr)};
  if (attributes.reply == nullptr) return;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  std::uint8_t depth = 0;
  const xcb_visualtype_t* visual = VisualOf(setup, attributes.reply->visual, depth);
  fits_ = visual != nullptr && Q_BYTE_ORDER == Q_LITTLE_ENDIAN &&
          setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && depth == 24 &&
          visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xFF0000 &&
          visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF &&
          WordPixels(setup, depth);
  if (!fits_) return;
  // A graphics context serves only drawables of the root and depth it was made for, so a new
  // window gets its own.
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
  gc_ = xcb_generate_id(connection_);
  xcb_create_gc(connection_, gc_, window, 0, nullptr);
}

bool WindowImagePut::Fits(std::uint32_t window) {
  if (connection_ == nullptr || window == 0) return false;
  if (window != askedWindow_) Asked(window);
  return fits_;
}

void WindowImagePut::Put(std::uint32_t window, const QImage& picture, const QRect& part,
                         QPoint at) {
  const QRect box = part & picture.rect();
  if (!Fits(window) || box.isEmpty() || picture.format() != QImage::Format_RGB32) return;
  // Moves the target by whatever clipping cut off: a part starting at x = -3 and put at x = 10 has
  // its first real column land at 13.
  const QPoint to = at + box.topLeft() - part.topLeft();
  const auto rowBytes = static_cast<std::uint32_t>(box.width() * BytesPerPixel);
  const std::size_t bytes = static_cast<std::size_t>(rowBytes) * box.height();
  if (bytes <= RingHalfBytes && ShareMemory()) {
    const std::size_t place = RingPlaceFor(bytes);
    CopyRows(ring_->Memory + place, picture, box);
    const auto width = static_cast<std::uint16_t>(box.width());
    const auto height = static_cast<std::uint16_t>(box.height());
    xcb_shm_put_image(connection_, window, gc_, width, height, 0, 0, width, height,
                      static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, ring_->Segment,
                      static_cast<std::uint32_t>(place));
    return;
  }
  // In requests of at most a ring's half, so that the rows copied for them stay few.
  const std::size_t maxBytes = std::min<std::size_t>(
      static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4 -
          PutRequestHeaderBytes,
      RingHalfBytes);
  // A row 1920 pixels wide takes 7680 bytes, so a limit of 256 KiB gives 34 rows a request, and
  // 100 rows go as 34, 34 and 32.
  const int rowsPerRequest = std::max<int>(1, static_cast<int>(maxBytes / rowBytes));
  for (int top = box.top(); top <= box.bottom(); top += rowsPerRequest) {
    const QRect rows(box.left(), top, box.width(),
                     std::min(rowsPerRequest, box.bottom() + 1 - top));
    // The buffer can be refilled on the next turn because xcb_put_image has copied or written out
    // the data by the time it returns.
    rows_.resize(static_cast<std::size_t>(rowBytes) * rows.height());
    CopyRows(rows_.data(), picture, rows);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_,
                  static_cast<std::uint16_t>(rows.width()),
                  static_cast<std::uint16_t>(rows.height()), static_cast<std::int16_t>(to.x()),
                  static_cast<std::int16_t>(to.y() + top - box.top()), 0, 24,
                  static_cast<std::uint32_t>(rows_.size()), rows_.data());
  }
}

void WindowImagePut::Flush() {
  if (connection_ != nullptr) xcb_flush(connection_);
}
