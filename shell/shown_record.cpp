#include "shell/shown_record.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "platform/language.h"
#include "presentation/form.h"

namespace {

constexpr QRect ClientArea(0, 0, ClientWidth, ClientHeight);
// Glyphs may reach a little past the box that the caption's metrics give.
constexpr int InkMargin = 8;

// What the record keeps of a control's look, read in place: the caption, colour, place, width
// and whether it shows, as one fingerprint. Only a control whose fingerprint changed has its box
// worked out.
const std::string NoText;
struct Seen {
  const std::string& Text;
  Rgb Fore;
  int Left;
  int Top;
  int Width;
  bool Visible;
  std::uint64_t Print() const {
    return Fingerprint(Visible ? Text : NoText, Fore, Left, Top, Width, Visible);
  }
};

Seen SeenOf(const Label* l) {
  return {l->Text(), l->ForeColor, l->Left, l->Top, 0, l->Visible};
}
Seen SeenOf(const Picture* pic) {
  return {NoText, 0, pic->Left, pic->Top, 0, pic->Visible};
}
Seen SeenOf(const Surface* s) {
  return {NoText, 0, s->Left, s->Top, s->ScaleWidth(), s->Visible};
}
Seen SeenOf(const Button* b) {
  return {NoText, 0, 0, 0, 0, b->Visible};
}

// Where a visible control shows, in the game's pixels.
QRect BoxOf(const Label* l, LabelBoxes& boxes) {
  return boxes.Of(*l).adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin);
}
QRect BoxOf(const Picture* pic, LabelBoxes&) {
  return QRect(pic->Left, pic->Top, pic->Width(), pic->Height());
}
QRect BoxOf(const Surface* s, LabelBoxes&) {
  return QRect(s->Left, s->Top, s->ScaleWidth(), s->ScaleHeight());
}
QRect BoxOf(const Button*, LabelBoxes&) {
  return ClientArea;
}

// A control that shows before and after, moved only up or down.
bool OnlyItsHeightChanged(const QRect& shown, const QRect& now) {
  return !shown.isEmpty() && !now.isEmpty() && now.top() != shown.top() &&
         now.left() == shown.left() && now.width() == shown.width();
}

// The part of the window that boxes of a surface's own pixels show on.
QRegion OnWindow(const Surface& s, const std::vector<QRect>& boxes) {
  QRegion area;
  if (!s.Visible) return area;
  for (const QRect& box : boxes) area += box.translated(s.Left, s.Top) & ClientArea;
  return area;
}

// The parts that reach into `within`, each cut to it and known by what it draws and where.
void KeyedWithin(const DrawnParts& parts, const QRect& within, DrawnParts& keyed) {
  keyed.clear();
  for (const DrawnPart& part : parts) {
    const QRect box = part.Box & within;
    if (!box.isEmpty()) keyed.push_back({Fingerprint(part.Fingerprint, box), box, part.Opaque});
  }
}

}  // namespace

ViewFit FitGameInto(QSize device) {
  const double scale = std::min(static_cast<double>(device.width()) / ClientWidth,
                                static_cast<double>(device.height()) / ClientHeight);
  const QSize picture = ScaledBox(ClientArea, scale).size();
  return {scale,
          QPoint((device.width() - picture.width()) / 2, (device.height() - picture.height()) / 2)};
}

ShownRecord::Difference ShownRecord::Compare(const Surface& s, SurfaceShown& shown) {
  Difference d;
  if (s.DrawnSoFar() == shown.Count && s.WipedAt() == shown.WipedAt &&
      s.ViewScale() == shown.ViewScale)
    return d;
  const QRect all = s.Bounds();
  const std::int64_t scrolled = s.ScrolledSoFar() - shown.ScrolledSoFar;
  if (s.WipedAt() != shown.WipedAt || s.ViewScale() != shown.ViewScale || scrolled < 0 ||
      scrolled >= all.height()) {
    d.Boxes.push_back(all);
    d.Wiped = s.WipedAt() != shown.WipedAt;
    s.NoteShown(shown.Parts);
  } else if (scrolled == 0 && s.PrunedAt() <= shown.Count &&
             s.KeptThrough(shown.Count) == shown.Parts.size()) {
    // The surface still keeps just what the record holds, and what it drew since after it:
    // those are where the pictures differ.
    const std::size_t from = shown.Parts.size();
    s.NoteShownSince(shown.Parts, shown.Count);
    for (std::size_t i = from; i < shown.Parts.size(); ++i) d.Boxes.push_back(shown.Parts[i].Box);
  } else {
    // What the surface left out since shows nowhere; the record leaves it out as well, so
    // that only what the pixels show is compared.
    if (s.PrunedAt() > shown.Count) LeaveOutCovered(shown.Parts);
    // Pixels that moved up compare with the parts drawn as far lower before.
    const int dy = static_cast<int>(scrolled);
    s.NoteShown(now_, QPoint(0, dy));
    // Only the pixels that show both before and after the move are compared: the rows that
    // moved off the top are gone, those uncovered at the bottom are drawn anew.
    const QRect both = all & all.translated(0, dy);
    KeyedWithin(shown.Parts, both, shownKeyed_);
    KeyedWithin(now_, both, nowKeyed_);
    d.Boxes = WhereTheyDiffer(shownKeyed_, nowKeyed_);
    for (QRect& box : d.Boxes) box.translate(0, -dy);
    if (dy != 0) {
      // The strip that the move uncovered.
      d.Boxes.push_back(QRect(0, all.height() - dy, all.width(), dy));
      d.ScrolledUp = dy;
      s.NoteShown(shown.Parts);
    } else {
      std::swap(shown.Parts, now_);
    }
  }
  shown.Count = s.DrawnSoFar();
  shown.WipedAt = s.WipedAt();
  shown.ScrolledSoFar = s.ScrolledSoFar();
  shown.ViewScale = s.ViewScale();
  return d;
}

void ShownRecord::CompareControls(const Form1& form, LabelBoxes& boxes, ShownChanges& changes) {
  // Compared in place every refresh; a look is copied only when it changed. A changed control
  // needs the window anew where it stood and where it stands now.
  if (controls_.size() != form.Controls.size()) {
    controls_.assign(form.Controls.size(), DrawnPart{});
    changes.Backdrop += ClientArea;
  }
  for (std::size_t i = 0; i < form.Controls.size(); ++i) {
    DrawnPart& shown = controls_[i];
    std::visit(
        [&](const auto* c) {
          const Seen seen = SeenOf(c);
          const std::uint64_t print = seen.Print();
          if (print == shown.Fingerprint) return;
          const QRect box = seen.Visible ? BoxOf(c, boxes) : QRect();
          if (c == static_cast<const void*>(&form.FIELD) && OnlyItsHeightChanged(shown.Box, box)) {
            changes.FieldMovedFrom = shown.Box;
          } else {
            QRegion& area = i < Form1::BackdropControls ? changes.Backdrop : changes.Over;
            area += shown.Box;
            area += box;
          }
          shown = {print, box, false};
        },
        form.Controls[i]);
  }
}

ShownChanges ShownRecord::Take(const Form1& form, const ViewLook& look, LabelBoxes& boxes) {
  ShownChanges changes;
  const Difference window = Compare(form.Window, surfaces_[0]);
  const Difference field = Compare(form.FIELD, surfaces_[1]);
  const Difference records = Compare(form.KIROKU, surfaces_[2]);
  CompareControls(form, boxes, changes);
  // A wipe of the window's own image (a new back colour) also changes the margins around the
  // game's picture; a change of language, every text on it.
  changes.Whole = !taken_ || look != look_ || window.Wiped || LanguageChanges() != language_;
  taken_ = true;
  look_ = look;
  language_ = LanguageChanges();
  changes.Backdrop = (changes.Backdrop + OnWindow(form.Window, window.Boxes)) & ClientArea;
  changes.Over &= ClientArea;
  changes.Field = OnWindow(form.FIELD, field.Boxes);
  changes.Records = OnWindow(form.KIROKU, records.Boxes);
  // A field whose pixels moved up within it moves on the screen as if it had stood lower.
  changes.FieldScrolledUp = field.ScrolledUp;
  if (field.ScrolledUp != 0 && !changes.FieldMovedFrom)
    changes.FieldMovedFrom = BoxOf(&form.FIELD, boxes);
  return changes;
}

QRect ShownRecord::ControlBox(std::size_t control) const {
  return control < controls_.size() ? controls_[control].Box : QRect();
}
