#include "presentation/assets.h"

#include <QFile>

// The pictures are compiled into the core library; registering them here keeps the linker
// from dropping them.
static void RegisterAssets() {
  Q_INIT_RESOURCE(assets);
}

namespace {
QImage Load(const char* path, int width, int height) {
  static const bool registered = (RegisterAssets(), true);
  (void)registered;
  QImage image(QString::fromUtf8(path));
  if (image.isNull()) {
    // A missing picture must not stop the game; a plain stand-in of the right size keeps the
    // layout intact.
    image = QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
  }
  return image.convertToFormat(QImage::Format_RGB32);
}
}  // namespace

QImage SpriteSheet() {
  return Load(":/assets/blocks.png", 160, 40);
}
QImage TitleLogo() {
  return Load(":/assets/logo.png", 401, 95);
}
QImage GameOverBanner() {
  return Load(":/assets/gameover.png", 475, 104);
}
QIcon WindowIcon() {
  (void)SpriteSheet();
  return QIcon(QStringLiteral(":/assets/icon.png"));
}
