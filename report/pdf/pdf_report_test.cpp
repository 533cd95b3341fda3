// The PDF renderer: pages and rows, the text layer, glyphs, paper, and how the pages look.
#include "report/pdf/pdf_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/columns.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "report/pdf/pdf_output.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_runner.h"
#include "tests/support/sample_report.h"
#include "tests/support/sanitizers.h"

namespace solmek {
namespace {

using testing::CompareTextLayer;
using testing::kAddressSanitizer;
using testing::PdfPageCount;

// Puts sample reports through the renderer and judges the PDF by what can be read back from it:
// the text layer, the glyphs in each cell, the fonts, the paper size and the pixels of a
// rasterized page. The pixel and glyph tests turn the geometry returned with the PDF into
// positions, so they follow the grid the renderer really chose. The PdfOutput tests then drive the
// same rendering through an output that is written in pieces, closed and asked for its error. The
// page length is the one of the samples, so that an ordinary page fills the grid without shrinking
// it.
constexpr int kPageLength = testing::kSamplePageLength;
using testing::DailyReport;
using testing::kLineDraw;
using testing::kPlainDaily;
using testing::kPlainMonthly;
using testing::kPlainWeekly;
using testing::MonthlyReport;
using testing::WeeklyReport;

// Counts bytes and also cuts a longer string, so it fits only text with one byte per column; the
// UTF-8 test pads with PadRight instead.
std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// The bodies of the reference pages (weekly and monthly, plain characters), as the layouts
// are meant to print them; trailing blanks are restored to 79 columns by the test.
constexpr std::string_view kWeeklyExampleBody =
    R"(|Week of: 05/08/95                                                            |
|-----------------------------------------------------------------------------|
|Mon 05/08                             |Tue 05/09                             |
|N 09:00a Staff meeting in room 4      |                                      |
|  10:00a Budget review with the       |                                      |
|                                      |                                      |
|                                      |                                      |
|                                      |                                      |
|                                      |                                      |
|                                      |                                      |
|--------------------------------------+--------------------------------------|
|Wed 05/10                             |Thu 05/11                             |
|  08:00a Visit 1                      |                                      |
|  08:15a Visit 2                      |                                      |
|  08:30a Visit 3                      |                                      |
|  08:45a Visit 4                      |                                      |
|  09:00a Visit 5                      |                                      |
|  09:15a Visit 6                      |                                      |
| 3 Appointments NOT Shown             |                                      |
|--------------------------------------+--------------------------------------|
|Fri 05/12 Company anniversary     Hol |Sat 05/13                             |
|                                      |  10:00a Soccer game                  |
|                                      |                                      |
|                                      |                                      |
|                                      |Sun 05/14                             |
|                                      |  11:00a Brunch                       |
|                                      |                                      |
|                                      |                                      |
 -----------------------------------------------------------------------------
)";

// This body takes 34 rows against 29 of the weekly one; ExamplePage fills up to the page length
// after it, which takes up the difference.
constexpr std::string_view kMonthlyExampleBody =
    R"(|May 1995                                                                     |
|_____________________________________________________________________________|
| Sunday   | Monday   | Tuesday  | Wednesday| Thursday | Friday   | Saturday  |
|_____________________________________________________________________________|
|          | 1        | 2        | 3        | 4        | 5        | 6         |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|_____________________________________________________________________________|
| 7        | 8        | 9        |10        |11        |12        |13         |
|          |Staff meet|          |          |          |          |           |
|          |Budget rev|          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|_____________________________________________________________________________|
|14        |15        |16        |17        |18        |19        |20         |
|          |          |          |Visit 1   |          |          |           |
|          |          |          |Visit 2   |          |          |           |
|          |          |          |Visit 3   |          |          |           |
|          |          |          | 3 More   |          |          |           |
|_____________________________________________________________________________|
|21        |22        |23        |24        |25        |26        |27         |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|_____________________________________________________________________________|
|28        |29 Memoria|30        |31        |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
|          |          |          |          |          |          |           |
 _____________________________________________________________________________
)";

// A page around an example body: the header lines of a run on 14 May 1995 at 8:30, the body,
// and an empty notes-and-tasks box closed by a rule of `rule`, all in plain characters.
std::string ExamplePage(std::string_view body, char rule) {
  // The three header lines put the body at row 3, counted from 0.
  std::vector<std::string> lines = {
      " ==========0===========================0==========================0=========== ",
      "|SOLMEK 1.04 : SK+ Formatted SOLMEK                                           |",
      "|Calendar: PERSONAL.APP                                As Of: 05/14/95 08:30am|",
  };
  for (size_t at = 0; at < body.size();) {
    // Each body must end with a line feed: without one, find would give npos, end + 1 would wrap
    // to 0 and the loop would start over for ever.
    size_t end = body.find('\n', at);
    lines.push_back(Pad(std::string(body.substr(at, end - at)), 79));
    at = end + 1;
  }
  lines.push_back("");
  lines.push_back("");
  // 1 + 25 + 27 + 25 + 1 characters: the heading is 79 columns wide like the other full rows.
  lines.push_back(" " + std::string(25, '=') + " N O T E S   &   T A S K S " +
                  std::string(25, '=') + " ");
  while (lines.size() < static_cast<size_t>(kPageLength - 1)) lines.push_back(Pad("|", 78) + "|");
  // The fill above stops one row short of the page length, which leaves the last row to this rule.
  lines.push_back(" " + std::string(77, rule) + " ");
  std::string page;
  for (const std::string& line : lines) page += line + "\r\n";
  // The form feed closes the page, so pages can simply be concatenated, and nothing after the last
  // one counts as a further page.
  return page + "\f";
}

// Equals the number of pages only for a report that ends with a form feed; text after the last one
// would make one more page.
int FormFeeds(const std::string& report) {
  return static_cast<int>(std::count(report.begin(), report.end(), '\f'));
}

// Renders as CP437, the default encoding. A failed check here is recorded but does not stop the
// calling test, which goes on with the returned result.
PdfRendering Render(const std::string& report, int pageLength = kPageLength) {
  PdfRendering r = RenderReportPdf(report, pageLength, DefaultPaperSize());
  EXPECT_EQ(r.error, "");
  // After an error the PDF is empty; substr from position 0 then gives an empty string instead of
  // throwing, so the check fails in the ordinary way.
  EXPECT_EQ(r.pdf.substr(0, 5), "%PDF-");
  return r;
}

// The expected values nest pages, rows and lines. A row without text is an empty list, since an
// empty line is not stored: "title\r____\r\n" gives one row of two lines, while a bare "\r\n"
// gives one row of none.
TEST(SplitReportPages, RowsAndPages) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::vector<std::string>>> pages;  // pages, rows, lines
  } cases[] = {
      {"CR LF rows", "ab\r\ncd\r\n\f", {{{"ab"}, {"cd"}}}},
      {"empty rows stay", "ab\r\n\r\n\r\ncd\r\n\f", {{{"ab"}, {}, {}, {"cd"}}}},
      {"CR alone overprints", "title\r____\r\nx\r\n\f", {{{"title", "____"}, {"x"}}}},
      {"LF alone ends a row", "a\nb\n\f", {{{"a"}, {"b"}}}},
      {"two pages", "a\r\n\fb\r\n\f", {{{"a"}}, {{"b"}}}},
      {"an empty page between form feeds", "a\r\n\f\fb\r\n\f", {{{"a"}}, {}, {{"b"}}}},
      {"a last line without line end", "a\r\nb\f", {{{"a"}, {"b"}}}},
      {"blank tail dropped", "a\r\n\f\r\n  \r\n", {{{"a"}}}},
      {"tail with text kept", "a\r\n\fb\r\n", {{{"a"}}, {{"b"}}}},
      {"no form feed at all", "a\r\nb", {{{"a"}, {"b"}}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<ReportPage> pages = SplitReportPages(c.bytes);
    std::vector<std::vector<std::vector<std::string>>> got;
    for (const ReportPage& p : pages) {
      // Added before the rows are looked at, so that a page without rows still shows up in the
      // comparison.
      got.emplace_back();
      for (const ReportRow& r : p.rows) got.back().push_back(r.lines);
    }
    EXPECT_EQ(got, c.pages) << c.name;
  }
}

// The text layer equals the text report line for line, one PDF page per form feed, for the
// three kinds in plain and line-drawing characters.
TEST(RenderReportPdf, TextLayerEqualsTheReport) {
  struct Case {
    const char* name;
    std::string report;
  } cases[] = {
      {"daily plain", DailyReport(kPlainDaily, 3)},
      {"daily line-drawing", DailyReport(kLineDraw, 2)},
      {"weekly plain", WeeklyReport(kPlainWeekly, 2)},
      {"weekly line-drawing", WeeklyReport(kLineDraw, 3)},
      {"monthly plain", MonthlyReport(kPlainMonthly, 2, false)},
      {"monthly line-drawing", MonthlyReport(kLineDraw, 2, false)},
  };
  for (const Case& c : cases) {
    PdfRendering r = Render(c.report);
    EXPECT_EQ(CompareTextLayer(c.report, r.pdf), "") << c.name;
    // Counted apart from the text, so that a page too many or too few is reported as such.
    EXPECT_EQ(PdfPageCount(r.pdf), FormFeeds(c.report)) << c.name;
  }
}

// The reference pages come out line for line.
TEST(RenderReportPdf, ReferencePages) {
  std::string report = ExamplePage(kWeeklyExampleBody, '-') + ExamplePage(kMonthlyExampleBody, '_');
  std::string weekly = report.substr(0, report.find('\f'));
  ASSERT_EQ(std::count(weekly.begin(), weekly.end(), '\n'), kPageLength);
  PdfRendering r = Render(report);
  EXPECT_EQ(CompareTextLayer(report, r.pdf), "");
  EXPECT_EQ(PdfPageCount(r.pdf), 2);
}

// Overprinted lines share the row of the line printed over them, glyph on glyph.
TEST(RenderReportPdf, CarriageReturnAloneOverprints) {
  std::string report = MonthlyReport(kPlainMonthly, 2, true);
  PdfRendering r = Render(report);
  ASSERT_EQ(PdfPageCount(r.pdf), 2);
  const PdfGeometry& g = r.geometry;
  // The + 1 keeps the form feed, so the expected grid is built from a complete page.
  std::string firstPage = report.substr(0, report.find('\f') + 1);
  testing::GlyphGrid expected = testing::ExpectedGlyphGrid(firstPage, g.rows, g.columns);
  // The margin and cell sizes are those the renderer returned; with them a glyph's position on the
  // page can be turned into its row and column.
  testing::GlyphGrid actual =
      testing::PdfGlyphGrid(r.pdf, 1, g.margin, g.cellWidth, g.cellHeight, g.rows, g.columns);
  // Must stop the test on a mismatch, because the loop uses one index for both grids.
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(expected[row], actual[row]) << "row " << row;
  }
  // The title row holds both the title and the rule under it.
  EXPECT_EQ(actual[3][1], (std::set<std::string>{"M", "_"}));
}

// Every CP437 byte but the line ends and the form feed shows as its glyph.
TEST(RenderReportPdf, EveryCp437ByteShowsAsItsGlyph) {
  // The 253 bytes left after the three exceptions go into rows of 64 between bars: three full rows
  // and a fourth with 61.
  std::string report;
  std::string line = "|";
  for (int byte = 0; byte < 256; ++byte) {
    // These bytes end lines and pages in SplitReportPages, so they cannot stand as text in a row.
    if (byte == '\n' || byte == '\r' || byte == '\f') continue;
    line += static_cast<char>(byte);
    // The opening bar and 64 bytes make 65; the closing bar brings the row to 66 columns.
    if (line.size() == 65) {
      report += line + "|\r\n";
      line = "|";
    }
  }
  // The last row holds the bar and 61 bytes, so three blanks bring it to 65 and its closing bar
  // lines up with those above.
  report += Pad(line, 65) + "|\r\n\f";
  PdfRendering r = Render(report);
  EXPECT_EQ(CompareTextLayer(report, r.pdf), "");
  // Every glyph came from DejaVu Sans Mono (embedded in parts), none from a fallback font.
  std::istringstream fonts(testing::PdfFonts(r.pdf));
  int count = 0;
  for (std::string font; std::getline(fonts, font); ++count) {
    // The name of a subset font in a PDF is preceded by a tag and a plus sign. The blank after the
    // name keeps out other faces of the family, such as one ending in -Bold.
    EXPECT_NE(font.find("+DejaVuSansMono "), std::string::npos) << font;
    EXPECT_NE(font.find(" yes yes yes "), std::string::npos) << font;  // embedded, subset, unicode
  }
  // Without this an empty font list would pass, since the loop would check nothing.
  EXPECT_GE(count, 1);
}

// 79 columns fill the width and PageLength rows the height; a longer page shrinks the cells so
// that nothing is cut.
TEST(RenderReportPdf, CellsFillThePage) {
  PaperSize a4 = DefaultPaperSize();
  PdfRendering r = Render(DailyReport(kPlainDaily, 1));
  EXPECT_EQ(r.geometry.columns, 79);
  EXPECT_EQ(r.geometry.rows, kPageLength);
  // GridFor divides the paper less both margins by the column count; multiplying back must give
  // the full width again, up to floating-point rounding.
  EXPECT_DOUBLE_EQ(2 * r.geometry.margin + 79 * r.geometry.cellWidth, a4.width);
  EXPECT_DOUBLE_EQ(2 * r.geometry.margin + kPageLength * r.geometry.cellHeight, a4.height);

  std::string longPage;
  for (int i = 0; i < 70; ++i) {
    longPage += "|";
    // 1 + 80 + 1 makes rows of 82 columns, and there are 70 of them. GridFor takes the larger of
    // 79 and 82 and of the page length and 70, so the grid grows both ways.
    longPage += Pad("line " + std::to_string(i), 80);
    longPage += "|\r\n";
  }
  longPage += "\f";
  r = Render(longPage);
  EXPECT_EQ(r.geometry.rows, 70);
  EXPECT_EQ(r.geometry.columns, 82);
  // The rows are wider than the usual 79 columns, so their width is passed along for the
  // comparison.
  EXPECT_EQ(CompareTextLayer(longPage, r.pdf, 82), "");

  // A page length that makes no sense still gives a page.
  r = Render("x\r\n\f", 0);
  // GridFor takes the maximum of 0, 1 and the one row needed. The fixed 1 matters when there are
  // no rows either, where the cell height would otherwise be a division by zero.
  EXPECT_EQ(r.geometry.rows, 1);
  EXPECT_EQ(PdfPageCount(r.pdf), 1);
}

// Splitting gives no page at all, and RenderReportPdf adds an empty one before drawing. The
// extracted text is then just the form feed that ends that page.
TEST(RenderReportPdf, EmptyReportGivesOneEmptyPage) {
  PdfRendering r = Render("");
  EXPECT_EQ(PdfPageCount(r.pdf), 1);
  EXPECT_EQ(testing::PdfText(r.pdf), "\f");
}

TEST(RenderReportPdf, PaperFollowsPapersize) {
  struct Case {
    const char* papersize;
    // Sizes in points, 72 to the inch: letter is 8.5 by 11 inches, hence 612 by 792, and A4 is 210
    // mm wide, hence 210 / 25.4 * 72 = 595.276.
    const char* pdfinfo;
  } cases[] = {
      {"letter", "612 x 792 pts"},
      {"Legal", "612 x 1008 pts"},
      {"a5", "419.528 x 595.276 pts"},
      {"a4", "595.276 x 841.89 pts"},
  };
  for (const Case& c : cases) {
    // Set before SystemPaperSize is called in the same round; the 1 replaces the value left by the
    // round before.
    setenv("PAPERSIZE", c.papersize, 1);
    PdfRendering r = RenderReportPdf(WeeklyReport(kPlainWeekly, 1), kPageLength, SystemPaperSize());
    // Searching backwards from position 0 tests for a prefix, so anything reported after the size,
    // such as a paper name, does not matter.
    EXPECT_EQ(testing::PdfInfo(r.pdf, "Page size").rfind(c.pdfinfo, 0), 0u) << c.papersize;
    EXPECT_EQ(CompareTextLayer(WeeklyReport(kPlainWeekly, 1), r.pdf), "") << c.papersize;
  }
  // The environment belongs to the whole process, so the variable must not stay set for the tests
  // that run later.
  unsetenv("PAPERSIZE");
}

// How the pages look, checked on the pixels: nothing reaches into the margins, the text
// reaches the right and bottom margins, and the box-drawing verticals of neighbouring rows meet.
TEST(RenderReportPdf, FramesJoinAndNothingIsCut) {
  constexpr int kDpi = 100;
  struct Case {
    const char* name;
    std::string report;
    int verticalFrom, verticalTo;  // rows (0-based) where column 0 is an unbroken line
  } cases[] = {
      {"daily", DailyReport(kLineDraw, 1), 1, 29},
      {"weekly", WeeklyReport(kLineDraw, 1), 1, 31},
      {"monthly", MonthlyReport(kLineDraw, 1, false), 1, 36},
  };
  for (const Case& c : cases) {
    PdfRendering r = Render(c.report);
    testing::GrayImage image = testing::RenderPdfPageGray(r.pdf, 1, kDpi);
    // The pixel reads below need an image, so the test stops here when the page could not be
    // rasterized.
    ASSERT_GT(image.width, 0) << c.name;
    const PdfGeometry& g = r.geometry;
    // Points to pixels: at 100 dpi a margin of 18 points becomes 25 pixels.
    double scale = kDpi / 72.0;
    // The box of the ink starts inside out, so the first dark pixel sets all four sides. On a
    // blank page right and bottom stay -1 and the checks for reaching the margins fail.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Pixels lighter than mid-grey are taken for the soft edges of antialiased strokes and do
        // not count as ink.
        if (image.At(x, y) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    int margin = static_cast<int>(g.margin * scale);
    // One pixel of tolerance covers the rounding of positions to whole pixels.
    EXPECT_GE(left, margin - 1) << c.name;
    EXPECT_GE(top, margin - 1) << c.name;
    EXPECT_LE(right, image.width - margin) << c.name;
    EXPECT_LE(bottom, image.height - margin) << c.name;
    // A bar stands inside its cell and not at the cell's edge, so the ink may end up to one cell
    // before the margin; the last row gets the same allowance in height.
    EXPECT_GE(right, image.width - margin - g.cellWidth * scale) << c.name;  // the right frame
    EXPECT_GE(bottom, image.height - margin - g.cellHeight * scale) << c.name;

    // Down the middle of the first column, from the top of row `verticalFrom` to the bottom
    // of row `verticalTo`, every pixel is dark: the │ ├ └ of the rows join.
    int x = static_cast<int>((g.margin + g.cellWidth / 2) * scale);
    // The + 1 skips the pixel that the top edge of the first row may share with the row above.
    int yFrom = static_cast<int>((g.margin + c.verticalFrom * g.cellHeight) * scale) + 1;
    // Ends halfway down the last row, because the corner glyph there has its vertical stroke only
    // in the upper half.
    int yTo = static_cast<int>((g.margin + (c.verticalTo + 0.5) * g.cellHeight) * scale);
    int gaps = 0;
    for (int y = yFrom; y < yTo; ++y) {
      // The stroke may lie beside the rounded-down x: on A4 a cell is about 7.08 points wide, so
      // the middle of the first one is at pixel 29.9 while x is 29. The darkest of three
      // neighbours finds it either way.
      int darkest = std::min({image.At(x - 1, y), image.At(x, y), image.At(x + 1, y)});
      if (darkest >= 128) ++gaps;
    }
    EXPECT_EQ(gaps, 0) << c.name;
  }
}

// The example pictures of the documentation, one page of each kind.
TEST(PdfOutput, RendersOnCloseAndDelivers) {
  std::string delivered;
  auto out =
      MakePdfOutput(kPageLength, DefaultPaperSize(), [&](const std::string& pdf, std::string&) {
        delivered = pdf;
        return true;
      });
  std::string report = WeeklyReport(kLineDraw, 2);
  // The cut at byte 1000 follows no row or page boundary, so the output has to put a page together
  // from several writes.
  out->Write(report.substr(0, 1000));
  out->Write(report.substr(1000));
  // Nothing may be handed over before Close, since only then is the document complete.
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(out->Error(), "");
  EXPECT_EQ(delivered.substr(0, 4), "%PDF");
  EXPECT_EQ(CompareTextLayer(report, delivered), "");
}

TEST(PdfOutput, DeliveryFailureIsReported) {
  // No name is given to the output here, so the callback's reason is expected back without a
  // prefix.
  auto out =
      MakePdfOutput(kPageLength, DefaultPaperSize(), [](const std::string&, std::string& error) {
        error = "queue gone";
        return false;
      });
  out->Write("x\r\n\f");
  EXPECT_FALSE(out->Close());
  EXPECT_EQ(out->Error(), "queue gone");
}

TEST(PdfOutput, RenderingFailureIsReportedAndNothingDelivered) {
  // On paper of 30 by 30 points the two margins of 18 leave -6 points, so the cells come out
  // negative and PdfPageRenderer::Create refuses them. The output was given a name, which is
  // expected in front of the reason.
  bool delivered = false;
  auto out = MakePdfOutput(
      kPageLength, PaperSize{"tiny", 30, 30},
      [&](const std::string&, std::string&) { return delivered = true; }, "x.pdf");
  out->Write("x\r\n\f");
  EXPECT_FALSE(out->Close());
  EXPECT_EQ(out->Error(), "x.pdf: PDF: the paper tiny is too small");
  EXPECT_FALSE(delivered);
}

TEST(PdfOutput, File) {
  testing::TempDir dir;
  std::string path = dir.File("week.PDF");
  auto out = OpenPdfFileOutput(path, kPageLength, DefaultPaperSize());
  EXPECT_EQ(out->Error(), "");
  // Only the complete PDF takes the name; until then the folder holds the temporary file.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  std::string report = DailyReport(kPlainDaily, 2);
  out->Write(report);
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  std::string pdf = testing::ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_EQ(PdfPageCount(pdf), 2);

  auto failed = OpenPdfFileOutput(dir.File("missing/x.pdf"), kPageLength, DefaultPaperSize());
  EXPECT_EQ(failed->Error(), dir.File("missing/x.pdf") + ": No such file or directory");
  EXPECT_FALSE(failed->Close());

  auto full = OpenPdfFileOutput("/dev/full", kPageLength, DefaultPaperSize());
  full->Write(report);
  EXPECT_FALSE(full->Close());
  EXPECT_EQ(full->Error(), "/dev/full: No space left on device");
}

// Peak memory (kB) of a child that writes `pages` daily pages, one at a time, to a PDF file.
long PeakKilobytesOfPdfPages(const std::string& path, int pages) {
  // The pipe brings back a single number from the child; -1 stands for any failure.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  // The peak memory of a process does not go down again, so each measurement needs a process of
  // its own.
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string page = DailyReport(kPlainDaily, 1);
    auto out = OpenPdfFileOutput(path, kPageLength, DefaultPaperSize());
    for (int i = 0; i < pages; ++i) out->Write(page);
    // 0 only marks a successful Close and is then replaced by the peak; if getrusage fails it
    // stays 0, which the caller's check for more than 0 rejects.
    long peak = out->Close() ? 0 : -1;
    rusage usage{};
    if (peak == 0 && getrusage(RUSAGE_SELF, &usage) == 0) peak = usage.ru_maxrss;
    ssize_t written = write(fds[1], &peak, sizeof peak);
    // Leaves without exit handlers or flushing stdio buffers, which the child inherited from the
    // test program and would otherwise run or print a second time.
    _exit(written == sizeof peak ? 0 : 1);
  }
  // The parent must give up its own write end, or read would wait for ever when the child dies
  // without writing.
  close(fds[1]);
  long peak = -1;
  if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  int status = 0;
  // Collects the ended child so that it does not linger as a zombie; the outcome is judged by the
  // number from the pipe, not by the status.
  waitpid(pid, &status, 0);
  return peak;
}

// The PDF is rendered and written page by page: 2,000 pages take no more memory than 100
// (whole in memory, they took some 25 MB more).
TEST(PdfOutput, MemoryDoesNotGrowWithThePages) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  testing::TempDir dir;
  // A first rendering loads the fonts, so that both measures start from the same memory.
  EXPECT_TRUE(
      RenderReportPdf(DailyReport(kPlainDaily, 1), kPageLength, DefaultPaperSize()).error.empty());
  long few = PeakKilobytesOfPdfPages(dir.File("few.pdf"), 100);
  long many = PeakKilobytesOfPdfPages(dir.File("many.pdf"), 2000);
  ASSERT_GT(few, 0);
  ASSERT_GT(many, 0);
  std::printf("100 pages: %ld kB, 2,000 pages: %ld kB\n", few, many);
  // The limit of 4 MB over 1,900 extra pages allows about 2 kB each, while the 25 MB of a document
  // held whole come to about 13 kB each.
  EXPECT_LT(many - few, 4 * 1024) << "100 pages: " << few << " kB, 2,000 pages: " << many << " kB";
  // Makes sure that the low peak was not reached by writing fewer pages.
  std::string pdf = testing::ReadFile(dir.File("many.pdf"));
  EXPECT_EQ(PdfPageCount(pdf), 2000);
}

// Only the last extension counts, in any case of letters: "x.pdf.rpt" is no PDF name, nor is "pdf"
// without a dot.
TEST(PdfOutput, PdfFileNames) {
  struct Case {
    const char* name;
    bool pdf;
  } cases[] = {
      {"months.pdf", true},    {"MONTHS.PDF", true}, {"a.Pdf", true},      {"/tmp/x.pDf", true},
      {"PERSONAL.RPT", false}, {"pdf", false},       {"x.pdf.rpt", false}, {"x.pd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPdfFileName(c.name), c.pdf) << c.name;
}

}  // namespace
}  // namespace solmek

namespace solmek {
namespace {

// A UTF-8 daily page whose rows 6 to 8 hold Cyrillic, Greek, CJK and emoji texts between the
// frame bars: the text layer has them, and the right-hand bars still meet down the page, as
// wide characters keep their two cells.
TEST(RenderReportPdf, UnicodeTextsKeepTheGrid) {
  constexpr int kDpi = 100;
  std::string report = Cp437TextToUtf8(DailyReport(kLineDraw, 1));
  const std::string bar = "\u2502";
  const std::string texts[] = {"Встреча с Иваном  Ωmega review", "日本語のミーティング 会議室",
                               "🎉 party 🎂 cake e\u0301"};
  size_t at = 0;
  // Each step moves past one line end, so after six of them the position is the start of row 6,
  // counted from 0.
  for (int row = 0; row < 6; ++row) at = report.find("\r\n", at) + 2;
  for (const std::string& text : texts) {
    size_t end = report.find("\r\n", at);
    std::string line = bar + PadRight(text, 77) + bar;
    // Checked in columns because bytes say little here: a bar alone takes three bytes, and a CJK
    // character takes three bytes but two columns.
    ASSERT_EQ(Columns(line), 79u);
    report.replace(at, end - at, line);
    // Searches again from the start of the row, since the replacement changed its length and the
    // old end no longer holds.
    at = report.find("\r\n", at) + 2;
  }
  // Called directly because Render passes no encoding; taken as CP437, each byte of a UTF-8
  // character would become a glyph of its own.
  PdfRendering r = RenderReportPdf(report, kPageLength, DefaultPaperSize(), ReportEncoding::kUtf8);
  ASSERT_EQ(r.error, "");
  std::string text = testing::PdfText(r.pdf);
  EXPECT_NE(text.find("Встреча с Иваном"), std::string::npos) << text;
  EXPECT_NE(text.find("Ωmega review"), std::string::npos) << text;
  // Found as one run only if extraction sees no gap between the characters, which is why
  // RenderPage stretches each of them to fill its cells.
  EXPECT_NE(text.find("日本語のミーティング 会議室"), std::string::npos) << text;
  // Cairo draws colour emoji as pictures without text, so their characters are found here through
  // the blank that RenderPage lays over them.
  EXPECT_NE(text.find("🎉 party 🎂 cake"), std::string::npos) << text;
  // The CJK glyphs come from the fallback font the package recommends, embedded.
  std::string fonts = testing::PdfFonts(r.pdf);
  // Needs this font installed where the test runs; with another fallback the text could be right
  // and this check would still fail.
  EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;

  testing::GrayImage image = testing::RenderPdfPageGray(r.pdf, 1, kDpi);
  ASSERT_GT(image.width, 0);
  const PdfGeometry& g = r.geometry;
  double scale = kDpi / 72.0;
  // The middles of the first and the last of the 79 cells. The last one shows whether wide
  // characters earlier in a row have pushed its closing bar aside.
  for (double column : {0.5, 78.5}) {
    int x = static_cast<int>((g.margin + column * g.cellWidth) * scale);
    int yFrom = static_cast<int>((g.margin + 1 * g.cellHeight) * scale) + 1;
    // Row 29 is where the frame of the daily page ends, again taken only to its middle.
    int yTo = static_cast<int>((g.margin + 29.5 * g.cellHeight) * scale);
    int gaps = 0;
    for (int y = yFrom; y < yTo; ++y) {
      int darkest = std::min({image.At(x - 1, y), image.At(x, y), image.At(x + 1, y)});
      if (darkest >= 128) ++gaps;
    }
    EXPECT_EQ(gaps, 0) << "column " << column;
  }
  // The colour emoji of row 8 is drawn in its two cells (columns 1 and 2), not left blank.
  int inked = 0;
  for (int y = static_cast<int>((g.margin + 8 * g.cellHeight) * scale);
       y < static_cast<int>((g.margin + 9 * g.cellHeight) * scale); ++y) {
    for (int x = static_cast<int>((g.margin + 1 * g.cellWidth) * scale);
         x < static_cast<int>((g.margin + 3 * g.cellWidth) * scale); ++x) {
      // The threshold is lighter than the 128 used for strokes, because the colours of an emoji
      // may turn into pale greys.
      if (image.At(x, y) < 200) ++inked;
    }
  }
  EXPECT_GT(inked, 20);
}

}  // namespace
}  // namespace solmek
