#include "presentation/overlays.h"

#include "presentation/form.h"

void DrawNoticeBox(Form1&) {}
void DrawPopTexts(Form1&) {}
