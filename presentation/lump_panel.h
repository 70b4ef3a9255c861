// The side panel's report on the lump under the cursor.
#pragma once

class Form1;

void UpdateLumpPanel(Form1& form);
