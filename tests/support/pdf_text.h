// Checks of rendered PDF reports with the poppler tools: the text layer, the pages, pictures.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace solmek::testing {

/// The text layer of a PDF as `pdftotext -layout` extracts it; every page ends with a form feed.
/// With a `pitch` (points), the text is read as fixed-pitch cells of that width (`-fixed`),
/// which keeps long runs of blanks exact.
std::string PdfText(const std::string& pdf, double pitch = 0);

/// What `pdftotext -layout` should give for a report: its pages in UTF-8 glyphs, each ended by
/// a form feed, lines ended by "\n". Report lines ended by a carriage return alone (overprinted)
/// are left out, since their row holds the line printed over them.
std::string ExpectedPdfText(std::string_view reportBytes);

/// Empty when the PDF's text layer equals the report line for line (trailing blanks aside on
/// both sides); otherwise what differs, with a short diff. The text is read in cells of the
/// page width within the margins over `columns` (79 unless the report has longer lines).
std::string CompareTextLayer(std::string_view reportBytes, const std::string& pdf,
                             int columns = 79);

/// One field of `pdfinfo` ("Pages", "Page size", ...), blanks trimmed; empty when missing.
std::string PdfInfo(const std::string& pdf, const std::string& field);

/// The number of pages `pdfinfo` counts.
int PdfPageCount(const std::string& pdf);

/// The fonts the PDF embeds, as `pdffonts` lists them (one line each, header removed).
std::string PdfFonts(const std::string& pdf);

/// A page rendered in grey levels (0 black, 255 white), row by row from the top.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/// Renders page `page` (1-based) in grey levels at `dpi`; an empty image when pdftoppm fails.
GrayImage RenderPdfPageGray(const std::string& pdf, int page, int dpi);

/// The glyphs drawn in each character cell of a page: rows of cells, each the set of glyphs (in
/// UTF-8) drawn there. Overprinted lines put more than one glyph in a cell.
using GlyphGrid = std::vector<std::vector<std::set<std::string>>>;

/// The glyph grid of page `page` (1-based) from the words `pdftotext -bbox` finds, for cells of
/// `cellWidth` by `cellHeight` points whose first begins at (`margin`, `margin`).
GlyphGrid PdfGlyphGrid(const std::string& pdf, int page, double margin, double cellWidth,
                       double cellHeight, int rows, int columns);

/// The glyph grid a report page should give: the non-blank glyphs of every line in its cell,
/// lines ended by a carriage return alone sharing the row of the line after them.
GlyphGrid ExpectedGlyphGrid(std::string_view reportPage, int rows, int columns);

}  // namespace solmek::testing
