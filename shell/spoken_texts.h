// The texts of the menu bar's items in the player's language. Each item keeps the Japanese it was
// named with, so that a change of language names it anew.
#pragma once

#include <QString>

class QAction;
class QObject;

// Names `action` with `japanese` of `context` (marked for the translation tools where it is
// written) in the language spoken, with %1 filled by `value` when one is given.
void NameInSpokenLanguage(QAction& action, const char* context, const char* japanese,
                          const QString& value = {});

// Names anew, in the language now spoken, every item under `root` that was named so: the
// window's answer to a change of language.
void NameAgainUnder(QObject& root);
