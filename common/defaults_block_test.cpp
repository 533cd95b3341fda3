/*
 * Pins the byte layout of the defaults block against a literal image kept with the test support
 * code. The readers are checked by collecting the named fields into one map, so a test compares
 * the whole set at once and notices a change that spills into a neighbouring field. The writers
 * are checked both on the raw bytes and by reading the values back. Each test works on its own
 * copy of the block, so the order of the tests does not matter.
 */
#include "common/defaults_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/shipped_defaults_image.h"

namespace solmek {
namespace {

using testing::kShippedDefaultsImage;

DefaultsBytes Image() {
  DefaultsBytes b{};
  // The length comes from the image, so it must not exceed kDefaultsBlockSize; a shorter image
  // would leave zeros at the end.
  std::copy(std::begin(kShippedDefaultsImage), std::end(kShippedDefaultsImage), b.begin());
  return b;
}

// The offsets at which two blocks differ, for readable failures.
std::string Differences(const DefaultsBytes& want, const DefaultsBytes& got) {
  std::string out;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      // The bytes are promoted to int and print as numbers, as in " [324] 60 instead of 59".
      out += " [" + std::to_string(i) + "] " + std::to_string(got[i]) + " instead of " +
             std::to_string(want[i]);
    }
  }
  return out;
}

// Every field as the block's readers give it, by name.
std::map<std::string, std::string> Fields(DefaultsBytes bytes) {
  // DefaultsBlock needs a writable pointer, which the by-value parameter provides. The map holds
  // its own strings, so nothing refers to the local bytes after the return.
  DefaultsBlock b(bytes.data());
  return {
      {"IdString", b.IdString()},
      {"CalendarFile", b.CalendarFile()},
      {"OutputFile", b.OutputFile()},
      {"TaskFile", b.TaskFile()},
      {"TasksFirst", std::to_string(b.TasksFirst())},
      {"PeriodCount", std::to_string(b.PeriodCount())},
      {"ReportKind", std::to_string(b.ReportKindByte())},
      {"StandardFore", std::to_string(b.StandardFore())},
      {"StandardBack", std::to_string(b.StandardBack())},
      {"MessageFore", std::to_string(b.MessageFore())},
      {"MessageBack", std::to_string(b.MessageBack())},
      {"PrinterSetup", b.PrinterSetup()},
      {"PrinterTermination", b.PrinterTermination()},
      {"PageLength", std::to_string(b.PageLength())},
      {"DailyStartTime", std::to_string(b.DailyStartTime())},
      {"UseLineDraw", std::to_string(b.UseLineDraw())},
      {"VideoMax", std::to_string(b.VideoMax())},
      {"PrintNotes", std::to_string(b.PrintNotes())},
      {"TimeFormat", std::to_string(b.TimeFormat())},
      {"PrintEndTime", std::to_string(b.PrintEndTime())},
  };
}

// The block the programs carry is the literal image, byte for byte.
TEST(DefaultsBlock, ShippedBlockIsTheLiteralImage) {
  // This also covers the reserved bytes, such as 14 at offset 258, which no named reader returns.
  EXPECT_TRUE(ShippedDefaults() == Image()) << Differences(Image(), ShippedDefaults());
}

TEST(DefaultsBlock, ShippedValuesReadFromTheImage) {
  const std::map<std::string, std::string> shipped = {
      {"IdString", "SOLMEK 1.04 "},
      {"CalendarFile", "PERSONAL.APP"},
      {"OutputFile", "PERSONAL.RPT"},
      {"TaskFile", "RTM.DAT"},
      {"TasksFirst", "1"},
      {"PeriodCount", "1"},
      {"ReportKind", "1"},
      {"StandardFore", "15"},
      {"StandardBack", "1"},
      {"MessageFore", "0"},
      {"MessageBack", "7"},
      {"PrinterSetup", ""},
      {"PrinterTermination", ""},
      {"PageLength", "59"},
      {"DailyStartTime", "28800"},
      {"UseLineDraw", "0"},
      {"VideoMax", "0"},
      {"PrintNotes", "1"},
      {"TimeFormat", "1"},
      {"PrintEndTime", "0"},
  };
  EXPECT_EQ(Fields(Image()), shipped);
}

// Bytes changed at one offset of the image change that one field and no other; the
// reserved bytes change none.
TEST(DefaultsBlock, EachFieldIsReadAtItsOffset) {
  struct Case {
    size_t offset;
    // Bytes are in stored order: a string starts with its length, and numbers have the low byte
    // first, so {0x6D, 0x01} is 0x016D = 365.
    std::vector<uint8_t> bytes;
    const char* field;  // nullptr: a reserved byte
    const char* value;
  } cases[] = {
      {13, {5, 'A', '.', 'A', 'P', 'P'}, "CalendarFile", "A.APP"},
      {93, {3, 'O', 'U', 'T'}, "OutputFile", "OUT"},
      {173, {4, 'T', '.', 'D', 'T'}, "TaskFile", "T.DT"},
      {253, {0}, "TasksFirst", "0"},
      {254, {0x6D, 0x01}, "PeriodCount", "365"},
      {256, {2}, "ReportKind", "2"},
      {257, {9}, "StandardFore", "9"},
      {258, {0xA1}, nullptr, nullptr},
      {259, {3}, "StandardBack", "3"},
      {260, {12}, "MessageFore", "12"},
      {261, {5}, "MessageBack", "5"},
      {262, {0xA2, 0xA3}, nullptr, nullptr},
      {264,
       {2, 0x1B, 'E'},
       "PrinterSetup",
       "\x1b"
       "E"},
      {294, {1, 0x0C}, "PrinterTermination", "\x0c"},
      {324, {0xFF, 0xFF}, "PageLength", "-1"},
      {324, {0xE7, 0x03}, "PageLength", "999"},
      {326, {0x01, 0x02, 0x03, 0x04}, "DailyStartTime", "67305985"},
      {326, {0x90, 0x7E, 0x00, 0x00}, "DailyStartTime", "32400"},
      {330, {1}, "UseLineDraw", "1"},
      {331, {1}, "VideoMax", "1"},
      {332, {0xA4}, nullptr, nullptr},
      {333, {0}, "PrintNotes", "0"},
      {334, {0}, "TimeFormat", "0"},
      {335, {1}, "PrintEndTime", "1"},
      {336, {0xA5}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh image, so cases do not add up and an offset can appear twice.
    DefaultsBytes bytes = Image();
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
    std::map<std::string, std::string> want = Fields(Image());
    // A reserved byte leaves the expected map at its shipped values.
    if (c.field != nullptr) want[c.field] = c.value;
    EXPECT_EQ(Fields(bytes), want) << "bytes at offset " << c.offset;
  }
}

TEST(DefaultsBlock, WritesAreLittleEndianAndKeepTheRest) {
  DefaultsBytes bytes = ShippedDefaults();
  DefaultsBlock b(bytes.data());
  // 32400 is 0x7E90, so 0x90 lands at offset 326 and 0x7E at 327.
  b.SetI32(defaults_offset::kDailyStartTime, 32400);
  EXPECT_EQ(bytes[326], 0x90);
  EXPECT_EQ(bytes[327], 0x7E);
  EXPECT_EQ(b.DailyStartTime(), 32400);
  b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "A.APP");
  EXPECT_EQ(b.CalendarFile(), "A.APP");
  // The bytes behind the new length are kept: "A.APPNAL.APP" shows through.
  EXPECT_EQ(bytes[13 + 1 + 5], 'N');
  // -1 is stored as 0xFFFF, and PageLength casts it back to a signed value.
  b.SetU16(defaults_offset::kPageLength, static_cast<uint16_t>(-1));
  EXPECT_EQ(b.PageLength(), -1);
}

TEST(DefaultsBlock, OverlongLengthByteStaysInItsField) {
  DefaultsBytes bytes = ShippedDefaults();
  // Taken literally, a length of 200 would run from offset 174 to 373, past the block's last byte
  // at 336; the reader cuts it to 79.
  bytes[defaults_offset::kTaskFile] = 200;
  EXPECT_EQ(DefaultsBlock(bytes.data()).TaskFile().size(), kFileNameCapacity);
}

}  // namespace
}  // namespace solmek
