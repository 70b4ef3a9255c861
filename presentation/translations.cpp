#include "presentation/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>
#include <utility>

namespace {

// Where the build puts the game's own translations, one per language but Japanese.
QString GameTranslationOf(Language language) {
  return QStringLiteral(":/translations/poromuni_%1.qm")
      .arg(QString::fromLatin1(CodeOf(language).data(), CodeOf(language).size()));
}

QLocale LocaleOf(Language language) {
  return language == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                       : QLocale(QLocale::Japanese, QLocale::Japan);
}

// The toolkit's own texts come in English; for another language, from the system's
// translations. Nothing when the system has none.
std::shared_ptr<QTranslator> ToolkitTranslation(Language language) {
  if (language == Language::English) return nullptr;
  auto toolkit = std::make_shared<QTranslator>();
  if (!toolkit->load(LocaleOf(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  return toolkit;
}

void InstallIn(const std::shared_ptr<QTranslator>& translator) {
  if (translator && QCoreApplication::instance() != nullptr)
    QCoreApplication::installTranslator(translator.get());
}

}  // namespace

bool SpeakLanguage(Language language) {
  const std::shared_ptr<QTranslator> toolkit = ToolkitTranslation(language);
  std::shared_ptr<QTranslator> game;
  bool loaded = true;
  if (language != Language::Japanese) {
    game = std::make_shared<QTranslator>();
    loaded = game->load(GameTranslationOf(language));
    if (!loaded) {
      game = nullptr;
      language = Language::Japanese;
    }
  }
  InstallIn(toolkit);
  InstallIn(game);
  Translator translate;
  if (game) {
    translate = [game](const char* context, const std::string& source) {
      return game->translate(context, source.c_str()).toStdString();
    };
  }
  // The translators of the language spoken before are let go here, and leave the application.
  Speak(language, std::move(translate), {game, toolkit});
  return loaded;
}
