// The appointment table: entries, note blocks, the sort and the end-of-data entry.
#include "report/table/appointment_table.h"

#include <span>
#include <utility>

#include "common/messages.h"
#include "common/option_rules.h"
#include "common/random_pivot_sort.h"
#include "platform/little_endian.h"
#include "platform/text.h"

namespace solmek {

Stamp MakeStamp(DayNumber day, int hour, int minute, int second) {
  uint32_t time = static_cast<uint32_t>(hour) * 2048 + static_cast<uint32_t>(minute) * 32 +
                  static_cast<uint32_t>(second) / 2;
  return Stamp{(static_cast<uint32_t>(day.value) << 16) | (time & 0xFFFF)};
}

DayNumber StampDay(Stamp s) { return DayNumber{static_cast<uint16_t>(s.value >> 16)}; }
int StampHour(Stamp s) { return static_cast<int>((s.value & 0xFFFF) >> 11); }
int StampMinute(Stamp s) { return static_cast<int>((s.value >> 5) & 63); }
int StampSecond(Stamp s) { return static_cast<int>(s.value & 31) * 2; }

uint16_t NotesBlock::Size() const {
  if (bytes.size() < 2) return 0;
  return ReadU16(bytes.data());
}

AppointmentTable::AppointmentTable(int limit) : limit_(limit) {
  entries_.reserve(static_cast<size_t>(limit) + 1);
}

Appointment* AppointmentTable::NewEntry() {
  if (Full()) return nullptr;
  entries_.emplace_back();
  return &entries_.back();
}

const NotesBlock* AppointmentTable::KeepNotes(std::vector<uint8_t> bytes) {
  notes_.push_back(NotesBlock{std::move(bytes)});
  return &notes_.back();
}

namespace {

static_assert(AppointmentLimit == rules::kDefaultEntries);

// Waiting ranges on the stack for a table of the usual limit, the end-of-data place included;
// a larger table's wait on the heap.
constexpr size_t kPendingRanges = PendingNeeded(AppointmentLimit + 1, PartOrder::kLeftFirst);

}  // namespace

void SortAppointments(AppointmentTable& table) {
  // The pivot goes to the front and the left part is sorted first, as a recursion would.
  auto before = [](const Appointment& a, const Appointment& b) { return a.stamp < b.stamp; };
  std::span<Appointment> entries(table.entries_);
  if (RandomPivotSort<PivotScheme::kToFront, PartOrder::kLeftFirst, kPendingRanges>(entries,
                                                                                    before)) {
    return;
  }
  RandomPivotSortOnHeap<PivotScheme::kToFront, PartOrder::kLeftFirst>(entries, before);
}

void AddEndOfDataEntry(AppointmentTable& table, DayNumber endDate) {
  Appointment eod;
  eod.kind = KindDay;
  uint16_t next = endDate.value == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(endDate.value + 1);
  eod.stamp = MakeStamp(DayNumber{next}, 0, 0, 0);
  eod.text = std::string(kEndOfDataText);
  table.entries_.push_back(std::move(eod));
}

std::optional<std::string> SkippedWarning(const AppointmentTable& table) {
  if (table.skipped <= 0) return std::nullopt;
  return std::string(msg::kLimitExceeded) + PadLeft(std::to_string(table.skipped), 3) +
         std::string(msg::kRecordsSkipped);
}

}  // namespace solmek
