// The game's window as the game sees it: the game state, the three drawing surfaces, the labels
// of the side panel, the pictures and the menu's visible items. The Qt window only shows it.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/key_binding.h"
#include "platform/platform.h"
#include "playfield/game_state.h"
#include "playfield/happenings.h"
#include "presentation/controls.h"
#include "presentation/surface.h"
#include "records/record_file.h"

// The client area below the menu bar: what a 480 × 600 window leaves with the usual metrics.
constexpr int ClientWidth = 474;
constexpr int ClientHeight = 555;
constexpr int OuterWidth = 480;
constexpr int OuterHeight = 600;
constexpr Rgb PlayBackColour = 0x0000C0;
constexpr const char* GameTitle = "ぽろむに";  // same in every language

// The captions of the side panel, by their place in MOJI.
enum MojiIndex {
  MojiScore = 0,        // "SCORE"
  MojiCursor = 1,       // "Cursor"
  MojiBlocks = 2,       // "blocks" after the block count
  MojiBlockScore = 3,   // "This Block's Score"
  MojiShiftChance = 4,  // "Shift Chance"
  MojiScroll = 5,       // "Scroll"
  MojiNoScore = 6,      // shown while a rule is relaxed
  MojiModeType = 7,     // the mode's name
};
constexpr int MojiCount = 8;
// The block count under the cursor, and its black copy behind it.
enum Label2Index { BlockCountLabel = 0, BlockCountShadow = 1 };

// One of the window's controls, by what it is.
using Control = std::variant<Label*, Picture*, Surface*, Button*>;

class Form1 {
 public:
  explicit Form1(Platform& platform);
  // The labels point into the state, so a copy would show the original's numbers.
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Lays every text on the three surfaces out anew in the language now spoken and draws them
  // again there; the boxes' captions show in it at their next painting.
  void SpeakAgain();

  GameState State;
  Platform& Sys;
  // Where the game, its screens and its menus tell what happened; the sounds listen.
  HappeningChannel News;
  // The player's keys and pad buttons, by which the window and the pads press the game's keys,
  // and what the keyboard's layout calls a key (the US name where the window tells none).
  KeyBinding Keys;
  std::function<std::string(KeyPlace)> KeyName = PlaceCaption;

  Surface Window;  // the window's own picture, under everything
  Surface FIELD;   // the playing field, 8 × 17 cells
  Surface KIROKU;  // the records panel (kiroku: record), laid over the field

  std::array<Label, MojiCount> MOJI;  // the side panel's captions (moji: letters)
  std::array<Label, 2> Label2;        // the block count under the cursor and its shadow
  bool Label2CopyExists = false;  // Label2(1) is made by the title screen, destroyed by a restart
  Label SCORELABEL;               // the score
  Label Label1;                   // the score the lump under the cursor would bring
  Label ShiftChance;              // the Shift Chances left
  Label ScrollLabel;              // the rows risen, or those left in a 200-row game
  Label Label3;                   // the credit line at the panel's foot

  Picture INTRO;       // the title logo
  Picture OVERWORK;    // the game-over banner
  Picture GRP;         // the field's tile sheet (graphics)
  Shape CURSOR;        // the cursor's size
  Button RecordErase;  // the records screen's reset button

  // The rule menu's separator (Haifun1: hyphen) and its "clear all" item (Allkaijo: release all)
  // show only while a rule is on.
  bool Haifun1Visible() const { return State.Rules.Any(); }
  bool AllkaijoVisible() const { return State.Rules.Any(); }

  // Where the record tables are kept (beside the program) and how keeping them has gone.
  RecordKeeping Records;
  // The first title screen has checked the display and centred the window: a window that the
  // player has moved since stays where it is.
  bool WindowCentred = false;
  // True while the title's menu waits for the player: a title left alone counts toward its demo
  // only then, not while its records or the how-to-play page show.
  bool TitleMenuWaits = false;

  // Every control over the window's own picture, in the order the window paints them. The first
  // BackdropControls (the title logo and the side panel's labels) make the backdrop; the field,
  // the game-over banner, the records panel and its button go over it.
  const std::vector<Control> Controls;
  static constexpr std::size_t BackdropControls = 1 + MojiCount + 2 + 5;

  // Creates Label2(1), the black copy behind the block count.
  void CreateLabel2Copy();
  void DestroyLabel2Copy();
};

// Sets every size and place that depends on the cell size and the display.
void LayoutControls(Form1& form);
// Hides every control.
void HideControls(Form1& form);
// Shows every label of the side panel.
void ShowPanelLabels(Form1& form);
