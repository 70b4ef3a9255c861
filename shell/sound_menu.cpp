#include "shell/sound_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr const char* SettingsFolder = "poromuni";
constexpr const char* SettingsName = "poromuni";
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
  auto* sounds = new QMenu(QStringLiteral("効果音"), &menu);
  menu.insertMenu(SeparatorAtEnd(menu), sounds);
  auto choice = std::make_shared<SoundChoice>(initial);
  auto tell = [choice, chosen = std::move(chosen)] {
    RememberSoundChoice(*choice);
    chosen(*choice);
  };
  auto* onOff = new QActionGroup(sounds);
  for (const bool on : {true, false}) {
    QAction* item = sounds->addAction(on ? QStringLiteral("鳴らす") : QStringLiteral("鳴らさない"));
    item->setCheckable(true);
    item->setChecked(initial.On == on);
    onOff->addAction(item);
    QObject::connect(item, &QAction::triggered, sounds, [choice, tell, on] {
      choice->On = on;
      tell();
    });
  }
  sounds->addSeparator();
  auto* volumes = new QActionGroup(sounds);
  for (const int volume : Volumes) {
    QAction* item = sounds->addAction(QStringLiteral("音量 %1%").arg(volume));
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
  const QSettings settings(SettingsFolder, SettingsName);
  SoundChoice choice;
  choice.On = settings.value(SoundOnKey, true).toBool();
  const int volume = settings.value(SoundVolumeKey, LoudestVolume).toInt();
  // A volume the menu does not offer becomes the nearest one it does.
  choice.Volume = *std::min_element(Volumes.begin(), Volumes.end(), [volume](int a, int b) {
    return std::abs(a - volume) < std::abs(b - volume);
  });
  return choice;
}

void RememberSoundChoice(const SoundChoice& choice) {
  QSettings settings(SettingsFolder, SettingsName);
  settings.setValue(SoundOnKey, choice.On);
  settings.setValue(SoundVolumeKey, choice.Volume);
  settings.sync();
}
