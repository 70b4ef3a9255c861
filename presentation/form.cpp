/*
 * Builds the game's window model and keeps its controls in place. The constructor gives the
 * surfaces, labels and pictures their starting looks, and LayoutControls then works out the
 * horizontal places again from the cell size and the field's width. Controls holds pointers to the
 * form's own members in painting order, so hiding or showing walks that one list. The block
 * count's shadow is a second label that is made and reset at run time, and Label2CopyExists tells
 * the layout whether to move it.
 */
#include "presentation/form.h"

#include <cassert>

#include "platform/language.h"
#include "presentation/assets.h"

namespace {

constexpr Rgb PanelYellow = 0xFFFF00;

// A width of 0 asks for a label that sizes itself to its caption, as the mode's name and the block
// count do; any other width keeps the box given here.
Label PanelLabel(const char* caption, double size, bool bold, Rgb colour, int left, int top,
                 int width, int height, Align align = Align::Left) {
  Label label;
  label.Caption = caption;
  label.FontSize = size;
  label.Bold = bold;
  label.ForeColor = colour;
  label.Left = left;
  label.Top = top;
  label.Width = width;
  label.Height = height;
  label.Alignment = align;
  label.AutoSize = width == 0;
  return label;
}

}  // namespace

Form1::Form1(Platform& platform)
    : Sys(platform),
      Window(ClientWidth, ClientHeight, PlayBackColour),
      FIELD(320, 680, White),
      KIROKU(320, 680, Black),
      // The black copy of the block count goes behind it, as its drop shadow; the word "blocks"
      // beside them is painted in front of both.
      Controls{&INTRO,
               &Label2[BlockCountShadow],
               &Label2[BlockCountLabel],
               &MOJI[0],
               &MOJI[1],
               &MOJI[2],
               &MOJI[3],
               &MOJI[4],
               &MOJI[5],
               &MOJI[6],
               &MOJI[7],
               &SCORELABEL,
               &Label1,
               &ShiftChance,
               &ScrollLabel,
               &Label3,
               &FIELD,
               &OVERWORK,
               &KIROKU,
               &RecordErase} {
  Window.Font = {14.25, false, false};
  FIELD.Font = {18, true, false};
  FIELD.DrawWidth = 2;
  FIELD.Left = 5;
  FIELD.Visible = false;
  KIROKU.Font = {14.25, false, false};
  KIROKU.DrawWidth = 2;
  KIROKU.Fill = FillStyle::Transparent;
  KIROKU.Left = 5;
  KIROKU.Visible = false;

  // The tops given here last, because LayoutControls moves these captions only sideways.
  MOJI[MojiScore] = PanelLabel(Drawn("Screen", "SCORE"), 12, true, PanelYellow, 393, 10, 57, 16);
  MOJI[MojiCursor] = PanelLabel("Cursor", 12, true, PanelYellow, 363, 77, 53, 16);
  MOJI[MojiBlocks] = PanelLabel("blocks", 12, true, PanelYellow, 403, 133, 48, 16);
  MOJI[MojiBlockScore] = PanelLabel("This Block's Score", 12, true, PanelYellow, 363, 186, 95, 32);
  MOJI[MojiBlockScore].WordWrap = true;
  MOJI[MojiShiftChance] = PanelLabel("Shift Chance", 12, true, PanelYellow, 353, 305, 103, 16);
  MOJI[MojiScroll] = PanelLabel(Drawn("Screen", "Scroll"), 12, true, PanelYellow, 403, 374, 50, 16);
  MOJI[MojiNoScore] =
      PanelLabel(Drawn("Screen", "得点は入りません"), 12, true, 0xFFC080, 335, 457, 130, 16);
  MOJI[MojiModeType] = PanelLabel("ModeType", 9.75, true, PanelYellow, 335, 499, 0, 0);
  SCORELABEL = PanelLabel("0", 20.25, false, 0xFFFF80, 343, 29, 116, 27, Align::Right);
  SCORELABEL.Opaque = true;
  SCORELABEL.BackColor = Black;
  Label2[BlockCountLabel] = PanelLabel("0", 48, false, 0xFF8080, 373, 91, 0, 0, Align::Right);
  Label1 = PanelLabel("0", 24, false, 0xC0C0C0, 403, 217, 0, 0, Align::Centre);
  ShiftChance = PanelLabel("0", 18, false, White, 353, 323, 91, 24, Align::Right);
  ShiftChance.BoundCaption = &State.ShiftChanceCaption;
  ScrollLabel = PanelLabel("0", 18, false, White, 353, 391, 91, 24, Align::Right);
  Label3 = PanelLabel(" ", 9, true, 0xC0C0FF, 332, 540, 0, 0);

  GRP.Image = SpriteSheet();
  // LargerSizes gets the drawing function itself, not the finished image, so an enlarged view can
  // use a picture drawn at a larger size. The surfaces keep this shared pointer with each tile
  // they paint from the picture.
  GRP.Larger = std::make_shared<LargerSizes>(SpriteSheet);
  INTRO.Image = TitleLogo();
  INTRO.Larger = std::make_shared<LargerSizes>(TitleLogo);
  OVERWORK.Image = GameOverBanner();
  OVERWORK.Larger = std::make_shared<LargerSizes>(GameOverBanner);
  RecordErase = {Drawn("Screen", "記録を初期化する"), 165, 514, 149, 28, false};
  // The backdrop is 1 logo, 8 captions, 2 block counts and 5 more labels, 16 in all, so index 16
  // must be the field. A label added to the list has to be counted in BackdropControls too.
  assert(std::get<Surface*>(Controls[BackdropControls]) == &FIELD);
}

void Form1::CreateLabel2Copy() {
  // This copies the label as it stands now. A later change to the count's caption or place does
  // not reach the shadow by itself.
  Label2[BlockCountShadow] = Label2[BlockCountLabel];
  Label2[BlockCountShadow].ForeColor = Black;
  Label2[BlockCountShadow].Top = Label2[BlockCountLabel].Top + 2;
  Label2[BlockCountShadow].Left = Label2[BlockCountLabel].Left + 3;
  Label2[BlockCountShadow].Visible = true;
  Label2CopyExists = true;
}

void Form1::DestroyLabel2Copy() {
  // Controls still points at this slot, so the label is reset in place and not removed.
  Label2[BlockCountShadow] = Label{};
  Label2CopyExists = false;
}

void HideControls(Form1& f) {
  for (const Control& control : f.Controls)
    std::visit([](auto* c) { c->Visible = false; }, control);
}

void ShowPanelLabels(Form1& f) {
  for (const Control& control : f.Controls)
    if (Label* const* label = std::get_if<Label*>(&control)) (*label)->Visible = true;
}

void LayoutControls(Form1& f) {
  const int cw = CellWidth;
  const int ch = CellHeight;
  // The division drops the remainder, so k is 1 for cells 30 to 59 pixels wide and the panel's
  // offsets grow only at 60.
  const int k = cw / 30;
  // The field is resized before its width is read, since the places below are counted from that
  // width. With k = 1 and a width of 320, the SCORE caption lands at 60 + 320 + 13 = 393, where
  // the constructor put it.
  f.FIELD.Resize(8 * cw, 17 * ch);
  const int fw = f.FIELD.ScaleWidth();
  f.State.FieldWidth = fw;
  f.KIROKU.Left = f.FIELD.Left;
  f.KIROKU.Top = f.FIELD.Top;
  // The records panel takes the field's exact place and size, so it covers the field when shown.
  f.KIROKU.Resize(8 * cw, 17 * ch);
  // The window's outer size is fixed at 480 × 600 by the Qt window itself.
  f.MOJI[MojiScore].Left = 60 * k + fw + 13;
  f.MOJI[MojiCursor].Left = 30 * k + fw + 13;
  f.MOJI[MojiBlocks].Left = 40 * k + fw + 43;
  f.MOJI[MojiBlockScore].Left = 30 * k + fw + 13;
  f.MOJI[MojiShiftChance].Left = 20 * k + fw + 13;
  f.MOJI[MojiScroll].Left = 20 * k + fw + 63;
  f.MOJI[MojiNoScore].Left = 20 * k + fw - 5;
  f.MOJI[MojiModeType].Left = 20 * k + fw - 5;
  f.Label3.Left = 20 * k + fw - 8;
  // 15 twips to a pixel means 96 dots per inch; at other densities the score box starts 15 pixels
  // further left.
  f.SCORELABEL.Left = f.Sys.TwipsPerPixelX() == 15.0 ? fw + 23 : fw + 8;
  f.Label2[BlockCountLabel].Left = 40 * k + fw + 13;
  f.Label1.Left = 70 * k + fw + 13;
  f.ShiftChance.Left = 20 * k + fw + 13;
  f.ScrollLabel.Left = 20 * k + fw + 13;
  f.CURSOR.Width = cw - 12;
  f.CURSOR.Height = ch - 12;
  // The same offsets as in CreateLabel2Copy, 2 down and 3 right, so the shadow sits alike whether
  // it was made before or after the layout.
  if (f.Label2CopyExists) {
    f.Label2[BlockCountShadow].Top = f.Label2[BlockCountLabel].Top + 2;
    f.Label2[BlockCountShadow].Left = f.Label2[BlockCountLabel].Left + 3;
  }
}

void Form1::SpeakAgain() {
  // Each surface draws its kept operations again after renewing their texts, so the game need not
  // repaint anything.
  for (Surface* surface : {&Window, &FIELD, &KIROKU}) surface->SpeakAgain();
}
