// The PDF renderer: pages and rows, the text layer, glyphs, paper, and how the pages look.
#include "report/output/pdf_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "report/output/pdf_output.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_runner.h"

namespace solmek {
namespace {

using testing::CompareTextLayer;
using testing::PdfPageCount;

constexpr int kPageLength = 59;

// The frame characters of a report, by role.
struct Frame {
  char topRule, topLeft, topRight, vertical, leftTee, rightTee, rule, bottomLeft, bottomRight,
      cross;
};
constexpr Frame kLineDraw = {'\xCD', '\xD5', '\xB8', '\xB3', '\xC3',
                             '\xB4', '\xC4', '\xC0', '\xD9', '\xC5'};
constexpr Frame kPlainDaily = {'=', ' ', ' ', '|', '|', '|', '_', '|', '|', '+'};
constexpr Frame kPlainWeekly = {'=', ' ', ' ', '|', '|', '|', '-', ' ', ' ', '+'};
constexpr Frame kPlainMonthly = {'=', ' ', ' ', '|', '|', '|', '_', ' ', ' ', '+'};

std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string Rep(char c, int n) { return std::string(n, c); }

// Report pages as the report writer builds them: fixed header, the kind's body, and the
// notes-and-tasks box filling the page to kPageLength lines, then a form feed. `lineEnd` is
// the end of the lines a monthly printer page overprints.
class PageBuilder {
 public:
  explicit PageBuilder(const Frame& f) : f_(f) {}

  std::string TopBorder() const {
    std::string s = f_.topLeft + Rep(f_.topRule, 77) + f_.topRight;
    s[11] = s[39] = s[66] = '0';
    return s;
  }
  std::string Framed(const std::string& inner) const {
    return f_.vertical + Pad(inner, 77) + f_.vertical;
  }
  std::string Separator() const { return f_.leftTee + Rep(f_.rule, 77) + f_.rightTee; }
  std::string Bottom() const { return f_.bottomLeft + Rep(f_.rule, 77) + f_.bottomRight; }

  // The three fixed header lines.
  void Header() {
    Line(TopBorder());
    Line(Framed("SOLMEK 1.04 : SK+ Formatted SOLMEK"));
    Line(Pad(std::string(1, f_.vertical) + "Calendar: PERSONAL.APP", 52) +
         "   As Of: 05/14/95 08:30am" + f_.vertical);
  }

  // The notes-and-tasks box: two empty lines, the header, the items, empty framed lines up to
  // line kPageLength - 1, the bottom border and the form feed.
  void NotesBox(const std::vector<std::string>& items) {
    Line("");
    Line("");
    Line(f_.topLeft + Rep(f_.topRule, 25) + " N O T E S   &   T A S K S " + Rep(f_.topRule, 25) +
         f_.topRight);
    for (const std::string& item : items) Line(Framed(item));
    while (lines_ < kPageLength - 1) Line(Framed(""));
    Line(Bottom());
    bytes_ += '\f';
    lines_ = 0;
  }

  void Line(const std::string& text, const char* end = "\r\n") {
    bytes_ += text + end;
    if (std::string_view(end) == "\r\n") ++lines_;
  }

  std::string Take() { return std::move(bytes_); }

 private:
  Frame f_;
  std::string bytes_;
  int lines_ = 0;
};

std::string DailyReport(const Frame& f, int days) {
  PageBuilder b(f);
  const char* names[] = {"Sun 14-May-95 Mother's Day", "Mon 15-May-95 ", "Tue 16-May-95 "};
  for (int d = 0; d < days; ++d) {
    b.Header();
    b.Line(b.Framed(names[d % 3]));
    b.Line(b.Separator());
    for (int slot = 0; slot < 24; ++slot) {
      int minutes = 8 * 60 + 30 * slot;
      char time[8];
      std::snprintf(time, sizeof time, "%02d:%02d%c ", (minutes / 60 + 11) % 12 + 1, minutes % 60,
                    minutes < 12 * 60 ? 'a' : 'p');
      std::string left = std::string(time) + (slot == 2 ? Pad("Caf\x82 with \x8Erik", 39)
                                                        : Rep(f.rule, 39));
      std::string todo = slot == 0 ? "            To Do's          " : " " + Rep(f.rule, 27) + " ";
      b.Line(f.vertical + left + " " + f.vertical + todo + f.vertical);
    }
    b.Line(b.Bottom());
    b.NotesBox({"05/14 Task Due: Call the garage", "05/14 09:00a Bring the X-ray pictures",
                "             Parking at the back"});
  }
  return b.Take();
}

std::string WeeklyReport(const Frame& f, int weeks) {
  PageBuilder b(f);
  std::string cross = b.Separator();
  cross[39] = f.cross;
  for (int w = 0; w < weeks; ++w) {
    b.Header();
    b.Line(b.Framed("Week of: 05/08/95"));
    b.Line(b.Separator());
    for (int row = 0; row < 3; ++row) {
      for (int line = 0; line < 8; ++line) {
        std::string left = line == 0 ? "Mon 05/08" : line == 1 ? "N 09:00a Staff meeting" : "";
        std::string right = line == 0 ? "Tue 05/09" : "";
        b.Line(f.vertical + Pad(left, 38) + f.vertical + Pad(right, 38) + f.vertical);
      }
      b.Line(row < 2 ? cross : b.Bottom());
    }
    b.NotesBox({});
  }
  return b.Take();
}

// `overprint`: the monthly printer page, whose title, weekday header and fifth line of every
// week row end in a carriage return alone, underlined by the rule line printed over them.
std::string MonthlyReport(const Frame& f, int months, bool overprint) {
  PageBuilder b(f);
  const char* monthEnd = overprint ? "\r" : "\r\n";
  std::string weekdays;
  const char* names[] = {" Sunday   ", " Monday   ", " Tuesday  ", " Wednesday",
                         " Thursday ", " Friday   ", " Saturday  "};
  for (const char* name : names) weekdays += f.vertical + std::string(name);
  weekdays += f.vertical;
  for (int m = 0; m < months; ++m) {
    b.Header();
    b.Line(b.Framed("May 1995"), monthEnd);
    b.Line(b.Separator());
    b.Line(weekdays, monthEnd);
    b.Line(b.Separator());
    for (int week = 0; week < 5; ++week) {
      for (int line = 0; line < 5; ++line) {
        std::string s;
        for (int day = 0; day < 7; ++day) {
          std::string cell = line == 0 ? std::to_string(week * 7 + day + 1)
                             : line == 1 && day == 1 ? "Staff meet"
                                                     : "";
          s += f.vertical + Pad(cell, day == 6 ? 11 : 10);
        }
        b.Line(s + f.vertical, line == 4 ? monthEnd : "\r\n");
      }
      b.Line(week < 4 ? b.Separator() : b.Bottom());
    }
    b.NotesBox({"05/01 PAST DUE: Send the quarterly figures"});
  }
  return b.Take();
}

int FormFeeds(const std::string& report) {
  return static_cast<int>(std::count(report.begin(), report.end(), '\f'));
}

PdfRendering Render(const std::string& report, int pageLength = kPageLength) {
  PdfRendering r = RenderReportPdf(report, pageLength, DefaultPaperSize());
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.pdf.substr(0, 5), "%PDF-");
  return r;
}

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
    EXPECT_EQ(PdfPageCount(r.pdf), FormFeeds(c.report)) << c.name;
  }
}

// Overprinted lines share the row of the line printed over them, glyph on glyph.
TEST(RenderReportPdf, CarriageReturnAloneOverprints) {
  std::string report = MonthlyReport(kPlainMonthly, 2, true);
  PdfRendering r = Render(report);
  ASSERT_EQ(PdfPageCount(r.pdf), 2);
  const PdfGeometry& g = r.geometry;
  std::string firstPage = report.substr(0, report.find('\f') + 1);
  testing::GlyphGrid expected = testing::ExpectedGlyphGrid(firstPage, g.rows, g.columns);
  testing::GlyphGrid actual =
      testing::PdfGlyphGrid(r.pdf, 1, g.margin, g.cellWidth, g.cellHeight, g.rows, g.columns);
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(expected[row], actual[row]) << "row " << row;
  }
  // The title row holds both the title and the rule under it.
  EXPECT_EQ(actual[3][1], (std::set<std::string>{"M", "_"}));
}

// Every CP437 byte but the line ends and the form feed shows as its glyph.
TEST(RenderReportPdf, EveryCp437ByteShowsAsItsGlyph) {
  std::string report;
  std::string line = "|";
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r' || byte == '\f') continue;
    line += static_cast<char>(byte);
    if (line.size() == 65) {
      report += line + "|\r\n";
      line = "|";
    }
  }
  report += Pad(line, 65) + "|\r\n\f";
  PdfRendering r = Render(report);
  EXPECT_EQ(CompareTextLayer(report, r.pdf), "");
  // Every glyph came from DejaVu Sans Mono (embedded in parts), none from a fallback font.
  std::istringstream fonts(testing::PdfFonts(r.pdf));
  int count = 0;
  for (std::string font; std::getline(fonts, font); ++count) {
    EXPECT_NE(font.find("+DejaVuSansMono "), std::string::npos) << font;
    EXPECT_NE(font.find(" yes yes yes "), std::string::npos) << font;  // embedded, subset, unicode
  }
  EXPECT_GE(count, 1);
}

// 79 columns fill the width and PageLength rows the height; a longer page shrinks the cells so
// that nothing is cut.
TEST(RenderReportPdf, CellsFillThePage) {
  PaperSize a4 = DefaultPaperSize();
  PdfRendering r = Render(DailyReport(kPlainDaily, 1));
  EXPECT_EQ(r.geometry.columns, 79);
  EXPECT_EQ(r.geometry.rows, kPageLength);
  EXPECT_DOUBLE_EQ(2 * r.geometry.margin + 79 * r.geometry.cellWidth, a4.width);
  EXPECT_DOUBLE_EQ(2 * r.geometry.margin + kPageLength * r.geometry.cellHeight, a4.height);

  std::string longPage;
  for (int i = 0; i < 70; ++i) longPage += "|" + Pad("line " + std::to_string(i), 80) + "|\r\n";
  longPage += "\f";
  r = Render(longPage);
  EXPECT_EQ(r.geometry.rows, 70);
  EXPECT_EQ(r.geometry.columns, 82);
  EXPECT_EQ(CompareTextLayer(longPage, r.pdf, 82), "");

  // A page length that makes no sense still gives a page.
  r = Render("x\r\n\f", 0);
  EXPECT_EQ(r.geometry.rows, 1);
  EXPECT_EQ(PdfPageCount(r.pdf), 1);
}

TEST(RenderReportPdf, EmptyReportGivesOneEmptyPage) {
  PdfRendering r = Render("");
  EXPECT_EQ(PdfPageCount(r.pdf), 1);
  EXPECT_EQ(testing::PdfText(r.pdf), "\f");
}

TEST(RenderReportPdf, PaperFollowsPapersize) {
  struct Case {
    const char* papersize;
    const char* pdfinfo;
  } cases[] = {
      {"letter", "612 x 792 pts"},
      {"Legal", "612 x 1008 pts"},
      {"a5", "419.528 x 595.276 pts"},
      {"a4", "595.276 x 841.89 pts"},
  };
  for (const Case& c : cases) {
    setenv("PAPERSIZE", c.papersize, 1);
    PdfRendering r = RenderReportPdf(WeeklyReport(kPlainWeekly, 1), kPageLength, SystemPaperSize());
    EXPECT_EQ(testing::PdfInfo(r.pdf, "Page size").rfind(c.pdfinfo, 0), 0u) << c.papersize;
    EXPECT_EQ(CompareTextLayer(WeeklyReport(kPlainWeekly, 1), r.pdf), "") << c.papersize;
  }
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
    ASSERT_GT(image.width, 0) << c.name;
    const PdfGeometry& g = r.geometry;
    double scale = kDpi / 72.0;
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.At(x, y) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    int margin = static_cast<int>(g.margin * scale);
    EXPECT_GE(left, margin - 1) << c.name;
    EXPECT_GE(top, margin - 1) << c.name;
    EXPECT_LE(right, image.width - margin) << c.name;
    EXPECT_LE(bottom, image.height - margin) << c.name;
    EXPECT_GE(right, image.width - margin - g.cellWidth * scale) << c.name;  // the right frame
    EXPECT_GE(bottom, image.height - margin - g.cellHeight * scale) << c.name;

    // Down the middle of the first column, from the top of row `verticalFrom` to the bottom
    // of row `verticalTo`, every pixel is dark: the │ ├ └ of the rows join.
    int x = static_cast<int>((g.margin + g.cellWidth / 2) * scale);
    int yFrom = static_cast<int>((g.margin + c.verticalFrom * g.cellHeight) * scale) + 1;
    int yTo = static_cast<int>((g.margin + (c.verticalTo + 0.5) * g.cellHeight) * scale);
    int gaps = 0;
    for (int y = yFrom; y < yTo; ++y) {
      int darkest = std::min({image.At(x - 1, y), image.At(x, y), image.At(x + 1, y)});
      if (darkest >= 128) ++gaps;
    }
    EXPECT_EQ(gaps, 0) << c.name;
  }
}

// The example pictures of the documentation, one page of each kind.
TEST(RenderReportPdf, ExamplePictures) {
  std::string dir = std::filesystem::current_path().string() + "/pdf_examples";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    std::string report;
  } cases[] = {
      {"daily.png", DailyReport(kLineDraw, 1)},
      {"weekly.png", WeeklyReport(kLineDraw, 1)},
      {"monthly.png", MonthlyReport(kLineDraw, 1, false)},
      {"monthly-printer.png", MonthlyReport(kPlainMonthly, 1, true)},
  };
  for (const Case& c : cases) {
    PdfRendering r = Render(c.report);
    EXPECT_TRUE(testing::RenderPdfPageToPng(r.pdf, 1, 80, dir + "/" + c.file)) << c.file;
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + c.file)) << c.file;
  }
}

TEST(PdfOutput, RendersOnCloseAndDelivers) {
  std::string delivered;
  auto out = MakePdfOutput(kPageLength, DefaultPaperSize(),
                           [&](const std::string& pdf, std::string&) {
                             delivered = pdf;
                             return true;
                           });
  std::string report = WeeklyReport(kLineDraw, 2);
  out->Write(report.substr(0, 1000));
  out->Write(report.substr(1000));
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(out->Error(), "");
  EXPECT_EQ(delivered.substr(0, 4), "%PDF");
  EXPECT_EQ(CompareTextLayer(report, delivered), "");
}

TEST(PdfOutput, DeliveryFailureIsReported) {
  auto out = MakePdfOutput(kPageLength, DefaultPaperSize(),
                           [](const std::string&, std::string& error) {
                             error = "queue gone";
                             return false;
                           });
  out->Write("x\r\n\f");
  EXPECT_FALSE(out->Close());
  EXPECT_EQ(out->Error(), "queue gone");
}

TEST(PdfOutput, File) {
  testing::TempDir dir;
  std::string path = dir.File("week.PDF");
  auto out = OpenPdfFileOutput(path, kPageLength, DefaultPaperSize());
  EXPECT_EQ(out->Error(), "");
  EXPECT_TRUE(std::filesystem::exists(path));  // created at once
  std::string report = DailyReport(kPlainDaily, 2);
  out->Write(report);
  EXPECT_TRUE(out->Close());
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

TEST(PdfOutput, PdfFileNames) {
  struct Case {
    const char* name;
    bool pdf;
  } cases[] = {
      {"months.pdf", true},   {"MONTHS.PDF", true}, {"a.Pdf", true},     {"/tmp/x.pDf", true},
      {"PERSONAL.RPT", false}, {"pdf", false},      {"x.pdf.rpt", false}, {"x.pd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPdfFileName(c.name), c.pdf) << c.name;
}

}  // namespace
}  // namespace solmek
