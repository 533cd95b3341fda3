// The option pass: ranges and counts, dates, file names, outcomes and the warnings it gives back.
#include "report/run/options.h"

#include <gtest/gtest.h>

#include "common/option_rules.h"
#include "platform/picture.h"
#include "tests/support/character_code_cases.h"

namespace solmek {
namespace {

// The option pass over the block in `bytes_`, decoded as a run decodes it at start, on a
// Sunday; `settings_` and `result_` hold what the last pass gave back.
class Options : public ::testing::Test {
 protected:
  OptionResult Parse(std::vector<std::string> params) {
    RunSettings start(DefaultsView(bytes_.data()));
    start.today = DayFromDate(14, 5, 1995);  // a Sunday
    result_ = ParseOptions(params, start);
    settings_ = result_.settings;
    return result_;
  }
  std::string Begin() const { return FormatDate(settings_.beginDate, "mm/dd/yy"); }
  std::string End() const { return FormatDate(settings_.endDate, "mm/dd/yy"); }
  const std::vector<std::string>& Warnings() const { return result_.warnings; }

  DefaultsBytes bytes_ = ShippedDefaults();
  RunSettings settings_;
  OptionResult result_;
};

const std::string kUnrecognized = "Unrecognized option: ";
const std::string kEndBeforeBegin =
    "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal";

TEST_F(Options, NoOptionsGiveTheCurrentWeek) {
  EXPECT_EQ(Parse({}).outcome, OptionOutcome::kRun);
  EXPECT_EQ(settings_.reportKind, ReportKind::kWeekly);
  EXPECT_EQ(Begin(), "05/08/95");
  EXPECT_EQ(End(), "05/14/95");
  EXPECT_TRUE(settings_.screenOut);
  EXPECT_EQ(settings_.calendarPath, "PERSONAL.APP");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Options, CountsAndRanges) {
  struct Case {
    std::vector<std::string> params;
    const char* begin;
    const char* end;
    ReportKind kind;
  } cases[] = {
      {{"/w", "2"}, "05/08/95", "05/21/95", ReportKind::kWeekly},
      {{"/W"}, "05/08/95", "05/14/95", ReportKind::kWeekly},
      {{"/D", "3"}, "05/14/95", "05/16/95", ReportKind::kDaily},
      {{"/D", "366"}, "05/14/95", "05/13/96", ReportKind::kDaily},
      {{"/D", "367"}, "05/14/95", "05/14/95", ReportKind::kDaily},
      {{"/D", "0"}, "05/14/95", "05/14/95", ReportKind::kDaily},
      {{"/D", "$A"}, "05/14/95", "05/23/95", ReportKind::kDaily},
      {{"/B", "03/09/94", "/M"}, "03/01/94", "03/31/94", ReportKind::kMonthly},
      {{"/B", "03/09/94", "/M", "2"}, "03/01/94", "04/30/94", ReportKind::kMonthly},
      {{"/B", "01-05-94", "/D"}, "01/05/94", "01/05/94", ReportKind::kDaily},
      {{"/B", "02/29/96", "/D"}, "02/29/96", "02/29/96", ReportKind::kDaily},
      {{"/B", "01/05/2026", "/D", "2"}, "01/05/26", "01/06/26", ReportKind::kDaily},
      {{"/B", "01/05/05", "/E", "01/09/05", "/D"}, "01/05/05", "01/09/05", ReportKind::kDaily},
      {{"/Print", "/Daily"}, "05/14/95", "05/14/95", ReportKind::kDaily},
      {{"/B", "12/20/98", "/M", "3"}, "12/01/98", "02/28/99", ReportKind::kMonthly},
      {{"/B", "12/01/2078", "/M", "3"}, "12/01/78", "12/31/78", ReportKind::kMonthly},
      // yyyy-mm-dd beside the forms above; mm-dd-yyyy keeps its meaning.
      {{"/B", "2026-12-14", "/D"}, "12/14/26", "12/14/26", ReportKind::kDaily},
      {{"/B", "12-14-2026", "/D"}, "12/14/26", "12/14/26", ReportKind::kDaily},
      {{"/B", "1995-05-10", "/E", "1995-05-12", "/D"}, "05/10/95", "05/12/95", ReportKind::kDaily},
      {{"/B", "1995-05-10", "/E", "05/12/95", "/D"}, "05/10/95", "05/12/95", ReportKind::kDaily},
      {{"/B", "2026-12-16", "/W"}, "12/14/26", "12/20/26", ReportKind::kWeekly},
      {{"/B", "1996-02-29", "/M"}, "02/01/96", "02/29/96", ReportKind::kMonthly},
      {{"/B", "1900-01-01", "/D"}, "01/01/00", "01/01/00", ReportKind::kDaily},
      {{"/B", "2078-12-31", "/D"}, "12/31/78", "12/31/78", ReportKind::kDaily},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse(c.params).outcome, OptionOutcome::kRun) << c.params[0];
    EXPECT_EQ(Begin(), c.begin) << ::testing::PrintToString(c.params);
    EXPECT_EQ(End(), c.end) << ::testing::PrintToString(c.params);
    EXPECT_EQ(settings_.reportKind, c.kind) << ::testing::PrintToString(c.params);
  }
}

TEST_F(Options, InvalidDatesAreFatal) {
  for (const char* text :
       {"1/5/94", "02/29/94", "13/01/95", "00/10/95", "12/32/95", "ab/cd/ef", "02/29/1900",
        "01/01/1899", "01/01/2079", "+1/05/94",
        // yyyy-mm-dd out of its years, not a day, or not all digits.
        "1899-12-31", "2079-01-01", "2026-02-29", "2026-13-01", "2026-00-10", "2026-12-32",
        "2026-1-014", "2026-12- 1", "202a-12-14", "+026-12-14", "2026/12/14", "26-12-14"}) {
    OptionResult r = Parse({"/B", text});
    EXPECT_EQ(r.outcome, OptionOutcome::kFatal) << text;
    EXPECT_EQ(r.fatalText, std::string(text) + " Invalid Begin Date Specified.");
  }
  OptionResult r = Parse({"/E", "02/30/95"});
  EXPECT_EQ(r.outcome, OptionOutcome::kFatal);
  EXPECT_EQ(r.fatalText, "02/30/95 Invalid End Date Specified.");
  // /B as the last parameter: the option text itself fails as a date.
  r = Parse({"/B"});
  EXPECT_EQ(r.fatalText, "/B Invalid Begin Date Specified.");
}

// A date is the whole argument: anything after a date's 8 or 10 characters makes it no date,
// and the error names the argument as given (its working copy of 80 characters).
TEST_F(Options, TrailingTextMakesNoDate) {
  struct Case {
    const char* argument;
    std::string named;
  } cases[] = {
      {"2026-01-05x", "2026-01-05x"},   {"2026-01-05T10:00", "2026-01-05T10:00"},
      {"2026-01-05#32", "2026-01-05 "}, {"12/14/2026x", "12/14/2026x"},
      {"12/14/26x", "12/14/26x"},       {"12/14/26xyz", "12/14/26xyz"},
      {"01/05/1994/", "01/05/1994/"},
  };
  const std::string longest = "2026-01-05" + std::string(90, 'x');
  for (const Case& c : cases) {
    for (const char* option : {"/B", "/E"}) {
      OptionResult r = Parse({option, c.argument, "/D"});
      EXPECT_EQ(r.outcome, OptionOutcome::kFatal) << option << " " << c.argument;
      EXPECT_EQ(r.fatalText, c.named + (option[1] == 'B' ? " Invalid Begin Date Specified."
                                                         : " Invalid End Date Specified."));
    }
  }
  OptionResult r = Parse({"/B", longest});
  EXPECT_EQ(r.fatalText, longest.substr(0, 80) + " Invalid Begin Date Specified.");
}

TEST_F(Options, TwoDigitYearWindow) {
  EXPECT_EQ(ParseDateText("01/01/80"), DayFromDate(1, 1, 1980));
  EXPECT_EQ(ParseDateText("12/31/99"), DayFromDate(31, 12, 1999));
  EXPECT_EQ(ParseDateText("01/01/00"), DayFromDate(1, 1, 2000));
  EXPECT_EQ(ParseDateText("12/31/78"), DayFromDate(31, 12, 2078));
  EXPECT_FALSE(ParseDateText("01/01/79").Valid());
  EXPECT_EQ(ParseDateText(" 1/ 5/94"), DayFromDate(5, 1, 1994));
  EXPECT_EQ(ParseDateText("01/01/1900"), DayFromDate(1, 1, 1900));
  EXPECT_FALSE(ParseDateText("01/01/  94").Valid());
  EXPECT_EQ(ParseDateText("2078-12-31"), DayFromDate(31, 12, 2078));
  EXPECT_EQ(ParseDateText("1900-01-01"), DayFromDate(1, 1, 1900));
}

// --entries N sets the table's limit; without it the start's limit (845, or the per-user
// file's) stays. Anything but a count of 1 to 10,000,000 ends the run.
TEST_F(Options, EntriesSetTheTableLimit) {
  EXPECT_EQ(Parse({}).settings.entries, 845);
  struct Case {
    std::vector<std::string> params;
    int entries;
  } cases[] = {
      {{"--entries", "5000"}, 5000},
      {{"--entries=100000", "/M"}, 100000},
      {{"/W", "--entries", "1"}, 1},
      {{"--entries", "10000000"}, 10000000},
      {{"--entries", "7", "--entries", "9"}, 9},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse(c.params).outcome, OptionOutcome::kRun) << c.params[0];
    EXPECT_EQ(settings_.entries, c.entries) << ::testing::PrintToString(c.params);
    EXPECT_TRUE(Warnings().empty());
  }
  // The count is taken even where it looks like an option.
  for (const char* bad : {"0", "10000001", "-5", "5k", "", "/D", "99999999999"}) {
    OptionResult r = Parse({"--entries", bad});
    EXPECT_EQ(r.outcome, OptionOutcome::kFatal) << bad;
    EXPECT_EQ(r.fatalText, std::string(bad) + " Invalid --entries Count Specified (1-10000000).");
  }
  EXPECT_EQ(Parse({"--entries"}).fatalText,
            "--entries Invalid --entries Count Specified (1-10000000).");
  EXPECT_EQ(Parse({"--entries="}).fatalText,
            "--entries= Invalid --entries Count Specified (1-10000000).");
  // The start's limit (the per-user file's) without the option.
  bytes_ = ShippedDefaults();
  RunSettings start(DefaultsView(bytes_.data()));
  start.entries = 5000;
  EXPECT_EQ(ParseOptions({"/W"}, start).settings.entries, 5000);
}

// Calendar, task and output names that begin with "~/" are taken relative to $HOME, from the
// command line and from the defaults alike; "~" elsewhere, or without a home, stays.
TEST_F(Options, TildeNamesAreRelativeToHome) {
  DefaultsBlock block(bytes_.data());
  block.SetString(defaults_offset::kCalendarFile, kFileNameCapacity, "~/cal/PERSONAL.APP");
  block.SetString(defaults_offset::kOutputFile, kFileNameCapacity, "~/week.rpt");
  block.SetString(defaults_offset::kTaskFile, kFileNameCapacity, "~/RTM.DAT");
  auto parse = [this](std::vector<std::string> params, std::string home) {
    RunSettings start(DefaultsView(bytes_.data()));
    start.today = DayFromDate(14, 5, 1995);
    start.home = std::move(home);
    return ParseOptions(params, start).settings;
  };
  RunSettings s = parse({"/F", "/T"}, "/home/u");
  EXPECT_EQ(s.calendarPath, "/home/u/cal/PERSONAL.APP");
  EXPECT_EQ(s.outputPath, "/home/u/week.rpt");
  EXPECT_EQ(s.taskPath, "/home/u/RTM.DAT");
  s = parse({"/C", "~/x.app", "/F", "~/out.pdf", "/T", "~/t.dat"}, "/home/u/");
  EXPECT_EQ(s.calendarPath, "/home/u/x.app");
  EXPECT_EQ(s.outputPath, "/home/u/out.pdf");
  EXPECT_EQ(s.taskPath, "/home/u/t.dat");
  s = parse({"/C", "~x.app", "/F", "a~/b", "/T", "~"}, "/home/u");
  EXPECT_EQ(s.calendarPath, "~x.app");
  EXPECT_EQ(s.outputPath, "a~/b");
  EXPECT_EQ(s.taskPath, "~");
  s = parse({"/F"}, "");
  EXPECT_EQ(s.calendarPath, "~/cal/PERSONAL.APP");
  EXPECT_EQ(s.outputPath, "~/week.rpt");
}

// The year range the documents state is the one of the day numbers.
TEST(OptionRules, YearsAreThoseOfTheDayNumbers) {
  EXPECT_EQ(DayFromDate(1, 1, rules::kFirstYear).value, 0);
  EXPECT_EQ(DayFromDate(31, 12, rules::kLastYear).value, DayNumber::kLastValid);
  EXPECT_FALSE(DayFromDate(1, 1, rules::kLastYear + 1).Valid());
}

TEST_F(Options, EndBeforeBeginIsForcedEqualWithOneWarning) {
  EXPECT_EQ(Parse({"/B", "05/20/95", "/E", "05/10/95", "/D"}).outcome, OptionOutcome::kRun);
  EXPECT_EQ(Begin(), "05/20/95");
  EXPECT_EQ(End(), "05/20/95");
  EXPECT_EQ(Warnings(), std::vector<std::string>{kEndBeforeBegin});
}

TEST_F(Options, PeriodCountZeroInTheBlock) {
  DefaultsBlock(bytes_.data()).SetU16(defaults_offset::kPeriodCount, 0);
  Parse({"/D"});
  EXPECT_EQ(End(), "05/14/95");
  EXPECT_EQ(Warnings(), std::vector<std::string>{kEndBeforeBegin});
}

TEST_F(Options, PeriodCountZeroWeeklyGivesAnEmptyRange) {
  DefaultsBlock(bytes_.data()).SetU16(defaults_offset::kPeriodCount, 0);
  Parse({"/W"});
  EXPECT_LT(settings_.endDate, settings_.beginDate);
}

TEST_F(Options, UnconsumedArgumentsAreOptionsOfTheirOwn) {
  Parse({"/D", "/P"});
  EXPECT_EQ(settings_.reportKind, ReportKind::kDaily);
  EXPECT_TRUE(settings_.printerOut);
  EXPECT_FALSE(settings_.screenOut);

  Parse({"/D", "-3"});
  EXPECT_EQ(Warnings(), std::vector<std::string>{kUnrecognized + "-3"});
  EXPECT_EQ(End(), "05/14/95");

  Parse({"/N", "0"});
  EXPECT_TRUE(settings_.printNotes);
  EXPECT_EQ(settings_.noteLimit, 50);
  Parse({"/N", "7"});
  EXPECT_EQ(settings_.noteLimit, 7);
}

TEST_F(Options, FileAndTaskNames) {
  Parse({"/F"});
  EXPECT_TRUE(settings_.fileOut);
  EXPECT_EQ(settings_.outputPath, "PERSONAL.RPT");
  Parse({"/F", "/D"});
  EXPECT_EQ(settings_.outputPath, "PERSONAL.RPT");
  EXPECT_EQ(settings_.reportKind, ReportKind::kDaily);
  Parse({"/F", "week.rpt"});
  EXPECT_EQ(settings_.outputPath, "week.rpt");
  Parse({"/F", "/tmp/week.rpt"});
  EXPECT_EQ(settings_.outputPath, "/tmp/week.rpt");
  Parse({"/T", "/home/a/RTM.DAT"});
  EXPECT_TRUE(settings_.readTasks);
  EXPECT_EQ(settings_.taskPath, "/home/a/RTM.DAT");
  Parse({"/T"});
  EXPECT_EQ(settings_.taskPath, "RTM.DAT");
  Parse({"/T", "-x"});
  EXPECT_EQ(settings_.taskPath, "RTM.DAT");
  Parse({"/C", "C:\\MY#32FILES\\X.APP"});
  EXPECT_EQ(settings_.calendarPath, "C:\\MY FILES\\X.APP");
  // An absolute path alone is passed over, not taken for /T.
  Parse({"/tmp/x"});
  EXPECT_FALSE(settings_.readTasks);
  EXPECT_TRUE(Warnings().empty());
}

// File names are taken whole, however long; only the text of a warning is limited to 80.
TEST_F(Options, LongFileNamesAreNotCut) {
  // The second "/" of this absolute path lies beyond the first 80 characters.
  const std::string deep = "/x" + std::string(120, 'd') + "/x.rpt";
  const std::string name = std::string(150, 'n') + "#32.APP";
  Parse({"/C", name, "/F", deep, "/T", deep + ".DAT"});
  EXPECT_EQ(settings_.calendarPath, std::string(150, 'n') + " .APP");
  EXPECT_EQ(settings_.outputPath, deep);
  EXPECT_EQ(settings_.taskPath, deep + ".DAT");

  // An absolute path alone is passed over, without a warning.
  Parse({deep});
  EXPECT_TRUE(Warnings().empty());

  const std::string unknown = "/X" + std::string(100, 'x');
  Parse({unknown});
  EXPECT_EQ(Warnings(), std::vector<std::string>{kUnrecognized + unknown.substr(0, 80)});
}

TEST_F(Options, HelpVersionAndUnknownLetters) {
  EXPECT_EQ(Parse({"/?"}).outcome, OptionOutcome::kHelp);
  EXPECT_EQ(Parse({"-h"}).outcome, OptionOutcome::kHelp);
  EXPECT_EQ(Parse({"--help"}).outcome, OptionOutcome::kUsage);
  EXPECT_EQ(Parse({"--version"}).outcome, OptionOutcome::kVersion);
  Parse({"/X", "hello", "/G", "/V"});
  EXPECT_EQ(Warnings(), std::vector<std::string>{kUnrecognized + "/X"});
  EXPECT_TRUE(settings_.useLineDraw);
  EXPECT_TRUE(settings_.videoMax);
}

// --utf8 is a switch of its own wherever it stands: it never takes an argument, is never the
// argument of /F, /T or a count, and leaves every other option as it was.
TEST_F(Options, Utf8FilesAnywhereOnTheLine) {
  struct Case {
    std::vector<std::string> params;
    bool utf8;
    std::string outputPath;  // empty: no disk file
    ReportKind kind;
  } cases[] = {
      {{"/F", "week.rpt"}, false, "week.rpt", ReportKind::kWeekly},
      {{"--utf8", "/F", "week.rpt"}, true, "week.rpt", ReportKind::kWeekly},
      {{"/F", "week.rpt", "--utf8"}, true, "week.rpt", ReportKind::kWeekly},
      {{"/D", "--utf8", "/F", "day.txt"}, true, "day.txt", ReportKind::kDaily},
      {{"/F", "--utf8", "/M"}, true, "PERSONAL.RPT", ReportKind::kMonthly},
      {{"/W", "2", "--utf8", "/G", "/F"}, true, "PERSONAL.RPT", ReportKind::kWeekly},
      {{"--utf8", "--utf8", "/F", "x.pdf"}, true, "x.pdf", ReportKind::kWeekly},
      {{"--utf8"}, true, "", ReportKind::kWeekly},
      {{"--utf8", "/P"}, true, "", ReportKind::kWeekly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    OptionResult r = Parse(c.params);
    EXPECT_EQ(r.outcome, OptionOutcome::kRun);
    EXPECT_TRUE(r.warnings.empty()) << ::testing::PrintToString(r.warnings);
    EXPECT_EQ(settings_.utf8File, c.utf8);
    EXPECT_EQ(settings_.fileOut, !c.outputPath.empty());
    EXPECT_EQ(settings_.outputPath, c.outputPath);
    EXPECT_EQ(settings_.reportKind, c.kind);
  }
  // With a count after it the option still takes the count; /T takes its name.
  Parse({"/D", "3", "--utf8", "/T", "tasks.dat", "/F", "x"});
  EXPECT_EQ(End(), "05/16/95");
  EXPECT_EQ(settings_.taskPath, "tasks.dat");
  EXPECT_TRUE(settings_.utf8File);
  Parse({"/T", "--utf8"});
  EXPECT_EQ(settings_.taskPath, "RTM.DAT");
  EXPECT_TRUE(settings_.utf8File);
  // Only the exact long option: others stay unrecognized, and --help and --version still end
  // the pass.
  Parse({"--UTF8", "--utf-8"});
  EXPECT_FALSE(settings_.utf8File);
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{kUnrecognized + "--UTF8", kUnrecognized + "--utf-8"}));
  EXPECT_EQ(Parse({"--utf8", "--help"}).outcome, OptionOutcome::kUsage);
  EXPECT_EQ(Parse({"--version", "--utf8"}).outcome, OptionOutcome::kVersion);
}

// The warnings come back as values, in the order the run shows them: the unrecognized
// options in parameter order, then the forced end date. A pass that ends early (help, usage,
// version, a bad date) gives the warnings of the parameters before the end.
TEST_F(Options, WarningsInOrder) {
  const std::string x = kUnrecognized + "/X";
  struct Case {
    std::vector<std::string> params;
    OptionOutcome outcome;
    std::vector<std::string> warnings;
  } cases[] = {
      {{}, OptionOutcome::kRun, {}},
      {{"/D", "2", "/P", "/tmp/x"}, OptionOutcome::kRun, {}},
      {{"/X"}, OptionOutcome::kRun, {x}},
      {{"/X", "/y", "-3", "/1"},
       OptionOutcome::kRun,
       {x, kUnrecognized + "/y", kUnrecognized + "-3", kUnrecognized + "/1"}},
      {{"/Q", "/B", "05/20/95", "/E", "05/10/95", "/D", "/Z"},
       OptionOutcome::kRun,
       {kUnrecognized + "/Q", kUnrecognized + "/Z", kEndBeforeBegin}},
      // A count of 0 is not taken: the installed count gives the range.
      {{"/D", "0", "/X"}, OptionOutcome::kRun, {x}},
      {{"/X", "--help", "/Y"}, OptionOutcome::kUsage, {x}},
      {{"/X", "/?", "/Y"}, OptionOutcome::kHelp, {x}},
      {{"--version", "/X"}, OptionOutcome::kVersion, {}},
      {{"/X", "/B", "13/01/95", "/Y"}, OptionOutcome::kFatal, {x, kUnrecognized + "/Y"}},
      // A bad begin date ends the pass before the end date is looked at.
      {{"/B", "02/30/95", "/E", "01/01/90"}, OptionOutcome::kFatal, {}},
      {{"/B", "05/20/95", "/E", "02/30/95", "/X"}, OptionOutcome::kFatal, {x}},
  };
  for (const Case& c : cases) {
    OptionResult r = Parse(c.params);
    EXPECT_EQ(r.outcome, c.outcome) << ::testing::PrintToString(c.params);
    EXPECT_EQ(r.warnings, c.warnings) << ::testing::PrintToString(c.params);
  }
}

// With a period count of 0 installed, a daily range ends before it begins: the forced end
// date comes after the unrecognized options.
TEST_F(Options, ForcedEndDateFollowsTheUnrecognizedOptions) {
  DefaultsBlock(bytes_.data()).SetU16(defaults_offset::kPeriodCount, 0);
  Parse({"/Y", "/D", "/X"});
  EXPECT_EQ(Warnings(), (std::vector<std::string>{kUnrecognized + "/Y", kUnrecognized + "/X",
                                                  kEndBeforeBegin}));
  EXPECT_EQ(End(), Begin());
}

// The pass works on the start it is given and nothing else: two passes from one start give
// the same settings, whatever came before.
TEST(OptionPass, StartIsTakenByValue) {
  DefaultsBytes bytes = ShippedDefaults();
  RunSettings start(DefaultsView(bytes.data()));
  start.today = DayFromDate(14, 5, 1995);
  OptionResult monthly = ParseOptions({"/M", "/G", "/N", "3", "/F"}, start);
  EXPECT_EQ(monthly.settings.reportKind, ReportKind::kMonthly);
  EXPECT_TRUE(monthly.settings.useLineDraw);
  OptionResult plain = ParseOptions({}, start);
  EXPECT_EQ(plain.settings.reportKind, ReportKind::kWeekly);
  EXPECT_FALSE(plain.settings.useLineDraw);
  EXPECT_EQ(plain.settings.noteLimit, 50);
  EXPECT_TRUE(plain.settings.screenOut);
  EXPECT_EQ(bytes, ShippedDefaults());
}

// The parameters' codes by the table the defaults file's test runs too.
TEST_F(Options, CharacterCodesOfAParameter) {
  for (const testing::CharacterCodeCase& c : testing::kCharacterCodeCases) {
    Parse({"/C", c.written});
    EXPECT_EQ(settings_.calendarPath, c.meant) << c.written;
  }
}

TEST(Numbers, Parsing) {
  EXPECT_EQ(ParseNumber("12"), 12);
  EXPECT_EQ(ParseNumber("  12"), 12);
  EXPECT_EQ(ParseNumber("-3"), -3);
  EXPECT_EQ(ParseNumber("+4"), 4);
  EXPECT_EQ(ParseNumber("$1F"), 31);
  EXPECT_EQ(ParseNumber("12a"), 0);
  EXPECT_EQ(ParseNumber(""), 0);
  EXPECT_EQ(ParseNumber("65537"), 1);
}

}  // namespace
}  // namespace solmek
