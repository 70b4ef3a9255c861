// The toolkit's own texts speak the player's language: the buttons of the game's message boxes
// and the labels of the file dialog that writes a kept game out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "presentation/translations.h"
#include "tests/test_support.h"

namespace {

QApplication& Widgets() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "toolkit_language_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // left to the end of the process
  return *app;
}

// The texts of the save dialog, as the toolkit draws it itself.
QStringList SaveDialogTexts() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) labels << button->text();
  return labels;
}

struct LanguageCase {
  const char* name;
  Language Spoken;
  QString Yes, No, Cancel;
  bool EnglishDialog;
};

class ToolkitLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(ToolkitLanguage, TheBoxesButtonsAndTheFileDialogSpeakIt) {
  Widgets();
  const LanguageCase& c = GetParam();
  ASSERT_TRUE(SpeakLanguage(c.Spoken));
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ぽろむに"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), c.Yes);
  EXPECT_EQ(box.button(QMessageBox::No)->text(), c.No);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), c.Cancel);
  const QStringList labels = SaveDialogTexts();
  for (const QString& english :
       {QStringLiteral("Look in:"), QStringLiteral("&Save"), QStringLiteral("File &name:")})
    EXPECT_EQ(labels.contains(english), c.EnglishDialog)
        << english.toStdString() << " in " << labels.join(QStringLiteral(", ")).toStdString();
}

// Switching back and forth leaves the language last chosen, not a mixture.
INSTANTIATE_TEST_SUITE_P(
    EachLanguageInTurn, ToolkitLanguage,
    testing::Values(LanguageCase{"Japanese", Language::Japanese, QStringLiteral("はい(&Y)"),
                                 QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル"), false},
                    LanguageCase{"English", Language::English, QStringLiteral("&Yes"),
                                 QStringLiteral("&No"), QStringLiteral("Cancel"), true},
                    LanguageCase{"JapaneseAgain", Language::Japanese, QStringLiteral("はい(&Y)"),
                                 QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル"),
                                 false}),
    ParamName());

}  // namespace
