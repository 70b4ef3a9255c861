// Draws the game's four pictures from nothing but shapes and the installed IPA fonts and writes
// them as PNG files: the block sprite sheet, the title logo, the GAME OVER banner and the
// window icon. The first three are drawn at once, twice and three times their size (NAME.png,
// NAME@2x.png, NAME@3x.png), each on its own pixel grid, so that the enlarged views of the game
// are as sharp as its texts.
//
// Usage: make_assets OUTPUT_DIR
// Runs without a display (it picks the offscreen platform when none is set).

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The field reads these colours back at cell centres, so tiles 0 to 2 are flat and exact.
constexpr QRgb BlockFace = 0x4241FE;
constexpr QRgb BlockLight = 0x96C9FE;
constexpr QRgb BlockDark = 0x020182;
constexpr QRgb RefusedGrey = 0xC2C1C3;
constexpr QRgb RefusedRed = 0xFE0102;
constexpr int TileSize = 40;
constexpr int BevelWidth = 2;

constexpr int LogoWidth = 401;
constexpr int LogoHeight = 95;
constexpr int BannerWidth = 475;
constexpr int BannerHeight = 104;
constexpr int WindowIconSize = 64;

QColor Colour(QRgb rgb) {
  return QColor::fromRgb(rgb);
}

// A raised block: light edges along the top and left, dark along the bottom and right, meeting
// on the diagonals at the two other corners, as if lit from the top left.
void PaintRaisedBlock(QImage& image, int left, int top, int size, int bevel) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool nearTopLeft = x < bevel || y < bevel;
      const bool nearBottomRight = x >= size - bevel || y >= size - bevel;
      QRgb colour = BlockFace;
      if (nearTopLeft && nearBottomRight) {
        colour = x + y < size - 1 ? BlockLight : BlockDark;
      } else if (nearTopLeft) {
        colour = BlockLight;
      } else if (nearBottomRight) {
        colour = BlockDark;
      }
      image.setPixel(left + x, top + y, colour | 0xFF000000u);
    }
  }
}

// A fat X made of two crossing bars, for a carried block that cannot go down where it hangs.
QPainterPath CrossShape(QPointF centre, double reach, double thickness) {
  QPainterPath bar;
  bar.addRect(QRectF(-reach, -thickness / 2, 2 * reach, thickness));
  QPainterPath cross;
  for (const double angle : {45.0, -45.0}) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    cross = cross.united(turn.map(bar));
  }
  return cross.simplified();
}

QImage MakeSpriteSheet(int scale) {
  const int tile = TileSize * scale;
  QImage sheet(4 * tile, tile, QImage::Format_RGB32);
  PaintRaisedBlock(sheet, 0, 0, tile, BevelWidth * scale);
  QPainter painter(&sheet);
  painter.scale(scale, scale);
  painter.fillRect(1 * TileSize, 0, TileSize, TileSize, Colour(BlockLight));
  painter.fillRect(2 * TileSize, 0, TileSize, TileSize, Colour(BlockDark));
  painter.fillRect(3 * TileSize, 0, TileSize, TileSize, Colour(RefusedGrey));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(3 * TileSize, 0, TileSize, TileSize);
  const QPainterPath cross = CrossShape(QPointF(3.5 * TileSize, 0.5 * TileSize), 17.5, 9);
  painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Colour(RefusedRed));
  painter.drawPath(cross);
  return sheet;
}

// A transparent layer holding `shape` filled with `brush` and widened by `widen` / 2 on every
// side with rounded corners (painting with a round pen is far quicker and sturdier than path
// arithmetic on the many curves of a glyph).
// The layer has `scale` pixels for every unit of the shape.
QImage Layer(QSize size, int scale, const QPainterPath& shape, double widen, const QBrush& brush,
             QPointF offset = {}) {
  QImage layer(size * scale, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  painter.translate(offset);
  if (widen > 0) {
    painter.setPen(QPen(brush, widen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(brush);
  painter.drawPath(shape);
  return layer;
}

// `layer` where `stencil` is opaque, nothing elsewhere (or the reverse with `inside` false).
QImage Stencilled(QImage layer, const QImage& stencil, bool inside = true) {
  QPainter painter(&layer);
  painter.setCompositionMode(inside ? QPainter::CompositionMode_DestinationIn
                                    : QPainter::CompositionMode_DestinationOut);
  painter.drawImage(0, 0, stencil);
  return layer;
}

// A cheap soft blur (three box passes), for drop shadows, glows and shine.
QImage Blurred(const QImage& source, int radius) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width();
  const int h = image.height();
  std::vector<std::array<int, 4>> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (const bool horizontal : {true, false}) {
      const int length = horizontal ? w : h;
      const int lines = horizontal ? h : w;
      line.resize(length);
      for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
          const int x = horizontal ? i : l;
          const int y = horizontal ? l : i;
          return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) {
          std::array<int, 4> sum{};
          for (int j = i - radius; j <= i + radius; ++j) {
            if (j < 0 || j >= length) continue;
            const QRgb p = pixel(j);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
            sum[3] += qAlpha(p);
          }
          line[i] = sum;
        }
        const int count = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
          pixel(i) =
              qRgba(line[i][0] / count, line[i][1] / count, line[i][2] / count, line[i][3] / count);
        }
      }
    }
  }
  return image;
}

QFont FindFont(const QString& family, int pixelSize, bool bold) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  if (QFontInfo(font).family() != family) {
    std::fprintf(stderr, "make_assets: font \"%s\" is not installed; using \"%s\"\n",
                 qPrintable(family), qPrintable(QFontInfo(font).family()));
  }
  return font;
}

// One hand-lettered character of the logo: the glyph's outline placed at its slot with its own
// hop and tilt, so that the name looks as if it were bouncing.
struct LogoLetter {
  QString Text;
  double CentreX;
  double Hop;
  double Tilt;
};

QImage MakeLogo(int scale) {
  const QFont font = FindFont(QStringLiteral("IPAPGothic"), 74, false);
  const std::array<LogoLetter, 4> letters{{
      {QStringLiteral("ぽ"), 53, -3, -8},
      {QStringLiteral("ろ"), 150, 3, 6},
      {QStringLiteral("む"), 249, -4, -5},
      {QStringLiteral("に"), 347, 2, 7},
  }};
  constexpr double MiddleY = LogoHeight / 2.0;
  const QSize size(LogoWidth, LogoHeight);

  QPainterPath glyphs;
  glyphs.setFillRule(Qt::WindingFill);
  for (const LogoLetter& letter : letters) {
    QPainterPath glyph;
    glyph.addText(0, 0, font, letter.Text);
    const QRectF box = glyph.boundingRect();
    QTransform place;
    place.translate(letter.CentreX, MiddleY + letter.Hop);
    place.rotate(letter.Tilt);
    place.translate(-box.center().x(), -box.center().y());
    glyphs.addPath(place.map(glyph));
  }

  // The thin printed strokes are widened into a round, chunky face, which gets a thick dark
  // outline and a white rim that lifts it off its soft shadow; small holes (the ring of ぽ)
  // stay open in the face and show the outline inside.
  constexpr double FaceWiden = 7;
  constexpr double OutlineWiden = FaceWiden + 9;
  constexpr double RimWiden = OutlineWiden + 5;

  QLinearGradient faceShade(0, MiddleY - 34, 0, MiddleY + 34);
  faceShade.setColorAt(0.0, QColor(0x9C, 0xD2, 0xFF));
  faceShade.setColorAt(0.45, QColor(0x4E, 0x8C, 0xFF));
  faceShade.setColorAt(1.0, QColor(0x2B, 0x4C, 0xF0));
  const QImage face = Layer(size, scale, glyphs, FaceWiden, faceShade);

  QImage logo(size * scale, QImage::Format_RGB32);
  logo.fill(Qt::white);
  QPainter painter(&logo);
  painter.drawImage(
      0, 0,
      Blurred(Layer(size, scale, glyphs, RimWiden, QColor(40, 50, 140, 120), {3, 4}), 2 * scale));
  painter.drawImage(0, 0, Layer(size, scale, glyphs, RimWiden, Qt::white));
  painter.drawImage(0, 0, Layer(size, scale, glyphs, OutlineWiden, QColor(0x16, 0x1C, 0x8E)));
  painter.drawImage(0, 0, face);

  // A soft shine along the upper left of every stroke, where the light falls.
  const QImage shine =
      Stencilled(Layer(size, scale, glyphs, FaceWiden, QColor(255, 255, 255, 230)),
                 Layer(size, scale, glyphs, FaceWiden, Qt::white, {2.2, 3.0}), false);
  painter.drawImage(0, 0, Stencilled(Blurred(shine, scale), face));

  // A small glint on two letters to make the name sparkle.
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const QPointF glint : {QPointF(31, 27), QPointF(232, 24)}) {
    QRadialGradient spot(glint, 5);
    spot.setColorAt(0.0, QColor(255, 255, 255, 255));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(spot);
    painter.drawEllipse(glint, 5, 5);
  }
  return logo;
}

QImage MakeBanner(int scale) {
  const QSize size(BannerWidth, BannerHeight);
  QImage banner(size * scale, QImage::Format_RGB32);
  QPainter painter(&banner);
  painter.scale(scale, scale);

  // A dark band with a faint red heart, framed by bright rails, so that the banner stands out
  // against the blue window and the white field it drops over.
  QLinearGradient band(0, 0, 0, BannerHeight);
  band.setColorAt(0.0, QColor(0x2A, 0x02, 0x0A));
  band.setColorAt(0.5, QColor(0x06, 0x00, 0x04));
  band.setColorAt(1.0, QColor(0x2A, 0x02, 0x0A));
  painter.fillRect(QRect(QPoint(), size), band);
  QRadialGradient heart(BannerWidth / 2.0, BannerHeight / 2.0, BannerWidth / 2.0);
  heart.setColorAt(0.0, QColor(0x90, 0x08, 0x10, 150));
  heart.setColorAt(1.0, QColor(0x90, 0x08, 0x10, 0));
  painter.fillRect(QRect(QPoint(), size), heart);
  for (const int y : {3, BannerHeight - 7}) {
    painter.fillRect(0, y, BannerWidth, 4, QColor(0xFF, 0xC8, 0x30));
    painter.fillRect(0, y + 1, BannerWidth, 2, QColor(0xFF, 0x60, 0x10));
  }
  painter.fillRect(0, 0, BannerWidth, 2, QColor(0x10, 0x00, 0x00));
  painter.fillRect(0, BannerHeight - 2, BannerWidth, 2, QColor(0x10, 0x00, 0x00));

  QFont font = FindFont(QStringLiteral("DejaVu Sans"), 58, true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  QPainterPath text;
  text.setFillRule(Qt::WindingFill);
  text.addText(0, 0, font, QStringLiteral("GAME OVER"));
  const QRectF box = text.boundingRect();
  QTransform place;
  place.translate(BannerWidth / 2.0, BannerHeight / 2.0);
  place.scale(1.0, 1.1);
  place.translate(-box.center().x(), -box.center().y());
  text = place.map(text);
  const QRectF placed = text.boundingRect();

  // The layers come at the banner's own pixels; the painter puts them on unscaled.
  painter.resetTransform();
  painter.drawImage(
      0, 0, Blurred(Layer(size, scale, text, 10, QColor(0xFF, 0x30, 0x10, 220)), 4 * scale));
  painter.drawImage(0, 0, Layer(size, scale, text, 7, QColor(0x12, 0x00, 0x00)));

  QLinearGradient fire(0, placed.top(), 0, placed.bottom());
  fire.setColorAt(0.0, QColor(0xFF, 0xFF, 0xD8));
  fire.setColorAt(0.35, QColor(0xFF, 0xE0, 0x40));
  fire.setColorAt(0.7, QColor(0xFF, 0x70, 0x10));
  fire.setColorAt(1.0, QColor(0xD0, 0x10, 0x08));
  const QImage letters = Layer(size, scale, text, 0, fire);
  painter.drawImage(0, 0, letters);

  const QImage shine = Stencilled(Layer(size, scale, text, 0, QColor(255, 255, 255, 200)),
                                  Layer(size, scale, text, 0, Qt::white, {0, 2.5}), false);
  painter.drawImage(0, 0, Stencilled(shine, letters));
  return banner;
}

// A small lump of three blocks, each a copy of the field's raised block, with the field's black
// shadow to the lower right. Every measure is worked out on the icon's own pixel grid, so that
// a 16 px icon keeps crisp one-pixel bevels instead of a blurred copy of a large one; at 64 px
// it is the window icon.
QImage MakeIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  const int block = size * 7 / 16;
  const int margin = std::max(1, size / 64);
  const int shadow = std::max(1, size * 3 / 32);
  const int bevel = std::max(1, size / 32);
  const std::array<QPoint, 3> cells{{{0, 0}, {0, 1}, {1, 1}}};
  QImage face(block, block, QImage::Format_RGB32);
  PaintRaisedBlock(face, 0, 0, block, bevel);
  QPainter painter(&icon);
  for (const QPoint cell : cells) {
    painter.fillRect(margin + cell.x() * block + shadow, margin + cell.y() * block + shadow, block,
                     block, QColor(0, 0, 0, 200));
  }
  for (const QPoint cell : cells) {
    painter.drawImage(margin + cell.x() * block, margin + cell.y() * block, face);
  }
  return icon;
}

bool Save(const QImage& image, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromUtf8(name));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s (%d x %d)\n", qPrintable(path), image.width(), image.height());
  return true;
}

// The desktop icons: OUTPUT_DIR/hicolor/NxN/apps/NAME.png for every size given.
int SaveDesktopIcons(const QDir& root, const QString& name, const QStringList& sizes) {
  bool ok = true;
  for (const QString& text : sizes) {
    const int size = text.toInt();
    const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    if (size <= 0 || !root.mkpath(folder)) {
      std::fprintf(stderr, "make_assets: cannot make the %s icon\n", qPrintable(text));
      return 1;
    }
    const QByteArray file = (name + QStringLiteral(".png")).toUtf8();
    ok = Save(MakeIcon(size), QDir(root.filePath(folder)), file.constData()) && ok;
  }
  return ok ? 0 : 1;
}

// The game's pictures at every size the window shows them at: NAME.png, NAME@2x.png, NAME@3x.png.
constexpr int PictureScales[] = {1, 2, 3};

QByteArray AtScale(const char* name, int scale) {
  const QByteArray base(name);
  return scale == 1 ? base + ".png" : base + "@" + QByteArray::number(scale) + "x.png";
}

int SaveGamePictures(const QDir& dir) {
  bool ok = true;
  for (const int scale : PictureScales) {
    ok = Save(MakeSpriteSheet(scale), dir, AtScale("blocks", scale).constData()) && ok;
    ok = Save(MakeLogo(scale), dir, AtScale("logo", scale).constData()) && ok;
    ok = Save(MakeBanner(scale), dir, AtScale("gameover", scale).constData()) && ok;
  }
  ok = Save(MakeIcon(WindowIconSize), dir, "icon.png") && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const bool icons = args.size() >= 3 && args[0] == QStringLiteral("--icons");
  if (args.size() != 1 && !icons) {
    std::fprintf(stderr,
                 "usage: make_assets OUTPUT_DIR\n"
                 "       make_assets --icons OUTPUT_DIR NAME SIZE...\n");
    return 2;
  }
  const QDir dir(icons ? args[1] : args[0]);
  if (!dir.exists() && !(icons && QDir().mkpath(dir.path()))) {
    std::fprintf(stderr, "make_assets: no directory %s\n", qPrintable(dir.path()));
    return 2;
  }
  return icons ? SaveDesktopIcons(dir, args[2], args.mid(3)) : SaveGamePictures(dir);
}
