#include "presentation/assets.h"

#include <QFile>

// The pictures are compiled into the core library; registering them here keeps the linker
// from dropping them.
static void RegisterAssets() {
  Q_INIT_RESOURCE(assets);
}

namespace {
// NAME.png at once its size, NAME@2x.png and NAME@3x.png at twice and three times.
QImage Load(const char* name, int width, int height, int scale) {
  static const bool registered = (RegisterAssets(), true);
  (void)registered;
  const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
  QImage image(QStringLiteral(":/assets/%1%2.png").arg(QString::fromUtf8(name), suffix));
  if (image.isNull()) {
    // A missing picture must not stop the game; a plain stand-in of the right size keeps the
    // layout intact.
    image = QImage(width * scale, height * scale, QImage::Format_RGB32);
    image.fill(Qt::gray);
  }
  // The toolkit takes NAME@2x.png for a picture of a screen with two pixels to each of its own
  // and would paint it at half its size; the game's larger pictures are drawn pixel for pixel.
  image.setDevicePixelRatio(1);
  return image.convertToFormat(QImage::Format_RGB32);
}
}  // namespace

QImage SpriteSheet(int scale) {
  return Load("blocks", 160, 40, scale);
}
QImage TitleLogo(int scale) {
  return Load("logo", 401, 95, scale);
}
QImage GameOverBanner(int scale) {
  return Load("gameover", 475, 104, scale);
}
QIcon WindowIcon() {
  (void)SpriteSheet();
  return QIcon(QStringLiteral(":/assets/icon.png"));
}
