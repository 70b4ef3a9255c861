/*
 * Names menu items by translating Japanese source text through Qt. Each item carries its context,
 * source text and optional value as dynamic properties, so renaming it after a change of language
 * needs nothing but the item.
 */
#include "shell/spoken_texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>

namespace {

// What an item keeps of its name, on the item itself.
constexpr const char* ContextProperty = "spokenContext";
constexpr const char* JapaneseProperty = "spokenJapanese";
constexpr const char* ValueProperty = "spokenValue";

void Rename(QAction& action) {
  const QByteArray context = action.property(ContextProperty).toByteArray();
  const QByteArray japanese = action.property(JapaneseProperty).toByteArray();
  QString text = QCoreApplication::translate(context.constData(), japanese.constData());
  if (const QVariant value = action.property(ValueProperty); value.isValid())
    text = text.arg(value.toString());
  action.setText(text);
}

}  // namespace

void NameInSpokenLanguage(QAction& action, const char* context, const char* japanese,
                          const QString& value) {
  // QByteArray copies the text, so the caller's pointers need not outlive this call.
  action.setProperty(ContextProperty, QByteArray(context));
  action.setProperty(JapaneseProperty, QByteArray(japanese));
  if (!value.isNull()) action.setProperty(ValueProperty, value);
  Rename(action);
}

void NameAgainUnder(QObject& root) {
  // The search goes through all depths; actions without the property keep their text.
  for (QAction* action : root.findChildren<QAction*>())
    if (action->property(JapaneseProperty).isValid()) Rename(*action);
}
