// Writes appointment calendar files byte by byte for the tests: a header block, day blocks
// with their texts, holiday marks, timed items and note sub-records, and the repeat block.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace solmek::testing {

/// One timed item of a day.
struct TimedItem {
  int hour = 9;
  int minute = 0;
  std::string text;
  int noteRef = 0;   // note sub-record number, 0 = none
  int alarmRef = 0;  // alarm sub-record number, 0 = none
  bool endTime = false;
  int endHour = 0;
  int endMinute = 0;
};

/// One day record. `notes` maps sub-record numbers (2 and up) to note bodies (lines separated
/// by "\r\n", the NUL is added); every number from 2 to the highest in use gets a sub-record,
/// empty where no body is given. The day's own note is sub-record 2.
struct DayRecord {
  int year = 1995;  // the year byte is year - 1900, unless yearByte is set
  int month = 5;
  int day = 14;
  int yearByte = -1;
  std::string text;
  bool holiday = false;
  std::string dayNote;  // becomes sub-record 2 and sets the day's note mark
  std::vector<TimedItem> items;
  std::map<int, std::string> notes;
  int highestOverride = -1;  // the value at offset 11 when set
};

/// One repeating appointment. Rules of 255 are absent.
struct RepeatRecord {
  int startHour = 9;
  int startMinute = 0;
  int endHour = -1;  // -1: same as the start
  int endMinute = -1;
  int monthRule = 255;
  int dayRule = 255;
  int weekdayRule = 255;
  int firstYear = 1993, firstMonth = 1, firstDay = 1;
  int lastYear = 2078, lastMonth = 12, lastDay = 31;
  std::string text;
  int noteNumber = 0;
  struct Exception {
    int year, month, day;
  };
  std::vector<Exception> exceptions;
  bool exceptionList = false;  // write the list even when empty
};

class CalendarBuilder {
 public:
  CalendarBuilder& Add(const DayRecord& day);
  CalendarBuilder& Add(const RepeatRecord& repeat);
  /// A repeat note sub-record; numbered 2, 3, ... in the order added.
  CalendarBuilder& AddRepeatNote(const std::string& body);
  /// Any bytes as a block of their own, after the day blocks added so far.
  CalendarBuilder& AddRawBlock(const std::vector<uint8_t>& block);
  CalendarBuilder& WithoutRepeatBlock();

  std::vector<uint8_t> Build() const;
  void WriteTo(const std::string& path) const;

  /// The bytes of one day block, for tests that cut or damage them.
  static std::vector<uint8_t> DayBlock(const DayRecord& day);
  static std::vector<uint8_t> NoteSubRecord(const std::string& body);

 private:
  std::vector<std::vector<uint8_t>> blocks_;
  std::vector<RepeatRecord> repeats_;
  std::vector<std::string> repeatNotes_;
  bool repeatBlock_ = true;
};

void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);

}  // namespace solmek::testing
