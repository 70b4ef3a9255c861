/*
 * Builds a submenu that switches sound on or off and sets its volume, and keeps the choice in the
 * settings file. Each item's handler changes one field of a single shared choice, then writes the
 * whole choice to the settings and passes it to the caller. Reading it back snaps the volume to
 * one on offer, so a submenu started from it has a checked volume.
 */
#include "shell/sound_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string>

#include "host/settings_file.h"
#include "shell/spoken_texts.h"

namespace {

constexpr const char* SoundOnKey = "SoundOn";
constexpr const char* SoundVolumeKey = "SoundVolume";
constexpr std::array<int, 4> Volumes = {25, 50, 75, 100};

QAction* SeparatorAtEnd(QMenu& menu) {
  const QList<QAction*> actions = menu.actions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if ((*it)->isSeparator()) return *it;
  return nullptr;
}

}  // namespace

void AddSoundMenu(QMenu& menu, const SoundChoice& initial,
                  std::function<void(const SoundChoice&)> chosen) {
  auto* sounds = new QMenu(&menu);
  NameInSpokenLanguage(*sounds->menuAction(), "Menu", QT_TRANSLATE_NOOP("Menu", "効果音"));
  // With no separator in the menu the pointer is null, and Qt then appends the submenu at the end.
  menu.insertMenu(SeparatorAtEnd(menu), sounds);
  // Shared by the handlers, which outlive this call, so picking a volume keeps the on or off
  // picked earlier.
  auto choice = std::make_shared<SoundChoice>(initial);
  auto tell = [choice, chosen = std::move(chosen)] {
    RememberSoundChoice(*choice);
    chosen(*choice);
  };
  auto* onOff = new QActionGroup(sounds);
  for (const bool on : {true, false}) {
    QAction* item = sounds->addAction(QString());
    NameInSpokenLanguage(
        *item, "Menu",
        on ? QT_TRANSLATE_NOOP("Menu", "鳴らす") : QT_TRANSLATE_NOOP("Menu", "鳴らさない"));
    item->setCheckable(true);
    item->setChecked(initial.On == on);
    onOff->addAction(item);
    // Qt emits triggered when an item is activated, not on setChecked, so marking the initial item
    // writes nothing.
    QObject::connect(item, &QAction::triggered, sounds, [choice, tell, on] {
      choice->On = on;
      tell();
    });
  }
  sounds->addSeparator();
  auto* volumes = new QActionGroup(sounds);
  for (const int volume : Volumes) {
    QAction* item = sounds->addAction(QString());
    NameInSpokenLanguage(*item, "Menu", QT_TRANSLATE_NOOP("Menu", "音量 %1%"),
                         QString::number(volume));
    item->setCheckable(true);
    item->setChecked(initial.Volume == volume);
    volumes->addAction(item);
    QObject::connect(item, &QAction::triggered, sounds, [choice, tell, volume] {
      choice->Volume = volume;
      tell();
    });
  }
}

SoundChoice RememberedSoundChoice() {
  const SettingsRead settings = ReadSettings();
  SoundChoice choice;
  if (const auto on = settings.Values.find(SoundOnKey); on != settings.Values.end())
    choice.On = on->second != "false";
  // Stays at the loudest when the key is missing or its text is no number, since from_chars leaves
  // the variable alone on failure.
  int volume = LoudestVolume;
  if (const auto stored = settings.Values.find(SoundVolumeKey); stored != settings.Values.end())
    std::from_chars(stored->second.data(), stored->second.data() + stored->second.size(), volume);
  // A volume the menu does not offer becomes the nearest one it does.
  choice.Volume = *std::min_element(Volumes.begin(), Volumes.end(), [volume](int a, int b) {
    // A stored 60 is 35, 10, 15 and 40 away from the four volumes, so it becomes 50.
    return std::abs(a - volume) < std::abs(b - volume);
  });
  return choice;
}

// A settings file that cannot be used is left alone: the choice holds for this run.
void RememberSoundChoice(const SoundChoice& choice) {
  WriteSetting(SoundOnKey, choice.On ? "true" : "false");
  WriteSetting(SoundVolumeKey, std::to_string(choice.Volume));
}
