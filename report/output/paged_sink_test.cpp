// The paged sink on its own: each page filled to the page length, closed by the box's bottom
// border and a form feed, whatever the page holds.
#include "report/output/paged_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_page.h"
#include "tests/support/report_fixture.h"
#include "tests/support/table_builder.h"

namespace solmek::testing {
namespace {

// Counts the flushes, so that a test sees each page handed on whole.
class CountingOutput final : public ReportOutput {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  void Flush() override { ++flushes; }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }
  const std::string& Bytes() const { return bytes_; }
  int flushes = 0;

 private:
  std::string bytes_;
  std::string error_;
};

// A disk file run with the plain daily frame and a page length of its own.
struct PagedRun {
  explicit PagedRun(int pageLength) {
    fixture.settings.pageLength = static_cast<int16_t>(pageLength);
    frame = BuildPageFrame(chars, fixture.settings, fixture.settings.calendarPath);
  }
  PagedSink Sink() {
    return PagedSink(fixture.settings, fixture.settings.noteLimit, fixture.table, chars, frame,
                     "hh:mmt ", output);
  }

  ReportFixture fixture;
  FrameChars chars = PlainFrameChars(ReportKind::kDaily);
  PageFrame frame;
  CountingOutput output;
};

TEST(PagedSink, PageIsFilledToThePageLength) {
  struct Case {
    const char* name;
    int pageLength;
    int headerRows;
    std::string body;
    size_t lines;  // as the paper counts them: CR LF ends one, CR alone does not
  } cases[] = {
      {"short body", 30, 5, std::string(10, 'L'), 30},
      {"rules are lines", 30, 5, "LLLRLLLR", 30},
      {"shipped length", 59, 5, std::string(24, 'L') + "R", 59},
      // Overprinted lines share their paper line with the next one.
      {"overprint", 40, 7, "LLLLORLLLLOR", 40},
      // The box needs its two empty lines, its header and its border; the page then runs
      // past its length.
      {"body fills the page", 30, 5, std::string(22, 'L'), 31},
      {"body longer than the page", 20, 5, std::string(30, 'L'), 39},
  };
  for (const Case& c : cases) {
    PagedRun run(c.pageLength);
    PagedSink sink = run.Sink();
    Page page = FakePage(c.headerRows, c.body);
    EXPECT_EQ(sink.TakePage(page), SinkAnswer::kMore) << c.name;
    const std::string& bytes = run.output.Bytes();
    std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), c.lines + 1) << c.name;  // and the form feed after the last
    EXPECT_EQ(lines.back(), "\f") << c.name;
    EXPECT_EQ(lines[lines.size() - 2], run.frame.bottomBorder) << c.name;
    // The page's own lines, two empty lines and the box header come first.
    const size_t own = c.headerRows + c.body.size() - std::count(c.body.begin(), c.body.end(), 'O');
    EXPECT_EQ(lines[own], "") << c.name;
    EXPECT_EQ(lines[own + 1], "") << c.name;
    EXPECT_EQ(lines[own + 2], run.frame.notesHeaderLine) << c.name;
    for (size_t i = own + 3; i + 2 < lines.size(); ++i)
      EXPECT_EQ(lines[i], run.frame.blankFramedLine) << c.name << " line " << i;
    EXPECT_EQ(run.output.flushes, 1) << c.name;
  }
}

TEST(PagedSink, BoxLinesTakeTheirPlaceInTheFill) {
  PagedRun run(30);
  DayNumber day = Day(14, 5, 1995);
  run.fixture.build.Task(day, "Call the garage", "Car")
      .Timed(day, 9, 0, "Dentist", 0, {"Bring the X-ray pictures", "Parking at the back"});
  run.fixture.Finish();
  Page page = FakePage(5, std::string(10, 'L'));
  page.items.Add(PageItem{0, day, 1}, true);
  page.items.Add(PageItem{9 * 3600, day, 2}, true);
  PagedSink sink = run.Sink();
  sink.TakePage(page);
  std::vector<std::string> lines = Lines(run.output.Bytes());
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_TRUE(lines[18].starts_with("|05/14 Task Due: Call the garage ")) << lines[18];
  EXPECT_TRUE(lines[19].starts_with("|05/14 09:00a Bring the X-ray pictures ")) << lines[19];
  EXPECT_TRUE(lines[20].starts_with("|             Parking at the back ")) << lines[20];
  EXPECT_EQ(lines[21], run.frame.blankFramedLine);
  EXPECT_EQ(lines[29], run.frame.bottomBorder);
}

TEST(PagedSink, EveryPageEndsWithItsFormFeed) {
  PagedRun run(20);
  PagedSink sink = run.Sink();
  sink.TakePage(FakePage(5, "LLL"));
  sink.TakePage(FakePage(5, "LLLL"));
  const std::string& bytes = run.output.Bytes();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  EXPECT_TRUE(bytes.ends_with(run.frame.bottomBorder + "\r\n\f"));
  std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 41u);
  // The second page begins right after the form feed of the first.
  EXPECT_EQ(lines[20], "\fH1");
  EXPECT_EQ(run.output.flushes, 2);
}

}  // namespace
}  // namespace solmek::testing
