// The overlays drawn on the field after each redraw: the notice box and the floating pop texts.
#pragma once

class Form1;

void DrawNoticeBox(Form1& form);
void DrawPopTexts(Form1& form);
