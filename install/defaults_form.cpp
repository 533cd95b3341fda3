// The defaults entry form.
#include "install/defaults_form.h"

#include <iterator>

#include "common/box_chars.h"
#include "common/defaults_fields.h"
#include "common/option_rules.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/url_user_part.h"

namespace solmek {
namespace {

// A field's place in the block, its label and its range, from the one table of fields.
const DefaultsField& Field(UserField field) { return DefaultsFieldOf(field); }
std::string Label(UserField field) { return std::string(Field(field).formLabel); }
size_t At(UserField field) { return Field(field).offset; }
uint8_t Top(UserField field) { return static_cast<uint8_t>(Field(field).top); }

// The daily start time's choices: 7:00 to 9:00 in half hours, as the per-user file checks.
constexpr int32_t kEarliestStart = rules::kFormEarliestStart;
constexpr int32_t kLatestStart = rules::kFormLatestStart;
constexpr int32_t kHalfHour = rules::kFormStartStep;

// Steps round 0..top; a value above the top steps to 0 forward and to the top back.
uint8_t StepRound(uint8_t value, int step, uint8_t top) {
  // Comparing before adding keeps 255 from overflowing. With top 7, a stored 12 becomes 0 here and
  // 7 in the backward case.
  if (step > 0) return value >= top ? 0 : static_cast<uint8_t>(value + 1);
  if (step < 0) return value == 0 || value > top ? top : static_cast<uint8_t>(value - 1);
  // Step 0 returns even an out-of-range value untouched, so merely showing a field does not alter
  // the stored byte.
  return value;
}

// The part common to all kinds of field: place, picture and help topic. It sets no accessors, so
// the builders below have to add the ones their kind needs.
EntryField Text(std::string prompt, int promptRow, int promptColumn, int row, int column,
                size_t width, std::string picture, int topic) {
  EntryField f;
  f.kind = EntryField::Kind::kText;
  f.prompt = std::move(prompt);
  f.promptRow = promptRow;
  f.promptColumn = promptColumn;
  f.row = row;
  f.column = column;
  f.width = width;
  f.picture = std::move(picture);
  f.helpTopic = topic;
  return f;
}

EntryField TextField(DefaultsBlock block, size_t offset, size_t capacity, std::string prompt,
                     int promptRow, int promptColumn, int row, int column, size_t width,
                     char picture, int topic) {
  // The picture has one character per storable byte, not per visible column: a file name has 79
  // picture characters behind a field 40 columns wide.
  EntryField f = Text(std::move(prompt), promptRow, promptColumn, row, column, width,
                      std::string(capacity, picture), topic);
  f.getText = [block, offset, capacity] { return block.String(offset, capacity); };
  // The lambda writes through its own copy of the handle, which still refers to the caller's
  // bytes.
  f.setText = [block, offset, capacity](const std::string& text) mutable {
    block.SetString(offset, capacity, text);
  };
  return f;
}

EntryField Choice(std::string prompt, int promptRow, int promptColumn, int row, int column,
                  size_t width, int topic, std::function<std::string(int)> step) {
  EntryField f = Text(std::move(prompt), promptRow, promptColumn, row, column, width,
                      std::string(width, 'X'), topic);
  f.kind = EntryField::Kind::kChoice;
  // One callback serves both display and change: called with 0 it only gives the text, with +1 or
  // -1 it moves the value first.
  f.step = std::move(step);
  return f;
}

EntryField Number(std::string prompt, int promptRow, int promptColumn, int row, int column,
                  long minimum, long maximum, int topic, std::function<long()> get,
                  std::function<void(long)> set) {
  // Three columns and the picture "999" limit entry to three digits, so a maximum above 999 could
  // not be typed.
  EntryField f = Text(std::move(prompt), promptRow, promptColumn, row, column, 3, "999", topic);
  f.kind = EntryField::Kind::kNumber;
  f.minimum = minimum;
  f.maximum = maximum;
  f.getNumber = std::move(get);
  f.setNumber = std::move(set);
  return f;
}

EntryField ByteChoice(DefaultsBlock block, size_t offset, std::string prompt, int promptRow,
                      int promptColumn, int row, int column, size_t width, int topic,
                      std::string (*routine)(uint8_t&, int)) {
  // The routine receives a reference to the byte inside the block, so its change needs no write
  // back.
  return Choice(
      std::move(prompt), promptRow, promptColumn, row, column, width, topic,
      [block, offset, routine](int step) { return routine(block.Bytes()[offset], step); });
}

EntryField ColourChoice(DefaultsBlock block, FormScreen& screen, size_t offset, uint8_t top,
                        std::string prompt, int promptRow, int promptColumn, int row, int column) {
  return Choice(std::move(prompt), promptRow, promptColumn, row, column, 7, 5,
                [block, &screen, offset, top](int step) {
                  // The step must come before the drawing, because DrawColourSample reads the
                  // colours from the block. A step of 0 draws too, which is how the box first
                  // appears when the fields are shown.
                  std::string text = StepColour(block.Bytes()[offset], step, top);
                  DrawColourSample(screen, block);
                  return text;
                });
}

}  // namespace

std::string ColourName(uint8_t colour) {
  return colour < std::size(kColourNames) ? PadRight(kColourNames[colour], 7) : "???????";
}

std::string StepReportKind(uint8_t& kind, int step) {
  kind = StepRound(kind, step, 2);
  return kind < std::size(kReportKindNames) ? PadRight(kReportKindNames[kind], 7) : "???????";
}

std::string StepColour(uint8_t& colour, int step, uint8_t top) {
  colour = StepRound(colour, step, top);
  return ColourName(colour);
}

std::string StepOnOff(uint8_t& value, int step) {
  if (step != 0) value = value != 0 ? 0 : 1;
  return PadRight(kOnOffNames[value != 0 ? 1 : 0], 3);
}

std::string StepTimeFormat(uint8_t& value, int step) {
  if (step != 0) value = value != 0 ? 0 : 1;
  return std::string(kTimeFormatNames[value != 0 ? 1 : 0]);
}

std::string StepStartTime(int32_t& seconds, int step, bool twelveHour) {
  if (step > 0) {
    // Each direction tests only its own limit. From 9:00, 34200 exceeds 32400 and wraps to 7:00,
    // but 6:00 steps forward to 6:30 and reaches the choices only after another step.
    seconds += kHalfHour;
    if (seconds > kLatestStart) seconds = kEarliestStart;
  } else if (step < 0) {
    seconds -= kHalfHour;
    if (seconds < kEarliestStart) seconds = kLatestStart;
  }
  // The blank in the 24-hour form stands where the a or p would be, so both texts fill the field's
  // 6 columns.
  return FormatTime(seconds, twelveHour ? "hh:mmt" : "hh:mm ");
}

void DrawColourSample(FormScreen& screen, const DefaultsBlock& block) {
  // 27 x 4 at columns 48 to 74, rows 6 to 9; the inside is 25 columns wide.
  constexpr int kLeft = 48;
  constexpr int kTop = 6;
  constexpr size_t kInside = 25;
  constexpr uint8_t kFrameAttribute = 0x1F;
  const std::string title = " Color Samples ";
  // A screen attribute is background times 16 plus foreground: back 1 and fore 15 give 0x1F. The
  // masks keep an out-of-range colour from spilling into the other half or setting the top bit.
  uint8_t standard =
      static_cast<uint8_t>((block.StandardBack() & 7) * 16 + (block.StandardFore() & 15));
  uint8_t message =
      static_cast<uint8_t>((block.MessageBack() & 7) * 16 + (block.MessageFore() & 15));
  // A single-line frame.
  std::string top(1, box::kTopLeft);
  top.append(kInside, box::kHorizontal);
  // The title is 15 characters, so (25 - 15) / 2 leaves 5 line characters on each side. Replacing
  // the same number of characters keeps the row at 27.
  top.replace(1 + (kInside - title.size()) / 2, title.size(), title);
  top += box::kTopRight;
  screen.WriteAt(kLeft, kTop, top, kFrameAttribute);
  std::string bottom(1, box::kBottomLeft);
  bottom.append(kInside, box::kHorizontal);
  bottom += box::kBottomRight;
  screen.WriteAt(kLeft, kTop + 3, bottom, kFrameAttribute);
  for (int row = kTop + 1; row <= kTop + 2; ++row) {
    screen.WriteAt(kLeft, row, std::string(1, box::kVertical), kFrameAttribute);
    screen.WriteAt(kLeft + 26, row, std::string(1, box::kVertical), kFrameAttribute);
  }
  // Both texts are exactly 25 characters and so cover the whole inside of the box; a shorter one
  // would leave old cells showing.
  screen.WriteAt(kLeft + 1, kTop + 1, "Normal Calendar Data     ", standard);
  screen.WriteAt(kLeft + 1, kTop + 2, "Press any Key to Continue", message);
}

namespace {

// A file name field: UTF-8, as the names of this system are, within the field's bytes. A URL's
// password is shown masked; the field is written back only when it was edited, and the mask
// left in an edited URL stands for the password stored.
EntryField FileNameField(DefaultsBlock block, size_t offset, std::string prompt, int promptRow,
                         int promptColumn, int row, int column, int topic) {
  // File names keep the case typed: they are case-sensitive on this system.
  EntryField f = TextField(block, offset, kFileNameCapacity, std::move(prompt), promptRow,
                           promptColumn, row, column, 40, 'X', topic);
  f.utf8 = true;
  f.getText = [block, offset] { return MaskedPassword(block.String(offset, kFileNameCapacity)); };
  f.setText = [block, offset](const std::string& text) mutable {
    block.SetString(offset, kFileNameCapacity,
                    WithPasswordRestored(text, block.String(offset, kFileNameCapacity)));
  };
  return f;
}

}  // namespace

std::vector<EntryField> DefaultsFields(DefaultsBlock block, FormScreen& screen) {
  // Printer strings are printer codes: bytes, shown as CP437.
  const char kPrinterString = 'X';
  std::vector<EntryField> f;
  f.push_back(FileNameField(block, At(UserField::kCalendarFile), Label(UserField::kCalendarFile), 2,
                            3, 2, 30, 1));
  f.push_back(FileNameField(block, At(UserField::kOutputFile), Label(UserField::kOutputFile), 3, 3,
                            3, 30, 2));
  f.push_back(ByteChoice(block, At(UserField::kReportKind), Label(UserField::kReportKind), 5, 3, 5,
                         15, 7, 3, StepReportKind));
  f.push_back(Number(
      Label(UserField::kPeriodCount), 5, 30, 5, 24, Field(UserField::kPeriodCount).minimum,
      Field(UserField::kPeriodCount).maximum, 4,
      [block] { return static_cast<long>(block.PeriodCount()); },
      [block](long v) mutable {
        block.SetU16(At(UserField::kPeriodCount), static_cast<uint16_t>(v));
      }));
  f.push_back(ColourChoice(block, screen, At(UserField::kStandardFore),
                           Top(UserField::kStandardFore), Label(UserField::kStandardFore), 7, 3, 7,
                           30));
  f.push_back(ColourChoice(block, screen, At(UserField::kStandardBack),
                           Top(UserField::kStandardBack), Label(UserField::kStandardBack), 7, 37, 7,
                           38));
  f.push_back(ColourChoice(block, screen, At(UserField::kMessageFore), Top(UserField::kMessageFore),
                           Label(UserField::kMessageFore), 8, 3, 8, 30));
  f.push_back(ColourChoice(block, screen, At(UserField::kMessageBack), Top(UserField::kMessageBack),
                           Label(UserField::kMessageBack), 8, 37, 8, 38));
  f.push_back(TextField(block, At(UserField::kPrinterSetup), kPrinterStringCapacity,
                        Label(UserField::kPrinterSetup), 10, 3, 10, 30, 29, kPrinterString, 6));
  f.push_back(TextField(block, At(UserField::kPrinterTermination), kPrinterStringCapacity,
                        Label(UserField::kPrinterTermination), 11, 3, 11, 30, 29, kPrinterString,
                        6));
  f.push_back(Number(
      Label(UserField::kPageLength), 11, 61, 11, 74, Field(UserField::kPageLength).minimum,
      Field(UserField::kPageLength).maximum, 7,
      [block] { return static_cast<long>(block.PageLength()); },
      [block](long v) mutable {
        block.SetU16(At(UserField::kPageLength), static_cast<uint16_t>(static_cast<int16_t>(v)));
      }));
  f.push_back(ByteChoice(block, At(UserField::kTimeFormat), Label(UserField::kTimeFormat), 13, 3,
                         13, 15, 5, 9, StepTimeFormat));
  f.push_back(
      Choice(Label(UserField::kDailyStartTime), 13, 22, 13, 39, 6, 8, [block](int step) mutable {
        int32_t seconds = block.DailyStartTime();
        std::string text = StepStartTime(seconds, step, block.TimeFormat() != 0);
        block.SetI32(At(UserField::kDailyStartTime), seconds);
        return text;
      }));
  f.push_back(ByteChoice(block, At(UserField::kPrintEndTime), Label(UserField::kPrintEndTime), 13,
                         47, 13, 62, 3, 14, StepOnOff));
  f.push_back(ByteChoice(block, At(UserField::kVideoMax), Label(UserField::kVideoMax), 15, 3, 15,
                         15, 3, 10, StepOnOff));
  f.push_back(ByteChoice(block, At(UserField::kPrintNotes), Label(UserField::kPrintNotes), 15, 22,
                         15, 35, 3, 11, StepOnOff));
  f.push_back(ByteChoice(block, At(UserField::kUseLineDraw), Label(UserField::kUseLineDraw), 15, 47,
                         15, 62, 3, 12, StepOnOff));
  f.push_back(FileNameField(block, At(UserField::kTaskFile), Label(UserField::kTaskFile), 17, 3, 17,
                            32, 13));
  return f;
}

}  // namespace solmek
