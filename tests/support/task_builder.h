// Writes task files byte by byte for the tests and the sample: fixed 430-byte records with a
// description, a due date, a short text and a sort character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace solmek::testing {

/// Size of one task record.
inline constexpr size_t kTaskRecordSize = 430;

/// One task record. The length bytes are the texts' lengths unless set; a description or
/// short text longer than its field is written only up to the field's end.
struct TaskSpec {
  std::string description;
  int year = 1995;
  int month = 5;
  int day = 14;
  std::string shortText;
  char sortChar = 'A';
  int descriptionLength = -1;  // the length byte at offset 0 when set
  int shortTextLength = -1;    // the length byte at offset 53 when set
  int dueDay = -1;             // the day number at offset 51 when set, else from the date
  uint8_t fill = 0;            // the bytes from offset 65 on
};

/// Days from 1 January 1900 (day 0) to the given date.
int DaysSince1900(int year, int month, int day);

class TaskFileBuilder {
 public:
  TaskFileBuilder& Add(const TaskSpec& task);
  /// Any bytes after the records added so far (a cut record, for instance).
  TaskFileBuilder& AddBytes(const std::vector<uint8_t>& bytes);

  std::vector<uint8_t> Build() const { return bytes_; }
  void WriteTo(const std::string& path) const;

  static std::vector<uint8_t> Record(const TaskSpec& task);

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace solmek::testing
