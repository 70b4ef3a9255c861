#pragma once

#include <QString>

// The family that stands in for the game's Japanese proportional Gothic. Ume P Gothic keeps the
// Latin letters as narrow as the boxes that the screens give their texts, and its kana and kanji
// are drawn in the same Gothic style as IPA P Gothic's; where it is missing, another Japanese
// proportional Gothic stands in, then any installed font that can show Japanese.
const QString& GameFontFamily();
