#include "records/record_file.h"

#include "presentation/form.h"

std::array<std::uint8_t, RecordFileSize> EncodeRecords(const FreeRecordTable&,
                                                       const ScrollRecordTable&) {
  return {};
}
double RecordCheck(const FreeRecordTable&, const ScrollRecordTable&) { return 0; }
void SetDefaultFreeRecords(FreeRecordTable&) {}
void SetDefaultScrollRecords(ScrollRecordTable&) {}
void SaveRecords(Form1&) {}
void LoadRecords(Form1&) {}
