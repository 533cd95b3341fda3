// The report's pages as a PDF: the same lines, in a monospaced font, one PDF page per page.
#pragma once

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

}  // namespace solmek
