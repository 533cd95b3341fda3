// Fuzz target: the option pass on parameters made from the fuzz bytes (split at NUL bytes).
// Whatever the parameters, the pass ends with a valid, ordered date range or a fatal error
// text, and every warning it gives back has a text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults_block.h"
#include "common/messages.h"
#include "common/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "report/run/options.h"

using namespace solmek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  DefaultsBytes defaults = ShippedDefaults();
  DefaultsBlock block(defaults.data());
  block.SetReportKind(static_cast<ReportKind>(data[2] % 3));
  block.SetU16(defaults_offset::kPeriodCount, static_cast<uint16_t>(1 + data[2] / 3));
  RunSettings start{DefaultsView(defaults.data())};
  // Any day a clock can give: 1900 to 2078.
  start.today =
      DayNumber{static_cast<uint16_t>((data[0] | (data[1] << 8)) % (DayNumber::kLastValid + 1))};
  start.todayText = FormatDate(start.today, "mm/dd/yy ");
  start.nowText = "08:30am";
  start.anyKeyPrompt = PadRight(msg::kAnyKey, 79);
  start.pagePrompt = Center(msg::kPagePrompt, 79);

  std::vector<std::string> parameters;
  std::string current;
  for (size_t i = 3; i < size; ++i) {
    if (data[i] == 0) {
      parameters.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  parameters.push_back(current);

  OptionResult r = ParseOptions(parameters, start);
  for (const std::string& warning : r.warnings) FUZZ_CHECK(!warning.empty());
  const RunSettings& s = r.settings;
  switch (r.outcome) {
    case OptionOutcome::kFatal:
      FUZZ_CHECK(!r.fatalText.empty());
      return 0;
    case OptionOutcome::kHelp:
    case OptionOutcome::kUsage:
    case OptionOutcome::kVersion:
      return 0;
    case OptionOutcome::kRun:
      break;
  }
  FUZZ_CHECK(s.beginDate.Valid(), std::to_string(s.beginDate.value));
  FUZZ_CHECK(s.endDate.Valid(), std::to_string(s.endDate.value));
  FUZZ_CHECK(s.beginDate <= s.endDate);
  FUZZ_CHECK(static_cast<int>(s.reportKind) <= 2);
  if (s.reportKind == ReportKind::kWeekly) FUZZ_CHECK(Weekday(s.beginDate) == 1);
  if (s.reportKind == ReportKind::kMonthly) FUZZ_CHECK(DateOf(s.beginDate).day == 1);
  FUZZ_CHECK(!(s.screenOut && (s.fileOut || s.printerOut)));
  return 0;
}
