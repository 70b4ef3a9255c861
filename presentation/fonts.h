#pragma once

#include <QString>

// The family that stands in for the game's Japanese proportional Gothic: IPA P Gothic when it is
// installed, else any installed font that can show Japanese.
const QString& GameFontFamily();
