#include "common/defaults_block.h"

#include <gtest/gtest.h>

namespace solmek {
namespace {

TEST(DefaultsBlock, ShippedValues) {
  DefaultsBytes bytes = ShippedDefaults();
  DefaultsBlock b(bytes.data());
  EXPECT_EQ(bytes[0], 12);
  EXPECT_EQ(b.IdString(), "SOLMEK 1.04 ");
  EXPECT_EQ(b.CalendarFile(), "PERSONAL.APP");
  EXPECT_EQ(b.OutputFile(), "PERSONAL.RPT");
  EXPECT_EQ(b.TaskFile(), "RTM.DAT");
  EXPECT_TRUE(b.TasksFirst());
  EXPECT_EQ(b.PeriodCount(), 1);
  EXPECT_EQ(b.ReportKindByte(), 1);
  EXPECT_EQ(b.StandardFore(), 15);
  EXPECT_EQ(bytes[258], 14);
  EXPECT_EQ(b.StandardBack(), 1);
  EXPECT_EQ(b.MessageFore(), 0);
  EXPECT_EQ(b.MessageBack(), 7);
  EXPECT_EQ(bytes[262], 13);
  EXPECT_EQ(bytes[263], 14);
  EXPECT_EQ(b.PrinterSetup(), "");
  EXPECT_EQ(b.PrinterTermination(), "");
  EXPECT_EQ(b.PageLength(), 59);
  EXPECT_EQ(b.DailyStartTime(), 28800);
  EXPECT_FALSE(b.UseLineDraw());
  EXPECT_FALSE(b.VideoMax());
  EXPECT_EQ(bytes[332], 0);
  EXPECT_TRUE(b.PrintNotes());
  EXPECT_EQ(b.TimeFormat(), 1);
  EXPECT_FALSE(b.PrintEndTime());
  EXPECT_EQ(bytes[336], 0);
}

TEST(DefaultsBlock, WritesAreLittleEndianAndKeepTheRest) {
  DefaultsBytes bytes = ShippedDefaults();
  DefaultsBlock b(bytes.data());
  b.SetI32(defaults_offset::kDailyStartTime, 32400);
  EXPECT_EQ(bytes[326], 0x90);
  EXPECT_EQ(bytes[327], 0x7E);
  EXPECT_EQ(b.DailyStartTime(), 32400);
  b.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "A.APP");
  EXPECT_EQ(b.CalendarFile(), "A.APP");
  // The bytes behind the new length are kept: "A.APPNAL.APP" shows through.
  EXPECT_EQ(bytes[13 + 1 + 5], 'N');
  b.SetU16(defaults_offset::kPageLength, static_cast<uint16_t>(-1));
  EXPECT_EQ(b.PageLength(), -1);
}

TEST(DefaultsBlock, OverlongLengthByteStaysInItsField) {
  DefaultsBytes bytes = ShippedDefaults();
  bytes[defaults_offset::kTaskFile] = 200;
  EXPECT_EQ(DefaultsBlock(bytes.data()).TaskFile().size(), kFileNameCapacity);
}

}  // namespace
}  // namespace solmek
