// The option pass of the report program.
#include "report/run/options.h"

#include <algorithm>

#include "common/messages.h"
#include "common/option_rules.h"
#include "platform/text.h"

namespace solmek {
namespace {

using rules::MaxPeriodCount;
// Parameters are looked at through a working copy of this many characters; file names are
// taken whole.
constexpr size_t kParameterCopy = 80;
constexpr size_t kDateTextCapacity = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A parameter that begins with "/" and holds a further "/" is an absolute file name, never
// an option.
bool IsAbsolutePath(std::string_view p) {
  return p.size() >= 2 && p[0] == '/' && p.find('/', 1) != std::string_view::npos;
}

bool IsOption(std::string_view p) {
  return p.size() >= 2 && (p[0] == '/' || p[0] == '-') && !IsAbsolutePath(p);
}

// An optional file name argument is taken unless it looks like an option.
bool LooksLikeOption(std::string_view arg) {
  return !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && !IsAbsolutePath(arg)));
}

// A date field: blanks removed, it is a number when one or more digits remain.
int FieldValue(std::string_view field) {
  std::string digits;
  for (char c : field) {
    if (c == ' ') continue;
    if (!IsDigit(c)) return 0;
    digits += c;
  }
  if (digits.empty()) return 0;
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// Walks the parameters as the options see them: an option with an argument moves on to it.
class ParameterWalk {
 public:
  explicit ParameterWalk(const std::vector<std::string>& p) : params_(p) {}

  size_t index = 0;  // 0-based position of the current parameter

  bool HasNext() const { return index + 1 < params_.size(); }
  const std::string& Whole() const { return params_[index]; }
  std::string Current() const { return std::string(Cut(Whole(), kParameterCopy)); }

  std::string NextString() {
    if (!HasNext()) return Current();
    ++index;
    return ExpandCharacterCodes(Cut(params_[index], kParameterCopy));
  }

  // A file name argument: as NextString, but never cut, so that any path can be named.
  std::string NextName() {
    if (!HasNext()) return Whole();
    ++index;
    return ExpandCharacterCodes(params_[index]);
  }

  int16_t NextNumber() {
    if (!HasNext()) return 0;
    ++index;
    return ParseNumber(Cut(params_[index], kParameterCopy));
  }

 private:
  const std::vector<std::string>& params_;
};

}  // namespace

std::string ExpandCharacterCodes(std::string_view p) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '#' && i + 1 < p.size() && IsDigit(p[i + 1])) {
      int code = 0;
      size_t j = i + 1;
      while (j < p.size() && j <= i + 4 && IsDigit(p[j])) code = code * 10 + (p[j++] - '0');
      out += static_cast<char>(code % 256);
      i = j - 1;
    } else {
      out += p[i];
    }
  }
  return out;
}

int16_t ParseNumber(std::string_view p) {
  size_t i = 0;
  while (i < p.size() && p[i] == ' ') ++i;
  bool negative = false;
  if (i < p.size() && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  bool hex = i < p.size() && p[i] == '$';
  if (hex) ++i;
  if (i >= p.size()) return 0;
  uint16_t value = 0;
  for (; i < p.size(); ++i) {
    char c = p[i];
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    value = static_cast<uint16_t>(value * (hex ? 16 : 10) + digit);
  }
  if (negative) value = static_cast<uint16_t>(-value);
  return static_cast<int16_t>(value);
}

DayNumber ParseDateText(std::string_view text) {
  if (text.size() != 8 && text.size() != 10) return kInvalidDay;
  int month = FieldValue(text.substr(0, 2));
  int day = FieldValue(text.substr(3, 2));
  int year = FieldValue(text.substr(6));
  if (text.size() == 8) {
    year += year >= rules::kCenturyPivot ? 1900 : 2000;
  }
  return DayFromDate(day, month, year);
}

std::vector<std::string> HelpLines(const std::string& idString) {
  std::vector<std::string> lines{idString + std::string(msg::kTitle)};
  for (std::string_view l : msg::kHelpLines) lines.emplace_back(l);
  return lines;
}

OptionResult ParseOptions(const std::vector<std::string>& parameters, RunSettings& s,
                          Terminal& console) {
  DefaultsBlock& block = s.defaults;
  s.beginDate = s.today;
  s.calendarPath = block.CalendarFile();
  s.outputPath.clear();
  s.taskPath.clear();
  s.screenOut = true;
  s.fileOut = s.printerOut = s.readTasks = false;
  s.printNotes = block.PrintNotes();
  s.videoMax = block.VideoMax();
  s.noteLimit = rules::kDefaultNoteLimit;
  int countLess1 = static_cast<int>(block.PeriodCount()) - 1;
  std::string beginText;
  std::string endText;

  auto warn = [&](const std::string& line) {
    console.WriteLine(line);
    s.lastKey = console.Prompt(s.anyKeyPrompt);
  };

  ParameterWalk walk(parameters);
  for (walk.index = 0; walk.index < parameters.size(); ++walk.index) {
    std::string p = walk.Current();
    if (p == "--help") return {OptionOutcome::kUsage, ""};
    if (p == "--version") return {OptionOutcome::kVersion, ""};
    // Whether it is an option, or an absolute file name, is seen on the whole parameter.
    if (!IsOption(walk.Whole())) continue;
    size_t option = walk.index;
    auto count = [&](ReportKind kind) {
      block.SetReportKind(kind);
      countLess1 = walk.NextNumber() - 1;
      if (countLess1 < 0) walk.index = option;
    };
    char letter = p[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    switch (letter) {
      case 'B':
        beginText = std::string(Cut(walk.NextString(), kDateTextCapacity));
        break;
      case 'C':
        s.calendarPath = walk.NextName();
        break;
      case 'D':
        count(ReportKind::kDaily);
        break;
      case 'E':
        endText = std::string(Cut(walk.NextString(), kDateTextCapacity));
        break;
      case 'F': {
        s.fileOut = true;
        std::string arg = walk.NextName();
        if (LooksLikeOption(arg)) {
          s.outputPath = block.OutputFile();
          walk.index = option;
        } else {
          s.outputPath = arg;
        }
        break;
      }
      case 'G':
        block.SetUseLineDraw(true);
        break;
      case 'H':
      case '?':
        return {OptionOutcome::kHelp, ""};
      case 'M':
        count(ReportKind::kMonthly);
        break;
      case 'N': {
        s.printNotes = true;
        int16_t n = walk.NextNumber();
        s.noteLimit = n;
        if (n == 0) {
          s.noteLimit = rules::kDefaultNoteLimit;
          walk.index = option;
        }
        break;
      }
      case 'P':
        s.printerOut = true;
        break;
      case 'T': {
        s.readTasks = true;
        std::string arg = walk.NextName();
        if (LooksLikeOption(arg)) {
          s.taskPath = block.TaskFile();
          walk.index = option;
        } else {
          s.taskPath = arg;
        }
        break;
      }
      case 'V':
        s.videoMax = true;
        break;
      case 'W':
        count(ReportKind::kWeekly);
        break;
      default:
        warn(std::string(msg::kUnrecognizedOption) + p);
        break;
    }
  }

  if (!beginText.empty()) {
    DayNumber d = ParseDateText(beginText);
    if (!d.Valid()) return {OptionOutcome::kFatal, beginText + std::string(msg::kInvalidBeginDate)};
    s.beginDate = d;
  }
  if (countLess1 < 0 || countLess1 > MaxPeriodCount) {
    countLess1 = static_cast<int>(block.PeriodCount()) - 1;
  }
  // Day numbers beyond the last valid day are held at it, so that no range runs past 2078.
  auto dayAfterBegin = [&](int days) {
    int e = static_cast<int>(s.beginDate.value) + days;
    if (e < 0) e = 0;
    return DayNumber{static_cast<uint16_t>(std::min<int>(e, DayNumber::kLastValid))};
  };
  bool endBeforeZero = false;
  if (!endText.empty()) {
    DayNumber d = ParseDateText(endText);
    if (!d.Valid()) return {OptionOutcome::kFatal, endText + std::string(msg::kInvalidEndDate)};
    s.endDate = d;
  } else {
    endBeforeZero = static_cast<int>(s.beginDate.value) + countLess1 < 0;
    s.endDate = dayAfterBegin(countLess1);
  }
  if (s.endDate < s.beginDate || endBeforeZero) {
    warn(std::string(msg::kEndBeforeBegin));
    s.endDate = s.beginDate;
  }
  int count = countLess1 + 1;
  if (s.Kind() == ReportKind::kWeekly) {
    int w = Weekday(s.beginDate) - 1;
    if (w < 0) w = 6;
    s.beginDate = DayNumber{static_cast<uint16_t>(s.beginDate.value - w)};
    s.endDate = dayAfterBegin(count * 7 - 1);
  } else if (s.Kind() == ReportKind::kMonthly) {
    CivilDate c = DateOf(s.beginDate);
    s.beginDate = DayFromDate(1, c.month, c.year);
    DayNumber next = AddDate(s.beginDate, 0, count, 0);
    if (!next.Valid()) {
      s.endDate = DayNumber{DayNumber::kLastValid};
    } else if (next.value > 0) {
      s.endDate = DayNumber{static_cast<uint16_t>(next.value - 1)};
    }
  }
  if (s.fileOut || s.printerOut) s.screenOut = false;
  return {};
}

}  // namespace solmek
