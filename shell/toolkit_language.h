// The toolkit's own texts (the buttons of the message boxes, the file dialog's labels) in the
// game's language, from the toolkit's translations that the desktop installs.
#pragma once

class QCoreApplication;

// True when the toolkit speaks Japanese from now on; false when its translations are missing, and
// then it goes on in English.
bool SpeakTheGamesLanguageInTheToolkit(QCoreApplication& app);
