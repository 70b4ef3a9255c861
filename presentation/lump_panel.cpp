#include "presentation/lump_panel.h"

#include "presentation/form.h"

void UpdateLumpPanel(Form1&) {}
