// A drawing surface with a persistent image and the pen, fill, font and mode state that every
// display operation reads. The window, the field and the records panel are surfaces.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "presentation/colours.h"
#include "presentation/controls.h"
#include "presentation/rising_image.h"

enum class FillStyle { Solid = 0, Transparent = 1 };
enum class DrawMode { Normal = 13, Invert = 4 };

struct SurfaceFont {
  double Size = 14.25;  // points at 96 dpi
  bool Bold = false;
  bool Italic = false;
  int Stretch = 100;  // width of the letters in percent; below 100 a text is condensed
  bool operator==(const SurfaceFont&) const = default;
};

// What PrintAt keeps between prints, so that a print neither resolves its font nor lays out
// and renders its text again: the fonts of the sizes in use, and the recent prints as finished
// images.
struct PrintCache {
  struct Font {
    QFont Face;
    QFontMetrics Metrics;
  };
  struct Print {
    QImage Ink;     // premultiplied, transparent where no glyph is
    QPoint Offset;  // of the ink's top-left from the pen's top-left
    int Advance = 0;
  };
  std::map<std::tuple<double, bool, bool, int, double>, Font> Fonts;
  std::map<std::tuple<int, bool, bool, int, Rgb, std::string>, Print> Prints;
  // The bytes of the prints' ink kept, and how many may be: the surface sets the bound by its
  // view's scale, so that the prints a screen shows stay kept at any size while those of the
  // screens before it go.
  qsizetype PrintBytes = 0;
  qsizetype PrintBudget = 0;
  // How far a print moves the pen at the game's own size, for a view that draws only enlarged.
  std::map<std::tuple<double, bool, bool, int, std::string>, int> Advances;
  // The pictures enlarged to the view scale, pixel for pixel, by the picture's cache key.
  std::map<qint64, QImage> ScaledPictures;
  // Parts of opaque pictures drawn at another size (the cursor's cell), as the toolkit resized
  // them once: by the picture's cache key, the part, the size drawn at and whether inverted.
  std::map<std::tuple<qint64, int, int, int, int, int, int, bool>, QImage> ResizedTiles;
};

// One display operation as a pass drew it: a fingerprint of all that decides its pixels, and the
// box of the surface's pixels that it may change. Two pictures drawn part by part differ only
// inside the boxes of the parts that one of them has and the other lacks.
struct DrawnPart {
  std::uint64_t Fingerprint = 0;
  QRect Box;
  bool Opaque = false;  // it hides all that was drawn before it inside its box
  bool operator==(const DrawnPart&) const = default;
};
using DrawnParts = std::vector<DrawnPart>;

// The boxes where two pictures drawn part by part can differ: those of the parts that either has
// and the other lacks, or has in another order. A pixel outside them is drawn by the same parts
// in the same order in both.
std::vector<QRect> WhereTheyDiffer(const DrawnParts& a, const DrawnParts& b);
// Leaves out the parts that later opaque ones cover wholly, as a surface does with what it keeps.
void LeaveOutCovered(DrawnParts& parts);

// One display operation as the surface keeps it: all that it drew with, so that the surface can
// draw it again at another scale, under the clip it was drawn under.
struct KeptOperation {
  enum class Kind : unsigned char { Fill, Frame, Print, Tile, Clear };
  Kind What = Kind::Fill;
  QRect Box;   // what a fill or a frame covers, where a tile goes; a print's ink
  QRect Clip;  // none when it was drawn unclipped
  Rgb Ink = 0;
  Rgb Inside = 0;       // a solid frame's fill
  int Pen = 1;          // a frame's edge width
  bool Solid = false;   // a frame filled inside
  bool Invert = false;  // a tile drawn inverted
  bool Sized = false;   // a tile from a picture drawn at several sizes
  SurfaceFont Font;     // a print's
  double X = 0;         // where a print's pen stood
  double Y = 0;
  std::string Text;   // a print's, as the game wrote it
  std::string Shown;  // and as the player reads it, in the language spoken when it was laid out
  Picture Tiles;      // the picture a tile comes from
  QRect Source;       // the part of it
  std::uint64_t Fingerprint = 0;  // of all that decides its pixels, as DrawnPart has it
  std::uint64_t Order = 0;        // the surface's count when it was drawn
};

// Folds the values that decide a drawing into one 64-bit fingerprint.
class Fingerprint {
 public:
  template <typename... Values>
  explicit Fingerprint(const Values&... values) {
    (Add(values), ...);
  }
  operator std::uint64_t() const;

 private:
  // Each word is folded in by a rotation and one multiplication; the finish mixes them well.
  void Add(std::uint64_t v) { value_ = ((value_ << 5 | value_ >> 59) ^ v) * 0x9E3779B97F4A7C15ull; }
  template <typename Whole>
  requires std::is_integral_v<Whole> || std::is_enum_v<Whole>
  void Add(Whole v) { Add(static_cast<std::uint64_t>(v)); }
  void Add(double v);
  void Add(const QRect& box);
  void Add(const std::string& text);
  std::uint64_t value_ = 0;
};

class Surface {
 public:
  Surface(int width, int height, Rgb back);

  // Setting the back colour wipes the surface to it.
  void SetBackColor(Rgb colour);
  Rgb BackColor() const { return back_; }
  void Resize(int width, int height);

  int ScaleWidth() const { return image_.width(); }
  int ScaleHeight() const { return image_.height(); }
  // The surface's box in its own pixels.
  QRect Bounds() const { return image_.rect(); }
  // The game's picture of the surface, one image pixel per surface pixel.
  const QImage& Image() const { return GamePicture(); }
  Rgb PixelAt(int x, int y) const;

  // The window can show the game at any scale, counted in the screen's own pixels. Every display
  // operation then draws into a view image at that scale: boxes and texts at full resolution,
  // pictures from their nearest drawn size. The game's own picture at 1× is drawn beside it only
  // where `alsoGamePicture` asks for it (the tests read it); else each operation draws once. A
  // change of scale draws what the surface shows anew at the new scale, from the operations it
  // keeps, so that it is as if the game had drawn it all there.
  void SetViewScale(double scale, bool alsoGamePicture = true);
  // Lays each text the surface shows out anew in the language now spoken, where the game printed
  // it, and draws the surface again: as if the game had printed it all in that language.
  void SpeakAgain();
  double ViewScale() const { return viewScale_; }
  bool Enlarged() const { return viewScale_ != 1.0; }
  const QImage& ViewImage() const { return Enlarged() ? View().Image() : GamePicture(); }
  // Runs a drawing on the view image and, where it is kept, on the game's own.
  template <typename Draw>
  void DrawOnEveryImage(Draw draw) {
    if (!Enlarged()) {
      draw(GamePicture(), 1.0);
      return;
    }
    draw(View().Image(), viewScale_);
    if (keepsGamePicture_) {
      draw(GamePicture(), 1.0);
    } else {
      gamePictureCurrent_ = false;
    }
  }

  Rgb ForeColor = Black;
  Rgb FillColor = Black;
  FillStyle Fill = FillStyle::Solid;
  int DrawWidth = 1;
  DrawMode Mode = DrawMode::Normal;
  SurfaceFont Font;
  double CurrentX = 0;
  double CurrentY = 0;

  // Placement on the window, for the surfaces that are child windows.
  int Left = 0;
  int Top = 0;
  bool Visible = true;

  // What the surface shows, as the display operations that drew it since it was last wiped,
  // oldest first: one wholly covered by a later opaque one is left out.
  const std::vector<KeptOperation>& Drawn() const { return kept_; }
  // Keeps an operation that is drawn now.
  void Keep(KeptOperation operation);
  // Whether the operations drawn last are these, in this order and unclipped.
  bool DrewLast(const DrawnParts& parts) const;
  // How many operations and wipes changed the surface since it was made: while the count stays,
  // every pixel is as it was.
  std::uint64_t DrawnSoFar() const { return drawnSoFar_; }
  // Takes what another surface shows, and where, at this surface's own view scale, as if it had
  // been drawn here.
  void TakePicture(const Surface& other);

  // The box of the surface, in its own pixels, that the operations and wipes since the count
  // (DrawnSoFar) may have changed; all of it after a wipe or a resize.
  QRect DrawnSince(std::uint64_t count) const;

  // The count (DrawnSoFar) at the last wipe, resize or picture taken: every pixel changed then.
  std::uint64_t WipedAt() const { return wipedAt_; }
  // The count when the surface last left out the operations that later ones cover.
  std::uint64_t PrunedAt() const { return prunedAt_; }
  // What the surface shows, as one part for each kept operation: a fingerprint of all that
  // decides its pixels, and the box of them that it reaches (under its clip), both as if the
  // surface's pixels stood `shift` further on. Known by both, two records of the surface differ,
  // by WhereTheyDiffer, only where the pixels can differ.
  void NoteShown(DrawnParts& parts, QPoint shift = {}) const;
  // How many of the kept operations were drawn by the count (DrawnSoFar), and the parts of those
  // drawn after it, added to a record.
  std::size_t KeptThrough(std::uint64_t count) const;
  void NoteShownSince(DrawnParts& parts, std::uint64_t count) const;

  // While a clip is set, the drawings change only the pixels inside it (in the surface's own
  // pixels): a drawing done anew inside the clip leaves the surface as drawing it all would, when
  // only the clip's pixels would come out different.
  void SetClip(const QRect& box) { clip_ = box; }
  void ClearClip() { clip_ = QRect(); }
  bool Clipped() const { return !clip_.isNull(); }
  // The part of an image at the scale that the drawings may change.
  QRect ClipAt(double scale) const;

  // While a list is given, the display operations note in it what they would draw and where,
  // and draw nothing. They are noted as if drawn `shift` further on (in the surface's own
  // pixels), so that they compare with the parts of a picture drawn before the surface's pixels
  // scrolled by that much.
  void NoteInto(DrawnParts* parts, QPoint shift = {}) {
    noting_ = parts;
    noteShift_ = shift;
  }
  // Asked by each display operation with the box it may change: false when it is to draw
  // nothing, since it is only noted or lies wholly outside the clip. The fingerprint is made for
  // the operation moved by a shift.
  template <typename MakeFingerprint>
  bool Draws(const QRect& box, MakeFingerprint fingerprint) {
    if (noting_ != nullptr) {
      noting_->push_back({fingerprint(noteShift_), box.translated(noteShift_), false});
      return false;
    }
    return !Clipped() || clip_.intersects(box);
  }

  // Moves every pixel of the surface up by `dy` of its own pixels on every image it keeps, as
  // its contents move when the field rises. What was drawn moves with the pixels; the strip
  // uncovered at the bottom is left in the back colour. Only a move that lands every pixel of the
  // view on a pixel, as `ScrollsExactly` tells, keeps the view as drawing it there would have
  // made it.
  bool ScrollsExactly(int dy) const;
  void ScrollUp(int dy);
  // How far the pixels moved up since the surface was made.
  std::int64_t ScrolledSoFar() const { return scrolledSoFar_; }

  // The pen, fill, font and mode, as one piece.
  struct Pen {
    Rgb ForeColor, FillColor;
    FillStyle Fill;
    int DrawWidth;
    DrawMode Mode;
    SurfaceFont Font;
    double CurrentX, CurrentY;
    bool operator==(const Pen&) const = default;
  };
  Pen SavedPen() const {
    return {ForeColor, FillColor, Fill, DrawWidth, Mode, Font, CurrentX, CurrentY};
  }
  void RestorePen(const Pen& pen);

  bool KeepsGamePicture() const { return keepsGamePicture_ || !Enlarged(); }
  // The bytes of the pixels the surface holds now: its game picture's and its view's, each
  // unless left blank.
  qsizetype PixelBytes() const {
    return (imageBlank_ ? 0 : image_.sizeInBytes()) +
           (viewBlank_ ? 0 : view_.Image().sizeInBytes());
  }
  PrintCache& Prints() { return prints_; }

  // The game's pixels that a box of an image at the scale lies on.
  static QRect InGamePixels(const QRect& box, double scale);

 private:
  // Drops the kept operations that no longer reach the surface.
  void DropEmpty();
  // Draws every kept operation again, on every image the surface keeps, from the back colour.
  void DrawAfresh();
  // Leaves out the kept operations that later opaque ones cover wholly.
  void Prune();
  // The surface's pixels that a kept operation may change.
  QRect ReachOf(const KeptOperation& operation) const;
  // The view image, made (in the back colour) when it was left blank.
  RisingImage& View() const;
  // The game's picture, filled with the back colour when it was left blank.
  QImage& GamePicture() const;
  // Lets go of the pixels of a game's picture that shows only the back colour and that nothing
  // reads yet: a wiped hidden surface at 1×, or any at a scale where the view alone is drawn.
  // The image keeps its size, over memory that is not touched until it is filled.
  void LeaveGamePictureBlank();
  // Whether a wipe fills the game's picture at once: where it is the view of a surface on show,
  // or is drawn beside the view.
  bool WipeFillsGamePicture() const { return Enlarged() ? keepsGamePicture_ : Visible; }
  void SetPrintBudget();
  // Lets go of the view image of a surface that shows only its back colour: a view at a large
  // scale is many megabytes, and the surfaces hidden for most of the game (the records panel,
  // the field on the title screen) stand wiped for long. One on show keeps its view when wiped,
  // as the field does at every change of its danger colour.
  void LeaveViewBlank();

  std::vector<KeptOperation> kept_;
  std::size_t keptAfterPruning_ = 0;
  std::uint64_t drawnSoFar_ = 0;
  std::uint64_t wipedAt_ = 0;  // the count at the last wipe or resize
  std::uint64_t prunedAt_ = 0;

  std::int64_t scrolledSoFar_ = 0;
  QRect clip_;
  mutable QImage image_;
  mutable bool imageBlank_ = false;  // its pixels are all the back colour, not yet set
  // Empty at scale 1, where the view is the image itself, and while the view is left blank.
  mutable RisingImage view_;
  mutable bool viewBlank_ = false;
  double viewScale_ = 1;
  bool keepsGamePicture_ = true;
  bool gamePictureCurrent_ = true;  // the game's picture shows all that was drawn
  Rgb back_;
  PrintCache prints_;
  DrawnParts* noting_ = nullptr;
  QPoint noteShift_;
};

// The six display operations. All honour the surface's draw mode.
void FillBox(Surface& s, double x, double y, double width, double height, Rgb colour);
void FillCorners(Surface& s, double x1, double y1, double x2, double y2, Rgb colour);
void FrameBox(Surface& s, double x, double y, double width, double height, Rgb colour);
void PrintAt(Surface& s, const std::string& text);
// How far printing the text in the surface's font moves the pen, in the game's pixels.
int TextAdvance(Surface& s, const std::string& text);
void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height);
void PaintTile(Surface& s, const QImage& picture, double x, double y, double width, double height,
               double sourceX, double sourceY, double sourceWidth, double sourceHeight);
// The same for a picture drawn at several sizes: the view takes the nearest drawn size at least
// as large as its scale, reduced smoothly where the two differ.
void PaintTile(Surface& s, const Picture& picture, double x, double y, double width, double height);
void PaintTile(Surface& s, const Picture& picture, double x, double y, double width, double height,
               double sourceX, double sourceY, double sourceWidth, double sourceHeight);
void ClearSurface(Surface& s);

// The font that a surface's text uses: the game's Japanese Gothic at the given size and style,
// enlarged by the view scale.
QFont SurfaceQFont(const SurfaceFont& font, double scale = 1);
// A box of the game's pixels at a view scale: each edge on the nearest pixel of the view, so that
// boxes side by side stay side by side.
QRect ScaledBox(const QRect& box, double scale);
// The part of a premultiplied image with ink on it (alpha above zero); empty where none is.
QRect InkedPart(const QImage& image);
// Pixel size of a font size in points, at 96 dots per inch.
int PointsToPixels(double points);
