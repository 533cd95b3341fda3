// The poppler tools run on a PDF held in memory.
#include "tests/support/pdf_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/cp437.h"
#include "report/pdf/pdf_report.h"
#include "tests/support/program_runner.h"

namespace solmek::testing {
namespace {

// Runs a poppler tool on the PDF written to a temporary file, with its output on stdout.
ProgramRun RunOnPdf(const std::string& tool, const std::vector<std::string>& before,
                    const std::string& pdf, const std::vector<std::string>& after = {"-"}) {
  TempDir dir;
  WriteFile(dir.File("in.pdf"), pdf);
  // The tools expect options, then the input file, then the output. The "-" sends pdftotext's
  // result to stdout; pdfinfo and pdffonts take no output name, so their callers pass an empty
  // `after`.
  std::vector<std::string> args = before;
  args.push_back(dir.File("in.pdf"));
  args.insert(args.end(), after.begin(), after.end());
  return RunProgram("/usr/bin/" + tool, args, {.env = {{"LC_ALL", "C.UTF-8"}}});
}

std::string TrimRight(std::string line) {
  // For a line of blanks only the search gives npos, and the whole line is erased.
  size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line;
}

// Every line without its trailing blanks.
std::string TrimLines(const std::string& text) {
  std::string out;
  std::string line;
  for (char c : text) {
    // Form feeds end a line too and are kept, so page breaks still count in a comparison.
    if (c == '\n' || c == '\f') {
      out += TrimRight(line);
      out += c;
      line.clear();
    } else {
      line += c;
    }
  }
  return out + TrimRight(line);
}

// The fewest blanks that begin a line holding anything else.
size_t LeastIndent(const std::string& text) {
  size_t least = std::string::npos;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\n\f", at);
    if (end == std::string::npos) end = text.size();
    size_t first = text.find_first_not_of(' ', at);
    // On a blank line the first non-blank is the line end itself, or npos at the end of the text,
    // so such lines do not lower the minimum.
    if (first < end) least = std::min(least, first - at);
    at = end + 1;
  }
  return least == std::string::npos ? 0 : least;
}

// Every line without its first `n` characters (blanks).
std::string Unindent(const std::string& text, size_t n) {
  std::string out;
  size_t at = 0;
  // The bound includes the text's size: after a final line end one empty piece is handled, which
  // adds nothing.
  while (at <= text.size()) {
    size_t end = text.find_first_of("\n\f", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Lines shorter than `n` become empty; substr would throw on a start past the end.
    out += line.substr(std::min(n, line.size()));
    if (end < text.size()) out += text[end];
    at = end + 1;
  }
  return out;
}

}  // namespace

std::string PdfText(const std::string& pdf, double pitch) {
  std::vector<std::string> options = {"-layout", "-enc", "UTF-8"};
  // A pitch of zero or less leaves the character spacing to pdftotext.
  if (pitch > 0) options.insert(options.end(), {"-fixed", std::to_string(pitch)});
  return RunOnPdf("pdftotext", options, pdf).out;
}

// Replays the report's control characters to get the text pdftotext should give, with each page
// closed by a form feed.
std::string ExpectedPdfText(std::string_view report) {
  std::string out;
  std::string page;  // the lines of the page being read
  std::string line;
  for (size_t i = 0; i < report.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(report[i]);
    if (c == '\f') {
      // An unfinished line still gets its line end: "A\r\nB\f" becomes "A\nB\n\f".
      out += page + (line.empty() ? "" : line + "\n") + "\f";
      page.clear();
      line.clear();
    } else if (c == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
      page += line + "\n";
      line.clear();
      ++i;
    } else if (c == '\r') {
      // A lone carriage return drops what the line held, so only the last overprinting pass is
      // expected: "AB\rCD\r\n" gives "CD".
      line.clear();
    } else if (c == '\n') {
      page += line + "\n";
      line.clear();
    } else {
      char32_t glyph = Cp437Glyph(c);
      AppendUtf8(line, glyph == 0xA0 ? U' ' : glyph);  // no-break space: text tools give a blank
    }
  }
  // What follows the last form feed is a page only when something shows on it.
  page += line;
  if (page.find_first_not_of(" \n") != std::string::npos) {
    out += page + (line.empty() ? "" : "\n") + "\f";
  }
  return out;
}

std::string CompareTextLayer(std::string_view report, const std::string& pdf, int columns) {
  // The pitch of the cells: the page width within the margins over the columns.
  double pageWidth = std::atof(PdfInfo(pdf, "Page size").c_str());
  // With a page 612 wide, a margin of 36 and 80 columns the pitch is (612 - 72) / 80 = 6.75.
  double pitch = (pageWidth - 2 * kPdfMargin) / columns;
  std::string expected = TrimLines(ExpectedPdfText(report));
  std::string actual = TrimLines(PdfText(pdf, pitch));
  // The margin comes out as blanks before every line: as many as the expected text lacks.
  size_t indent = LeastIndent(actual) - std::min(LeastIndent(actual), LeastIndent(expected));
  // Only the surplus indent goes: 6 blanks against an expected 2 removes 4. If the actual indent
  // is the smaller one, the subtraction gives 0 instead of wrapping around.
  actual = Unindent(actual, indent);
  if (expected == actual) return "";
  return "the PDF's text differs from the report:\n" + ShortDiff(expected, actual);
}

std::string PdfInfo(const std::string& pdf, const std::string& field) {
  std::istringstream lines(RunOnPdf("pdfinfo", {}, pdf, {}).out);
  std::string line;
  while (std::getline(lines, line)) {
    // Matching at position 0 with the colon included keeps one field name from matching a longer
    // one that starts the same way.
    if (line.rfind(field + ":", 0) == 0) {
      std::string value = line.substr(field.size() + 1);
      size_t begin = value.find_first_not_of(' ');
      return begin == std::string::npos ? "" : TrimRight(value.substr(begin));
    }
  }
  return "";
}

int PdfPageCount(const std::string& pdf) {
  std::string pages = PdfInfo(pdf, "Pages");
  // -1 marks a PDF for which pdfinfo reported no page count.
  return pages.empty() ? -1 : std::atoi(pages.c_str());
}

std::string PdfFonts(const std::string& pdf) {
  std::string out = RunOnPdf("pdffonts", {}, pdf, {}).out;
  // Two header lines: the titles and a rule.
  for (int i = 0; i < 2; ++i) {
    // With no line end left everything is erased, so missing output gives an empty string.
    size_t end = out.find('\n');
    out.erase(0, end == std::string::npos ? out.size() : end + 1);
  }
  return out;
}

}  // namespace solmek::testing

namespace solmek::testing {
namespace {

// The code points of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> CodePoints(const std::string& text) {
  // The lead byte gives the length: 0xE2 starts a sequence of three bytes. A stray continuation
  // byte counts as one on its own.
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The ampersand entity comes last so that nothing is unescaped twice: "&amp;lt;" ends as "&lt;",
// not "<".
std::string XmlUnescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::strlen(from), to);
    }
  }
  return s;
}

double Attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(name + "=\"");
  // The added 2 skips the equals sign and the opening quote; atof then stops at the closing quote.
  // A missing attribute reads as 0.
  return at == std::string::npos ? 0 : std::atof(tag.c_str() + at + name.size() + 2);
}

bool IsBlank(const std::string& glyph) { return glyph == " " || glyph == "\u00a0"; }

}  // namespace

GrayImage RenderPdfPageGray(const std::string& pdf, int page, int dpi) {
  TempDir dir;
  // The -singlefile option keeps the page number out of the output name, so the result is
  // page.pgm. It goes to this function's own folder, since the one inside RunOnPdf is local to
  // that call.
  ProgramRun r = RunOnPdf("pdftoppm",
                          {"-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                           std::to_string(page), "-singlefile"},
                          pdf, {dir.File("page")});
  GrayImage image;
  if (r.exitCode != 0) return image;
  std::string bytes = ReadFile(dir.File("page.pgm"));
  // Binary PGM: "P5", width, height, maximum value, one blank, then the pixels.
  std::istringstream header(bytes);
  std::string magic;
  int maxValue = 0;
  header >> magic >> image.width >> image.height >> maxValue;
  // Reading stops right after the maximum value; the 1 skips the single blank before the pixels,
  // whose bytes may themselves look like blanks.
  size_t start = static_cast<size_t>(header.tellg()) + 1;
  size_t size = static_cast<size_t>(image.width) * image.height;
  // A maximum of 255 means one byte per pixel, which the size check relies on.
  if (magic != "P5" || maxValue != 255 || bytes.size() < start + size) return GrayImage{};
  image.pixels.assign(bytes.begin() + start, bytes.begin() + start + size);
  return image;
}

// Places each glyph by the coordinates pdftotext reports for its word. A cell holds a set because
// overprinted words land on the same place.
GlyphGrid PdfGlyphGrid(const std::string& pdf, int page, double margin, double cellWidth,
                       double cellHeight, int rows, int columns) {
  GlyphGrid grid(rows, std::vector<std::set<std::string>>(columns));
  std::string xml =
      RunOnPdf("pdftotext",
               {"-bbox", "-enc", "UTF-8", "-f", std::to_string(page), "-l", std::to_string(page)},
               pdf)
          .out;
  for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
    size_t textBegin = xml.find('>', at) + 1;
    size_t textEnd = xml.find("</word>", textBegin);
    std::string tag = xml.substr(at, textBegin - at);
    // The middle of the word's first cell decides where it lies.
    int row = static_cast<int>((Attribute(tag, "yMin") - margin + cellHeight / 2) / cellHeight);
    // Adding half a cell tolerates small offsets: with a margin of 36 and cells 6 wide, an xMin of
    // 47 gives (47 - 36 + 3) / 6 = 2.33, so column 2.
    int column = static_cast<int>((Attribute(tag, "xMin") - margin + cellWidth / 2) / cellWidth);
    for (const std::string& glyph :
         CodePoints(XmlUnescape(xml.substr(textBegin, textEnd - textBegin)))) {
      if (row >= 0 && row < rows && column >= 0 && column < columns && !IsBlank(glyph)) {
        grid[row][column].insert(glyph);
      }
      // Each code point takes one cell, and the column moves on even for blanks and for glyphs
      // outside the grid.
      ++column;
    }
  }
  return grid;
}

// Builds the counterpart of PdfGlyphGrid from the report's bytes, so the two grids can be compared
// cell by cell.
GlyphGrid ExpectedGlyphGrid(std::string_view reportPage, int rows, int columns) {
  GlyphGrid grid(rows, std::vector<std::set<std::string>>(columns));
  int row = 0;
  int column = 0;
  for (size_t i = 0; i < reportPage.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(reportPage[i]);
    if (c == '\r' || c == '\n') {
      column = 0;
      // A lone carriage return keeps the row, so "A\rB" puts both glyphs in the first cell,
      // whereas ExpectedPdfText keeps only the last pass.
      if (c == '\n' || (i + 1 < reportPage.size() && reportPage[i + 1] == '\n')) {
        ++row;
        if (c == '\r') ++i;
      }
      continue;
    }
    // Only the first page is read; a caller passes the text from where the wanted page begins.
    if (c == '\f') break;
    std::string glyph;
    AppendUtf8(glyph, Cp437Glyph(c));
    // Blanks are left out here as in PdfGlyphGrid, so an empty set means nothing visible on either
    // side.
    if (row < rows && column < columns && !IsBlank(glyph)) grid[row][column].insert(glyph);
    ++column;
  }
  return grid;
}

}  // namespace solmek::testing
