/*
 * Defines three record-table calls with empty bodies; calling them changes nothing.
 */
#include "records/record_screens.h"

#include "presentation/form.h"

void ShowRecordsFor(Form1&, std::uint8_t, std::int16_t) {}
void ShowFreeRecords(Form1&, std::int16_t) {}
void ShowScrollRecords(Form1&, std::int16_t) {}
