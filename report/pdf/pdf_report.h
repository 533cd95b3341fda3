// The report's pages as a PDF: the same lines, in a monospaced font, one PDF page per page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/pdf/paper_size.h"

namespace solmek {

/// One row of a page: the lines drawn on it, in order. A line ended by a carriage return alone
/// is overprinted by the next one, so a row holds more than one line only then.
struct ReportRow {
  std::vector<std::string> lines;  // CP437 bytes, line ends removed
};

/// One report page: the text between two form feeds, as rows.
struct ReportPage {
  std::vector<ReportRow> rows;
};

/// Splits a report's bytes into pages at form feeds and rows at line ends: CR LF or LF ends a
/// row, a CR alone ends a line whose row the next line overprints. The part after the last form
/// feed is a page only when it holds more than line ends and blanks; empty pages between two
/// form feeds stay (the printer ejects them too).
std::vector<ReportPage> SplitReportPages(std::string_view reportBytes);

/// One page of SplitReportPages: the bytes between two form feeds (without them) as rows.
ReportPage SplitReportPage(std::string_view pageBytes);

/// Whether a page holds more than line ends and blanks (the part after the last form feed is
/// a page only then).
bool PageHasInk(const ReportPage& page);

/// The page geometry of a rendering, in points.
struct PdfGeometry {
  double margin = 0;      // on every side
  int columns = 0;        // character cells across
  int rows = 0;           // character cells down
  double cellWidth = 0;   // advance of one character
  double cellHeight = 0;  // distance of two rows
};

/// Margin around the text on every side: small, but outside what printers cannot reach.
inline constexpr double kPdfMargin = 18;  // a quarter inch

/// What the pages need of the grid: their most rows and their widest line, in columns.
struct PdfGridNeeds {
  int rows = 0;
  int columns = 0;
  void Add(const ReportPage& page);  // a page whose lines are UTF-8 glyphs (ShowAsGlyphs)
};

/// The cell grid on `paper`: 79 columns and `pageLength` rows, more when a page needs them.
PdfGeometry GridFor(const PdfGridNeeds& needs, int pageLength, const PaperSize& paper);

/// The report's bytes as a PDF document, or an error.
struct PdfRendering {
  std::string pdf;
  std::string error;  // empty on success
  PdfGeometry geometry;
};

/// How the report's text is given: CP437 bytes, or UTF-8 (control characters as their CP437
/// glyphs), as the report pass writes it for the PDF channel.
enum class ReportEncoding { kCp437, kUtf8 };

/// Renders the report (text with CR LF line ends and form feeds) as PDF on `paper`, one
/// PDF page per report page. 79 columns fill the width and `pageLength` rows the height within
/// the margins; a page with longer lines or more rows makes every page's cells smaller so that
/// nothing is cut. Characters are DejaVu Sans Mono glyphs stretched vertically to the row height,
/// so that box-drawing lines of neighbouring rows meet. A report without pages gives one empty
/// page.
/// Characters DejaVu lacks come from the fonts pango falls back to.
PdfRendering RenderReportPdf(std::string_view reportBytes, int pageLength, const PaperSize& paper,
                             ReportEncoding encoding = ReportEncoding::kCp437);

/// Every line of the page as the UTF-8 glyphs it shows.
void ShowAsGlyphs(ReportPage& page, ReportEncoding encoding);

/// Renders pages one at a time, as RenderReportPdf does, and hands the PDF's bytes to a sink
/// as they are made, so that a report of any length needs the memory of one page.
class PdfPageRenderer {
 public:
  /// Takes the next bytes of the PDF; false with the reason to stop the rendering.
  using Sink = std::function<bool(std::string_view bytes, std::string& error)>;

  /// A rendering on the cells of `g` (GridFor); null with the reason.
  static std::unique_ptr<PdfPageRenderer> Create(const PdfGeometry& g, const PaperSize& paper,
                                                 Sink sink, std::string& error);
  ~PdfPageRenderer();
  PdfPageRenderer(const PdfPageRenderer&) = delete;
  PdfPageRenderer& operator=(const PdfPageRenderer&) = delete;

  /// Draws one page (lines as UTF-8 glyphs, ShowAsGlyphs) as the next PDF page.
  void RenderPage(const ReportPage& page);
  /// Ends the document; the reason when it or a write to the sink failed, else empty.
  std::string Finish();

  struct Parts;

 private:
  PdfPageRenderer();
  std::unique_ptr<Parts> parts_;
};

}  // namespace solmek
