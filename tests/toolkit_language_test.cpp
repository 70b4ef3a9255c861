// The toolkit's own texts speak the game's language: the buttons of the game's message boxes and
// the labels of the file dialog that writes a kept game out.
#include "shell/toolkit_language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QApplication& Widgets() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "toolkit_language_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // left to the end of the process
  return *app;
}

}  // namespace

TEST(ToolkitLanguage, TheBoxesButtonsAndTheFileDialogSpeakJapanese) {
  ASSERT_TRUE(SpeakTheGamesLanguageInTheToolkit(Widgets()));
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ぽろむに"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  struct Case {
    QMessageBox::StandardButton button;
    QString text;
  };
  for (const Case& c : {Case{QMessageBox::Yes, QStringLiteral("はい(&Y)")},
                        Case{QMessageBox::No, QStringLiteral("いいえ(&N)")},
                        Case{QMessageBox::Cancel, QStringLiteral("キャンセル")}})
    EXPECT_EQ(box.button(c.button)->text(), c.text);
  // The dialog the history writes a kept game out with, as the toolkit draws it itself.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) labels << button->text();
  for (const QString& english : {QStringLiteral("Look in:"), QStringLiteral("&Save"),
                                 QStringLiteral("Cancel"), QStringLiteral("File &name:")})
    EXPECT_FALSE(labels.contains(english))
        << english.toStdString() << " in " << labels.join(QStringLiteral(", ")).toStdString();
}
