#include "game/input_step.h"

#include "presentation/form.h"

void InputStep(Form1&, InputLocals&) {}
