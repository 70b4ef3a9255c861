// The record tables on the records panel.
#pragma once

#include <cstdint>

class Form1;

// View 0 or 1 shows the free table, 2 the 200-scroll table, 4 both in turn; highlight 1..10
// marks that row, 0 none.
void ShowRecordsFor(Form1& form, std::uint8_t view, std::int16_t highlight);
void ShowFreeRecords(Form1& form, std::int16_t highlight);
void ShowScrollRecords(Form1& form, std::int16_t highlight);
