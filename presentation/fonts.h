#pragma once

#include <QString>

// The family that stands in for the game's Japanese proportional Gothic. Ume P Gothic keeps the
// Latin letters as narrow as the boxes that the screens give their texts, and its kana and kanji
// are drawn in the same Gothic style as IPA P Gothic's; where it is missing, another Japanese
// proportional Gothic stands in, then any installed font that can show Japanese.
const QString& GameFontFamily();

// The toolkit's own texts (the menu bar, the history window, the message boxes) take the letters
// their font lacks, the Japanese, from the game's Gothic too: one font file read, not two.
void LendGameFontToToolkit();
