// The installable defaults record stored inside the solmek program file.
//
// 337 bytes, little-endian, offsets from the ID string's length byte. A string field is a
// length byte followed by its capacity of characters; bytes behind the length are kept as
// they are. The installer moves the 324 bytes from offset 13 to 336 as one piece.
//
//   offset width field               type
//        0    13 IdString            string[12]  "SOLMEK 1.04 "
//       13    80 CalendarFile        string[79]  "PERSONAL.APP"
//       93    80 OutputFile          string[79]  "PERSONAL.RPT"
//      173    80 TaskFile            string[79]  "RTM.DAT"
//      253     1 TasksFirst          byte        1
//      254     2 PeriodCount         uint16      1
//      256     1 ReportKind          byte        1 (0 Daily, 1 Weekly, 2 Monthly)
//      257     1 StandardFore        colour      15
//      258     1 reserved                        14
//      259     1 StandardBack        colour      1
//      260     1 MessageFore         colour      0
//      261     1 MessageBack         colour      7
//      262     2 reserved                        13, 14
//      264    30 PrinterSetup        string[29]  ""
//      294    30 PrinterTermination  string[29]  ""
//      324     2 PageLength          int16       59
//      326     4 DailyStartTime      int32 s     28800 (8:00)
//      330     1 UseLineDraw         byte        0
//      331     1 VideoMax            byte        0
//      332     1 reserved                        0
//      333     1 PrintNotes          byte        1
//      334     1 TimeFormat          byte        1 (1 Am/Pm, 0 24-hour)
//      335     1 PrintEndTime        byte        0
//      336     1 reserved                        0
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/little_endian.h"

namespace solmek {

inline constexpr size_t kDefaultsBlockSize = 337;
inline constexpr size_t kIdStringBytes = 13;
/// The part the installer reads and writes: everything behind the ID string.
inline constexpr size_t kInstallableOffset = 13;
inline constexpr size_t kInstallableBytes = 324;

enum class ReportKind : uint8_t { kDaily = 0, kWeekly = 1, kMonthly = 2 };

/// Field offsets of the block.
namespace defaults_offset {
inline constexpr size_t kIdString = 0;
inline constexpr size_t kCalendarFile = 13;
inline constexpr size_t kOutputFile = 93;
inline constexpr size_t kTaskFile = 173;
inline constexpr size_t kTasksFirst = 253;
inline constexpr size_t kPeriodCount = 254;
inline constexpr size_t kReportKind = 256;
inline constexpr size_t kStandardFore = 257;
inline constexpr size_t kStandardBack = 259;
inline constexpr size_t kMessageFore = 260;
inline constexpr size_t kMessageBack = 261;
inline constexpr size_t kPrinterSetup = 264;
inline constexpr size_t kPrinterTermination = 294;
inline constexpr size_t kPageLength = 324;
inline constexpr size_t kDailyStartTime = 326;
inline constexpr size_t kUseLineDraw = 330;
inline constexpr size_t kVideoMax = 331;
inline constexpr size_t kPrintNotes = 333;
inline constexpr size_t kTimeFormat = 334;
inline constexpr size_t kPrintEndTime = 335;
}  // namespace defaults_offset

inline constexpr size_t kFileNameCapacity = 79;
inline constexpr size_t kPrinterStringCapacity = 29;

using DefaultsBytes = std::array<uint8_t, kDefaultsBlockSize>;

/// The block with its shipped values, as both programs carry it.
constexpr DefaultsBytes ShippedDefaults() {
  DefaultsBytes b{};
  auto put = [&b](size_t offset, std::string_view text) {
    b[offset] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) b[offset + 1 + i] = static_cast<uint8_t>(text[i]);
  };
  put(defaults_offset::kIdString, "SOLMEK 1.04 ");
  put(defaults_offset::kCalendarFile, "PERSONAL.APP");
  put(defaults_offset::kOutputFile, "PERSONAL.RPT");
  put(defaults_offset::kTaskFile, "RTM.DAT");
  b[defaults_offset::kTasksFirst] = 1;
  b[defaults_offset::kPeriodCount] = 1;
  b[defaults_offset::kReportKind] = 1;
  b[defaults_offset::kStandardFore] = 15;
  b[258] = 14;
  b[defaults_offset::kStandardBack] = 1;
  b[defaults_offset::kMessageFore] = 0;
  b[defaults_offset::kMessageBack] = 7;
  b[262] = 13;
  b[263] = 14;
  b[defaults_offset::kPageLength] = 59;
  // 28800 seconds = 8:00, little-endian.
  b[defaults_offset::kDailyStartTime] = 0x80;
  b[defaults_offset::kDailyStartTime + 1] = 0x70;
  b[defaults_offset::kPrintNotes] = 1;
  b[defaults_offset::kTimeFormat] = 1;
  return b;
}

/// Read-only typed access to a defaults block held elsewhere (the program's own storage, the
/// installer's copy, a test buffer). Fields are read as little-endian bytes.
class DefaultsView {
 public:
  explicit DefaultsView(const uint8_t* bytes) : b_(bytes) {}

  const uint8_t* Bytes() const { return b_; }

  std::string IdString() const { return String(defaults_offset::kIdString, kIdStringBytes - 1); }
  std::string CalendarFile() const {
    return String(defaults_offset::kCalendarFile, kFileNameCapacity);
  }
  std::string OutputFile() const { return String(defaults_offset::kOutputFile, kFileNameCapacity); }
  std::string TaskFile() const { return String(defaults_offset::kTaskFile, kFileNameCapacity); }
  bool TasksFirst() const { return b_[defaults_offset::kTasksFirst] != 0; }
  uint16_t PeriodCount() const { return U16(defaults_offset::kPeriodCount); }
  uint8_t ReportKindByte() const { return b_[defaults_offset::kReportKind]; }
  uint8_t StandardFore() const { return b_[defaults_offset::kStandardFore]; }
  uint8_t StandardBack() const { return b_[defaults_offset::kStandardBack]; }
  uint8_t MessageFore() const { return b_[defaults_offset::kMessageFore]; }
  uint8_t MessageBack() const { return b_[defaults_offset::kMessageBack]; }
  std::string PrinterSetup() const {
    return String(defaults_offset::kPrinterSetup, kPrinterStringCapacity);
  }
  std::string PrinterTermination() const {
    return String(defaults_offset::kPrinterTermination, kPrinterStringCapacity);
  }
  int16_t PageLength() const { return static_cast<int16_t>(U16(defaults_offset::kPageLength)); }
  int32_t DailyStartTime() const;
  bool UseLineDraw() const { return b_[defaults_offset::kUseLineDraw] != 0; }
  bool VideoMax() const { return b_[defaults_offset::kVideoMax] != 0; }
  bool PrintNotes() const { return b_[defaults_offset::kPrintNotes] != 0; }
  uint8_t TimeFormat() const { return b_[defaults_offset::kTimeFormat]; }
  bool PrintEndTime() const { return b_[defaults_offset::kPrintEndTime] != 0; }
  /// The string field at `offset`; a length byte above `capacity` is read as the capacity.
  std::string String(size_t offset, size_t capacity) const;

 private:
  uint16_t U16(size_t offset) const { return ReadU16(b_ + offset); }

  const uint8_t* b_;
};

/// Typed read and write access to a defaults block: the installer's copy and test buffers.
/// The report program only ever gets a DefaultsView of its own storage.
class DefaultsBlock : public DefaultsView {
 public:
  explicit DefaultsBlock(uint8_t* bytes) : DefaultsView(bytes), w_(bytes) {}

  uint8_t* Bytes() const { return w_; }

  void SetReportKind(ReportKind kind) {
    w_[defaults_offset::kReportKind] = static_cast<uint8_t>(kind);
  }
  void SetUseLineDraw(bool on) { w_[defaults_offset::kUseLineDraw] = on ? 1 : 0; }
  void SetByte(size_t offset, uint8_t value) { w_[offset] = value; }
  void SetU16(size_t offset, uint16_t value);
  void SetI32(size_t offset, int32_t value);
  /// Stores `text` cut to `capacity` in the string field at `offset`; bytes behind the new
  /// length keep their values.
  void SetString(size_t offset, size_t capacity, std::string_view text);

 private:
  uint8_t* w_;
};

}  // namespace solmek
