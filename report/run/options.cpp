// The option pass of the report program.
#include "report/run/options.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/character_codes.h"
#include "common/messages.h"
#include "common/option_rules.h"
#include "common/user_defaults.h"
#include "platform/text.h"

namespace solmek {
namespace {

using rules::MaxPeriodCount;
// Parameters are looked at through a working copy of this many characters; file names are
// taken whole.
constexpr size_t kParameterCopy = 80;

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
  // yyyy-mm-dd: the separators sit where no other form has them.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
      if (!IsDigit(text[i])) return kInvalidDay;
    }
    int isoYear = FieldValue(text.substr(0, 4));
    if (isoYear < rules::kFirstYear || isoYear > rules::kLastYear) return kInvalidDay;
    return DayFromDate(FieldValue(text.substr(8, 2)), FieldValue(text.substr(5, 2)), isoYear);
  }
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

namespace {

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Day numbers beyond the last valid day are held at it, so that no range runs past 2078.
DayNumber DayAfter(DayNumber day, int days) {
  int e = static_cast<int>(day.value) + days;
  if (e < 0) e = 0;
  return DayNumber{static_cast<uint16_t>(std::min<int>(e, DayNumber::kLastValid))};
}

// One option pass: the settings being built, what the options leave for the date range (the
// count less one, the /B and /E texts) and the warnings so far.
class OptionPass {
 public:
  OptionPass(const std::vector<std::string>& parameters, RunSettings start)
      : parameters_(parameters), walk_(parameters) {
    result_.settings = std::move(start);
  }

  OptionResult Run() {
    StartRun();
    for (walk_.index = 0; walk_.index < parameters_.size(); ++walk_.index) {
      if (auto outcome = ApplyParameter()) return Ended(*outcome);
    }
    if (entriesText_) {
      if (auto fatal = SetEntries(*entriesText_)) return Fatal(*fatal);
    }
    ExpandHomeNames();
    if (auto fatal = SetBeginDate()) return Fatal(*fatal);
    KeepCountInRange();
    if (auto fatal = SetEndDate()) return Fatal(*fatal);
    FitRangeToReportKind();
    if (s().fileOut || s().printerOut) s().screenOut = false;
    return Ended(OptionOutcome::kRun);
  }

 private:
  RunSettings& s() { return result_.settings; }

  OptionResult Ended(OptionOutcome outcome) {
    result_.outcome = outcome;
    return std::move(result_);
  }

  OptionResult Fatal(std::string text) {
    result_.fatalText = std::move(text);
    return Ended(OptionOutcome::kFatal);
  }

  // The run's own fields before any option: today, the installed calendar, the screen.
  void StartRun() {
    s().beginDate = s().today;
    s().calendarPath = s().calendarFile;
    s().outputPath.clear();
    s().taskPath.clear();
    s().screenOut = true;
    s().fileOut = s().printerOut = s().readTasks = s().utf8File = false;
    s().noteLimit = rules::kDefaultNoteLimit;
    countLess1_ = static_cast<int>(s().periodCount) - 1;
  }

  // The parameter at the walk's position; an outcome when it ends the pass.
  std::optional<OptionOutcome> ApplyParameter() {
    std::string p = walk_.Current();
    if (p == "--help") return OptionOutcome::kUsage;
    if (p == "--version") return OptionOutcome::kVersion;
    if (p == "--utf8") {
      s().utf8File = true;
      return std::nullopt;
    }
    if (p == "--entries") {
      // The count is the next parameter, whatever it looks like.
      entriesText_ = walk_.HasNext() ? walk_.NextString() : std::string("--entries");
      return std::nullopt;
    }
    if (p.starts_with("--entries=")) {
      entriesText_ = p.size() > 10 ? p.substr(10) : p;
      return std::nullopt;
    }
    // Whether it is an option, or an absolute file name, is seen on the whole parameter.
    if (!IsOption(walk_.Whole())) return std::nullopt;
    return ApplyOption(p);
  }

  std::optional<OptionOutcome> ApplyOption(const std::string& p) {
    const size_t option = walk_.index;
    switch (UpperLetter(p[1])) {
      case 'B':
        beginText_ = walk_.NextString();
        break;
      case 'C':
        s().calendarPath = walk_.NextName();
        break;
      case 'D':
        ApplyCount(ReportKind::kDaily, option);
        break;
      case 'E':
        endText_ = walk_.NextString();
        break;
      case 'F':
        s().fileOut = true;
        s().outputPath = NameOr(s().outputFile, option);
        break;
      case 'G':
        s().useLineDraw = true;
        break;
      case 'H':
      case '?':
        return OptionOutcome::kHelp;
      case 'M':
        ApplyCount(ReportKind::kMonthly, option);
        break;
      case 'N':
        ApplyNoteLimit(option);
        break;
      case 'P':
        s().printerOut = true;
        break;
      case 'T':
        s().readTasks = true;
        s().taskPath = NameOr(s().taskFile, option);
        break;
      case 'V':
        s().videoMax = true;
        break;
      case 'W':
        ApplyCount(ReportKind::kWeekly, option);
        break;
      default: {
        std::string warning(msg::kUnrecognizedOption);
        warning += p;
        result_.warnings.push_back(std::move(warning));
        break;
      }
    }
    return std::nullopt;
  }

  // /D, /W, /M: the kind, and the count when the next parameter is one; otherwise the next
  // parameter is read on its own.
  void ApplyCount(ReportKind kind, size_t option) {
    s().reportKind = kind;
    countLess1_ = walk_.NextNumber() - 1;
    if (countLess1_ < 0) walk_.index = option;
  }

  // /N: notes printed, at most the count's lines each; without a count (or with 0) the
  // default limit, and the next parameter is read on its own.
  void ApplyNoteLimit(size_t option) {
    s().printNotes = true;
    int16_t n = walk_.NextNumber();
    s().noteLimit = n;
    if (n == 0) {
      s().noteLimit = rules::kDefaultNoteLimit;
      walk_.index = option;
    }
  }

  // The optional file name of /F and /T: the next parameter unless it looks like an option,
  // else `installed` and the next parameter is read on its own.
  std::string NameOr(const std::string& installed, size_t option) {
    std::string arg = walk_.NextName();
    if (!LooksLikeOption(arg)) return arg;
    walk_.index = option;
    return installed;
  }

  // --entries: a count of 1 to kMaxEntries; the fatal text for anything else.
  std::optional<std::string> SetEntries(const std::string& text) {
    long n = 0;
    bool ok = !text.empty() && text.size() <= 9;
    for (size_t i = 0; ok && i < text.size(); ++i) {
      ok = IsDigit(text[i]);
      n = n * 10 + (text[i] - '0');
    }
    if (!ok || n < 1 || n > rules::kMaxEntries) {
      return text + std::string(msg::kInvalidEntries);
    }
    s().entries = static_cast<int>(n);
    return std::nullopt;
  }

  // Calendar, task and output names that begin with "~/" are taken relative to $HOME, from
  // the command line (quoted past the shell) and from the defaults alike.
  void ExpandHomeNames() {
    s().calendarPath = ExpandHome(s().calendarPath, s().home);
    s().outputPath = ExpandHome(s().outputPath, s().home);
    s().taskPath = ExpandHome(s().taskPath, s().home);
  }

  // /B; the fatal text when it is no date.
  std::optional<std::string> SetBeginDate() {
    if (beginText_.empty()) return std::nullopt;
    DayNumber d = ParseDateText(beginText_);
    if (!d.Valid()) return beginText_ + std::string(msg::kInvalidBeginDate);
    s().beginDate = d;
    return std::nullopt;
  }

  // A count outside the range gives the installed one.
  void KeepCountInRange() {
    if (countLess1_ < 0 || countLess1_ > MaxPeriodCount) {
      countLess1_ = static_cast<int>(s().periodCount) - 1;
    }
  }

  // /E, or the begin date and the count; an end before the begin is forced equal to it with
  // a warning. The fatal text when /E is no date.
  std::optional<std::string> SetEndDate() {
    bool endBeforeZero = false;
    if (!endText_.empty()) {
      DayNumber d = ParseDateText(endText_);
      if (!d.Valid()) return endText_ + std::string(msg::kInvalidEndDate);
      s().endDate = d;
    } else {
      endBeforeZero = static_cast<int>(s().beginDate.value) + countLess1_ < 0;
      s().endDate = DayAfter(s().beginDate, countLess1_);
    }
    if (s().endDate < s().beginDate || endBeforeZero) {
      result_.warnings.emplace_back(msg::kEndBeforeBegin);
      s().endDate = s().beginDate;
    }
    return std::nullopt;
  }

  // Weekly reports cover whole weeks from a Monday, monthly ones whole months.
  void FitRangeToReportKind() {
    const int count = countLess1_ + 1;
    if (s().reportKind == ReportKind::kWeekly) {
      int w = Weekday(s().beginDate) - 1;
      if (w < 0) w = 6;
      s().beginDate = DayNumber{static_cast<uint16_t>(s().beginDate.value - w)};
      s().endDate = DayAfter(s().beginDate, count * 7 - 1);
    } else if (s().reportKind == ReportKind::kMonthly) {
      CivilDate c = DateOf(s().beginDate);
      s().beginDate = DayFromDate(1, c.month, c.year);
      DayNumber next = AddDate(s().beginDate, 0, count, 0);
      if (!next.Valid()) {
        s().endDate = DayNumber{DayNumber::kLastValid};
      } else if (next.value > 0) {
        s().endDate = DayNumber{static_cast<uint16_t>(next.value - 1)};
      }
    }
  }

  const std::vector<std::string>& parameters_;
  ParameterWalk walk_;
  OptionResult result_;
  int countLess1_ = 0;
  std::string beginText_;
  std::string endText_;
  std::optional<std::string> entriesText_;
};

}  // namespace

OptionResult ParseOptions(const std::vector<std::string>& parameters, RunSettings start) {
  return OptionPass(parameters, std::move(start)).Run();
}

}  // namespace solmek
