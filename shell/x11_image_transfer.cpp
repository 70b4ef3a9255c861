#include "shell/x11_image_transfer.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr char NoSharedMemoryVariable[] = "QT_XCB_NO_MITSHM";
constexpr int BytesPerPixel = 4;
// A put request's own bytes before its pixels, with the length of a big request.
constexpr std::uint32_t PutRequestHeaderBytes = 28;

template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
};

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

void PreferImagesInRequests() {
  if (!qEnvironmentVariableIsSet(NoSharedMemoryVariable))
    qputenv(NoSharedMemoryVariable, QByteArray("1"));
}

WindowImagePut::WindowImagePut() {
  if (const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    connection_ = x11->connection();
}

WindowImagePut::~WindowImagePut() {
  if (connection_ != nullptr && gc_ != 0) xcb_free_gc(connection_, gc_);
}

void WindowImagePut::Asked(std::uint32_t window) {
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
  const auto rowBytes = static_cast<std::uint32_t>(box.width() * BytesPerPixel);
  const std::uint32_t maxBytes = xcb_get_maximum_request_length(connection_) * 4;
  const int rowsPerRequest =
      std::max<int>(1, static_cast<int>((maxBytes - PutRequestHeaderBytes) / rowBytes));
  for (int top = box.top(); top <= box.bottom(); top += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, box.bottom() + 1 - top);
    rows_.resize(static_cast<std::size_t>(rowBytes) * rows);
    for (int y = 0; y < rows; ++y)
      std::memcpy(rows_.data() + static_cast<std::size_t>(rowBytes) * y,
                  picture.constScanLine(top + y) + box.left() * BytesPerPixel, rowBytes);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_,
                  static_cast<std::uint16_t>(box.width()), static_cast<std::uint16_t>(rows),
                  static_cast<std::int16_t>(at.x() + box.left() - part.left()),
                  static_cast<std::int16_t>(at.y() + top - part.top()), 0, 24,
                  static_cast<std::uint32_t>(rows_.size()), rows_.data());
  }
}

void WindowImagePut::Flush() {
  if (connection_ != nullptr) xcb_flush(connection_);
}
