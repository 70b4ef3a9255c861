// The game's texts in the player's language: a shown text finds its translation line by line and
// with its counts standing for placeholders, and a start chooses the language the player kept or
// the locale's.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "host/language_choice.h"
#include "tests/test_support.h"

namespace {

// A translation of a few screen texts, as the window would install one.
class SpeakingEnglish : public testing::Test {
 protected:
  void SetUp() override {
    Speak(Language::English, [](const char* context, const std::string& source) {
      static const std::map<std::pair<std::string, std::string>, std::string> known = {
          {{"Screen", "おしまい"}, "Quit"},
          {{"Screen", "あと%1Scroll"}, "%1 rises left"},
          {{"Screen", "%1位 %2点"}, "#%1, %2 points"},
          {{"Screen", "200スクロールモード"}, "200 Rises"},
          {{"CommandLine", "使い方"}, "Usage"},
      };
      const auto found = known.find({context, source});
      return found != known.end() ? found->second : std::string();
    });
  }
  void TearDown() override { Speak(Language::Japanese, nullptr); }
};

TEST_F(SpeakingEnglish, AShownTextIsLookedUpWholeThenWithItsCountsAsPlaceholders) {
  struct Case {
    const char* Japanese;
    const char* Shown;
  };
  for (const Case& c : {
           Case{"おしまい", "Quit"},
           Case{"あと37Scroll", "37 rises left"},
           Case{"3位 1200点", "#3, 1200 points"},
           // Found whole first: the count belongs to the name.
           Case{"200スクロールモード", "200 Rises"},
           Case{"おしまい\rあと5Scroll", "Quit\r5 rises left"},
           // What has no translation (a folder, a score) stays as it is.
           Case{"/home/player/ぽろむに", "/home/player/ぽろむに"},
           Case{"12345", "12345"},
           Case{"", ""},
       })
    EXPECT_EQ(Shown(c.Japanese), c.Shown) << c.Japanese;
}

TEST_F(SpeakingEnglish, SaidLooksInItsOwnContextAndFallsBackToTheJapanese) {
  EXPECT_EQ(Said("CommandLine", "使い方"), "Usage");
  EXPECT_EQ(Said("Screen", "使い方"), "使い方");
  EXPECT_EQ(Said("CommandLine", "おしまい"), "おしまい");
}

TEST(Language, JapaneseNeedsNoTranslation) {
  Speak(Language::Japanese, nullptr);
  EXPECT_EQ(Shown("あと37Scroll"), "あと37Scroll");
  EXPECT_EQ(Said("CommandLine", "使い方"), "使い方");
  EXPECT_EQ(SpokenLanguage(), Language::Japanese);
}

TEST(Language, FilledPutsEachValueInItsPlace) {
  EXPECT_EQ(Filled("%2 of %1", {"3", "10"}), "10 of 3");
  EXPECT_EQ(Filled("%1%1", {"ab"}), "abab");
  // %1 does not take the front of %10.
  EXPECT_EQ(Filled("%10 %1", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}), "j a");
}

TEST(Language, TheLocaleChoosesJapaneseForJapaneseAndForNoneEnglishForTheRest) {
  struct Case {
    const char* Locale;
    Language Chosen;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", Language::Japanese}, Case{"ja", Language::Japanese},
                        Case{"C", Language::Japanese}, Case{"C.UTF-8", Language::Japanese},
                        Case{"POSIX", Language::Japanese}, Case{"", Language::Japanese},
                        Case{"en_US.UTF-8", Language::English}, Case{"de_DE", Language::English},
                        Case{"fr_FR.UTF-8", Language::English}})
    EXPECT_EQ(LanguageOfLocale(c.Locale), c.Chosen) << c.Locale;
}

TEST(Language, AStartSpeaksTheKeptChoiceElseTheLocales) {
  const TempFolder dir("language");
  const std::filesystem::path settings = dir / "poromuni.conf";
  EXPECT_EQ(LanguageOfThisStart(settings, "en_GB.UTF-8"), Language::English);
  ASSERT_TRUE(RememberLanguage(Language::Japanese, settings));
  EXPECT_EQ(LanguageOfThisStart(settings, "en_GB.UTF-8"), Language::Japanese);
  ASSERT_TRUE(RememberLanguage(Language::English, settings));
  EXPECT_EQ(LanguageOfThisStart(settings, "ja_JP.UTF-8"), Language::English);
  // A hand-edited name that is none of the game's languages leaves it to the locale.
  std::ofstream(settings) << "[General]\nLanguage=klingon\n";
  EXPECT_EQ(LanguageOfThisStart(settings, "ja_JP.UTF-8"), Language::Japanese);
  EXPECT_EQ(LanguageOfThisStart(settings, "en_US.UTF-8"), Language::English);
}

}  // namespace
